// The frame view: the score's cell colours, the composed frame at the display zoom with the
// main image outlined, the placement preview, the motion path and the crosshair.
#include "editor/forms/gifform.h"

namespace {

constexpr TColor CellWithFramePoint = 0x0000FF00;
constexpr TColor CellWithoutFramePoint = 0x000000FF;

// Pen that inverts every pixel it touches, so the path and the crosshair show on any picture.
void UseInvertingPen(TCanvas* Canvas) {
    Canvas->Pen.Color = clBlack;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Mode = pmNot;
}

} // namespace

void TMobrelForm::scoreDrawCell(TObject*, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    const int frame = ACol - 1;
    if (!(State & (gdFixed | gdSelected)) && frame >= 0 && frame < ScoreFrameCount && ARow >= 0 &&
        ARow < ChannelCount) {
        const TScoreChannel& channel = Document().Channels[ARow];
        if (channel.CellSet[frame] && channel.CastCount != 0) {
            TCanvas* canvas = score->Canvas();
            canvas->Brush.Color =
                Document().FramePointValid(frame) ? CellWithFramePoint : CellWithoutFramePoint;
            canvas->Brush.Style = bsSolid;
            canvas->FillRect(Rect);
        }
    }
    // Every repaint of the current cell, a move of it included, redraws the frame view.
    if (State & gdFocused) RefreshFrameView();
}

void TMobrelForm::ShowFrame(int Column, int Row) {
    TEditorDocument& doc = Document();
    if (doc.CanvasBitmap == nullptr) return;
    const int frame = Column - 1;
    TBitmap& composed = *Image1->Picture()->Bitmap();
    doc.ComposeFrameOnto(composed, frame, TComposeOptions{});

    TBrush swatch = Shape2->GetBrush();
    if (doc.FramePointValid(frame)) {
        const TPoint point = doc.FramePoints[frame];
        swatch.Color = composed.Canvas()->GetPixels(point.X + CanvasMargin, point.Y + CanvasMargin);
        swatch.Style = bsSolid;
    } else {
        swatch.Color = clBlack;
        if (swatch.Style == bsSolid) swatch.Style = bsDiagCross;
    }
    Shape2->SetBrush(swatch);

    ShowComposedView(frame);

    const bool cellShown = Row >= 0 && Row < ChannelCount && frame >= 0 && frame < ScoreFrameCount &&
                           doc.Channels[Row].CellSet[frame] && doc.Channels[Row].CastCount != 0;
    if (cellShown) {
        SpinEdit1->SetValue(doc.Channels[Row].Positions[frame].X);
        SpinEdit2->SetValue(doc.Channels[Row].Positions[frame].Y);
    }
    SpinEdit1->SetEnabled(cellShown);
    SpinEdit2->SetEnabled(cellShown);
}

void TMobrelForm::PreviewPlacement(int X, int Y) {
    const TEditorDocument& doc = Document();
    if (doc.CanvasBitmap == nullptr) return;
    const int frame = score->Col() - 1;
    doc.ComposeFrameOnto(*Image1->Picture()->Bitmap(), frame,
                         TComposeOptions{.MovedChannel = score->Row(), .MovedCentre = TPoint{X, Y}});
    ShowComposedView(frame);
}

// The picture stays at the frame's own size and is composed again into the same storage at
// each refresh; the control zooms the part in view as it paints, and draws the marks over it.
void TMobrelForm::ShowComposedView(int Frame) {
    const TEditorDocument& doc = Document();
    doc.SetViewKey(Frame, *Image1->Picture()->Bitmap());
    Image1->SetColor(doc.BackgroundColor);
    Image1->SetZoom(doc.GetZoomFactor());
    FViewMarks = TViewMarks{};
    FViewMarks.Outline = doc.ZoomRect(doc.MainImageRect);
    Image1->Repaint();
}

void TMobrelForm::ShowCanvasView(bool Outlined) {
    const TEditorDocument& doc = Document();
    Image1->Picture()->SetGraphic(doc.CanvasBitmap.get());
    Image1->SetZoom(1);
    FViewMarks = TViewMarks{};
    if (Outlined) FViewMarks.Outline = doc.MainImageRect;
    Image1->Repaint();
}

void TMobrelForm::RefreshFrameView() {
    ShowFrame(score->Col(), score->Row());
    const TEditorDocument& doc = Document();
    const int row = score->Row();
    if (row < 0 || row >= ChannelCount) return;
    const TScoreChannel& channel = doc.Channels[row];
    if (channel.CastCount == 0) return;

    // The motion path joins the set cells in frame order, across empty frames.
    FViewMarks.Path.clear();
    for (int i = 0; i < ScoreFrameCount; ++i)
        if (channel.CellSet[i]) FViewMarks.Path.push_back(doc.ZoomPoint(channel.Positions[i]));
    const int frame = score->Col() - 1;
    if (frame >= 0 && frame < ScoreFrameCount && channel.CellSet[frame])
        DrawCrosshair(channel.Positions[frame]);
    Image1->Canvas()->Brush.Color = clWhite;
    Image1->Repaint();
}

void TMobrelForm::DrawCrosshair(TPoint P) {
    FViewMarks.Crosshair = Document().ZoomPoint(P);
    Image1->Repaint();
}

// Drawn in view pixels less Origin, the view's pixel at the canvas's top-left.
void TMobrelForm::PaintViewMarks(TCanvas* Canvas, TPoint Origin) {
    const auto at = [&](TPoint P) { return TPoint{P.X - Origin.X, P.Y - Origin.Y}; };
    if (FViewMarks.Outline) {
        const TRect r = *FViewMarks.Outline;
        Canvas->DrawFocusRect(
            TRect{r.Left - Origin.X, r.Top - Origin.Y, r.Right - Origin.X, r.Bottom - Origin.Y});
    }
    UseInvertingPen(Canvas);
    Canvas->Brush = TBrush{clWhite, bsSolid};
    for (std::size_t i = 0; i < FViewMarks.Path.size(); ++i) {
        const TPoint p = at(FViewMarks.Path[i]);
        Canvas->Rectangle(p.X - 2, p.Y - 2, p.X + 2, p.Y + 2);
        if (i == 0)
            Canvas->MoveTo(p.X, p.Y);
        else
            Canvas->LineTo(p.X, p.Y);
    }
    if (FViewMarks.Crosshair) {
        const TPoint q = at(*FViewMarks.Crosshair);
        Canvas->MoveTo(q.X, -Origin.Y);
        Canvas->LineTo(q.X, Image1->GetHeight() - 1 - Origin.Y);
        Canvas->MoveTo(-Origin.X, q.Y);
        Canvas->LineTo(Image1->GetWidth() - 1 - Origin.X, q.Y);
    }
}
