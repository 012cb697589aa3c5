// Start-up of the editor: the windows in their order, the main window's controls and the
// document's start-up tables.
#include <string>
#include <vector>

#include "EditorForms.h"

namespace {

using MainWindowStartupTest = EditorFormsTest;

// CreateForms must make the main window first so that it becomes the application's main form. The
// four dialogs are asserted non-null so a missing one stops the test before its caption is read.
TEST_F(MainWindowStartupTest, CreatesTheMainWindowFirstAndTheFourDialogs) {
    CreateForms();
    EXPECT_EQ(Application->MainForm(), MobrelForm);
    EXPECT_EQ(MobrelForm->GetCaption(), "Palvenor Ver 3.71 TYPE-A");
    ASSERT_NE(newform, nullptr);
    ASSERT_NE(scoreform, nullptr);
    ASSERT_NE(transfrm, nullptr);
    ASSERT_NE(viewform, nullptr);
    EXPECT_EQ(newform->GetCaption(), "背景新規作成");
    EXPECT_EQ(scoreform->GetCaption(), "スコアセット");
    EXPECT_EQ(transfrm->GetCaption(), "背景色設定");
    EXPECT_EQ(viewform->GetCaption(), "テスト表示");

    // The dialogs are shown modally on demand.
    Answers->OnForm([](TForm& Form) { EXPECT_TRUE(Form.Showing()); }, mrOk);
    // The hook runs while the dialog is modal, so Showing() is checked from inside it. The mrOk
    // given with the hook is expected back from ShowModal, and the dialog is hidden again once
    // ShowModal returns.
    EXPECT_EQ(scoreform->ShowModal(), mrOk);
    EXPECT_FALSE(scoreform->Showing());
}

TEST_F(MainWindowStartupTest, StartsWithEmptyTablesAndDefaults) {
    CreateForms();
    const TEditorDocument& doc = Doc();
    // Every channel starts with no casts: each slot is unused, holds no picture and is marked
    // transparent, and no cell is set in any frame.
    for (const TScoreChannel& channel : doc.Channels) {
        EXPECT_EQ(channel.CastCount, 0);
        for (int slot = 0; slot < CastSlotCount; ++slot) {
            EXPECT_TRUE(channel.CastTransparent[slot]);
            EXPECT_FALSE(channel.CastUsed[slot]);
            EXPECT_EQ(channel.Casts[slot], nullptr);
        }
        for (int frame = 0; frame < ScoreFrameCount; ++frame)
            EXPECT_FALSE(channel.CellSet[frame]);
    }
    for (int frame = 0; frame < ScoreFrameCount; ++frame) {
        EXPECT_EQ(doc.FrameWaits[frame], 0);
        // Each frame starts at (-1, 0). The swatch test in the frame-view tests sets this same
        // point to get the black, no-point swatch.
        EXPECT_EQ(doc.FramePoints[frame].X, -1);
        EXPECT_EQ(doc.FramePoints[frame].Y, 0);
    }
    // Column 0 of the score holds channel numbers, so column 1, row 0 is the first frame of the
    // first channel.
    EXPECT_EQ(MobrelForm->LastScoreCell.X, 1);
    EXPECT_EQ(MobrelForm->LastScoreCell.Y, 0);
    EXPECT_EQ(doc.ScoreClipCount, 0);
    EXPECT_EQ(MobrelForm->PlacementAnchor, 4);
    EXPECT_FALSE(MobrelForm->PlacingCast);
    EXPECT_FALSE(MobrelForm->MovingRun);
    EXPECT_EQ(doc.GetZoomFactor(), 1);
    EXPECT_EQ(doc.BackgroundColor, 0x00FFFFFFu);
    // A main image object exists from the start but is empty. No canvas exists until a picture is
    // opened, pasted or made new, which the paste test relies on when it expects a null
    // CanvasBitmap.
    ASSERT_NE(doc.MainImage, nullptr);
    EXPECT_TRUE(doc.MainImage->Empty());
    EXPECT_EQ(doc.CanvasBitmap, nullptr);
}

TEST_F(MainWindowStartupTest, SetsUpTheControls) {
    CreateForms();
    TMobrelForm& form = *MobrelForm;
    using TTexts = std::vector<std::string>;
    EXPECT_EQ(form.colorb->GetItems(), (TTexts{"デイザ", "256色", "128色", "64色", "32色", "16色", "8色"}));
    EXPECT_EQ(form.colorb->GetItemIndex(), 1);
    EXPECT_EQ(form.effectbox->GetItems(),
              (TTexts{"ブラインド横", "ブラインド縦", "スライド横１", "スライド横２", "スライド縦１",
                      "スライド縦２", "オーバーラップ", "回転", "拡縮", "モザイク", "センターワープ横１",
                      "センターワープ横２", "センターワープ縦１", "センターワープ縦２", "スクロール横",
                      "スクロール縦"}));
    EXPECT_EQ(form.effectbox->GetItemIndex(), 0);
    // Items map to zoom factors 1 to 4 by index, which is why the frame-view tests call
    // ClickItem(zoom - 1).
    EXPECT_EQ(form.kakudaibtn->GetItems(), (TTexts{"X1", "X2", "X3", "X4"}));
    EXPECT_EQ(form.kakudaibtn->GetItemIndex(), 0);
    EXPECT_EQ(form.SaveDialog1->Filter,
              "ｱﾆﾒｰｼｮﾝGIF|*.gif|静止画GIF|*.gif|BMP連番保存|*.bmp|BMP単一保存|*.bmp|AVI|*.avi");
    EXPECT_EQ(form.SaveDialog1->DefaultExt, "gif;bmp;avi");
    EXPECT_TRUE(form.CheckBox1->GetChecked());
    EXPECT_TRUE(form.paletteall->GetChecked());
    EXPECT_FALSE(form.ssize->GetChecked());
    EXPECT_EQ(form.Shape1->GetBrush().Color, clWhite);
    EXPECT_EQ(form.Image1->GetCursor(), 1);
    EXPECT_EQ(form.cast->Canvas()->Pen.Width, 2);

    // The one fixed column of channel numbers comes before the frame columns. The label loop below
    // writes column 0 of one row per channel.
    EXPECT_EQ(form.score->GetColCount(), 201);
    EXPECT_EQ(form.score->GetRowCount(), 10);
    EXPECT_EQ(form.score->GetColWidths(0), 20);
    EXPECT_EQ(form.score->GetColWidths(1), 5);
    EXPECT_EQ(form.score->GetRowHeights(0), 13);
    EXPECT_EQ(form.score->Col(), 1);
    EXPECT_EQ(form.score->Row(), 0);
    EXPECT_EQ(form.cast->GetRowHeights(0), 16);
    EXPECT_EQ(form.cast->GetRowHeights(1), 30);
    EXPECT_EQ(form.cast->Col(), 0);
    EXPECT_EQ(form.cast->Row(), 1);
    // Labels are 1-based, so channel 0 reads "1". The cast strip's header row labels its slots the
    // same way.
    for (int ch = 0; ch < ChannelCount; ++ch)
        EXPECT_EQ(form.score->GetCells(0, ch), std::to_string(ch + 1));
    for (int slot = 0; slot < CastSlotCount; ++slot)
        EXPECT_EQ(form.cast->GetCells(slot, 0), std::to_string(slot + 1));

    // Spin edit ranges: typed values outside them are brought back.
    form.SpinEdit4->SetText("5000");
    // Typed text is clamped to the range, not rejected: 5000 becomes 1000, -2000 becomes -999 and
    // 1000 becomes 999. These values are the bounds of each edit's range.
    EXPECT_EQ(form.SpinEdit4->GetValue(), 1000);
    EXPECT_EQ(form.SpinEdit4->GetIncrement(), 10);
    form.SpinEdit1->SetText("-2000");
    EXPECT_EQ(form.SpinEdit1->GetValue(), -999);
    form.SpinEdit5->SetText("1000");
    EXPECT_EQ(form.SpinEdit5->GetValue(), 999);
}

} // namespace
