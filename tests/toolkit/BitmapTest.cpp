/*
 * Tests TBitmap's sizing, pixel format and palette, transparency, drawing onto canvases, Assign
 * and change notification. Fill paints a bitmap through its canvas brush, DepthOf reads the depth
 * from GetObject on the bitmap handle, and Entries lists a palette as colours so whole palettes
 * can be compared. TSolidGraphic is a minimal TGraphic whose only real behaviour is Draw, so
 * Assign has to draw it to get pixels.
 */
#include <gtest/gtest.h>

#include "toolkit/graphics/Graphics.h"

namespace {

// A bitmap of the given size filled with Color.
void Fill(TBitmap& Bitmap, int Width, int Height, TColor Color) {
    Bitmap.SetSize(Width, Height);
    Bitmap.Canvas()->Brush.Color = Color;
    Bitmap.Canvas()->FillRect(Rect(0, 0, Width, Height));
}

int DepthOf(TBitmap& Bitmap) {
    BITMAP info{};
    // If GetObject fails, the failure is recorded and the zero-initialised depth of 0 is returned.
    EXPECT_TRUE(GetObject(Bitmap.GetHandle(), info));
    return info.bmBitsPixel;
}

// A palette's entries as colours.
std::vector<TColor> Entries(HPALETTE Palette) {
    // With a count of 0 and a null buffer the call returns the entry count, which sizes the vector
    // for the second call.
    std::vector<PALETTEENTRY> entries(GetPaletteEntries(Palette, 0, 0, nullptr));
    GetPaletteEntries(Palette, 0, static_cast<unsigned>(entries.size()), entries.data());
    std::vector<TColor> colors;
    for (const PALETTEENTRY& e : entries)
        colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
    return colors;
}

TEST(BitmapTest, NewBitmapIsEmptyAndGrowsBlack) {
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetWidth(5);
    // A bitmap stays empty until both its width and its height are nonzero.
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetHeight(3);
    EXPECT_FALSE(bitmap.Empty());
    EXPECT_EQ(bitmap.Canvas()->GetPixels(4, 2), clBlack);
    EXPECT_EQ(bitmap.Canvas()->SurfaceWidth(), 5);
    EXPECT_EQ(bitmap.Canvas()->SurfaceHeight(), 3);
}

TEST(BitmapTest, ResizingKeepsThePixelsInsideBothSizes) {
    TBitmap bitmap;
    Fill(bitmap, 4, 4, clRed);
    bitmap.Canvas()->SetPixels(1, 2, clBlue);
    // Rows 0 to 2 and columns 0 to 3 of the old 4 x 4 picture survive. The new columns 4 and 5 are
    // black.
    bitmap.SetWidth(6);
    bitmap.SetHeight(3);
    EXPECT_EQ(bitmap.Canvas()->GetPixels(1, 2), clBlue);
    EXPECT_EQ(bitmap.Canvas()->GetPixels(3, 0), clRed);
    EXPECT_EQ(bitmap.Canvas()->GetPixels(4, 0), clBlack);
    EXPECT_EQ(bitmap.Canvas()->GetPixels(5, 2), clBlack);
    bitmap.SetWidth(2);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Canvas()->GetPixels(1, 2), clBlue);
    EXPECT_THROW(bitmap.SetWidth(-1), EInvalidGraphicOperation);
}

TEST(BitmapTest, ASizePastThePictureLimitIsRefusedAndTheBitmapKept) {
    TBitmap bitmap;
    Fill(bitmap, 2, 2, clRed);
    // 16384 x 16385 pixels of 32 bits pass 1 GiB.
    EXPECT_THROW(bitmap.SetSize(16384, 16385), EOutOfResources);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Canvas()->GetPixels(1, 1), clRed);
}

TEST(BitmapTest, PixelFormatSetsTheReportedDepthAndAPalette) {
    TBitmap bitmap;
    bitmap.SetSize(3, 3);
    // A new bitmap reports 32 bits and has no palette.
    EXPECT_EQ(DepthOf(bitmap), 32);
    EXPECT_EQ(bitmap.GetPalette(), 0u);
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(DepthOf(bitmap), 24);
    bitmap.SetPixelFormat(pf1bit);
    EXPECT_EQ(DepthOf(bitmap), 1);
    // pf1bit gets a two-entry black and white palette.
    EXPECT_EQ(Entries(bitmap.GetPalette()), (std::vector<TColor>{clBlack, clWhite}));
    bitmap.SetPixelFormat(pf8bit); // keeps the palette it has
    EXPECT_EQ(DepthOf(bitmap), 8);
    EXPECT_EQ(Entries(bitmap.GetPalette()).size(), 2u);
    // pfDevice drops the palette, so the later pf8bit builds a full 256-entry one.
    bitmap.SetPixelFormat(pfDevice);
    EXPECT_EQ(DepthOf(bitmap), 32);
    EXPECT_EQ(bitmap.GetPalette(), 0u);
    bitmap.SetPixelFormat(pf8bit);
    EXPECT_EQ(Entries(bitmap.GetPalette()).size(), 256u);
    bitmap.SetPixelFormat(pf4bit);
    EXPECT_EQ(DepthOf(bitmap), 4);
}

TEST(BitmapTest, SetPaletteTakesOwnershipAndDeletesTheOldOne) {
    TBitmap bitmap;
    const PALETTEENTRY red = {255, 0, 0, 0};
    const HPALETTE first = CreatePalette(&red, 1);
    bitmap.SetPalette(first);
    EXPECT_EQ(bitmap.GetPalette(), first);
    const HPALETTE second = CopyPalette(first);
    bitmap.SetPalette(second);
    // A handle that has been deleted reports zero entries.
    EXPECT_EQ(GetPaletteEntries(first, 0, 0, nullptr), 0u); // deleted
    EXPECT_EQ(GetPaletteEntries(second, 0, 0, nullptr), 1u);
}

TEST(BitmapTest, TransparentBitmapLeavesItsTransparentColourOut) {
    TBitmap sprite;
    Fill(sprite, 3, 2, clLime);
    sprite.Canvas()->SetPixels(1, 0, clRed);
    TBitmap target;
    Fill(target, 8, 6, clBlue);

    // The bottom-left pixel (0, 1) is lime.
    sprite.SetTransparent(true); // tmAuto: the bottom-left pixel's colour
    EXPECT_EQ(sprite.GetTransparentColor(), clLime);
    // Drawn at (2, 1), sprite pixel (1, 0) lands on (3, 1). The lime pixels at (2, 1) and (4, 2)
    // are left out, so blue shows through.
    target.Canvas()->Draw(2, 1, &sprite);
    EXPECT_EQ(target.Canvas()->GetPixels(3, 1), clRed);
    EXPECT_EQ(target.Canvas()->GetPixels(2, 1), clBlue);
    EXPECT_EQ(target.Canvas()->GetPixels(4, 2), clBlue);

    sprite.SetTransparentColor(clRed);
    EXPECT_EQ(sprite.TransparentMode, tmFixed);
    // The 3 x 2 sprite is stretched into a 6 x 2 box at y = 3. Sprite column 1 becomes x = 2 and
    // 3, and its red top pixel is now the transparent colour, so blue shows.
    target.Canvas()->StretchDraw(Rect(0, 3, 6, 5), &sprite); // twice as wide
    EXPECT_EQ(target.Canvas()->GetPixels(0, 3), clLime);
    EXPECT_EQ(target.Canvas()->GetPixels(2, 3), clBlue);
    EXPECT_EQ(target.Canvas()->GetPixels(3, 3), clBlue);
    EXPECT_EQ(target.Canvas()->GetPixels(5, 4), clLime);

    sprite.SetTransparent(false);
    target.Canvas()->Draw(5, 0, &sprite);
    // With transparency off, the red sprite pixel (1, 0) appears at (6, 0).
    EXPECT_EQ(target.Canvas()->GetPixels(6, 0), clRed);
}

TEST(BitmapTest, DrawUsesTheTargetsCopyModeAndCanDrawOntoItself) {
    TBitmap bitmap;
    Fill(bitmap, 4, 2, RGB(0x0F, 0, 0));
    bitmap.Canvas()->SetPixels(0, 0, RGB(0xF0, 0, 0));
    TBitmap target;
    Fill(target, 4, 2, RGB(0x33, 0, 0));
    target.Canvas()->CopyMode = SRCPAINT;
    target.Canvas()->Draw(0, 0, &bitmap);
    // SRCPAINT ORs source and target: 0xF0 | 0x33 = 0xF3 and 0x0F | 0x33 = 0x3F.
    EXPECT_EQ(target.Canvas()->GetPixels(0, 0), RGB(0xF3, 0, 0));
    EXPECT_EQ(target.Canvas()->GetPixels(1, 0), RGB(0x3F, 0, 0));

    bitmap.Canvas()->StretchDraw(Rect(1, 0, 4, 2), &bitmap);
    EXPECT_EQ(bitmap.Canvas()->GetPixels(1, 0), RGB(0xF0, 0, 0));
    // (2, 0) keeps 0x0F. If the stretched copy had read the source after writing 0xF0 into column
    // 1, 0xF0 would have spread there.
    EXPECT_EQ(bitmap.Canvas()->GetPixels(2, 0), RGB(0x0F, 0, 0));
}

TEST(BitmapTest, AssignSharesThePixelsUntilEitherSideIsDrawnOnAndCopiesFormatPaletteAndTransparency) {
    TBitmap source;
    Fill(source, 3, 2, clAqua);
    source.SetPixelFormat(pf8bit);
    source.SetTransparentColor(clAqua);
    source.SetTransparent(true);
    TBitmap copy;
    copy.Assign(&source);
    // Both bitmaps share one pixel buffer, so their image bits have the same address.
    EXPECT_EQ(copy.Image().constBits(), source.Image().constBits());
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.GetPixelFormat(), pf8bit);
    // The copy gets its own palette handle with the same entries.
    EXPECT_NE(copy.GetPalette(), source.GetPalette());
    EXPECT_EQ(Entries(copy.GetPalette()), Entries(source.GetPalette()));
    EXPECT_TRUE(copy.GetTransparent());
    EXPECT_EQ(copy.TransparentMode, tmFixed);
    EXPECT_EQ(copy.GetTransparentColor(), clAqua);
    copy.Canvas()->SetPixels(0, 0, clRed);
    // Drawing on the copy detaches it, so the source keeps aqua.
    EXPECT_EQ(source.Canvas()->GetPixels(0, 0), clAqua);
    EXPECT_EQ(copy.Canvas()->GetPixels(1, 0), clAqua);

    // The other way round: the source drawn on after sharing leaves the copy as it was.
    TBitmap second;
    second.Assign(&source);
    source.Canvas()->FillRect(Rect(0, 0, 3, 2));
    EXPECT_EQ(second.Canvas()->GetPixels(2, 1), clAqua);

    // Assigning null empties the bitmap.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
}

// A graphic that cannot convert itself: the bitmap draws it.
class TSolidGraphic : public TGraphic {
public:
    std::string ClassName() const override { return "TSolidGraphic"; }
    // Fills whatever rectangle it is given with fuchsia, so the bitmap's pixels show that Assign
    // drew it at 3 x 2.
    void Draw(TCanvas* ACanvas, const TRect& Rect) override {
        ACanvas->Brush.Color = clFuchsia;
        ACanvas->FillRect(Rect);
    }
    bool GetEmpty() override { return false; }
    int GetHeight() override { return 2; }
    int GetWidth() override { return 3; }
    void SetHeight(int) override {}
    void SetWidth(int) override {}
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
    void LoadFromClipboardFormat(std::uint16_t, THandle, HPALETTE) override {}
    void SaveToClipboardFormat(std::uint16_t&, THandle&, HPALETTE&) override {}
};

TEST(BitmapTest, AssignDrawsOtherGraphicsAndRefusesOtherObjects) {
    TBitmap bitmap;
    TSolidGraphic graphic;
    bitmap.Assign(&graphic);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Canvas()->GetPixels(2, 1), clFuchsia);
    TCanvas canvas;
    // A canvas is not a graphic, so Assign refuses it.
    EXPECT_THROW(bitmap.Assign(&canvas), EConvertError);
}

TEST(BitmapTest, ChangesFireOnChange) {
    TBitmap bitmap;
    int changes = 0;
    bitmap.OnChange = [&](TObject*) { ++changes; };
    bitmap.SetSize(2, 2);
    bitmap.Canvas()->FillRect(Rect(0, 0, 1, 1));
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetSize(2, 2); // unchanged
    // SetSize, FillRect and SetPixelFormat fire once each. A SetSize to the same size fires
    // nothing.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(bitmap.Modified);
}

} // namespace
