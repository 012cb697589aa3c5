/*
 * Builds the dialog in code: two size edits, a colour swatch, OK and CANCEL, and a panel of two
 * position choices laid over them and hidden at start. The global newform points at the instance
 * in use, and the destructor clears it only when it points at the instance being destroyed. Each
 * activation clears NewFormCancelled. OK then ends the modal run with mrOk, while CANCEL sets the
 * flag and closes the form, so callers read the outcome from the flag. Clicking the swatch opens
 * the colour dialog.
 */
#include "editor/forms/ngform.h"

#include "toolkit/widgets/BindHandler.h"

Tnewform* newform = nullptr;

namespace {

// A size edit of 10 to 1000 in steps of 10, starting at 100; four characters are enough for 1000.
TSpinEdit* MakeSizeEdit(TComponentOwner& Parts, const char* Name, TWinControl* Parent, int Left) {
    auto* edit = Parts.Make<TSpinEdit>(Name, Parent);
    edit->SetBounds(Left, 14, 60, 22);
    edit->SetMinValue(10);
    edit->SetMaxValue(1000);
    edit->SetIncrement(10);
    edit->SetMaxLength(4);
    edit->SetValue(100);
    return edit;
}

// Each choice starts on its middle item (index 1), so CENTER and MIDLE are preselected.
TRadioGroup* MakeChoice(TComponentOwner& Parts, const char* Name, TWinControl* Parent, int Left,
                        const char* Caption, std::vector<std::string> Items) {
    auto* group = Parts.Make<TRadioGroup>(Name, Parent);
    group->SetBounds(Left, 4, 100, 96);
    group->SetCaption(Caption);
    group->SetItems(Items);
    group->SetItemIndex(1);
    return group;
}

} // namespace

Tnewform::Tnewform() {
    SetCaption("背景新規作成");
    SetFont(ShiftJisFont("ＭＳ Ｐゴシック", -12));
    SetBorderStyle(bsDialog);
    SetClientWidth(230);
    SetClientHeight(170);

    Label1 = FParts.MakeLabel("Label1", this, 10, 18, "幅");
    SpinEdit1 = MakeSizeEdit(FParts, "SpinEdit1", this, 30);
    Label2 = FParts.MakeLabel("Label2", this, 96, 18, "X   高さ");
    SpinEdit2 = MakeSizeEdit(FParts, "SpinEdit2", this, 150);
    Label3 = FParts.MakeLabel("Label3", this, 10, 58, "背景色");
    Shape1 = FParts.Make<TShape>("Shape1", this);
    Shape1->SetBounds(60, 52, 40, 25);
    Shape1->SetBrush(TBrush{clWhite, bsSolid});
    Button1 = FParts.MakeButton("Button1", this, TRect{30, 124, 105, 149}, "OK");
    Button2 = FParts.MakeButton("Button2", this, TRect{125, 124, 200, 149}, "CANCEL");
    // With Cancel set, Esc clicks this button and so passes through Button2Click.
    Button2->SetCancel(true);

    // Made last so that it covers the controls above when shown.
    Panel1 = FParts.Make<TPanel>("Panel1", this);
    Panel1->SetBounds(0, 0, 225, 105);
    Panel1->SetBevelOuter(bvNone);
    crmode1 = MakeChoice(FParts, "crmode1", Panel1, 8, "横位置", {"LEFT", "CENTER", "RIGHT"});
    crmode2 = MakeChoice(FParts, "crmode2", Panel1, 116, "縦位置", {"TOP", "MIDLE", "BOTTOM"});
    // Hidden from the start, so the size and colour controls are what the dialog shows until a
    // caller shows the panel.
    Panel1->Hide();

    ColorDialog1 = FParts.Make<TColorDialog>("ColorDialog1");

    OnActivate = BindHandler(this, &Tnewform::FormActivate);
    Button1->OnClick = BindHandler(this, &Tnewform::Button1Click);
    Button2->OnClick = BindHandler(this, &Tnewform::Button2Click);
    Shape1->OnMouseDown = BindHandler(this, &Tnewform::Shape1MouseDown);
}

Tnewform::~Tnewform() {
    // Another instance being destroyed leaves the global alone.
    if (newform == this) newform = nullptr;
}

void Tnewform::FormActivate(TObject*) {
    // Reset on every activation, so a CANCEL from an earlier showing does not carry into this one.
    NewFormCancelled = false;
}

void Tnewform::Button1Click(TObject*) {
    // NewFormCancelled stays false from FormActivate, so OK is read as accepted.
    SetModalResult(mrOk);
}

void Tnewform::Button2Click(TObject*) {
    NewFormCancelled = true;
    // Close rather than a modal result: the flag alone carries the outcome.
    Close();
}

void Tnewform::Shape1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // A dismissed colour dialog leaves the swatch's colour as it was.
    if (ColorDialog1->Execute()) Shape1->SetBrushColor(ColorDialog1->Color);
}
