/*
 * Shows a picture on a canvas-surface widget whose paint callback passes the top-left of the area
 * being painted to Paint, so only the part in view is drawn, offset by that origin. The control
 * owns its picture and listens to its OnChange, so every picture change runs PictureChanged, which
 * resizes under AutoSize and invalidates. Zoom and AutoSize also go through PictureChanged because
 * they change the size; stretch and colour only invalidate.
 */
#include "toolkit/widgets/ImageControl.h"

TImage::TImage(TWinControl* Parent)
    : TControl(new TSurfaceWidget(&FSurface, [this](const QRect& Area) { Paint(Area.left(), Area.top()); }),
               Parent),
      FPicture(std::make_unique<TPicture>()) {
    // The lambda holds this, so the destructor clears it again before the picture goes.
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() {
    FPicture->OnChange = nullptr;
}

TCanvas* TImage::Canvas() {
    TGraphic* graphic = FPicture->GetGraphic();
    if (graphic == nullptr) {
        // The bitmap Bitmap() gives is sized to the control, so drawing on it covers the whole
        // control.
        TBitmap* bitmap = FPicture->Bitmap();
        bitmap->SetWidth(GetWidth());
        bitmap->SetHeight(GetHeight());
        return bitmap->Canvas();
    }
    if (dynamic_cast<TBitmap*>(graphic) == nullptr)
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    return FPicture->Bitmap()->Canvas();
}

void TImage::SetAutoSize(bool Value) {
    FAutoSize = Value;
    PictureChanged();
}

void TImage::SetStretch(bool Value) {
    FStretch = Value;
    Invalidate();
}

void TImage::SetZoom(int Value) {
    // Values below 1 and the current zoom are ignored, so no resize or repaint runs.
    if (Value < 1 || Value == FZoom) return;
    FZoom = Value;
    PictureChanged();
}

void TImage::SetColor(TColor Value) {
    FColor = Value;
    Invalidate();
}

void TImage::PictureChanged() {
    TGraphic* graphic = FPicture->GetGraphic();
    if (FAutoSize && graphic != nullptr && !graphic->Empty()) {
        // A zoomed size beyond the integers is refused by the picture limit long before.
        const int width = graphic->Width() * FZoom;
        const int height = graphic->Height() * FZoom;
        if (width != GetWidth() || height != GetHeight()) SetBounds(GetLeft(), GetTop(), width, height);
    }
    Invalidate();
}

void TImage::Paint(int OriginX, int OriginY) {
    TCanvas* canvas = FSurface.Canvas();
    canvas->Brush = TBrush{ColorToRGB(FColor), bsSolid};
    canvas->FillRect(Rect(0, 0, FSurface.Image().width(), FSurface.Image().height()));
    TGraphic* graphic = FPicture->GetGraphic();
    if (graphic != nullptr && !graphic->Empty()) {
        // Stretched onto the surface, which holds the part in view: only that part is computed.
        const TRect shown = FStretch ? Rect(0, 0, GetWidth(), GetHeight())
                                     : Rect(0, 0, graphic->Width() * FZoom, graphic->Height() * FZoom);
        // Painting the area whose top-left is (100, 50) shifts the picture by (-100, -50), so
        // control pixel (100, 50) lands on surface pixel (0, 0).
        canvas->StretchDraw(
            Rect(shown.Left - OriginX, shown.Top - OriginY, shown.Right - OriginX, shown.Bottom - OriginY),
            graphic);
    }
    if (OnPaintOver) OnPaintOver(canvas, TPoint{OriginX, OriginY});
}
