// The image control: shows a picture at its top-left corner, zoomed or stretched over the
// control, can size itself to each new picture, and draws on the picture's bitmap.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/widgets/CanvasSurface.h"
#include "toolkit/widgets/Control.h"

// Draws over an image control's picture at each paint. Canvas holds the part being painted;
// its pixel (0, 0) is the control's pixel Origin.
using TPaintOverEvent = std::function<void(TCanvas* Canvas, TPoint Origin)>;

class TImage : public TControl {
public:
    explicit TImage(TWinControl* Parent);
    ~TImage() override;
    std::string ClassName() const override { return "TImage"; }

    TPicture* Picture() const { return FPicture.get(); }
    // The canvas of the picture's bitmap. An image without a picture gets a bitmap of
    // the control's size; one that holds another kind of graphic cannot be drawn on.
    TCanvas* Canvas();
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    // The picture shows Zoom times its size (1 or more), each of its pixels a Zoom x Zoom
    // square; AutoSize takes that size. Only the part in view is drawn, so a zoomed picture
    // costs no more than the part shown.
    int GetZoom() const { return FZoom; }
    void SetZoom(int Value);
    // Shown where the picture does not reach and where a transparent picture leaves its
    // transparent colour out.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    // The picture is drawn again from its pixels on the next paint.
    void Repaint() override { Invalidate(); }

    TPaintOverEvent OnPaintOver;

private:
    void PictureChanged();
    void Paint(int OriginX, int OriginY);

    TCanvasSurface FSurface;
    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    int FZoom = 1;
    TColor FColor = clBtnFace;
};
