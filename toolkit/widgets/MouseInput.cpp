#include "toolkit/widgets/MouseInput.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <utility>

#include "toolkit/widgets/Application.h"
#include "toolkit/widgets/Control.h"

namespace {

bool IsMouseInput(const QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// A window's mouse event while Qt Widgets delivers it to the window's widgets. The copies Qt
// makes for its widgets keep the window's position, fraction and all, as their scene position.
struct TWindowEvent {
    const QWindow* Window;
    QPointF Position; // in the window, with the fraction the screen gave
    QEvent::Type Type;
    bool Routed;
};

} // namespace

class TMouseRouter : public QObject {
public:
    explicit TMouseRouter(QObject* Parent) : QObject(Parent) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    bool IsCopyOfCurrent(const QObject* Receiver, const QMouseEvent* Event) const;

private:
    bool DeliverWindowEvent(QWindow* Window, QMouseEvent* Event);
    void Route(QWidget* Top, const QMouseEvent* Event);
    static QWidget* InputWidgetAt(QWidget* Top, QPoint At);

    TWindowEvent* FCurrent = nullptr;
    // The input widget of the control that took the press, while a button is down.
    QPointer<QWidget> FCapture;
};

namespace {

QPointer<TMouseRouter> TheRouter;

} // namespace

// The input widget of the control under a pixel of a window (nullptr where no control takes
// input, such as a grid's scroll bar).
QWidget* TMouseRouter::InputWidgetAt(QWidget* Top, QPoint At) {
    if (!Top->rect().contains(At)) return nullptr;
    QWidget* deepest = Top->childAt(At);
    if (deepest == nullptr) deepest = Top;
    TControl* control = TControl::FromWidget(deepest);
    QWidget* input = control != nullptr ? control->InputWidget() : nullptr;
    return input != nullptr && (input == deepest || input->isAncestorOf(deepest)) ? input : nullptr;
}

// Only the application's filters see a move that no widget tracks, so the routing starts
// there, whichever widget Qt picks.
bool TMouseRouter::eventFilter(QObject* Watched, QEvent* Event) {
    if (!IsMouseInput(Event)) return false;
    auto* mouse = static_cast<QMouseEvent*>(Event);
    if (Watched->isWindowType()) return DeliverWindowEvent(static_cast<QWindow*>(Watched), mouse);
    if (FCurrent != nullptr && !FCurrent->Routed && IsCopyOfCurrent(Watched, mouse)) {
        FCurrent->Routed = true;
        Route(static_cast<QWidget*>(Watched)->window(), mouse);
    }
    return false;
}

// Qt Widgets delivers the event within this call, so which event is being delivered is known
// for exactly as long as the delivery lasts, modal loops a handler runs included. An event
// Qt Widgets hands to no widget (one blocked by a modal window, the press that a double click
// replaces) reaches no control either.
bool TMouseRouter::DeliverWindowEvent(QWindow* Window, QMouseEvent* Event) {
    TWindowEvent current{Window, Event->position(), Event->type(), false};
    TWindowEvent* outer = std::exchange(FCurrent, &current);
    static_cast<QObject*>(Window)->event(Event);
    FCurrent = outer;
    return true;
}

bool TMouseRouter::IsCopyOfCurrent(const QObject* Receiver, const QMouseEvent* Event) const {
    if (FCurrent == nullptr || !Receiver->isWidgetType() || Event->type() != FCurrent->Type) return false;
    const QWidget* top = static_cast<const QWidget*>(Receiver)->window();
    return top->windowHandle() == FCurrent->Window && Event->scenePosition() == FCurrent->Position;
}

// The control under the pixel takes the event; from a first press until the last button goes
// up, the control pressed takes them all, wherever the mouse goes.
void TMouseRouter::Route(QWidget* Top, const QMouseEvent* Event) {
    const QPoint at = PixelAt(FCurrent->Position);
    const bool firstPress = Event->type() != QEvent::MouseMove &&
                            Event->type() != QEvent::MouseButtonRelease &&
                            Event->buttons() == Event->button();
    const bool held = Event->buttons() != Qt::NoButton || Event->type() == QEvent::MouseButtonRelease;
    QWidget* input = held && !firstPress && FCapture && FCapture->window() == Top ? FCapture.data()
                                                                                  : InputWidgetAt(Top, at);
    // Set before the handler runs: a handler may open a modal window, whose events come first.
    FCapture = Event->buttons() != Qt::NoButton ? input : nullptr;
    // A disabled control (the frame list during playback) takes no mouse input, as on every desktop.
    if (input == nullptr || !input->isEnabled()) return;
    TControl* control = TControl::FromWidget(input);
    const TMouseInput mouse{Event->type(), Event->button(), Event->buttons(), Event->modifiers(),
                            input->mapFrom(Top, at)};
    RunHandler([&] { control->MouseInput(mouse); });
}

// A position that is whole on the device but came out a hair below a whole logical pixel in
// the division by the scale (33 / 1.1) still belongs to that pixel.
QPoint PixelAt(const QPointF& Point) {
    constexpr double Tolerance = 1e-6;
    return QPoint(static_cast<int>(std::floor(Point.x() + Tolerance)),
                  static_cast<int>(std::floor(Point.y() + Tolerance)));
}

void RouteWindowMouseInput() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || TheRouter != nullptr) return;
    TheRouter = new TMouseRouter(application); // goes with the Qt application
    application->installEventFilter(TheRouter);
}

bool RoutedFromWindow(const QObject* Receiver, const QMouseEvent* Event) {
    return TheRouter != nullptr && TheRouter->IsCopyOfCurrent(Receiver, Event);
}
