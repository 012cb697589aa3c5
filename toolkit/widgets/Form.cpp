/*
 * Implements the toolkit's top-level windows: a Qt window holding an optional menu bar at the top
 * and a client area below it where the child controls are placed. Form sizes include the window
 * frame, so SetBounds and GetWidth convert between outer and inner sizes, while UpdateWindowFlags
 * turns the border style, border icons, form style and keyboard setting into Qt window flags.
 * Focus changes, from SetFocus or the application's focusChanged signal, reach FocusMoved, which
 * runs OnExit and OnEnter. A modal run goes BeginModal, then CloseModal on each close request,
 * then EndModal, with Close and the close box feeding AskClose and OnClose.
 */
#include "toolkit/widgets/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

#include "toolkit/widgets/Application.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Menus.h"

namespace {

// Depth-first in Controls order; a hidden or disabled container is skipped with its whole subtree.
TButton* FindCancelButton(const TWinControl* Parent) {
    for (TControl* child : Parent->Controls()) {
        if (!child->GetVisible() || !child->GetEnabled()) continue;
        if (auto* button = dynamic_cast<TButton*>(child); button != nullptr && button->GetCancel())
            return button;
        if (auto* container = dynamic_cast<TWinControl*>(child))
            if (TButton* button = FindCancelButton(container)) return button;
    }
    return nullptr;
}

QWidget* NewClientArea(QWidget* Window) {
    return new QWidget(Window);
}

} // namespace

// Focus moves made by the user reach the form of the control that gets the focus.
void TForm::FollowFocusChanges() {
    // Connects once per application object; a new QApplication instance is connected again.
    static QCoreApplication* connectedTo = nullptr;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || app == connectedTo) return;
    connectedTo = app;
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) {
        TControl* control = now != nullptr ? TControl::FromWidget(now) : nullptr;
        // Focus landing on a form's own widget is not reported as a control change.
        if (control == nullptr || dynamic_cast<TForm*>(control) != nullptr) return;
        if (TForm* form = GetParentForm(control)) form->FocusMoved(control);
    });
}

TForm* GetParentForm(const TControl* Control) {
    // Includes the control itself, so a form is its own parent form.
    for (const TControl* c = Control; c != nullptr; c = c->GetParent())
        if (auto* form = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(form);
    return nullptr;
}

TForm::TForm() : TForm(new QWidget(nullptr, Qt::Window)) {}

TForm::TForm(QWidget* Window) : TWinControl(Window, nullptr, NewClientArea(Window)), FPlacement(Window) {
    FollowFocusChanges();
    // Gives the form a font of its own, so children that follow their parents' font stop here.
    SetFont(TFont());
    UpdateWindowFlags();
    LayoutWindow();
}

TForm::~TForm() {
    FFocused = nullptr;
}

// A failing OnCreate is reported like any handler; the form still comes up.
void TForm::DoCreate() {
    RunHandler([this] {
        if (OnCreate) OnCreate(this);
    });
}

std::string TForm::GetCaption() const {
    return Widget()->windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& Value) {
    Widget()->setWindowTitle(QString::fromStdString(Value));
}

int TForm::FrameWidth() const {
    return NominalFrameWidth(*Widget());
}
int TForm::FrameHeight() const {
    return NominalFrameHeight(*Widget());
}

int TForm::MenuHeight() const {
    return FMenuBar != nullptr ? FMenuBar->sizeHint().height() : 0;
}

int TForm::GetLeft() const {
    return Widget()->x();
}
int TForm::GetTop() const {
    return Widget()->y();
}
int TForm::GetWidth() const {
    // Outer sizes add the frame: a 384-pixel-wide window with a 16-pixel frame reports 400.
    return Widget()->width() + FrameWidth();
}
int TForm::GetHeight() const {
    return Widget()->height() + FrameHeight();
}

void TForm::SetBounds(int Left, int Top, int Width, int Height) {
    // Converts back to inner sizes, so SetBounds(0, 0, 400, 300) with a 16 by 39 frame makes the
    // window 384 by 261.
    ResizeWindow(Width - FrameWidth(), Height - FrameHeight());
    FPlacement.MoveTo(QPoint(Left, Top));
}

void TForm::SetClientWidth(int Value) {
    ResizeWindow(Value, Widget()->height());
}

void TForm::SetClientHeight(int Value) {
    // The client area sits below the menu bar in the same window: a client height of 300 with a
    // 22-pixel menu makes the window 322 high.
    ResizeWindow(Widget()->width(), Value + MenuHeight());
}

void TForm::ResizeWindow(int Width, int Height) {
    QWidget* window = Widget();
    const QRect before = OuterRect(*window);
    const QSize size(std::max(0, Width), std::max(0, Height));
    if (Fixed()) {
        // A fixed size keeps the user from resizing a non-sizeable form.
        window->setFixedSize(size);
    } else {
        window->resize(size);
    }
    // Called directly, since the resize event may come late; its FLastSize check stops the later
    // event from repeating the layout and OnResize.
    WindowResized();
    if (window->isVisible()) FPlacement.Resized(before);
}

bool TForm::Fixed() const {
    return FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin;
}

// Qt delivers the resize events of hidden windows late; the layout and OnResize follow
// every change of size at once.
void TForm::WindowResized() {
    if (Widget()->size() == FLastSize) return;
    FLastSize = Widget()->size();
    // Children are laid out before OnResize runs, so the handler sees their new bounds.
    LayoutWindow();
    RunHandler([this] {
        if (OnResize) OnResize(this);
    });
}

void TForm::LayoutWindow() {
    QWidget* window = Widget();
    const int menu = MenuHeight();
    if (FMenuBar != nullptr) FMenuBar->setGeometry(0, 0, window->width(), menu);
    ClientWidget()->setGeometry(0, menu, window->width(), std::max(0, window->height() - menu));
    AlignControls();
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
    // The outer size is read under the old frame and restored under the new one, so the window
    // keeps its outer size when the frame changes.
    const int width = GetWidth();
    const int height = GetHeight();
    FBorderStyle = Value;
    UpdateWindowFlags();
    if (!Fixed()) {
        // Removes the limits that setFixedSize left behind, so the form can be resized again.
        Widget()->setMinimumSize(0, 0);
        Widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    ResizeWindow(width - FrameWidth(), height - FrameHeight());
}

void TForm::SetBorderIcons(TBorderIcons Value) {
    FBorderIcons = Value;
    UpdateWindowFlags();
}

void TForm::SetFormStyle(TFormStyle Value) {
    FFormStyle = Value;
    UpdateWindowFlags();
}

void TForm::UpdateWindowFlags() {
    Qt::WindowFlags flags = FBorderStyle == bsDialog ? Qt::Dialog : Qt::Window;
    if (FBorderStyle == bsNone) flags |= Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FBorderIcons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (FBorderIcons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    // Non-sizeable forms get no maximize button.
    if ((FBorderIcons & biMaximize) && !Fixed()) flags |= Qt::WindowMaximizeButtonHint;
    if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (!FTakesKeyboard) flags |= Qt::WindowDoesNotAcceptFocus;
    QWidget* window = Widget();
    // Setting flags hides the window, so nothing is done when they are already the same.
    if (window->windowFlags() == flags) return;
    const bool shown = window->isVisible();
    window->setWindowFlags(flags); // hides the window
    if (shown) window->show();
}

void TForm::SetMenu(TMainMenu* Value) {
    // The old menu bar is only hidden, not deleted.
    if (FMenuBar != nullptr) FMenuBar->hide();
    FMenu = Value;
    FMenuBar = Value != nullptr ? Value->MenuBar() : nullptr;
    if (FMenuBar != nullptr) {
        FMenuBar->setParent(Widget());
        FMenuBar->show();
    }
    LayoutWindow();
}

void TForm::SetTakesKeyboard(bool Value) {
    FTakesKeyboard = Value;
    // Both this attribute and the WindowDoesNotAcceptFocus flag set in UpdateWindowFlags keep a
    // non-keyboard form from taking activation.
    Widget()->setAttribute(Qt::WA_ShowWithoutActivating, !Value);
    UpdateWindowFlags();
}

void TForm::SetVisible(bool Value) {
    QWidget* window = Widget();
    if (Value) {
        // The active window is recorded before showing, so a form that takes no keys can give
        // activation back to it.
        QWidget* keyboard = QApplication::activeWindow();
        ShowWindow();
        if (FTakesKeyboard)
            window->activateWindow();
        else if (keyboard != nullptr && keyboard != window)
            keyboard->activateWindow(); // where a platform activates every window it shows
    } else {
        window->hide();
        // A hidden form is no longer active, so the next showing can run OnActivate again.
        DoDeactivate();
    }
}

void TForm::ShowWindow() {
    QWidget* window = Widget();
    if (window->isVisible()) return;
    // The main form opens with no owner window; every other form opens with OwnerWindow().
    FPlacement.Open(Application->MainForm() != this ? OwnerWindow() : nullptr);
    window->show();
}

TModalResult TForm::ShowModal() {
    if (FModal || GetVisible()) throw EInvalidOperation("Cannot make a visible window modal");
    return ModalAnswerer().ShowModal(*this);
}

void TForm::Close() {
    if (FModal) {
        // On a modal form Close only records mrCancel; it neither asks OnClose nor hides the
        // window.
        FModalResult = mrCancel;
        return;
    }
    const TCloseAction action = AskClose();
    if (action == caNone) return;
    // Closing the main form always hides it and ends the application, whatever action OnClose
    // chose, unless it chose caNone.
    if (Application->MainForm() == this) {
        Hide();
        Application->Terminate();
    } else if (action == caMinimize) {
        Widget()->showMinimized();
    } else {
        // Forms live as long as the application: a form that asks to be freed is hidden.
        Hide();
    }
}

TCloseAction TForm::AskClose() {
    // Without an OnClose handler the form is hidden.
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    return action;
}

TControl* TForm::ActiveControl() const {
    TControl* control = TControl::FromWidget(Widget()->focusWidget());
    // Focus on the form's own widget counts as no active control.
    return control != this ? control : nullptr;
}

void TForm::BeginModal() {
    // The result starts at mrNone for each modal run.
    FModalResult = mrNone;
    FModal = true;
    QWidget* window = Widget();
    window->setWindowModality(Qt::ApplicationModal);
    ShowWindow();
    window->activateWindow();
    // Activation runs before the modal loop, as when a window is shown.
    RunHandler([this] { DoActivate(); });
}

bool TForm::CloseModal() {
    TCloseAction action = caHide;
    // If OnClose throws, action stays caHide and the modal form closes.
    RunHandler([&] { action = AskClose(); });
    if (action != caNone) return true;
    // A refused close resets the result to mrNone so the modal run goes on.
    FModalResult = mrNone;
    return false;
}

void TForm::EndModal() {
    FModal = false;
    QWidget* window = Widget();
    window->hide();
    window->setWindowModality(Qt::NonModal);
    DoDeactivate();
}

void TForm::DoActivate() {
    // The FActive guard keeps OnActivate to once per activation, as BeginModal and the
    // WindowActivate event can both arrive.
    if (FActive) return;
    FActive = true;
    if (OnActivate) OnActivate(this);
}

void TForm::DoDeactivate() {
    FActive = false;
}

void TForm::FocusMoved(TControl* Control) {
    if (Control == FFocused) return;
    TControl* previous = FFocused;
    FFocused = Control;
    // OnExit runs before OnEnter, each in its own RunHandler, so a throwing OnExit still lets
    // OnEnter run.
    if (previous != nullptr) RunHandler([previous] { previous->DoExit(); });
    if (Control != nullptr) RunHandler([Control] { Control->DoEnter(); });
}

void TForm::ForgetControl(TControl* Control) {
    if (FFocused == Control) FFocused = nullptr;
}

bool TForm::HandleEvent(QObject* Watched, QEvent* Event) {
    if (Watched == Widget()) {
        // FPlacement sees every window event before the form handles it.
        FPlacement.Follow(*Event);
        switch (Event->type()) {
        case QEvent::WindowActivate:
            DoActivate();
            break;
        case QEvent::WindowDeactivate:
            DoDeactivate();
            break;
        case QEvent::Resize:
            WindowResized();
            break;
        case QEvent::Close:
            // The close box (or the window manager's close key) asks the form, which decides
            // whether and how it goes; on a modal form it is a cancel, as Esc is.
            Event->ignore();
            if (TButton* cancel = FModal ? FindCancelButton(this) : nullptr)
                cancel->Click();
            else
                Close();
            return true;
        case QEvent::KeyPress:
            // Esc presses the first visible, enabled cancel button; without one the key goes on as
            // usual.
            if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
                if (TButton* cancel = FindCancelButton(this)) {
                    cancel->Click();
                    return true;
                }
            }
            break;
        default:
            break;
        }
    }
    return TWinControl::HandleEvent(Watched, Event);
}
