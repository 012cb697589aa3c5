// The frame-set editor's mouse work on a scaled screen, driven at device pixels as the screen
// drives it: the colour under the mouse and the transparent colour taken by a click in the
// frame view, and the swatch picked in the transparent-colour dialog. Each device pixel takes
// the pixel or swatch it shows. The test program runs once more at scale 2 and at 1.5.
#include "SettingsFrames.h"
#include "common/DeviceMouse.h"
#include "widgets/WidgetTestSupport.h"

namespace {

// A frame of 16 x 16 whose pixel (x, y) has the palette index 16 y + x, every entry a colour of
// its own.
class ScaledMouseTest : public SettingsTestBase {
protected:
    void SetUp() override {
        SettingsTestBase::SetUp();
        auto frame = Picture(16, 16, 8, 256, {}, [](int x, int y) { return 16 * y + x; });
        Append(*frame);
        Select(1, 1);
        ShowAndActivate(*Form1);
    }
};

TEST_F(ScaledMouseTest, TheFrameViewTakesThePixelUnderTheMouseForTheSwatchAndTheTransparentColour) {
    QWidget* view = Form1->Image1->Widget();
    TDeviceMouse mouse(view);
    ExpectRequestedScale(mouse);
    const auto click = [&](int Dx, int Dy, int X, int Y) {
        mouse.Click(QPoint(Dx, Dy));
        SCOPED_TRACE(testing::Message() << "device (" << Dx << ", " << Dy << ")");
        EXPECT_EQ(Form1->Shape2->GetBrush().Color, PlainColor(16 * Y + X));
        EXPECT_EQ(Frame(0).TransparentIndex, 16 * Y + X);
        EXPECT_EQ(Frame(0).TransparentPoint, (TPoint{X, Y}));
    };
    for (const int line : {0, 15}) {
        const int lastRow = mouse.DevicePixels(view, line, false).back();
        const int lastColumn = mouse.DevicePixels(view, line, true).back();
        for (int x = 0; x < 16; ++x)
            for (const int dx : mouse.DevicePixels(view, x, true))
                click(dx, lastRow, x, line);
        for (int y = 0; y < 16; ++y)
            for (const int dy : mouse.DevicePixels(view, y, false))
                click(lastColumn, dy, line, y);
    }
}

// Swatches of 16 x 16 from (0, 0) of the dialog's picture; its left column and top row pick
// nothing.
TEST_F(ScaledMouseTest, TheSwatchDialogPicksTheSwatchUnderTheMouse) {
    Answers->OnForm([](TForm&) {
        QWidget* view = Form2->Image1->Widget();
        TDeviceMouse mouse(view);
        const auto press = [&](int Dx, int Dy, int Expected) {
            PickedIndex = 99;
            mouse.Click(QPoint(Dx, Dy));
            EXPECT_EQ(PickedIndex, Expected) << "device (" << Dx << ", " << Dy << ")";
        };
        const int row0 = mouse.DevicePixels(view, 8, false).back();
        const int column0 = mouse.DevicePixels(view, 8, true).back();
        // Both sides of every border between swatches, and the picture's edges.
        std::vector<int> probes{0, 1, 255};
        for (int j = 1; j < 16; ++j)
            probes.insert(probes.end(), {16 * j - 1, 16 * j});
        for (const int x : probes)
            for (const int dx : mouse.DevicePixels(view, x, true))
                press(dx, row0, x == 0 ? 99 : x / 16);
        for (const int y : probes)
            for (const int dy : mouse.DevicePixels(view, y, false))
                press(column0, dy, y == 0 ? 99 : 16 * (y / 16));
    });
    TDeviceMouse mouse(Form1->Shape1->Widget());
    mouse.Click(mouse.LastDevicePixel(Form1->Shape1->Widget(), QPoint(3, 3)));
    EXPECT_EQ(Answers->Log().size(), 1u);
}

} // namespace
