// The main window: its state at start, the minimum size, the close rules, the settings
// shown for a frame and the transparency box.
#include "FrameSetForms.h"
#include "common/WindowFit.h"

namespace {

// Tests of the main window on the shared form fixture; each test reaches the windows through
// Form1, Form2 and Form3 and the open document through Doc().
class MainWindowTest : public FrameSetFormsTest {
protected:
    // Five frames; frame 1 transparent with index 6, frame 3 with disposal 7.
    void OpenFive() {
        TGifBuilder gif;
        gif.Screen(40, 30, 256);
        for (int i = 0; i < 5; ++i) {
            // The packed byte follows the GIF graphic control layout: 0x09 gives frame 1 disposal
            // 2 with its transparency flag set, 0x1C gives frame 3 disposal 7 without the flag,
            // and every other frame gets 0.
            const std::uint8_t packed = i == 1 ? 0x09 : (i == 3 ? 0x1C : 0x00);
            // Frame i waits 10 i, has transparent index 6, sits at (2 i, i) and measures (4 + i) x
            // 3 with every pixel index 6; frame 1 is thus 5 x 3 at (2, 1).
            gif.Control(packed, 10 * i, 6).Image(2 * i, i, 4 + i, 3, TBytes(std::size_t(3 * (4 + i)), 6));
        }
        OpenGif(gif.Bytes());
        // An ASSERT inside a helper returns only from the helper, so the calling test goes on
        // after a failure here.
        ASSERT_EQ(5, Doc().FrameCount);
    }
};

TEST_F(MainWindowTest, StartState) {
    EXPECT_EQ("Sorbelset", Form1->GetCaption());
    EXPECT_EQ("Frame", Form1->StringGrid1->GetCells(0, 0));
    // With no frames the grid still has its header row and one empty row.
    EXPECT_EQ(2, Form1->StringGrid1->GetRowCount());
    EXPECT_EQ(0, Doc().FrameCount);
    EXPECT_TRUE(Form1->Idle);
    ASSERT_NE(nullptr, Form1->ScreenBitmap);
    EXPECT_TRUE(Form1->CheckBox1->GetChecked());
    EXPECT_TRUE(Form1->N25661->GetChecked());
    EXPECT_FALSE(Form1->N881->GetChecked());
    EXPECT_EQ(DisposalTexts, Form1->ComboBox1->GetItems());
    EXPECT_EQ("再生中", Form3->GetCaption());
    EXPECT_EQ("透過色設定", Form2->GetCaption());
}

// Any smaller size is raised to 615 x 456; above it the scroll box takes the whole growth: 800 -
// 615 = 185 added to 306 gives 491, and 600 - 456 = 144 added to 358 gives 502.
TEST_F(MainWindowTest, TheWindowKeepsItsMinimumSize) {
    Form1->SetBounds(10, 10, 400, 300);
    EXPECT_EQ(615, Form1->GetWidth());
    EXPECT_EQ(456, Form1->GetHeight());
    EXPECT_EQ(306, Form1->ScrollBox1->GetWidth());
    EXPECT_EQ(358, Form1->ScrollBox1->GetHeight());
    Form1->SetBounds(10, 10, 800, 600);
    EXPECT_EQ(491, Form1->ScrollBox1->GetWidth());
    EXPECT_EQ(502, Form1->ScrollBox1->GetHeight());
}

TEST_F(MainWindowTest, ClosingAsksOnceAndNotDuringPlayback) {
    OpenFive();
    // The log size taken before the close shows whether Close asked anything while playback is
    // marked as running.
    const std::size_t asked = Answers->Log().size();
    Form1->Idle = false;
    Form1->Close();
    EXPECT_EQ(asked, Answers->Log().size());
    EXPECT_FALSE(Application->Terminated());
    Form1->Idle = true;

    // Answering no keeps the program running and all five frames loaded.
    Answers->Reply(mrNo);
    Form1->Button6->Click();
    EXPECT_EQ((std::vector<std::string>{"終了してもいいですか ?"}), Answers->MessageTexts());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(5, Doc().FrameCount);

    // The menu item asks the same question a second time; yes ends the program and frees every
    // frame picture and the screen bitmap.
    Answers->Reply(mrYes);
    Form1->X1->Click();
    EXPECT_EQ(2u, Answers->MessageTexts().size());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(0, Doc().FrameCount);
    EXPECT_EQ(nullptr, Doc().FrameList[0].Image);
    EXPECT_EQ(nullptr, Form1->ScreenBitmap);
}

TEST_F(MainWindowTest, SettingsOfTheCurrentFrame) {
    OpenFive();
    // Row 2 is frame 1, since row 0 is the header; the mouse-down shows frame 1's settings: 5 x 3
    // at (2, 1), wait 10, disposal 2 and the outline rect {2, 1, 7, 4}.
    Form1->StringGrid1->SetRow(2);
    Form1->StringGrid1MouseDown(Form1->StringGrid1, mbLeft, 0, 0, 0);
    EXPECT_TRUE(Form1->touka->GetChecked());
    EXPECT_EQ(TableColor(6), Form1->Shape1->GetBrush().Color);
    EXPECT_EQ("5", Form1->xsize->GetCaption());
    EXPECT_EQ("3", Form1->ysize->GetCaption());
    EXPECT_EQ(2, Form1->imgposx->GetValue());
    EXPECT_EQ(1, Form1->imgposy->GetValue());
    EXPECT_EQ(10, Form1->waitdata->GetValue());
    EXPECT_EQ(2, Form1->ComboBox1->GetItemIndex());
    EXPECT_EQ((TRect{2, 1, 7, 4}), Form1->FrameFocusRect);

    Form1->StringGrid1->SetRow(4);
    std::uint16_t key = VK_DOWN;
    // The key-up reads the row already current, row 4, so frame 3 is shown: not transparent, and
    // its disposal 7 lies past the list's items.
    Form1->StringGrid1KeyUp(Form1->StringGrid1, key, 0);
    EXPECT_FALSE(Form1->touka->GetChecked());
    EXPECT_EQ(clWhite, Form1->Shape1->GetBrush().Color);
    EXPECT_EQ(-1, Form1->ComboBox1->GetItemIndex()); // disposal 7 shows no item

    // Outside the list nothing changes.
    Form1->settei(5);
    // settei ignores indexes outside 0..4, so the wait stays at frame 3's 30.
    Form1->settei(-1);
    EXPECT_EQ(30, Form1->waitdata->GetValue());
}

TEST_F(MainWindowTest, TheTransparencyBoxMarksTheSelectedFrames) {
    OpenFive();
    SelectRows(3, 5); // frames 2..4
    Form1->testviews(3);
    ASSERT_FALSE(Form1->touka->GetChecked());
    // A mouse-down on the unchecked box marks every selected frame transparent; frame 0, outside
    // the selection, stays as it was.
    Form1->toukaMouseDown(Form1->touka, mbLeft, 0, 1, 1);
    EXPECT_FALSE(Doc().FrameList[0].Transparent);
    EXPECT_TRUE(Doc().FrameList[1].Transparent); // as read
    EXPECT_TRUE(Doc().FrameList[2].Transparent);
    EXPECT_TRUE(Doc().FrameList[3].Transparent);
    EXPECT_TRUE(Doc().FrameList[4].Transparent);
    // The current frame (row 5) was redrawn.
    EXPECT_EQ((TRect{8, 4, 16, 7}), Form1->FrameFocusRect);
    // A toggle from the keyboard changes no frame.
    Form1->touka->Click();
    EXPECT_TRUE(Doc().FrameList[2].Transparent);
}

// WindowFaults lists each control or text that does not show whole; the caption names the window
// in a failure.
TEST_F(MainWindowTest, EveryWindowShowsAllItsControlsAndTextsWhole) {
    for (TForm* form : std::initializer_list<TForm*>{Form1, Form2, Form3})
        EXPECT_EQ(WindowFaults(*form), std::vector<std::string>{}) << form->GetCaption();
}

} // namespace
