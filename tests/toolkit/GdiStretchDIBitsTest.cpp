/*
 * Checks StretchDIBits, which copies a device-independent bitmap onto a test surface. Each depth
 * and row order draws one shared colour pattern, and every pixel is compared with Expected, which
 * maps that pattern straight to colours. Further tests cover nearest-pixel scaling, mirroring
 * through negative extents, clipping, raster operations, indices past the colour table and inputs
 * the call refuses. They also check that DecodeDIBBand, decoding a picture band by band, produces
 * the same pixels as one whole transfer. A transfer is expected to return the number of source
 * rows, or 0 when it refuses.
 */
#include <gtest/gtest.h>

#include "GdiTestDIB.h"
#include "toolkit/graphics/BitmapDIB.h"

namespace {

// Four distinct colours and the DIB that shows them in a 4 x 3 pattern, for any depth:
// pixel (x, y) has colour Pattern(x, y).
constexpr TColor Palette4[4] = {RGB(10, 20, 30), RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 250)};
// Steps by one along a row and by two down a column: row 0 reads 0 1 2 3 and row 1 reads 2 3 0 1.
int Pattern(int X, int Y) {
    return (X + 2 * Y) % 4;
}

// Palette depths fill the colour table before any pixel. At 1 bit only k % 2 fits, so the colours
// alternate between Palette4[0] and Palette4[1]. At 4 and 8 bits index k + 1 is stored. At 24 and
// 32 bits the colour itself is stored.
TTestDIB PatternDIB(int BitCount, bool TopDown, int Width = 4, int Height = 3) {
    TTestDIB dib(Width, Height, BitCount, TopDown);
    if (BitCount <= 8) {
        // Index k + 1 (index 0 unused) for the 4-and-more-bit depths; 1 bit has two colours.
        for (int k = 0; k < (BitCount == 1 ? 2 : 4); ++k)
            dib.SetColor(BitCount == 1 ? k : k + 1, Palette4[k]);
    }
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const int k = Pattern(x, y);
            if (BitCount == 1)
                dib.Set(x, y, k % 2);
            else if (BitCount <= 8)
                dib.Set(x, y, k + 1);
            else
                dib.Set(x, y, Palette4[k]);
        }
    return dib;
}

// Follows PatternDIB's mapping. At 1 bit, pixel (1, 1) has pattern 1 + 2 = 3, which gives
// Palette4[3 % 2] = Palette4[1].
TColor Expected(int BitCount, int X, int Y) {
    const int k = Pattern(X, Y);
    return BitCount == 1 ? Palette4[k % 2] : Palette4[k];
}

struct TDepthCase {
    int BitCount;
    bool TopDown;
};

class StretchDIBitsDepth : public ::testing::TestWithParam<TDepthCase> {};

} // namespace

TEST_P(StretchDIBitsDepth, CopiesEveryPixelAndSubRectangles) {
    const auto [bits, topDown] = GetParam();
    TTestDIB dib = PatternDIB(bits, topDown, 9, 3); // 9 wide: partial bytes at 1 and 4 bits
    TTestSurface surface(11, 5, clWhite);
    // The 9 x 3 image at (1, 1) on an 11 x 5 white surface must cover columns 1..9 and rows 1..3
    // exactly, leaving a one-pixel white border, and the call returns the source's 3 rows.
    EXPECT_EQ(surface.Stretch(1, 1, 9, 3, 0, 0, 9, 3, dib), 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 11; ++x) {
            const bool inside = x >= 1 && x < 10 && y >= 1 && y < 4;
            ASSERT_EQ(surface.At(x, y), inside ? Expected(bits, x - 1, y - 1) : clWhite) << x << "," << y;
        }

    // A source rectangle counts from the top-left of the image in either row order.
    TTestSurface part(2, 1, clWhite);
    // Source (7, 2) is the last two pixels of the bottom row. At 8 bits they have pattern (7 + 4)
    // % 4 = 3 and (8 + 4) % 4 = 0. One source row gives the result 1.
    EXPECT_EQ(part.Stretch(0, 0, 2, 1, 7, 2, 2, 1, dib), 1);
    EXPECT_EQ(part.At(0, 0), Expected(bits, 7, 2));
    EXPECT_EQ(part.At(1, 0), Expected(bits, 8, 2));
}

// A picture decoded a few stored rows at a time, each a DIB of its own, is what the transfer
// copies.
TEST_P(StretchDIBitsDepth, BandsDecodeIntoTheirRowsAsTheTransferCopiesThem) {
    const auto [bits, topDown] = GetParam();
    TTestDIB dib = PatternDIB(bits, topDown, 9, 7);
    if (bits == 4 || bits == 8) {
        // An index past the colour table shows black, whatever the table holds there.
        dib.Colors[6] = RGBQUAD{1, 2, 3, 0};
        dib.Set(0, 0, 6);
    }
    TTestSurface copied(9, 7);
    ASSERT_EQ(copied.Stretch(0, 0, 9, 7, 0, 0, 9, 7, dib), 7);
    QImage decoded(9, 7, QImage::Format_RGB32);
    decoded.fill(Qt::white);
    // Bands start at stored rows 0, 3 and 6 and hold 3, 3 and 1 rows; min cuts the last band to 7
    // - 6 = 1.
    for (int first = 0; first < 7; first += 3) {
        const int count = std::min(3, 7 - first);
        BITMAPINFOHEADER band = dib.Header;
        // The band keeps the whole image's width, depth and compression; only the height changes,
        // and its sign keeps the image's row order.
        band.biHeight = topDown ? -count : count;
        // Bottom-up storage puts the first stored rows at the bottom. The band stored at rows 0..2
        // fills picture rows 7 - 0 - 3 = 4 to 6, and the band at row 6 fills picture row 0.
        const int top = topDown ? first : 7 - first - count;
        ASSERT_TRUE(
            DecodeDIBBand(band, dib.Colors.data(), dib.Bits.data() + dib.Stride * first, top, decoded));
    }
    // The comparison covers every pixel, including the out-of-table index at 4 and 8 bits.
    EXPECT_TRUE(decoded == copied.Image);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, StretchDIBitsDepth,
                         ::testing::Values(TDepthCase{1, false}, TDepthCase{1, true}, TDepthCase{4, false},
                                           TDepthCase{4, true}, TDepthCase{8, false}, TDepthCase{8, true},
                                           TDepthCase{24, false}, TDepthCase{24, true}, TDepthCase{32, false},
                                           TDepthCase{32, true}),
                         [](const auto& info) {
                             // Names each case by depth and row order, such as 8BottomUp.
                             return std::to_string(info.param.BitCount) +
                                    (info.param.TopDown ? "TopDown" : "BottomUp");
                         });

TEST(StretchDIBits, NearestPixelSamplesTheCentreOfEachDestinationPixel) {
    // One row 0, 1, 2 (as 8-bit indices showing grey levels) stretched to 5 pixels:
    // floor((d + 0.5) * 3 / 5) = 0, 0, 1, 2, 2.
    TTestDIB row(3, 1, 8);
    for (int i = 0; i < 3; ++i) {
        row.SetColor(i, RGB(i, i, i));
        row.Set(i, 0, i);
    }
    TTestSurface wide(5, 1);
    wide.Stretch(0, 0, 5, 1, 0, 0, 3, 1, row);
    const int expectedWide[5] = {0, 0, 1, 2, 2};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(wide.At(x, 0), RGB(expectedWide[x], expectedWide[x], expectedWide[x]));

    // Shrinking 4 to 2 takes pixels 1 and 3.
    TTestDIB four(4, 1, 8);
    for (int i = 0; i < 4; ++i) {
        four.SetColor(i, RGB(i, i, i));
        four.Set(i, 0, i);
    }
    TTestSurface narrow(2, 1);
    // By the same formula, floor((d + 0.5) * 4 / 2) gives 1 for d = 0 and 3 for d = 1.
    narrow.Stretch(0, 0, 2, 1, 0, 0, 4, 1, four);
    EXPECT_EQ(narrow.At(0, 0), RGB(1, 1, 1));
    EXPECT_EQ(narrow.At(1, 0), RGB(3, 3, 3));
}

TEST(StretchDIBits, DoublesEveryPixelInBothDirections) {
    TTestDIB dib = PatternDIB(24, false, 2, 2);
    TTestSurface surface(4, 4);
    // Each destination pixel (x, y) takes source pixel (x / 2, y / 2); the result is the source's
    // 2 rows.
    EXPECT_EQ(surface.Stretch(0, 0, 4, 4, 0, 0, 2, 2, dib), 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(surface.At(x, y), Expected(24, x / 2, y / 2)) << x << "," << y;
}

TEST(StretchDIBits, NegativeExtentsMirror) {
    TTestDIB dib = PatternDIB(24, false, 3, 2);
    // Width -3 from x 3 covers pixels 0 .. 2, the image's last column leftmost.
    TTestSurface surface(3, 2);
    surface.Stretch(3, 0, -3, 2, 0, 0, 3, 2, dib);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(surface.At(x, y), Expected(24, 2 - x, y));
    // Height -2 from y 2 turns the image upside down.
    TTestSurface flipped(3, 2);
    flipped.Stretch(0, 2, 3, -2, 0, 0, 3, 2, dib);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(flipped.At(x, y), Expected(24, x, 1 - y));
}

TEST(StretchDIBits, ClipsToTheSurfaceAndToTheImage) {
    TTestDIB dib = PatternDIB(8, false);
    TTestSurface surface(3, 2, clWhite);
    // Placed up and left of the surface: only the image's lower-right part shows.
    EXPECT_EQ(surface.Stretch(-2, -1, 4, 3, 0, 0, 4, 3, dib), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(surface.At(x, y), x < 2 ? Expected(8, x + 2, y + 1) : clWhite);

    // Entirely outside: nothing drawn, yet no failure.
    TTestSurface outside(2, 2, clWhite);
    // The result counts source rows, not drawn ones, so 3 is returned although nothing lands on
    // the surface.
    EXPECT_EQ(outside.Stretch(5, 5, 4, 3, 0, 0, 4, 3, dib), 3);
    EXPECT_EQ(outside.At(0, 0), clWhite);

    // A source rectangle reaching past the image leaves those destination pixels alone.
    TTestSurface past(4, 1, clWhite);
    // Source columns 2..5 of a 4-wide image: columns 4 and 5 do not exist, so destination pixels 2
    // and 3 keep their white.
    past.Stretch(0, 0, 4, 1, 2, 0, 4, 1, dib);
    EXPECT_EQ(past.At(0, 0), Expected(8, 2, 0));
    EXPECT_EQ(past.At(1, 0), Expected(8, 3, 0));
    EXPECT_EQ(past.At(2, 0), clWhite);
    EXPECT_EQ(past.At(3, 0), clWhite);
    TTestSurface before(2, 1, clWhite);
    // Source columns -1..0: only column 0 exists, and it lands on destination pixel 1.
    before.Stretch(0, 0, 2, 1, -1, 0, 2, 1, dib);
    EXPECT_EQ(before.At(0, 0), clWhite);
    EXPECT_EQ(before.At(1, 0), Expected(8, 0, 0));
}

TEST(StretchDIBits, RasterOperationsCombineSourceAndDestination) {
    const TColor source = RGB(0xF0, 0x0F, 0x55);
    const TColor dest = RGB(0xCC, 0x33, 0x0F);
    // Each expected colour is computed with bitwise operators on TColor. The mask 0xFFFFFF drops
    // the top byte that ~ would set.
    const struct {
        std::uint32_t Rop;
        TColor Result;
    } cases[] = {
        {SRCCOPY, source},
        {SRCPAINT, source | dest},
        {SRCAND, source & dest},
        {SRCINVERT, source ^ dest},
        {SRCERASE, source & ~dest & 0xFFFFFF},
        {NOTSRCCOPY, ~source & 0xFFFFFF},
        {NOTSRCERASE, ~(source | dest) & 0xFFFFFF},
        {MERGEPAINT, (~source | dest) & 0xFFFFFF},
        {DSTINVERT, ~dest & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    TTestDIB dib(1, 1, 24);
    dib.Set(0, 0, source);
    for (const auto& c : cases) {
        TTestSurface surface(1, 1, dest);
        EXPECT_EQ(surface.Stretch(0, 0, 1, 1, 0, 0, 1, 1, dib, c.Rop), 1) << std::hex << c.Rop;
        EXPECT_EQ(surface.At(0, 0), c.Result) << std::hex << c.Rop;
        // Every operation leaves the pixel opaque, BLACKNESS included.
        EXPECT_EQ(qAlpha(surface.Image.pixel(0, 0)), 255);
    }
    // Scaled and combined at once.
    TTestSurface scaled(2, 2, dest);
    // The single source pixel covers all four destination pixels, and each is combined with the
    // destination colour under it.
    scaled.Stretch(0, 0, 2, 2, 0, 0, 1, 1, dib, SRCINVERT);
    EXPECT_EQ(scaled.At(1, 1), source ^ dest);
}

TEST(StretchDIBits, IndexBeyondTheColourTableIsBlack) {
    TTestDIB dib(2, 1, 8);
    dib.SetColor(0, clRed);
    dib.Set(1, 0, 200);
    TTestSurface surface(2, 1, clWhite);
    surface.Stretch(0, 0, 2, 1, 0, 0, 2, 1, dib);
    EXPECT_EQ(surface.At(0, 0), clRed);
    EXPECT_EQ(surface.At(1, 0), clBlack);
}

TEST(StretchDIBits, RefusesWhatItCannotDraw) {
    TTestSurface surface(2, 2, clWhite);
    TTestDIB dib = PatternDIB(8, false);
    TTestDIB rle = dib;
    rle.Header.biCompression = BI_RLE8;
    EXPECT_EQ(surface.Stretch(0, 0, 2, 2, 0, 0, 2, 2, rle), 0);
    TTestDIB sixteen(2, 2, 16);
    EXPECT_EQ(surface.Stretch(0, 0, 2, 2, 0, 0, 2, 2, sixteen), 0);
    EXPECT_EQ(surface.Stretch(0, 0, 2, 2, 0, 0, 2, 2, dib, 0x00F00021 /* PATCOPY */), 0);
    EXPECT_EQ(surface.Stretch(0, 0, 0, 2, 0, 0, 2, 2, dib), 0);
    EXPECT_EQ(surface.Stretch(0, 0, 2, 2, 0, 0, 2, 0, dib), 0);
    EXPECT_EQ(StretchDIBits(surface.DC, 0, 0, 2, 2, 0, 0, 2, 2, dib.Bits.data(), dib.Header,
                            dib.Colors.data(), 1, SRCCOPY),
              0); // palette-index colours
    EXPECT_EQ(StretchDIBits(surface.DC, 0, 0, 2, 2, 0, 0, 2, 2, nullptr, dib.Header, dib.Colors.data(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    TTestDIB huge(1, 1, 24);
    huge.Header.biWidth = 40000;
    huge.Header.biHeight = 40000; // storage past 1 GiB
    EXPECT_EQ(surface.Stretch(0, 0, 2, 2, 0, 0, 2, 2, huge), 0);
    EXPECT_EQ(surface.At(0, 0), clWhite);

    // A transfer onto the screen's device context is refused in the same way.
    const HDC screen = GetDC(0);
    EXPECT_EQ(StretchDIBits(screen, 0, 0, 2, 2, 0, 0, 2, 2, dib.Bits.data(), dib.Header, dib.Colors.data(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    ReleaseDC(0, screen);
}

TEST(DecodeDIBBand, RefusesBandsThatDoNotFitThePicture) {
    TTestDIB dib = PatternDIB(8, false, 4, 3);
    QImage image(4, 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage before = image;
    const auto decode = [&](const BITMAPINFOHEADER& Header, int Top, const std::uint8_t* Bits) {
        return DecodeDIBBand(Header, dib.Colors.data(), Bits, Top, image);
    };
    EXPECT_FALSE(decode(dib.Header, -1, dib.Bits.data()));
    // A top of 3 would put the band's 3 rows on image rows 3 to 5, but the image has only 5 rows
    // (0 to 4).
    EXPECT_FALSE(decode(dib.Header, 3, dib.Bits.data())); // its last row past the bottom
    EXPECT_FALSE(decode(dib.Header, 0, nullptr));
    BITMAPINFOHEADER other = dib.Header;
    other.biWidth = 3;
    // The band's width 3 differs from the image's width 4.
    EXPECT_FALSE(decode(other, 0, dib.Bits.data()));
    other = dib.Header;
    other.biCompression = BI_RLE8;
    EXPECT_FALSE(decode(other, 0, dib.Bits.data()));
    // No refused band changed any pixel.
    EXPECT_TRUE(image == before);
    // Its last row on the bottom row.
    EXPECT_TRUE(decode(dib.Header, 2, dib.Bits.data()));
    EXPECT_EQ(image.pixel(3, 4),
              qRgb(GetRValue(Expected(8, 3, 2)), GetGValue(Expected(8, 3, 2)), GetBValue(Expected(8, 3, 2))));
}
