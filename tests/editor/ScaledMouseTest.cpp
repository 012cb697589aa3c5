// The editor's mouse work on a scaled screen, driven at device pixels as the screen drives it:
// placing a cast by clicking the frame view at every zoom, and the swatch and the pick of the
// frame and cast transparency pickers at every picker zoom. Each device pixel takes the
// picture pixel it shows. The pictures' colours give their coordinates. The test program runs
// once more at scale 2 and at 1.5.
#include "EditorForms.h"
#include "common/DeviceMouse.h"
#include "widgets/WidgetTestSupport.h"

namespace {

constexpr int PictureWidth = 24;
constexpr int PictureHeight = 16;

TColor Encoded(int X, int Y) {
    return RGB(std::uint8_t(X * 10), std::uint8_t(Y * 10), 0x80);
}

void EncodePixels(TBitmap& Picture) {
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x)
            Picture.Canvas()->SetPixels(x, y, Encoded(x, y));
}

class ScaledMouseTest : public EditorFormsTest {
protected:
    void SetUp() override {
        EditorFormsTest::SetUp();
        CreateForms();
        form = MobrelForm;
        MakeMainImage(PictureWidth, PictureHeight, 0);
        EncodePixels(*Doc().MainImage);
        Doc().RebuildCanvas();
        ShowAndActivate(*form);
    }

    // A click on the middle of a control of the main window.
    void ClickOn(TControl& Control) {
        TDeviceMouse mouse(Control.Widget());
        mouse.Click(
            mouse.LastDevicePixel(Control.Widget(), QPoint(Control.GetWidth() / 2, Control.GetHeight() / 2)));
    }

    // In the open picker, at Zoom: every device pixel of the probed picture pixels shows that
    // pixel in the swatch; then a click on the last device pixel of the last picture pixel.
    static void HoverAndPick(int Zoom) {
        for (int z = 1; z < Zoom; ++z)
            transfrm->Button1->Click();
        QWidget* view = transfrm->Image1->Widget();
        TDeviceMouse mouse(view);
        for (const QPoint p :
             {QPoint(0, 0), QPoint(1, 1), QPoint(11, 6), QPoint(PictureWidth - 1, PictureHeight - 1)})
            for (const QPoint device : mouse.Diagonal(view, p * Zoom, Zoom)) {
                mouse.Move(device);
                EXPECT_EQ(transfrm->Shape1->GetBrush().Color, Encoded(p.x(), p.y()))
                    << "zoom " << Zoom << ", device (" << device.x() << ", " << device.y() << ")";
            }
        mouse.Click(mouse.LastDevicePixel(view, QPoint(PictureWidth * Zoom - 1, PictureHeight * Zoom - 1)));
    }

    TMobrelForm* form = nullptr;
};

TEST_F(ScaledMouseTest, AClickOnTheFrameViewPlacesTheCastOnThePixelUnderItAtEveryZoom) {
    AddCast(0, 1, 1, 0x0000FF);
    form->PlacementAnchor = 4;
    TScoreChannel& channel = Doc().Channels[0];
    QWidget* view = form->Image1->Widget();
    TDeviceMouse mouse(view);
    ExpectRequestedScale(mouse);
    const auto click = [&](QPoint Device, TPoint Expected) {
        if (form->score->Col() == 200) form->score->SetCol(1);
        const int frame = form->score->Col() - 1;
        mouse.Click(Device);
        EXPECT_EQ(channel.Positions[frame], Expected)
            << "device (" << Device.x() << ", " << Device.y() << ")";
        EXPECT_EQ(form->score->Col(), frame + 2);
    };
    for (int zoom = 1; zoom <= 4; ++zoom) {
        form->kakudaibtn->ClickItem(zoom - 1);
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        // The last canvas pixel that the scroll box shows whole.
        const TPoint last{std::min(view->width(), form->ScrollBox1->ClientWidth()) / zoom - 1,
                          std::min(view->height(), form->ScrollBox1->ClientHeight()) / zoom - 1};
        for (const TPoint p : {TPoint{0, 0}, TPoint{51, 50}, last})
            for (const QPoint device : mouse.Diagonal(view, QPoint(p.X, p.Y) * zoom, zoom))
                click(device, p);
    }
}

TEST_F(ScaledMouseTest, TheFramePickerShowsAndPicksThePixelUnderTheMouseAtEveryZoom) {
    for (int zoom = 1; zoom <= 4; ++zoom) {
        Doc().FramePoints[0] = TPoint{-1, 0};
        Answers->OnForm([zoom](TForm& Form) {
            EXPECT_EQ(Form.GetCaption(), "背景透過色設定");
            HoverAndPick(zoom);
        });
        ClickOn(*form->Shape2);
        EXPECT_EQ(Doc().FramePoints[0], (TPoint{PictureWidth - 1, PictureHeight - 1})) << "zoom " << zoom;
    }
}

TEST_F(ScaledMouseTest, TheCastPickerShowsAndPicksThePixelUnderTheMouseAtEveryZoom) {
    AddCast(0, PictureWidth, PictureHeight, 0);
    TScoreChannel& channel = Doc().Channels[0];
    EncodePixels(*channel.Cast(0));
    for (int zoom = 1; zoom <= 4; ++zoom) {
        channel.CastKeyPoint[0] = TPoint{0, 0};
        Answers->OnForm([zoom](TForm& Form) {
            EXPECT_EQ(Form.GetCaption(), "キャスト透過色設定");
            HoverAndPick(zoom);
        });
        ClickOn(*form->Shape3);
        EXPECT_EQ(channel.CastKeyPoint[0], (TPoint{PictureWidth - 1, PictureHeight - 1})) << "zoom " << zoom;
    }
}

} // namespace
