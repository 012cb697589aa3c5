// Where the frame-set editor's windows and message boxes open: centred on the main window.
#include "FrameSetForms.h"
#include "common/WindowLanding.h"
#include "widgets/WidgetTestSupport.h"

namespace {

class WindowLandingTest : public FrameSetFormsTest {
protected:
    void SetUp() override {
        FrameSetFormsTest::SetUp();
        ShowRealMessageBoxes(Answers);
        ShowAndActivate(*Form1);
    }

    // Plays until the playback window has been measured.
    static void PlayAndMeasure() {
        TLoopScript script([] { Form1->Button5->Click(); }, 5000);
        script.When([] { return Form3->Showing() && !Form1->Idle; },
                    [] {
                        EXPECT_TRUE(CentredOn(*Form3->Widget(), *Form1->Widget()));
                        Form1->Button5->Click();
                    });
        Form1->Button4->Click();
    }
};

TEST_F(WindowLandingTest, TheSwatchDialogThePlaybackWindowAndTheQuestionOpenCentredOnTheMainWindow) {
    OpenGif(Frames(2, 0));
    Answers->OnForm([](TForm&) {
        EXPECT_TRUE(CentredOn(*Form2->Widget(), *Form1->Widget()));
        Form2->Button2->Click();
    });
    Form1->Shape1->OnMouseDown(Form1->Shape1, mbLeft, 0, 3, 3);

    // Each play sizes the window to the screen of the frames shown.
    PlayAndMeasure();
    TGifBuilder larger;
    larger.Screen(250, 170, 256).Control(0x04, 0, 0).Image(0, 0, 4, 3, TBytes(12, 1));
    OpenGif(larger.Trailer().Bytes());
    PlayAndMeasure();

    TLoopScript script;
    ExpectBoxCentred(
        script, "終了してもいいですか ?", [] { return Form1->Widget(); }, QMessageBox::No);
    Form1->Close();
    EXPECT_EQ(Answers->Unscripted(), 0);
}

} // namespace
