// The frame set the frame-set editor works on: its frame list, the screen size and the global
// colour table, and the insertion and removal of frames.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "imagelib/KvDIB.h"
#include "toolkit/graphics/Graphics.h"

// TransparentPoint.X of a frame without a transparent pixel.
constexpr int NoTransparentPoint = -10;
constexpr int MaxFrameCount = 200;

// Everything a frame carries besides the reader's stream position and its picture; these
// fields move together when frames are inserted or deleted.
struct TFrameSettings {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t LocalColorCount = 0; // 0: the frame uses the global table
    std::uint8_t BitsPerPixel = 0;
    std::int32_t Delay = 0; // hundredths of a second
    std::uint8_t TransparentIndex = 0;
    TPoint TransparentPoint{NoTransparentPoint, 0};
    std::uint8_t Disposal = 0; // GIF disposal method as read, 0..7
    bool Transparent = false;
};

struct TFrameEntry : TFrameSettings {
    std::int64_t DataStart = 0; // the reader's position of the image data; never copied
    std::unique_ptr<TKvDIB> Image;
};

// One frame set: the window owns one, and the reader, the reduction, the writers and the
// drawing of frames take it.
class TFrameSetDocument {
public:
    // An empty list.
    TFrameSetDocument() = default;
    // A copy whose frames share their pictures with these (copy on write): what a command
    // keeps to put the set back when it fails. Explicit, so no set is copied by accident.
    explicit TFrameSetDocument(const TFrameSetDocument& Other);
    TFrameSetDocument& operator=(const TFrameSetDocument&) = delete;
    TFrameSetDocument(TFrameSetDocument&&) noexcept = default;
    // Nothing here can fail: the pictures of the set replaced are freed.
    TFrameSetDocument& operator=(TFrameSetDocument&&) noexcept = default;

    // Slots 0..FrameCount - 1 hold the frames in display order; slot 200 never holds one.
    std::array<TFrameEntry, MaxFrameCount + 1> FrameList;
    std::int32_t FrameCount = 0;
    std::int32_t ScreenWidth = 0;
    std::int32_t ScreenHeight = 0;
    // The screen size that the next insertion into an empty list takes over.
    std::int32_t SourceScreenWidth = 0;
    std::int32_t SourceScreenHeight = 0;
    std::int32_t GlobalColorCount = 0;
    std::array<TColor, 256> GlobalColorTable{};

    // Inserts a frame with Settings and Picture's image (shared, copy on write) at Index,
    // 0 <= Index <= FrameCount < 200; the frames from Index on move up by one. The first frame
    // of an empty list takes SourceScreenWidth/Height as the screen size.
    void InsertFrame(int Index, const TFrameSettings& Settings, TKvDIB& Picture);
    // Removes frames First..Last; the frames behind them move down.
    void DeleteFrames(int First, int Last);
    // Frees every frame.
    void ClearFrames();
};

// The settings a bitmap gets when it enters the list.
TFrameSettings BitmapFrameSettings(TKvDIB& Bitmap);
// BitsPerPixel of a palette: 0..8 entries 3, 9..16 4 ... 129..256 8.
std::uint8_t BitsPerPixelOfPaletteSize(int PaletteSize);
