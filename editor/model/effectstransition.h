// Transitions: one cast picture turned into a series that shows it disappearing, written into
// consecutive cast slots of its channel.
#pragma once

#include <functional>
#include <iterator>

#include "editor/model/effects.h"

// The kinds in the order of the effect list of the main window.
enum TEffectKind {
    ekBlindsH,
    ekBlindsV,
    ekSlideH1,
    ekSlideH2,
    ekSlideV1,
    ekSlideV2,
    ekOverlap,
    ekRotate,
    ekZoom,
    ekMosaic,
    ekCenterWarpH1,
    ekCenterWarpH2,
    ekCenterWarpV1,
    ekCenterWarpV2,
    ekScrollH,
    ekScrollV
};
// Counted up to the last kind: one added after it moves this bound, and then needs its row in
// the table below.
constexpr int EffectKindCount = ekScrollV + 1;

// The side of the picture a kind's bands are counted on; kinds without bands have none.
enum class TEffectMeasure { None, Width, Height };

struct TEffectKindInfo {
    TEffectKind Kind;
    // The effect list's item.
    const char* Caption;
    TEffectMeasure Measure;
};

// Every kind once, in the order of TEffectKind.
inline constexpr TEffectKindInfo EffectKinds[] = {
    {ekBlindsH, "ブラインド横", TEffectMeasure::Height},
    {ekBlindsV, "ブラインド縦", TEffectMeasure::Width},
    {ekSlideH1, "スライド横１", TEffectMeasure::Width},
    {ekSlideH2, "スライド横２", TEffectMeasure::Width},
    {ekSlideV1, "スライド縦１", TEffectMeasure::Height},
    {ekSlideV2, "スライド縦２", TEffectMeasure::Height},
    {ekOverlap, "オーバーラップ", TEffectMeasure::None},
    {ekRotate, "回転", TEffectMeasure::None},
    {ekZoom, "拡縮", TEffectMeasure::None},
    {ekMosaic, "モザイク", TEffectMeasure::None},
    {ekCenterWarpH1, "センターワープ横１", TEffectMeasure::Width},
    {ekCenterWarpH2, "センターワープ横２", TEffectMeasure::Width},
    {ekCenterWarpV1, "センターワープ縦１", TEffectMeasure::Height},
    {ekCenterWarpV2, "センターワープ縦２", TEffectMeasure::Height},
    {ekScrollH, "スクロール横", TEffectMeasure::Width},
    {ekScrollV, "スクロール縦", TEffectMeasure::Height},
};

constexpr bool EffectKindsInOrder() {
    for (int i = 0; i < EffectKindCount; ++i)
        if (EffectKinds[i].Kind != i) return false;
    return true;
}
static_assert(std::size(EffectKinds) == EffectKindCount, "one row for every kind");
static_assert(EffectKindsInOrder(), "each kind in its own place");

// Where a run shows how far it has come: SetMax once with the number of steps, SetPosition
// after each picture, and 0 when the run ends. Either may be empty.
struct TEffectProgress {
    std::function<void(int)> SetMax;
    std::function<void(int)> SetPosition;
};

// The cast slots of one run: the selected slots Left..Right and the source, the slot whose
// picture the series is made from. The source is one end of the selection, the one the user
// pressed first; the series starts there and runs toward the other end.
struct TEffectSlots {
    int Left = 0;
    int Right = 0;
    int Source = 0;
    int Steps() const { return Right - Left; }
};

// Makes Steps + 1 pictures of the cast in the source slot of Channel, the first the picture
// itself and the last its disappearance, and stores them in the selected slots from the
// source's end (Reversed: from the other end); no other slot is written. The filled areas take
// the colour of the cast's key point, and every picture keeps the cast's key point and
// transparency. The overlap kind blends toward what the channels below show at the frame of
// ScoreColumn. Does nothing when Kind is no kind (-1), the selection passes the strip or the
// source is not one of its ends, the source slot is empty, or an overlap's cell is empty. A key
// point outside the picture raises EKvDIBPixelPositionRange; CastCount is recounted in every
// case.
void MakeEffectCasts(TEditorDocument& Document, int Kind, bool Reversed, const TEffectSlots& Slots,
                     int Channel, int ScoreColumn, const TEffectProgress& Progress);
