// The text-light window: run with the controls' settings, the preview's place, the preview
// timer moving the light, stop and resume, the swatches and the font, the see-through point,
// and the failures of an empty text, a too small step and a margin that leaves no picture.
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "common/WindowFit.h"
#include "common/WindowLanding.h"
#include "tests/textlight/TextLightForm.h"
#include "textlight/model/vantacorrender.h"
#include "toolkit/widgets/MessageBoxes.h"
#include "widgets/WidgetTestSupport.h"

namespace {

TColor Pixel(TKvDIB& Picture, int X, int Y) {
    return static_cast<TColor>(Picture.GetPixels(X, Y));
}

bool HasColor(TKvDIB& Picture, TColor Color) {
    for (int y = 0; y < Picture.GetHeight(); ++y)
        for (int x = 0; x < Picture.GetWidth(); ++x)
            if (Pixel(Picture, x, y) == Color) return true;
    return false;
}

// Pixels in which two pictures of the same size differ.
int DifferingPixels(TKvDIB& A, TKvDIB& B) {
    int differing = 0;
    for (int y = 0; y < A.GetHeight(); ++y)
        for (int x = 0; x < A.GetWidth(); ++x)
            differing += Pixel(A, x, y) != Pixel(B, x, y);
    return differing;
}

} // namespace

TEST_F(TextLightFormTest, RunWithDefaultsStartsTheLightLeftOfTheText) {
    const int width = MeasuredWidth();
    const int height = MeasuredHeight();
    Form1->Button1->Click();
    ASSERT_TRUE(Form1->Rendered);
    EXPECT_EQ(Form1->TextDIB->GetWidth(), width);
    EXPECT_EQ(Form1->TextDIB->GetHeight(), height);
    EXPECT_EQ(Form1->BaseDIB->GetWidth(), width);
    EXPECT_EQ(Form1->LightDIB->GetWidth(), 52);
    EXPECT_EQ(Form1->LightDIB->GetHeight(), 52);
    EXPECT_EQ(Form1->LightX, -52);
    EXPECT_EQ(Form1->LightY, (height - 52) / 2);
    EXPECT_EQ(Form1->StepCount, 10);
    EXPECT_EQ(Form1->LightStep, (width + 52) / 10);
    EXPECT_EQ(Pixel(*Form1->TextDIB, Form1->TransPoint.X, Form1->TransPoint.Y), clBlack);
    EXPECT_TRUE(Form1->Timer1->GetEnabled());
    EXPECT_FALSE(Form1->Button4->GetEnabled());
    // Centred in the preview box, which is wider than the text.
    EXPECT_EQ(Form1->Image1->GetLeft(), (Form1->ScrollBox1->GetWidth() - width) / 2);
    EXPECT_TRUE(Answers->Messages().empty());
}

// Each control reaches its own setting: the pictures are those the settings draw.
TEST_F(TextLightFormTest, RunRendersThePicturesWithEveryControlsSetting) {
    Form1->SpinEdit1->SetValue(30);
    Form1->SpinEdit2->SetValue(61);
    Form1->SpinEdit3->SetValue(7);
    Form1->SpinEdit4->SetValue(3);
    Form1->SpinEdit5->SetValue(12);
    Form1->SpinEdit6->SetValue(-9);
    Form1->kage->Click();
    Answers->ChooseColor(clPurple);
    Form1->Shape4MouseDown(Form1->Shape4, mbLeft, 0, 0, 0);
    Answers->ChooseColor(clYellow);
    Form1->Shape2MouseDown(Form1->Shape2, mbLeft, 0, 0, 0);
    Form1->Button1->Click();

    TTextStyle text;
    text.Text = "Palvenor";
    text.Font = Form1->Edit1->GetFont();
    text.ShadowColor = clPurple;
    text.Shadow = true;
    text.ShadowX = 7;
    text.ShadowY = 3;
    text.MarginX = 12;
    text.MarginY = -9;
    TKvDIB expectedText;
    DrawTextImage(expectedText, text, *Form1->Canvas());
    ASSERT_EQ(Form1->TextDIB->GetWidth(), expectedText.GetWidth());
    ASSERT_EQ(Form1->TextDIB->GetHeight(), expectedText.GetHeight());
    EXPECT_EQ(DifferingPixels(*Form1->TextDIB, expectedText), 0);

    TLightStyle light;
    light.Size = 61;
    light.Steps = 30;
    light.LightColor = clYellow;
    TKvDIB expectedLight;
    DrawLightSprite(expectedLight, light);
    ASSERT_EQ(Form1->LightDIB->GetWidth(), 61);
    ASSERT_EQ(Form1->LightDIB->GetHeight(), 61);
    EXPECT_EQ(DifferingPixels(*Form1->LightDIB, expectedLight), 0);
}

// Along each side where the preview fits its box it is centred, also when it fills the box
// exactly; along a side where it is larger it stays where it was.
TEST_F(TextLightFormTest, ThePreviewIsCentredAlongEachSideWhereItFits) {
    const int boxWidth = Form1->ScrollBox1->GetWidth();
    const int boxHeight = Form1->ScrollBox1->GetHeight();
    Form1->Button1->Click();
    const int left = (boxWidth - MeasuredWidth()) / 2;
    const int top = (boxHeight - MeasuredHeight()) / 2;
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    EXPECT_EQ(Form1->Image1->GetLeft(), left);
    EXPECT_EQ(Form1->Image1->GetTop(), top);

    // A text that the left and right margin bring to the box's width and one pixel past it.
    std::string wide;
    do
        Form1->Edit1->SetText(wide += "W");
    while (MeasuredWidth() < boxWidth - 150);
    Form1->SpinEdit5->SetValue(boxWidth - MeasuredWidth() + 1);
    Form1->Button1->Click();
    ASSERT_EQ(Form1->BaseDIB->GetWidth(), boxWidth + 1);
    EXPECT_EQ(Form1->Image1->GetLeft(), left);
    EXPECT_EQ(Form1->Image1->GetTop(), top);
    Form1->SpinEdit5->SetValue(boxWidth - MeasuredWidth());
    Form1->Button1->Click();
    EXPECT_EQ(Form1->Image1->GetLeft(), 0);

    Form1->SpinEdit6->SetValue(boxHeight - MeasuredHeight() + 1);
    Form1->Button1->Click();
    ASSERT_EQ(Form1->BaseDIB->GetHeight(), boxHeight + 1);
    EXPECT_EQ(Form1->Image1->GetTop(), top);
    Form1->SpinEdit6->SetValue(boxHeight - MeasuredHeight());
    Form1->Button1->Click();
    EXPECT_EQ(Form1->Image1->GetTop(), 0);
    EXPECT_EQ(Form1->Image1->GetLeft(), 0);
}

// Without a pixel of the text colour (a text of spaces) the see-through point stays where
// it was: at first the top-left pixel, later the letter the last text left it on.
TEST_F(TextLightFormTest, ATextWithoutTheTextColourKeepsTheSeeThroughPoint) {
    Form1->Edit1->SetText("  ");
    Form1->Button1->Click();
    ASSERT_TRUE(Form1->Rendered);
    EXPECT_EQ(Form1->TransPoint, (TPoint{0, 0}));

    Form1->Edit1->SetText("Palvenor");
    Form1->Button1->Click();
    const TPoint letter = Form1->TransPoint;
    ASSERT_NE(letter, (TPoint{0, 0}));
    Form1->Edit1->SetText("  ");
    Form1->kage->Click();
    ASSERT_TRUE(Form1->Rendered);
    EXPECT_EQ(Form1->TransPoint, letter);
}

// A tick shows the pictures composed with the light where it stands, then moves it on.
TEST_F(TextLightFormTest, EachTickShowsAFrameAndMovesTheLightUntilItWraps) {
    Form1->Button1->Click();
    Form1->Timer1->SetEnabled(false);
    const int step = Form1->LightStep;
    const int width = Form1->TextDIB->GetWidth();
    Form1->Timer1Timer(Form1->Timer1);
    EXPECT_EQ(Form1->LightX, -52 + step);
    TGraphic* shown = Form1->Image1->Picture()->GetGraphic();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->Width(), width);
    ASSERT_EQ(shown->Height(), Form1->TextDIB->GetHeight());

    // The light over the middle of the letters, reaching above and below them.
    ASSERT_LT(Form1->LightY, 0);
    const int middle = width / 2 - 26;
    TBitmap text, expected;
    MakeTextLayer(text, *Form1->TextDIB, Form1->TransPoint);
    ComposeLightFrame(expected, text, *Form1->BaseDIB, *Form1->LightDIB, middle, Form1->LightY, clBlack);
    Form1->LightX = middle;
    Form1->Timer1Timer(Form1->Timer1);
    int differing = 0;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < width; ++x)
            differing += Form1->Image1->Canvas()->GetPixels(x, y) != expected.Canvas()->GetPixels(x, y);
    EXPECT_EQ(differing, 0);
    // The light wraps on the tick that brings its left edge to the text's right edge.
    Form1->LightX = width - step - 1;
    Form1->Timer1Timer(Form1->Timer1);
    EXPECT_EQ(Form1->LightX, width - 1);
    Form1->LightX = width - step;
    Form1->Timer1Timer(Form1->Timer1);
    EXPECT_EQ(Form1->LightX, -52);
}

TEST_F(TextLightFormTest, TheTimerRunsThePreviewOnTheEventLoop) {
    Form1->Button1->Click();
    QElapsedTimer clock;
    clock.start();
    while (Form1->LightX == -52 && clock.elapsed() < 2000)
        Application->ProcessMessages();
    EXPECT_NE(Form1->LightX, -52);
    EXPECT_NE(Form1->Image1->Picture()->GetGraphic(), nullptr);
}

TEST_F(TextLightFormTest, StopAndResumeToggleTheTimerAndSaving) {
    Form1->Button3->Click();
    EXPECT_FALSE(Form1->Timer1->GetEnabled()) << "nothing rendered yet";
    RunAndStop();
    EXPECT_FALSE(Form1->Timer1->GetEnabled());
    Form1->Button3->Click();
    EXPECT_TRUE(Form1->Timer1->GetEnabled());
    EXPECT_FALSE(Form1->Button4->GetEnabled());
    // A new run from the stopped preview takes saving away again.
    Form1->Button3->Click();
    ASSERT_TRUE(Form1->Button4->GetEnabled());
    Form1->Button1->Click();
    EXPECT_TRUE(Form1->Timer1->GetEnabled());
    EXPECT_FALSE(Form1->Button4->GetEnabled());
}

TEST_F(TextLightFormTest, EmptyTextRendersNothingAndTheTimerStops) {
    Form1->Button1->Click();
    const int width = Form1->TextDIB->GetWidth();
    Form1->Edit1->SetText("");
    Form1->kage->Click(); // re-renders: the text is gone
    EXPECT_FALSE(Form1->Rendered);
    EXPECT_EQ(Form1->TextDIB->GetWidth(), width) << "the old picture stays";
    Form1->Timer1Timer(Form1->Timer1);
    EXPECT_FALSE(Form1->Timer1->GetEnabled());
    Form1->Button3->Click();
    EXPECT_FALSE(Form1->Timer1->GetEnabled());
    Form1->Button1->Click();
    EXPECT_FALSE(Form1->Timer1->GetEnabled());
    EXPECT_TRUE(Answers->Log().empty());
}

TEST_F(TextLightFormTest, TooManyFramesPerPassStopsWithAMessageAndResumesInPlace) {
    Form1->Edit1->SetText(".");
    Form1->SpinEdit2->SetValue(10);
    Form1->SpinEdit7->SetValue(200);
    ASSERT_LT(MeasuredWidth() + 10, 200);
    Form1->Button1->Click();
    EXPECT_EQ(Answers->MessageTexts(), std::vector<std::string>{"表示間隔が狭すぎます"});
    EXPECT_EQ(Form1->LightStep, 0);
    EXPECT_FALSE(Form1->Timer1->GetEnabled());
    EXPECT_FALSE(Form1->Button4->GetEnabled());
    // Resumed, the light stays just left of the text.
    Form1->Button3->Click();
    EXPECT_TRUE(Form1->Timer1->GetEnabled());
    Form1->Timer1Timer(Form1->Timer1);
    EXPECT_EQ(Form1->LightX, -10);
}

// The render fails under the busy cursor, which is given back before the error shows.
TEST_F(TextLightFormTest, MarginLeavingNoPixelsShowsTheLibraryError) {
    Form1->Edit1->SetText("i");
    Form1->SpinEdit5->SetValue(-MeasuredWidth());
    Form1->Button1->Click();
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_FALSE(Form1->Rendered);
    EXPECT_FALSE(Form1->Timer1->GetEnabled());
    EXPECT_EQ(Answers->MessageTexts(), std::vector<std::string>{"TKvDIB.SetWidth: Invalid Width"});
}

TEST_F(TextLightFormTest, TextColourSwatchRendersTextAndLightInTheNewColour) {
    Form1->Button1->Click();
    Answers->ChooseColor(clRed);
    Form1->Shape1MouseDown(Form1->Shape1, mbRight, 0, 0, 0);
    EXPECT_EQ(Form1->Shape1->GetBrush().Color, clRed);
    EXPECT_EQ(Form1->Edit1->GetFont().Color, clRed);
    // The text box shows its text in the colour, and none in black.
    const QImage shown = Snapshot(*Form1->Edit1);
    int red = 0;
    int black = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            red += PixelColor(shown, x, y) == clRed;
            black += PixelColor(shown, x, y) == clBlack;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(black, 0);
    EXPECT_TRUE(HasColor(*Form1->TextDIB, clRed));
    EXPECT_FALSE(HasColor(*Form1->TextDIB, clBlack));
    EXPECT_EQ(Pixel(*Form1->TextDIB, Form1->TransPoint.X, Form1->TransPoint.Y), clRed);
    EXPECT_EQ(Pixel(*Form1->LightDIB, 0, 0), clRed);
    EXPECT_EQ(Pixel(*Form1->BaseDIB, 0, 0), clRed);

    Answers->CancelDialog(ikColorDialog);
    Form1->Shape1MouseDown(Form1->Shape1, mbLeft, 0, 0, 0);
    EXPECT_EQ(Form1->Shape1->GetBrush().Color, clRed);
}

TEST_F(TextLightFormTest, OtherSwatchesRenderOnlyWhatTheyColour) {
    Form1->Button1->Click();
    Answers->ChooseColor(clYellow);
    Form1->Shape2MouseDown(Form1->Shape2, mbLeft, 0, 0, 0);
    EXPECT_EQ(Pixel(*Form1->LightDIB, 26, 26), clYellow);

    // The running preview shows a new render from the next tick on.
    Form1->Timer1Timer(Form1->Timer1);
    Answers->ChooseColor(clGreen);
    Form1->Shape3MouseDown(Form1->Shape3, mbLeft, 0, 0, 0);
    EXPECT_EQ(Pixel(*Form1->TextDIB, 0, 0), clGreen);
    Form1->Timer1Timer(Form1->Timer1);
    EXPECT_EQ(Form1->Image1->Canvas()->GetPixels(0, 0), clGreen);

    // The shadow colour waits for the shadow to be switched on: nothing is rendered, so an
    // edited text waits too.
    const int width = Form1->TextDIB->GetWidth();
    Form1->Edit1->SetText("Pal");
    Answers->ChooseColor(clPurple);
    Form1->Shape4MouseDown(Form1->Shape4, mbLeft, 0, 0, 0);
    EXPECT_FALSE(HasColor(*Form1->TextDIB, clPurple));
    EXPECT_EQ(Form1->TextDIB->GetWidth(), width);
    Form1->kage->Click();
    EXPECT_TRUE(HasColor(*Form1->TextDIB, clPurple));
}

TEST_F(TextLightFormTest, FontChoiceSetsTheLightSizeAndWaitsForTheNextRender) {
    Form1->Button1->Click();
    const int width = Form1->TextDIB->GetWidth();
    TFont chosen;
    chosen.Name = "ＭＳ ゴシック";
    chosen.SetSize(20);
    chosen.Color = clBlue;
    Answers->ChooseFont(chosen);
    Form1->Button2->Click();
    EXPECT_EQ(Form1->Edit1->GetFont().Name, "ＭＳ ゴシック");
    EXPECT_EQ(Form1->Edit1->GetFont().Color, clBlack) << "the text colour stays the swatch's";
    EXPECT_EQ(Form1->SpinEdit2->GetValue(), 40);
    EXPECT_EQ(Form1->TextDIB->GetWidth(), width);
    Form1->Button1->Click();
    EXPECT_EQ(Form1->LightDIB->GetWidth(), 40);
    EXPECT_EQ(Form1->TextDIB->GetWidth(), MeasuredWidth());
}

TEST_F(TextLightFormTest, SquareLightIsAsHighAsTheText) {
    Form1->grdstyle->SetItemIndex(1);
    Form1->Button1->Click();
    EXPECT_EQ(Form1->LightDIB->GetHeight(), MeasuredHeight());
    EXPECT_EQ(Form1->LightY, 0);
    // Past the text it starts again its width, not its height, left of the text.
    Form1->LightX = Form1->TextDIB->GetWidth() - Form1->LightStep;
    Form1->Timer1Timer(Form1->Timer1);
    EXPECT_EQ(Form1->LightX, -52);
}

TEST_F(TextLightFormTest, TheWindowShowsAllItsControlsAndTextsWhole) {
    EXPECT_EQ(WindowFaults(*Form1), std::vector<std::string>{});
}

// As the window system shows them: centred on the window, also right after the save dialog.
TEST_F(TextLightFormTest, ItsMessagesOpenCentredOnTheWindow) {
    ShowRealMessageBoxes(Answers);
    ShowAndActivate(*Form1);
    const QTemporaryDir folder;
    TLoopScript script;
    ExpectBoxCentred(
        script, "保存しました", [] { return Form1->Widget(); }, QMessageBox::Ok);
    ExpectBoxCentred(
        script, "表示間隔が狭すぎます", [] { return Form1->Widget(); }, QMessageBox::Ok);
    RunAndStop();
    Answers->ChooseFiles({folder.filePath("light.sct").toStdString()});
    Form1->Button4->Click();

    Form1->Edit1->SetText(".");
    Form1->SpinEdit2->SetValue(10);
    Form1->SpinEdit7->SetValue(200);
    Form1->Button1->Click();
    EXPECT_EQ(Answers->Unscripted(), 0);
}
