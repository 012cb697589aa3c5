// Opening and inserting GIF files through the main window: the messages of failed loads,
// where the frames go, the grid and the screen size.
#include "FrameSetForms.h"

namespace {

using GifOpenCommandTest = FrameSetFormsTest;

// The GIF87a header is refused at stage 0, and the no-code message follows as a second box; no
// frame enters the list and the progress bar ends at zero.
TEST_F(GifOpenCommandTest, OlderVersionIsRefusedWithStageZeroThenNoCode) {
    TGifBuilder old("GIF87a");
    old.Screen(4, 3, 4).Control(0, 0, 0).Image(0, 0, 4, 3, TBytes(12, 1), 2).Trailer();
    OpenGif(old.Bytes());
    EXPECT_EQ((std::vector<std::string>{"エラーが発生しました #=0", "コードを認識できませんでした"}),
              Answers->MessageTexts());
    EXPECT_EQ(0, Doc().FrameCount);
    EXPECT_EQ(0, Form1->ProgressBar1->GetPosition());
}

// With no graphic control extension before the image, the read reports only the no-code message,
// with no stage message before it.
TEST_F(GifOpenCommandTest, ImagesWithoutControlExtensionGiveOnlyNoCode) {
    TGifBuilder gif;
    gif.Screen(4, 3, 4).Image(0, 0, 4, 3, TBytes(12, 1), 2).Trailer();
    OpenGif(gif.Bytes());
    EXPECT_EQ((std::vector<std::string>{"コードを認識できませんでした"}), Answers->MessageTexts());
}

// Frames(3, 10) gives delays 10, 11, 12, so the grid has a header row plus one row per frame, 4 in
// all. Row 1 (frame 0) is current, so the delay box shows 10, and the 40 x 30 screen size comes
// from the file's screen descriptor.
TEST_F(GifOpenCommandTest, NewFillsTheListAndShowsTheFirstFrame) {
    OpenGif(Frames(3, 10));
    EXPECT_TRUE(Answers->MessageTexts().empty());
    EXPECT_EQ((std::vector<int>{10, 11, 12}), Delays());
    EXPECT_EQ(4, Form1->StringGrid1->GetRowCount());
    EXPECT_EQ("Frame", Form1->StringGrid1->GetCells(0, 0));
    EXPECT_EQ("3", Form1->StringGrid1->GetCells(0, 3));
    EXPECT_EQ(1, Form1->StringGrid1->Row());
    EXPECT_EQ("40", Form1->allx->GetCaption());
    EXPECT_EQ("30", Form1->ally->GetCaption());
    EXPECT_EQ(40, Form1->ScreenBitmap->Width());
    EXPECT_EQ(30, Form1->Image1->Picture()->Height());
    EXPECT_EQ((TRect{0, 0, 4, 3}), Form1->FrameFocusRect); // frame 0 drawn
    EXPECT_EQ(10, Form1->waitdata->GetValue());
}

// Row 3 stands for frame 2, so the two new frames (delays 50 and 51) land at indices 3 and 4, and
// frames 13 and 14 move down. The current row stays 3, and the second file's 90 x 90 screen leaves
// the screen size at 40.
TEST_F(GifOpenCommandTest, InsertPutsTheFramesAfterTheCurrentOne) {
    OpenGif(Frames(5, 10));
    Form1->StringGrid1->SetRow(3); // frame 2
    TGifBuilder second;
    second.Screen(90, 90, 256);
    for (int i = 0; i < 2; ++i)
        second.Control(0, 50 + i, 0).Image(0, 0, 4, 3, TBytes(12, 9));
    Answers->ChooseFiles({WriteFile("second.gif", second.Bytes())}, 1);
    Form1->Button9->Click();
    EXPECT_EQ((std::vector<int>{10, 11, 12, 50, 51, 13, 14}), Delays());
    EXPECT_EQ(3, Form1->StringGrid1->Row());
    EXPECT_EQ(8, Form1->StringGrid1->GetRowCount());
    EXPECT_EQ("7", Form1->StringGrid1->GetCells(0, 7));
    EXPECT_EQ(12, Form1->waitdata->GetValue()); // the current frame is still frame 2
    EXPECT_EQ(40, Doc().ScreenWidth);
    EXPECT_EQ("40", Form1->allx->GetCaption());
}

// The 250 frames are cut at 200, and reaching the limit is reported as the stage-2 message.
TEST_F(GifOpenCommandTest, TwoHundredFramesThenStageTwo) {
    OpenGif(Frames(250, 0));
    EXPECT_EQ(200, Doc().FrameCount);
    EXPECT_EQ((std::vector<std::string>{"エラーが発生しました #=2"}), Answers->MessageTexts());
    // A full list takes no more: insert does nothing at all.
    Form1->I1->Click();
    EXPECT_EQ(0, Answers->Pending());
    EXPECT_EQ(200, Doc().FrameCount);
}

TEST_F(GifOpenCommandTest, NothingAfterTheTrailerIsRead) {
    // A web page saved behind the picture opens without an error.
    TBytes withPage = Frames(3, 10);
    const std::string page = "<!DOCTYPE html>\n<html><body>Not found, try again!</body></html>\n";
    withPage.insert(withPage.end(), page.begin(), page.end());
    OpenGif(withPage);
    EXPECT_TRUE(Answers->MessageTexts().empty());
    EXPECT_EQ((std::vector<int>{10, 11, 12}), Delays());

    // Of two files one after the other, only the first opens, on its own screen.
    TGifBuilder second;
    second.Screen(90, 90, 4).Control(0, 50, 0).Image(0, 0, 4, 3, TBytes(12, 9), 2).Trailer();
    // The single frame with delay 20 on the 40 x 30 screen comes first, so it alone opens; the 90
    // x 90 file after its trailer is never read.
    TBytes both = Frames(1, 20);
    both.insert(both.end(), second.Bytes().begin(), second.Bytes().end());
    OpenGif(both);
    EXPECT_TRUE(Answers->MessageTexts().empty());
    EXPECT_EQ((std::vector<int>{20}), Delays());
    EXPECT_EQ(2, Form1->StringGrid1->GetRowCount());
    EXPECT_EQ("40", Form1->allx->GetCaption());
}

// Filter 1 sends the BMP file to the GIF reader, which refuses it as it refuses the older-version
// file, with both messages.
TEST_F(GifOpenCommandTest, TheFilterChoosesTheReader) {
    const std::string bmp = WriteBmp("picture.bmp", 5, 5, clRed);
    Answers->ChooseFiles({bmp}, 1);
    Form1->N1->Click();
    EXPECT_EQ(0, Doc().FrameCount);
    EXPECT_EQ((std::vector<std::string>{"エラーが発生しました #=0", "コードを認識できませんでした"}),
              Answers->MessageTexts());
}

// A missing file gives the no-code message first, then the application's error box of type
// mtError.
TEST_F(GifOpenCommandTest, AFileThatCannotBeReadEndsInTheErrorBox) {
    Answers->ChooseFiles({Path("missing.gif")}, 1);
    Form1->Button1->Click();
    const std::vector<TMessageRequest> messages = Answers->Messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("コードを認識できませんでした", messages[0].Text);
    EXPECT_EQ(mtError, messages[1].Type);
}

} // namespace
