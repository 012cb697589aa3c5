/*
 * Tests the BMP reading and writing of TKvDIB. Files are built byte by byte with TTestDIB, or
 * saved by TKvDIB or Qt, then loaded from memory streams, and the pixels, palette, header fields
 * and saved bytes are checked against values worked out by hand. The loader is expected to turn
 * 16- and 32-bit and bit-field data into 24 bits, to widen short and long headers to the 40-byte
 * form, and to keep RLE data compressed. Malformed or oversized files must raise while leaving the
 * old picture, its storage and its file-mapping count untouched. The last test saves to a prepared
 * full disk and expects the old file to be kept.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "KvDIBTestFiles.h"
#include "common/FullDiskFolder.h"
#include "imagelib/KvDIBLoad.h"
#include "toolkit/graphics/FileMapping.h"

namespace {

// Copies four bytes at Offset into a 32-bit value in host byte order. It is used to read the
// bfSize and bfOffBits fields of a written file.
std::uint32_t U32At(const TBytes& Bytes, std::size_t Offset) {
    std::uint32_t v;
    std::memcpy(&v, Bytes.data() + Offset, 4);
    return v;
}

void Load(TKvDIB& DIB, const TBytes& Bytes) {
    TMemoryStream stream = StreamOf(Bytes);
    DIB.LoadFromStream(stream);
}

// Loads Bytes into an internal image that holds a known 3 x 2 picture first, expects the
// exception E with Message, and checks that the picture and all storage are as before.
template <class E> void ExpectRejected(const TBytes& Bytes, const std::string& Message) {
    TKvDIB known;
    MakeTestDIB(known, 3, 2, 8);
    TKvInternalDIB& image = *known.InternalDIB;
    const TBytes before = SavedBytes(image);
    // The count of live mappings is taken before the load, so a failed load that leaves a mapping
    // behind makes the last check fail.
    const std::size_t mappings = LiveFileMappings();
    TMemoryStream stream = StreamOf(Bytes);
    try {
        image.LoadFromStream(stream);
        // ADD_FAILURE is not fatal, so the checks below still run when no exception comes.
        ADD_FAILURE() << "no exception, expected " << Message;
    } catch (const E& e) {
        // An empty Message checks only the exception type. The EReadError cases use this, since
        // their text comes from the stream.
        if (!Message.empty()) {
            EXPECT_EQ(e.Message(), Message);
        }
    }
    // Besides the exception, a refused load must leave the saved bytes and the width of the old 3
    // x 2 picture as they were.
    EXPECT_EQ(SavedBytes(image), before);
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(LiveFileMappings(), mappings);
}

TEST(KvDIBBmp, EveryDepthAndRowOrderRoundTripsByteForByte) {
    for (int bits : {1, 4, 8, 24}) {
        for (int height : {3, -3}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, height " << height);
            TKvDIB dib;
            MakeTestDIB(dib, 5, height, bits);
            const TBytes written = SavedBytes(dib);
            const std::uint32_t colors = ColorsOfBitCount(bits);
            // The height of 3 or -3 always gives three rows, so the pixel data is three padded
            // rows.
            const std::uint32_t imageSize = DIBRowLength(5, bits) * 3;
            // 54 is the 14-byte file header plus the 40-byte info header, and each palette entry
            // takes 4 bytes.
            ASSERT_EQ(written.size(), 54 + 4 * colors + imageSize);
            EXPECT_EQ(written[0], 'B');
            EXPECT_EQ(written[1], 'M');
            // bfSize at offset 2 must equal the file length, and bfOffBits at offset 10 must point
            // just past the palette.
            EXPECT_EQ(U32At(written, 2), written.size());
            EXPECT_EQ(U32At(written, 10), 54 + 4 * colors);

            // Two images back to back: each read stops where its own bytes end.
            TBytes twice = written;
            twice.insert(twice.end(), written.begin(), written.end());
            TMemoryStream stream = StreamOf(twice);
            TKvDIB first, second;
            first.LoadFromStream(stream);
            // The position after the first load must be exactly one file length. Reading any
            // further would eat the start of the second copy.
            EXPECT_EQ(stream.GetPosition(), std::int64_t(written.size()));
            second.LoadFromStream(stream);
            EXPECT_EQ(SavedBytes(second), written);
            EXPECT_EQ(second.Height(), 3);
            // Height() reports 3 for both row orders, but the header keeps the sign, so a top-down
            // file is saved back top-down.
            EXPECT_EQ(second.InternalDIB->Infos.Header.biHeight, height);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(second.GetPixels(x, y), PatternValue(bits, x, y));
        }
    }
}

TEST(KvDIBBmp, WrittenFilesOpenInQt) {
    for (int bits : {1, 4, 8, 24}) {
        for (int height : {4, -4}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, height " << height);
            TKvDIB dib;
            MakeTestDIB(dib, 6, height, bits);
            const TBytes written = SavedBytes(dib);
            // Qt's own BMP decoder reads the saved bytes, which checks the file against a reader
            // other than TKvDIB.
            const QImage image = QImage::fromData(written.data(), static_cast<int>(written.size()), "BMP");
            ASSERT_FALSE(image.isNull());
            ASSERT_EQ(image.width(), 6);
            ASSERT_EQ(image.height(), 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x) {
                    const int v = dib.GetPixels(x, y);
                    // At 24 bits GetPixels returns the colour itself. At lower depths it returns a
                    // palette index that GetColors turns into a colour.
                    const TColor c = bits == 24 ? TColor(v) : dib.GetColors(v);
                    ASSERT_EQ(image.pixel(x, y), qRgb(GetRValue(c), GetGValue(c), GetBValue(c)))
                        << x << "," << y;
                }
        }
    }
}

TEST(KvDIBBmp, FilesWrittenByQtLoadWithTheSamePixels) {
    // The tables are not gray, so a mix-up of red and blue or of entries would show. gray16 holds
    // only 16 entries, and the case table expects such an image to load as 4 bits.
    QVector<QRgb> gray16, gray256;
    for (int i = 0; i < 16; ++i)
        gray16.push_back(qRgb(i * 17, 255 - i * 17, i));
    for (int i = 0; i < 256; ++i)
        gray256.push_back(qRgb(i, 255 - i, i / 2));
    struct Case {
        QImage::Format Format;
        QVector<QRgb> Table;
        int ExpectedBits;
    };
    // Qt writes 32-bit images as 24-bit files.
    const Case cases[] = {{QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 1},
                          {QImage::Format_Indexed8, gray16, 4},
                          {QImage::Format_Indexed8, gray256, 8},
                          {QImage::Format_RGB888, {}, 24},
                          {QImage::Format_RGB32, {}, 24},
                          {QImage::Format_ARGB32, {}, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.Format);
        QImage image(7, 5, c.Format);
        if (!c.Table.isEmpty()) image.setColorTable(c.Table);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                if (c.Table.isEmpty())
                    image.setPixel(x, y, qRgb(x * 30, y * 50, x * y * 7));
                else
                    image.setPixel(x, y, static_cast<uint>((x * 3 + y * 5) % c.Table.size()));
            }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));

        TKvDIB dib;
        // The QByteArray bytes are copied into a TBytes and loaded through the same memory stream
        // path as the hand-built files.
        Load(dib, TBytes(bytes.begin(), bytes.end()));
        EXPECT_EQ(dib.GetBitCount(), c.ExpectedBits);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const int v = dib.GetPixels(x, y);
                const TColor color = c.ExpectedBits == 24 ? TColor(v) : dib.GetColors(v);
                const QRgb want = image.pixel(x, y);
                // The colour that Qt reports for the pixel must equal the loaded colour, channel
                // by channel.
                ASSERT_EQ(color, RGB(qRed(want), qGreen(want), qBlue(want))) << x << "," << y;
            }
    }
}

TEST(KvDIBBmp, ColourCountsOfTheHeader) {
    // biClrUsed 0 means the full table, which is held and written back.
    for (int bits : {1, 4, 8}) {
        TTestDIB file{.Width = 2, .BitCount = static_cast<std::uint16_t>(bits)};
        const int colors = ColorsOfBitCount(bits);
        file.Table = GrayishTable(colors);
        // Width 2 at 1, 4 or 8 bits fits in one row padded to 4 bytes, which matches the final 4
        // in the size check.
        file.Pixels = TBytes(4, 0);
        TKvDIB dib;
        Load(dib, file.File());
        EXPECT_EQ(dib.GetPaletteSize(), colors);
        EXPECT_EQ(SavedBytes(dib).size(), 54u + 4 * colors + 4);
        // Entry i of GrayishTable is stored as blue i, green 2i and red 3i, so the last entry
        // shows that the whole table was read.
        EXPECT_EQ(dib.GetColors(colors - 1), RGB(3 * (colors - 1), 2 * (colors - 1), colors - 1));
    }
    // 300 entries: 256 are held, 44 skipped, and the pixels are what follows them.
    TTestDIB file{.Width = 4, .ClrUsed = 300, .Table = GrayishTable(300), .Pixels = {1, 2, 3, 4, 5, 6, 7, 8}};
    TKvDIB dib;
    Load(dib, file.File());
    EXPECT_EQ(dib.GetPaletteSize(), 256);
    EXPECT_EQ(dib.InternalDIB->Infos.ImageSize, 8u);
    EXPECT_EQ(dib.GetPixels(0, 0), 1);
    EXPECT_EQ(dib.GetColors(255), RGB(253, 254, 255));
}

TEST(KvDIBBmp, AGapBeforeThePixelsIsReadAsPixelBytes) {
    TTestDIB file{.Width = 4, .ClrUsed = 2, .Table = GrayishTable(2), .Pixels = {9, 9, 9, 9, 1, 2, 3, 4}};
    TKvDIB dib;
    Load(dib, file.File());
    // ImageSize counts all 8 bytes after the table, not the 4 that one row of 4 pixels needs. The
    // leading 9s therefore become the first row.
    EXPECT_EQ(dib.InternalDIB->Infos.ImageSize, 8u);
    EXPECT_EQ(dib.GetPixels(0, 0), 9);
}

TEST(KvDIBBmp, SixteenAndThirtyTwoBitPixelsBecomeTwentyFourBits) {
    // 3 x 2, 5-5-5: rows of 8 bytes (6 used), bottom-up.
    TTestDIB rgb555{.Width = 3, .Height = 2, .BitCount = 16};
    // The stored data is bottom-up, so the first row here is y = 1. 0x7FFF gives 31 << 3 = 248 in
    // each channel, 0x7C00 gives red 248, and 0x03E0 gives green. In the second row (y = 0),
    // 0x001F gives blue and 0x0421 gives 1 << 3 = 8 in each channel.
    rgb555.Pixels = {0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03, 0, 0, 0x1F, 0x00, 0x00, 0x00, 0x21, 0x04, 0, 0};
    TKvDIB dib;
    Load(dib, rgb555.File());
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.InternalDIB->Infos.Header.biCompression, BI_RGB);
    // After conversion the header says BI_RGB with biSizeImage 0. Each row is 3 pixels x 3 bytes =
    // 9 bytes, padded to 12.
    EXPECT_EQ(dib.InternalDIB->Infos.Header.biSizeImage, 0u);
    EXPECT_EQ(dib.InternalDIB->Infos.ImageSize, 2u * 12);
    EXPECT_EQ(dib.GetPixels(0, 1), int(RGB(248, 248, 248)));
    EXPECT_EQ(dib.GetPixels(1, 1), int(RGB(248, 0, 0)));
    EXPECT_EQ(dib.GetPixels(2, 1), int(RGB(0, 248, 0)));
    EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(0, 0, 248)));
    EXPECT_EQ(dib.GetPixels(2, 0), int(RGB(8, 8, 8)));
    // Bytes 9 to 11 of the first stored row are padding and must be zero.
    EXPECT_EQ(dib.InternalDIB->Infos.Bits[9], 0); // row padding
    EXPECT_EQ(dib.InternalDIB->Infos.Bits[11], 0);

    // 5-6-5 bit fields; the colours that follow the masks move to entry 0.
    TTestDIB rgb565{.Width = 1, .BitCount = 16, .Compression = BI_BITFIELDS, .ClrUsed = 2};
    rgb565.Masks = {0xF800, 0x07E0, 0x001F};
    rgb565.Table = GrayishTable(2);
    // Byte 4 is the blue of entry 1 (tables are b, g, r, x), so entry 1 reads as RGB(3, 2, 77)
    // after it moves to entry 0's place.
    rgb565.Table[4] = 77;
    rgb565.Pixels = {0xFF, 0xFF, 0, 0};
    Load(dib, rgb565.File());
    // 0xFFFF under 5-6-5 gives red 0x1F << 3 = 248, green 0x3F << 2 = 252 and blue 248.
    EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(248, 252, 248)));
    EXPECT_EQ(dib.GetPaletteSize(), 2);
    EXPECT_EQ(dib.GetColors(1), RGB(3, 2, 77));

    // 32 bits, top-down: (b, g, r, x) becomes (b, g, r); rows keep their order.
    TTestDIB rgb32{.Width = 2, .Height = -2, .BitCount = 32};
    // With a negative height, y = 0 is the first stored row. The fourth byte of each pixel is
    // dropped.
    rgb32.Pixels = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99};
    Load(dib, rgb32.File());
    EXPECT_EQ(dib.InternalDIB->Infos.Header.biHeight, -2);
    EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(3, 2, 1)));
    EXPECT_EQ(dib.GetPixels(1, 0), int(RGB(6, 5, 4)));
    EXPECT_EQ(dib.GetPixels(1, 1), int(RGB(12, 11, 10)));

    // Bit fields with unusual masks: red in the top byte, a 2-bit green, blue in bit 0.
    TTestDIB odd{.Width = 1, .BitCount = 32, .Compression = BI_BITFIELDS};
    odd.Masks = {0xFF000000, 0x00000006, 0x00000001};
    odd.Pixels = {0x07, 0, 0, 0x80};
    Load(dib, odd.File());
    // The pixel is 0x80000007. Red is 0x80000000 >> 24 = 0x80. Green is (7 & 6) = 6 shifted left
    // by 5 = 0xC0. Blue is 1 shifted left by 7 = 0x80.
    EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(0x80, 0xC0, 0x80)));
}

TEST(KvDIBBmp, MaskShiftBringsTheTopBitToBitSeven) {
    // The shift is the index of the mask's highest set bit minus 7, and a negative result means a
    // left shift. For example, 0x7C00 has its top bit at 14, giving 7, and 0x1F has it at 4,
    // giving -3.
    const std::pair<std::uint32_t, int> cases[] = {
        {0x7C00, 7},   {0x03E0, 2}, {0x001F, -3}, {0xFF0000, 16}, {0x00FF00, 8},
        {0x0000FF, 0}, {0xF800, 8}, {0x07E0, 3},  {1, -7},        {0xFFFFFFFF, 24}};
    for (auto [mask, shift] : cases)
        EXPECT_EQ(MaskShift(mask), shift) << std::hex << mask;
}

TEST(KvDIBBmp, CoreHeaderBecomesTheLongForm) {
    // A 12-byte core header has 3-byte table entries and no biClrUsed, so the full 256 entries
    // follow.
    TTestDIB core{.HeaderSize = 12, .Width = 2, .Height = 2, .BitCount = 8};
    for (int i = 0; i < 256; ++i)
        core.Table.insert(core.Table.end(), {std::uint8_t(i), 7, std::uint8_t(255 - i)});
    // The rows are 4 bytes and stored bottom-up: the first row (0, 255) is y = 1 and the second
    // (1, 2) is y = 0.
    core.Pixels = {0, 255, 0, 0, 1, 2, 0, 0};
    TKvDIB dib;
    Load(dib, core.File());
    const BITMAPINFOHEADER& h = dib.InternalDIB->Infos.Header;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(dib.GetColors(1), RGB(254, 7, 1));
    // Core entries have no fourth byte, so the reserved byte of each widened entry must be zero.
    EXPECT_EQ(dib.InternalDIB->Infos.ColorTable[200].rgbReserved, 0);
    EXPECT_EQ(dib.GetPixels(1, 0), 2);
    EXPECT_EQ(dib.GetPixels(1, 1), 255);

    // At 24 bits a core file has no table, and its pixel bytes b, g, r read as RGB(3, 2, 1).
    TTestDIB core24{.HeaderSize = 12, .Width = 1, .BitCount = 24, .Pixels = {1, 2, 3, 0}};
    Load(dib, core24.File());
    EXPECT_EQ(dib.GetPaletteSize(), 0);
    EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(3, 2, 1)));
}

TEST(KvDIBBmp, LongerHeadersReadAsTheFortyBytesTheyBeginWith) {
    // The colours follow the whole header, bit-field masks stand inside it, the alpha mask and
    // colour-space fields are not used, and the image is held and written with a 40-byte
    // header. A 52-byte header ends with the three masks.
    for (std::uint32_t size : {52u, 56u, 108u, 124u}) {
        SCOPED_TRACE(size);
        TTestDIB indexed{.HeaderSize = size, .Width = 2, .Height = 2, .ClrUsed = 3, .Table = GrayishTable(3)};
        indexed.Pixels = {2, 1, 0, 0, 0, 2, 0, 0};
        TKvDIB dib;
        Load(dib, indexed.File());
        EXPECT_EQ(dib.GetColors(2), RGB(6, 4, 2));
        TTestDIB forty = indexed;
        forty.HeaderSize = 40;
        // The saved bytes must equal the same file built with a 40-byte header, so the extra
        // header fields are dropped on saving.
        EXPECT_EQ(SavedBytes(dib), forty.File());

        TTestDIB fields{
            .HeaderSize = size, .Width = 2, .BitCount = 16, .Compression = BI_BITFIELDS, .ClrUsed = 1};
        fields.Masks = {0xF800, 0x07E0, 0x001F};
        // This one entry follows the whole header, after masks that stand inside it, and reads as
        // RGB(30, 20, 10).
        fields.Table = {10, 20, 30, 0};
        fields.Pixels = {0xFF, 0xFF, 0xE0, 0x07};
        Load(dib, fields.File());
        EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(248, 252, 248)));
        EXPECT_EQ(dib.GetPixels(1, 0), int(RGB(0, 252, 0)));
        EXPECT_EQ(dib.GetPaletteSize(), 1);
        EXPECT_EQ(dib.GetColors(0), RGB(30, 20, 10));

        // Red in the low byte, as the masks say; the alpha mask is not used ...
        TTestDIB swapped{.HeaderSize = size, .Width = 1, .BitCount = 32, .Compression = BI_BITFIELDS};
        // The pixel reads as 0x04030201, and the masks pick 1 as red, 2 as green and 3 as blue.
        // The fourth mask has no effect.
        swapped.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
        swapped.Pixels = {1, 2, 3, 4};
        Load(dib, swapped.File());
        EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(1, 2, 3)));
        // ... and without bit fields nor are the masks.
        swapped.Compression = BI_RGB;
        Load(dib, swapped.File());
        EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(3, 2, 1)));
    }
}

TEST(KvDIBBmp, RunLengthDataIsKeptCompressed) {
    // Two runs of 3 and 1, end of line, end of bitmap.
    TTestDIB rle{.Width = 4, .Height = 1, .Compression = BI_RLE8, .ClrUsed = 4, .Table = GrayishTable(4)};
    // The codes are a run of 3 of index 1, a run of 1 of index 2, 0 0 for end of line and 0 1 for
    // end of bitmap.
    rle.Pixels = {3, 1, 1, 2, 0, 0, 0, 1};
    const TBytes bytes = rle.File();
    TKvDIB dib;
    Load(dib, bytes);
    EXPECT_EQ(dib.GetPixelFormat(), kvpf8BitRLE);
    // ImageSize is the file minus the 54-byte headers and the 4 x 4 palette bytes: all 8 RLE bytes
    // are held as they are.
    EXPECT_EQ(dib.InternalDIB->Infos.ImageSize, bytes.size() - 54 - 16);
    EXPECT_EQ(SavedBytes(dib), bytes);
    // Pixels of compressed data cannot be read directly.
    EXPECT_THROW(dib.GetPixels(0, 0), EKvDIBBadDIBType);
}

TEST(KvDIBBmp, MalformedFilesAreRefusedAndTheImageKept) {
    const std::string op = "TKvInternalDIB.LoadFromStream: ";
    TTestDIB good{.Width = 2, .Height = 2, .ClrUsed = 2, .Table = GrayishTable(2), .Pixels = TBytes(8, 1)};

    TBytes notBmp = good.File();
    notBmp[0] = 'P';
    ExpectRejected<EKvDIBInvalidDIBFile>(notBmp, "TKvInternalDIB.LoadFromFile: File type is invalid");

    // Header sizes 0 and 64 are refused. 64 is not among the sizes that the other tests load.
    for (std::uint32_t size : {0u, 64u}) {
        TTestDIB v = good;
        v.HeaderSize = size;
        ExpectRejected<EKvDIBInvalidDIB>(v.File(), op + "Invalid Bitmap Header Size");
    }
    TTestDIB bits2 = good;
    bits2.BitCount = 2;
    ExpectRejected<EKvDIBInvalidDIB>(bits2.File(), op + "Invalid BitCout");
    // A core header does not allow 16 bits, even though the long header does.
    TTestDIB core16{.HeaderSize = 12, .BitCount = 16, .Pixels = {0, 0, 0, 0}};
    ExpectRejected<EKvDIBInvalidDIB>(core16.File(), op + "Invalid BitCount");

    // Zero or negative widths and a zero height are refused. A negative height is valid, since it
    // marks a top-down image.
    for (auto [w, h] : {std::pair{0, 2}, {-2, 2}, {2, 0}}) {
        TTestDIB v = good;
        v.Width = w;
        v.Height = h;
        ExpectRejected<EKvDIBInvalidDIB>(v.File(), op + "Invalid Width or Height");
    }
    TTestDIB zeroMask{.Width = 1, .BitCount = 16, .Compression = BI_BITFIELDS, .Pixels = {0, 0, 0, 0}};
    zeroMask.Masks = {0xF800, 0, 0x1F};
    ExpectRejected<EKvDIBInvalidDIB>(zeroMask.File(), op + "Invalid Masks");

    TTestDIB negativeColors = good;
    // Read as a signed 32-bit count, 0xFFFFFFFE is -2.
    negativeColors.ClrUsed = 0xFFFFFFFE;
    ExpectRejected<EKvDIBInvalidDIB>(negativeColors.File(), op + "Invalid Color Count");

    // Bit fields on an indexed image, and RLE codes on 16 bits, name no layout.
    TTestDIB fields8 = good;
    fields8.Compression = BI_BITFIELDS;
    fields8.Masks = {1, 2, 4};
    ExpectRejected<EKvDIBInvalidDIB>(fields8.File(), op + "Invalid Compression");
    TTestDIB rle16{.Width = 1, .BitCount = 16, .Compression = BI_RLE8, .Pixels = {0, 0, 0, 0}};
    ExpectRejected<EKvDIBInvalidDIB>(rle16.File(), op + "Invalid Compression");
}

TEST(KvDIBBmp, SizesFromTheHeaderAreCheckedBeforeAnythingIsMade) {
    const std::string op = "TKvInternalDIB.LoadFromStream: ";
    TTestDIB good{.Width = 2, .Height = 2, .ClrUsed = 2, .Table = GrayishTable(2), .Pixels = TBytes(8, 1)};

    // A stream that ends early fails with the stream's read error.
    TBytes truncated = good.File();
    truncated.resize(truncated.size() - 1);
    ExpectRejected<EReadError>(truncated, "");
    // Cutting the file to 20 bytes ends it inside the info header.
    ExpectRejected<EReadError>(TBytes(truncated.begin(), truncated.begin() + 20), "");

    // bfSize leaves fewer bytes than the rows need.
    TTestDIB shortSize = good;
    // The pixels start at 54 + 8 = 62, so a bfSize of 69 leaves 7 bytes, while 2 rows of 4 bytes
    // need 8.
    shortSize.FileSize = 54 + 8 + 7;
    ExpectRejected<EKvDIBInvalidDIB>(shortSize.File(), op + "Image Data is Too Short");
    // A 2 x 2 image at 32 bits needs 16 bytes, but the bfSize leaves 15.
    TTestDIB short32{.Width = 2, .Height = 2, .BitCount = 32, .Pixels = TBytes(16, 0), .FileSize = 54 + 15};
    ExpectRejected<EKvDIBInvalidDIB>(short32.File(), op + "Image Data is Too Short");

    // A small file whose bfSize claims gigabytes of RLE data makes no storage for them.
    TTestDIB hugeRle{.Width = 4, .Compression = BI_RLE8, .ClrUsed = 2, .Table = GrayishTable(2)};
    hugeRle.Pixels = {0, 1};
    // A size just under 1 GiB passes the size check, and the load then fails on reading the short
    // stream. ExpectRejected also checks that no mapping is left behind.
    hugeRle.FileSize = 0x3FFFFFF0;
    ExpectRejected<EReadError>(hugeRle.File(), "");
    // The same file with a bfSize near 4 GiB is refused before any storage is made.
    hugeRle.FileSize = 0xFFFFFFF0;
    ExpectRejected<EKvDIBInvalidDIB>(hugeRle.File(), op + "Image is Too Large");
    // Likewise 16/32-bit rows that the stream does not hold.
    TTestDIB huge32{
        .Width = 16000, .Height = 16000, .BitCount = 32, .Pixels = TBytes(8, 0), .FileSize = 0xFFFFFFFF};
    ExpectRejected<EReadError>(huge32.File(), "");

    // Storage beyond 1 GiB, up to sizes whose byte count does not fit 64 bits.
    const std::int32_t most = 2147483647, least = -2147483647 - 1;
    // 65536 x 65536 x 3 bytes is 12 GiB. The pairs of extremes produce byte counts that overflow
    // 64 bits if multiplied without care.
    for (auto [width, height, bits] : {std::tuple{65536, 65536, 24},
                                       {65536, least, 24},
                                       {most, least, 24},
                                       {most, least, 32},
                                       {most, most, 16}}) {
        TTestDIB huge{
            .Width = width, .Height = height, .BitCount = std::uint16_t(bits), .Pixels = TBytes(4, 0)};
        huge.FileSize = 0xFFFFFFFF;
        ExpectRejected<EKvDIBInvalidDIB>(huge.File(), op + "Image is Too Large");
    }
    // The height is the smallest int32, whose negation does not fit in 32 bits.
    TTestDIB tallRle{
        .Width = 4, .Height = -2147483647 - 1, .BitCount = 4, .Compression = BI_RLE4, .ClrUsed = 2};
    tallRle.Table = GrayishTable(2);
    tallRle.Pixels = {0, 1};
    ExpectRejected<EKvDIBInvalidDIB>(tallRle.File(), op + "Image is Too Large");

    // No pixel bytes at all for RLE data: the storage cannot be made.
    TTestDIB emptyRle{.Width = 4, .Compression = BI_RLE8, .ClrUsed = 2, .Table = GrayishTable(2)};
    // Zero pixel bytes ask for a mapping of size zero, and the mapping fails with EOutOfResources.
    ExpectRejected<EOutOfResources>(emptyRle.File(), "GetFileMap: Cannot Make File Mapping Object");
}

// A picture saved to a disk without room: a small one fails only when the file is finished, a
// large one part way through. Either raises and keeps the old file.
TEST(KvDIBBmp, SavingToAFullDiskRaisesAndKeepsTheOldFile) {
    const struct {
        TDiskState State;
        int Width;
    } saves[] = {{dsFull, 4}, {dsHalfFull, 200}, {dsReadOnly, 4}};
    for (const auto& save : saves) {
        SCOPED_TRACE(DiskStateName(save.State));
        TFullDiskFolder disk;
        // When the prepared folder cannot be set up on this machine, the test is skipped rather
        // than failed.
        if (!disk.Ready()) GTEST_SKIP() << disk.Reason();
        ASSERT_TRUE(disk.Prepare(save.State, {"picture.bmp"}));
        TKvDIB picture;
        picture.SetBitCount(24);
        picture.SetWidth(save.Width);
        picture.SetHeight(100);
        EXPECT_THROW(picture.SaveToFile(disk.Path("picture.bmp")), EStreamError);
        EXPECT_TRUE(disk.KeptOldContent("picture.bmp"));
        // Only picture.bmp may remain, so a failed save leaves no other file in the folder.
        EXPECT_EQ(disk.Entries(), std::vector<std::string>{"picture.bmp"});
    }
}

} // namespace
