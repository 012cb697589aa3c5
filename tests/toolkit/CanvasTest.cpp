/*
 * Tests TCanvas drawing on a bitmap surface: fills and hatches, rectangle and ellipse outlines,
 * lines and pen modes, polygons, focus rectangles, pixel access, CopyRect and change events. The
 * fixture fills a TBitmap with Background and resets the brush and pen, so any pixel differing
 * from Background was drawn. Changed turns those pixels into a '#' and '.' picture, and Snapshot
 * takes a detached copy so XOR and NOT tests can check that drawing twice restores the surface.
 */
#include <gtest/gtest.h>

#include <set>

#include "toolkit/graphics/Graphics.h"

namespace {

// An unusual colour, so drawn pixels rarely happen to equal it.
constexpr TColor Background = RGB(10, 20, 30);

// A bitmap of Width x Height filled with Background, drawn on through its canvas.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(20, 16); }

    // Refills with a solid Background brush, then restores the default brush and pen so every test
    // starts from the same tools.
    void Reset(int Width, int Height) {
        Bitmap.SetSize(Width, Height);
        Canvas().Brush = TBrush{Background, bsSolid};
        Canvas().FillRect(Rect(0, 0, Width, Height));
        Canvas().Brush = TBrush{};
        Canvas().Pen = TPen{};
    }
    TCanvas& Canvas() { return *Bitmap.Canvas(); }
    TColor At(int X, int Y) { return Canvas().GetPixels(X, Y); }
    // The pixels differing from Background, as a picture of '#' and '.'.
    std::string Changed() {
        std::string picture;
        for (int y = 0; y < Bitmap.Height(); ++y) {
            for (int x = 0; x < Bitmap.Width(); ++x)
                picture += At(x, y) == Background ? '.' : '#';
            picture += '\n';
        }
        return picture;
    }
    // copy() makes a deep copy, so later drawing cannot change the snapshot through the shared
    // QImage data.
    QImage Snapshot() { return Bitmap.Image().copy(); }

    TBitmap Bitmap;
};

TEST_F(CanvasTest, FillRectCoversLeftTopInclusiveRightBottomExclusive) {
    Canvas().Brush.Color = clRed;
    // The rectangle covers x 2 to 4 and y 3 to 5, nine pixels in all.
    Canvas().FillRect(Rect(2, 3, 5, 6));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
            EXPECT_EQ(At(x, y), inside ? clRed : Background) << x << "," << y;
        }
}

TEST_F(CanvasTest, FillRectWithClearBrushOrEmptyRectDrawsNothing) {
    Canvas().Brush = TBrush{clRed, bsClear};
    Canvas().FillRect(Rect(0, 0, 20, 16));
    Canvas().Brush = TBrush{clRed, bsSolid};
    // A zero-width rectangle and one with crossed corners both draw nothing, because FillRect does
    // not normalise its corners.
    Canvas().FillRect(Rect(5, 5, 5, 9));
    Canvas().FillRect(Rect(8, 8, 4, 4));
    EXPECT_EQ(Changed().find('#'), std::string::npos);
}

TEST_F(CanvasTest, DiagCrossHatchIsAnEightPixelPatternAlignedToTheSurface) {
    Canvas().Brush = TBrush{clLime, bsDiagCross};
    Canvas().FillRect(Rect(0, 0, 8, 8));
    // At (11, 3), x % 8 = 3 and y % 8 = 3, so the pixel is on the hatch. The pattern follows
    // surface coordinates and does not restart at the rectangle's corner.
    Canvas().FillRect(Rect(11, 3, 19, 11)); // starts off the pattern's grid
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inFill = (x < 8 && y < 8) || (x >= 11 && x < 19 && y >= 3 && y < 11);
            const int px = x % 8, py = y % 8;
            const bool onHatch = px == py || px == 7 - py;
            EXPECT_EQ(At(x, y), inFill && onHatch ? clLime : Background) << x << "," << y;
        }
}

TEST_F(CanvasTest, RectangleOutlinesInsideWithThePenAndFillsWithTheBrush) {
    Canvas().Pen.Color = clRed;
    Canvas().Brush.Color = clBlue;
    // The right and bottom edges are exclusive, so the shape covers x 2 to 6 and y 2 to 5. The pen
    // outline is one pixel wide inside that box.
    Canvas().Rectangle(2, 2, 7, 6);
    EXPECT_EQ(Changed(), "....................\n"
                         "....................\n"
                         "..#####.............\n"
                         "..#####.............\n"
                         "..#####.............\n"
                         "..#####.............\n"
                         "....................\n"
                         "....................\n"
                         "....................\n"
                         "....................\n"
                         "....................\n"
                         "....................\n"
                         "....................\n"
                         "....................\n"
                         "....................\n"
                         "....................\n");
    EXPECT_EQ(At(2, 2), clRed);
    EXPECT_EQ(At(6, 5), clRed);
    EXPECT_EQ(At(3, 3), clBlue);
    EXPECT_EQ(At(5, 4), clBlue);
}

TEST_F(CanvasTest, WidePenRectangleKeepsItsOutlineInsideAndCornersMayBeSwapped) {
    Canvas().Pen = TPen{clRed, 2};
    Canvas().Brush.Color = clBlue;
    // A 2-pixel pen takes two pixels from each side of the 6 x 6 box, leaving a 2 x 2 interior at
    // x 4 and 5, y 3 and 4.
    Canvas().Rectangle(8, 7, 2, 1); // normalised to (2, 1) - (8, 7)
    for (int y = 1; y < 7; ++y)
        for (int x = 2; x < 8; ++x) {
            const bool inner = x >= 4 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(At(x, y), inner ? clBlue : clRed) << x << "," << y;
        }
    EXPECT_EQ(At(8, 4), Background);
    EXPECT_EQ(At(4, 7), Background);
}

TEST_F(CanvasTest, NotModeInvertsOutlineAndInteriorOnceSoTwiceRestores) {
    Canvas().SetPixels(4, 4, RGB(1, 2, 3));
    const QImage before = Snapshot();
    Canvas().Pen = TPen{clBlack, 2, psSolid, pmNot};
    Canvas().Brush.Color = clWhite;
    // The outline covers x 3, 4, 7, 8 and y 3, 4, 6, 7. pmNot inverts the interior instead of
    // brushing it, and each pixel is inverted once.
    Canvas().Rectangle(3, 3, 9, 8);
    EXPECT_EQ(At(3, 3), 0xFFFFFF ^ Background);
    EXPECT_EQ(At(5, 5), 0xFFFFFF ^ Background); // interior inverted, not brush-coloured
    // (4, 4) lies on the border, so its RGB(1, 2, 3) inverts to RGB(254, 253, 252).
    EXPECT_EQ(At(4, 4), RGB(254, 253, 252));
    EXPECT_EQ(At(9, 5), Background);
    Canvas().Rectangle(3, 3, 9, 8);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CanvasTest, LineLeavesOutItsEndPixelAndMovesThePen) {
    Canvas().Pen.Color = clRed;
    Canvas().MoveTo(2, 3);
    Canvas().LineTo(6, 3);
    EXPECT_EQ(Canvas().PenPos, Point(6, 3));
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(At(x, 3), clRed) << x;
    EXPECT_EQ(At(6, 3), Background);
    EXPECT_EQ(At(1, 3), Background);

    // The pen position (6, 3) was left undrawn by the first line, so the second line draws it as
    // its first pixel.
    Canvas().LineTo(6, 8); // continues from the pen position, drawing (6, 3) now
    for (int y = 3; y < 8; ++y)
        EXPECT_EQ(At(6, y), clRed) << y;
    EXPECT_EQ(At(6, 8), Background);
}

TEST_F(CanvasTest, DiagonalLineIsOnePixelPerStep) {
    Canvas().Pen.Color = clRed;
    Canvas().MoveTo(10, 1);
    Canvas().LineTo(2, 9);
    const std::string picture = Changed();
    // Going from (10, 1) to (2, 9) is eight diagonal steps. That gives eight pixels, with the end
    // pixel (2, 9) left out.
    EXPECT_EQ(std::count(picture.begin(), picture.end(), '#'), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(At(10 - i, 1 + i), clRed) << i;
}

TEST_F(CanvasTest, WidePenLineIsCentredOnTheLine) {
    Canvas().Pen = TPen{clRed, 3};
    Canvas().MoveTo(4, 8);
    Canvas().LineTo(10, 8);
    for (int y = 6; y <= 10; ++y)
        for (int x = 2; x <= 12; ++x) {
            // A thin line would cover x 4 to 9. The 3-pixel pen adds one pixel at each end and one
            // row above and below, giving x 3 to 10 and y 7 to 9.
            const bool covered = y >= 7 && y <= 9 && x >= 3 && x <= 10;
            EXPECT_EQ(At(x, y), covered ? clRed : Background) << x << "," << y;
        }
}

TEST_F(CanvasTest, XorLinesRestoreWhenDrawnTwice) {
    const QImage before = Snapshot();
    Canvas().Pen = TPen{clYellow, 2, psSolid, pmXor};
    Canvas().MoveTo(1, 1);
    Canvas().LineTo(17, 13);
    Canvas().LineTo(3, 12);
    EXPECT_NE(Snapshot(), before);
    Canvas().MoveTo(1, 1);
    Canvas().LineTo(17, 13);
    Canvas().LineTo(3, 12);
    EXPECT_EQ(Snapshot(), before);
}

// Each mode is tested on its own on one pixel.
TEST_F(CanvasTest, PenModesMixEachPixel) {
    // Red holds every pair of pen and destination bits (0x0F against 0x55), so each of the
    // sixteen modes gives a colour of its own.
    const TColor dest = RGB(0x0F, 0xF0, 0x3C);
    const TColor pen = RGB(0x55, 0x0F, 0xFF);
    const auto inverse = [](TColor c) { return c ^ 0xFFFFFF; };
    const struct {
        TPenMode Mode;
        TColor Expected;
    } cases[] = {{pmBlack, clBlack},
                 {pmWhite, clWhite},
                 {pmNop, dest},
                 {pmNot, inverse(dest)},
                 {pmCopy, pen},
                 {pmNotCopy, inverse(pen)},
                 {pmMergePenNot, pen | inverse(dest)},
                 {pmMaskPenNot, pen & inverse(dest)},
                 {pmMergeNotPen, inverse(pen) | dest},
                 {pmMaskNotPen, inverse(pen) & dest},
                 {pmMerge, dest | pen},
                 {pmNotMerge, inverse(dest | pen)},
                 {pmMask, dest & pen},
                 {pmNotMask, inverse(dest & pen)},
                 {pmXor, dest ^ pen},
                 {pmNotXor, inverse(dest ^ pen)}};
    std::set<TColor> distinct;
    for (const auto& c : cases)
        distinct.insert(c.Expected);
    // Because all sixteen expected colours differ, swapping two modes cannot pass.
    ASSERT_EQ(distinct.size(), std::size(cases));
    for (const auto& c : cases) {
        Canvas().SetPixels(5, 5, dest);
        Canvas().Pen = TPen{pen, 1, psSolid, c.Mode};
        Canvas().MoveTo(5, 5);
        // A one-pixel line from (5, 5) to (6, 5) touches only (5, 5).
        Canvas().LineTo(6, 5);
        EXPECT_EQ(At(5, 5), c.Expected) << c.Mode;
    }
}

TEST_F(CanvasTest, EllipseStaysInsideItsBoxAndTouchesEverySide) {
    Reset(24, 20);
    Canvas().Pen.Color = clRed;
    Canvas().Brush.Color = clBlue;
    // The right and bottom edges are exclusive, so the ellipse spans x 3 to 18 and y 2 to 13. It
    // mirrors x onto 21 - x and y onto 15 - y.
    Canvas().Ellipse(3, 2, 19, 14);
    int left = 100, top = 100, right = -1, bottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            if (At(x, y) == Background) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            // Mirror symmetric about the box's centre.
            EXPECT_EQ(At(x, y), At(3 + 18 - x, y)) << x << "," << y;
            EXPECT_EQ(At(x, y), At(x, 2 + 13 - y)) << x << "," << y;
        }
    EXPECT_EQ(left, 3);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(right, 18);
    EXPECT_EQ(bottom, 13);
    EXPECT_EQ(At(11, 8), clBlue);
    EXPECT_EQ(At(3, 8), clRed);
    EXPECT_EQ(At(3, 2), Background); // corner of the box
}

TEST_F(CanvasTest, EllipseInNotModeTouchesEachPixelOnce) {
    const QImage before = Snapshot();
    Canvas().Pen = TPen{clBlack, 3, psSolid, pmNot};
    Canvas().Ellipse(1, 1, 17, 15);
    // The centre (9, 8) lies inside and is inverted once. Drawing the ellipse again restores the
    // surface only if no pixel was touched twice.
    EXPECT_EQ(At(9, 8), 0xFFFFFF ^ Background);
    Canvas().Ellipse(1, 1, 17, 15);
    EXPECT_EQ(Snapshot(), before);
}

// Ellipses and rectangles of every kind the programs draw, and some they might: wide and
// clear pens, hatched and clear brushes, mixing pen modes, boxes with crossed corners, boxes
// partly or wholly off the surface, boxes too small to hold the pen. Pinned to the pixels they
// were first drawn with, so that a faster rasteriser changes none.
TEST_F(CanvasTest, ShapesOfEveryKindKeepTheirPixels) {
    Reset(96, 80);
    const TPenMode modes[] = {pmCopy, pmXor, pmNot, pmMask, pmNotMerge};
    const TBrushStyle brushes[] = {bsSolid, bsClear, bsDiagCross, bsHorizontal, bsFDiagonal};
    for (int i = 0; i < 80; ++i) {
        // Pen widths cycle from 0 to 4, every seventh pen starting at i = 3 is clear, and the
        // brush style changes every two shapes.
        Canvas().Pen =
            TPen{RGB(40 * i % 256, 255 - 3 * i, 90), i % 5, i % 7 == 3 ? psClear : psSolid, modes[i % 5]};
        Canvas().Brush = TBrush{RGB(200, 13 * i % 256, 31 * i % 256), brushes[(i / 2) % 5]};
        // x runs from -15 to 94 and y from -12 to 82, so some shapes lie partly or wholly off the
        // 96 x 80 surface.
        const int x = (i * 37) % 110 - 15, y = (i * 23) % 95 - 12;
        const int w = (i * 13) % 60 - 8, h = (i * 17) % 50 - 6; // negative: crossed corners
        if (i % 3 == 2)
            Canvas().Rectangle(x, y, x + w, y + h);
        else
            Canvas().Ellipse(x, y, x + w, y + h);
    }
    // Folds every pixel in row order into a 64-bit FNV-1a hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x) {
            hash ^= At(x, y);
            hash *= 1099511628211ull;
        }
    // A change to any single pixel changes this pinned value.
    EXPECT_EQ(hash, 9444009165213278635ull);
}

// Shapes that run past the surface's right edge stop at it: nothing wraps into the next row.
TEST_F(CanvasTest, ShapesPastTheRightEdgeStopThere) {
    Canvas().Brush = TBrush{clRed, bsSolid};
    // FrameRect uses the brush. The frame's right edge at x = 29 lies off the 20-pixel surface, so
    // column 19 only crosses its top and bottom rows.
    Canvas().FrameRect(Rect(15, 3, 30, 8));
    Canvas().Pen = TPen{clLime, 1, psSolid, pmCopy};
    Canvas().Polygon({TPoint{14, 10}, TPoint{40, 10}, TPoint{40, 14}, TPoint{14, 14}});
    for (int y = 0; y < 16; ++y) {
        // Column 0 staying Background shows that nothing wrapped into the next row.
        EXPECT_EQ(At(0, y), Background) << y;
        // The frame's top and bottom rows and the polygon's inside in the brush, its outline
        // rows in the pen.
        const bool brush = y == 3 || y == 7 || (y > 10 && y < 14);
        EXPECT_EQ(At(19, y), brush ? clRed : y == 10 || y == 14 ? clLime : Background) << y;
    }
    EXPECT_EQ(At(15, 5), clRed);
    // x = 15 is the frame's left edge and x = 16 is inside it, where FrameRect leaves pixels
    // alone.
    EXPECT_EQ(At(16, 5), Background);
}

TEST_F(CanvasTest, PolygonFillsAndOutlinesEachPixelOnce) {
    const QImage before = Snapshot();
    Canvas().Pen = TPen{clRed, 1, psSolid, pmXor};
    Canvas().Brush.Color = clBlue;
    const std::vector<TPoint> triangle = {Point(2, 2), Point(14, 2), Point(2, 12)};
    Canvas().Polygon(triangle);
    EXPECT_EQ(At(2, 2), clRed ^ Background);
    EXPECT_EQ(At(14, 2), clRed ^ Background);
    // The fill is XORed as well, and outline and fill do not overlap, so drawing twice restores
    // the surface.
    EXPECT_EQ(At(4, 4), clBlue ^ Background);
    // (12, 10) lies beyond the hypotenuse from (14, 2) to (2, 12).
    EXPECT_EQ(At(12, 10), Background);
    Canvas().Polygon(triangle);
    EXPECT_EQ(Snapshot(), before);
}

// Every border pixel whose coordinates add up to an even number is inverted, once, whatever
// the rectangle's size, its offset or how far it reaches past the surface; drawing it again
// restores the surface.
TEST_F(CanvasTest, FocusRectInvertsEveryOtherBorderPixelOnceAndTwiceRestores) {
    // Includes rectangles reaching past each edge, a one-pixel rectangle, an empty one and one
    // with crossed corners. The empty and crossed ones have no inside pixels and so change
    // nothing.
    const TRect rects[] = {Rect(2, 2, 10, 7),   Rect(3, 2, 10, 8),   Rect(2, 3, 11, 7),    Rect(5, 4, 6, 12),
                           Rect(2, 4, 9, 5),    Rect(3, 5, 4, 6),    Rect(4, 4, 6, 6),     Rect(-3, -2, 7, 9),
                           Rect(12, 9, 25, 21), Rect(-5, 6, 30, 11), Rect(-1, -1, 21, 17), Rect(6, -4, 9, 30),
                           Rect(8, 8, 4, 4),    Rect(5, 5, 5, 9),    Rect(19, 15, 20, 16)};
    for (const TRect& r : rects) {
        Reset(20, 16);
        const QImage before = Snapshot();
        Canvas().DrawFocusRect(r);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                const bool border = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
                // Parity comes from surface coordinates, not from the rectangle's corner, so an
                // odd offset shifts which border pixels flip.
                const bool inverted = inside && border && (x + y) % 2 == 0;
                EXPECT_EQ(At(x, y), inverted ? 0xFFFFFF ^ Background : Background)
                    << x << "," << y << " of " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
            }
        Canvas().DrawFocusRect(r);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(CanvasTest, PixelsOutsideTheSurfaceAreIgnored) {
    Canvas().SetPixels(-1, 0, clRed);
    Canvas().SetPixels(20, 0, clRed);
    EXPECT_EQ(Changed().find('#'), std::string::npos);
    // Reading outside the surface gives CLR_INVALID, and writing there changes nothing.
    EXPECT_EQ(At(20, 3), CLR_INVALID);
    EXPECT_EQ(At(0, -1), CLR_INVALID);
    Canvas().SetPixels(19, 15, clWindow); // system colours resolve
    // clWindow is stored as its resolved RGB value.
    EXPECT_EQ(At(19, 15), ColorToRGB(clWindow));
}

TEST_F(CanvasTest, DrawingFiresOnChange) {
    int changes = 0;
    Canvas().OnChange = [&](TObject*) { ++changes; };
    Canvas().FillRect(Rect(0, 0, 2, 2));
    // LineTo from the current pen position counts as one change, like the fill and the pixel set.
    Canvas().LineTo(3, 3);
    Canvas().SetPixels(1, 1, clRed);
    EXPECT_EQ(changes, 3);
}

TEST_F(CanvasTest, CopyRectStretchesWithTheCopyMode) {
    Canvas().SetPixels(0, 0, clRed);
    Canvas().SetPixels(1, 0, clLime);
    TBitmap target;
    target.SetSize(6, 2);
    // Each pixel of the 2 x 1 source becomes a 2 x 2 block. Columns 4 and 5 lie outside the
    // destination and keep the new bitmap's black.
    target.Canvas()->CopyRect(Rect(0, 0, 4, 2), &Canvas(), Rect(0, 0, 2, 1));
    EXPECT_EQ(target.Canvas()->GetPixels(1, 1), clRed);
    EXPECT_EQ(target.Canvas()->GetPixels(2, 0), clLime);
    EXPECT_EQ(target.Canvas()->GetPixels(4, 0), clBlack);
    target.Canvas()->CopyMode = SRCINVERT;
    target.Canvas()->CopyRect(Rect(0, 0, 4, 2), &Canvas(), Rect(0, 0, 2, 1));
    // SRCINVERT XORs the red source onto the red target, giving black.
    EXPECT_EQ(target.Canvas()->GetPixels(1, 1), clBlack);

    // The whole surface copied onto itself, moved one pixel right, reads it as it was.
    target.Canvas()->SetPixels(2, 0, clLime);
    target.Canvas()->CopyMode = SRCCOPY;
    // The destination runs one column past the 6-pixel surface. Old (2, 0) lime moves to (3, 0),
    // and the black at old (1, 0) and (3, 0) moves to (2, 0) and (4, 0). Lime does not spread, so
    // the source is read before it is overwritten.
    target.Canvas()->CopyRect(Rect(1, 0, 7, 2), target.Canvas(), Rect(0, 0, 6, 2));
    EXPECT_EQ(target.Canvas()->GetPixels(2, 0), clBlack);
    EXPECT_EQ(target.Canvas()->GetPixels(3, 0), clLime);
    EXPECT_EQ(target.Canvas()->GetPixels(4, 0), clBlack);
}

TEST(CanvasWithoutSurface, RefusesToDrawButMeasures) {
    TCanvas canvas;
    // Without a surface, drawing throws. Width reads 0, and TextWidth still measures text.
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    EXPECT_EQ(canvas.SurfaceWidth(), 0);
    EXPECT_GT(canvas.TextWidth("abc"), 0);
}

} // namespace
