/*
 * Tests radio groups, check boxes, combo boxes, menus and timers, including the Qt widgets behind
 * them. ChoicesTest gives each test a form with a 300 x 200 client area to hold its controls. Key,
 * mouse and focus events go through the support helpers SendKey, SendMouse, ClickAsUser and
 * ShowAndActivate, and RunUntil runs the event loop until a condition holds. Across the tests,
 * OnClick runs for the user's actions (ClickItem, a mouse click, Click) and not for the program's
 * setters.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>

#include "WidgetTestSupport.h"

namespace {

struct ChoicesTest : ::testing::Test {
    TForm form;
    void SetUp() override {
        form.SetClientWidth(300);
        form.SetClientHeight(200);
    }
};

TEST_F(ChoicesTest, RadioGroupFillsItsColumnsOneAfterTheOther) {
    TRadioGroup group(&form);
    group.SetBounds(0, 0, 200, 100);
    // Four items in two columns fill the first column before the second: X1 above X2 on the left,
    // X3 level with X1 and X4 level with X2 on the right.
    group.SetColumns(2);
    group.SetItems({"X1", "X2", "X3", "X4"});
    group.SetItemIndex(0);
    ShowAndActivate(form);
    const QList<QRadioButton*> buttons = group.Widget()->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 4);
    auto at = [&](const char* Text) {
        // This finds a button's top-left corner by its caption, or gives (-1, -1) when no button
        // carries that caption.
        for (QRadioButton* b : buttons)
            if (b->text() == QLatin1String(Text)) return b->geometry().topLeft();
        return QPoint(-1, -1);
    };
    EXPECT_EQ(at("X1").x(), at("X2").x());
    EXPECT_LT(at("X1").y(), at("X2").y());
    EXPECT_EQ(at("X3").y(), at("X1").y());
    EXPECT_GT(at("X3").x(), at("X1").x());
    EXPECT_EQ(at("X4").y(), at("X2").y());
}

TEST_F(ChoicesTest, RadioGroupRunsOnClickForTheUsersChoiceOnly) {
    TRadioGroup group(&form);
    group.SetItems({"LEFT", "CENTER", "RIGHT"});
    int clicks = 0;
    group.OnClick = [&](TObject*) { ++clicks; };
    // Setting the index from the program runs no OnClick. ClickItem both chooses and counts as one
    // click.
    group.SetItemIndex(1);
    EXPECT_EQ(group.GetItemIndex(), 1);
    EXPECT_EQ(clicks, 0);
    group.ClickItem(2);
    EXPECT_EQ(group.GetItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    group.SetItemIndex(-1);
    EXPECT_EQ(group.GetItemIndex(), -1);
    group.SetItems({"A", "B"}); // a new item list keeps no choice past its end
    EXPECT_EQ(group.GetItemIndex(), -1);
}

// As in the placement-anchor dialog: two groups between other controls.
TEST_F(ChoicesTest, TabIntoARadioGroupLandsOnItsChosenItem) {
    // Creation order sets the Tab order: before, across, down, unset, after. Tab into a group
    // stops on its chosen item, so from "before" it reaches CENTER, then BOTTOM, then A, because
    // unset has no choice and stops on its first item.
    TButton before(&form);
    before.SetBounds(0, 0, 60, 24);
    TRadioGroup across(&form);
    across.SetBounds(0, 30, 100, 96);
    across.SetItems({"LEFT", "CENTER", "RIGHT"});
    across.SetItemIndex(1);
    TRadioGroup down(&form);
    down.SetBounds(110, 30, 100, 96);
    down.SetItems({"TOP", "MIDLE", "BOTTOM"});
    down.SetItemIndex(2);
    TRadioGroup unset(&form);
    unset.SetBounds(220, 30, 70, 96);
    unset.SetItems({"A", "B"});
    TButton after(&form);
    after.SetBounds(0, 130, 60, 24);
    ShowAndActivate(form);
    // This returns the caption of the focused button, or an empty string when the focus is not on
    // a button.
    auto focused = [&] {
        const auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        return button != nullptr ? button->text().toStdString() : std::string();
    };
    auto tab = [&](Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        // Tab goes to whatever has the focus now, and Shift makes it move backwards.
        SendKey(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_Tab, Modifiers);
        return focused();
    };
    after.SetFocus();
    EXPECT_EQ(tab(Qt::ShiftModifier), "A"); // none chosen: the first, from either side
    before.SetFocus();
    EXPECT_EQ(tab(), "CENTER");
    EXPECT_EQ(tab(), "BOTTOM");
    EXPECT_EQ(tab(), "A");
    EXPECT_EQ(tab(Qt::ShiftModifier), "BOTTOM");

    // The program's choice and the user's click move the stop along.
    down.SetItemIndex(0);
    // After these calls across stops on RIGHT and down on TOP, so Tab from "before" now gives
    // RIGHT, then TOP.
    across.ClickItem(2);
    before.SetFocus();
    EXPECT_EQ(tab(), "RIGHT");
    EXPECT_EQ(tab(), "TOP");
    after.SetFocus();
    EXPECT_EQ(tab(Qt::ShiftModifier), "A");
    EXPECT_EQ(tab(Qt::ShiftModifier), "TOP");

    // A click on an item that is not chosen takes the focus there, as it chooses it.
    const QList<QRadioButton*> items = unset.Widget()->findChildren<QRadioButton*>();
    // The point (4, 4) lies inside item B's own button.
    ClickAsUser(items[1], QPoint(4, 4));
    EXPECT_EQ(focused(), "B");
    EXPECT_EQ(unset.GetItemIndex(), 1);
}

TEST_F(ChoicesTest, CheckBoxMouseDownComesBeforeTheToggle) {
    TCheckBox box(&form);
    box.SetBounds(0, 0, 120, 20);
    ShowAndActivate(form);
    // This starts true, so the check below passes only if the handler ran and saw the box still
    // unchecked.
    bool checkedAtPress = true;
    int clicks = 0;
    box.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        checkedAtPress = box.GetChecked();
    };
    box.OnClick = [&](TObject*) { ++clicks; };
    const QPoint inside(8, 10);
    // Press, then release: the press handler runs before the toggle, and the release both checks
    // the box and runs OnClick once.
    SendMouse(box.Widget(), QEvent::MouseButtonPress, inside, Qt::LeftButton);
    SendMouse(box.Widget(), QEvent::MouseButtonRelease, inside, Qt::LeftButton);
    EXPECT_FALSE(checkedAtPress);
    EXPECT_TRUE(box.GetChecked());
    EXPECT_EQ(clicks, 1);
    box.SetChecked(false); // the program's changes run no handler
    EXPECT_EQ(clicks, 1);
}

TEST_F(ChoicesTest, ComboBoxKeepsItsItemsAndIndex) {
    TComboBox combo(&form);
    combo.SetItems({"デイザ", "256色", "128色"});
    // There is no choice until one is set.
    EXPECT_EQ(combo.GetItemIndex(), -1);
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.GetText(), "256色");
    // An index past the last item gives -1 instead of keeping 1, and the items stay as they were.
    combo.SetItemIndex(7);
    EXPECT_EQ(combo.GetItemIndex(), -1);
    EXPECT_EQ(combo.GetItems().size(), 3u);
}

TEST(MenuTest, ItemsCarryCheckMarksThatOnlyTheProgramChanges) {
    TPopupMenu menu;
    int clicks = 0;
    // Add returns the new item, and the lambda becomes its OnClick.
    TMenuItem* panel = menu.Items()->Add("パネル1表示", [&](TObject*) { ++clicks; });
    menu.Items()->Add("-");
    TMenuItem* other = menu.Items()->Add("スコアの削除");
    panel->SetChecked(true);
    EXPECT_TRUE(panel->Action()->isChecked());
    // Click runs the handler but leaves the check mark as it was, so only SetChecked changes it.
    panel->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(panel->GetChecked());
    EXPECT_TRUE(panel->Action()->isChecked()); // choosing it did not clear the mark
    panel->SetChecked(false);
    EXPECT_FALSE(panel->Action()->isChecked());
    EXPECT_EQ(menu.Items()->Items(1)->GetCaption(), "-");
    // A caption of "-" makes the item's action a separator.
    EXPECT_TRUE(menu.Items()->Items(1)->Action()->isSeparator());
    other->SetEnabled(false);
    other->OnClick = [&](TObject*) { ++clicks; };
    // A disabled item's Click runs no handler, so the count stays at 1.
    other->Click();
    EXPECT_EQ(clicks, 1);
}

TEST(MenuTest, MainMenuSitsAboveTheClientAreaWithSubmenus) {
    TForm form;
    TMainMenu menu;
    TMenuItem* file = menu.Items()->Add("ファイル(&F)");
    int news = 0;
    file->Add("新規(&N)", [&](TObject*) { ++news; });
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    form.SetMenu(&menu);
    // The bar takes its height out of the existing client area. With a 20-pixel bar, 100 becomes
    // 80, and setting 100 again after the menu is in place gives 100.
    EXPECT_EQ(form.ClientHeight(), 100 - menu.MenuBar()->sizeHint().height());
    form.SetClientHeight(100);
    EXPECT_EQ(form.ClientHeight(), 100);
    file->Items(0)->Click();
    EXPECT_EQ(news, 1);
    file->SetEnabled(false);
    // Disabling a top-level item disables its action on the bar.
    EXPECT_FALSE(menu.MenuBar()->actions().front()->isEnabled());
}

TEST(TimerTest, TicksRunOnTheEventLoopWhileEnabled) {
    TTimer timer;
    // The timer is disabled before OnTimer is set, so no tick can come earlier.
    timer.SetEnabled(false);
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    EXPECT_TRUE(RunUntil([&] { return ticks >= 3; }));
    timer.SetEnabled(false);
    const int stopped = ticks;
    QElapsedTimer clock;
    clock.start();
    // This processes events for 50 ms, five 10 ms intervals, to show that no tick comes while the
    // timer is disabled.
    while (clock.elapsed() < 50)
        Application->ProcessMessages();
    EXPECT_EQ(ticks, stopped);

    // An interval of 0 stops the ticks while the timer stays enabled.
    timer.SetEnabled(true);
    timer.SetInterval(0);
    clock.restart();
    while (clock.elapsed() < 50)
        Application->ProcessMessages();
    EXPECT_EQ(ticks, stopped);
    EXPECT_TRUE(timer.GetEnabled());
}

TEST(TimerTest, AFailingTickIsReportedAndTheTimerGoesOn) {
    // The answerer takes the error message that the failing tick raises and logs it, so no real
    // box has to be closed.
    TScriptedAnswerer answers;
    TTimer timer;
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) throw Exception("tick failed");
    };
    // After the throw in the first tick, the timer still reaches three ticks.
    EXPECT_TRUE(RunUntil([&] { return ticks >= 3; }));
    timer.SetEnabled(false);
    ASSERT_FALSE(answers.MessageTexts().empty());
    EXPECT_EQ(answers.MessageTexts().front(), "tick failed");
}

} // namespace
