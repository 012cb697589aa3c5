// The ways a user selects a range of grid cells, each starting at the cell pressed first: a drag,
// a click and a shift-click, a click and shifted arrow keys. Commands that read the current cell
// together with the selection are run over every way, in both directions.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "widgets/WidgetTestSupport.h"

enum class TSelectWay { Drag, ShiftClick, ShiftKeys };

inline constexpr TSelectWay SelectWays[] = {TSelectWay::Drag, TSelectWay::ShiftClick, TSelectWay::ShiftKeys};

inline std::string WayName(TSelectWay Way) {
    switch (Way) {
    case TSelectWay::Drag:
        return "drag";
    case TSelectWay::ShiftClick:
        return "click + shift-click";
    case TSelectWay::ShiftKeys:
        return "click + shift arrows";
    }
    return {};
}

namespace GridSelectionDetail {

inline QPoint CellCentre(TStringGrid& Grid, TPoint Cell) {
    const TRect r = Grid.CellRect(Cell.X, Cell.Y);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

inline void Click(TStringGrid& Grid, TPoint Cell, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    SendMouse(GridView(Grid), QEvent::MouseButtonPress, CellCentre(Grid, Cell), Qt::LeftButton, Modifiers);
    SendMouse(GridView(Grid), QEvent::MouseButtonRelease, CellCentre(Grid, Cell), Qt::LeftButton, Modifiers);
}

// Count presses and releases of a shifted arrow key.
inline void ShiftKey(TStringGrid& Grid, int Key, int Count) {
    for (int i = 0; i < Count; ++i) {
        SendKey(Grid.Widget(), QEvent::KeyPress, Key, Qt::ShiftModifier);
        SendKey(Grid.Widget(), QEvent::KeyRelease, Key, Qt::ShiftModifier);
    }
}

} // namespace GridSelectionDetail

// Selects the cells between First, pressed first, and Other by Way, with the grid's own mouse
// and key events. Fails unless the grid then shows that selection with First current.
inline testing::AssertionResult SelectCells(TStringGrid& Grid, TSelectWay Way, TPoint First, TPoint Other) {
    using namespace GridSelectionDetail;
    switch (Way) {
    case TSelectWay::Drag:
        SendMouse(GridView(Grid), QEvent::MouseButtonPress, CellCentre(Grid, First), Qt::LeftButton);
        SendMouse(GridView(Grid), QEvent::MouseMove, CellCentre(Grid, Other), Qt::LeftButton);
        SendMouse(GridView(Grid), QEvent::MouseButtonRelease, CellCentre(Grid, Other), Qt::LeftButton);
        break;
    case TSelectWay::ShiftClick:
        Click(Grid, First);
        Click(Grid, Other, Qt::ShiftModifier);
        break;
    case TSelectWay::ShiftKeys:
        Click(Grid, First);
        ShiftKey(Grid, Other.X > First.X ? Qt::Key_Right : Qt::Key_Left, std::abs(Other.X - First.X));
        ShiftKey(Grid, Other.Y > First.Y ? Qt::Key_Down : Qt::Key_Up, std::abs(Other.Y - First.Y));
        break;
    }
    const TGridRect expected{std::min(First.X, Other.X), std::min(First.Y, Other.Y),
                             std::max(First.X, Other.X), std::max(First.Y, Other.Y)};
    const TGridRect got = Grid.GetSelection();
    if (got == expected && Grid.Col() == First.X && Grid.Row() == First.Y) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << WayName(Way) << ": selection " << got.Left << "," << got.Top << ".." << got.Right << ","
           << got.Bottom << " current " << Grid.Col() << "," << Grid.Row();
}

// One command, run on a fresh document after the selection was made: Prepare before the
// document is recorded, Act as the user would, Expect the recorded document as the command
// should leave it, given the current column, slot or row.
template <typename TState> struct TCommandCase {
    TCommandCase(std::string AName, std::function<void()> AAct, std::function<void(TState&, int)> AExpect,
                 std::function<void()> APrepare = {})
        : Name(std::move(AName)), Act(std::move(AAct)), Expect(std::move(AExpect)),
          Prepare(std::move(APrepare)) {}
    std::string Name;
    std::function<void()> Act;
    std::function<void(TState& Expected, int Current)> Expect;
    std::function<void()> Prepare;
};

// Runs each case over selections made every way from both ends, on a fresh document each time:
// Start makes the document and the selection from an end, State records what the cases expect,
// and Compare reports where the document differs from what a case expected.
template <typename TState> struct TCaseRunner {
    std::string EndName;
    std::array<int, 2> Ends;
    std::function<testing::AssertionResult(TSelectWay Way, int From)> Start;
    std::function<TState()> State;
    std::function<void(const TState& Got, const TState& Expected)> Compare;

    void Run(const std::vector<TCommandCase<TState>>& Cases) const {
        for (const TCommandCase<TState>& command : Cases)
            for (const TSelectWay way : SelectWays)
                for (const int from : Ends) {
                    SCOPED_TRACE(command.Name + ", " + WayName(way) + " from " + EndName + " " +
                                 std::to_string(from));
                    ASSERT_TRUE(Start(way, from));
                    if (command.Prepare) command.Prepare();
                    TState expected = State();
                    command.Act();
                    command.Expect(expected, from);
                    Compare(State(), expected);
                }
    }
};
