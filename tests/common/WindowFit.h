// Whether a window shows all its controls whole at its size: every control inside the client
// area of its parent, nothing a scroll box has to scroll to, no two controls on top of each other
// unless one is meant to cover the other; and its texts whole at the fonts it uses (the widest
// value of every spin edit, the text of every edit, the captions of labels, buttons, check
// boxes, radio buttons and group boxes, labels clear of their neighbours, the titles of message
// boxes).
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <string>
#include <vector>

#include "toolkit/widgets/ChoiceControls.h"
#include "toolkit/widgets/Containers.h"
#include "toolkit/widgets/Form.h"
#include "toolkit/widgets/MessageBoxWindow.h"
#include "toolkit/widgets/SpinEdit.h"

namespace windowfit {

// Room for text inside an edit, as the edit lays it out: the contents rectangle of its frame,
// less its text margins, the two-pixel side margins and the one-pixel top and bottom margins
// the edit keeps, and the cursor's width.
inline QSize TextRoom(const QLineEdit& Edit) {
    QStyleOptionFrame option;
    option.initFrom(&Edit);
    option.rect = Edit.rect();
    option.lineWidth =
        Edit.hasFrame() ? Edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &Edit) : 0;
    const QRect contents = Edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &Edit)
                               .marginsRemoved(Edit.textMargins());
    return QSize(contents.width() - 2 * 2 - 1, contents.height() - 2 * 1);
}

// The widest text a spin edit is meant to show: its range's extremes, or five places with a
// sign when it has no range.
inline QString WidestValue(const TSpinEdit& Spin, const QFontMetrics& Metrics) {
    if (Spin.GetMinValue() == Spin.GetMaxValue()) return QStringLiteral("-9999");
    const QString low = QString::number(Spin.GetMinValue());
    const QString high = QString::number(Spin.GetMaxValue());
    return Metrics.horizontalAdvance(low) > Metrics.horizontalAdvance(high) ? low : high;
}

inline std::string Describe(const QWidget& Widget, const QString& Text, QSize Need, QSize Room) {
    const TControl* control = TControl::FromWidget(const_cast<QWidget*>(&Widget));
    const std::string name = control != nullptr ? control->Name : Widget.objectName().toStdString();
    return name + " \"" + Text.toStdString() + "\" needs " + std::to_string(Need.width()) + "x" +
           std::to_string(Need.height()) + ", has " + std::to_string(Room.width()) + "x" +
           std::to_string(Room.height());
}

inline void CheckEdit(const QLineEdit& Edit, const QString& Text, std::vector<std::string>& Clipped) {
    const QFontMetrics metrics(Edit.font());
    const QSize need(metrics.horizontalAdvance(Text), metrics.height());
    const QSize room = TextRoom(Edit);
    if (need.width() > room.width() || need.height() > room.height())
        Clipped.push_back(Describe(Edit, Text, need, room));
}

// A caption is clipped when its control is narrower than it asks to be or lower than a line.
inline void CheckCaption(const QWidget& Widget, const QString& Text, std::vector<std::string>& Clipped) {
    if (Text.isEmpty()) return;
    const QSize need(Widget.sizeHint().width(), QFontMetrics(Widget.font()).height());
    if (need.width() > Widget.width() || need.height() > Widget.height())
        Clipped.push_back(Describe(Widget, Text, need, Widget.size()));
}

// A panel covers the controls made before it that lie wholly beneath it.
inline bool MeantToCover(const QWidget& Upper, const QWidget& Lower) {
    const auto* panel = dynamic_cast<const TPanel*>(TControl::FromWidget(const_cast<QWidget*>(&Upper)));
    if (panel == nullptr || panel->Widget() != &Upper || !Upper.geometry().contains(Lower.geometry()))
        return false;
    const QObjectList& order = Upper.parentWidget()->children();
    return order.indexOf(&Lower) < order.indexOf(&Upper);
}

// A caption runs into a neighbour when the room its text needs overlaps another control of
// the same parent; next to another text it needs a few pixels to spare, as captions that
// touch read as one.
inline void CheckNeighbours(const QWidget& Widget, const QString& Text, std::vector<std::string>& Clipped) {
    constexpr int Spare = 3;
    if (Text.isEmpty() || Widget.parentWidget() == nullptr) return;
    const QRect needed(Widget.pos(), QSize(Widget.sizeHint().width(), Widget.height()));
    for (const QObject* child : Widget.parentWidget()->children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (other == nullptr || other == &Widget || other->isHidden() || other->isWindow() ||
            MeantToCover(*other, Widget))
            continue;
        const bool text = qobject_cast<const QLabel*>(other) != nullptr;
        if (needed.adjusted(0, 0, text ? Spare : 0, 0).intersects(other->geometry())) {
            const TControl* control = TControl::FromWidget(const_cast<QWidget*>(other));
            Clipped.push_back(Describe(Widget, Text, needed.size(), Widget.size()) + ", runs into " +
                              (control != nullptr ? control->Name : other->objectName().toStdString()));
        }
    }
}

// A push button's caption is cut when the text as shown (the mnemonic's ampersand left out)
// is wider or higher than the contents of the button's face.
inline void CheckButtonCaption(const QPushButton& Button, std::vector<std::string>& Clipped) {
    QString shown = Button.text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (shown.isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(&Button);
    option.rect = Button.rect();
    const QSize room = Button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &Button).size();
    const QFontMetrics metrics(Button.font());
    const QSize need(metrics.horizontalAdvance(shown), metrics.height());
    if (need.width() > room.width() || need.height() > room.height())
        Clipped.push_back(Describe(Button, shown, need, room));
}

// A group box's title is cut when the box is narrower than the title and its frame.
inline void CheckGroupTitle(const QGroupBox& Box, std::vector<std::string>& Clipped) {
    if (Box.title().isEmpty()) return;
    const QSize need(QFontMetrics(Box.font()).horizontalAdvance(Box.title()) + 16, 0);
    if (need.width() > Box.width()) Clipped.push_back(Describe(Box, Box.title(), need, Box.size()));
}

// A window's title is cut when the window is narrower than a title bar needs for it.
inline void CheckTitle(const QWidget& Window, std::vector<std::string>& Clipped) {
    const QSize need(TitleBarWidth(Window.windowTitle()), 0);
    if (need.width() > Window.frameGeometry().width())
        Clipped.push_back(Describe(Window, Window.windowTitle(), need, Window.frameGeometry().size()));
}

inline std::string NameOf(const QWidget& Widget) {
    const TControl* control = TControl::FromWidget(const_cast<QWidget*>(&Widget));
    if (control != nullptr && control->Widget() == &Widget) return control->Name;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&Widget))
        return (control != nullptr ? control->Name + " " : std::string()) + "\"" +
               button->text().toStdString() + "\"";
    return Widget.objectName().toStdString();
}

inline std::string Describe(const QRect& Rect) {
    return "(" + std::to_string(Rect.left()) + ", " + std::to_string(Rect.top()) + ") " +
           std::to_string(Rect.width()) + "x" + std::to_string(Rect.height());
}

// Inside a group box's frame line, below its title.
inline QRect GroupInside(const QGroupBox& Box, QRect& Title) {
    QStyleOptionGroupBox option;
    option.initFrom(&Box);
    option.text = Box.title();
    option.lineWidth = 1;
    option.textAlignment = Box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!Box.title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    const QStyle* style = Box.style();
    Title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &Box);
    const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &Box);
    return frame.adjusted(1, 1, -1, -1);
}

// The area of a container its children show whole in, in the coordinates they are placed in;
// Reserved is the part of it they must leave free (a group box's title).
inline QRect ClientArea(const TControl& Container, QRect& Reserved) {
    Reserved = QRect();
    QWidget* widget = Container.Widget();
    if (auto* area = qobject_cast<QScrollArea*>(widget)) return area->viewport()->rect();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return GroupInside(*group, Reserved);
    if (auto* frame = qobject_cast<QFrame*>(widget)) return frame->contentsRect();
    const auto* holder = dynamic_cast<const TWinControl*>(&Container);
    return holder != nullptr ? holder->ClientWidget()->rect() : widget->rect();
}

// The children of one parent: each inside the parent's client area, none over another.
inline void CheckChildren(const TControl& Parent, const std::vector<QWidget*>& Children,
                          std::vector<std::string>& Faults) {
    QRect reserved;
    const QRect area = ClientArea(Parent, reserved);
    const std::string parentName = Parent.Name.empty() ? Parent.ClassName() : Parent.Name;
    for (std::size_t i = 0; i < Children.size(); ++i) {
        const QWidget& child = *Children[i];
        const QRect at = child.geometry();
        if (at.isEmpty()) continue; // nothing to show yet, as an image without a picture
        if (!area.contains(at))
            Faults.push_back(NameOf(child) + " at " + Describe(at) + " reaches past the client area " +
                             Describe(area) + " of " + parentName);
        else if (reserved.intersects(at))
            Faults.push_back(NameOf(child) + " at " + Describe(at) + " covers the title of " + parentName);
        for (std::size_t j = i + 1; j < Children.size(); ++j) {
            const QWidget& other = *Children[j];
            if (at.intersects(other.geometry()) && !MeantToCover(child, other) && !MeantToCover(other, child))
                Faults.push_back(NameOf(child) + " at " + Describe(at) + " overlaps " + NameOf(other) +
                                 " at " + Describe(other.geometry()));
        }
    }
}

// A scroll box at rest: a scroll bar showing means a control can only be seen by scrolling.
inline void CheckScrollBars(const QScrollArea& Area, std::vector<std::string>& Faults) {
    for (const QScrollBar* bar : {Area.horizontalScrollBar(), Area.verticalScrollBar()})
        if (bar->isVisible())
            Faults.push_back(NameOf(Area) + " scrolls (" + std::to_string(bar->maximum()) + " pixels " +
                             (bar->orientation() == Qt::Horizontal ? "across" : "down") + ")");
}

// The controls of a shown form that do not show whole, one line each.
inline void CheckControls(TForm& Form, std::vector<std::string>& Faults) {
    std::vector<TControl*> containers{&Form};
    for (QWidget* widget : Form.Widget()->findChildren<QWidget*>()) {
        TControl* control = TControl::FromWidget(widget);
        if (control != nullptr && control->Widget() == widget && widget->isVisible())
            containers.push_back(control);
    }
    for (TControl* container : containers) {
        std::vector<QWidget*> children;
        if (auto* holder = dynamic_cast<TWinControl*>(container)) {
            for (TControl* child : holder->Controls())
                if (child->Widget() != nullptr && child->Widget()->isVisible())
                    children.push_back(child->Widget());
        } else if (dynamic_cast<TRadioGroup*>(container) != nullptr) {
            for (QRadioButton* item :
                 container->Widget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (item->isVisible()) children.push_back(item);
        }
        if (children.empty()) continue;
        CheckChildren(*container, children, Faults);
        if (auto* area = qobject_cast<QScrollArea*>(container->Widget())) CheckScrollBars(*area, Faults);
    }
}

} // namespace windowfit

// What Form, shown at its present size, does not show whole, one line each: empty when every
// control and every text shows whole.
inline std::vector<std::string> WindowFaults(TForm& Form) {
    Form.Show();
    QApplication::processEvents(); // lays out the group boxes
    std::vector<std::string> clipped;
    windowfit::CheckControls(Form, clipped);
    for (QWidget* widget : Form.Widget()->findChildren<QWidget*>()) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            const auto* control = dynamic_cast<const TSpinEdit*>(TControl::FromWidget(spin));
            auto* edit = spin->findChild<QLineEdit*>();
            if (control != nullptr && edit != nullptr)
                windowfit::CheckEdit(*edit, windowfit::WidestValue(*control, QFontMetrics(edit->font())),
                                     clipped);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) == nullptr)
                windowfit::CheckEdit(*edit, edit->text(), clipped);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->isCheckable())
                windowfit::CheckCaption(*button, button->text(), clipped);
            else if (auto* push = qobject_cast<QPushButton*>(button))
                windowfit::CheckButtonCaption(*push, clipped);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            windowfit::CheckGroupTitle(*group, clipped);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->pixmap().isNull()) continue;
            windowfit::CheckCaption(*label, label->text(), clipped);
            windowfit::CheckNeighbours(*label, label->text(), clipped);
        }
    }
    Form.Hide();
    return clipped;
}

// The texts of a message box as it shows: its title and its message.
inline std::vector<std::string> ClippedTexts(QMessageBox& Box) {
    Box.show();
    QApplication::processEvents();
    std::vector<std::string> clipped;
    windowfit::CheckTitle(Box, clipped);
    for (QLabel* label : Box.findChildren<QLabel*>())
        if (label->pixmap().isNull()) windowfit::CheckCaption(*label, label->text(), clipped);
    Box.hide();
    return clipped;
}
