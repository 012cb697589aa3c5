// The fade-out and fade-in buttons: the chosen kind over the slots the user selected in either
// direction, the commands that end silently, and a failure shown in the error box.
#include <array>
#include <map>

#include "CastSlotState.h"
#include "EditorForms.h"
#include "common/GridSelections.h"
#include "editor/model/effectstransition.h"

namespace {

constexpr TColor Navy = RGB(0, 0, 128);
constexpr TColor Orange = RGB(255, 128, 0);
constexpr TColor Grey = RGB(100, 100, 100);

class TransitionButtonsTest : public EditorFormsTest {
protected:
    void SetUp() override {
        EditorFormsTest::SetUp();
        CreateForms();
        form = MobrelForm;
        form->score->SetRow(4);
    }

    TScoreChannel& Channel() { return Doc().Channels[4]; }

    // Count transparent casts of 12 x 6 in Orange, keyed Navy at their top-left.
    void PutCasts(int Count) {
        for (int slot = 0; slot < Count; ++slot) {
            TBitmap& cast = Channel().EnsureCast(slot);
            cast.SetPixelFormat(pfDevice);
            cast.SetSize(12, 6);
            cast.Canvas()->Brush = TBrush{Orange, bsSolid};
            cast.Canvas()->FillRect(TRect{0, 0, 12, 6});
            cast.Canvas()->SetPixels(0, 0, Navy);
            Channel().CastKeyPoint[slot] = TPoint{0, 0};
            Channel().CastTransparent[slot] = true;
            Channel().SyncCastTransparency(slot);
        }
        Channel().RecountCasts();
    }

    // Slots Left..Right selected with Current the current slot (one of the two ends).
    void Select(int Left, int Right, int Current) {
        const int anchor = Current == Left ? Right : Left;
        form->cast->SetSelection(TGridRect{anchor, 1, Current, 1});
    }

    TColor CastPixel(int Slot, int X, int Y) { return Channel().Cast(Slot)->Canvas()->GetPixels(X, Y); }

    TMobrelForm* form = nullptr;
};

TEST_F(TransitionButtonsTest, FadeOutOverTheWholeStripFillsEverySlot) {
    PutCasts(1);
    form->effectbox->SetItemIndex(ekBlindsV);
    Select(0, 19, 0);
    form->BitBtn17->Click();
    EXPECT_TRUE(Answers->Messages().empty());
    EXPECT_EQ(Channel().CastCount, 20);
    // Steps 19: picture R keys the columns 0..R-1 of each band of 19.
    EXPECT_EQ(CastPixel(0, 5, 3), Orange);
    EXPECT_EQ(CastPixel(6, 5, 3), Navy);
    EXPECT_EQ(CastPixel(6, 6, 3), Orange);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(CastPixel(19, x, 3), Navy);
    EXPECT_TRUE(Channel().Cast(19)->GetTransparent());
    EXPECT_EQ(Channel().Cast(19)->GetTransparentColor(), Navy);
    EXPECT_EQ(form->ProgressBar1->GetMax(), 19);
    EXPECT_EQ(form->ProgressBar1->GetPosition(), 0);
    // Other channels are untouched.
    EXPECT_EQ(Doc().Channels[3].CastCount, 0);
}

} // namespace

namespace {

// A strip of 8 casts: in the source slot a 100 x 50 picture with a colour of its own in every
// pixel, transparent at its key point (3, 2); in every other slot a small picture of its own.
class TransitionSelectionTest : public TransitionButtonsTest {
protected:
    static constexpr TPoint SourceKey{3, 2};
    static TColor Gradient(int X, int Y) { return RGB(X, Y, 200); }

    void SetUp() override {
        TransitionButtonsTest::SetUp();
        source.SetPixelFormat(pfDevice);
        source.SetSize(100, 50);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                source.Canvas()->SetPixels(x, y, Gradient(x, y));
        for (int slot = 0; slot < 8; ++slot) {
            TBitmap& other = others[std::size_t(slot)];
            other.SetPixelFormat(pfDevice);
            other.SetSize(5 + slot, 4);
            other.Canvas()->Brush = TBrush{RGB(30 * slot, 60, 90), bsSolid};
            other.Canvas()->FillRect(TRect{0, 0, 5 + slot, 4});
        }
        // An overlap blends into the main image under the current cell.
        MakeMainImage(40, 30, Grey);
        SetCell(4, 0, TPoint{70, 60});
        form->score->SetCol(1);
    }

    void PutStrip(int SourceSlot) {
        const TPoint cell = Channel().Positions[0];
        Channel() = TScoreChannel{};
        SetCell(4, 0, cell);
        for (int slot = 0; slot < 8; ++slot) {
            const bool isSource = slot == SourceSlot;
            Channel().EnsureCast(slot).Assign(isSource ? &source : &others[std::size_t(slot)]);
            Channel().CastKeyPoint[slot] = isSource ? SourceKey : TPoint{1, slot % 4};
            Channel().CastTransparent[slot] = isSource || slot % 2 == 0;
            Channel().SyncCastTransparency(slot);
        }
        Channel().RecountCasts();
    }

    TCastSlotState Slot(int Index) { return CastSlotState(Channel(), Index); }

    // Runs Kind by the fade-out (Reversed: fade-in) button over the selection the user made,
    // with the source in SourceSlot; the slots of Untouched must keep what they held. Returns
    // the four selected slots from the left.
    std::array<TCastSlotState, 4> RunOver(int SourceSlot, int Kind, bool Reversed,
                                          std::array<int, 4> Untouched) {
        PutStrip(SourceSlot);
        std::map<int, TCastSlotState> before;
        for (int slot : Untouched)
            before[slot] = Slot(slot);
        form->effectbox->SetItemIndex(Kind);
        (Reversed ? form->BitBtn18 : form->BitBtn17)->Click();
        EXPECT_TRUE(Answers->Messages().empty());
        EXPECT_EQ(Channel().CastCount, 8);
        for (int slot : Untouched)
            EXPECT_TRUE(Slot(slot) == before[slot]) << "slot " << slot << " outside the selection changed";
        const int left = form->cast->GetSelection().Left;
        return {Slot(left), Slot(left + 1), Slot(left + 2), Slot(left + 3)};
    }

    // Picture R of a slide from the left over 3 steps: the columns left of 34 R keyed.
    static bool IsSlidePicture(const TCastSlotState& Slot, int R) {
        const TColor key = Gradient(SourceKey.X, SourceKey.Y);
        for (int y = 0; y < 50; y += 7)
            for (int x = 0; x < 100; ++x)
                if (PixelColor(Slot.Image, x, y) != (x < 34 * R ? key : Gradient(x, y))) return false;
        return true;
    }

    TBitmap source;
    std::array<TBitmap, 8> others;
};

} // namespace

// Selected from slot 2 to slot 5, every kind writes slots 2..5 only, the source at the end the
// user started from, and a slide shows 0, 34, 68 and 100 keyed columns. Selected from slot 4 to
// slot 1, the same series runs from slot 4 toward slot 1 and slots 5..7 keep their pictures.
TEST_F(TransitionSelectionTest, TheSeriesRunsFromTheSlotPressedFirstAndStaysInsideTheSelection) {
    for (const TSelectWay way : SelectWays) {
        SCOPED_TRACE(WayName(way));
        std::map<std::pair<int, bool>, std::array<TCastSlotState, 4>> leftToRight;
        PutStrip(2);
        ASSERT_TRUE(SelectCells(*form->cast, way, TPoint{2, 1}, TPoint{5, 1}));
        for (int kind = 0; kind < EffectKindCount; ++kind)
            for (const bool reversed : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "left to right, kind " << kind << (reversed ? " reversed" : ""));
                const std::array<TCastSlotState, 4> series = RunOver(2, kind, reversed, {0, 1, 6, 7});
                for (const TCastSlotState& slot : series)
                    EXPECT_TRUE(slot.Transparent && slot.Key == SourceKey);
                EXPECT_TRUE(series[reversed ? 3 : 0].Image == source.Image());
                if (kind == ekSlideH1) {
                    for (int r = 0; r <= 3; ++r)
                        EXPECT_TRUE(IsSlidePicture(series[std::size_t(reversed ? 3 - r : r)], r)) << r;
                }
                leftToRight[{kind, reversed}] = series;
            }

        PutStrip(4);
        ASSERT_TRUE(SelectCells(*form->cast, way, TPoint{4, 1}, TPoint{1, 1}));
        for (int kind = 0; kind < EffectKindCount; ++kind)
            for (const bool reversed : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "right to left, kind " << kind << (reversed ? " reversed" : ""));
                const std::array<TCastSlotState, 4> series = RunOver(4, kind, reversed, {0, 5, 6, 7});
                // The mirror image of the run from the left.
                const std::array<TCastSlotState, 4>& mirror = leftToRight[{kind, reversed}];
                for (int k = 0; k < 4; ++k)
                    EXPECT_TRUE(series[std::size_t(3 - k)] == mirror[std::size_t(k)]) << "slot " << 4 - k;
            }
    }
}

namespace {

TEST_F(TransitionButtonsTest, CommandsThatCannotRunEndSilently) {
    PutCasts(18);
    form->effectbox->SetItemIndex(ekSlideV1);
    // Three slots are too few.
    Select(0, 2, 0);
    form->BitBtn17->Click();
    // The current slot is empty: channel 5 has no casts.
    form->score->SetRow(5);
    Select(0, 3, 0);
    form->BitBtn18->Click();
    EXPECT_EQ(Doc().Channels[5].CastCount, 0);
    form->score->SetRow(4);
    // An overlap where the current cell is empty.
    form->effectbox->SetItemIndex(ekOverlap);
    Select(0, 4, 0);
    form->BitBtn17->Click();

    EXPECT_TRUE(Answers->Messages().empty());
    EXPECT_EQ(Channel().CastCount, 18);
    for (int slot = 0; slot < 18; ++slot)
        EXPECT_EQ(CastPixel(slot, 5, 0), Orange) << slot;
}

TEST_F(TransitionButtonsTest, OverlapBlendsIntoTheFrameOfTheCurrentColumn) {
    MakeMainImage(40, 30, Grey);
    PutCasts(1);
    // The cast stands on the main image in frame 2 (score column 3).
    SetCell(4, 2, TPoint{70, 70});
    form->score->SetCol(3);
    form->score->SetRow(4);
    form->effectbox->SetItemIndex(ekOverlap);
    Select(0, 4, 0);
    form->BitBtn17->Click();
    EXPECT_EQ(Channel().CastCount, 5);
    EXPECT_EQ(CastPixel(2, 5, 3), RGB(178, 114, 50));
    EXPECT_EQ(CastPixel(4, 5, 3), Grey);
    // The key-coloured pixel of the transparent cast stays.
    EXPECT_EQ(CastPixel(4, 0, 0), Navy);
}

TEST_F(TransitionButtonsTest, AKeyPointOutsideTheCastIsReportedAndTheStripStaysWhole) {
    PutCasts(2);
    Channel().CastKeyPoint[1] = TPoint{0, 6};
    form->effectbox->SetItemIndex(ekMosaic);
    Select(1, 4, 1);
    form->BitBtn17->Click();
    const std::vector<std::string> texts = Answers->MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Pixel Position is Out of Range"), std::string::npos);
    EXPECT_EQ(Channel().CastCount, 2);
    EXPECT_EQ(form->ProgressBar1->GetPosition(), 0);
}

// Twenty pictures of 7500 x 7500 (225 MB each as shown) pass the document's 4 GiB: the
// series is refused before the first of them is made, and the strip keeps its one cast.
TEST_F(TransitionButtonsTest, ASeriesTheDocumentCannotHoldIsRefusedBeforeAnyCastIsMade) {
    TBitmap& cast = Channel().EnsureCast(0);
    cast.SetPixelFormat(pfDevice);
    cast.SetSize(7500, 7500);
    Channel().RecountCasts();
    form->effectbox->SetItemIndex(ekBlindsV);
    Select(0, 19, 0);
    form->BitBtn17->Click();
    EXPECT_EQ(Answers->MessageTexts(), std::vector<std::string>{SOutOfResources});
    EXPECT_EQ(Channel().CastCount, 1);
    EXPECT_EQ(Channel().Cast(1), nullptr);
    EXPECT_EQ(form->ProgressBar1->GetPosition(), 0);
}

} // namespace
