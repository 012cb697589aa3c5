// The frame list's commands over rows the user selected by a drag, a click and shift-click, and
// shifted arrow keys, from either end: they act on the selected frames, take what they read from
// the current frame, and the view and settings follow the current row.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <vector>

#include "SettingsFrames.h"
#include "common/GridSelections.h"

namespace {

// What the list holds of one frame, compared whole.
struct TFrameState {
    int Width = 0;
    int Left = 0;
    int Top = 0;
    int Delay = 0;
    int Disposal = 0;
    bool Transparent = false;
    int TransparentIndex = 0;
    TPoint TransparentPoint{};
    std::vector<TColor> Palette;
    friend bool operator==(const TFrameState&, const TFrameState&) = default;
};
using TListState = std::vector<TFrameState>;

// Six frames, frame i 10 + i pixels wide, rows 2..4 (frames 1..3) selected from row 2 or row 4.
// Frames 1..3 hold palette indices 1 and 2: frame 1 index 1 only at (1, 1), frame 2 index 1
// only at (0, 0), frame 3 index 2 only at (1, 1); the others hold index 3.
class CurrentRowCommandsTest : public SettingsTestBase {
protected:
    static void FillList() {
        if (Doc().FrameCount > 0) {
            SelectRows(1, Doc().FrameCount);
            Form1->Delete1->Click();
        }
        for (int i = 0; i < 6; ++i) {
            auto picture = Picture(10 + i, 3, 8, 8, {}, [i](int x, int y) {
                const bool marked = (i == 2) ? x == 0 && y == 0 : x == 1 && y == 1;
                switch (i) {
                case 1:
                case 2:
                    return marked ? 1 : 2;
                case 3:
                    return marked ? 2 : 1;
                default:
                    return 3;
                }
            });
            Append(*picture);
            Frame(i).Delay = i;
            Frame(i).TransparentIndex = std::uint8_t(i + 2);
        }
        Frame(3).Transparent = true;
    }

    static void SelectRows(int Top, int Bottom) {
        Form1->StringGrid1->SetSelection(TGridRect{0, Top, 0, Bottom});
    }

    static TListState State() {
        TListState state;
        for (int i = 0; i < Doc().FrameCount; ++i) {
            const TFrameEntry& f = Doc().FrameList[std::size_t(i)];
            TFrameState s{f.Width,
                          f.Left,
                          f.Top,
                          f.Delay,
                          f.Disposal,
                          f.Transparent,
                          f.TransparentIndex,
                          f.TransparentPoint,
                          {}};
            for (int j = 0; j < f.Image->GetPaletteSize(); ++j)
                s.Palette.push_back(f.Image->GetColors(j));
            state.push_back(s);
        }
        return state;
    }

    // The settings shown are the current frame's, before and after the command.
    static testing::AssertionResult ShowsCurrentFrame() {
        const std::string width =
            std::to_string(Doc().FrameList[std::size_t(Form1->StringGrid1->Row() - 1)].Width);
        if (Form1->xsize->GetCaption() == width) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "shown " << Form1->xsize->GetCaption() << ", current " << width;
    }

    void RunCases(const std::vector<TCommandCase<TListState>>& Cases) {
        TCaseRunner<TListState>{"row",
                                {2, 4},
                                [](TSelectWay Way, int From) {
                                    FillList();
                                    Form1->StringGrid1->SetRow(1);
                                    testing::AssertionResult selected =
                                        SelectCells(*Form1->StringGrid1, Way, TPoint{0, From},
                                                    TPoint{0, From == 2 ? 4 : 2});
                                    return selected ? ShowsCurrentFrame() : selected;
                                },
                                State,
                                [](const TListState& Got, const TListState& Expected) {
                                    EXPECT_TRUE(Got == Expected);
                                    EXPECT_TRUE(ShowsCurrentFrame());
                                }}
            .Run(Cases);
    }

    // The selected frames 1..3.
    template <typename F> static void ForSelectedFrames(F Change) {
        for (int i = 1; i <= 3; ++i)
            Change(i);
    }

    static int ClipboardWidth() { return QGuiApplication::clipboard()->image().width(); }
};

TEST_F(CurrentRowCommandsTest, ListCommandsDeleteTheSelectionAndCopyOrPasteAtTheCurrentFrame) {
    // The frames after the selection move up; the current row stays, or moves back to the last.
    auto deleted = [](TListState& S, int Current) {
        S.erase(S.begin() + 1, S.begin() + 4);
        EXPECT_EQ(Form1->StringGrid1->Row(), Current == 2 ? 2 : 3);
    };
    RunCases({
        {"delete", [] { Form1->Delete1->Click(); }, deleted},
        {"cut", [] { Form1->Cut1->Click(); },
         [&](TListState& S, int Current) {
             EXPECT_EQ(ClipboardWidth(), 9 + Current);
             deleted(S, Current);
         }},
        {"copy", [] { Form1->Copy1->Click(); },
         [](TListState&, int Current) { EXPECT_EQ(ClipboardWidth(), 9 + Current); }},
        // The pasted frame follows the current one, which stays current.
        {"paste", [] { Form1->Paste1->Click(); },
         [](TListState& S, int Current) {
             ASSERT_EQ(Doc().FrameCount, 7);
             EXPECT_EQ(Form1->StringGrid1->Row(), Current);
             EXPECT_EQ(Doc().FrameList[std::size_t(Current)].Width, 17);
             S.insert(S.begin() + Current, State()[std::size_t(Current)]);
         },
         [] {
             QImage picture(17, 3, QImage::Format_RGB32);
             picture.fill(Qt::green);
             QGuiApplication::clipboard()->setImage(picture);
         }},
    });
}

TEST_F(CurrentRowCommandsTest, SettingsGoToTheSelectedFramesAndTakeWhatTheyReadFromTheCurrentOne) {
    RunCases({
        {"wait",
         [] {
             Form1->waitdata->SetValue(35);
             Form1->waitdata->OnExit(Form1->waitdata);
         },
         [](TListState& S, int) { ForSelectedFrames([&](int i) { S[std::size_t(i)].Delay = 35; }); }},
        {"disposal",
         [] {
             Form1->ComboBox1->SetItemIndex(2);
             Form1->ComboBox1->OnChange(Form1->ComboBox1);
         },
         [](TListState& S, int) { ForSelectedFrames([&](int i) { S[std::size_t(i)].Disposal = 2; }); }},
        {"position",
         [] {
             Form1->imgposx->SetValue(7);
             Form1->imgposx->OnExit(Form1->imgposx);
             Form1->imgposy->SetValue(8);
             Form1->imgposy->OnExit(Form1->imgposy);
         },
         [](TListState& S, int) {
             ForSelectedFrames([&](int i) {
                 S[std::size_t(i)].Left = 7;
                 S[std::size_t(i)].Top = 8;
             });
         }},
        // The box shows the current frame's flag; the click gives every selected frame the other.
        {"transparency flag", [] { Form1->toukaMouseDown(Form1->touka, mbLeft, 0, 1, 1); },
         [](TListState& S, int Current) {
             ForSelectedFrames([&](int i) { S[std::size_t(i)].Transparent = Current == 2; });
         }},
        // The colour at (1, 1) of the current frame: index 1 in frame 1, index 2 in frame 3.
        {"transparent colour by click", [] { LeftClick(1, 1); },
         [](TListState& S, int Current) {
             const std::vector<TPoint> last = Current == 2 ? std::vector<TPoint>{{1, 1}, {0, 0}, {12, 2}}
                                                           : std::vector<TPoint>{{10, 2}, {11, 2}, {1, 1}};
             ForSelectedFrames([&](int i) {
                 S[std::size_t(i)].TransparentIndex = Current == 2 ? 1 : 2;
                 S[std::size_t(i)].TransparentPoint = last[std::size_t(i - 1)];
             });
         }},
        {"palette exchange",
         [this] {
             Answers->ChooseColor(Green);
             RightClick(1, 1);
         },
         [](TListState& S, int Current) {
             ForSelectedFrames([&](int i) { S[std::size_t(i)].Palette[Current == 2 ? 1 : 2] = Green; });
         }},
        // The dialog opens on the current frame's transparent index; accepted, the selected
        // frames take it (no pixel carries it).
        {"swatch dialog",
         [this] {
             Answers->OnForm([](TForm&) { Form2->Button1->Click(); });
             Form1->Shape1->OnMouseDown(Form1->Shape1, mbLeft, 0, 3, 3);
         },
         [](TListState& S, int Current) {
             ForSelectedFrames([&](int i) {
                 S[std::size_t(i)].TransparentIndex = Current + 1;
                 S[std::size_t(i)].TransparentPoint.X = NoTransparentPoint;
             });
         }},
    });
}

} // namespace
