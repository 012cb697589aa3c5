// What one cast slot holds, compared whole: the picture's pixels, the transparency flag and the
// key point; an empty slot compares by being empty.
#pragma once

#include <QImage>

#include "editor/model/effects.h"

struct TCastSlotState {
    bool Used = false;
    QImage Image;
    bool Transparent = false;
    TPoint Key{};
    friend bool operator==(const TCastSlotState&, const TCastSlotState&) = default;
};

inline TCastSlotState CastSlotState(const TScoreChannel& Channel, int Slot) {
    TCastSlotState state;
    const std::size_t slot = std::size_t(Slot);
    state.Used = Channel.CastUsed[slot];
    if (!state.Used) return state;
    state.Image = Channel.Cast(Slot)->Image();
    state.Transparent = Channel.CastTransparent[slot];
    state.Key = Channel.CastKeyPoint[slot];
    return state;
}
