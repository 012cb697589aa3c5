// The message box the real dialogs show: centred on the window it belongs to, and wide
// enough for a window manager to show its title whole.
#pragma once

#include <QMessageBox>

#include "toolkit/widgets/ModalAnswerer.h"
#include "toolkit/widgets/WindowPlacement.h"

// The width a window manager's title bar needs to show Title whole beside its buttons.
int TitleBarWidth(const QString& Title);

class TMessageBoxWindow : public QMessageBox {
public:
    TMessageBoxWindow(const TMessageRequest& Request, QWidget* Owner);
    // The mr* value of the button the box was closed with.
    TModalResult Run();

protected:
    // The box takes its size as it shows and whenever it lays itself out again: the title's
    // room is part of its layout, so it has its final size before it is placed.
    void showEvent(QShowEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void KeepTitleRoom();

    TWindowPlacement FPlacement{this};
};
