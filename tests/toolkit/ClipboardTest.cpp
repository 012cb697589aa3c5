/*
 * Tests the toolkit clipboard against the Qt system clipboard. Packed DIB blocks are built here in
 * global memory, placed with SetAsHandle and read back with GetAsHandle, and bitmaps and pictures
 * are copied both ways. Malformed blocks must raise EClipboardException. Handles read inside an
 * Open/Close session stay usable until the outermost Close, and after it GlobalSize of such a
 * block reads 0. Each test starts from an emptied system clipboard, so no data carries from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "toolkit/graphics/Clipboard.h"
#include "toolkit/graphics/GlobalMemory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends Value little-endian, low byte first, in Size bytes, so Put(out, 40, 4) adds 40, 0, 0, 0.
// Bits above 8 * Size are dropped.
void Put(Bytes& Out, std::uint32_t Value, int Size) {
    for (int i = 0; i < Size; ++i)
        Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}

// A packed DIB: 40-byte header, colour table, pixels.
Bytes MakeDIB(int Width, int Height, int BitCount, const Bytes& Colors, const Bytes& Pixels,
              std::uint32_t ClrUsed = 0) {
    Bytes out;
    // Header size, width and height come first. A positive height means the rows are stored
    // bottom-up.
    for (std::uint32_t v : {40u, std::uint32_t(Width), std::uint32_t(Height)})
        Put(out, v, 4);
    // Planes and bit count take two bytes each, which puts the bit count at offset 14.
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(BitCount), 2);
    // Compression 0, the image size taken from Pixels, two resolutions, ClrUsed and important
    // colours. ClrUsed lands at offset 32, and the header totals 40 bytes.
    for (std::uint32_t v : {0u, std::uint32_t(Pixels.size()), 0u, 0u, ClrUsed, 0u})
        Put(out, v, 4);
    out.insert(out.end(), Colors.begin(), Colors.end());
    out.insert(out.end(), Pixels.begin(), Pixels.end());
    return out;
}

HGLOBAL Block(const Bytes& Data) {
    // GHND gives a movable, zero-filled block. A movable block has to be locked to get an address,
    // hence the lock and unlock around the copy.
    const HGLOBAL block = GlobalAlloc(GHND, Data.size());
    std::memcpy(GlobalLock(block), Data.data(), Data.size());
    GlobalUnlock(block);
    return block;
}

Bytes Contents(HGLOBAL Block) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(Block));
    // Copies as many bytes as GlobalSize reports for the block.
    Bytes out(p, p + GlobalSize(Block));
    GlobalUnlock(Block);
    return out;
}

class ClipboardTest : public ::testing::Test {
protected:
    // The system clipboard outlives each test, so clearing it here makes HasFormat start out
    // false.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(ClipboardTest, DibBlockRoundTripsAsA24BitBottomUpDib) {
    // 3 x 2, 8 bits: red, lime, blue over white, black, red.
    const Bytes colors = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0};
    // Rows are padded to 4 bytes and stored bottom row first. {3, 4, 0} is white, black, red,
    // below {0, 1, 2}, which is red, lime, blue. ClrUsed 5 limits the table to the 20 colour bytes
    // given.
    const Bytes pixels = {3, 4, 0, 0, 0, 1, 2, 0};
    Clipboard().SetAsHandle(CF_DIB, Block(MakeDIB(3, 2, 8, colors, pixels, 5)));
    EXPECT_TRUE(Clipboard().HasFormat(CF_DIB));
    // Only CF_DIB was set, yet CF_BITMAP is offered as well.
    EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));

    Clipboard().Open();
    const HGLOBAL dib = Clipboard().GetAsHandle(CF_DIB);
    ASSERT_NE(dib, 0u);
    // At 24 bits a row of 3 pixels takes 9 bytes, padded to 12. The bottom row is white, black,
    // red in BGR order, then comes red, lime, blue. There is no colour table, and the image size
    // is 24.
    const Bytes expected = MakeDIB(
        3, 2, 24, {}, {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0});
    EXPECT_EQ(Contents(dib), expected);
    Clipboard().Close();
    // The handle GetAsHandle gave belongs to the session, so after Close its size reads 0.
    EXPECT_EQ(GlobalSize(dib), 0u) << "freed when the session ends";
}

TEST_F(ClipboardTest, BlocksLiveUntilTheOutermostClose) {
    Clipboard().SetAsHandle(CF_DIB, Block(MakeDIB(1, 1, 24, {}, {1, 2, 3, 0})));
    Clipboard().Open();
    // The Open calls nest, so only the second Close ends the session.
    Clipboard().Open();
    const HGLOBAL dib = Clipboard().GetAsHandle(CF_DIB);
    const HBITMAP bitmap = Clipboard().GetAsHandle(CF_BITMAP);
    Clipboard().Close();
    // One 24-bit pixel is a 40-byte header plus a 3-byte row padded to 4, 44 in all. The block is
    // still live after the inner Close.
    EXPECT_EQ(GlobalSize(dib), 44u);
    BITMAP info{};
    EXPECT_TRUE(GetObject(bitmap, info));
    // The bitmap from CF_BITMAP has 32 bits per pixel, although the DIB had 24.
    EXPECT_EQ(info.bmBitsPixel, 32);
    Clipboard().Close();
    EXPECT_EQ(GlobalSize(dib), 0u);
    EXPECT_FALSE(GetObject(bitmap, info));
}

TEST_F(ClipboardTest, MalformedBlocksAreRefusedWithoutReadingPastThem) {
    // A 4 x 4 image at 24 bits has rows of 12 bytes, already a multiple of 4, so there are 48
    // pixel bytes and the block is 88 bytes.
    const Bytes full = MakeDIB(4, 4, 24, {}, Bytes(48, 7));
    Bytes hugeColors = MakeDIB(1, 1, 8, {}, {0, 0, 0, 0}, 0x10000000);
    Bytes badHeader = full;
    badHeader[0] = 200;
    // In order: one byte short, shorter than a header, bit count 2, zero width, and negative
    // width. Then 50000 x 50000 at 24 bits, which needs 150000 bytes a row and 7.5e9 in all, with
    // none given. Then a ClrUsed of 0x10000000, whose table would take 4 * 0x10000000 bytes. Last,
    // a header size of 200 in an 88-byte block.
    const Bytes cases[] = {
        Bytes(full.begin(), full.end() - 1), // one pixel byte short
        Bytes(full.begin(), full.begin() + 39),
        MakeDIB(4, 4, 2, {}, Bytes(48, 0)),
        MakeDIB(0, 4, 24, {}, Bytes(48, 0)),
        MakeDIB(-4, 4, 24, {}, Bytes(48, 0)),
        MakeDIB(50000, 50000, 24, {}, {}),
        hugeColors,
        badHeader,
    };
    // A valid picture is placed first, so each refusal happens with data already on the clipboard.
    Clipboard().SetAsHandle(CF_DIB, Block(MakeDIB(1, 1, 24, {}, {9, 9, 9, 0})));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_THROW(Clipboard().SetAsHandle(CF_DIB, Block(cases[i])), EClipboardException) << i;
    // 12345 is not a block made by Block, and it is refused as well.
    EXPECT_THROW(Clipboard().SetAsHandle(CF_DIB, 12345), EClipboardException);
}

TEST_F(ClipboardTest, ImagesOfOtherProgramsReadAsDibs) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(10, 20, 30));
    image.setPixel(1, 0, qRgb(200, 100, 50));

    QGuiApplication::clipboard()->setImage(image);
    Clipboard().Open();
    HGLOBAL dib = Clipboard().GetAsHandle(CF_DIB);
    ASSERT_NE(dib, 0u);
    // Qt's ARGB32 image reads back as a 24-bit bottom-up DIB in BGR order. (10, 20, 30) becomes
    // 30, 20, 10, and the 6-byte row is padded to 8.
    EXPECT_EQ(Contents(dib), MakeDIB(2, 1, 24, {}, {30, 20, 10, 50, 100, 200, 0, 0}));
    Clipboard().Close();

    // Only encoded PNG bytes, as a program in another toolkit offers them.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // QClipboard::setMimeData takes ownership of the QMimeData, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData("image/png", png);
    QGuiApplication::clipboard()->setMimeData(mime);
    // With only image/png offered, CF_BITMAP is still reported, and TBitmap::Assign decodes the
    // PNG.
    EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
    TBitmap pasted;
    pasted.Assign(&Clipboard());
    ASSERT_EQ(pasted.Width(), 2);
    EXPECT_EQ(pasted.Canvas()->GetPixels(1, 0), RGB(200, 100, 50));
}

TEST_F(ClipboardTest, EmptyClipboardHasNoPicture) {
    EXPECT_FALSE(Clipboard().HasFormat(CF_DIB));
    Clipboard().Open();
    // An empty clipboard gives a null handle without throwing. Only assigning it to a graphic
    // raises EInvalidGraphic.
    EXPECT_EQ(Clipboard().GetAsHandle(CF_DIB), 0u);
    Clipboard().Close();
    TBitmap bitmap;
    EXPECT_THROW(bitmap.Assign(&Clipboard()), EInvalidGraphic);
    TPicture picture;
    EXPECT_THROW(picture.Assign(&Clipboard()), EInvalidGraphic);
}

TEST_F(ClipboardTest, BitmapsAndPicturesTravelThroughTheSystemClipboard) {
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    bitmap.Canvas()->SetPixels(2, 1, clFuchsia);
    Clipboard().Assign(&bitmap);
    const QImage system = QGuiApplication::clipboard()->image();
    ASSERT_EQ(system.size(), QSize(3, 2));
    // The alpha byte is masked off. Fuchsia is full red and full blue, 0xFF00FF.
    EXPECT_EQ(system.pixel(2, 1) & 0xFFFFFF, 0xFF00FFu);

    TPicture picture;
    picture.Assign(&Clipboard());
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.GetGraphic()), nullptr);
    // The picture holds a TBitmap whose image equals the one copied.
    EXPECT_EQ(picture.Bitmap()->Image(), bitmap.Image());

    Clipboard().SetAsHandle(CF_DIB, 0); // no data: the clipboard is emptied
    EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
}

TEST_F(ClipboardTest, AnIndexedBitmapGoesAsADibOfItsDepthWithItsColours) {
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    bitmap.SetPixelFormat(pf8bit); // the standard 256 colours, red the tenth
    bitmap.Canvas()->SetPixels(2, 1, clRed);
    std::uint16_t format = 0;
    THandle data = 0;
    HPALETTE palette = 0;
    // The caller owns the returned block, which is freed as soon as its bytes are copied out.
    bitmap.SaveToClipboardFormat(format, data, palette);
    EXPECT_EQ(format, CF_DIB);
    const Bytes block = Contents(data);
    GlobalFree(data);
    // Header, 256 entries, two rows of 4 bytes, the bottom one first.
    ASSERT_EQ(block.size(), 40u + 4 * 256 + 2 * 4);
    // The bit count sits at offset 14 and ClrUsed at 32, as in the layout MakeDIB writes.
    EXPECT_EQ(block[14], 8);
    EXPECT_EQ(block[32] | block[33] << 8, 256);
    // Entry 9 starts at 40 + 4 * 9 = 76 and holds BGR 0, 0, 255.
    const std::size_t red = 40 + 4 * 9;
    EXPECT_EQ(Bytes(block.begin() + red, block.begin() + red + 3), (Bytes{0, 0, 255}));
    // Row y = 1 is the bottom row, so it is stored first, right after the table. Pixel (2, 1) is
    // at offset 2 of it and holds index 9, and pixel (1, 1) beside it holds index 0.
    EXPECT_EQ(block[40 + 4 * 256 + 2], 9);
    EXPECT_EQ(block[40 + 4 * 256 + 1], 0);
}

TEST_F(ClipboardTest, PaletteStaysWithThePictureItCameWith) {
    const PALETTEENTRY entry = {1, 2, 3, 0};
    Clipboard().Open();
    Clipboard().SetAsHandle(CF_DIB, Block(MakeDIB(1, 1, 24, {}, {1, 2, 3, 0})));
    // The palette is set in the same session as the DIB, so the two are offered together.
    Clipboard().SetAsHandle(CF_PALETTE, CreatePalette(&entry, 1));
    Clipboard().Close();
    EXPECT_TRUE(Clipboard().HasFormat(CF_DIB));
    EXPECT_TRUE(Clipboard().HasFormat(CF_PALETTE));
    const HPALETTE palette = Clipboard().GetAsHandle(CF_PALETTE);
    // Asking for zero entries with no buffer returns the number of entries in the palette, here 1.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 1u);

    QGuiApplication::clipboard()->setImage(QImage(1, 1, QImage::Format_RGB32)); // another program copies
    // Once another program replaces the contents, the palette format is gone, and the handle read
    // earlier now reports 0 entries.
    EXPECT_FALSE(Clipboard().HasFormat(CF_PALETTE));
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 0u);
}

} // namespace
