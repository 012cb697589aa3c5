// Handing a bitmap's picture over to a device bitmap without holding it twice.
#include <algorithm>

#include "imagelib/KvDIB.h"
#include "imagelib/KvDIBConvertResult.h"
#include "imagelib/KvDIBConverters.h"
#include "toolkit/graphics/BitmapDIB.h"
#include "toolkit/graphics/FileMapping.h"
#include "toolkit/graphics/ScopeExit.h"

namespace {

// About this many bytes of 24-bit rows are converted and copied at a time: little beside a
// picture whose copies matter, and enough that the work per band does not count.
constexpr std::int64_t BandBytes = std::int64_t(1) << 20;

// Storage up to this size is not given back early: held beside the new picture it costs
// little, and the heap keeps such a block for the next picture, whose pages would fault in
// again had they been given back (a score file of many casts would pay that for each).
constexpr std::int64_t KeptStorageBytes = std::int64_t(16) << 20;

// Stored rows First .. First + Count - 1 of an uncompressed image as an image of their own,
// over the same storage.
TKvDIBInfos StoredRows(const TKvDIBInfos& Image, std::int64_t First, std::int64_t Count) {
    const std::int64_t stride = DIBRowLength(Image.Header.biWidth, Image.Header.biBitCount);
    TKvDIBInfos rows = Image;
    rows.Bits = Image.Bits + stride * First;
    rows.ImageSize = static_cast<std::uint32_t>(stride * Count);
    rows.Header.biHeight = static_cast<std::int32_t>(Image.Header.biHeight > 0 ? Count : -Count);
    return rows;
}

} // namespace

void TKvDIB::HandOverAt24Bits(TBitmap& Dest) {
    // RLE data has no rows to take one band at a time: it is decoded whole first.
    TKvPixelFormat format = GetPixelFormat();
    if (format == kvpf4BitRLE || format == kvpf8BitRLE) {
        format = format == kvpf4BitRLE ? kvpf4Bit : kvpf8Bit;
        SetPixelFormat(format);
    }
    TKvInternalDIB* image = InternalDIB;
    const std::int64_t stride = DIBRowLength(image->Width, image->Infos.Header.biBitCount);
    const bool giveBack = image->RefCount == 1 && stride * image->Height > KeptStorageBytes;
    InternalDIB = new TKvInternalDIB;
    UpdatePaletteModified();
    const TScopeExit letGo([image] {
        if (--image->RefCount == 0) delete image;
    });

    const TKvDIBInfos& infos = image->Infos;
    const std::int64_t rows = image->Height;
    const std::int64_t bandRows = std::max<std::int64_t>(1, BandBytes / DIBRowLength(image->Width, 24));
    TDecodedDIB picture;
    picture.Image = NewPicturePixels(image->Width, image->Height);
    picture.BitCount = 24;
    for (std::int64_t first = 0; first < rows; first += bandRows) {
        const std::int64_t count = std::min(bandRows, rows - first);
        const TKvDIBInfos band = StoredRows(infos, first, count);
        TKvDIBInfos converted{};
        if (format != kvpf24Bit)
            ConvertByRoute(band, format, kvpf24Bit, ConvertMode, {}, MaskColor, converted);
        const TScopeExit release([&converted] { ReleaseConvertedInfos(converted); });
        const TKvDIBInfos& rows24 = format == kvpf24Bit ? band : converted;
        const auto top = static_cast<int>(infos.Header.biHeight > 0 ? rows - first - count : first);
        DIBAssert(DecodeDIBBand(rows24.Header, rows24.ColorTable, rows24.Bits, top, picture.Image),
                  "TKvDIB.HandOverAt24Bits: Rows Cannot be Copied");
        // Giving back early is only a saving: what stays is freed with the image at the end.
        if (giveBack) DiscardViewPages(infos.Bits, 0, static_cast<std::size_t>(stride * (first + count)));
    }
    // The palette of the colour table a 24-bit image still carries, as AssignTo gives it.
    const HPALETTE palette = GetPaletteFromDIBInfos(infos);
    Dest.Install(picture, pf24bit);
    Dest.SetPalette(palette);
}
