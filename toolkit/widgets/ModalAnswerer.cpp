// The default answerer: real Qt dialogs, and a modal loop for forms.
#include "toolkit/widgets/ModalAnswerer.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <cmath>

#include "toolkit/widgets/Application.h"
#include "toolkit/widgets/Dialogs.h"
#include "toolkit/widgets/Form.h"
#include "toolkit/widgets/MessageBoxWindow.h"
#include "toolkit/widgets/WindowPlacement.h"

namespace {

// Qt's name filters: "Description (*.a *.b)".
QStringList NameFilters(const std::string& Filter) {
    QStringList filters;
    // Patterns are separated by semicolons in the toolkit's filter and by spaces in Qt's, so
    // "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)".
    for (const TFilterEntry& entry : SplitFilter(Filter)) {
        QString patterns = QString::fromStdString(entry.Patterns);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QString::fromStdString(entry.Description) + QStringLiteral(" (") + patterns +
                       QLatin1Char(')');
    }
    return filters;
}

QColor ToQColor(TColor Color) {
    // ColorToRGB is applied first so that system colour constants reach Qt as plain red, green and
    // blue.
    const TColor rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// "ColorA=RRGGBB": the slot from the letter, the colour from the TColor digits.
void ApplyCustomColor(const std::string& Entry) {
    const std::size_t equals = Entry.find('=');
    // The '=' must sit at index 6 after "Color", which also guarantees a letter at index 5; an
    // entry without '=' gives npos and is skipped.
    if (equals != 6 || Entry.compare(0, 5, "Color") != 0) return;
    // 'A' gives slot 0 and 'B' slot 1; a slot outside Qt's custom colours, or digits that do not
    // parse as hex, are dropped below.
    const int slot = Entry[5] - 'A';
    bool ok = false;
    const unsigned value = QString::fromStdString(Entry.substr(equals + 1)).toUInt(&ok, 16);
    if (ok && slot >= 0 && slot < QColorDialog::customCount())
        QColorDialog::setCustomColor(slot, ToQColor(value));
}

class TQtAnswerer : public TModalAnswerer {
public:
    TModalResult AnswerMessage(const TMessageRequest& Request) override {
        TMessageBoxWindow box(Request, DialogOwner());
        return box.Run();
    }

    bool AnswerFileDialog(const TFileRequest& Request, TFileAnswer& Answer) override {
        QFileDialog dialog(DialogOwner(), QString::fromStdString(Request.Title),
                           QString::fromStdString(Request.InitialDir));
        // Kept alive for the whole exec() call, so the placement applies while the dialog shows.
        const TDialogPlacement placement(dialog);
        dialog.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(Request.Save          ? QFileDialog::AnyFile
                           : Request.MultiSelect ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
        if (Request.Save && !Request.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filters = NameFilters(Request.Filter);
        dialog.setNameFilters(filters);
        // FilterIndex is 1-based; 0 or an index past the last filter leaves Qt's own choice.
        if (Request.FilterIndex >= 1 && Request.FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[Request.FilterIndex - 1]);
        if (!Request.FileName.empty()) dialog.selectFile(QString::fromStdString(Request.FileName));
        if (dialog.exec() != QDialog::Accepted) return false;
        Answer.Files.clear();
        for (const QString& file : dialog.selectedFiles())
            Answer.Files.push_back(file.toStdString());
        // indexOf gives -1 when the chosen filter is not in the list, which becomes 0 and falls
        // back to the request's index.
        Answer.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (Answer.FilterIndex < 1) Answer.FilterIndex = Request.FilterIndex;
        // An accepted dialog that returned no files still answers false.
        return !Answer.Files.empty();
    }

    bool AnswerColorDialog(const TColorRequest& Request, TColor& Color) override {
        for (const std::string& entry : Request.CustomColors)
            ApplyCustomColor(entry);
        QColorDialog dialog(ToQColor(Request.Color), DialogOwner());
        const TDialogPlacement placement(dialog);
        if (dialog.exec() != QDialog::Accepted) return false;
        const QColor chosen = dialog.selectedColor();
        Color = RGB(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                    static_cast<std::uint8_t>(chosen.blue()));
        return true;
    }

    bool AnswerFontDialog(const TFont& Initial, TFont& Font) override {
        QFontDialog dialog(WidgetFont(Initial), DialogOwner());
        const TDialogPlacement placement(dialog);
        if (dialog.exec() != QDialog::Accepted) return false;
        const QFont chosen = dialog.selectedFont();
        // Copied from Initial first, so any field the dialog does not set keeps its initial value.
        Font = Initial;
        Font.Name = chosen.family().toStdString();
        // A negative Height is a pixel height; a point size is converted at 96 pixels per inch, so
        // 12 pt gives lround(16.0) = 16 and Height -16.
        Font.Height = chosen.pixelSize() > 0
                          ? -chosen.pixelSize()
                          : -static_cast<int>(std::lround(chosen.pointSizeF() * 96.0 / 72.0));
        Font.Style = (chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                     (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0);
        return true;
    }

    TModalResult ShowModal(TForm& Form) override {
        Form.BeginModal();
        // Events are processed until a handler sets a modal result or the application terminates;
        // termination forces mrCancel, and when CloseModal refuses (clearing the result) the wait
        // starts again.
        for (;;) {
            while (Form.GetModalResult() == mrNone && !Application->Terminated())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (Application->Terminated()) {
                Form.SetModalResult(mrCancel);
                break;
            }
            if (Form.CloseModal()) break;
        }
        // Reached on both exits, so the form is always hidden before its result is returned.
        Form.EndModal();
        return Form.GetModalResult();
    }
};

TQtAnswerer QtAnswerer;
TModalAnswerer* Current = nullptr;

} // namespace

TModalAnswerer& ModalAnswerer() {
    // Passing nullptr to SetModalAnswerer therefore restores the Qt answerer.
    return Current != nullptr ? *Current : QtAnswerer;
}

void SetModalAnswerer(TModalAnswerer* Answerer) {
    Current = Answerer;
}
