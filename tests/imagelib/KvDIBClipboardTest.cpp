/*
 * Tests reading and writing a bitmap as a CF_DIB clipboard block. Saving yields the BMP file bytes
 * without the 14-byte file header, and loading that block gives back the same file. Loading
 * accepts core, info and longer headers and bitfield pixels, storing them with a 40-byte header.
 * Each malformed block throws its own message and leaves both the picture and the file-mapping
 * count unchanged. Only CF_DIB with a handle is accepted, and a picture can go through the
 * clipboard object by Assign.
 */
#include <gtest/gtest.h>

#include "KvDIBTestFiles.h"
#include "toolkit/graphics/Clipboard.h"
#include "toolkit/graphics/FileMapping.h"

namespace {

// Prefix of the messages raised by the internal image itself; bad block layouts instead carry the
// bitmap-level prefix held in badData below.
const std::string Op = "TKvInternalDIB.LoadFromClipboardFormat: ";

// Loads a block into an internal image holding a known picture; expects E with Message and
// the picture and all storage unchanged.
template <class E> void ExpectRejected(const TBytes& Bytes, const std::string& Message) {
    TKvDIB known;
    MakeTestDIB(known, 3, 2, 24);
    TKvInternalDIB& image = *known.InternalDIB;
    // Snapshot of the picture taken before the load; the failed load must leave it byte for byte
    // the same.
    const TBytes before = SavedBytes(image);
    // A failure that kept a mapping alive would raise this count, so equality after the throw
    // shows all storage made for the load was released.
    const std::size_t mappings = LiveFileMappings();
    const TTestBlock block(Bytes);
    try {
        // Only the handle is passed, so the format check of the outer bitmap is bypassed and the
        // block's contents alone decide.
        image.LoadFromClipboardFormat(block.Handle());
        ADD_FAILURE() << "no exception, expected " << Message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), Message);
    }
    EXPECT_EQ(SavedBytes(image), before);
    EXPECT_EQ(LiveFileMappings(), mappings);
}

// For each bit count, a 5 x -3 (top-down) picture is saved; the caller owns the returned global
// block and frees it only after loading it back into a copy.
TEST(KvDIBClipboard, SavedBlockIsHeaderColoursAndPixels) {
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        TKvDIB dib;
        MakeTestDIB(dib, 5, -3, bits);
        std::uint16_t format = 0;
        THandle data = 0;
        // A nonzero start value, so reading 0 afterwards shows the save wrote the palette handle
        // rather than leaving it alone.
        HPALETTE palette = 123;
        dib.SaveToClipboardFormat(format, data, palette);
        EXPECT_EQ(format, CF_DIB);
        EXPECT_EQ(palette, 0u);
        const TBytes block = BlockBytes(data);
        const TBytes file = SavedBytes(dib);
        // The same bytes as the file without its 14-byte header.
        EXPECT_EQ(block, TBytes(file.begin() + 14, file.end()));

        TKvDIB copy;
        // The copy saved as a file must match the original's file exactly, header included, so the
        // row order and colour table survive the round trip.
        copy.LoadFromClipboardFormat(CF_DIB, data, 0);
        EXPECT_EQ(SavedBytes(copy), file);
        GlobalFree(data);
    }
}

TEST(KvDIBClipboard, BlocksOfEveryHeaderForm) {
    // Slack after the pixels counts as pixel bytes.
    TTestDIB slack{.Width = 2, .ClrUsed = 2, .Table = GrayishTable(2), .Pixels = {1, 0, 0, 0, 5, 5}};
    TKvDIB dib;
    const TTestBlock slackBlock(slack.Block());
    dib.LoadFromClipboardFormat(CF_DIB, slackBlock.Handle(), 0);
    // Width 2 at 8 bits needs a 4-byte padded row and the height is 1, so 4 pixel bytes are
    // required; the 2 extra bytes are kept, giving 6.
    EXPECT_EQ(dib.InternalDIB->Infos.ImageSize, 6u);
    EXPECT_EQ(dib.GetPixels(0, 0), 1);

    // Core header: 16-bit width and height, and 3-byte table entries. At 1 bit the table has 2
    // entries, {1,2,3} and {4,5,6}; entry 1 is blue 4, green 5, red 6, hence RGB(6, 5, 4). Pixel
    // byte 0xA0 is 1010 0000, so pixels 0 to 2 read 1, 0, 1.
    TTestDIB core{
        .HeaderSize = 12, .Width = 3, .BitCount = 1, .Table = {1, 2, 3, 4, 5, 6}, .Pixels = {0xA0, 0, 0, 0}};
    const TTestBlock coreBlock(core.Block());
    dib.LoadFromClipboardFormat(CF_DIB, coreBlock.Handle(), 0);
    EXPECT_EQ(dib.InternalDIB->Infos.Header.biSize, 40u);
    EXPECT_EQ(dib.GetPaletteSize(), 2);
    EXPECT_EQ(dib.GetColors(1), RGB(6, 5, 4));
    EXPECT_EQ(dib.GetPixels(0, 0), 1);
    EXPECT_EQ(dib.GetPixels(1, 0), 0);
    EXPECT_EQ(dib.GetPixels(2, 0), 1);

    // 16-bit 5-6-5 masks, top-down. Pixel 0xFFFF expands to 248, 252, 248: each field is shifted
    // to the top of its byte without filling the low bits. 0xF800, 0x07E0 and 0x001F give pure
    // red, green and blue. The single table entry {10,20,30,0} is read as blue 10, green 20, red
    // 30.
    TTestDIB fields{.Width = 2, .Height = -2, .BitCount = 16, .Compression = BI_BITFIELDS, .ClrUsed = 1};
    fields.Masks = {0xF800, 0x07E0, 0x001F};
    fields.Table = {10, 20, 30, 0};
    fields.Pixels = {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00};
    const TTestBlock fieldsBlock(fields.Block());
    dib.LoadFromClipboardFormat(CF_DIB, fieldsBlock.Handle(), 0);
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(248, 252, 248)));
    EXPECT_EQ(dib.GetPixels(1, 0), int(RGB(248, 0, 0)));
    EXPECT_EQ(dib.GetPixels(0, 1), int(RGB(0, 252, 0)));
    EXPECT_EQ(dib.GetPixels(1, 1), int(RGB(0, 0, 248)));
    EXPECT_EQ(dib.GetColors(0), RGB(30, 20, 10));

    // The same with the longer headers, which hold the masks; and 32 bits with red in the
    // low byte and an alpha mask where the header has room for one.
    TTestDIB swapped{.Width = 1, .BitCount = 32, .Compression = BI_BITFIELDS, .Pixels = {1, 2, 3, 4}};
    swapped.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    for (std::uint32_t size : {52u, 56u, 108u, 124u}) {
        SCOPED_TRACE(size);
        // The same picture with the masks inside the header; a 52-byte header drops the fourth
        // (alpha) mask, and every form is still stored with a 40-byte header.
        fields.HeaderSize = size;
        const TTestBlock longBlock(fields.Block());
        dib.LoadFromClipboardFormat(CF_DIB, longBlock.Handle(), 0);
        EXPECT_EQ(dib.InternalDIB->Infos.Header.biSize, 40u);
        EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(248, 252, 248)));
        EXPECT_EQ(dib.GetPixels(1, 1), int(RGB(0, 0, 248)));
        EXPECT_EQ(dib.GetColors(0), RGB(30, 20, 10));

        swapped.HeaderSize = size;
        const TTestBlock swappedBlock(swapped.Block());
        dib.LoadFromClipboardFormat(CF_DIB, swappedBlock.Handle(), 0);
        // Pixel bytes 1,2,3,4 read as 0x04030201; the red mask 0xFF gives 1, green 2, blue 3.
        EXPECT_EQ(dib.GetPixels(0, 0), int(RGB(1, 2, 3)));
    }
}

TEST(KvDIBClipboard, MalformedBlocksAreRefusedAndTheImageKept) {
    // 2 x 2 at 8 bits: 4-byte rows, so 8 pixel bytes, with a 2-entry table of 8 bytes.
    TTestDIB good{.Width = 2, .Height = 2, .ClrUsed = 2, .Table = GrayishTable(2), .Pixels = TBytes(8, 1)};
    const std::string badData = "TKvDIB.LoadFromClipboardFormat: Invalid Clipboard Data";

    TTestDIB os2 = good;
    // 64 is not among the header sizes the previous test loads.
    os2.HeaderSize = 64;
    ExpectRejected<EKvDIBInvalidDIB>(os2.Block(), badData);
    // Blocks too short for their own header or colour table.
    const TBytes whole = good.Block();
    // 3 bytes cannot hold the header size field, 30 bytes cut the 40-byte header, and 44 bytes
    // hold the header and only one of the two 4-byte colours.
    ExpectRejected<EKvDIBInvalidDIB>(TBytes(whole.begin(), whole.begin() + 3), badData);
    ExpectRejected<EKvDIBInvalidDIB>(TBytes(whole.begin(), whole.begin() + 30), badData);
    ExpectRejected<EKvDIBInvalidDIB>(TBytes(whole.begin(), whole.begin() + 44), badData);
    TTestDIB manyColors = good;
    // 0x10000000 entries would need a 1 GiB table, far past the block's end; 0x80000000 is refused
    // with its own message instead.
    manyColors.ClrUsed = 0x10000000;
    ExpectRejected<EKvDIBInvalidDIB>(manyColors.Block(), badData);
    manyColors.ClrUsed = 0x80000000;
    ExpectRejected<EKvDIBInvalidDIB>(manyColors.Block(), Op + "Invalid Color Count");

    // One byte short of the 8 pixel bytes.
    ExpectRejected<EKvDIBInvalidDIB>(TBytes(whole.begin(), whole.end() - 1), Op + "Image Data is Too Short");
    // Width 3 at 16 bits is 6 bytes, padded to 8 per row; two rows need 16 bytes and 15 are given.
    TTestDIB rows16{.Width = 3, .Height = 2, .BitCount = 16, .Pixels = TBytes(15, 0)};
    ExpectRejected<EKvDIBInvalidDIB>(rows16.Block(), Op + "Image Data is Too Short");

    TTestDIB flat = good;
    flat.Height = 0;
    ExpectRejected<EKvDIBInvalidDIB>(flat.Block(), Op + "Invalid Width or Height");
    TTestDIB bits2 = good;
    bits2.BitCount = 2;
    ExpectRejected<EKvDIBInvalidDIB>(bits2.Block(), Op + "Invalid biBitCount");
    TTestDIB zeroMask{.Width = 1, .BitCount = 32, .Compression = BI_BITFIELDS, .Pixels = TBytes(4, 0)};
    zeroMask.Masks = {0, 0xFF00, 0xFF};
    ExpectRejected<EKvDIBInvalidDIB>(zeroMask.Block(), Op + "Invalid Masks");
    // 30000 x 30000 at 4 bytes is 3.6e9 bytes, and the second pair is the int32 extremes; both
    // report the size and not the 4-byte pixel data as too short.
    for (auto [width, height] : {std::pair{30000, 30000}, {2147483647, -2147483647 - 1}}) {
        TTestDIB huge{.Width = width, .Height = height, .BitCount = 32, .Pixels = TBytes(4, 0)};
        ExpectRejected<EKvDIBInvalidDIB>(huge.Block(), Op + "Image is Too Large");
    }
}

TEST(KvDIBClipboard, OnlyDIBDataIsAccepted) {
    TKvDIB dib;
    MakeTestDIB(dib, 2, 2, 8);
    const TBytes before = SavedBytes(dib);
    // A valid minimal block, so the CF_BITMAP case fails on its format and not on its data.
    const TTestBlock block(TTestDIB{.Pixels = {0, 0, 0, 0}}.Block());
    const std::string message = "TKvDIB.LoadFromClipboardFormat: Invalid Clipboard Format or No Data";
    // A wrong format with good data, and CF_DIB with a null handle; both must throw
    // EInvalidGraphic and leave the picture as it was.
    for (auto [format, data] : {std::pair<std::uint16_t, THandle>{CF_BITMAP, block.Handle()}, {CF_DIB, 0}}) {
        try {
            dib.LoadFromClipboardFormat(format, data, 0);
            ADD_FAILURE();
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(SavedBytes(dib), before);
    }
    // A failed read leaves the bitmap with a blank 1 x 1 image.
    const TTestBlock bad(TBytes(8, 0));
    EXPECT_THROW(dib.LoadFromClipboardFormat(CF_DIB, bad.Handle(), 0), EKvDIBInvalidDIB);
    EXPECT_EQ(dib.Width(), 1);
    EXPECT_EQ(dib.GetPaletteSize(), 2);
}

TEST(KvDIBClipboard, AssigningTheClipboardLoadsItsDIB) {
    TKvDIB source;
    MakeTestDIB(source, 4, 3, 24);
    // Assigning the bitmap to the clipboard puts its DIB there, and assigning the clipboard to
    // another bitmap loads it back.
    Clipboard().Assign(&source);
    TKvDIB pasted;
    pasted.Assign(&Clipboard());
    EXPECT_TRUE(SamePicture(pasted, source));

    Clipboard().Clear();
    // An empty clipboard has no DIB, so the paste fails with EInvalidGraphic.
    EXPECT_THROW(pasted.Assign(&Clipboard()), EInvalidGraphic);
    // The clipboard was closed again after the failure.
    Clipboard().Assign(&source);
    // This paste succeeding shows the failure above did not leave the clipboard unusable.
    pasted.Assign(&Clipboard());
    EXPECT_EQ(pasted.Width(), 4);
}

} // namespace
