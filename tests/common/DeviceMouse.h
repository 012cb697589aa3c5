// The mouse as a screen drives it: at whole device pixels, through the window-system
// interface, so that Qt divides by the screen's scale and rounds for its widgets as it does
// for a real screen. Run under QT_SCALE_FACTOR, the positions a window gets have the fractions
// of that scale (x.5 at 2; x.333 and x.667 at 1.5).
#pragma once

#include <QByteArray>
#include <algorithm>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// Exported by QtGui; QTest declares it the same way.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

class TDeviceMouse {
public:
    // The mouse over the window of Widget, which must be shown.
    explicit TDeviceMouse(QWidget* Widget) : FTop(Widget->window()), FWindow(FTop->windowHandle()) {}

    double Scale() const { return FWindow->devicePixelRatio(); }

    // The device pixels that show the logical pixels Pixel .. Pixel + Count - 1 of Widget, as
    // columns (Across) or rows, in window device coordinates from the left or the top.
    std::vector<int> DevicePixels(QWidget* Widget, int Pixel, bool Across, int Count = 1) const {
        const QPoint origin = Widget->mapTo(FTop, QPoint(0, 0));
        const int logical = Pixel + (Across ? origin.x() : origin.y());
        std::vector<int> pixels;
        for (int d = int(std::ceil(logical * Scale())); d < std::ceil((logical + Count) * Scale()); ++d)
            pixels.push_back(d);
        return pixels;
    }
    // Device pixels along the diagonal of the square of Size x Size logical pixels from Corner
    // of Widget: each one tries a column and a row of the square.
    std::vector<QPoint> Diagonal(QWidget* Widget, QPoint Corner, int Size) const {
        const std::vector<int> columns = DevicePixels(Widget, Corner.x(), true, Size);
        const std::vector<int> rows = DevicePixels(Widget, Corner.y(), false, Size);
        std::vector<QPoint> points;
        for (std::size_t i = 0; i < std::max(columns.size(), rows.size()); ++i)
            points.emplace_back(columns[std::min(i, columns.size() - 1)], rows[std::min(i, rows.size() - 1)]);
        return points;
    }
    // The last device pixel of the logical pixel Pixel of Widget.
    QPoint LastDevicePixel(QWidget* Widget, QPoint Pixel) const {
        return QPoint(DevicePixels(Widget, Pixel.x(), true).back(),
                      DevicePixels(Widget, Pixel.y(), false).back());
    }
    void Move(QPoint Device, Qt::MouseButtons Held = Qt::NoButton) {
        Send(QEvent::MouseMove, Device, Held, Qt::NoButton);
    }
    void Press(QPoint Device, Qt::MouseButton Button = Qt::LeftButton) {
        Time() += 1000; // never taken with the press before for a double click
        Send(QEvent::MouseButtonPress, Device, Button, Button);
    }
    void Release(QPoint Device, Qt::MouseButton Button = Qt::LeftButton) {
        Send(QEvent::MouseButtonRelease, Device, Qt::NoButton, Button);
    }
    void Click(QPoint Device, Qt::MouseButton Button = Qt::LeftButton) {
        Move(Device);
        Press(Device, Button);
        Release(Device, Button);
    }
    // A second click right after the one before at the same place.
    void DoubleClick(QPoint Device) {
        Click(Device);
        Send(QEvent::MouseButtonPress, Device, Qt::LeftButton, Qt::LeftButton);
        Release(Device);
    }

private:
    void Send(QEvent::Type Type, QPoint Device, Qt::MouseButtons State, Qt::MouseButton Button) {
        const QPointF local = QPointF(Device) / Scale();
        qt_handleMouseEvent(FWindow, local, FWindow->mapToGlobal(local), State, Button, Type, Qt::NoModifier,
                            ++Time());
    }
    // One clock for every window: Qt compares each press with the last one.
    static int& Time() {
        static int time = 0;
        return time;
    }

    QWidget* FTop;
    QWindow* FWindow;
};

// The scale the test program was started with is the scale its windows got.
inline void ExpectRequestedScale(const TDeviceMouse& Mouse) {
    const QByteArray requested = qgetenv("QT_SCALE_FACTOR");
    EXPECT_DOUBLE_EQ(Mouse.Scale(), requested.isEmpty() ? 1.0 : requested.toDouble());
}
