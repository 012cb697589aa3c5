// The frame list: insertion and removal of frames.
#include "frameset/model/gifreadframes.h"

TFrameSetDocument::TFrameSetDocument(const TFrameSetDocument& Other)
    : FrameCount(Other.FrameCount), ScreenWidth(Other.ScreenWidth), ScreenHeight(Other.ScreenHeight),
      SourceScreenWidth(Other.SourceScreenWidth), SourceScreenHeight(Other.SourceScreenHeight),
      GlobalColorCount(Other.GlobalColorCount), GlobalColorTable(Other.GlobalColorTable) {
    // Only slots below FrameCount get a picture object; slots past them keep none.
    for (int i = 0; i < FrameCount; ++i) {
        // The cast copies only the settings, so each copy's DataStart stays 0.
        static_cast<TFrameSettings&>(FrameList[i]) = Other.FrameList[i];
        FrameList[i].Image = std::make_unique<TKvDIB>();
        FrameList[i].Image->Assign(Other.FrameList[i].Image.get());
    }
}

// Slot FrameCount gets a fresh picture object first. The shift then runs top-down, so each slot is
// copied before it is overwritten. With FrameCount 3 and Index 1, slot 2 moves to 3, then slot 1
// moves to 2, and slot 1 takes the new frame.
void TFrameSetDocument::InsertFrame(int Index, const TFrameSettings& Settings, TKvDIB& Picture) {
    const bool wasEmpty = FrameCount == 0;
    FrameList[FrameCount].Image = std::make_unique<TKvDIB>();
    // The picture objects stay in their slots; their images move by sharing.
    for (int j = FrameCount - 1; j >= Index; --j) {
        static_cast<TFrameSettings&>(FrameList[j + 1]) = FrameList[j];
        FrameList[j + 1].Image->Assign(FrameList[j].Image.get());
    }
    static_cast<TFrameSettings&>(FrameList[Index]) = Settings;
    FrameList[Index].Image->Assign(&Picture);
    // The screen size is taken only when the list was empty.
    if (wasEmpty) {
        ScreenWidth = SourceScreenWidth;
        ScreenHeight = SourceScreenHeight;
    }
    ++FrameCount;
}

void TFrameSetDocument::DeleteFrames(int First, int Last) {
    // An empty, reversed or out-of-range span changes nothing.
    if (First < 0 || First > Last || Last >= FrameCount) return;
    // With FrameCount 5 and First..Last 1..2, behind is 2. Slots 3 and 4 move to 1 and 2, the
    // pictures of slots 3 and 4 are freed, and FrameCount becomes 3.
    const int behind = FrameCount - 1 - Last;
    for (int k = 0; k < behind; ++k) {
        static_cast<TFrameSettings&>(FrameList[First + k]) = FrameList[Last + 1 + k];
        FrameList[First + k].Image->Assign(FrameList[Last + 1 + k].Image.get());
    }
    for (int j = First + behind; j <= Last + behind; ++j)
        FrameList[j].Image.reset();
    FrameCount -= Last - First + 1;
}

void TFrameSetDocument::ClearFrames() {
    // This also frees slots past FrameCount, including slot 200.
    for (TFrameEntry& entry : FrameList)
        entry.Image.reset();
    FrameCount = 0;
}

std::uint8_t BitsPerPixelOfPaletteSize(int PaletteSize) {
    // Sizes 0..8 give 3 and 16 gives 4. Anything over 128 stops at 8.
    std::uint8_t bits = 3;
    while (bits < 8 && PaletteSize > (1 << bits))
        ++bits;
    return bits;
}

TFrameSettings BitmapFrameSettings(TKvDIB& Bitmap) {
    // Only the size and BitsPerPixel are set; every other field keeps its default, such as Delay 0
    // and no transparent point.
    TFrameSettings settings;
    settings.Width = Bitmap.Width();
    settings.Height = Bitmap.Height();
    settings.BitsPerPixel = BitsPerPixelOfPaletteSize(Bitmap.GetPaletteSize());
    return settings;
}
