// Handing a bitmap's picture over to a device bitmap: the bitmap is the one converting to 24
// bits and assigning gives, from every format in one band or many, the image is let go, and
// the picture is never held twice.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "KvDIBTestFiles.h"
#include "toolkit/graphics/FileMapping.h"

namespace {

int BitCountOf(TKvPixelFormat Format) {
    switch (Format) {
    case kvpf1Bit:
        return 1;
    case kvpf4Bit:
    case kvpf4BitRLE:
        return 4;
    case kvpf24Bit:
        return 24;
    default:
        return 8;
    }
}

// Runs of six pixels, so the RLE coders take every picture, in Format. Indexed pictures use
// more indices than their colour table counts: the entries past it still have colours, which
// the conversion to 24 bits reads as they stand.
void MakePicture(TKvDIB& DIB, TKvPixelFormat Format, int Width, int Height) {
    const int bitCount = BitCountOf(Format);
    const int indices = bitCount == 1 ? 2 : bitCount == 4 ? 16 : 40;
    DIB.SetBitCount(bitCount);
    DIB.SetWidth(Width);
    DIB.SetHeight(Height);
    if (bitCount != 24) DIB.SetPaletteSize(indices / 2 + 1);
    for (int i = 0; i < indices; ++i)
        DIB.SetColors(i, RGB(static_cast<std::uint8_t>(37 * i), static_cast<std::uint8_t>(255 - 11 * i),
                             static_cast<std::uint8_t>(90 + i)));
    for (int y = 0; y < DIB.Height(); ++y)
        for (int x = 0; x < Width; ++x) {
            const int run = x / 6 + 3 * y;
            DIB.SetPixels(x, y, bitCount == 24 ? int((unsigned(run) * 0x030507u) & 0xFFFFFF) : run % indices);
        }
    DIB.SetPixelFormat(Format);
}

// The bitmap the picture gave before it was handed over: a copy converted, then assigned.
void AssignedAt24Bits(TKvDIB& DIB, TBitmap& Bitmap) {
    TKvDIB copy;
    copy.Assign(&DIB);
    copy.SetPixelFormat(kvpf24Bit);
    Bitmap.Assign(&copy);
}

std::vector<PALETTEENTRY> PaletteOf(TBitmap& Bitmap) {
    std::vector<PALETTEENTRY> entries(GetPaletteEntries(Bitmap.GetPalette(), 0, 0, nullptr));
    GetPaletteEntries(Bitmap.GetPalette(), 0, static_cast<unsigned>(entries.size()), entries.data());
    return entries;
}

void ExpectSameBitmap(TBitmap& Actual, TBitmap& Expected) {
    ASSERT_EQ(Actual.Width(), Expected.Width());
    ASSERT_EQ(Actual.Height(), Expected.Height());
    EXPECT_TRUE(Actual.Image() == Expected.Image());
    EXPECT_EQ(Actual.GetPixelFormat(), Expected.GetPixelFormat());
    const std::vector<PALETTEENTRY> actual = PaletteOf(Actual), expected = PaletteOf(Expected);
    EXPECT_TRUE(std::equal(actual.begin(), actual.end(), expected.begin(), expected.end(),
                           [](const PALETTEENTRY& A, const PALETTEENTRY& B) {
                               return A.peRed == B.peRed && A.peGreen == B.peGreen && A.peBlue == B.peBlue;
                           }));
}

// A field of /proc/self/status in KiB; -1 when it cannot be read.
long StatusKb(const char* Field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(Field, 0) == 0) return std::stol(line.substr(std::strlen(Field)));
    return -1;
}

// A bottom-up 24-bit picture whose storage is too large to be held twice cheaply: stored row K
// is LargePattern() from byte K % 251 on, so neighbouring rows differ and no pixel is black.
constexpr int LargeSide = 2400;
const std::int64_t LargeStride = DIBRowLength(LargeSide, 24);

const std::vector<std::uint8_t>& LargePattern() {
    static const std::vector<std::uint8_t> pattern = [] {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(LargeStride + 251));
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(1 + i % 251);
        return bytes;
    }();
    return pattern;
}

const std::uint8_t* LargeRow(int K) {
    return LargePattern().data() + K % 251;
}

void FillLargePicture(TKvDIB& DIB) {
    DIB.SetBitCount(24);
    DIB.SetWidth(LargeSide);
    DIB.SetHeight(LargeSide);
    for (int k = 0; k < LargeSide; ++k)
        std::memcpy(DIB.InternalDIB->Infos.Bits + LargeStride * k, LargeRow(k), LargeStride);
}

bool HoldsLargePicture(TKvDIB& DIB) {
    for (int k = 0; k < LargeSide; ++k)
        if (std::memcmp(DIB.InternalDIB->Infos.Bits + LargeStride * k, LargeRow(k), LargeStride) != 0)
            return false;
    return true;
}

bool ShowsLargePicture(TBitmap& Bitmap) {
    // The rows as pixels, one for each start in the pattern.
    std::vector<std::vector<QRgb>> shown(251, std::vector<QRgb>(LargeSide));
    for (int start = 0; start < 251; ++start)
        for (int x = 0; x < LargeSide; ++x) {
            const std::uint8_t* p = LargeRow(start) + 3 * x;
            shown[start][x] = qRgb(p[2], p[1], p[0]);
        }
    for (int y = 0; y < LargeSide; ++y)
        if (std::memcmp(Bitmap.Image().constScanLine(y), shown[(LargeSide - 1 - y) % 251].data(),
                        LargeSide * sizeof(QRgb)) != 0)
            return false;
    return true;
}

} // namespace

TEST(KvDIBHandOver, GivesTheBitmapThatConvertingAndAssigningGives) {
    struct TCase {
        TKvPixelFormat Format;
        int Width;
        int Height;
    };
    std::vector<TCase> cases;
    // Every format in one band of an odd width, either row order.
    for (const TKvPixelFormat format : {kvpf1Bit, kvpf4Bit, kvpf4BitRLE, kvpf8Bit, kvpf8BitRLE, kvpf24Bit})
        for (const int height : {5, -5})
            cases.push_back({format, 25, height});
    // Rows wide enough to take several bands, the last one short (RLE data is bottom-up), and
    // rows wider than a band.
    for (const TKvPixelFormat format : {kvpf4BitRLE, kvpf8BitRLE, kvpf24Bit})
        for (const int height : {5, -5})
            if (height > 0 || format == kvpf24Bit) cases.push_back({format, 70000, height});
    cases.push_back({kvpf8Bit, 350000, -2});

    for (const auto& [format, width, height] : cases) {
        SCOPED_TRACE(testing::Message() << "format " << format << ", " << width << " x " << height);
        TKvDIB dib;
        MakePicture(dib, format, width, height);
        TBitmap expected;
        AssignedAt24Bits(dib, expected);
        const std::size_t live = LiveFileMappings();

        TBitmap bitmap;
        dib.HandOverAt24Bits(bitmap);
        ExpectSameBitmap(bitmap, expected);
        // The image is let go of: the bitmap holds a new blank one, and no storage is left.
        EXPECT_EQ(dib.Width(), 1);
        EXPECT_EQ(dib.Height(), 1);
        EXPECT_EQ(dib.GetBitCount(), 8);
        EXPECT_EQ(LiveFileMappings(), live);
    }
}

TEST(KvDIBHandOver, AnImageSharedWithAnotherBitmapStaysWholeForIt) {
    TKvDIB other;
    FillLargePicture(other);
    TKvDIB dib;
    dib.Assign(&other);

    TBitmap bitmap;
    dib.HandOverAt24Bits(bitmap);
    EXPECT_TRUE(ShowsLargePicture(bitmap));
    EXPECT_EQ(dib.Width(), 1);
    EXPECT_EQ(other.InternalDIB->RefCount, 1);
    EXPECT_TRUE(HoldsLargePicture(other));
}

TEST(KvDIBHandOver, BadDataFailsAsTheConversionDoesAndTheBitmapKeepsItsPicture) {
    // A delta that runs past the last row.
    const TBytes file = RleFile(8, 6, 4, 4, {0, 2, 1, 9, 0, 1});
    TKvDIB converted;
    TMemoryStream first = StreamOf(file);
    converted.LoadFromStream(first);
    std::string conversionError;
    try {
        converted.SetPixelFormat(kvpf24Bit);
    } catch (const EKvDIBInvalidDIB& e) {
        conversionError = e.Message();
    }
    ASSERT_FALSE(conversionError.empty());

    TKvDIB dib;
    TMemoryStream second = StreamOf(file);
    dib.LoadFromStream(second);
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    const QImage before = bitmap.Image();
    try {
        dib.HandOverAt24Bits(bitmap);
        ADD_FAILURE() << "no error";
    } catch (const EKvDIBInvalidDIB& e) {
        EXPECT_EQ(e.Message(), conversionError);
    }
    EXPECT_TRUE(bitmap.Image() == before);
}

TEST(KvDIBHandOver, ThePictureIsNeverHeldTwice) {
    // 17 MB of 24-bit rows become 23 MB of bitmap. Held both, the memory in use would grow by
    // the whole bitmap; rows given back as they are copied leave it growing by the 6 MB the
    // bitmap takes beyond them, and a band.
    TKvDIB dib;
    FillLargePicture(dib);
    TBitmap bitmap;
    malloc_trim(0);
    if (!(std::ofstream("/proc/self/clear_refs") << "5")) GTEST_SKIP() << "the peak cannot be reset";
    const long before = StatusKb("VmRSS:");
    dib.HandOverAt24Bits(bitmap);
    const long growth = StatusKb("VmHWM:") - before;
    EXPECT_LT(growth, 12 * 1024) << "KiB";
    EXPECT_TRUE(ShowsLargePicture(bitmap));
}
