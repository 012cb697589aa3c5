// Where the editor's windows and message boxes open: centred on the window they belong to.
#include "EditorForms.h"
#include "common/WindowLanding.h"
#include "widgets/WidgetTestSupport.h"

namespace {

class WindowLandingTest : public EditorFormsTest {
protected:
    void SetUp() override {
        EditorFormsTest::SetUp();
        ShowRealMessageBoxes(Answers);
        CreateForms();
        // Off the screen's centre, so that a window centred on the screen is found out.
        MobrelForm->SetBounds(10, 150, 700, 560);
        ShowAndActivate(*MobrelForm);
    }
    // The next form opened runs Action once it has been measured against the main window.
    void ExpectFormCentred(std::function<void(TForm&)> Action) {
        Answers->OnForm([Action](TForm& Form) {
            EXPECT_TRUE(CentredOn(*Form.Widget(), *MobrelForm->Widget()));
            Action(Form);
        });
    }
};

TEST_F(WindowLandingTest, DialogsAndQuestionsOpenCentredOnTheMainWindow) {
    ExpectFormCentred([](TForm&) { newform->Button1->Click(); });
    MobrelForm->BitBtn25->Click();
    ASSERT_NE(Doc().CanvasBitmap, nullptr);
    ExpectFormCentred([](TForm&) { newform->Button2->Click(); });
    MobrelForm->Button4->Click();
    ExpectFormCentred([](TForm&) { scoreform->Button2->Click(); });
    MobrelForm->BitBtn26->Click();
    ExpectFormCentred([](TForm&) { transfrm->Button3->Click(); });
    MobrelForm->Shape2MouseDown(MobrelForm->Shape2, mbLeft, 0, 1, 1);

    TLoopScript script;
    ExpectBoxCentred(
        script, "すべてを初期化します。よろしいですか？", [] { return MobrelForm->Widget(); },
        QMessageBox::No);
    MobrelForm->Button1->Click();
    EXPECT_EQ(Answers->Unscripted(), 0);
}

// The playback window takes the main image's size once it plays: it stays centred. Without
// casts its message belongs to it.
TEST_F(WindowLandingTest, ThePlaybackWindowAndItsMessageOpenCentred) {
    MakeMainImage(320, 240, clWhite);
    TLoopScript script;
    ExpectBoxCentred(
        script, "データがありません", [] { return viewform->Widget(); }, QMessageBox::Ok);
    ExpectFormCentred([](TForm&) { viewform->Button3->Click(); });
    MobrelForm->BitBtn14->Click();

    AddCast(0, 4, 4, clRed);
    SetCell(0, 0, TPoint{60, 60});
    Answers->OnForm([](TForm&) {
        EXPECT_EQ(viewform->ClientWidth(), 360);
        EXPECT_TRUE(CentredOn(*viewform->Widget(), *MobrelForm->Widget()));
        viewform->Button3->Click();
    });
    MobrelForm->BitBtn14->Click();
}

} // namespace
