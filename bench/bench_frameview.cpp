// The editor's frame view over a 4000 x 3000 main image: a click on the next score cell redraws
// it at each zoom, with the view scrolled to the middle of the picture. Each redraw is measured
// by its time, its page faults and the peak resident memory it reaches above the program with
// the document's pictures and nothing else.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

#include "BenchLoads.h"
#include "editor/forms/gifform.h"
#include "editor/forms/gifview.h"
#include "editor/forms/ngform.h"
#include "editor/forms/scoreset.h"
#include "editor/forms/transform.h"

namespace {

constexpr int ImageWidth = 4000, ImageHeight = 3000, Redraws = 8;

void Fill(TBitmap& Bitmap, int Width, int Height, TColor Color) {
    Bitmap.SetPixelFormat(pfDevice);
    Bitmap.SetSize(Width, Height);
    Bitmap.Canvas()->Brush = TBrush{Color, bsSolid};
    Bitmap.Canvas()->FillRect(TRect{0, 0, Width, Height});
}

// The document's pictures: the main image, its canvas and the casts.
double DocumentMb() {
    TEditorDocument& doc = MobrelForm->Document();
    TKeptPictures kept;
    kept.AddBitmap(doc.MainImage.get());
    kept.AddBitmap(doc.CanvasBitmap.get());
    for (const TScoreChannel& channel : doc.Channels)
        for (int s = 0; s < CastSlotCount; ++s)
            kept.AddBitmap(channel.Cast(s));
    return kept.Mb();
}

// A main image with two channels of casts set over the first frames, a path through them and
// a transparency point on every frame, so the view shows everything it can.
void MakeDocument() {
    TEditorDocument& doc = MobrelForm->Document();
    Fill(*doc.MainImage, ImageWidth, ImageHeight, RGB(90, 140, 200));
    doc.RebuildCanvas();
    for (int ch = 0; ch < 2; ++ch) {
        TScoreChannel& channel = doc.Channels[std::size_t(ch)];
        for (int s = 0; s < 3; ++s) {
            Fill(channel.EnsureCast(s), 300, 200, RGB(40 * s, 200, 60 * ch));
            channel.CastTransparent[std::size_t(s)] = false;
            channel.SyncCastTransparency(s);
        }
        channel.RecountCasts();
        for (int f = 0; f < 40; ++f) {
            channel.CellSet[std::size_t(f)] = true;
            channel.Positions[std::size_t(f)] = TPoint{200 + 95 * f, 300 + 60 * f + 400 * ch};
        }
    }
    for (TPoint& point : doc.FramePoints)
        point = TPoint{10, 10};
}

// Scrolls the frame view's box to the middle of what it holds.
void ScrollToMiddle() {
    auto* area = static_cast<QAbstractScrollArea*>(MobrelForm->ScrollBox1->Widget());
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
}

void Settle() {
    for (int i = 0; i < 3; ++i)
        Application->ProcessMessages();
}

struct TZoomRun {
    double Ms = 0;
    double Faults = 0;
    double PeakMb = 0;
};

TZoomRun Runs[MaxZoomFactor + 1];
// Paints of the view, to show that each redraw reached the screen.
int Paints = 0;
double IdleMb = 0, PicturesMb = 0;

void BM_FrameViewRedraw(benchmark::State& State) {
    const int zoom = int(State.range(0));
    MobrelForm->kakudaibtn->ClickItem(zoom - 1);
    Settle();
    ScrollToMiddle();
    Settle();
    TZoomRun& run = Runs[zoom];
    int column = 1;
    const int paintsBefore = Paints;
    for (auto _ : State) {
        double ms = 0, faults = 0, peak = 0;
        for (int i = 0; i < Redraws; ++i) {
            column = column % 30 + 1;
            TCommandCost cost;
            const long before = MinorFaults();
            MobrelForm->score->SetSelection(TGridRect{column, 0, column, 0});
            Settle();
            cost.Stop();
            ms += cost.Seconds() * 1000;
            faults += double(MinorFaults() - before);
            // Above the program at rest and the document's pictures: the view's own pictures and
            // the work of the redraw.
            peak = std::max(peak, StatusMb("VmHWM:") - IdleMb - PicturesMb);
        }
        run.Ms = ms / Redraws;
        run.Faults = faults / Redraws;
        run.PeakMb = peak;
        State.SetIterationTime(ms / 1000 / Redraws);
    }
    State.counters["paints"] = double(Paints - paintsBefore) / Redraws;
    State.counters["faults"] = run.Faults;
    State.counters["peak_MB"] = run.PeakMb;
}

BENCHMARK(BM_FrameViewRedraw)
    ->DenseRange(1, MaxZoomFactor)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const TPrivateHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TScriptedAnswerer answers;
    Application->CreateForm(MobrelForm);
    Application->CreateForm(newform);
    Application->CreateForm(scoreform);
    Application->CreateForm(transfrm);
    Application->CreateForm(viewform);
    MobrelForm->Show();
    const TPaintOverEvent paintMarks = MobrelForm->Image1->OnPaintOver;
    MobrelForm->Image1->OnPaintOver = [&](TCanvas* Canvas, TPoint Origin) {
        ++Paints;
        paintMarks(Canvas, Origin);
    };
    Settle();
    malloc_trim(0);
    IdleMb = StatusMb("VmRSS:");
    MakeDocument();
    PicturesMb = DocumentMb();
    return RunWithGoals(argc, argv, [](const TBenchRecorder&) {
        std::vector<TGoalRow> rows;
        for (int zoom = 1; zoom <= MaxZoomFactor; ++zoom) {
            const TZoomRun& run = Runs[zoom];
            char figure[64];
            std::snprintf(figure, sizeof figure, "frame view 4000x3000, redraw at zoom %d", zoom);
            rows.push_back({figure, run.Ms, "ms", TGoalRow::AtMost, 100});
            rows.push_back({"  peak above the document's pictures", run.PeakMb, "MB", TGoalRow::AtMost, 64});
            rows.push_back({"  minor page faults", run.Faults, "faults"});
        }
        return rows;
    });
}
