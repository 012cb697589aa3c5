// Where top-level windows open. The main form opens where the program put it; every other
// window, and every message box, opens centred on the window it belongs to, each time it opens,
// and is kept whole on the screen.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <optional>

class QEvent;
class QWidget;

// The window a dialog or form that opens now belongs to: the active modal window, else the
// active window, else the main form (nullptr when there is none).
QWidget* OwnerWindow();
// The owner when it shows: the parent a Qt dialog is given (nullptr when none shows).
QWidget* DialogOwner();

// The rectangle of a top-level window's frame on the screen. Until a window manager has framed
// the window its frame is nominal (4 pixels on each side and a 19-pixel caption, none for a
// window without decoration); a larger frame of the window manager's counts once it is known.
QRect OuterRect(const QWidget& Window);
// The nominal frame's width and height.
int NominalFrameWidth(const QWidget& Window);
int NominalFrameHeight(const QWidget& Window);

// The placement of one top-level window. Window managers differ in where they put a new window's
// decoration and how large it is: both are known only once the window is framed, and then the
// window goes once more where it belongs, with the frame it really has.
class TWindowPlacement {
public:
    explicit TWindowPlacement(QWidget* Window) : FWindow(Window) {}

    // The program puts the frame's top-left corner at Position (the main form opens there);
    // a shown window stays whole on the screen.
    void MoveTo(QPoint Position);
    // Before the window shows: it goes centred on Owner, or where the program put it when it
    // has no owner, and whole on the screen.
    void Open(QWidget* Owner);
    // The program changed the size of the shown window, whose frame was Before: a window that
    // belongs to another keeps its centre; every window stays whole on the screen.
    void Resized(const QRect& Before);
    // Every event of the window: once a shown, moved or activated window is framed, it is
    // placed again; a hidden one is placed anew at its next showing.
    void Follow(const QEvent& Event);

private:
    void Framed();
    void Place(QPoint Position);
    // On the screen of the owner (of the window itself when it has none).
    void KeepOnScreen();

    QPointer<QWidget> FWindow;
    QPointer<QWidget> FOwner;
    // Where the frame belongs, once placed; until the window is framed it is brought there.
    std::optional<QPoint> FPosition;
    // Twice the centre a window that belongs to another keeps while nobody but the program
    // moves it.
    QPoint FCentre;
    bool FPlacing = false;
};

// While it lives, a Qt dialog (file, colour, font) is placed as the toolkit's windows are:
// centred on the window it belongs to, its parent.
class TDialogPlacement : public QObject {
public:
    explicit TDialogPlacement(QWidget& Dialog);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget& FDialog;
    TWindowPlacement FPlacement;
};
