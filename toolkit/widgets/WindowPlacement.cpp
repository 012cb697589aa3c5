#include "toolkit/widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include "toolkit/widgets/Application.h"
#include "toolkit/widgets/Form.h"

namespace {

QMargins NominalFrame(const QWidget& Window) {
    if (Window.windowFlags() & Qt::FramelessWindowHint) return QMargins();
    return QMargins(4, 4 + 19, 4, 4);
}

// The screen holding the centre of Bounds, else the one it overlaps most, else the primary.
const QScreen* ScreenOf(const QRect& Bounds) {
    if (const QScreen* screen = QGuiApplication::screenAt(Bounds.center())) return screen;
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry() & Bounds;
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// Twice the centre of Rect, so that an odd size loses no half pixel.
QPoint DoubleCentre(const QRect& Rect) {
    return QPoint(2 * Rect.left() + Rect.width(), 2 * Rect.top() + Rect.height());
}

// The top-left corner that puts a rectangle of Size round the centre given doubled.
QPoint AroundCentre(QPoint DoubledCentre, QSize Size) {
    auto half = [](int Value) { return Value >= 0 ? Value / 2 : -((1 - Value) / 2); };
    return QPoint(half(DoubledCentre.x() - Size.width()), half(DoubledCentre.y() - Size.height()));
}

} // namespace

QWidget* OwnerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    const TForm* main = Application->MainForm();
    return main != nullptr ? main->Widget() : nullptr;
}

QWidget* DialogOwner() {
    QWidget* owner = OwnerWindow();
    return owner != nullptr && owner->isVisible() ? owner : nullptr;
}

QRect OuterRect(const QWidget& Window) {
    QSize size = Window.size().grownBy(NominalFrame(Window));
    if (Window.isVisible()) size = size.expandedTo(Window.frameGeometry().size());
    return QRect(Window.pos(), size);
}

int NominalFrameWidth(const QWidget& Window) {
    const QMargins frame = NominalFrame(Window);
    return frame.left() + frame.right();
}

int NominalFrameHeight(const QWidget& Window) {
    const QMargins frame = NominalFrame(Window);
    return frame.top() + frame.bottom();
}

void TWindowPlacement::MoveTo(QPoint Position) {
    Place(Position);
    FCentre = DoubleCentre(OuterRect(*FWindow));
    if (FWindow->isVisible()) KeepOnScreen();
}

void TWindowPlacement::Place(QPoint Position) {
    FPosition = Position;
    if (FWindow->pos() != Position) FWindow->move(Position);
}

void TWindowPlacement::Open(QWidget* Owner) {
    FOwner = Owner != FWindow ? Owner : nullptr;
    if (FOwner) {
        FCentre = DoubleCentre(OuterRect(*FOwner));
        Place(AroundCentre(FCentre, OuterRect(*FWindow).size()));
    }
    KeepOnScreen();
    FPlacing = true;
}

void TWindowPlacement::Resized(const QRect& Before) {
    if (FOwner) {
        // Moved since it was placed: it keeps the centre it has now.
        if (FWindow->pos() != FPosition) FCentre = DoubleCentre(Before);
        Place(AroundCentre(FCentre, OuterRect(*FWindow).size()));
    }
    KeepOnScreen();
}

void TWindowPlacement::KeepOnScreen() {
    const QScreen* screen = ScreenOf(OuterRect(FOwner ? *FOwner : *FWindow));
    if (screen == nullptr) return;
    const QRect room = screen->availableGeometry();
    const QRect outer = OuterRect(*FWindow);
    const QPoint at(std::max(room.left(), std::min(outer.left(), room.right() + 1 - outer.width())),
                    std::max(room.top(), std::min(outer.top(), room.bottom() + 1 - outer.height())));
    if (at != outer.topLeft()) Place(at);
}

void TWindowPlacement::Follow(const QEvent& Event) {
    switch (Event.type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowActivate:
        Framed();
        break;
    case QEvent::Hide:
        FPlacing = false;
        break;
    default:
        break;
    }
}

// Some window managers keep the frame where it was asked for, others put the client area
// there and the caption above it; and a window centred with the nominal frame is centred again
// with its own.
void TWindowPlacement::Framed() {
    if (!FPlacing || !FPosition || FWindow->frameGeometry() == FWindow->geometry()) return;
    if (FOwner) Open(FOwner);
    FPlacing = false;
    if (FWindow->pos() != *FPosition) FWindow->move(*FPosition);
}

TDialogPlacement::TDialogPlacement(QWidget& Dialog) : FDialog(Dialog), FPlacement(&Dialog) {
    Dialog.installEventFilter(this);
}

// The dialog has its size when it is told to show, and is not on the screen yet; once placed
// it is not moved again by Qt's own guess.
bool TDialogPlacement::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != &FDialog) return false;
    if (Event->type() == QEvent::Show && !Event->spontaneous())
        FPlacement.Open(FDialog.parentWidget() != nullptr ? FDialog.parentWidget()->window() : nullptr);
    FPlacement.Follow(*Event);
    return false;
}
