#include "toolkit/widgets/MessageBoxWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QSpacerItem>

namespace {

// Room beside the title for a window menu icon, three buttons and the margins.
constexpr int TitleBarButtons = 4 * 32 + 16;

QMessageBox::Icon IconOf(TMsgDlgType Type) {
    switch (Type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// The empty row of a message box's layout that keeps it as wide as its title needs.
class TTitleRoom : public QSpacerItem {
public:
    explicit TTitleRoom(int Width) : QSpacerItem(Width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed) {}
};

} // namespace

// Window managers set titles in a bold face, often larger than the text of the windows.
int TitleBarWidth(const QString& Title) {
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(QFontInfo(QApplication::font()).pixelSize() * 5 / 4);
    return QFontMetrics(font).horizontalAdvance(Title) + TitleBarButtons;
}

TMessageBoxWindow::TMessageBoxWindow(const TMessageRequest& Request, QWidget* Owner) : QMessageBox(Owner) {
    setWindowTitle(QString::fromStdString(Request.Caption));
    setText(QString::fromStdString(Request.Text));
    setIcon(IconOf(Request.Type));
    QMessageBox::StandardButtons buttons;
    if (Request.Buttons & mbYes) buttons |= QMessageBox::Yes;
    if (Request.Buttons & mbNo) buttons |= QMessageBox::No;
    if (Request.Buttons & mbOK) buttons |= QMessageBox::Ok;
    if (Request.Buttons & mbCancel) buttons |= QMessageBox::Cancel;
    setStandardButtons(buttons);
}

TModalResult TMessageBoxWindow::Run() {
    switch (exec()) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    default:
        return mrCancel;
    }
}

void TMessageBoxWindow::showEvent(QShowEvent* Event) {
    KeepTitleRoom();
    QMessageBox::showEvent(Event);
    // Shown, sized, and not yet on the screen.
    FPlacement.Open(parentWidget() != nullptr ? parentWidget()->window() : nullptr);
}

bool TMessageBoxWindow::event(QEvent* Event) {
    if (Event->type() == QEvent::LayoutRequest) KeepTitleRoom();
    FPlacement.Follow(*Event);
    return QMessageBox::event(Event);
}

// The box lays itself out anew when its icon or style changes: the room goes into each layout.
void TMessageBoxWindow::KeepTitleRoom() {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (grid == nullptr) return;
    for (int i = 0; i < grid->count(); ++i)
        if (dynamic_cast<TTitleRoom*>(grid->itemAt(i)) != nullptr) return;
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new TTitleRoom(TitleBarWidth(windowTitle()) - margins.left() - margins.right()),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
