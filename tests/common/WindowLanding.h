// Where a window lands on the screen: the centre of its frame against the centre of the frame
// of the window it belongs to, as the window system shows them.
#pragma once

#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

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
