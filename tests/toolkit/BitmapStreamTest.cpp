/*
 * Exercises how TBitmap reads and writes BMP data through streams and how it exchanges CF_DIB and
 * CF_BITMAP clipboard blocks. MakeBMP builds a BMP file byte by byte, and WithLongHeader lengthens
 * its info header. StreamOf and Load wrap the bytes in a rewound TMemoryStream, and Pixel reads
 * pixels back through the canvas. The tests check saved header fields at their little-endian
 * offsets and check that each format reloads to the same image. They also check that longer
 * headers and clipboard blocks give the same image as the 40-byte form, and that malformed input
 * throws EInvalidGraphic and leaves the bitmap as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/graphics/GlobalMemory.h"
#include "toolkit/graphics/Graphics.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends Value little-endian, low byte first, keeping Size bytes. For example, Put(out, 0x1234,
// 2) appends 0x34 and then 0x12, and higher bytes are dropped.
void Put(Bytes& Out, std::uint32_t Value, int Size) {
    for (int i = 0; i < Size; ++i)
        Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}

// A BMP file image built byte by byte: file header, 40-byte info header, Extra (masks,
// colour table), Pixels. OffBits 0: the pixels follow Extra.
Bytes MakeBMP(int Width, int Height, int BitCount, const Bytes& Extra, const Bytes& Pixels,
              std::uint32_t Compression = 0, std::uint32_t ClrUsed = 0, std::uint32_t OffBits = 0) {
    Bytes out = {'B', 'M'};
    // The default pixel offset is the 14-byte file header plus the 40-byte info header plus Extra.
    // A two-entry colour table of 8 bytes gives 62.
    const std::uint32_t off = OffBits != 0 ? OffBits : 54 + static_cast<std::uint32_t>(Extra.size());
    // bfSize is the offset plus the pixel bytes, which is the whole file length when the pixels
    // start right at off.
    Put(out, off + static_cast<std::uint32_t>(Pixels.size()), 4);
    Put(out, 0, 4);
    Put(out, off, 4);
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(Width), 4);
    // A negative Height is written in two's complement, so MakeBMP(2, -2, ...) produces a top-down
    // file.
    Put(out, static_cast<std::uint32_t>(Height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(BitCount), 2);
    Put(out, Compression, 4);
    // biSizeImage is set to the pixel byte count. The next four fields (resolutions, ClrUsed,
    // ClrImportant) are zero apart from ClrUsed.
    Put(out, static_cast<std::uint32_t>(Pixels.size()), 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, ClrUsed, 4);
    Put(out, 0, 4);
    out.insert(out.end(), Extra.begin(), Extra.end());
    // Truncates or zero-pads so that the pixels start exactly at off. An OffBits of 70 with no
    // Extra leaves 16 zero bytes between the header and the pixels.
    out.resize(off);
    out.insert(out.end(), Pixels.begin(), Pixels.end());
    return out;
}

// The same file with a HeaderSize-byte header: the masks a 40-byte bit-field header is
// followed by become the header's own, then (past 52 bytes) an alpha mask and colour-space
// fields.
Bytes WithLongHeader(const Bytes& Bmp, std::uint32_t HeaderSize) {
    Bytes out = Bmp;
    // Byte 30 is the low byte of biCompression.
    const bool bitFields = out[30] == BI_BITFIELDS;
    // In a BI_BITFIELDS file the 12 mask bytes after the 40-byte header become part of the longer
    // header, so only the remainder is inserted. At 124 bytes that is 72 bytes with masks and 84
    // without; at 52 bytes with masks it is 0.
    const std::uint32_t added = HeaderSize - 40 - (bitFields ? 12 : 0);
    // The filler goes after the masks (offset 66) or after the 40-byte header (offset 54), so the
    // pixels shift by exactly added bytes.
    out.insert(out.begin() + (bitFields ? 66 : 54), added, 0xA5);
    // The first four inserted bytes sit where the alpha mask goes, so they are zeroed and no alpha
    // channel is read.
    if (bitFields && added >= 4) std::fill_n(out.begin() + 66, 4, 0); // alpha
    auto patch = [&](std::size_t At, std::uint32_t Value) {
        for (int i = 0; i < 4; ++i)
            out[At + i] = static_cast<std::uint8_t>(Value >> (8 * i));
    };
    patch(2, static_cast<std::uint32_t>(out.size()));
    // bfOffBits grows by the inserted byte count. Only its low two bytes are read, which is enough
    // for these small files.
    patch(10, (out[10] | out[11] << 8) + added);
    patch(14, HeaderSize);
    return out;
}

// WriteBuffer leaves the position at the end, so the stream is rewound to make a reader start at
// the 'BM' signature.
TMemoryStream StreamOf(const Bytes& Data) {
    TMemoryStream stream;
    stream.WriteBuffer(Data.data(), static_cast<std::int64_t>(Data.size()));
    stream.SetPosition(0);
    return stream;
}

// Exceptions from LoadFromStream pass straight through to the test.
void Load(TBitmap& Bitmap, const Bytes& Data) {
    TMemoryStream stream = StreamOf(Data);
    Bitmap.LoadFromStream(stream);
}

TColor Pixel(TBitmap& Bitmap, int X, int Y) {
    return Bitmap.Canvas()->GetPixels(X, Y);
}

// A 3 x 2 picture with distinct pixels.
void Paint(TBitmap& Bitmap) {
    // The top row is red, lime, blue and the bottom row is white, black, yellow; i % 3 gives the
    // column and i / 3 the row.
    Bitmap.SetSize(3, 2);
    const TColor colors[] = {clRed, clLime, clBlue, clWhite, clBlack, clYellow};
    for (int i = 0; i < 6; ++i)
        Bitmap.Canvas()->SetPixels(i % 3, i / 3, colors[i]);
}

// Saves each pixel format, checks the header fields, then reloads and compares.
TEST(BitmapStreamTest, SavesBottomUpBmpsThatLoadBack) {
    for (TPixelFormat format : {pfDevice, pf24bit, pf32bit, pf8bit, pf4bit}) {
        TBitmap bitmap;
        Paint(bitmap);
        bitmap.SetPixelFormat(format);
        TMemoryStream stream;
        bitmap.SaveToStream(stream);
        const std::uint8_t* bytes = stream.Memory();
        // Byte 28 is the low byte of biBitCount, and bytes 46 and 47 are the low half of
        // biClrUsed.
        const int bits = bytes[28];
        const std::uint32_t colors = bytes[46] | bytes[47] << 8;
        EXPECT_EQ(bits, format == pfDevice  ? 24
                        : format == pf32bit ? 32
                        : format == pf8bit  ? 8
                        : format == pf24bit ? 24
                                            : 4);
        // The pixels start after the 54 header bytes and a colour table of 4 bytes per entry, so a
        // file with no table has its pixels at 54.
        EXPECT_EQ(bytes[10] | bytes[11] << 8, 54 + 4 * static_cast<int>(colors)) << format;
        EXPECT_EQ(stream.GetSize(), bytes[2] | bytes[3] << 8);
        // At 24 bits a 3-pixel row is 9 bytes padded to 12. Pixels are stored blue, green, red, so
        // byte 2 of each pixel is red.
        if (bits == 24) {
            EXPECT_EQ(bytes[54 + 2], 255) << "the bottom row comes first: white";
            EXPECT_EQ(bytes[54 + 12 + 2], 255) << "then the top row: red";
            EXPECT_EQ(bytes[54 + 12], 0);
        }

        TBitmap loaded;
        stream.SetPosition(0);
        loaded.LoadFromStream(stream);
        // The load consumes exactly the file and leaves nothing unread.
        EXPECT_EQ(stream.GetPosition(), stream.GetSize());
        ASSERT_EQ(loaded.Width(), 3);
        EXPECT_EQ(loaded.Image(), bitmap.Image()) << format; // all six are palette colours
        // pfDevice is saved at 24 bits, so it reloads as pf24bit.
        EXPECT_EQ(loaded.GetPixelFormat(), format == pfDevice ? pf24bit : format);
    }
}

TEST(BitmapStreamTest, IndexedBitmapsSaveTheNearestPaletteEntry) {
    TBitmap bitmap;
    bitmap.SetSize(2, 1);
    bitmap.Canvas()->SetPixels(0, 0, RGB(250, 250, 240));
    bitmap.Canvas()->SetPixels(1, 0, RGB(20, 20, 20));
    bitmap.SetPixelFormat(pf1bit);
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    // The expected size is the 14 + 40 header bytes, two 4-byte palette entries, and one row of 2
    // bits padded to 4 bytes.
    EXPECT_EQ(stream.GetSize(), 14 + 40 + 8 + 4);
    // The leftmost pixel is the high bit, so 0x80 means index 1 followed by index 0.
    EXPECT_EQ(stream.Memory()[62], 0x80); // white, then black
}

TEST(BitmapStreamTest, ReadsEveryCommonLayout) {
    TBitmap bitmap;
    // 8 bits with a two-entry table; index 5 lies past it and shows black.
    Load(bitmap, MakeBMP(3, 1, 8, {0, 0, 255, 0, 0, 255, 0, 0}, {1, 0, 5, 0}, 0, 2));
    EXPECT_EQ(bitmap.GetPixelFormat(), pf8bit);
    EXPECT_EQ(Pixel(bitmap, 0, 0), clLime);
    EXPECT_EQ(Pixel(bitmap, 1, 0), clRed);
    EXPECT_EQ(Pixel(bitmap, 2, 0), clBlack);

    // 16 bits 5-5-5 without masks, top-down.
    Load(bitmap, MakeBMP(2, -2, 16, {}, {0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00, 0xE0, 0x03}));
    EXPECT_EQ(Pixel(bitmap, 0, 0), clWhite);
    EXPECT_EQ(Pixel(bitmap, 1, 0), clRed);
    EXPECT_EQ(Pixel(bitmap, 0, 1), clBlue);
    EXPECT_EQ(Pixel(bitmap, 1, 1), clLime);

    // 16 bits 5-6-5 by BI_BITFIELDS.
    Bytes masks;
    for (std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu})
        Put(masks, m, 4);
    // With 5-6-5 masks the little-endian value 0x07E0 fills the green mask completely.
    Load(bitmap, MakeBMP(1, 1, 16, masks, {0xE0, 0x07, 0, 0}, BI_BITFIELDS));
    EXPECT_EQ(Pixel(bitmap, 0, 0), clLime);

    // 24 bits with a gap between the header and the pixels.
    Load(bitmap, MakeBMP(1, 1, 24, {}, {1, 2, 3, 0}, 0, 0, 70));
    EXPECT_EQ(Pixel(bitmap, 0, 0), RGB(3, 2, 1));
    EXPECT_EQ(bitmap.GetPixelFormat(), pf24bit);
}

TEST(BitmapStreamTest, LongerHeadersGiveThePixelsOfTheFortyByteForm) {
    Bytes masks565, masksSwapped;
    for (std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu})
        Put(masks565, m, 4);
    for (std::uint32_t m : {0x000000FFu, 0x0000FF00u, 0x00FF0000u})
        Put(masksSwapped, m, 4);
    const Bytes files[] = {
        MakeBMP(3, 1, 8, {0, 0, 255, 0, 0, 255, 0, 0}, {1, 0, 5, 0}, 0, 2),
        MakeBMP(2, 1, 16, masks565, {0xE0, 0x07, 0x1F, 0xF8}, BI_BITFIELDS),
        MakeBMP(1, 2, 32, masksSwapped, {1, 2, 3, 4, 200, 100, 50, 0}, BI_BITFIELDS),
    };
    for (const Bytes& file : files) {
        TBitmap forty;
        Load(forty, file);
        // Covers header sizes with the three masks (52), with an added alpha mask (56), and the V4
        // (108) and V5 (124) header sizes.
        for (std::uint32_t size : {52u, 56u, 108u, 124u}) {
            TBitmap bitmap;
            const Bytes longer = WithLongHeader(file, size);
            Load(bitmap, longer);
            EXPECT_EQ(bitmap.Image(), forty.Image()) << size << " bytes, " << forty.Width() << " wide";
            EXPECT_EQ(bitmap.GetPixelFormat(), forty.GetPixelFormat());
            // The same header in a CF_DIB block, whose pixels follow the colour table.
            const HGLOBAL block = GlobalAlloc(GHND, longer.size() - 14);
            std::memcpy(GlobalLock(block), longer.data() + 14, longer.size() - 14);
            GlobalUnlock(block);
            TBitmap pasted;
            pasted.LoadFromClipboardFormat(CF_DIB, block, 0);
            EXPECT_EQ(pasted.Image(), forty.Image()) << size << " bytes, pasted";
            // The test frees its own block after the load.
            GlobalFree(block);
        }
    }
    // The masks are the header's: red in the low byte.
    TBitmap swapped;
    Load(swapped, WithLongHeader(files[2], 124));
    // The rows are bottom-up, so the first 4 bytes (1, 2, 3, then an ignored fourth byte) are row
    // y = 1. The red mask takes the low byte.
    EXPECT_EQ(Pixel(swapped, 0, 1), RGB(1, 2, 3));
    EXPECT_EQ(Pixel(swapped, 0, 0), RGB(200, 100, 50));
}

TEST(BitmapStreamTest, ReadsACoreHeaderImage) {
    Bytes data = {'B', 'M'};
    // The file is 14 header bytes, a 12-byte core header, two 3-byte colour triples and one 4-byte
    // pixel row.
    Put(data, 14 + 12 + 6 + 4, 4);
    Put(data, 0, 4);
    Put(data, 14 + 12 + 6, 4);
    for (std::uint32_t v : {12u, 2u, 1u, 1u, 1u})
        Put(data, v, v == 12 ? 4 : 2);
    data.insert(data.end(), {255, 0, 0, 0, 0, 255}); // blue, red triples
    // 0x40 has its two high bits set to 0 then 1, so the pixels use entries 0 and 1.
    data.insert(data.end(), {0x40, 0, 0, 0});        // pixels 0, 1
    TBitmap bitmap;
    Load(bitmap, data);
    EXPECT_EQ(bitmap.GetPixelFormat(), pf1bit);
    EXPECT_EQ(Pixel(bitmap, 0, 0), clBlue);
    EXPECT_EQ(Pixel(bitmap, 1, 0), clRed);
}

TEST(BitmapStreamTest, BadDataIsRefusedAndLeavesTheBitmapAsItWas) {
    const Bytes good = MakeBMP(4, 4, 24, {}, Bytes(48, 0x80));
    Bytes pixelsInHeader = good;
    // An offset of 20 points into the headers of a whole file.
    pixelsInHeader[10] = 20; // bfOffBits inside the info header of a whole file
    const Bytes cases[] = {
        Bytes(good.begin(), good.end() - 1),                         // truncated pixels
        Bytes(good.begin(), good.begin() + 30),                      // truncated header
        MakeBMP(0, 4, 24, {}, Bytes(48, 0)),                         // no width
        MakeBMP(4, 0, 24, {}, Bytes(48, 0)),                         // no height
        MakeBMP(-4, 4, 24, {}, Bytes(48, 0)),                        // negative width
        MakeBMP(4, 4, 2, {}, Bytes(48, 0)),                          // no such depth
        MakeBMP(4, 4, 8, {}, Bytes(48, 0), BI_RLE8, 1),              // compressed
        MakeBMP(4, 4, 16, Bytes(12, 0), Bytes(48, 0), BI_BITFIELDS), // zero masks
        // Every pixel byte present, but 16384 x 16385 pixels pass 1 GiB of storage.
        MakeBMP(16384, 16385, 1, Bytes(8, 0), Bytes(2048 * 16385, 0)),
        MakeBMP(1000, 1000, 24, {}, {}), // pixels missing
        pixelsInHeader,
        MakeBMP(1, 1, 8, {}, {0, 0, 0, 0}, 0, 0x40000000), // colour table beyond the data
        {'B', 'A', 0, 0},                                  // no BMP
    };
    // Each case starts from a 2 x 2 pf4bit bitmap with one red pixel, so any partial load would
    // show in the size, the pixel or the format.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TBitmap bitmap;
        bitmap.SetSize(2, 2);
        bitmap.Canvas()->SetPixels(1, 1, clRed);
        bitmap.SetPixelFormat(pf4bit);
        try {
            Load(bitmap, cases[i]);
            // Reaching this line means the load returned without throwing.
            ADD_FAILURE() << "case " << i << " accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid") << i;
        }
        EXPECT_EQ(bitmap.Width(), 2) << i;
        EXPECT_EQ(Pixel(bitmap, 1, 1), clRed) << i;
        EXPECT_EQ(bitmap.GetPixelFormat(), pf4bit) << i;
    }
    // A header size field that claims more than the file holds.
    Bytes longHeader = good;
    // Sets the low two bytes of biSize to 0xFFFF, so the header claims 65535 bytes.
    longHeader[14] = 0xFF;
    longHeader[15] = 0xFF;
    TBitmap bitmap;
    EXPECT_THROW(Load(bitmap, longHeader), EInvalidGraphic);
}

TEST(BitmapStreamTest, EmptyBitmapWritesNothingAndReadsBackEmpty) {
    TBitmap bitmap;
    TMemoryStream stream;
    // An empty bitmap saves zero bytes, and loading that empty stream empties a painted bitmap.
    bitmap.SaveToStream(stream);
    EXPECT_EQ(stream.GetSize(), 0);
    Paint(bitmap);
    stream.SetPosition(0);
    bitmap.LoadFromStream(stream);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(BitmapStreamTest, ClipboardBlocksRoundTripAndShortBlocksAreRefused) {
    TBitmap bitmap;
    Paint(bitmap);
    std::uint16_t format = 0;
    THandle data = 0;
    // The palette starts nonzero so the test can see the save reset it to 0.
    HPALETTE palette = 1;
    bitmap.SaveToClipboardFormat(format, data, palette);
    EXPECT_EQ(format, CF_DIB);
    EXPECT_EQ(palette, 0u);
    ASSERT_NE(data, 0u);
    // The block holds a 40-byte header plus two 12-byte rows (3 pixels at 24 bits padded to 12).
    // There is no colour table.
    EXPECT_EQ(GlobalSize(data), 40u + 2 * 12);

    TBitmap pasted;
    pasted.LoadFromClipboardFormat(CF_DIB, data, 0);
    EXPECT_EQ(pasted.Image(), bitmap.Image());

    // The short block holds the header and only one of the two rows.
    const HGLOBAL shortBlock = GlobalAlloc(GHND, 40 + 12);
    std::memcpy(GlobalLock(shortBlock), GlobalLock(data), 40 + 12);
    GlobalUnlock(shortBlock);
    GlobalUnlock(data);
    EXPECT_THROW(pasted.LoadFromClipboardFormat(CF_DIB, shortBlock, 0), EInvalidGraphic);
    // A refused block leaves the earlier 3-pixel-wide image in place.
    EXPECT_EQ(pasted.Width(), 3);
    EXPECT_THROW(pasted.LoadFromClipboardFormat(CF_PALETTE, data, 0), EInvalidGraphic);
    EXPECT_THROW(pasted.LoadFromClipboardFormat(CF_DIB, 0, 0), EInvalidGraphic);

    // A bitmap handle: the bitmap's pixels and depth.
    TBitmap fromHandle;
    bitmap.SetPixelFormat(pf24bit);
    // GetHandle hands over the bitmap's handle, so the copy takes both pixels and depth from it.
    fromHandle.LoadFromClipboardFormat(CF_BITMAP, bitmap.GetHandle(), 0);
    EXPECT_EQ(fromHandle.Image(), bitmap.Image());
    EXPECT_EQ(fromHandle.GetPixelFormat(), pf24bit);
    GlobalFree(data);
    GlobalFree(shortBlock);
}

} // namespace
