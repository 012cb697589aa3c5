// Mouse input in whole logical pixels at any screen scale.
//
// On a scaled screen the window system reports device pixels, so the position a window
// receives has a fraction (x.5 at scale 2; x.333 and x.667 at 1.5). Qt Widgets rounds it to
// the nearest pixel before a widget sees it, which takes the last device column of a pixel for
// the next pixel. The toolkit therefore takes the position from the window's own event,
// floors it to the logical pixel that contains it, and hands it to the control under that
// pixel, or to the control that holds the mouse while a button is down.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointF>

class QMouseEvent;
class QObject;

// A press, release, double click or move, at a pixel of the control's input widget.
struct TMouseInput {
    QEvent::Type Type = QEvent::MouseMove;
    Qt::MouseButton Button = Qt::NoButton;
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Modifiers;
    QPoint At;
};

// The logical pixel that contains Point.
QPoint PixelAt(const QPointF& Point);

// Routes the mouse events of every window of the application to the controls (once per
// Qt application; later calls do nothing).
void RouteWindowMouseInput();

// True when Event, arriving at Receiver, is Qt's own copy of the window event being routed:
// the control under the pixel has had it already.
bool RoutedFromWindow(const QObject* Receiver, const QMouseEvent* Event);
