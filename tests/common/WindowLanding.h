// Where windows land on the screen: the centre of a window's frame against the centre of the
// frame of the window it belongs to, as the window system shows them; and an answerer that
// scripts the dialogs and forms but shows the message boxes for real, so that their places
// can be measured.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>

#include "common/LoopScript.h"
#include "toolkit/widgets/ScriptedAnswerer.h"

inline ::testing::AssertionResult CentredOn(const QWidget& Window, const QWidget& Owner) {
    const QRect window = Window.frameGeometry();
    const QRect owner = Owner.frameGeometry();
    // Twice the distance between the centres, so that half a pixel from an odd size counts.
    const int dx = 2 * window.left() + window.width() - 2 * owner.left() - owner.width();
    const int dy = 2 * window.top() + window.height() - 2 * owner.top() - owner.height();
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << Window.windowTitle().toStdString() << "\" lands " << dx / 2.0 << " px right and "
           << dy / 2.0 << " px below the centre of \"" << Owner.windowTitle().toStdString() << "\"";
}

// Made while the real dialogs answer (no other answerer installed): forms and the file, colour
// and font dialogs go by the script, message boxes show for real.
class TRealMessageBoxes : public TScriptedAnswerer {
public:
    explicit TRealMessageBoxes(TModalAnswerer& Real) : FReal(Real) {}
    TModalResult AnswerMessage(const TMessageRequest& Request) override {
        return FReal.AnswerMessage(Request);
    }

private:
    TModalAnswerer& FReal;
};

// A test's scripted answerer replaced with one that shows the message boxes for real.
inline void ShowRealMessageBoxes(std::unique_ptr<TScriptedAnswerer>& Answers) {
    Answers.reset();
    Answers = std::make_unique<TRealMessageBoxes>(ModalAnswerer());
}

// The message box showing now, when it has Text.
inline QMessageBox* MessageBoxShowing(const std::string& Text) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr && box->isVisible() && box->text().toStdString() == Text ? box : nullptr;
}

// A step of Script: once the box with Text shows, it is measured against the window Owner gives
// and answered with Button.
inline void ExpectBoxCentred(TLoopScript& Script, const std::string& Text, std::function<QWidget*()> Owner,
                             QMessageBox::StandardButton Button) {
    Script.When([Text] { return MessageBoxShowing(Text) != nullptr; },
                [Text, Owner, Button] {
                    QMessageBox* box = MessageBoxShowing(Text);
                    EXPECT_TRUE(CentredOn(*box, *Owner())) << Text;
                    box->button(Button)->click();
                });
}
