/*
 * Checks the GIF writer block by block: the table size code and the exact bytes of the header,
 * control block, image descriptor, image data and trailer, then whole files decoded by giflib
 * through DecodeGif and by Qt's reader. A header must be written before any frame header, because
 * the writer keeps the global palette from WriteGifHeader in GifGlobalPalette and compares each
 * frame's palette with it to decide on a local table. Small helpers build paletted bitmaps and
 * join byte strings for the expected output.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "gif/gifblocks.h"
#include "gif/gifwrite.h"
#include "imagelib/KvDIB.h"
#include "common/GifDecode.h"

namespace {

// An 8-bit bitmap of Width x Height whose palette is Colors and whose pixels are Pixels,
// row by row from the top.
std::unique_ptr<TKvDIB> MakeDib(int Width, int Height, const std::vector<TColor>& Colors,
                                const TBytes& Pixels, int BitCount = 8) {
    // Colours are set before the palette size, and entries past that size keep whatever the bitmap
    // already holds; the tests read those back as the padding of a written table.
    auto dib = std::make_unique<TKvDIB>();
    dib->SetBitCount(BitCount);
    dib->SetWidth(Width);
    dib->SetHeight(Height);
    for (std::size_t i = 0; i < Colors.size(); ++i)
        dib->SetColors(int(i), Colors[i]);
    dib->SetPaletteSize(int(Colors.size()));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            dib->SetPixels(x, y, Pixels[std::size_t(y) * Width + x]);
    return dib;
}

// Copies from byte From to the end, used to skip a header already checked or the 8-byte control
// block.
TBytes Tail(const TMemoryStream& Stream, std::size_t From) {
    return TBytes(Stream.Bytes().begin() + std::ptrdiff_t(From), Stream.Bytes().end());
}

// Leaves out the terminating NUL, so a text is written as its characters only.
TBytes Text(const char* S) {
    return TBytes(S, S + std::strlen(S));
}

TBytes Concat(std::initializer_list<TBytes> Parts) {
    TBytes all;
    for (const TBytes& part : Parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A second, independent decoder; QImage::fromData gives a null image when it cannot read the data,
// which the tests check first.
QImage DecodeWithQt(const TBytes& Data) {
    return QImage::fromData(reinterpret_cast<const uchar*>(Data.data()), int(Data.size()), "GIF");
}

const std::vector<TColor> Four = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

} // namespace

// Size code n is the smallest with 2^(n+1) at least the palette size, and never below 1: 5 colours
// give 2, that is 8 entries, and 1 to 4 colours all give 1. Sizes 0 and 257 do not fit a GIF table
// and throw.
TEST(GifWriter, ColorTableSizeCodeFollowsThePaletteSize) {
    const std::pair<int, int> cases[] = {{1, 1},  {4, 1},  {5, 2},  {8, 2},  {9, 3},   {16, 3},  {17, 4},
                                         {32, 4}, {33, 5}, {64, 5}, {65, 6}, {128, 6}, {129, 7}, {256, 7}};
    for (const auto& [size, code] : cases)
        EXPECT_EQ(ColorTableSizeCode(size), code) << size;
    EXPECT_THROW(ColorTableSizeCode(0), ERangeError);
    EXPECT_THROW(ColorTableSizeCode(257), ERangeError);
}

// Two colours take size code 1, a table of 4 entries, so the last two are filled from the bitmap's
// colours 2 and 3; mode 2 writes no looping block and the control byte of a still picture.
TEST(GifWriter, OnePixelStillGifByteForByte) {
    auto dib = MakeDib(1, 1, {RGB(0x10, 0x20, 0x30), RGB(0xA0, 0xB0, 0xC0)}, {1});
    // Read beforehand because these entries are whatever the bitmap holds past its palette.
    const TColor pad2 = dib->GetColors(2), pad3 = dib->GetColors(3);
    TMemoryStream gif;
    const TGifOutputSettings settings;
    TGifWriter writer;
    writer.WriteGifHeader(*dib, gif, 2, settings);
    writer.WriteGifFrameHeader(*dib, gif, -1, 0, 0, 0, 1, 1, 2, true, settings);
    writer.WriteGifImageData(*dib, gif, 0, 0, 0, 0);
    writer.WriteGifTrailer(gif);

    // 0x91 is the table flag with colour resolution 1 and size code 1; the LZW codes clear 4,
    // pixel 1 and end 5 at 3 bits each, packed from the low bit, give 0x4C and 0x01.
    const TBytes expected = Concat({
        Text("GIF89a"),
        {1, 0, 1, 0, 0x91, 0, 0},
        {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0, GetRValue(pad2), GetGValue(pad2), GetBValue(pad2),
         GetRValue(pad3), GetGValue(pad3), GetBValue(pad3)},
        {0x21, 0xF9, 4, 0x02, 0, 0, 0, 0},    // still: user input flag, disposal 0
        {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x01}, // no local table, n = 1
        {2, 2, 0x4C, 0x01, 0},                // clear, 1, end at 3 bits and the pending bit
        {0x21, 0xFE, 12},
        Text("Palvenor 37x"),
        {0, 0x3B},
    });
    EXPECT_EQ(gif.Bytes(), expected);

    // Beyond the exact bytes, giflib reads back the pixel, the user-input flag and the comment,
    // and Qt shows the pixel in colour 1.
    const TDecodedGif decoded = DecodeGif(gif.Bytes());
    ASSERT_EQ(decoded.Frames.size(), 1u);
    EXPECT_EQ(decoded.Frames[0].Pixels, TBytes{1});
    EXPECT_TRUE(decoded.Frames[0].UserInput);
    EXPECT_EQ(decoded.Comments, std::vector<std::string>{"Palvenor 37x"});
    const QImage image = DecodeWithQt(gif.Bytes());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xA0B0C0u);
}

// Five colours round up to a table of 8; the three extra entries come from colours 5 to 7 set past
// the palette size, which leaves the size at 5 as the assertion checks.
TEST(GifWriter, FiveColoursMakeATableOfEightPaddedFromColors) {
    auto dib =
        MakeDib(2, 1, {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(13, 14, 15)}, {0, 4});
    dib->SetColors(5, RGB(50, 51, 52));
    dib->SetColors(6, RGB(60, 61, 62));
    dib->SetColors(7, RGB(70, 71, 72));
    ASSERT_EQ(dib->GetPaletteSize(), 5);
    TMemoryStream gif;
    TGifWriter writer;
    writer.WriteGifHeader(*dib, gif, 2, {});
    const TBytes expected =
        Concat({Text("GIF89a"),
                {2, 0, 1, 0, 0x80 + 0x20 + 2, 0, 0},
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 50, 51, 52, 60, 61, 62, 70, 71, 72}});
    EXPECT_EQ(gif.Bytes(), expected);
    // The writer's global palette keeps the real count 5, not the 8 entries written.
    EXPECT_EQ(writer.GifGlobalPalette.Count, 5);
    EXPECT_EQ(writer.GifGlobalPalette.Colors[4], RGB(13, 14, 15));
}

TEST(GifWriter, LoopingBlockOnlyForAnimationsThatDoNotPlayOnce) {
    auto dib = MakeDib(1, 1, Four, {0});
    // Baseline header in mode 2, which writes no looping block, so whatever loopBlock returns past
    // this length is the block alone.
    const TBytes header = [&] {
        TMemoryStream s;
        TGifWriter().WriteGifHeader(*dib, s, 2, {});
        return s.Bytes();
    }();
    auto loopBlock = [&](int Mode, int LoopCount) {
        TMemoryStream s;
        TGifOutputSettings settings;
        settings.LoopCount = LoopCount;
        TGifWriter().WriteGifHeader(*dib, s, Mode, settings);
        return Tail(s, header.size());
    };
    const TBytes netscape = Concat({{0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {3, 1}});
    // Mode 0 with count 0 writes the endless block, count 1 writes none since the animation plays
    // once, and 999 is written little-endian as 0xE7 0x03; modes 2 and 1 write no block whatever
    // the count.
    EXPECT_EQ(loopBlock(0, 0), Concat({netscape, {0, 0, 0}}));
    EXPECT_EQ(loopBlock(0, 1), TBytes{});
    EXPECT_EQ(loopBlock(0, 999), Concat({netscape, {0xE7, 0x03, 0}}));
    EXPECT_EQ(loopBlock(2, 0), TBytes{});
    EXPECT_EQ(loopBlock(1, 5), TBytes{});

    // giflib sees the block and its count in a whole file.
    for (int loops : {0, 7}) {
        TMemoryStream gif;
        TGifOutputSettings settings;
        settings.LoopCount = loops;
        TGifWriter writer;
        writer.WriteGifHeader(*dib, gif, 0, settings);
        writer.WriteGifFrameHeader(*dib, gif, -1, 10, 0, 0, 1, 1, 0, true, settings);
        writer.WriteGifImageData(*dib, gif, 0, 0, 0, 0);
        writer.WriteGifTrailer(gif);
        const TDecodedGif decoded = DecodeGif(gif.Bytes());
        EXPECT_TRUE(decoded.HasLoopBlock);
        EXPECT_EQ(decoded.LoopCount, loops);
    }
}

// Packed byte: bit 0 transparent, bit 1 user input, bits 2 to 4 disposal. In mode 0 a
// size-optimised frame keeps disposal 0 while an unoptimised one gets disposal 2, 0x08; mode 2
// sets user input and disposal 0 either way; delay 1000 is 0xE8 0x03, followed by the transparent
// index.
TEST(GifWriter, ControlBlockCarriesDisposalUserInputAndTransparency) {
    auto dib = MakeDib(1, 1, Four, {0});
    TMemoryStream header;
    TGifWriter writer;
    writer.WriteGifHeader(*dib, header, 0, {});
    auto control = [&](int Transparent, int Delay, int Mode, bool SizeOptimised) {
        TMemoryStream s;
        writer.WriteGifFrameHeader(*dib, s, Transparent, Delay, 0, 0, 1, 1, Mode, SizeOptimised, {});
        return TBytes(s.Bytes().begin(), s.Bytes().begin() + 8);
    };
    EXPECT_EQ(control(-1, 150, 0, true), (TBytes{0x21, 0xF9, 4, 0x00, 0x96, 0x00, 0, 0}));
    EXPECT_EQ(control(-1, 150, 0, false), (TBytes{0x21, 0xF9, 4, 0x08, 0x96, 0x00, 0, 0}));
    EXPECT_EQ(control(3, 1000, 0, false), (TBytes{0x21, 0xF9, 4, 0x09, 0xE8, 0x03, 3, 0}));
    EXPECT_EQ(control(2, 0, 2, false), (TBytes{0x21, 0xF9, 4, 0x03, 0, 0, 2, 0}));
    EXPECT_EQ(control(-1, 0, 2, true), (TBytes{0x21, 0xF9, 4, 0x02, 0, 0, 0, 0}));
    // A wait too long for the field is held at its largest value, not wrapped.
    EXPECT_EQ(control(-1, 70000, 0, true), (TBytes{0x21, 0xF9, 4, 0, 0xFF, 0xFF, 0, 0}));
}

// Each frame is written at left 1, size 1 x 2, in mode 0, after a header whose global table is
// Four.
TEST(GifWriter, LocalTableOnlyWhenTheFrameTableDiffersFromTheGlobalOne) {
    auto first = MakeDib(2, 2, Four, {0, 1, 2, 3});
    TMemoryStream header;
    TGifWriter writer;
    writer.WriteGifHeader(*first, header, 0, {});
    // Image descriptor and what follows it, after the 8-byte control block.
    auto descriptor = [&writer](TKvDIB& Dib, const TGifOutputSettings& Settings) {
        TMemoryStream s;
        writer.WriteGifFrameHeader(Dib, s, -1, 0, 1, 0, 1, 2, 0, true, Settings);
        return Tail(s, 8);
    };
    // The palette of Four equals the global one, so the packed byte holds only size code 1, and
    // the block ends with code size 2.
    const TGifOutputSettings perFrame{0, false, 1};
    EXPECT_EQ(descriptor(*first, perFrame), (TBytes{0x2C, 1, 0, 0, 0, 1, 0, 2, 0, 0x01, 2}));

    // The beginning of the global table counts as equal.
    auto prefix = MakeDib(1, 1, {Four[0], Four[1], Four[2]}, {0});
    EXPECT_EQ(descriptor(*prefix, perFrame), (TBytes{0x2C, 1, 0, 0, 0, 1, 0, 2, 0, 0x01, 2}));

    // One differing entry brings the local flag, 0x81, then four entries: red, 9 9 9 and the
    // bitmap's two padding colours.
    auto changed = MakeDib(1, 1, {Four[0], RGB(9, 9, 9)}, {0});
    const TColor pad2 = changed->GetColors(2), pad3 = changed->GetColors(3);
    EXPECT_EQ(descriptor(*changed, perFrame), (TBytes{0x2C,
                                                      1,
                                                      0,
                                                      0,
                                                      0,
                                                      1,
                                                      0,
                                                      2,
                                                      0,
                                                      0x81,
                                                      255,
                                                      0,
                                                      0,
                                                      9,
                                                      9,
                                                      9,
                                                      GetRValue(pad2),
                                                      GetGValue(pad2),
                                                      GetBValue(pad2),
                                                      GetRValue(pad3),
                                                      GetGValue(pad3),
                                                      GetBValue(pad3),
                                                      2}));

    std::vector<TColor> five = Four;
    five.push_back(RGB(1, 1, 1));
    auto larger = MakeDib(1, 1, five, {0});
    const TBytes largerBytes = descriptor(*larger, perFrame);
    // Five colours make a local table of 8, size code 2, so the bytes are the descriptor's 10, the
    // table's 24 and the code size byte.
    EXPECT_EQ(largerBytes[9], 0x82);
    EXPECT_EQ(largerBytes.size(), 10u + 8 * 3 + 1);

    // A common quantised palette never writes a local table; a common halftone one decides
    // by the colours.
    EXPECT_EQ(descriptor(*changed, TGifOutputSettings{0, true, 3})[9], 0x01);
    EXPECT_EQ(descriptor(*changed, TGifOutputSettings{0, true, 0})[9], 0x81);
}

// Sides and positions take the field's whole 16 bits; beyond them a block is refused whole,
// before any of its bytes is written.
TEST(GifWriter, SidesAndPositionsUpTo65535AreWrittenAndNoFurther) {
    // Arguments 2 and 5 appear in the packed byte as 0x20 and size code 5; 65535 is 0xFF 0xFF in
    // each little-endian field.
    TMemoryStream screen;
    WriteGifScreenDescriptor(screen, 65535, 65535, 2, 5);
    EXPECT_EQ(screen.Bytes(), Concat({Text("GIF89a"), {0xFF, 0xFF, 0xFF, 0xFF, 0x80 + 0x20 + 5, 0, 0}}));
    TMemoryStream image;
    WriteGifImageDescriptor(image, 65535, 65535, 65535, 65535, 0, nullptr);
    EXPECT_EQ(image.Bytes(), (TBytes{0x2C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1}));

    // Each refused call leaves the stream empty, showing that the range check runs before any byte
    // is written; a bitmap width of 70000 is refused in the header in the same way.
    TMemoryStream refused;
    EXPECT_THROW(WriteGifScreenDescriptor(refused, 65536, 1, 0, 0), EInvalidGraphic);
    EXPECT_THROW(WriteGifImageDescriptor(refused, 0, -1, 1, 1, 0, nullptr), EInvalidGraphic);
    EXPECT_THROW(WriteGifImageDescriptor(refused, 0, 0, 1, 65536, 0, nullptr), EInvalidGraphic);
    EXPECT_EQ(refused.GetSize(), 0);
    auto wide = MakeDib(70000, 1, Four, TBytes(70000, 0));
    EXPECT_THROW(TGifWriter().WriteGifHeader(*wide, refused, 0, {}), EInvalidGraphic);
}

// What the control block writer writes, the frame-set reader reads back: every disposal,
// both flags, a wait of both bytes, the transparent index.
TEST(GifWriter, TheControlBlockReadsBackAsItWasWritten) {
    // All eight values of the three disposal bits, with the two flags in differing patterns, a
    // delay whose two bytes are both non-zero and indexes above 127.
    for (int disposal = 0; disposal < 8; ++disposal) {
        SCOPED_TRACE(disposal);
        TGifControl written;
        written.Disposal = disposal;
        written.UserInput = disposal % 2 == 0;
        written.Transparent = disposal % 3 == 0;
        written.Delay = 0x1234 + disposal;
        written.TransparentIndex = std::uint8_t(200 + disposal);
        TMemoryStream block;
        WriteGifControl(block, written);
        ASSERT_EQ(block.GetSize(), 8);
        // The pointer skips the introducer and the label, so the reader starts at the block-size
        // byte.
        const TGifControl read = ReadGifControl(block.Bytes().data() + 2);
        EXPECT_EQ(read.Disposal, disposal);
        EXPECT_EQ(read.UserInput, written.UserInput);
        EXPECT_EQ(read.Transparent, written.Transparent);
        EXPECT_EQ(read.Delay, written.Delay);
        EXPECT_EQ(read.TransparentIndex, written.TransparentIndex);
    }
}

// Indexes below 16 fit both an 8-bit and a 4-bit bitmap, and both give the same data, so the data
// does not depend on the bit depth.
TEST(GifWriter, ImageDataOfARectangleReadsThoseRowsOnly) {
    const int w = 7, h = 5;
    TBytes pixels(w * h);
    for (int i = 0; i < w * h; ++i)
        pixels[std::size_t(i)] = std::uint8_t((i * 7 + i / w) % 16);
    std::vector<TColor> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back(RGB(std::uint8_t(i * 16), 0, 0));
    auto eight = MakeDib(w, h, sixteen, pixels);
    auto four = MakeDib(w, h, sixteen, pixels, 4);

    TMemoryStream fromEight, fromFour;
    // Corners are inclusive: (2, 1) to (5, 3) is 4 columns by 3 rows.
    TGifWriter::WriteGifImageData(*eight, fromEight, 2, 1, 5, 3);
    TGifWriter::WriteGifImageData(*four, fromFour, 2, 1, 5, 3);
    EXPECT_EQ(fromEight.Bytes(), fromFour.Bytes());

    TBytes expected;
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 5; ++x)
            expected.push_back(pixels[std::size_t(y) * w + x]);
    // WriteGifImageData leaves the minimum code size to the frame header, so 4 is put in front
    // before the data is wrapped into a file.
    TBytes data = {4};
    data.insert(data.end(), fromEight.Bytes().begin(), fromEight.Bytes().end());
    const TDecodedGif decoded = DecodeGif(WrapImageData(3, 4, 3, data));
    ASSERT_EQ(decoded.Frames.size(), 1u);
    EXPECT_EQ(decoded.Frames[0].Pixels, expected);

    TMemoryStream outside;
    // Columns 5 to 7 reach past the last column 6, and the bitmap's range error reaches the
    // caller.
    EXPECT_THROW(TGifWriter::WriteGifImageData(*eight, outside, 5, 0, 7, 0), EKvDIBPixelPositionRange);
}

// A full first frame, then a second covering only the 20 x 10 rectangle at (5, 10), where each
// index v became 31 - v; both use one palette, so no local table is written.
TEST(GifWriter, AnimationWithChangedRectanglesDecodesFrameByFrame) {
    const int w = 40, h = 30;
    std::vector<TColor> palette;
    for (int i = 0; i < 32; ++i)
        palette.push_back(RGB(std::uint8_t(i * 8), std::uint8_t(255 - i * 8), 77));
    TBytes base(w * h);
    for (int i = 0; i < w * h; ++i)
        base[std::size_t(i)] = std::uint8_t((i / 3 + i / w) % 32);
    auto first = MakeDib(w, h, palette, base);
    auto second = MakeDib(w, h, palette, base);
    for (int y = 10; y < 20; ++y)
        for (int x = 5; x < 25; ++x)
            second->SetPixels(x, y, 31 - base[std::size_t(y) * w + x]);

    TMemoryStream gif;
    TGifOutputSettings settings;
    TGifWriter writer;
    writer.WriteGifHeader(*first, gif, 0, settings);
    writer.WriteGifFrameHeader(*first, gif, -1, 20, 0, 0, w, h, 0, true, settings);
    writer.WriteGifImageData(*first, gif, 0, 0, w - 1, h - 1);
    // The second frame has transparent index 0 and delay 30, which giflib reports back below.
    writer.WriteGifFrameHeader(*second, gif, 0, 30, 5, 10, 20, 10, 0, true, settings);
    writer.WriteGifImageData(*second, gif, 5, 10, 24, 19);
    writer.WriteGifTrailer(gif);

    const TDecodedGif decoded = DecodeGif(gif.Bytes());
    ASSERT_EQ(decoded.Frames.size(), 2u);
    EXPECT_EQ(decoded.Frames[0].Pixels, base);
    EXPECT_EQ(decoded.Frames[1].Left, 5);
    EXPECT_EQ(decoded.Frames[1].Top, 10);
    EXPECT_EQ(decoded.Frames[1].Delay, 30);
    EXPECT_EQ(decoded.Frames[1].TransparentIndex, 0);
    EXPECT_FALSE(decoded.Frames[1].HasLocalTable);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(decoded.Frames[1].Pixels[std::size_t(y) * 20 + x], second->GetPixels(x + 5, y + 10));

    // Qt's reader counts two images, and its first image at (4, 3) shows the palette colour of
    // that pixel.
    QByteArray bytes(reinterpret_cast<const char*>(gif.Memory()), qsizetype(gif.GetSize()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    EXPECT_EQ(reader.imageCount(), 2);
    const QImage shown = reader.read();
    ASSERT_FALSE(shown.isNull());
    const TColor c = palette[base[std::size_t(3) * w + 4]];
    // QImage::pixel gives 0xAARRGGBB, so the alpha is masked off and the expected value is built
    // in that order from TColor's channels.
    EXPECT_EQ(shown.pixel(4, 3) & 0xFFFFFF, (GetRValue(c) << 16u) | (GetGValue(c) << 8u) | GetBValue(c));
}
