// The save command: the output kind from the save dialog, the export with the window's
// settings, and the editing controls held off while it runs.
#include <filesystem>
#include <iterator>

#include "editor/model/frameexport.h"
#include "editor/forms/gifform.h"
#include "imagelib/KvDIB.h"
#include "toolkit/widgets/MessageBoxes.h"
#include "toolkit/widgets/ScopeGuards.h"

namespace {

// The save dialog lists the export kinds in their order; any other entry is no kind.
const TExportKind* ChosenExportKind(int FilterIndex) {
    if (FilterIndex < 1 || FilterIndex > static_cast<int>(std::size(ExportKinds))) return nullptr;
    return &ExportKinds[FilterIndex - 1];
}

} // namespace

void TMobrelForm::BitBtn5Click(TObject*) {
    if (!SaveDialog1->Execute()) return;
    const std::string chosen = SaveDialog1->GetFileName();
    SaveDialog1->InitialDir = std::filesystem::path(chosen).parent_path().string();

    Repaint();
    score->SetFocus();
    const TControlsHeldOff heldOff{ScrollBox2, ScrollBox1, GroupBox6, GroupBox4, BitBtn14, score, cast};
    const TExportKind* kind = ChosenExportKind(SaveDialog1->FilterIndex);
    if (kind == nullptr) return;
    const std::string name = ExportTargetName(chosen, *kind);
    if (kind->Mode)
        ExportFrames(name, *kind->Mode);
    else
        ExportAvi(name);
}

void TMobrelForm::ExportFrames(const std::string& FileName, int Mode) {
    const TFrameExportSettings settings{
        .Mode = Mode,
        .CurrentFrame = score->Col() - 1,
        .SizeOptimised = CheckBox1->GetChecked(),
        .SSizeOptimised = ssize->GetChecked(),
        .SSizeColor = Shape1->GetBrush().Color,
        .Gif = GifOutputSettings(),
    };
    const TExportProgress progress{
        .SetMax = [this](int Max) { ProgressBar1->SetMax(Max); },
        .SetPosition = [this](int Position) { ProgressBar1->SetPosition(Position); },
    };
    const TProgressReset reset(*ProgressBar1);
    if (!::ExportFrames(Document(), GifWriter, FileName, settings, progress)) {
        ShowMessage("データがありません");
        return;
    }
    ShowMessage("ファイルを出力しました");
}

TKvDIB* TMobrelForm::DrawCastOnDIB(TKvDIB* Dib, TGraphic* Cast, TPoint Position) {
    return &::DrawCastOnDIB(Document(), *Dib, *Cast, Position);
}
