/*
 * Tells a DIB's header form from its first u32 and rewrites it as a 40-byte info header, widening
 * a 12-byte core header's fields. It then works out where the masks and the colour table start.
 */
#include "toolkit/graphics/DIBHeader.h"

#include <cstring>

bool IsDIBHeaderSize(std::uint32_t Size) {
    switch (Size) {
    case sizeof(BITMAPCOREHEADER):
    case sizeof(BITMAPINFOHEADER):
    case 52:
    case 56:
    case 108:
    case 124:
        return true;
    default:
        return false;
    }
}

int DefaultDIBColors(int BitCount) {
    // For example, 8 bits gives 1 << 8 = 256 entries, while 16, 24 or 32 bits give 0.
    return BitCount == 1 || BitCount == 4 || BitCount == 8 ? 1 << BitCount : 0;
}

TDIBHeaderLayout DIBHeaderLayout(const std::uint8_t* Header) {
    TDIBHeaderLayout layout;
    std::memcpy(&layout.Size, Header, 4);
    BITMAPINFOHEADER& info = layout.Info;
    if (layout.Size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, Header, sizeof(core));
        layout.Core = true;
        info.biWidth = core.bcWidth;
        info.biHeight = core.bcHeight;
        info.biPlanes = core.bcPlanes;
        info.biBitCount = core.bcBitCount;
        // Core headers keep MaskOffset at 0 and use 3-byte table entries.
        layout.EntrySize = sizeof(RGBTRIPLE);
    } else {
        std::memcpy(&info, Header, sizeof(info));
        layout.MaskOffset = sizeof(BITMAPINFOHEADER);
    }
    // The stored size is kept in layout.Size, while Info always reads as a 40-byte header.
    info.biSize = sizeof(BITMAPINFOHEADER);
    layout.TableEntries =
        info.biClrUsed != 0 ? info.biClrUsed : std::uint32_t(DefaultDIBColors(info.biBitCount));
    info.biClrUsed = static_cast<std::uint32_t>(layout.TableEntries);
    // Only the 40-byte header is followed by its masks.
    layout.MaskBytes = layout.Size == sizeof(BITMAPINFOHEADER) && layout.BitFields() ? 12 : 0;
    layout.TableOffset = layout.Size + layout.MaskBytes;
    return layout;
}
