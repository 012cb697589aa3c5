// The commands that read the current cell together with the selection, each run over a selection
// the user made by a drag, a click and shift-click, and shifted arrow keys, from either end. A
// score command works on the current channel over the selected frames whatever rows the selection
// spans, a paste writes from the current cell on, and a cast command takes the current slot's
// picture over the selected slots.
#include <QClipboard>
#include <QGuiApplication>
#include <array>
#include <sstream>
#include <vector>

#include "CastSlotState.h"
#include "EditorForms.h"
#include "common/GridSelections.h"
#include "editor/model/scoreedit.h"

namespace {

// Colours built with RGB, so they can be compared directly with the TColor values that pixels and
// shape brushes report.
constexpr TColor White = RGB(255, 255, 255);
constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Green = RGB(0, 255, 0);

// The document tables a score command may change.
struct TScoreState {
    // Every channel's every frame is snapshotted, so a command that touches a channel or frame
    // outside the expected ones fails the whole-state comparison.
    std::array<std::array<TPoint, ScoreFrameCount>, ChannelCount> Positions{};
    std::array<std::array<bool, ScoreFrameCount>, ChannelCount> Cells{};
    std::array<int, ScoreFrameCount> Waits{};
    std::array<TPoint, ScoreFrameCount> FramePoints{};
    // The clip lists hold only the first ScoreClipCount items, so stale entries past the count
    // never take part in the comparison.
    std::vector<TPoint> ClipPositions;
    std::vector<bool> ClipCells;
    friend bool operator==(const TScoreState&, const TScoreState&) = default;
};

// Lists each mismatch in readable form, to be printed when the defaulted whole-state comparison
// fails; the score clipboard is reported only by its item count in Got.
std::string Differences(const TScoreState& Got, const TScoreState& Expected) {
    std::ostringstream out;
    auto point = [](TPoint p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; };
    for (int ch = 0; ch < ChannelCount; ++ch)
        for (int f = 0; f < ScoreFrameCount; ++f) {
            if (Got.Positions[ch][f] != Expected.Positions[ch][f])
                out << " channel " << ch << " frame " << f << " at " << point(Got.Positions[ch][f]) << " not "
                    << point(Expected.Positions[ch][f]) << ";";
            // A cell flag is a bool, so printing only Got's value is enough: the expected one is
            // its opposite.
            if (Got.Cells[ch][f] != Expected.Cells[ch][f])
                out << " channel " << ch << " frame " << f << " cell " << Got.Cells[ch][f] << ";";
        }
    for (int f = 0; f < ScoreFrameCount; ++f) {
        if (Got.Waits[f] != Expected.Waits[f]) out << " wait of frame " << f << " " << Got.Waits[f] << ";";
        if (Got.FramePoints[f] != Expected.FramePoints[f])
            out << " point of frame " << f << " " << point(Got.FramePoints[f]) << ";";
    }
    if (Got.ClipPositions != Expected.ClipPositions || Got.ClipCells != Expected.ClipCells)
        out << " score clipboard of " << Got.ClipPositions.size() << " items;";
    return out.str();
}

// Columns 3..6 of channels 2..4 selected from the top left, channel 2's column 3, or from the
// bottom right, channel 4's column 6.
class ScoreSelectionTest : public EditorFormsTest {
protected:
    // The current channel of the selection made from column Current.
    static int ChannelOf(int Current) { return Current == 3 ? 2 : 4; }
    // Where channel Channel's path passes, given as it passes in channel 0.
    static TPoint Path(TPoint AtChannel0, int Channel) {
        // Shifts channel 0's point by Channel in X and 10 * Channel in Y, so every channel's path
        // is distinct; for example channel 2 at (4, 102) is (6, 122).
        return TPoint{AtChannel0.X + Channel, AtChannel0.Y + 10 * Channel};
    }

    void SetUp() override {
        EditorFormsTest::SetUp();
        CreateForms();
        form = MobrelForm;
        // The picker in the frame-point case reads the colour at (7, 2) of this 100 x 80 white
        // image.
        MakeMainImage(100, 80, White);
    }

    // Channels 1..5 hold a cast and set cells in frames 0..9 along paths that bend, so a straight
    // tween through two of their cells differs from them; channel 3's cast covers the main
    // image's pixel (7, 2) in frame 2 only.
    void FillScore() {
        // Rebuilt for each case, so no case sees what an earlier one changed; the score clipboard
        // starts empty.
        ResetScore(Doc());
        Doc().ScoreClipCount = 0;
        form->PlacementAnchor = 4;
        for (int ch = 1; ch <= 5; ++ch) {
            // Channel 0 would pass (f * f, 100 + f) in frame f: X grows by the square, so the
            // straight line through two cells leaves the path between them.
            AddCast(ch, 4, 4, ch == 3 ? Blue : Red);
            for (int f = 0; f < 10; ++f)
                SetCell(ch, f, Path(TPoint{f * f, 100 + f}, ch));
        }
        // Overwrites channel 3's frame 2 after the loop; this lone position is what puts its blue
        // cast over the image's pixel (7, 2).
        Doc().Channels[3].Positions[2] = TPoint{57, 52};
    }

    TScoreState State() {
        TScoreState state;
        for (int ch = 0; ch < ChannelCount; ++ch)
            for (int f = 0; f < ScoreFrameCount; ++f) {
                state.Positions[ch][f] = Doc().Channels[ch].Positions[f];
                state.Cells[ch][f] = Doc().Channels[ch].CellSet[f];
            }
        for (int f = 0; f < ScoreFrameCount; ++f) {
            state.Waits[f] = Doc().FrameWaits[f];
            state.FramePoints[f] = Doc().FramePoints[f];
        }
        // Copies only the live clip items, matching what Differences and the expected lambdas
        // build.
        for (int i = 0; i < Doc().ScoreClipCount; ++i) {
            state.ClipPositions.push_back(TPoint{Doc().ScoreClip[i].X, Doc().ScoreClip[i].Y});
            state.ClipCells.push_back(Doc().ScoreClip[i].CellSet);
        }
        return state;
    }

    void RunCases(const std::vector<TCommandCase<TScoreState>>& Cases) {
        // The runner gets a setup that refills and selects, a snapshot, and a comparison that
        // prints Differences when the states differ.
        TCaseRunner<TScoreState>{"column",
                                 {3, 6},
                                 [this](TSelectWay Way, int From) {
                                     FillScore();
                                     // Parks the current cell on column 1, row 0 first, so each
                                     // way of selecting starts from the same cell whatever the
                                     // previous case left.
                                     form->score->SetSelection(TGridRect{1, 0, 1, 0});
                                     return From == 3
                                                ? SelectCells(*form->score, Way, TPoint{3, 2}, TPoint{6, 4})
                                                : SelectCells(*form->score, Way, TPoint{6, 4}, TPoint{3, 2});
                                 },
                                 [this] { return State(); },
                                 [](const TScoreState& Got, const TScoreState& Expected) {
                                     // The streamed Differences text is evaluated only when the
                                     // expectation fails.
                                     EXPECT_TRUE(Got == Expected) << Differences(Got, Expected);
                                 }}
            .Run(Cases);
    }

    // The selected frames 2..5.
    template <typename F> static void ForSelectedFrames(F Change) {
        // Column c shows frame c - 1, so the selected columns 3..6 are frames 2..5.
        for (int f = 2; f <= 5; ++f)
            Change(f);
    }

    TMobrelForm* form = nullptr;
};

TEST_F(ScoreSelectionTest, ClipboardCommandsTakeTheCurrentChannelAndPasteAtTheCurrentCell) {
    // Only the current channel's four cells go to the clip, in frame order, even though the
    // selection spans channels 2..4.
    auto clipOfCurrentChannel = [](TScoreState& State, int Current) {
        for (int f = 2; f <= 5; ++f) {
            State.ClipPositions.push_back(State.Positions[ChannelOf(Current)][f]);
            State.ClipCells.push_back(true);
        }
    };
    // Clearing drops the cell flags only; the positions stay as they were.
    auto clearSelected = [](TScoreState& State, int Current) {
        ForSelectedFrames([&](int f) { State.Cells[ChannelOf(Current)][f] = false; });
    };
    RunCases({
        {"copy", [this] { form->BitBtn9->Click(); }, clipOfCurrentChannel},
        {"cut", [this] { form->BitBtn11->Click(); },
         [&](TScoreState& S, int Current) {
             clipOfCurrentChannel(S, Current);
             clearSelected(S, Current);
         }},
        {"delete", [this] { form->BitBtn22->Click(); }, clearSelected},
        {"Delete key",
         [this] {
             // A full press and release, so the command runs whichever of the two events it acts
             // on.
             SendKey(form->score->Widget(), QEvent::KeyPress, Qt::Key_Delete);
             SendKey(form->score->Widget(), QEvent::KeyRelease, Qt::Key_Delete);
         },
         clearSelected},
        {"paste", [this] { form->BitBtn10->Click(); },
         [](TScoreState& S, int Current) {
             // The clip's two items land on the current cell's frame and the next: from column 6
             // that is frames 5 and 6, past the selection's end.
             const int ch = ChannelOf(Current);
             S.Positions[ch][Current - 1] = TPoint{500, 501};
             S.Positions[ch][Current] = TPoint{502, 503};
             // The second clip item carries a cleared cell flag; the first is set and the cell
             // already was.
             S.Cells[ch][Current] = false;
         },
         [this] {
             // Preparation for this case: a two-item clip with different flags, so the paste shows
             // both the positions and the flags being written.
             Doc().ScoreClip[0] = TScoreClipItem{500, 501, true};
             Doc().ScoreClip[1] = TScoreClipItem{502, 503, false};
             Doc().ScoreClipCount = 2;
         }},
    });
}

TEST_F(ScoreSelectionTest, TweensCentringAndWaitsWorkOnTheCurrentChannelOverTheSelectedFrames) {
    RunCases({
        // From (4, 102) at frame 2 to (25, 105) at frame 5, as channel 0 would have it.
        {"straight tween", [this] { form->BitBtn12->Click(); },
         [](TScoreState& S, int Current) {
             const int ch = ChannelOf(Current);
             // Frames 2 and 5 stay as ends; X steps by (25 - 4) / 3 = 7 and Y by 1, giving (11,
             // 103) and (18, 104), off the path's (9, 103) and (16, 104).
             S.Positions[ch][3] = Path(TPoint{11, 103}, ch);
             S.Positions[ch][4] = Path(TPoint{18, 104}, ch);
         }},
        {"ellipse tween", [this] { form->K9->Click(); },
         [](TScoreState& S, int Current) {
             // Unlike the straight tween, every selected frame moves, the two ends included.
             const int ch = ChannelOf(Current);
             S.Positions[ch][2] = Path(TPoint{14, 104}, ch);
             S.Positions[ch][3] = Path(TPoint{23, 103}, ch);
             S.Positions[ch][4] = Path(TPoint{14, 102}, ch);
             S.Positions[ch][5] = Path(TPoint{4, 102}, ch);
         }},
        {"hold tween", [this] { form->BitBtn20->Click(); },
         [](TScoreState& S, int Current) {
             const int ch = ChannelOf(Current);
             // Every selected frame takes frame 2's position, whichever end of the selection is
             // current.
             ForSelectedFrames([&](int f) { S.Positions[ch][f] = Path(TPoint{4, 102}, ch); });
         }},
        // The canvas is 200 x 180.
        {"centre left-right", [this] { form->BitBtn27->Click(); },
         [](TScoreState& S, int Current) {
             // 100 is half the 200-wide canvas; the up-down case's 90 is half of 180.
             ForSelectedFrames([&](int f) { S.Positions[ChannelOf(Current)][f].X = 100; });
         }},
        {"centre up-down", [this] { form->BitBtn28->Click(); },
         [](TScoreState& S, int Current) {
             ForSelectedFrames([&](int f) { S.Positions[ChannelOf(Current)][f].Y = 90; });
         }},
        {"waits",
         // Typed waits need the edit focused, in a window on screen.
         [this] {
             ShowAndActivate(*form);
             form->SpinEdit4->SetFocus();
             ASSERT_TRUE(form->SpinEdit4->Focused());
             // Setting the value while the edit has focus stands for typing; every selected
             // frame's wait becomes 35.
             form->SpinEdit4->SetValue(35);
         },
         [](TScoreState& S, int) { ForSelectedFrames([&](int f) { S.Waits[f] = 35; }); }},
    });
}

TEST_F(ScoreSelectionTest, PlacingCommandsTakeTheCurrentCellAndTheSelectedFrames) {
    RunCases({
        {"point set",
         [this] {
             form->SpinEdit1->SetValue(77);
             form->SpinEdit2->SetValue(88);
             form->BitBtn13->Click();
         },
         [](TScoreState& S, int Current) {
             // The spin edits' point goes to the current cell only, not to the other selected
             // frames.
             S.Positions[ChannelOf(Current)][Current - 1] = TPoint{77, 88};
         }},
        {"placing click",
         [this] {
             form->Image1MouseDown(form->Image1, mbLeft, 0, 60, 70);
             form->Image1MouseUp(form->Image1, mbLeft, 0, 60, 70);
         },
         [this](TScoreState& S, int Current) {
             S.Positions[ChannelOf(Current)][Current - 1] = TPoint{60, 70};
             // After placing, the current column moves on by one.
             EXPECT_EQ(form->score->Col(), Current + 1);
         }},
        // The current cell lands on the pointer and the other selected cells follow it.
        {"run move",
         [this] {
             form->Image1MouseDown(form->Image1, mbRight, 0, 60, 70);
             form->Image1MouseUp(form->Image1, mbRight, 0, 200, 150);
         },
         [](TScoreState& S, int Current) {
             const int ch = ChannelOf(Current);
             // The move is the pointer's end minus the current cell's position; from column 3,
             // channel 2's frame 2 is at (6, 122), so every selected frame shifts by (194, 28).
             const TPoint from = S.Positions[ch][Current - 1];
             ForSelectedFrames([&](int f) {
                 S.Positions[ch][f].X += 200 - from.X;
                 S.Positions[ch][f].Y += 150 - from.Y;
             });
         }},
        // Offsets move every selected channel.
        {"offsets",
         [this] {
             Answers->OnForm([](TForm&) {
                 scoreform->SpinEdit1->SetValue(5);
                 scoreform->SpinEdit2->SetValue(-3);
                 scoreform->Button1->Click();
             });
             form->BitBtn26->Click();
         },
         [](TScoreState& S, int) {
             // Unlike the other commands, the offsets reach all three selected channels, not just
             // the current one.
             for (int ch = 2; ch <= 4; ++ch)
                 ForSelectedFrames([&](int f) {
                     S.Positions[ch][f].X += 5;
                     S.Positions[ch][f].Y -= 3;
                 });
         }},
        // The picker shows the current frame: blue at (7, 2) in frame 2, white in frame 5.
        {"frame point",
         [this] {
             Answers->OnForm([](TForm&) { transfrm->Image1MouseDown(transfrm->Image1, mbLeft, 0, 7, 2); });
             form->Shape2MouseDown(form->Shape2, mbLeft, 0, 1, 1);
         },
         [this](TScoreState& S, int Current) {
             ForSelectedFrames([&](int f) { S.FramePoints[f] = TPoint{7, 2}; });
             // From column 3 the current frame is 2, where channel 3's blue cast covers (7, 2);
             // from column 6 it is frame 5, which shows the white image.
             EXPECT_EQ(form->Shape2->GetBrush().Color, Current == 3 ? Blue : White);
         }},
    });
}

using TStripState = std::array<TCastSlotState, CastSlotCount>;

// A strip of 8 casts in channel 2, slot s 5 + s pixels wide, its left half in ColourA and its
// right half in ColourB, except slot 4, the other way round; slots 1..4 are selected from slot 1
// or from slot 4.
class CastSelectionTest : public EditorFormsTest {
protected:
    // Each cast has these two colours in its halves, so which half was picked shows which cast the
    // picker displayed.
    static constexpr TColor ColourA = RGB(200, 10, 10);
    static constexpr TColor ColourB = RGB(10, 10, 200);

    void SetUp() override {
        EditorFormsTest::SetUp();
        CreateForms();
        form = MobrelForm;
        // Cast commands act on the current score row, so this puts them on channel 2.
        form->score->SetRow(2);
    }

    TScoreChannel& Channel() { return Doc().Channels[2]; }

    void FillStrip() {
        // Reset wholesale so slots 8 and above are empty, which the insert case depends on.
        Channel() = TScoreChannel{};
        for (int slot = 0; slot < 8; ++slot) {
            TBitmap& cast = Channel().EnsureCast(slot);
            cast.SetPixelFormat(pfDevice);
            cast.SetSize(5 + slot, 4);
            // Slot 1 is 6 wide: columns 0..2 in the first colour, 3..5 in the second; slot 4 is 9
            // wide with columns 0..3 in ColourB.
            const int half = (5 + slot) / 2;
            cast.Canvas()->Brush = TBrush{slot == 4 ? ColourB : ColourA, bsSolid};
            cast.Canvas()->FillRect(TRect{0, 0, half, 4});
            cast.Canvas()->Brush = TBrush{slot == 4 ? ColourA : ColourB, bsSolid};
            cast.Canvas()->FillRect(TRect{half, 0, 5 + slot, 4});
            // Key points and flags differ by slot, so a delete or insert that moved pictures
            // without them would fail the comparison.
            Channel().CastKeyPoint[slot] = TPoint{slot % 3, 1};
            Channel().CastTransparent[slot] = slot % 2 == 0;
            // Applies the flag just set to the bitmap itself.
            Channel().SyncCastTransparency(slot);
        }
        // Brings CastCount in line with the eight slots just filled.
        Channel().RecountCasts();
    }

    TStripState State() {
        TStripState state;
        for (int slot = 0; slot < CastSlotCount; ++slot)
            state[std::size_t(slot)] = CastSlotState(Channel(), slot);
        return state;
    }

    void RunCases(const std::vector<TCommandCase<TStripState>>& Cases) {
        TCaseRunner<TStripState>{
            "slot",
            {1, 4},
            [this](TSelectWay Way, int From) {
                FillStrip();
                form->cast->SetCol(0);
                // Selects slots 1..4 of row 1 starting at From, which becomes the current slot.
                return SelectCells(*form->cast, Way, TPoint{From, 1}, TPoint{From == 1 ? 4 : 1, 1});
            },
            [this] { return State(); },
            [](const TStripState& Got, const TStripState& Expected) {
                // Compared slot by slot so a failure names the slot.
                for (int slot = 0; slot < CastSlotCount; ++slot)
                    EXPECT_TRUE(Got[std::size_t(slot)] == Expected[std::size_t(slot)]) << "slot " << slot;
            }}
            .Run(Cases);
    }

    // The picker answered by a click at Point on the cast it shows, whose width is kept.
    void PickOnShownCast(TPoint Point) {
        Answers->OnForm([this, Point](TForm&) {
            // The shown picture's width is 5 + slot, so it reveals which cast the picker showed.
            shownWidth = transfrm->Image1->Picture()->Width();
            transfrm->Image1MouseDown(transfrm->Image1, mbLeft, 0, Point.X, Point.Y);
        });
    }

    static void PutClipboardPicture() {
        QImage picture(13, 7, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QGuiApplication::clipboard()->setImage(picture);
    }

    // Slot Slot holds the clipboard's 13 x 7 green picture, transparent at its top-left.
    void ExpectClipboardPictureIn(TStripState& Expected, int Slot) {
        // An empty slot fails here and ends the check before the null pointer is used.
        TBitmap* cast = Channel().Cast(Slot);
        ASSERT_NE(cast, nullptr);
        EXPECT_EQ(cast->Width(), 13);
        EXPECT_EQ(cast->Canvas()->GetPixels(6, 3), Green);
        // The expected entry takes the cast's own image once width and a centre pixel are checked;
        // pasted casts become transparent at (0, 0).
        Expected[std::size_t(Slot)] = TCastSlotState{true, cast->Image(), true, TPoint{0, 0}};
    }

    TMobrelForm* form = nullptr;
    int shownWidth = 0;
};

TEST_F(CastSelectionTest, CastCommandsTakeTheCurrentSlotAndTheSelectedSlots) {
    // Slots 5..7 move down to 1..3.
    auto deleted = [](TStripState& S, int) {
        for (int slot = 1; slot <= 3; ++slot)
            S[std::size_t(slot)] = S[std::size_t(slot + 4)];
        for (int slot = 4; slot <= 7; ++slot)
            S[std::size_t(slot)] = TCastSlotState{};
    };
    RunCases({
        {"delete", [this] { form->BitBtn8->Click(); }, deleted},
        {"Delete key",
         [this] {
             SendKey(form->cast->Widget(), QEvent::KeyPress, Qt::Key_Delete);
             SendKey(form->cast->Widget(), QEvent::KeyRelease, Qt::Key_Delete);
         },
         deleted},
        // The colour picked on the current cast is replaced in every selected cast.
        {"colour replace",
         [this] {
             PickOnShownCast(TPoint{0, 0});
             Answers->ChooseColor(Green);
             form->Button5->Click();
         },
         [this](TStripState& S, int Current) {
             EXPECT_EQ(shownWidth, 5 + Current);
             // (0, 0) is in the left half: ColourA on slot 1, ColourB on slot 4. Alpha is forced
             // on both sides so only the RGB is compared.
             const QRgb old = 0xFF000000u | (Current == 1 ? qRgb(200, 10, 10) : qRgb(10, 10, 200));
             // Only slots 1..4 change; from slot 4, ColourB turns green in the right halves of
             // slots 1..3 and the left half of slot 4.
             for (int slot = 1; slot <= 4; ++slot) {
                 QImage& image = S[std::size_t(slot)].Image;
                 for (int y = 0; y < image.height(); ++y)
                     for (int x = 0; x < image.width(); ++x)
                         if ((image.pixel(x, y) | 0xFF000000u) == old) image.setPixel(x, y, qRgb(0, 255, 0));
             }
         }},
        {"transparency",
         [this] {
             PickOnShownCast(TPoint{5, 1});
             form->Shape3MouseDown(form->Shape3, mbLeft, 0, 1, 1);
         },
         [this](TStripState& S, int Current) {
             EXPECT_EQ(shownWidth, 5 + Current);
             // x = 5 lies within every selected cast (the narrowest, slot 1, is 6 wide), and all
             // four become transparent, the odd ones included.
             for (int slot = 1; slot <= 4; ++slot) {
                 S[std::size_t(slot)].Transparent = true;
                 S[std::size_t(slot)].Key = TPoint{5, 1};
             }
         }},
        {"copy", [this] { form->BitBtn23->Click(); },
         [](TStripState&, int Current) {
             // Copy leaves the strip as it was; only the clipboard's width tells which cast went
             // there.
             EXPECT_EQ(QGuiApplication::clipboard()->image().width(), 5 + Current);
         }},
        {"paste", [this] { form->BitBtn7->Click(); },
         [this](TStripState& S, int Current) { ExpectClipboardPictureIn(S, Current); }, PutClipboardPicture},
        {"insert", [this] { form->N5->Click(); },
         [this](TStripState& S, int Current) {
             // From slot 1, slots 1..7 move to 2..8 and the clipboard picture fills slot 1; slot 8
             // was empty before.
             for (int slot = 8; slot > Current; --slot)
                 S[std::size_t(slot)] = S[std::size_t(slot - 1)];
             ExpectClipboardPictureIn(S, Current);
         },
         PutClipboardPicture},
    });
}

} // namespace
