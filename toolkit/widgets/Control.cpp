/*
 * Wraps Qt widgets as toolkit controls and turns their Qt events into the toolkit's mouse, key,
 * focus and layout handlers. Each control owns its widget, tags it with a pointer back to itself
 * so FromWidget can find it, and installs a TEventBridge filter that sends the widget's events
 * through DispatchEvent to the virtual HandleEvent. TWinControl keeps the list of its children and
 * re-runs AlignControls whenever its client widget resizes or an aligned child moves, resizes,
 * appears or disappears. VirtualKeyOf and ShiftStateOf translate Qt keys and modifiers into the
 * virtual-key codes and shift flags the handlers receive.
 */
#include "toolkit/widgets/Control.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>

#include "toolkit/widgets/Application.h"
#include "toolkit/widgets/Form.h"
#include "toolkit/widgets/Menus.h"

namespace {

const char* const ControlProperty = "toolkitControl";

// Buttons other than right and middle are reported as the left button.
TMouseButton ButtonOf(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

// Sends the events of the watched widgets to their control.
class TEventBridge : public QObject {
public:
    explicit TEventBridge(TControl* Control) : FControl(Control) {}
    // The return value decides whether Qt stops delivering the event to the widget.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        return FControl->DispatchEvent(Watched, Event);
    }

private:
    TControl* FControl;
};

std::uint16_t VirtualKeyOf(int QtKey) {
    // Qt's letter, digit and F-key codes are contiguous, so they map by offset: Qt::Key_C gives
    // 'C' (67) and Qt::Key_F5 gives VK_F1 + 4 = 116.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return static_cast<std::uint16_t>('A' + (QtKey - Qt::Key_A));
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>('0' + (QtKey - Qt::Key_0));
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
    switch (QtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab; it is reported as VK_TAB and the shift shows in the shift
    // state.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

// Ctrl+Shift held with the left button gives ssShift | ssCtrl | ssLeft = 1 + 4 + 8 = 13.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
    TShiftState shift = 0;
    if (Modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (Modifiers & Qt::AltModifier) shift |= ssAlt;
    if (Modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (Buttons & Qt::LeftButton) shift |= ssLeft;
    if (Buttons & Qt::RightButton) shift |= ssRight;
    if (Buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

namespace {

// The font colour is the colour of a control's texts, active or not; a system colour leaves
// the style's own, and a disabled control keeps its grey.
void ApplyFontColor(QWidget* Widget, TColor Color) {
    // Starts from the widget's current palette so only the text roles change.
    QPalette palette = Widget->palette();
    const QPalette system = QApplication::palette(Widget);
    const TColor rgb = ColorToRGB(Color);
    // Only the Active and Inactive groups are set, so the Disabled group keeps the style's
    // colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role,
                             (Color & clSystemColor) != 0
                                 ? system.color(group, role)
                                 : QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    Widget->setPalette(palette);
}

} // namespace

QFont WidgetFont(const TFont& Font) {
    QFont font = Font.ToQFont();
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

TControl::TControl(QWidget* Widget, TWinControl* Parent)
    : FWidget(Widget), FBridge(std::make_unique<TEventBridge>(this)) {
    // The pointer stored here is what FromWidget reads; the destructor clears it before the widget
    // is deleted.
    FWidget->setProperty(ControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    FWidget->installEventFilter(FBridge.get());
    // Without mouse tracking Qt sends moves only while a button is held, and OnMouseMove would
    // miss plain hovering.
    FWidget->setMouseTracking(true);
    RouteWindowMouseInput();
    SetParent(Parent);
    // Controls are visible unless hidden on purpose.
    if (Parent != nullptr) FWidget->show();
}

TControl::~TControl() {
    // Nothing may reach this object while its widget goes: no events, no focus change.
    FBridge.reset();
    // The form clears its record of the focused control so it never keeps a pointer to this one.
    if (TForm* form = GetParentForm(this); form != nullptr && form != this) form->ForgetControl(this);
    if (FParent != nullptr) FParent->RemoveControl(this);
    if (FWidget) {
        FWidget->setProperty(ControlProperty, QVariant());
        // FWidget is a QPointer, so when Qt has already deleted the widget with its parent this
        // branch is skipped.
        delete FWidget.data();
    }
}

TControl* TControl::FromWidget(QWidget* Widget) {
    // Walks up the widget tree, so an inner part of a control's widget (an editor inside it, say)
    // resolves to that control.
    for (QWidget* w = Widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(ControlProperty);
        if (value.isValid()) return static_cast<TControl*>(value.value<void*>());
    }
    return nullptr;
}

void TControl::WatchEvents(QObject* Watched) {
    Watched->installEventFilter(FBridge.get());
}

void TControl::SetParent(TWinControl* Value) {
    if (Value == FParent) return;
    // Detach from the old parent before the new one is recorded, so the control is never listed in
    // two parents at once.
    if (FParent != nullptr) FParent->RemoveControl(this);
    FParent = Value;
    if (!FWidget) return;
    // Qt hides a widget that changes parents; the control keeps its own visibility.
    const bool visible = !FWidget->isHidden();
    // The widget goes onto the parent's client widget, which may differ from the parent's own
    // widget.
    FWidget->setParent(Value != nullptr ? Value->ClientWidget() : nullptr);
    if (Value != nullptr) {
        FWidget->setVisible(visible);
        Value->InsertControl(this);
        // Lets the new parent re-align if this control has an alignment.
        Value->ChildChanged(this);
    }
}

int TControl::GetLeft() const {
    return FWidget ? FWidget->x() : 0;
}
int TControl::GetTop() const {
    return FWidget ? FWidget->y() : 0;
}
int TControl::GetWidth() const {
    return FWidget ? FWidget->width() : 0;
}
int TControl::GetHeight() const {
    return FWidget ? FWidget->height() : 0;
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
    if (!FWidget) return;
    // Negative sizes are clamped: SetBounds(0, 0, -5, 10) gives a 0 by 10 widget.
    FWidget->setGeometry(Left, Top, std::max(0, Width), std::max(0, Height));
    BoundsChanged();
}

void TControl::BoundsChanged() {
    // A container re-lays its own aligned children first, then the parent re-aligns around it.
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->AlignControls();
    if (FParent != nullptr) FParent->ChildChanged(this);
}

TRect TControl::BoundsRect() const {
    return Rect(GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight());
}

int TControl::ClientWidth() const {
    return GetWidth();
}
int TControl::ClientHeight() const {
    return GetHeight();
}

bool TControl::GetVisible() const {
    // Reads the control's own hidden flag, true even when an ancestor window is hidden; Showing
    // uses isVisible instead.
    return FWidget && !FWidget->isHidden();
}

void TControl::SetVisible(bool Value) {
    if (!FWidget || GetVisible() == Value) return;
    FWidget->setVisible(Value);
    if (FParent != nullptr) FParent->ChildChanged(this);
}

bool TControl::Showing() const {
    return FWidget && FWidget->isVisible();
}

bool TControl::GetEnabled() const {
    // WA_ForceDisabled is set only by setEnabled(false) on this widget, so a child of a disabled
    // parent still reports itself enabled.
    return FWidget && !FWidget->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool Value) {
    if (FWidget) FWidget->setEnabled(Value);
}

void TControl::SetAlign(TAlign Value) {
    if (Value == FAlign) return;
    FAlign = Value;
    if (FParent != nullptr) FParent->ChildChanged(this);
}

std::string TControl::GetHint() const {
    return FWidget ? FWidget->toolTip().toStdString() : std::string();
}

void TControl::SetHint(const std::string& Value) {
    if (FWidget) FWidget->setToolTip(QString::fromStdString(Value));
}

void TControl::SetCursor(TCursor Value) {
    // The cursor number is kept even when there is no input widget to show it on.
    FCursor = Value;
    if (QWidget* input = InputWidget()) {
        if (Value == crDefault)
            input->unsetCursor();
        else
            input->setCursor(Screen->GetCursors(Value));
    }
}

TFont TControl::GetFont() const {
    // Walks up the parents until one has its own font.
    if (FParentFont && FParent != nullptr) return FParent->GetFont();
    return FFont;
}

void TControl::SetFont(const TFont& Value) {
    FFont = Value;
    // After this the control no longer follows its parent's font.
    FParentFont = false;
    if (!FWidget) return;
    FWidget->setFont(WidgetFont(Value));
    ApplyFontColor(FWidget, Value.Color);
}

void TControl::Invalidate() {
    if (QWidget* input = InputWidget()) input->update();
}

void TControl::Repaint() {
    if (QWidget* input = InputWidget(); input != nullptr && Showing()) input->repaint();
}

bool TControl::Focused() const {
    if (!FWidget) return false;
    const QWidget* focus = FWidget->window()->focusWidget();
    // Also true when a part of the widget holds the focus, and while the window is inactive.
    return focus != nullptr && (focus == FWidget || FWidget->isAncestorOf(focus));
}

bool TControl::CanFocus() const {
    if (!FWidget || FWidget->focusPolicy() == Qt::NoFocus) return false;
    // The form itself may be hidden: its focused control is kept for when it shows.
    for (const TControl* c = this; c != nullptr && dynamic_cast<const TForm*>(c) == nullptr; c = c->FParent)
        if (!c->GetVisible()) return false;
    return FWidget->isEnabled();
}

// A control that cannot take the focus (hidden, disabled) is left as it is.
void TControl::SetFocus() {
    if (!CanFocus()) return;
    FWidget->setFocus(Qt::OtherFocusReason);
    // Told directly as well as by the focusChanged signal; FocusMoved ignores a repeat, so OnEnter
    // runs once.
    if (TForm* form = GetParentForm(this)) form->FocusMoved(this);
}

void TControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TControl::DoExit() {
    if (OnExit) OnExit(this);
}

bool TControl::DispatchEvent(QObject* Watched, QEvent* Event) {
    bool consumed = false;
    // If the handler throws, consumed stays false and the event goes on to the widget.
    RunHandler([&] { consumed = HandleEvent(Watched, Event); });
    return consumed;
}

bool TControl::HandleEvent(QObject* Watched, QEvent* Event) {
    if (Watched == InputWidget()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // An event of the window has gone to the control under its pixel already; one sent
            // to the widget itself is taken as it comes.
            const auto* mouse = static_cast<QMouseEvent*>(Event);
            if (!RoutedFromWindow(Watched, mouse) && InputWidget()->isEnabled())
                MouseInput(TMouseInput{mouse->type(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                                       PixelAt(mouse->position())});
            // Mouse events are never consumed, so the widget still reacts to them after the
            // handlers ran.
            return false;
        }
        case QEvent::ContextMenu:
            if (FPopupMenu != nullptr) {
                const QPoint at = static_cast<QContextMenuEvent*>(Event)->globalPos();
                FPopupMenu->Popup(at.x(), at.y());
                // The menu replaces the widget's own context menu; with no popup menu the event
                // goes on to Qt.
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Keys are taken only from the control's main widget, not from a separate input widget.
    if (Watched == Widget() && (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease))
        return KeyEvent(Event);
    return false;
}

void TControl::MouseInput(const TMouseInput& Input) {
    const int x = Input.At.x();
    const int y = Input.At.y();
    TShiftState shift = ShiftStateOf(Input.Modifiers, Input.Buttons);
    const TMouseButton button = ButtonOf(Input.Button);
    switch (Input.Type) {
    case QEvent::MouseButtonPress:
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        // A double click runs OnMouseDown with ssDouble added, then OnDblClick.
        shift |= ssDouble;
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        if (OnDblClick) OnDblClick(this);
        break;
    case QEvent::MouseButtonRelease:
        if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
        break;
    default:
        if (OnMouseMove) OnMouseMove(this, shift, x, y);
        break;
    }
}

bool TControl::KeyEvent(QEvent* Event) {
    auto* key = static_cast<QKeyEvent*>(Event);
    std::uint16_t code = VirtualKeyOf(key->key());
    const TShiftState shift = ShiftStateOf(key->modifiers(), Qt::NoButton);
    if (Event->type() == QEvent::KeyPress) {
        if (OnKeyDown) OnKeyDown(this, code, shift);
        // Consumed only when OnKeyDown set a known key to 0: Esc gives VK_ESCAPE (27), a handler
        // that zeroes it keeps the widget from seeing Esc. Keys without a code are never consumed.
        return code == 0 && VirtualKeyOf(key->key()) != 0;
    }
    // Auto-repeat sends release and press pairs; only the final release reaches OnKeyUp.
    if (key->isAutoRepeat()) return false;
    if (OnKeyUp) OnKeyUp(this, code, shift);
    return false;
}

TWinControl::TWinControl(QWidget* Widget, TWinControl* Parent, QWidget* Client)
    : TControl(Widget, Parent), FClient(Client != nullptr ? Client : Widget) {
    // A separate client widget is watched so its resize events reach HandleEvent and trigger
    // AlignControls.
    if (FClient != Widget) WatchEvents(FClient);
}

TWinControl::~TWinControl() {
    // A child destroyed after this container no longer calls RemoveControl on it.
    for (TControl* child : FControls)
        child->FParent = nullptr;
}

int TWinControl::ClientWidth() const {
    return FClient ? FClient->width() : 0;
}
int TWinControl::ClientHeight() const {
    return FClient ? FClient->height() : 0;
}

void TWinControl::InsertControl(TControl* Child) {
    FControls.push_back(Child);
}

void TWinControl::RemoveControl(TControl* Child) {
    std::erase(FControls, Child);
}

bool TWinControl::HandleEvent(QObject* Watched, QEvent* Event) {
    if (Watched == ClientWidget() && Event->type() == QEvent::Resize) AlignControls();
    return TControl::HandleEvent(Watched, Event);
}

void TWinControl::ChildChanged(TControl* Child) {
    // Unaligned children do not affect the layout, so their changes are ignored; so are changes
    // caused by AlignControls itself.
    if (!FAligning && Child->GetAlign() != alNone) AlignControls();
}

void TWinControl::AlignControls() {
    // FAligning blocks re-entry, since each SetBounds below reaches ChildChanged through
    // BoundsChanged.
    if (FAligning || !FClient) return;
    FAligning = true;
    TRect r = AlignRect();
    // Example in a 200 by 100 client area: a top child 20 high goes to (0,0,200,20); a left child
    // 50 wide then goes to (0,20,50,80); a client child gets (50,20,150,80). Once the edges have
    // used up the space, widths and heights come out negative and SetBounds clamps them to 0.
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            // Hidden children keep their bounds and take no space.
            if (c->GetAlign() != kind || !c->GetVisible()) continue;
            switch (kind) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->GetHeight());
                r.Top += c->GetHeight();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->GetHeight(), r.Width(), c->GetHeight());
                r.Bottom -= c->GetHeight();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->GetWidth(), r.Height());
                r.Left += c->GetWidth();
                break;
            case alRight:
                c->SetBounds(r.Right - c->GetWidth(), r.Top, c->GetWidth(), r.Height());
                r.Right -= c->GetWidth();
                break;
            default:
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            }
        }
    }
    FAligning = false;
}
