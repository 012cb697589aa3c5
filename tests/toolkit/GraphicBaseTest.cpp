/*
 * Tests the behaviour shared by every TGraphic through a minimal subclass whose content is a byte
 * string. The areas covered are assignment errors and dispatch to the destination's own Assign,
 * change and progress notifications, equality by saved bytes, and saving to and loading from
 * files, including a save that throws partway through.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "toolkit/graphics/Graphics.h"

namespace {

// A graphic whose content is a byte string, saved verbatim.
class TByteGraphic : public TGraphic {
public:
    std::string ClassName() const override { return "TByteGraphic"; }
    std::string Data;
    // When set, SaveToStream throws after writing only the first half of Data.
    bool FailSave = false;

    void Draw(TCanvas*, const TRect&) override {}
    bool GetEmpty() override { return Data.empty(); }
    int GetHeight() override { return 1; }
    int GetWidth() override { return static_cast<int>(Data.size()); }
    void SetHeight(int) override {}
    void SetWidth(int) override {}
    // Takes every byte from the current position to the end; ReadBuffer raises if fewer arrive.
    void LoadFromStream(TStream& Stream) override {
        Data.resize(static_cast<std::size_t>(Stream.Remaining()));
        Stream.ReadBuffer(Data.data(), static_cast<std::int64_t>(Data.size()));
    }
    // A failing save has already written half the bytes to the target stream, so the file test can
    // check that a partial write never replaces the old file.
    void SaveToStream(TStream& Stream) override {
        const std::size_t half = Data.size() / 2;
        Stream.WriteBuffer(Data.data(), static_cast<std::int64_t>(half));
        if (FailSave) throw EWriteError(SWriteError);
        Stream.WriteBuffer(Data.data() + half, static_cast<std::int64_t>(Data.size() - half));
    }
    void LoadFromClipboardFormat(std::uint16_t, THandle, HPALETTE) override {}
    void SaveToClipboardFormat(std::uint16_t&, THandle&, HPALETTE&) override {}
    // Exposes the protected Changed to the tests.
    void Touch() { Changed(this); }
};

class TOther : public TPersistent {
public:
    std::string ClassName() const override { return "TOther"; }
};

// Accepts assignments from TByteGraphic by taking its data.
class TSink : public TPersistent {
public:
    std::string ClassName() const override { return "TSink"; }
    std::string Data;
    // Takes a TByteGraphic's data itself. Any other source goes to the base Assign, which the
    // tests show raising EConvertError.
    void Assign(TPersistent* Source) override {
        if (auto* graphic = dynamic_cast<TByteGraphic*>(Source)) {
            Data = graphic->Data;
            return;
        }
        TPersistent::Assign(Source);
    }
};

// Returns an empty string when the file cannot be opened.
std::string ReadAll(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

} // namespace

TEST(GraphicBase, AssignErrorNamesBothClasses) {
    TByteGraphic graphic;
    TOther other;
    try {
        graphic.Assign(&other);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TOther to a TByteGraphic");
    }
    try {
        graphic.Assign(nullptr);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // A null source is named "nil" in the message.
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TByteGraphic");
    }
    // A graphic assigned to something that cannot take it: the error names the graphic.
    try {
        // TOther has no Assign of its own, so the base raises, naming the source class before the
        // destination.
        other.Assign(&graphic);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TByteGraphic to a TOther");
    }
}

TEST(GraphicBase, AssignReachesTheDestinationsOwnAssign) {
    TByteGraphic graphic;
    graphic.Data = "abc";
    TSink sink;
    sink.Assign(&graphic);
    EXPECT_EQ(sink.Data, "abc");
}

TEST(GraphicBase, ChangedAndTransparentFireOnChange) {
    TByteGraphic graphic;
    int changes = 0;
    TObject* sender = nullptr;
    graphic.OnChange = [&](TObject* Sender) {
        ++changes;
        sender = Sender;
    };
    graphic.Touch();
    // Changed sets Modified as well as calling OnChange with the graphic as sender.
    EXPECT_TRUE(graphic.Modified);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, &graphic);

    graphic.SetTransparent(true);
    EXPECT_TRUE(graphic.GetTransparent());
    EXPECT_EQ(changes, 2);
    graphic.SetTransparent(true); // unchanged value: no notification
    EXPECT_EQ(changes, 2);
    graphic.SetTransparent(false);
    EXPECT_EQ(changes, 3);

    graphic.OnChange = nullptr;
    graphic.Touch(); // without a handler only the flag is set
}

TEST(GraphicBase, ProgressReachesHandler) {
    TByteGraphic graphic;
    graphic.Progress(&graphic, psStarting, 0, false, TRect{}, ""); // no handler: nothing happens
    int percent = -1;
    TProgressStage stage = psEnding;
    graphic.OnProgress = [&](TObject*, TProgressStage Stage, std::uint8_t Percent, bool, const TRect&,
                             const std::string&) {
        stage = Stage;
        percent = Percent;
    };
    graphic.Progress(&graphic, psRunning, 42, false, TRect{}, "");
    EXPECT_EQ(stage, psRunning);
    EXPECT_EQ(percent, 42);
}

TEST(GraphicBase, EqualsComparesStreamImages) {
    TByteGraphic a, b;
    a.Data = "pixels";
    b.Data = "pixels";
    // Equals compares the bytes each graphic saves, not the objects.
    EXPECT_TRUE(a.Equals(&b));
    b.Data = "pixelz";
    EXPECT_FALSE(a.Equals(&b));
    b.Data.clear();
    EXPECT_FALSE(a.Equals(&b));
    a.Data.clear();
    // Two empty graphics save the same (empty) bytes and so compare equal.
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
}

TEST(GraphicBase, FileRoundTripAndFailedSaveKeepsOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("g.bin");
    TByteGraphic graphic;
    graphic.Data = "first content";
    graphic.SaveToFile(path.toStdString());
    EXPECT_EQ(ReadAll(path), "first content");

    TByteGraphic loaded;
    loaded.LoadFromFile(path.toStdString());
    EXPECT_EQ(loaded.Data, "first content");

    graphic.Data = "second, longer content";
    graphic.FailSave = true;
    // The throw comes after half of the new content was written, yet the file keeps its first
    // content.
    EXPECT_THROW(graphic.SaveToFile(path.toStdString()), EWriteError);
    EXPECT_EQ(ReadAll(path), "first content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left behind

    // Loading a missing file raises EFOpenError.
    EXPECT_THROW(loaded.LoadFromFile(dir.filePath("missing.bin").toStdString()), EFOpenError);
}
