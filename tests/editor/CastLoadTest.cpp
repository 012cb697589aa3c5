// Casts from BMP and JPEG files and from the clipboard: which slots fill, inserting, and the
// way to the clipboard and back.
#include <QBuffer>
#include <QMimeData>

#include "CastPictureFiles.h"
#include "imagelib/KvDIBTestFiles.h"

namespace {

constexpr QRgb Orange = qRgb(240, 120, 16);
constexpr QRgb Navy = qRgb(16, 32, 160);

class CastLoadTest : public PictureFilesTest {
protected:
    TScoreChannel& Channel() { return Doc().Channels[form->score->Row()]; }

    // A small BMP whose top-left pixel tells it apart (Tag 0..254).
    std::string TaggedBmp(int Tag) {
        QImage image = TwoColorImage(4, 3, Navy, Navy);
        image.setPixel(0, 0, qRgb(Tag, 255 - Tag, 7));
        return WriteBmp("cast" + std::to_string(Tag) + ".bmp", image);
    }

    TColor Tag(int Tag) { return RGB(Tag, 255 - Tag, 7); }

    TColor CastPixel(int Slot, int X, int Y) { return Channel().Cast(Slot)->Canvas()->GetPixels(X, Y); }

    void LoadFiles(const std::vector<std::string>& Files) {
        Answers->ChooseFiles(Files);
        form->BitBtn1->Click();
    }
};

// The files past the last slot are not read: the first of them is no picture at all.
TEST_F(CastLoadTest, TwentyFiveFilesFillTheTwentySlots) {
    std::vector<std::string> files;
    for (int i = 0; i < 25; ++i)
        files.push_back(i == 20 ? WriteBytes("none.bmp", {'B', 'M', 1, 2, 3}) : TaggedBmp(i));
    LoadFiles(files);
    ASSERT_EQ(Channel().CastCount, 20);
    for (int slot = 0; slot < CastSlotCount; ++slot) {
        EXPECT_EQ(CastPixel(slot, 0, 0), Tag(slot));
        // Each new cast is transparent in the colour of its top-left pixel.
        EXPECT_TRUE(Channel().CastTransparent[slot]);
        EXPECT_EQ(Channel().Cast(slot)->GetTransparentColor(), Tag(slot));
    }
    EXPECT_TRUE(Answers->Messages().empty());
    EXPECT_EQ(form->OpenPictureDialog1->InitialDir, Folder());
    EXPECT_TRUE(Answers->Log()[0].File.MultiSelect);
}

TEST_F(CastLoadTest, LoadingStartsOnlyRightAfterAUsedSlot) {
    // Slot 1 of an empty strip: no dialog opens.
    form->cast->SetCol(1);
    form->BitBtn1->Click();
    EXPECT_TRUE(Answers->Log().empty());
    EXPECT_EQ(Channel().CastCount, 0);

    form->cast->SetCol(0);
    LoadFiles({TaggedBmp(0), TaggedBmp(1), TaggedBmp(2)});
    form->cast->SetCol(4);
    form->BitBtn1->Click();
    EXPECT_EQ(Answers->Log().size(), 1u); // no dialog after the one that loaded
    EXPECT_EQ(Channel().CastCount, 3);

    // From the slot after the last one, or over used slots.
    form->cast->SetCol(3);
    Answers->ChooseFiles({TaggedBmp(3), TaggedBmp(4)});
    form->castDblClick(form->cast);
    EXPECT_EQ(Channel().CastCount, 5);
    EXPECT_EQ(CastPixel(4, 0, 0), Tag(4));
    form->cast->SetCol(1);
    Answers->ChooseFiles({TaggedBmp(9)});
    form->K15->Click();
    EXPECT_EQ(Channel().CastCount, 5);
    EXPECT_EQ(CastPixel(1, 0, 0), Tag(9));

    // Other channels keep their own strips.
    form->score->SetRow(2);
    EXPECT_EQ(Channel().CastCount, 0);
}

TEST_F(CastLoadTest, EachFileIsReadByTheReaderItsNameCallsFor) {
    const std::string jpeg = WriteJpeg(".bilder/photo.jpg", TwoColorImage(32, 16, Orange, Navy));
    const std::string bmp = WriteBmp("plain.Bmp", TwoColorImage(6, 2, Navy, Orange));
    LoadFiles({jpeg, bmp});
    ASSERT_EQ(Channel().CastCount, 2);
    ASSERT_EQ(Channel().Cast(0)->Width(), 32);
    EXPECT_TRUE(NearColor(CastPixel(0, 4, 4), Orange));
    EXPECT_TRUE(NearColor(CastPixel(0, 28, 12), Navy));
    EXPECT_EQ(Channel().Cast(0)->GetPixelFormat(), pfDevice);
    ASSERT_EQ(Channel().Cast(1)->Width(), 6);
    EXPECT_EQ(CastPixel(1, 0, 1), ToColor(Navy));
    EXPECT_EQ(CastPixel(1, 5, 0), ToColor(Orange));
}

// Each BMP cast shows exactly the colours its file gives, whatever way the file stores them.
TEST_F(CastLoadTest, RunLengthIndexedAndTopDownBmpCastsShowTheirFilesColours) {
    // 7 x 3 in RLE8, bottom row first: two runs; a run over the whole row; three pixels as
    // they stand, then a run. Entry i of the table is (red 3i, green 2i, blue i).
    const TBytes rle = RleFile(8, 7, 3, 8, {4, 1, 3, 2, 0, 0, 7, 3, 0, 0, 0, 3, 5, 6, 7, 0, 4, 0, 0, 1});
    const int rleIndex[3][7] = {{5, 6, 7, 0, 0, 0, 0}, {3, 3, 3, 3, 3, 3, 3}, {1, 1, 1, 1, 2, 2, 2}};
    TTestDIB indexed;
    indexed.Width = 3;
    indexed.Height = 2;
    indexed.BitCount = 4;
    indexed.Table = GrayishTable(16);
    indexed.Pixels = {0x9A, 0xB0, 0, 0, 0xF1, 0x20, 0, 0}; // bottom row 9 10 11, top row 15 1 2
    const int fourBitIndex[2][3] = {{15, 1, 2}, {9, 10, 11}};
    TTestDIB topDown;
    topDown.Width = 2;
    topDown.Height = -2;
    topDown.BitCount = 24;
    topDown.Pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}; // blue, green, red
    LoadFiles({WriteBytes("runs.bmp", rle), WriteBytes("indexed.bmp", indexed.File()),
               WriteBytes("topdown.bmp", topDown.File())});
    ASSERT_EQ(Channel().CastCount, 3);

    const auto gray = [](int Index) { return RGB(3 * Index, 2 * Index, Index); };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(CastPixel(0, x, y), gray(rleIndex[y][x])) << x << "," << y;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(CastPixel(1, x, y), gray(fourBitIndex[y][x])) << x << "," << y;
    EXPECT_EQ(CastPixel(2, 0, 0), RGB(3, 2, 1));
    EXPECT_EQ(CastPixel(2, 1, 0), RGB(6, 5, 4));
    EXPECT_EQ(CastPixel(2, 0, 1), RGB(9, 8, 7));
    EXPECT_EQ(CastPixel(2, 1, 1), RGB(12, 11, 10));
    EXPECT_EQ(Channel().Cast(2)->GetPixelFormat(), pfDevice);
    EXPECT_TRUE(Answers->Messages().empty());
}

TEST_F(CastLoadTest, ACastCopiedToTheClipboardPastesBackWithTheSamePixels) {
    // An empty clipboard pastes nothing.
    form->BitBtn7->Click();
    EXPECT_EQ(Channel().CastCount, 0);

    LoadFiles({WriteJpeg("photo.jpg", TwoColorImage(32, 16, Orange, Navy))});
    form->BitBtn23->Click();
    form->cast->SetCol(1);
    form->K17->Click();
    ASSERT_EQ(Channel().CastCount, 2);
    EXPECT_EQ(Channel().Cast(1)->Image(), Channel().Cast(0)->Image());
    EXPECT_TRUE(Channel().CastTransparent[1]);

    // Copying an empty slot leaves the clipboard alone.
    form->cast->SetCol(4);
    form->K16->Click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().width(), 32);
}

TEST_F(CastLoadTest, APictureAnotherProgramCopiedAsPngPastesAsACast) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    TwoColorImage(8, 5, Orange, Navy).save(&buffer, "PNG");
    auto* mime = new QMimeData;
    mime->setData("image/png", png);
    QGuiApplication::clipboard()->setMimeData(mime);

    form->BitBtn7->Click();
    ASSERT_EQ(Channel().CastCount, 1);
    ASSERT_EQ(Channel().Cast(0)->Width(), 8);
    EXPECT_EQ(CastPixel(0, 0, 4), ToColor(Orange));
    EXPECT_EQ(CastPixel(0, 7, 0), ToColor(Navy));
    EXPECT_EQ(Channel().Cast(0)->GetTransparentColor(), ToColor(Orange));
}

TEST_F(CastLoadTest, InsertingFromTheClipboard) {
    std::vector<std::string> files;
    for (int i = 0; i < 19; ++i)
        files.push_back(TaggedBmp(i));
    LoadFiles(files);
    QGuiApplication::clipboard()->setImage(TwoColorImage(2, 2, Orange, Orange));

    // At slot 5 of 19 casts: slots 5..18 move to 6..19.
    form->cast->SetCol(5);
    form->insertcast->Click();
    ASSERT_EQ(Channel().CastCount, 20);
    EXPECT_EQ(CastPixel(5, 0, 0), ToColor(Orange));
    for (int slot = 6; slot < CastSlotCount; ++slot)
        EXPECT_EQ(CastPixel(slot, 0, 0), Tag(slot - 1));
    // Into the full strip nothing goes, and no cast is lost.
    QGuiApplication::clipboard()->setImage(TwoColorImage(2, 2, Navy, Navy));
    form->cast->SetCol(2);
    form->insertcast->Click();
    EXPECT_EQ(Channel().CastCount, 20);
    EXPECT_EQ(CastPixel(2, 0, 0), Tag(2));
    EXPECT_EQ(CastPixel(19, 0, 0), Tag(18));

    // Past the slot after the last cast nothing happens; at it the picture is appended.
    form->score->SetRow(4);
    form->cast->SetCol(1);
    form->N5->Click();
    EXPECT_EQ(Channel().CastCount, 0);
    form->cast->SetCol(0);
    form->N5->Click();
    EXPECT_EQ(Channel().CastCount, 1);
}

} // namespace
