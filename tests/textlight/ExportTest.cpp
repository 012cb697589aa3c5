// The text light saved as a score file: the bytes field by field, the edge cases of the pass
// length and the light step, failures, and the editor composing the file's frames.
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "editor/model/scoreedit.h"
#include "editor/model/scorefile.h"
#include "tests/textlight/TextLightForm.h"
#include "textlight/model/vantacorrender.h"

namespace {

// The tail, read at fixed offsets: 10 channel records of 1980 bytes (19800), 200 waits of 4 bytes
// up to 20600, 200 frame points of 8 bytes up to 22200, the main image size at 22200, then 200
// cast image sizes up to 23004.
constexpr int TailSize = 23004;
// Per channel: 200 positions of 8 bytes (0 to 1600), 200 cell-set bytes up to 1800, 20
// transparent-flag bytes up to 1820, then 20 key points of 8 bytes up to 1980.
constexpr int RecordSize = 1980;

std::vector<std::uint8_t> ReadAll(const std::string& FileName) {
    QFile file(QString::fromStdString(FileName));
    // An unreadable file gives an empty vector, which fails the callers' length checks.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Reads the little-endian fields of a tail.
class TailBytes {
public:
    // FFile is declared before FTail, so it is filled before FTail is taken from it, and FTail
    // stays valid while the object lives. The file must hold at least TailSize bytes.
    explicit TailBytes(std::vector<std::uint8_t> File)
        : FFile(std::move(File)), FTail(FFile.data() + FFile.size() - TailSize) {}
    // Little-endian: bytes 01 00 00 80 give 0x80000001, which reads back as a negative int32.
    std::int32_t Int32(int Offset) const {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(FTail[Offset + i]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    TPoint Point(int Offset) const { return TPoint{Int32(Offset), Int32(Offset + 4)}; }
    TPoint Position(int Channel, int Frame) const { return Point(Channel * RecordSize + Frame * 8); }
    int CellSet(int Channel, int Frame) const { return FTail[Channel * RecordSize + 1600 + Frame]; }
    int CastTransparent(int Channel, int Slot) const { return FTail[Channel * RecordSize + 1800 + Slot]; }
    TPoint KeyPoint(int Channel, int Slot) const { return Point(Channel * RecordSize + 1820 + Slot * 8); }
    std::int32_t Wait(int Frame) const { return Int32(19800 + Frame * 4); }
    TPoint FramePoint(int Frame) const { return Point(20600 + Frame * 8); }
    std::int32_t MainImageSize() const { return Int32(22200); }
    std::int32_t CastImageSize(int Index) const { return Int32(22204 + Index * 4); }
    // Whole 1980-byte channel records are compared, so every field of the two channels must match.
    bool RecordsEqual(int A, int B) const {
        return std::memcmp(FTail + A * RecordSize, FTail + B * RecordSize, RecordSize) == 0;
    }

private:
    std::vector<std::uint8_t> FFile;
    const std::uint8_t* FTail;
};

class ExportTest : public TextLightFormTest {
protected:
    void SetUp() override {
        TextLightFormTest::SetUp();
        // Without a temporary folder, Target would name a path that cannot be written.
        ASSERT_TRUE(Folder.isValid());
    }

    std::string Target() const { return Folder.path().toStdString() + "/light.sct"; }

    // Saves through the window's button and returns the file's bytes.
    std::vector<std::uint8_t> Save() {
        // The file name is queued before the click, so the save dialog opened by Button4 takes it
        // instead of waiting.
        Answers->ChooseFiles({Target()});
        Form1->Button4->Click();
        return ReadAll(Target());
    }

    // The byte count a picture's BMP stream takes.
    static std::int32_t StreamLength(TKvDIB& Picture) {
        TMemoryStream stream;
        Picture.SaveToStream(stream);
        return static_cast<std::int32_t>(stream.GetSize());
    }

    QTemporaryDir Folder;
};

} // namespace

TEST_F(ExportTest, DefaultPassIsWrittenFieldByField) {
    RunAndStop();
    const std::vector<std::uint8_t> file = Save();
    EXPECT_EQ(Answers->MessageTexts(), std::vector<std::string>{"保存しました"});
    EXPECT_EQ(Answers->Log().front().File.Filter, "Palvenor scorefile|*.sct");

    const std::int32_t m = StreamLength(*Form1->BaseDIB), l = StreamLength(*Form1->LightDIB),
                       t = StreamLength(*Form1->TextDIB);
    // 10 signature bytes, then the base, light and text BMP streams, then the fixed tail.
    ASSERT_EQ(file.size(), std::size_t(10 + m + l + t + TailSize));
    EXPECT_EQ(std::string(file.begin(), file.begin() + 10), "Palvenor36");
    // The three BMP files follow one another: base, light, text.
    EXPECT_EQ(file[10], 'B');
    // Each BMP stream starts with 'B', so these offsets confirm the lengths m and l place the
    // streams back to back.
    EXPECT_EQ(file[10 + m], 'B');
    EXPECT_EQ(file[10 + m + l], 'B');
    {
        TMemoryStream expected;
        Form1->LightDIB->SaveToStream(expected);
        EXPECT_EQ(std::memcmp(file.data() + 10 + m, expected.Memory(), std::size_t(l)), 0);
    }

    const TailBytes tail(file);
    const int wl = Form1->LightDIB->GetWidth(), hl = Form1->LightDIB->GetHeight();
    const int wt = Form1->TextDIB->GetWidth(), ht = Form1->TextDIB->GetHeight();
    // By default only the first 10 of 200 frames are set; the unset ones hold {0, LightY}.
    for (int i = 0; i < 200; ++i) {
        const bool set = i < 10;
        ASSERT_EQ(tail.CellSet(0, i), set ? 1 : 0) << i;
        const TPoint light =
            set ? TPoint{i * Form1->LightStep - wl + wl / 2 + 50, Form1->LightY + hl / 2 + 50}
                : TPoint{0, Form1->LightY};
        ASSERT_EQ(tail.Position(0, i), light) << i;
        ASSERT_EQ(tail.CellSet(1, i), set ? 1 : 0) << i;
        const TPoint text = set ? TPoint{wt / 2 + 50, ht / 2 + 50} : TPoint{0, Form1->LightY};
        ASSERT_EQ(tail.Position(1, i), text) << i;
        ASSERT_EQ(tail.Wait(i), 0);
        ASSERT_EQ(tail.FramePoint(i), (TPoint{0, 0}));
    }
    for (int s = 0; s < 20; ++s) {
        EXPECT_EQ(tail.CastTransparent(0, s), s == 0 ? 1 : 0);
        EXPECT_EQ(tail.CastTransparent(1, s), s == 0 ? 1 : 0);
        EXPECT_EQ(tail.KeyPoint(0, s), (TPoint{-1, 0}));
        EXPECT_EQ(tail.KeyPoint(1, s), (s == 0 ? Form1->TransPoint : TPoint{-1, 0}));
    }
    // Channels 2 to 9 are byte-for-byte copies of the text channel.
    for (int ch = 2; ch < 10; ++ch)
        EXPECT_TRUE(tail.RecordsEqual(1, ch)) << ch;
    EXPECT_EQ(tail.MainImageSize(), m);
    for (int k = 0; k < 200; ++k)
        ASSERT_EQ(tail.CastImageSize(k), k == 0 ? l : k == 20 ? t : 0) << k;
}

TEST_F(ExportTest, FullPassSetsEveryFrame) {
    // Settings for a pass long enough to set all 200 frames on all 10 channels.
    Form1->SpinEdit7->SetValue(200);
    Form1->Edit1->SetText(std::string(30, 'W'));
    RunAndStop();
    // A positive step makes the light move, so the X check below depends on the frame number.
    ASSERT_GE(Form1->LightStep, 1);
    const TailBytes tail(Save());
    for (int ch = 0; ch < 10; ++ch)
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(tail.CellSet(ch, i), 1) << ch << "," << i;
    EXPECT_EQ(tail.Position(0, 199).X,
              199 * Form1->LightStep - Form1->LightDIB->GetWidth() + Form1->LightDIB->GetWidth() / 2 + 50);
}

TEST_F(ExportTest, StandingLightWithOddWidthKeepsOnePlace) {
    Form1->Edit1->SetText(".");
    Form1->SpinEdit2->SetValue(53);
    Form1->SpinEdit7->SetValue(200);
    Form1->Button1->Click(); // "表示間隔が狭すぎます"
    Form1->Button3->Click();
    Form1->Button3->Click();
    // With step 0, every frame stores the same X.
    ASSERT_EQ(Form1->LightStep, 0);
    const TailBytes tail(Save());
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(tail.Position(0, i).X, 50 - 53 + 26) << i;
}

TEST_F(ExportTest, NothingIsSavedWithoutAPictureOrAFileName) {
    // Before a render there is no picture, so the click must open no dialog at all.
    Form1->Button4Click(Form1->Button4);
    EXPECT_TRUE(Answers->Log().empty()) << "no dialog before a render";

    RunAndStop();
    // A cancelled file dialog must write no file and show no message.
    Answers->CancelDialog(ikFileDialog);
    Form1->Button4->Click();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Target())));
    EXPECT_TRUE(Answers->MessageTexts().empty());
}

// The editor composes every frame of the file exactly as the preview showed it, whatever
// the light's colour: its cast, whose key point lies outside it, has no transparent colour.
TEST_F(ExportTest, EveryFrameTheEditorComposesIsThePreviewFrame) {
    Form1->SpinEdit5->SetValue(20);
    Form1->SpinEdit6->SetValue(10);
    Form1->kage->Click();
    for (const TColor light : {clSilver, clWhite, TColor(0x40C0C0), clRed}) {
        SCOPED_TRACE(light);
        Answers->ChooseColor(light);
        // The mouse-down on Shape2 takes the queued colour.
        Form1->Shape2MouseDown(Form1->Shape2, mbLeft, 0, 0, 0);
        RunAndStop();
        Save();
        TEditorDocument document;
        TFileStream stream(Target(), fmOpenRead);
        ASSERT_TRUE(ReadScoreFile(stream, document).Accepted);
        // The last set frame must be the last step of the render, so the read file covers the
        // whole pass.
        ASSERT_EQ(LastSetFrame(document), Form1->StepCount - 1);
        TBitmap text;
        MakeTextLayer(text, *Form1->TextDIB, Form1->TransPoint);
        for (int frame = 0; frame < Form1->StepCount; ++frame) {
            TBitmap preview;
            // The light's left edge as in the tail's position formula: frame * LightStep - width.
            ComposeLightFrame(preview, text, *Form1->BaseDIB, *Form1->LightDIB,
                              frame * Form1->LightStep - Form1->LightDIB->GetWidth(), Form1->LightY,
                              Form1->Shape1->GetBrush().Color);
            const std::unique_ptr<TBitmap> composed = document.ComposeOutputFrame(frame);
            ASSERT_EQ(composed->Width(), preview.Width());
            ASSERT_EQ(composed->Height(), preview.Height());
            int differing = 0;
            for (int y = 0; y < preview.Height(); ++y)
                for (int x = 0; x < preview.Width(); ++x)
                    differing += composed->Canvas()->GetPixels(x, y) != preview.Canvas()->GetPixels(x, y);
            EXPECT_EQ(differing, 0) << "frame " << frame;
        }
    }
}
