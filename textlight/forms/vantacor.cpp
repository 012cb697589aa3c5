// The window's components and handlers: rendering from the controls, the run, stop and
// resume of the preview, the font and colour choices, and the save as a score file.
#include "textlight/forms/vantacor.h"

#include "textlight/model/vantacorexport.h"
#include "textlight/model/vantacorrender.h"
#include "toolkit/widgets/Application.h"
#include "toolkit/widgets/BindHandler.h"
#include "toolkit/widgets/MessageBoxes.h"

// Set by Application->CreateForm in main; the destructor clears it only while it still points at
// this form.
TForm1* Form1 = nullptr;

namespace {

// The band of controls between the text box and the preview.
constexpr int BandTop = 113;
// Spin edit columns start at x = 248 + Column * 104, so column 3 sits at 560.
constexpr int SettingsLeft = 248;
constexpr int SettingsColumn = 104;

} // namespace

// The creation helpers run before BindHandlers, because it reaches into the buttons, swatches,
// check box and timer they make.
TForm1::TForm1() {
    SetCaption("COR-VANTA v1.2");
    SetFont(ShiftJisFont("ＭＳ Ｐゴシック", -12));
    SetBounds(43, 154, 646, 393);
    CreateTextBox();
    CreateButtonsAndSwatches();
    CreateSettings();
    CreatePreview();
    BindHandlers();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateTextBox() {
    ScrollBox2 = FParts.Make<TScrollBox>("ScrollBox2", this);
    ScrollBox2->SetHeight(113);
    ScrollBox2->SetAlign(alTop);
    Edit1 = FParts.Make<TEdit>("Edit1", ScrollBox2);
    Edit1->SetAlign(alClient);
    TFont font = ShiftJisFont("ＭＳ Ｐゴシック", -35);
    font.Style = fsBold;
    font.Color = clBlack;
    Edit1->SetFont(font);
    Edit1->SetText("Palvenor");
}

void TForm1::CreateButtonsAndSwatches() {
    auto button = [this](const char* Name, int Row, const char* Caption) {
        // Each row is 21 pixels below the last and buttons are 20 high: row 0 tops at 115 and row
        // 3 at 178.
        const int top = BandTop + 2 + Row * 21;
        return FParts.MakeButton(Name, this, Rect(4, top, 76, top + 20), Caption);
    };
    Button1 = button("Button1", 0, "実行");
    Button2 = button("Button2", 1, "フォント変更");
    Button3 = button("Button3", 2, "停止/再開");
    Button4 = button("Button4", 3, "ファイル保存");
    // The save stays off until a running preview is stopped with Button3.
    Button4->SetEnabled(false);

    auto swatch = [this](const char* LabelName, TLabel*& Label, const char* Name, int Column, int Row,
                         const char* Caption, TColor Color) {
        // Two swatch columns 82 apart with rows 19 apart; the shape sits 38 right of its caption,
        // so column 1, row 1 puts the label at (162, 136) and the shape at (200, 134).
        const int left = 80 + Column * 82;
        const int top = BandTop + 2 + Row * 19;
        Label = FParts.MakeLabel(LabelName, this, left, top + 2, Caption);
        auto* shape = FParts.Make<TShape>(Name, this);
        shape->SetBounds(left + 38, top, 40, 17);
        shape->SetBrushColor(Color);
        return shape;
    };
    Shape1 = swatch("Label1", Label1, "Shape1", 0, 0, "文字色", clBlack);
    Shape2 = swatch("Label2", Label2, "Shape2", 1, 0, "光の色", clWhite);
    Shape3 = swatch("Label3", Label3, "Shape3", 0, 1, "背景色", 0x808040);
    Shape4 = swatch("Label4", Label4, "Shape4", 1, 1, "影の色", clNavy);

    grdstyle = FParts.Make<TRadioGroup>("grdstyle", this);
    grdstyle->SetBounds(80, BandTop + 39, 160, 48);
    grdstyle->SetCaption("光の形状");
    grdstyle->SetColumns(2);
    grdstyle->SetItems({"円", "四角"});
    grdstyle->SetItemIndex(0);
}

// Two rows of spin edits with their captions above them; the shadow box joins the
// shadow offsets.
void TForm1::CreateSettings() {
    auto spin = [this](const char* LabelName, TLabel*& Label, const char* Name, int Column, int Row,
                       const char* Caption, int Value, int Min, int Max, int MaxLength) {
        const int left = SettingsLeft + Column * SettingsColumn;
        // Rows are 42 apart: captions at 115 and 157, with their edits 14 below.
        const int top = BandTop + 2 + Row * 42;
        Label = FParts.MakeLabel(LabelName, this, left, top, Caption);
        auto* edit = FParts.Make<TSpinEdit>(Name, this);
        edit->SetBounds(left, top + 14, 60, 22);
        edit->SetMinValue(Min);
        edit->SetMaxValue(Max);
        edit->SetMaxLength(MaxLength);
        edit->SetValue(Value);
        return edit;
    };
    SpinEdit1 = spin("Label5", Label5, "SpinEdit1", 0, 0, "グラデーションの幅", 20, 10, 100, 3);
    SpinEdit2 = spin("Label6", Label6, "SpinEdit2", 1, 0, "光の大きさ", 52, 10, 999, 3);
    SpinEdit7 = spin("Label11", Label11, "SpinEdit7", 2, 0, "光の移動間隔", 10, 1, 200, 3);
    SpinEdit5 = spin("Label9", Label9, "SpinEdit5", 3, 0, "左右余白", 0, -99, 200, 3);
    SpinEdit3 = spin("Label7", Label7, "SpinEdit3", 1, 1, "影の横位置", 5, 0, 0, 0);
    SpinEdit4 = spin("Label8", Label8, "SpinEdit4", 2, 1, "影の縦位置", 5, 0, 0, 0);
    SpinEdit6 = spin("Label10", Label10, "SpinEdit6", 3, 1, "上下余白", 0, -99, 200, 3);

    // The check box takes column 0 of the second row, which has no spin edit.
    kage = FParts.Make<TCheckBox>("kage", this);
    kage->SetBounds(SettingsLeft, BandTop + 58, 80, 20);
    kage->SetCaption("影付");
}

void TForm1::CreatePreview() {
    ScrollBox1 = FParts.Make<TScrollBox>("ScrollBox1", this);
    ScrollBox1->SetHeight(166);
    ScrollBox1->SetAlign(alBottom);
    Image1 = FParts.Make<TImage>("Image1", ScrollBox1);
    Image1->SetBounds(0, 0, 100, 100);
    Image1->SetAutoSize(true);

    // The timer stays off until Button1Click starts the preview; each 10 ms tick draws one frame.
    Timer1 = FParts.Make<TTimer>("Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(10);
    FontDialog1 = FParts.Make<TFontDialog>("FontDialog1");
    FontDialog1->Font = ShiftJisFont("ＭＳ Ｐゴシック", -12);
    ColorDialog1 = FParts.Make<TColorDialog>("ColorDialog1");
    SaveDialog1 = FParts.Make<TSaveDialog>("SaveDialog1");
    SaveDialog1->DefaultExt = "sct";
    SaveDialog1->Filter = "Palvenor scorefile|*.sct";
}

void TForm1::BindHandlers() {
    OnCreate = BindHandler(this, &TForm1::FormCreate);
    OnClose = BindHandler(this, &TForm1::FormClose);
    Button1->OnClick = BindHandler(this, &TForm1::Button1Click);
    Button2->OnClick = BindHandler(this, &TForm1::Button2Click);
    Button3->OnClick = BindHandler(this, &TForm1::Button3Click);
    Button4->OnClick = BindHandler(this, &TForm1::Button4Click);
    kage->OnClick = BindHandler(this, &TForm1::kageClick);
    Timer1->OnTimer = BindHandler(this, &TForm1::Timer1Timer);
    Shape1->OnMouseDown = BindHandler(this, &TForm1::Shape1MouseDown);
    Shape2->OnMouseDown = BindHandler(this, &TForm1::Shape2MouseDown);
    Shape3->OnMouseDown = BindHandler(this, &TForm1::Shape3MouseDown);
    Shape4->OnMouseDown = BindHandler(this, &TForm1::Shape4MouseDown);
}

// The render methods, the timer and the save all dereference these three pictures.
void TForm1::FormCreate(TObject*) {
    BaseDIB = std::make_unique<TKvDIB>();
    LightDIB = std::make_unique<TKvDIB>();
    TextDIB = std::make_unique<TKvDIB>();
    Rendered = false;
    TransPoint = TPoint{0, 0};
}

// A tick after this point finds Rendered false and draws nothing.
void TForm1::FormClose(TObject*, TCloseAction&) {
    // The timer is stopped before the pictures go, so no tick draws from released pictures.
    Timer1->SetEnabled(false);
    Rendered = false;
    FTextLayer.reset();
    BaseDIB.reset();
    TextDIB.reset();
    LightDIB.reset();
}

void TForm1::RenderLight() {
    const std::string text = Edit1->GetText();
    // With empty text LightDIB keeps its earlier picture.
    if (text.empty()) return;
    // A large light takes a while to draw.
    const TBusyCursor busy;
    TLightStyle style;
    style.Size = SpinEdit2->GetValue();
    // The form's canvas measures with the edit's font; a square light takes this text height as
    // its own height.
    Canvas()->Font = Edit1->GetFont();
    style.TextHeight = Canvas()->TextHeight(text);
    style.Square = grdstyle->GetItemIndex() == 1;
    style.Steps = SpinEdit1->GetValue();
    style.TextColor = TextColor();
    style.LightColor = Shape2->GetBrush().Color;
    DrawLightSprite(*LightDIB, style);
}

void TForm1::RenderText() {
    // Cleared first so that empty text leaves Rendered false, and the next tick then stops the
    // timer; the text layer is rebuilt at the next tick from the new picture.
    Rendered = false;
    FTextLayer.reset();
    TTextStyle style;
    style.Text = Edit1->GetText();
    if (style.Text.empty()) return;
    // A large text takes a while to draw and search.
    const TBusyCursor busy;
    style.Font = Edit1->GetFont();
    style.TextColor = TextColor();
    style.BackgroundColor = Shape3->GetBrush().Color;
    style.ShadowColor = Shape4->GetBrush().Color;
    style.Shadow = kage->GetChecked();
    style.ShadowX = SpinEdit3->GetValue();
    style.ShadowY = SpinEdit4->GetValue();
    style.MarginX = SpinEdit5->GetValue();
    style.MarginY = SpinEdit6->GetValue();
    DrawTextImage(*TextDIB, style, *Canvas());
    // The scan keeps the last pixel of the text colour in row order; if none is found, TransPoint
    // keeps its earlier value.
    FindColorPoint(*TextDIB, style.TextColor, TransPoint);
    FillFrameBase();
}

void TForm1::FillFrameBase() {
    // BaseDIB takes TextDIB's size, filled whole with the text colour, and only then does Rendered
    // become true.
    FillBase(*BaseDIB, *TextDIB, TextColor());
    Rendered = true;
}

void TForm1::Button1Click(TObject*) {
    // Stopped first, so no tick reads the pictures while they are being redrawn.
    Timer1->SetEnabled(false);
    RenderLight();
    RenderText();
    if (!Rendered) return;
    StepCount = SpinEdit7->GetValue();
    // The light starts one width off the left edge and is centred vertically, with step = (base
    // width + light width) / StepCount. For example, base 300, light 52 and 10 steps give a step
    // of 35.
    const TLightMotion motion = StartLightMotion(*BaseDIB, *LightDIB, StepCount);
    LightX = motion.X;
    LightY = motion.Y;
    // The preview is centred in its box along each side where it fits.
    const int width = BaseDIB->GetWidth();
    const int height = BaseDIB->GetHeight();
    // Where the picture is wider than the box, Image1 keeps its earlier position on that side. For
    // example, a 300-wide picture in a 600-wide box goes to left 150.
    if (width <= ScrollBox1->GetWidth()) Image1->SetLeft((ScrollBox1->GetWidth() - width) / 2);
    if (height <= ScrollBox1->GetHeight()) Image1->SetTop((ScrollBox1->GetHeight() - height) / 2);
    LightStep = motion.Step;
    Button4->SetEnabled(false);
    // Integer division gives 0 when base and light widths together are less than StepCount; the
    // message shows and the timer stays off.
    if (LightStep < 1) {
        ShowMessage("表示間隔が狭すぎます");
        return;
    }
    Timer1->SetEnabled(true);
}

void TForm1::Button2Click(TObject*) {
    if (!FontDialog1->Execute()) return;
    TFont font = FontDialog1->Font;
    // The dialog's colour is replaced by the text swatch's colour, which rendering relies on.
    font.Color = TextColor();
    Edit1->SetFont(font);
    // The light size follows the font: a size of 13 gives 26.
    SpinEdit2->SetValue(2 * font.Size());
}

void TForm1::Button3Click(TObject*) {
    if (!Rendered) return;
    const bool running = Timer1->GetEnabled();
    // Toggles the preview; the save is enabled only when a running preview is stopped.
    Timer1->SetEnabled(!running);
    Button4->SetEnabled(running);
}

// The file is written whole to a temporary file and renamed over the target at the end, so
// a failed save leaves any earlier file of that name as it was.
void TForm1::Button4Click(TObject*) {
    if (!Rendered) return;
    if (!SaveDialog1->Execute()) return;
    {
        const TBusyCursor busy;
        // The busy cursor's block ends before the message, so the normal cursor is back while the
        // message shows.
        TFileStream file(SaveDialog1->GetFileName(), fmCreate);
        WriteTextLightScore(file, *BaseDIB, *LightDIB, *TextDIB,
                            TTextLightMotion{StepCount, LightStep, LightY, TransPoint});
        file.Commit();
    }
    ShowMessage("保存しました");
}

bool TForm1::PickSwatchColor(TShape* Swatch) {
    if (!ColorDialog1->Execute()) return false;
    Swatch->SetBrushColor(ColorDialog1->Color);
    return true;
}

void TForm1::Shape1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (!PickSwatchColor(Shape1)) return;
    // The text colour is also the edit's font colour, the light's inner colour and the base fill,
    // so text and light are both redrawn.
    TFont font = Edit1->GetFont();
    font.Color = TextColor();
    Edit1->SetFont(font);
    RenderText();
    RenderLight();
}

void TForm1::Shape2MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (PickSwatchColor(Shape2)) RenderLight();
}

void TForm1::Shape3MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (PickSwatchColor(Shape3)) RenderText();
}

void TForm1::Shape4MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // The shadow colour is drawn only with the shadow on, so otherwise nothing is redrawn.
    if (PickSwatchColor(Shape4) && kage->GetChecked()) RenderText();
}

void TForm1::kageClick(TObject*) {
    RenderText();
}

void TForm1::Timer1Timer(TObject*) {
    // Any redraw that left nothing rendered, such as empty text, stops the preview here.
    if (!Rendered) {
        Timer1->SetEnabled(false);
        return;
    }
    if (!FTextLayer) {
        FTextLayer = std::make_unique<TBitmap>();
        MakeTextLayer(*FTextLayer, *TextDIB, TransPoint);
    }
    TBitmap frame;
    // Each frame is the base colour, then the light, then the text layer over both.
    ComposeLightFrame(frame, *FTextLayer, *BaseDIB, *LightDIB, LightX, LightY, TextColor());
    Image1->Picture()->Assign(&frame);
    // The light moves one step and wraps to minus its width once its left edge reaches the text
    // width: with width 300, light 52 and step 35 it runs -52, -17, 18, … 298, then back to -52.
    LightX = NextLightX(LightX, LightStep, TextDIB->GetWidth(), LightDIB->GetWidth());
    Image1->Repaint();
}
