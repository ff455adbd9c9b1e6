// Text and list results, and the file and folder pickers.
#include <QFileDialog>
#include <QLineEdit>

#include "editor/dialogs/Dlg.h"
#include "global/Path.h"
#include "global/Str.h"

namespace {

// Process-wide replacement for the file dialog; while set, RunPicker returns its answer instead of
// showing QFileDialog.
TDlgPickerOverride GPickerOverride;

} // namespace

QString TuDlgBase::ResultStringListCommaText() const
{
    return TuStr::ListToCommaText(ResultStringList);
}

void TuDlgIO::SetPickerOverride(TDlgPickerOverride AOverride)
{
    // An empty function brings back the real dialog.
    GPickerOverride = std::move(AOverride);
}

// Turns a pipe-separated list of description|patterns pairs into Qt name filters: "Images
// (*.png)|*.png;*.jpg|All|" gives "Images (*.png *.jpg)" and "All (*)".
QStringList TuDlgIO::FilterToNameFilters(const QString &AFilter)
{
    QStringList filters;
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); i += 2) {
        // A pair with both halves blank, such as one from a trailing pipe, is skipped; parts.value
        // returns an empty string past the end, so an odd count gives an empty pattern half.
        if (parts[i].trimmed().isEmpty() && parts.value(i + 1).trimmed().isEmpty())
            continue;
        QStringList patterns;
        for (const QString &pattern : parts.value(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!pattern.trimmed().isEmpty())
                patterns.append(pattern.trimmed());
        // No usable pattern means all files.
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // Qt reads the patterns from the last parentheses: a description that already
        // shows them would show them twice.
        QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
        // Without a description the patterns stand in for it, as in "*.txt (*.txt)".
        if (description.isEmpty())
            description = patterns.join(QLatin1Char(' '));
        filters.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' '))));
    }
    return filters;
}

TDlgPickerAnswer TuDlgIO::RunPicker(const TDlgPickerRequest &ARequest) const
{
    // The override answers for every file and folder request below, including FilesOpen and
    // DirSelect.
    if (GPickerOverride)
        return GPickerOverride(ARequest);
    const bool dir = ARequest.Kind == TDlgPickerKind::Dir;
    QFileDialog dialog(PickerParent(), ARequest.Title);
    // A folder picker with no current folder starts at Root; file pickers start at Dir as given.
    dialog.setDirectory(dir && ARequest.Dir.isEmpty() ? ARequest.Root : ARequest.Dir);
    if (dir) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // New folders can be made only when the request allows it; otherwise the dialog's model is
        // read-only.
        dialog.setOption(QFileDialog::ReadOnly, !ARequest.AllowNewFolder);
    } else {
        const bool save = ARequest.Kind == TDlgPickerKind::FileSave;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (save)
            dialog.setFileMode(QFileDialog::AnyFile);
        else
            dialog.setFileMode(ARequest.Kind == TDlgPickerKind::FilesOpen ? QFileDialog::ExistingFiles
                                                                          : QFileDialog::ExistingFile);
        const QStringList filters = FilterToNameFilters(ARequest.Filter);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        // QFileDialog takes the suffix without its dot, so ".txt" becomes "txt"; the dialog adds
        // it when a typed name has no suffix.
        QString suffix = ARequest.DefaultExt;
        if (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        if (!ARequest.FileName.isEmpty())
            dialog.selectFile(ARequest.FileName);
    }
    // Cancel and an empty selection both give an empty answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Path is the first selected file; Paths keeps all of them for FilesOpen.
    return {true, dialog.selectedFiles().constFirst(), dialog.selectedFiles()};
}

bool TuDlgIO::AskFile(TDlgPickerKind AKind, const QString &ATitle, const QString &ADir, const QString &AFileName,
                      const QString &AFilter, const QString &ADefaultExt)
{
    TDlgPickerRequest request;
    request.Kind = AKind;
    request.Title = ATitle;
    request.Dir = ADir;
    request.FileName = AFileName;
    request.Filter = AFilter;
    request.DefaultExt = ADefaultExt;
    const TDlgPickerAnswer answer = RunPicker(request);
    // ResultStr changes only on confirm; on cancel it keeps its earlier value.
    if (answer.Confirmed)
        ResultStr = answer.Path;
    return answer.Confirmed;
}

bool TuDlgIO::FileOpen(const QString &ATitle, const QString &AFilenameNoPath, const QString &AInitialDir,
                       const QString &AFilter, const QString &ADefaultExt)
{
    return AskFile(TDlgPickerKind::FileOpen, ATitle, AInitialDir, AFilenameNoPath, AFilter, ADefaultExt);
}

bool TuDlgIO::FileOpen(const QString &ATitle, const QString &AFilenameWithPath, const QString &AFilter,
                       const QString &ADefaultExt)
{
    // Splits the full path into folder and name and forwards to the other overload.
    return FileOpen(ATitle, TuPath::ExtractFileName(AFilenameWithPath), TuPath::ExtractFilePath(AFilenameWithPath, false),
                    AFilter, ADefaultExt);
}

bool TuDlgIO::FileSaveAs(const QString &ATitle, const QString &AFilename, const QString &AFilter,
                         const QString &ADefaultExt)
{
    // Splits the given path the same way: the folder to start in, the name to preselect.
    return AskFile(TDlgPickerKind::FileSave, ATitle, TuPath::ExtractFilePath(AFilename, false),
                   TuPath::ExtractFileName(AFilename), AFilter, ADefaultExt);
}

bool TuDlgIO::FilesOpen(const QString &ATitle, const QString &AInitialDir, const QString &AFilter)
{
    TDlgPickerRequest request;
    request.Kind = TDlgPickerKind::FilesOpen;
    request.Title = ATitle;
    request.Dir = AInitialDir;
    request.Filter = AFilter;
    TDlgPickerAnswer answer = RunPicker(request);
    // An override may answer with Path alone; it becomes a one-item list so ResultStringList is
    // filled either way.
    if (answer.Paths.isEmpty() && !answer.Path.isEmpty())
        answer.Paths = {answer.Path};
    // On cancel both ResultStringList and ResultStr stay untouched.
    if (!answer.Confirmed || answer.Paths.isEmpty())
        return false;
    ResultStringList = answer.Paths;
    ResultStr = answer.Paths.constFirst();
    return true;
}

bool TuDlgIO::DirSelect(const QString &ATitle, const QString &ARoot, const QString &ACurrentDir, bool AAllowNewFolder)
{
    TDlgPickerRequest request;
    request.Kind = TDlgPickerKind::Dir;
    request.Title = ATitle;
    request.Dir = ACurrentDir;
    request.Root = ARoot;
    request.AllowNewFolder = AAllowNewFolder;
    const TDlgPickerAnswer answer = RunPicker(request);
    // Unlike the file pickers, a cancel sets ResultStr to the folder passed in.
    ResultStr = answer.Confirmed ? answer.Path : ACurrentDir;
    return answer.Confirmed;
}

bool TuDlgIO::DirSelect(const QString &ATitle, const QString &ARoot, QLineEdit *AEdit, bool AAllowNewFolder)
{
    // A null edit starts from an empty folder, which RunPicker replaces with the root; the edit's
    // text changes only on confirm.
    const bool confirmed = DirSelect(ATitle, ARoot, AEdit ? AEdit->text() : QString(), AAllowNewFolder);
    if (confirmed && AEdit)
        AEdit->setText(ResultStr);
    return confirmed;
}
