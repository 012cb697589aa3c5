#include "frameset/model/gifreaddraw.h"

#include "gif/gifblocks.h"

void PrepareFrameBitmap(TBitmap& FrameBitmap, const TFrameEntry& Entry) {
    FrameBitmap.SetSize(Entry.Image->Width(), Entry.Image->Height());
    FrameBitmap.Canvas()->Draw(0, 0, Entry.Image.get());
    // The transparent colour is the picture's colour at the point, as drawn; a frame without a
    // point (X is NoTransparentPoint) names no colour and is drawn whole.
    SetKeyColor(FrameBitmap, Entry.Transparent, Entry.TransparentPoint);
}

void DrawPlaybackFrame(const TFrameSetDocument& Document, TCanvas& Canvas, TBitmap& FrameBitmap, int Index,
                       const TRect& Screen, const TFrameWait& Wait) {
    const TFrameEntry& entry = Document.FrameList[std::size_t(Index)];
    if (Index == 0) Canvas.FillRect(Screen);
    PrepareFrameBitmap(FrameBitmap, entry);
    Canvas.Draw(entry.Left, entry.Top, &FrameBitmap);
    if (Wait) Wait(entry.Delay * 10);
    if (entry.Disposal == GifDisposalBackground) {
        Canvas.FillRect(Rect(entry.Left, entry.Top, entry.Left + entry.Image->Width(),
                             entry.Top + entry.Image->Height()));
    }
    // Back to the frame before, drawn again at once with its own disposal.
    if (entry.Disposal == GifDisposalPrevious && Index > 0)
        DrawPlaybackFrame(Document, Canvas, FrameBitmap, Index - 1, Screen, {});
}
