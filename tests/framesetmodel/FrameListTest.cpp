// The frame list: where inserted frames go, what moves with them, the screen size, the
// removal of a range of frames, and a copy of the set kept to put it back.
#include <gtest/gtest.h>

#include "frameset/model/gifreadframes.h"

namespace {

// Each frame carries its number three times (Delay, Left as twice the number, and pixel (0, 0)),
// so any slip that separates a picture from its settings shows up in Numbers.
class FrameListTest : public ::testing::Test {
protected:
    // Appends frames whose Delay and first pixel carry their number.
    void Fill(int Count) {
        // Inserting at FrameCount appends, so Fill(3) on an empty list gives frames 0, 1, 2 in
        // that order.
        for (int i = 0; i < Count; ++i)
            Doc.InsertFrame(Doc.FrameCount, Numbered(i), *Picture(i));
    }
    static TFrameSettings Numbered(int Number) {
        TFrameSettings settings;
        settings.Delay = Number;
        settings.Left = 2 * Number;
        return settings;
    }
    // Only pixel (0, 0) is set; the default 3 x 2 size is big enough to hold it.
    static std::unique_ptr<TKvDIB> Picture(int Number, int Width = 3, int Height = 2) {
        auto picture = std::make_unique<TKvDIB>();
        picture->SetWidth(Width);
        picture->SetHeight(Height);
        picture->SetPixels(0, 0, Number);
        return picture;
    }
    // Returns the Delays in list order and checks each frame's pixel and Left against its Delay.
    static std::vector<int> Numbers(const TFrameSetDocument& Document) {
        std::vector<int> numbers;
        for (int i = 0; i < Document.FrameCount; ++i) {
            const TFrameEntry& frame = Document.FrameList[std::size_t(i)];
            EXPECT_EQ(frame.Delay, frame.Image->GetPixels(0, 0)) << "picture moved apart from its settings";
            EXPECT_EQ(2 * frame.Delay, frame.Left);
            numbers.push_back(frame.Delay);
        }
        return numbers;
    }
    std::vector<int> Numbers() const { return Numbers(Doc); }

    TFrameSetDocument Doc;
};

// Inserting at FrameCount appends, at 0 moves every frame up, and at 2 moves frames 1 and 2 up by
// one.
TEST_F(FrameListTest, InsertingMovesTheFramesBehindUp) {
    Fill(3);
    Doc.InsertFrame(3, Numbered(7), *Picture(7));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 7}), Numbers());
    Doc.InsertFrame(0, Numbered(8), *Picture(8));
    EXPECT_EQ((std::vector<int>{8, 0, 1, 2, 7}), Numbers());
    Doc.InsertFrame(2, Numbered(9), *Picture(9));
    EXPECT_EQ((std::vector<int>{8, 0, 9, 1, 2, 7}), Numbers());
    // The slot after the six frames holds no picture.
    EXPECT_EQ(nullptr, Doc.FrameList[6].Image);
}

TEST_F(FrameListTest, FramesShareThePictureTheyWereGivenUntilItChanges) {
    auto picture = Picture(5);
    Doc.InsertFrame(0, Numbered(5), *picture);
    // A count of 2 means the caller's picture and the frame hold one storage; the write that
    // follows leaves the frame at 5, so storage is split on change.
    EXPECT_EQ(2, picture->InternalDIB->RefCount);
    picture->SetPixels(0, 0, 6);
    EXPECT_EQ(5, Doc.FrameList[0].Image->GetPixels(0, 0));
}

// The screen size follows SourceScreen* only when the list is empty: the second Fill, with width
// 90, keeps 40, and after the only frame is deleted the next Fill takes 90.
TEST_F(FrameListTest, TheFirstFrameOfAnEmptyListSetsTheScreenSize) {
    Doc.SourceScreenWidth = 40;
    Doc.SourceScreenHeight = 30;
    Fill(1);
    Doc.SourceScreenWidth = 90;
    Fill(1);
    EXPECT_EQ(40, Doc.ScreenWidth);
    EXPECT_EQ(30, Doc.ScreenHeight);
    Doc.DeleteFrames(0, 1);
    Fill(1);
    EXPECT_EQ(90, Doc.ScreenWidth);
}

TEST_F(FrameListTest, BitmapSettings) {
    auto picture = Picture(0, 7, 5);
    picture->SetPaletteSize(256);
    TFrameSettings settings = BitmapFrameSettings(*picture);
    EXPECT_EQ(8, settings.BitsPerPixel);
    EXPECT_EQ(7, settings.Width);
    EXPECT_EQ(5, settings.Height);
    EXPECT_EQ(NoTransparentPoint, settings.TransparentPoint.X);
    EXPECT_FALSE(settings.Transparent);
    // Bits are those of the smallest power of two holding the entries, never below 3: 9 entries
    // need 16, which is 4 bits; 1 and 2 entries give 3.
    const std::pair<int, int> sizes[] = {{1, 3},  {2, 3},  {8, 3},  {9, 4},  {16, 4},
                                         {17, 5}, {64, 6}, {65, 7}, {129, 8}};
    for (auto [entries, bits] : sizes)
        EXPECT_EQ(bits, BitsPerPixelOfPaletteSize(entries)) << entries;
}

TEST_F(FrameListTest, DeletingARangeMovesTheFramesBehindDown) {
    Fill(5);
    // Removes frames 1 and 2 from 0..4; the two slots freed at the end become empty.
    Doc.DeleteFrames(1, 2);
    EXPECT_EQ((std::vector<int>{0, 3, 4}), Numbers());
    EXPECT_EQ(nullptr, Doc.FrameList[3].Image);
    EXPECT_EQ(nullptr, Doc.FrameList[4].Image);
    // On three frames this removes only the last one.
    Doc.DeleteFrames(2, 2);
    EXPECT_EQ((std::vector<int>{0, 3}), Numbers());
    // Starting at 1 with a count of 5 on two frames, both frames stay.
    Doc.DeleteFrames(1, 5); // beyond the list: nothing
    EXPECT_EQ(2, Doc.FrameCount);
    Doc.DeleteFrames(0, 1);
    EXPECT_EQ(0, Doc.FrameCount);
    EXPECT_EQ(nullptr, Doc.FrameList[0].Image);
}

// DataStart belongs to the slot, not the frame: inserting at 0 leaves 11 and 22 where they were.
TEST_F(FrameListTest, DataStartStaysWithItsSlot) {
    Fill(2);
    Doc.FrameList[0].DataStart = 11;
    Doc.FrameList[1].DataStart = 22;
    Doc.InsertFrame(0, Numbered(3), *Picture(3));
    EXPECT_EQ(11, Doc.FrameList[0].DataStart);
    EXPECT_EQ(22, Doc.FrameList[1].DataStart);
}

TEST_F(FrameListTest, ACopySharesThePicturesAndPutsTheSetBackWhole) {
    Doc.SourceScreenWidth = 40;
    Doc.SourceScreenHeight = 30;
    Fill(3);
    Doc.GlobalColorCount = 8;
    Doc.GlobalColorTable[7] = clRed;
    // The copy holds the same pictures, so frame 1's storage count rises to 2.
    TFrameSetDocument kept(Doc);
    EXPECT_EQ(2, Doc.FrameList[1].Image->InternalDIB->RefCount) << "the copy's pictures are shared";
    EXPECT_EQ(nullptr, kept.FrameList[3].Image);

    // What a load that fails may do to the set: a frame's picture and settings changed in
    // place, frames deleted and inserted, a new screen and global table.
    Doc.FrameList[0].Image->SetPixels(0, 0, 9);
    Doc.FrameList[0].Delay = 9;
    Doc.DeleteFrames(0, 2);
    Doc.SourceScreenWidth = 90;
    Doc.SourceScreenHeight = 80;
    Fill(5);
    Doc.GlobalColorCount = 256;
    Doc.GlobalColorTable[7] = clLime;
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Numbers(kept));

    // Move-assigning the copy puts back the frames, screen and global table, and releases the
    // frames of the failed load, so frame 1's storage is held once again.
    Doc = std::move(kept);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Numbers());
    EXPECT_EQ(40, Doc.ScreenWidth);
    EXPECT_EQ(30, Doc.ScreenHeight);
    EXPECT_EQ(40, Doc.SourceScreenWidth);
    EXPECT_EQ(30, Doc.SourceScreenHeight);
    EXPECT_EQ(8, Doc.GlobalColorCount);
    EXPECT_EQ(clRed, Doc.GlobalColorTable[7]);
    EXPECT_EQ(nullptr, Doc.FrameList[3].Image) << "the frames of the failed load are freed";
    EXPECT_EQ(1, Doc.FrameList[1].Image->InternalDIB->RefCount);
}

// Frames, source and screen sizes are kept per document: filling one changes nothing in the other.
TEST_F(FrameListTest, TwoSetsAreApart) {
    TFrameSetDocument other;
    other.SourceScreenWidth = 70;
    Fill(2);
    other.InsertFrame(0, Numbered(5), *Picture(5));
    EXPECT_EQ((std::vector<int>{0, 1}), Numbers());
    EXPECT_EQ((std::vector<int>{5}), Numbers(other));
    EXPECT_EQ(70, other.ScreenWidth);
    EXPECT_EQ(0, Doc.ScreenWidth);
}

} // namespace
