// Bitmap objects: image bitmaps over QImages owned elsewhere, the 1 x 1 bitmap of a new
// memory DC, and DIB sections whose pixels stay in the DIB's own layout.
#include <algorithm>
#include <cstring>

#include "toolkit/graphics/BitmapDIB.h"
#include "toolkit/graphics/FileMapping.h"
#include "toolkit/graphics/GdiDevice.h"

namespace {

// Device-dependent bitmaps keep their rows word-aligned.
int DeviceRowBytes(int Width, int BitsPerPixel) {
    // Rounds the row's bits up to a multiple of 16 and returns bytes: width 3 at 24 bits is 72
    // bits, (72 + 15) / 16 = 5 words, so 10 bytes.
    return (Width * BitsPerPixel + 15) / 16 * 2;
}

// The stride comes from the depth the bitmap stands for, not from the QImage's 32-bit rows; the
// plane count is always 1.
BITMAP DescribeImage(const QImage& Image, int BitsPerPixel) {
    return BITMAP{Image.width(), Image.height(), DeviceRowBytes(Image.width(), BitsPerPixel), 1,
                  BitsPerPixel};
}

} // namespace

// Returns an empty vector when the handle names no palette object.
std::vector<QRgb> PaletteColors(HPALETTE Palette) {
    std::vector<QRgb> colors;
    if (const auto* palette = FindGdiObject<TPaletteObject>(Palette))
        for (const PALETTEENTRY& e : palette->Entries)
            colors.push_back(qRgb(e.peRed, e.peGreen, e.peBlue));
    return colors;
}

// The pixels are always 32-bit whatever BitsPerPixel says. They are filled black because a new
// QImage's data is uninitialized.
TMemoryBitmap::TMemoryBitmap(int Width, int Height, int BitsPerPixel)
    : FImage(Width, Height, QImage::Format_RGB32), FBitsPerPixel(BitsPerPixel) {
    FImage.fill(Qt::black);
}

BITMAP TMemoryBitmap::Describe() const {
    return DescribeImage(FImage, FBitsPerPixel);
}

BITMAP TImageBitmap::Describe() const {
    return DescribeImage(*Image, BitsPerPixel);
}

// Returns null for a null image. A non-RGB32 image is converted in place, so the image's owner
// also sees Format_RGB32 from then on.
QImage* TImageBitmap::Open() {
    if (Image->isNull()) return nullptr;
    // Everything that draws writes whole 32-bit pixels.
    if (Image->format() != QImage::Format_RGB32) *Image = Image->convertToFormat(QImage::Format_RGB32);
    return Image;
}

std::vector<QRgb> TImageBitmap::Colors() const {
    return PaletteColors(Palette);
}

// Copies DIBColorCount(Header) entries only when Colors is given; otherwise the section has no
// colour table.
TDIBSection::TDIBSection(const TDIBLayout& Layout, const BITMAPINFOHEADER& Header, const RGBQUAD* Colors)
    : FLayout(Layout), FHeader(Header) {
    if (Colors != nullptr) FColors.assign(Colors, Colors + DIBColorCount(Header));
}

// Only a mapped view needs releasing here; bits allocated by Attach are freed by FOwnBits.
TDIBSection::~TDIBSection() {
    if (FView != nullptr) UnmapViewOfFile(FView);
}

// Section 0 gives the section its own zero-initialised ImageBytes. Otherwise Offset + ImageBytes
// must fit the mapping, summed in 64 bits so it cannot wrap: a 1000-byte mapping, offset 200 and
// 900 image bytes gives 1100 > 1000, so Attach fails.
bool TDIBSection::Attach(THandle Section, std::uint32_t Offset) {
    if (Section == 0) {
        FOwnBits = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(FLayout.ImageBytes));
        FBits = FOwnBits.get();
        return true;
    }
    const std::int64_t available = static_cast<std::int64_t>(FileMappingSize(Section));
    if (std::int64_t(Offset) + FLayout.ImageBytes > available) return false;
    FView = MapViewOfFile(Section);
    if (FView == nullptr) return false;
    FBits = static_cast<std::uint8_t*>(FView) + Offset;
    return true;
}

BITMAP TDIBSection::Describe() const {
    return BITMAP{FLayout.Width, FLayout.Height, static_cast<int>(FLayout.Stride), 1, FLayout.BitCount};
}

// An empty colour table gives an empty result; otherwise the lookup is cut to the table's entry
// count.
std::vector<QRgb> TDIBSection::Colors() const {
    const auto lookup = ColorLookup(FColors.data(), static_cast<int>(FColors.size()));
    return std::vector<QRgb>(lookup.begin(), lookup.begin() + FColors.size());
}

// Only the first open decodes the whole DIB into the mirror, which is allocated once and reused on
// later opens.
QImage* TDIBSection::Open() {
    // Nested opens share the mirror: decoding again would drop what the outer one drew.
    if (FOpenCount++ > 0) return &FMirror;
    if (FMirror.isNull()) FMirror = QImage(FLayout.Width, FLayout.Height, QImage::Format_RGB32);
    DecodeDIBBand(FHeader, FColors.data(), FBits, 0, FMirror);
    return &FMirror;
}

// An unmatched Close does nothing. Only the touched area, clipped to the mirror, is written back
// into the DIB.
void TDIBSection::Close(const QRect& Touched) {
    if (FOpenCount == 0) return;
    --FOpenCount;
    const QRect area = Touched.intersected(FMirror.rect());
    if (area.isEmpty()) return;
    // The nearest-colour matcher is built once, on the first indexed write-back. A 4-bit section
    // with a 256-entry table uses the first 16 entries; an empty table gets one black entry.
    if (FLayout.BitCount <= 8 && !FNearest) {
        // Only the entries an index of this depth can name take part.
        std::vector<QRgb> entries = Colors();
        entries.resize(std::min<std::size_t>(entries.size(), std::size_t(1) << FLayout.BitCount));
        if (entries.empty()) entries.push_back(qRgb(0, 0, 0));
        FNearest = std::make_unique<TNearestColor>(std::move(entries));
    }
    for (int y = area.top(); y <= area.bottom(); ++y)
        EncodeDIBRow(reinterpret_cast<const QRgb*>(FMirror.constScanLine(y)) + area.left(), area.left(),
                     area.width(), FLayout.ImageRow(FBits, y), FLayout.BitCount, FNearest.get());
}

// Returns 0 for a null image; the bitmap keeps the pointer, not a copy.
HBITMAP CreateImageBitmap(QImage* Image, int BitsPerPixel) {
    if (Image == nullptr) return 0;
    return GdiObjects().Add(std::make_unique<TImageBitmap>(Image, BitsPerPixel));
}

// Handles that are not image bitmaps are ignored.
void SetImageBitmapDepth(HBITMAP Bitmap, int BitsPerPixel) {
    if (auto* bitmap = FindGdiObject<TImageBitmap>(Bitmap)) bitmap->BitsPerPixel = BitsPerPixel;
}

void SetImageBitmapPalette(HBITMAP Bitmap, HPALETTE Palette) {
    if (auto* bitmap = FindGdiObject<TImageBitmap>(Bitmap)) bitmap->Palette = Palette;
}

// *Bits is cleared first so every failure leaves it null. Only DIB_RGB_COLORS and depths 1, 4, 8
// and 24 are accepted; the HDC is not used. If Attach fails, the section is destroyed before any
// handle exists.
HBITMAP CreateDIBSection(HDC, const BITMAPINFOHEADER& Header, const RGBQUAD* Colors, std::uint32_t Usage,
                         void** Bits, THandle Section, std::uint32_t Offset) {
    if (Bits != nullptr) *Bits = nullptr;
    TDIBLayout layout;
    if (Usage != DIB_RGB_COLORS || !TDIBLayout::Make(Header, {1, 4, 8, 24}, layout)) return 0;
    auto section = std::make_unique<TDIBSection>(layout, Header, Colors);
    if (!section->Attach(Section, Offset)) return 0;
    if (Bits != nullptr) *Bits = section->Bits();
    return GdiObjects().Add(std::move(section));
}

// Returns false, leaving Info untouched, when the handle names no bitmap object.
bool GetObject(HBITMAP Bitmap, BITMAP& Info) {
    const auto* bitmap = FindGdiObject<TBitmapObject>(Bitmap);
    if (bitmap == nullptr) return false;
    Info = bitmap->Describe();
    return true;
}
