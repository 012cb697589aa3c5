// Frame composition and the zoomed frame view. The view, the placement preview, the overlap
// transition, playback and every export compose through DrawFrameCasts.
#include "editor/model/effects.h"

#include <algorithm>

TBitmap* DrawGraphicAt(int X, int Y, TGraphic* Graphic, TBitmap* Bitmap) {
    Bitmap->Canvas()->Draw(X, Y, Graphic);
    return Bitmap;
}

// For example, a 31x20 cast centred on (100, 50) with no offset gets its top-left at (100 - 15, 50
// - 10) = (85, 40).
void DrawCastCentred(TBitmap& Bitmap, TGraphic& Cast, TPoint Centre, TPoint Offset) {
    // Integer division truncates toward zero, as the placement rules expect.
    DrawGraphicAt(Centre.X - Cast.Width() / 2 + Offset.X, Centre.Y - Cast.Height() / 2 + Offset.Y, &Cast,
                  &Bitmap);
}

namespace {

// A working canvas for Image: the margin in Background on every side, Image at
// (CanvasMargin, CanvasMargin).
std::unique_ptr<TBitmap> BuildCanvas(TBitmap& Image, TColor Background) {
    auto canvas = std::make_unique<TBitmap>();
    canvas->SetPixelFormat(pfDevice);
    // For example, a 320x240 image gives a 420x340 canvas.
    canvas->SetSize(Image.Width() + 2 * CanvasMargin, Image.Height() + 2 * CanvasMargin);
    TCanvas* target = canvas->Canvas();
    target->Brush.Color = Background;
    target->Brush.Style = bsSolid;
    // The fill comes first so that the margin, which the image never covers, shows the background
    // colour.
    target->FillRect(TRect{0, 0, canvas->Width(), canvas->Height()});
    target->Draw(CanvasMargin, CanvasMargin, &Image);
    return canvas;
}

// The frame view at Zoom of the canvas around a main image of Width x Height fits.
bool CanvasViewFits(std::int64_t Width, std::int64_t Height, int Zoom) {
    // Computed in 64 bits: for example, 1000x800 at zoom 4 is checked as 4400x3600, and the
    // products cannot overflow int.
    return PictureSizeFits((Width + 2 * CanvasMargin) * Zoom, (Height + 2 * CanvasMargin) * Zoom);
}

TRect ImageRectOnCanvas(TBitmap& Image) {
    return TRect{CanvasMargin, CanvasMargin, CanvasMargin + Image.Width(), CanvasMargin + Image.Height()};
}

} // namespace

bool TEditorDocument::MainImageFits(int Width, int Height) const {
    // Only the current zoom is checked; a later zoom change goes through ZoomFits.
    return CanvasViewFits(Width, Height, FZoomFactor);
}

bool TEditorDocument::ZoomFits(int Zoom) const {
    return CanvasBitmap == nullptr || CanvasViewFits(MainImage->Width(), MainImage->Height(), Zoom);
}

void TEditorDocument::RebuildCanvas() {
    MainImage->SetPixelFormat(pfDevice);
    // Both fields change only after BuildCanvas returns, so a throw leaves the old canvas and
    // rect.
    CanvasBitmap = BuildCanvas(*MainImage, BackgroundColor);
    MainImageRect = ImageRectOnCanvas(*MainImage);
}

TMainImageStage TEditorDocument::StageMainImage(std::unique_ptr<TBitmap> Picture) const {
    // Every step that can fail works on Picture and a new canvas, before the document is touched.
    Picture->SetPixelFormat(pfDevice);
    std::unique_ptr<TBitmap> canvas = BuildCanvas(*Picture, BackgroundColor);
    return TMainImageStage{std::move(Picture), std::move(canvas)};
}

void TEditorDocument::InstallMainImage(TMainImageStage Stage) noexcept {
    // Taken from the staged image before it is moved out of Stage.
    MainImageRect = ImageRectOnCanvas(*Stage.Image);
    MainImage = std::move(Stage.Image);
    CanvasBitmap = std::move(Stage.Canvas);
}

void TEditorDocument::ReplaceMainImage(std::unique_ptr<TBitmap> Picture) {
    // Staging comes first, so a failure to build the canvas leaves the document unchanged.
    InstallMainImage(StageMainImage(std::move(Picture)));
}

void TEditorDocument::DrawFrameCasts(TBitmap& Target, int Frame, const TComposeOptions& Options) const {
    if (Frame < 0 || Frame >= ScoreFrameCount) return;
    // A LastChannel beyond the last channel is brought down to it; a negative one draws nothing.
    const int lastChannel = std::min(Options.LastChannel, ChannelCount - 1);
    for (int ch = 0; ch <= lastChannel; ++ch) {
        const TScoreChannel& channel = Channels[ch];
        if (!channel.CellSet[Frame]) continue;
        // An empty cell's -1 or an unused slot makes Cast return nullptr, and that channel is
        // skipped.
        TBitmap* cast = channel.Cast(CastIndexAt(Frame, ch));
        if (cast == nullptr) continue;
        const TPoint centre = ch == Options.MovedChannel ? Options.MovedCentre : channel.Positions[Frame];
        DrawCastCentred(Target, *cast, centre, Options.Offset);
    }
}

std::unique_ptr<TBitmap> TEditorDocument::ComposeFrame(int Frame, int LastChannel) const {
    auto result = std::make_unique<TBitmap>();
    ComposeFrameOnto(*result, Frame, TComposeOptions{.LastChannel = LastChannel});
    return result;
}

void TEditorDocument::ComposeFrameOnto(TBitmap& Result, int Frame, const TComposeOptions& Options) const {
    if (CanvasBitmap == nullptr) return;
    // Every call overwrites Result with the bare canvas, so casts from an earlier composition
    // never remain.
    Result.AssignReusing(*CanvasBitmap);
    DrawFrameCasts(Result, Frame, Options);
}

std::unique_ptr<TBitmap> TEditorDocument::ComposeOutputFrame(int Frame) const {
    auto result = std::make_unique<TBitmap>();
    // The main image's size, not the canvas's: with the offset (-50, -50), a cast centred on (100,
    // 80) on the canvas is centred on (50, 30) here.
    result->Assign(MainImage.get());
    result->SetPixelFormat(pfDevice);
    DrawFrameCasts(*result, Frame, TComposeOptions{.Offset = OutputOffset()});
    return result;
}

TRect TEditorDocument::ZoomRect(const TRect& Source) const {
    // For example, the canvas rect (50, 50, 370, 290) at zoom 2 becomes (100, 100, 740, 580).
    return TRect{Source.Left * FZoomFactor, Source.Top * FZoomFactor, Source.Right * FZoomFactor,
                 Source.Bottom * FZoomFactor};
}

TPoint TEditorDocument::ZoomPoint(const TPoint& Source) const {
    // A point beyond the range of stored positions lies off every view; brought into that
    // range its product with the zoom cannot overflow.
    const TPoint p = ClampPosition(Source.X, Source.Y);
    return TPoint{p.X * FZoomFactor, p.Y * FZoomFactor};
}

void TEditorDocument::UnzoomXY(int& X, int& Y) const {
    // For example, the view point (7, 9) at zoom 2 gives (3, 4).
    X /= FZoomFactor;
    Y /= FZoomFactor;
}

void TEditorDocument::SetViewKey(int Frame, TBitmap& View) const {
    const bool valid = FramePointValid(Frame);
    if (valid) View.SetPixelFormat(pfDevice);
    // The point is in main-image coordinates; adding the margin moves it onto the canvas-sized
    // view, so (10, 20) becomes (60, 70).
    const TPoint point = valid ? FramePoints[Frame] : TPoint{};
    SetKeyColor(View, valid, TPoint{point.X + CanvasMargin, point.Y + CanvasMargin});
}
