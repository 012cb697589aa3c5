// The mouse on a scaled screen: every device pixel that shows a logical pixel of a control
// reaches that control at that pixel, as a move, a press or a release, at a control's last
// device column and row too; a drag stays with the control pressed; a grid's line pixels
// belong to the cell before them. The test program runs once more at scale 2 and at 1.5.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "common/DeviceMouse.h"
#include "toolkit/widgets/MouseInput.h"

namespace {

struct TMouseRecord {
    char Kind; // 'd'own, 'u'p, 'm'ove, 'c' double click
    int X;
    int Y;
    TShiftState Shift;
    friend bool operator==(const TMouseRecord&, const TMouseRecord&) = default;
    friend std::ostream& operator<<(std::ostream& Out, const TMouseRecord& R) {
        return Out << R.Kind << "(" << R.X << ", " << R.Y << (R.Shift != 0 ? ", double)" : ")");
    }
};

void Record(TControl& Control, std::vector<TMouseRecord>& Log) {
    Control.OnMouseDown = [&Log](TObject*, TMouseButton, TShiftState Shift, int X, int Y) {
        Log.push_back({'d', X, Y, Shift & ssDouble});
    };
    Control.OnMouseUp = [&Log](TObject*, TMouseButton, TShiftState, int X, int Y) {
        Log.push_back({'u', X, Y, 0});
    };
    Control.OnMouseMove = [&Log](TObject*, TShiftState, int X, int Y) { Log.push_back({'m', X, Y, 0}); };
    Control.OnDblClick = [&Log](TObject*) { Log.push_back({'c', 0, 0, 0}); };
}

// An image of 12 x 8 in a panel, with a shape just right of it and one just below.
struct ScaledMouseTest : ::testing::Test {
    TForm form;
    TPanel panel{&form};
    TImage image{&panel};
    TShape right{&panel};
    TShape below{&panel};
    std::vector<TMouseRecord> onImage, onRight, onBelow;

    void SetUp() override {
        form.SetClientWidth(200);
        form.SetClientHeight(120);
        panel.SetBounds(3, 5, 60, 40);
        image.SetBounds(8, 2, 12, 8);
        right.SetBounds(20, 2, 10, 8);
        below.SetBounds(8, 10, 12, 6);
        Record(image, onImage);
        Record(right, onRight);
        Record(below, onBelow);
        ShowAndActivate(form);
    }
    void Clear() {
        onImage.clear();
        onRight.clear();
        onBelow.clear();
    }
};

TEST_F(ScaledMouseTest, EveryDevicePixelOfAPixelReachesThatPixelOfItsControl) {
    TDeviceMouse mouse(image.Widget());
    ExpectRequestedScale(mouse);
    QWidget* view = image.Widget();
    for (int column = 0; column <= 12; ++column)
        for (const int dx : mouse.DevicePixels(view, column, true))
            for (int row = 0; row <= 8; ++row)
                for (const int dy : mouse.DevicePixels(view, row, false)) {
                    Clear();
                    mouse.Click(QPoint(dx, dy));
                    const auto clicked = [](int X, int Y) {
                        return std::vector<TMouseRecord>{{'m', X, Y, 0}, {'d', X, Y, 0}, {'u', X, Y, 0}};
                    };
                    SCOPED_TRACE(testing::Message() << "device (" << dx << ", " << dy << ")");
                    if (column < 12 && row < 8) {
                        EXPECT_EQ(onImage, clicked(column, row));
                        EXPECT_TRUE(onRight.empty() && onBelow.empty());
                    } else if (row < 8) {
                        EXPECT_EQ(onRight, clicked(0, row));
                        EXPECT_TRUE(onImage.empty());
                    } else if (column < 12) {
                        EXPECT_EQ(onBelow, clicked(column, 0));
                        EXPECT_TRUE(onImage.empty());
                    }
                }
}

// Moves with the button down go to the control pressed, wherever the mouse is, at pixels
// counted from it (left of it they are negative); after the release the control under the
// mouse has them again.
TEST_F(ScaledMouseTest, ADragStaysWithTheControlPressedUntilTheRelease) {
    TDeviceMouse mouse(image.Widget());
    QWidget* view = image.Widget();
    const auto at = [&](int Column, int Row) {
        return QPoint(mouse.DevicePixels(view, Column, true).back(),
                      mouse.DevicePixels(view, Row, false).back());
    };
    mouse.Move(at(11, 7));
    mouse.Press(at(11, 7));
    for (const QPoint pixel : {QPoint(14, 3), QPoint(5, 11), QPoint(-1, -2), QPoint(13, 4)})
        mouse.Move(at(pixel.x(), pixel.y()), Qt::LeftButton);
    mouse.Release(at(13, 4));
    EXPECT_EQ(onImage, (std::vector<TMouseRecord>{{'m', 11, 7, 0},
                                                  {'d', 11, 7, 0},
                                                  {'m', 14, 3, 0},
                                                  {'m', 5, 11, 0},
                                                  {'m', -1, -2, 0},
                                                  {'m', 13, 4, 0},
                                                  {'u', 13, 4, 0}}));
    EXPECT_TRUE(onRight.empty() && onBelow.empty());
    mouse.Move(at(15, 5));
    EXPECT_EQ(onRight, (std::vector<TMouseRecord>{{'m', 3, 5, 0}}));
}

// The second press of a double click is the double click, not a press of its own.
TEST_F(ScaledMouseTest, ADoubleClickIsOnePressThenTheDoubleClick) {
    TDeviceMouse mouse(image.Widget());
    const QPoint at(mouse.DevicePixels(image.Widget(), 3, true).back(),
                    mouse.DevicePixels(image.Widget(), 4, false).back());
    mouse.DoubleClick(at);
    EXPECT_EQ(onImage, (std::vector<TMouseRecord>{{'m', 3, 4, 0},
                                                  {'d', 3, 4, 0},
                                                  {'u', 3, 4, 0},
                                                  {'d', 3, 4, ssDouble},
                                                  {'c', 0, 0, 0},
                                                  {'u', 3, 4, 0}}));
}

// A press on a control's own parts that hold no control of their own (the empty area of a
// scroll box) reaches the control; a handler that fails shows its error and the next press
// is taken as before.
TEST_F(ScaledMouseTest, AScrollBoxTakesPressesOnItsEmptyAreaAndAFailingHandlerShowsItsError) {
    TScrollBox box(&form);
    box.SetBounds(80, 5, 40, 30);
    std::vector<TMouseRecord> onBox;
    box.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
        onBox.push_back({'d', X, Y, 0});
        if (onBox.size() == 1) throw Exception("press failed");
    };
    RunUntil([&] { return box.Widget()->isVisible(); });
    TScriptedAnswerer answers;
    TDeviceMouse mouse(box.Widget());
    mouse.Click(mouse.LastDevicePixel(box.Widget(), QPoint(20, 15)));
    mouse.Click(mouse.LastDevicePixel(box.Widget(), QPoint(21, 16)));
    EXPECT_EQ(onBox, (std::vector<TMouseRecord>{{'d', 20, 15, 0}, {'d', 21, 16, 0}}));
    EXPECT_EQ(answers.MessageTexts(), std::vector<std::string>{"press failed"});
}

// A disabled control takes no mouse input, whether it comes from the window or is sent to the
// control itself; enabled again, it takes it.
TEST_F(ScaledMouseTest, ADisabledControlTakesNoMouseInput) {
    TDeviceMouse mouse(image.Widget());
    const QPoint at = mouse.LastDevicePixel(image.Widget(), QPoint(4, 5));
    image.SetEnabled(false);
    mouse.Click(at);
    SendMouse(image.Widget(), QEvent::MouseButtonPress, QPoint(4, 5), Qt::LeftButton);
    SendMouse(image.Widget(), QEvent::MouseButtonRelease, QPoint(4, 5), Qt::LeftButton);
    EXPECT_TRUE(onImage.empty());
    image.SetEnabled(true);
    mouse.Press(at);
    EXPECT_EQ(onImage, (std::vector<TMouseRecord>{{'d', 4, 5, 0}}));
    mouse.Release(at);
}

// A grid below the panel with a fixed column and row, cells of 10 x 6 and lines of 1: column
// c (1..) spans 11c .. 11c + 10, its line being 11c + 10; row r spans 7r .. 7r + 6.
struct ScaledGridTest : ScaledMouseTest {
    TStringGrid grid{&form};

    void SetUp() override {
        ScaledMouseTest::SetUp();
        grid.SetBounds(0, 50, 160, 60);
        grid.SetColCount(8);
        grid.SetRowCount(4);
        grid.SetDefaultColWidth(10);
        grid.SetDefaultRowHeight(6);
        grid.SetOptions(grid.GetOptions() | goRowMoving);
        for (int row = 1; row < 4; ++row)
            grid.SetCells(0, row, std::to_string(row));
        RunUntil([&] { return grid.Widget()->isVisible(); });
    }
    std::vector<std::string> RowTexts() const {
        return {grid.GetCells(0, 1), grid.GetCells(0, 2), grid.GetCells(0, 3)};
    }
};

// Each line belongs to the cell before it, on every device pixel of it.
TEST_F(ScaledGridTest, AGridsLinePixelsBelongToTheCellBeforeThemForClicksDragsAndRowMoves) {
    QWidget* view = GridView(grid);
    TDeviceMouse mouse(view);
    const int middleOfRow1 = mouse.DevicePixels(view, 9, false).front();
    for (int x = 11; x < 55; ++x)
        for (const int dx : mouse.DevicePixels(view, x, true)) {
            mouse.Click(QPoint(dx, middleOfRow1));
            EXPECT_EQ(grid.Col(), x / 11) << "device column " << dx;
        }
    const int middleOfColumn1 = mouse.DevicePixels(view, 15, true).front();
    for (int y = 7; y < 28; ++y)
        for (const int dy : mouse.DevicePixels(view, y, false)) {
            mouse.Click(QPoint(middleOfColumn1, dy));
            EXPECT_EQ(grid.Row(), y / 7) << "device row " << dy;
        }

    // A drag from cell (1, 1) to the last device pixel of column 3's line.
    const QPoint start(middleOfColumn1, middleOfRow1);
    const QPoint line(mouse.DevicePixels(view, 43, true).back(), mouse.DevicePixels(view, 27, false).back());
    mouse.Move(start);
    mouse.Press(start);
    mouse.Move(line, Qt::LeftButton);
    mouse.Release(line);
    EXPECT_EQ(grid.GetSelection(), (TGridRect{1, 1, 3, 3}));

    // Row 1 dragged by its fixed cell onto the last device pixel of row 2's line.
    const QPoint fixed(mouse.DevicePixels(view, 4, true).front(), middleOfRow1);
    const QPoint row2Line(fixed.x(), mouse.DevicePixels(view, 20, false).back());
    mouse.Move(fixed);
    mouse.Press(fixed);
    mouse.Move(row2Line, Qt::LeftButton);
    mouse.Release(row2Line);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"2", "1", "3"}));
}

// A hover, a press of another button and a press on the fixed row leave the selection and the
// rows as they are; a row dragged by its fixed cell and dropped above the grid lands on row 1.
TEST_F(ScaledGridTest, OnlyALeftPressOnACellSelectsAndOnlyADragByAFixedCellMovesARow) {
    QWidget* view = GridView(grid);
    TDeviceMouse mouse(view);
    const auto cell = [&](int Col, int Row) {
        return mouse.LastDevicePixel(view, QPoint(11 * Col + 5, 7 * Row + 3));
    };
    mouse.Click(cell(2, 1));
    mouse.Move(cell(4, 3));
    mouse.Click(cell(5, 2), Qt::RightButton);
    mouse.Click(cell(6, 0));
    EXPECT_EQ(grid.GetSelection(), (TGridRect{2, 1, 2, 1}));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1", "2", "3"}));

    const QPoint above(cell(0, 3).x(), mouse.DevicePixels(view, -3, false).front());
    mouse.Move(cell(0, 3));
    mouse.Press(cell(0, 3));
    mouse.Move(above, Qt::LeftButton);
    mouse.Release(above);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"3", "1", "2"}));
}

TEST(MousePixelTest, APositionBelongsToThePixelThatContainsIt) {
    EXPECT_EQ(PixelAt(QPointF(10.5, 20.667)), QPoint(10, 20));
    EXPECT_EQ(PixelAt(QPointF(10.999, 0.333)), QPoint(10, 0));
    // Left of or above a control, as in a drag, the pixels count on below 0.
    EXPECT_EQ(PixelAt(QPointF(-0.5, -1.333)), QPoint(-1, -2));
    // A whole device pixel divided by a scale that has no exact binary fraction.
    EXPECT_EQ(PixelAt(QPointF(33 / 1.1, 11 / 1.1)), QPoint(30, 10));
}

} // namespace
