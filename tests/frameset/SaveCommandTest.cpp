// The save command through the main window: the four file types of the save dialog with
// their file names, the colour reduction that every GIF save runs first by the checked
// colour-count item, and failed saves.
#include <QDir>
#include <QEvent>
#include <QProgressBar>

#include "FrameSetForms.h"
#include "common/FileCallFaults.h"
#include "framesetmodel/SaveTestSupport.h"
#include "frameset/model/gifreadsave.h"

namespace {

// The colour each saved view must show wherever the drawn frame does not cover the 30 x 20 screen.
constexpr TColor Backdrop = clWhite;

class SaveCommandTest : public FrameSetFormsTest {
protected:
    // Three BMP frames at (0, 0): red 30 x 20 (the screen), green 10 x 6, blue 8 x 5.
    void OpenBitmaps() {
        // The three files are chosen with filter index 2 and added by Button1; the first, 30 x 20,
        // sets the screen size.
        Answers->ChooseFiles({WriteBmp("r.bmp", 30, 20, clRed), WriteBmp("g.bmp", 10, 6, clLime),
                              WriteBmp("b.bmp", 8, 5, clBlue)},
                             2);
        Form1->Button1->Click();
        // An ASSERT here returns only from this helper, so the calling test goes on after a
        // failure.
        ASSERT_EQ(3, Doc().FrameCount);
    }
    // Scripts the save dialog's answer, then runs the save button; FilterIndex picks the type: 1
    // GIF, 2 the shown view, 3 numbered frame pictures, 4 numbered views of each frame.
    void SaveAs(const std::string& Name, int FilterIndex) {
        Answers->ChooseFiles({Path(Name)}, FilterIndex);
        Form1->Button3->Click();
    }
    QStringList Files() const {
        // Hidden files are listed too, sorted by name, so comparing two listings also catches
        // hidden temporary files a save leaves behind.
        return QDir(QString::fromStdString(Path(""))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    bool Exists(const std::string& Name) const { return QFile::exists(QString::fromStdString(Path(Name))); }

    // The BMP file shows the screen with only Frame drawn on the backdrop, and no outline.
    static void ExpectView(const std::string& FileName, int Frame) {
        TBitmap view;
        view.LoadFromFile(FileName);
        ASSERT_EQ(30, view.GetWidth());
        ASSERT_EQ(20, view.GetHeight());
        const TColor colors[] = {clRed, clLime, clBlue};
        const TFrameEntry& entry = Doc().FrameList[std::size_t(Frame)];
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                // Frames sit at (0, 0), so a pixel is inside when it lies below the frame's width
                // and height: for frame 1, 10 x 6, (9, 5) must be lime and (10, 5) the backdrop.
                const bool inside = x < entry.Width && y < entry.Height;
                ASSERT_EQ(inside ? colors[Frame] : Backdrop, view.Canvas()->GetPixels(x, y))
                    << FileName << " at " << x << ", " << y;
            }
    }
};

TEST_F(SaveCommandTest, TheButtonAndTheMenuItemSaveTheListAsGif) {
    OpenGif(Frames(3, 10));
    // Filter 1 writes GIF; the request must be a save dialog that asks before overwriting and
    // offers the four types in this order.
    SaveAs("a.gif", 1);
    ASSERT_FALSE(Answers->Log().empty());
    const TFileRequest& request = Answers->Log().back().File;
    EXPECT_TRUE(request.Save);
    EXPECT_TRUE(request.OverwritePrompt);
    EXPECT_EQ("GIF|*.gif|BMP(表示中の画像)|*.bmp|BMP(連番/差分のみ)|*.bmp|BMP(連番/全画面)|*.bmp",
              request.Filter);
    const TDecodedGif gif = DecodeGif(FileBytes(Path("a.gif")));
    ASSERT_EQ(3u, gif.Frames.size());
    EXPECT_EQ(40, gif.Width);
    for (int i = 0; i < 3; ++i) {
        // Frames(3, 10) gives frame i a wait of 10 + i and a left edge of i, and each frame's
        // colours must come back through the global table.
        EXPECT_EQ(10 + i, gif.Frames[std::size_t(i)].Delay);
        EXPECT_EQ(i, gif.Frames[std::size_t(i)].Left);
        EXPECT_EQ(FrameColors(Doc(), i), GlobalTableColors(gif, gif.Frames[std::size_t(i)]));
    }
    // The progress bar is back at 0 once the save ends.
    EXPECT_EQ(0, Form1->ProgressBar1->GetPosition());

    Answers->ChooseFiles({Path("b.gif")}, 1);
    // The menu item runs the same save, so both files hold the same bytes; Unscripted stays 0 when
    // no dialog appeared without a scripted answer.
    Form1->S1->Click();
    EXPECT_EQ(FileBytes(Path("a.gif")), FileBytes(Path("b.gif")));
    EXPECT_EQ(0, Answers->Unscripted());
}

TEST_F(SaveCommandTest, TheCheckedColourItemChoosesTheReductionOfTheNextGifSave) {
    EXPECT_TRUE(Form1->N25661->GetChecked());
    OpenBitmaps();
    const std::vector<TColor> before = FrameColors(Doc(), 0);
    const int bitCount = Doc().FrameList[1].Image->GetBitCount();
    // Clicking an item checks it alone and unchecks all six others, yet changes no frame until a
    // GIF save runs.
    Form1->N881->Click();
    for (TMenuItem* item :
         {Form1->N25601, Form1->N25661, Form1->N12851, Form1->N6441, Form1->N3231, Form1->N1621})
        EXPECT_FALSE(item->GetChecked()) << item->GetCaption();
    EXPECT_TRUE(Form1->N881->GetChecked());
    // Choosing reduces nothing by itself.
    EXPECT_EQ(before, FrameColors(Doc(), 0));
    EXPECT_EQ(bitCount, Doc().FrameList[1].Image->GetBitCount());

    SaveAs("eight.gif", 1);
    // With 8 colours the save records 3 bits per pixel for frame 2, since 3 bits index 8 entries.
    EXPECT_EQ(8, Doc().GlobalColorCount);
    EXPECT_EQ(3, Doc().FrameList[0].Image->GetPaletteSize());
    EXPECT_EQ(3, Doc().FrameList[2].BitsPerPixel);

    Form1->N25601->Click();
    SaveAs("dither.gif", 1);
    EXPECT_EQ(256, Doc().GlobalColorCount);
    EXPECT_EQ(215, Doc().FrameList[0].Image->GetPaletteSize());
    // With no item checked the dither runs.
    Form1->colchk(7);
    EXPECT_FALSE(Form1->N25601->GetChecked());
    // Frame 0 goes back to 24 bits so that its 215 entries after the next save come from that save
    // and not from the previous one.
    Doc().FrameList[0].Image->SetPixelFormat(kvpf24Bit);
    SaveAs("none.gif", 1);
    EXPECT_EQ(215, Doc().FrameList[0].Image->GetPaletteSize());
}

TEST_F(SaveCommandTest, NothingIsSavedWithoutFramesOrWhenTheDialogIsCancelled) {
    // With no frames the button opens no dialog at all.
    Form1->Button3->Click();
    EXPECT_TRUE(Answers->Log().empty());
    OpenBitmaps();
    const std::vector<TColor> before = FrameColors(Doc(), 0);
    const int paletteSize = Doc().FrameList[0].Image->GetPaletteSize();
    const QStringList files = Files();
    const std::size_t shown = Answers->Log().size();
    Answers->CancelDialog(ikFileDialog);
    // The cancelled dialog is the only new log entry; no file appears and frame 0 keeps its
    // colours and palette, so no reduction runs when the dialog is cancelled.
    Form1->Button3->Click();
    EXPECT_EQ(shown + 1, Answers->Log().size());
    EXPECT_EQ(files, Files());
    EXPECT_EQ(before, FrameColors(Doc(), 0));
    EXPECT_EQ(paletteSize, Doc().FrameList[0].Image->GetPaletteSize());
}

TEST_F(SaveCommandTest, FramePicturesAreNumberedFromTheFirstOfTheRange) {
    OpenBitmaps();
    // Filter 3 writes each frame at its own size as the stem plus a three-digit number from 000;
    // clip001 is the green 10 x 6 frame.
    SaveAs("clip.bmp", 3);
    EXPECT_EQ((QStringList{"b.bmp", "clip000.bmp", "clip001.bmp", "clip002.bmp", "g.bmp", "r.bmp"}), Files());
    TKvDIB picture;
    picture.LoadFromFile(Path("clip001.bmp"));
    EXPECT_EQ(10, picture.GetWidth());
    EXPECT_EQ(6, picture.GetHeight());
    EXPECT_EQ(clLime, picture.GetColors(picture.GetPixels(3, 3)));

    SelectRows(2, 3); // frames 1 and 2
    // With frames 1 and 2 selected the numbers still start at 000, for frame 1; the stem keeps its
    // capitals while .bmp is lower case, and no 002 is made.
    SaveAs("CLIP.BMP", 3);
    EXPECT_TRUE(Exists("CLIP000.bmp"));
    EXPECT_TRUE(Exists("CLIP001.bmp"));
    EXPECT_FALSE(Exists("CLIP002.bmp"));
    picture.LoadFromFile(Path("CLIP000.bmp"));
    EXPECT_EQ(10, picture.GetWidth());
    picture.LoadFromFile(Path("CLIP001.bmp"));
    EXPECT_EQ(8, picture.GetWidth());
}

TEST_F(SaveCommandTest, TheViewIsSavedWithoutItsOutline) {
    OpenBitmaps();
    Form1->StringGrid1->SetRow(2);
    Form1->testviews(1);
    // Filter 2 saves the view of the current frame, frame 1, without the outline, which stays both
    // on screen and in FrameFocusRect.
    SaveAs("view.bmp", 2);
    ExpectView(Path("view.bmp"), 1);
    EXPECT_EQ((TRect{0, 0, 10, 6}), Form1->FrameFocusRect);
    // The view keeps its outline.
    EXPECT_NE(clLime, Form1->Image1->Canvas()->GetPixels(0, 0));
}

TEST_F(SaveCommandTest, TheViewOfEachFrameIsSavedAndTheCurrentFrameShownAgain) {
    OpenBitmaps();
    Form1->StringGrid1->SetRow(2);
    Form1->testviews(1);
    // Filter 4 saves the view of every frame as seq000 to seq002, adding .bmp to a name without
    // one, then shows frame 1 again, whose rect is {0, 0, 10, 6}.
    SaveAs("seq", 4);
    for (int frame = 0; frame < 3; ++frame)
        ExpectView(Path("seq00" + std::to_string(frame) + ".bmp"), frame);
    EXPECT_EQ((TRect{0, 0, 10, 6}), Form1->FrameFocusRect);
}

// The positions the progress bar shows on screen, painted while a command runs.
class TPaintedPositions : public QObject {
public:
    // Records the bar's value at each paint event of its QProgressBar, so a test sees the
    // positions painted while a command runs, not only the last one.
    explicit TPaintedPositions(TProgressBar& Bar) : FBar(static_cast<QProgressBar*>(Bar.Widget())) {
        FBar->installEventFilter(this);
    }
    // The filter comes off when this object goes, since the bar outlives it.
    ~TPaintedPositions() override { FBar->removeEventFilter(this); }
    std::vector<int> Positions;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) Positions.push_back(FBar->value());
        // Returning false lets the bar paint as usual.
        return false;
    }

private:
    QProgressBar* FBar;
};

TEST_F(SaveCommandTest, NumberedSequencesShowTheirProgressAsTheyGo) {
    OpenGif(Frames(12, 10));
    // The window is shown and events processed first so the bar gets paint events during the save.
    Form1->Show();
    Application->ProcessMessages();
    for (int filter : {3, 4}) {
        SCOPED_TRACE(filter);
        TPaintedPositions painted(*Form1->ProgressBar1);
        SaveAs("seq.bmp", filter);
        // Each frame's step is painted during the save, not after it.
        for (int frame = 1; frame < 12; ++frame)
            EXPECT_NE(std::find(painted.Positions.begin(), painted.Positions.end(), frame),
                      painted.Positions.end())
                << "frame " << frame;
        EXPECT_EQ(0, Form1->ProgressBar1->GetPosition());
    }
    // A sequence that fails part way, at a folder in the place of its sixth file, leaves the
    // bar at its start too.
    ASSERT_TRUE(QDir(QString::fromStdString(Path(""))).mkdir("cut005.bmp"));
    SaveAs("cut.bmp", 4);
    ASSERT_EQ(1u, Answers->Messages().size());
    EXPECT_EQ(0, Form1->ProgressBar1->GetPosition());
}

// The files of a sequence reach the disk together once the last is written. When they cannot
// get there (a disk that reports itself full only then), every old file keeps its bytes and
// the error box tells why.
TEST_F(SaveCommandTest, ASequenceThatCannotReachTheDiskKeepsEveryOldFile) {
    OpenBitmaps();
    for (int filter : {3, 4}) {
        SCOPED_TRACE(filter);
        // Filter 3 uses the stem pic and filter 4 the stem view, each over three old files of
        // three bytes.
        const std::string stem = filter == 3 ? "pic" : "view";
        for (int i = 0; i < 3; ++i)
            WriteFile(stem + "00" + std::to_string(i) + ".bmp", TBytes{'o', 'l', 'd'});
        const QStringList before = Files();
        const std::size_t shown = Answers->Messages().size();
        TFileCallFaults faults;
        // The first file-system sync fails with ENOSPC, so every file of the sequence is written
        // and only the single sync after the last write reports the full disk.
        faults.Fail(TFileCall::SyncFileSystem, 1, ENOSPC);
        SaveAs(stem + ".bmp", filter);

        ASSERT_EQ(shown + 1, Answers->Messages().size());
        EXPECT_TRUE(faults.SyncedOnceAfterTheLastWrite());
        EXPECT_EQ(mtError, Answers->Messages().back().Type);
        // The error box includes the system's text for ENOSPC.
        EXPECT_NE(Answers->Messages().back().Text.find(std::strerror(ENOSPC)), std::string::npos);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((TBytes{'o', 'l', 'd'}), FileBytes(Path(stem + "00" + std::to_string(i) + ".bmp")));
        EXPECT_EQ(before, Files());
        EXPECT_EQ(0, Form1->ProgressBar1->GetPosition());
    }
}

TEST_F(SaveCommandTest, AFailedGifSaveKeepsTheOldFileAndTheReduction) {
    OpenBitmaps();
    const std::string target = WriteFile("keep.gif", TBytes{'o', 'l', 'd'});
    const QStringList before = Files();
    // A frame larger than its picture fails in the middle of the stream.
    Doc().FrameList[2].Width = 50;
    SaveAs("keep.gif", 1);
    ASSERT_EQ(1u, Answers->Messages().size());
    EXPECT_EQ(mtError, Answers->Messages()[0].Type);
    EXPECT_EQ((TBytes{'o', 'l', 'd'}), FileBytes(target));
    EXPECT_EQ(before, Files());
    EXPECT_EQ(0, Form1->ProgressBar1->GetPosition());
    // The reduction made before writing stays: frame 0 keeps 8 bits and no local colour table.
    EXPECT_EQ(8, Doc().FrameList[0].Image->GetBitCount());
    EXPECT_EQ(0, Doc().FrameList[0].LocalColorCount);

    Doc().FrameList[2].Width = 8;
    // A path inside a folder that does not exist fails with a second message and leaves no file.
    Answers->ChooseFiles({Path("missing/x.gif")}, 1);
    Form1->Button3->Click();
    EXPECT_EQ(2u, Answers->Messages().size());
    EXPECT_EQ(before, Files());
}

} // namespace
