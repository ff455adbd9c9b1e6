/*
 * Keeps the current file as folder plus name, the modified flag and the recent list, and drives
 * one shared dialog object for questions and pickers. The setters for name and flag call
 * StateChanged, which emits DocumentStateChanged only on a real change, then UpdateGUI to refresh
 * the borrowed actions. The recent list reports its own changes back through OnChange. Callers
 * open or save the document themselves and report the result through SetOpenFilename,
 * SetIsModified and AddToMru.
 */
#include "editor/files/FileDialog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "editor/dialogs/Dlg.h"
#include "editor/files/Mru.h"
#include "global/Path.h"

TuFileDialog::TuFileDialog(QWidget *AHost, QObject *AParent)
    : QObject(AParent), FHost(AHost), FuDlg(TuDlgEx::CreateDlg()), FMru(std::make_unique<TuMru>())
{
    FMru->Host = AHost;
    // The recent list is owned by this object, so the captured pointer never outlives it.
    FMru->OnChange = [this] { UpdateGUI(); };
}

TuFileDialog::~TuFileDialog() = default;

// Const, but it still sets the dialog's parent window, which is looked up again on every call.
TuDlg &TuFileDialog::Dlg() const
{
    // The host's window is known only once the designer is placed.
    FuDlg->MainForm = FHost ? FHost->window() : TuDlgEx::AppMainForm();
    return *FuDlg;
}

void TuFileDialog::InitActions(QAction *AActionNew, QAction *AActionOpen, QAction *AActionOpenMru,
                               QAction *AActionSave, QAction *AActionSaveAs)
{
    FActionNew = AActionNew;
    FActionOpen = AActionOpen;
    FActionOpenMru = AActionOpenMru;
    FActionSave = AActionSave;
    FActionSaveAs = AActionSaveAs;
    UpdateGUI();
}

void TuFileDialog::InitFileDialogs(const QString &ATitleOpenDialog, const QString &ATitleSaveDialog,
                                   const QString &ADefaultFoldername, const QString &AFileTypeCaption,
                                   const QString &AFileExt)
{
    FTitleOpen = ATitleOpenDialog;
    FTitleSave = ATitleSaveDialog;
    FDefaultFolder = TuPath::GetSharedDocumentsPath() + ADefaultFoldername;
    // The caption, a bar, then the pattern: "Layouts" and ".KvLayout" give "Layouts|*.KvLayout".
    FFilter = AFileTypeCaption + QStringLiteral("|*") + AFileExt;
    FFileExt = AFileExt;
}

void TuFileDialog::InitStyle(const TuDlgEx &ADlg)
{
    FuDlg->AssignStyle(ADlg);
    FMru->InitStyle(ADlg);
}

QString TuFileDialog::PickerFolder() const
{
    // The folder outlives a cleared name, so after ClearFilename the pickers still open where the
    // last file lay.
    if (!FFolder.isEmpty())
        return FFolder;
    for (const QString &folder : {FDefaultFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

bool TuFileDialog::ConfirmDiscardChanges()
{
    if (!FIsModified)
        return true;
    QString question = FDialogTextDiscardChanges;
    // Every "%s" is replaced, not only the first.
    question.replace(QLatin1String("%s"), FFileName.isEmpty() ? QStringLiteral("Untitled") : FFileName);
    TuDlg &dlg = Dlg();
    dlg.Msg(question)
        .ButtonYes(QStringLiteral("Save"))
        .ButtonNo(QStringLiteral("Don't save"))
        .ButtonCancel(QString(), -1, 0xFF7B7B7B);
    switch (dlg.ShowMr()) {
    // Without an OnSave handler, Save counts as a refusal and the caller stays put.
    case mrYes: return OnSave && OnSave();
    case mrNo: return true;
    // Cancel, Escape and any other way of closing all keep the document.
    default: return false;
    }
}

QString TuFileDialog::AskOpenFilename()
{
    if (!ConfirmDiscardChanges())
        return QString();
    TuDlg &dlg = Dlg();
    if (!dlg.FileOpen(FTitleOpen, FFileName, PickerFolder(), FFilter, FFileExt))
        return QString();
    return dlg.ResultStr;
}

QString TuFileDialog::AskSaveFilename(const QString &AProposed)
{
    TuDlg &dlg = Dlg();
    QString proposed = AProposed;
    // Without a current file, the proposal is the picker folder with a trailing delimiter, an
    // empty name in that folder.
    if (proposed.isEmpty())
        proposed = FFileName.isEmpty() ? PickerFolder() + TuPath::PathDelim() : OpenFilename();
    if (!dlg.FileSaveAs(FTitleSave, proposed, FFilter, FFileExt))
        return QString();
    return dlg.ResultStr;
}

void TuFileDialog::AddToMru()
{
    if (!OpenFilename().isEmpty())
        FMru->AddToTop(OpenFilename());
}

QString TuFileDialog::ShowMruDialog()
{
    // The chooser: the list filling a 480 x 480 area, the selected file's path below it.
    auto *chooser = new QWidget;
    chooser->setObjectName(QStringLiteral("MruChooser"));
    chooser->resize(480, 480);
    auto *layout = new QVBoxLayout(chooser);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("MruList"));
    layout->addWidget(list, 1);
    auto *label = new QLabel(QStringLiteral("..."));
    label->setObjectName(QStringLiteral("MruFile"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    // Owns the chooser from here on and deletes it on return, together with the double-click
    // connection tied to it.
    const std::unique_ptr<QWidget> owner(chooser);

    // The recent list fills these widgets while they are attached; they are detached again before
    // the chooser is deleted.
    FMru->SetListBox(list);
    FMru->SetText(label);
    {
        // Signals are blocked so clearing the selection does not reach the list's handlers; the
        // dialog opens with no file selected.
        const QSignalBlocker block(list);
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    TuDlg &dlg = Dlg();
    dlg.MsgCancelOK(QStringLiteral("Select|")).Embed(chooser, 0, 0, 0, 0);
    QObject::connect(list, &QListWidget::itemDoubleClicked, chooser, [&dlg] { dlg.SetModalResult(mrOk); });
    const int result = dlg.ShowMr();
    // Read before the list is detached, while the selection is still there.
    const QString path = FMru->SelectedPath();
    FMru->SetListBox(nullptr);
    FMru->SetText(nullptr);
    // A file that vanished meanwhile cannot be opened from the list.
    if (result != mrOk || path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return path;
}

void TuFileDialog::ClearFilename()
{
    FFileName.clear();
    StateChanged();
    UpdateGUI();
}

QString TuFileDialog::OpenFilename() const
{
    return FFileName.isEmpty() ? QString() : FFolder + FFileName;
}

void TuFileDialog::SetOpenFilename(const QString &AValue)
{
    if (AValue.isEmpty()) {
        ClearFilename();
        return;
    }
    // A relative path is resolved against the working directory before the split.
    const QString absolute = QFileInfo(AValue).absoluteFilePath();
    FFolder = TuPath::ExtractFilePath(absolute, true);
    FFileName = TuPath::ExtractFileName(absolute);
    StateChanged();
    UpdateGUI();
}

void TuFileDialog::SetIsModified(bool AValue)
{
    // The same value may be set again; StateChanged filters out the repeat.
    FIsModified = AValue;
    StateChanged();
    UpdateGUI();
}

void TuFileDialog::SetSaveAlwaysAsks(bool AValue)
{
    FSaveAlwaysAsks = AValue;
    UpdateGUI();
}

void TuFileDialog::UpdateGUI()
{
    if (FActionNew)
        FActionNew->setEnabled(true);
    if (FActionOpen)
        FActionOpen->setEnabled(true);
    // Save on a document without a name (or one that must not be overwritten) asks
    // for one, as Save as does.
    if (FActionSave)
        FActionSave->setEnabled(FIsModified || FFileName.isEmpty() || FSaveAlwaysAsks);
    if (FActionSaveAs)
        FActionSaveAs->setEnabled(true);
    // While a list box is attached to the recent list, as during the chooser, Open recent follows
    // whether the selected file exists and the label shows its path. Otherwise it stays enabled,
    // and ShowMruDialog checks the file itself.
    if (FMru->ListBox()) {
        const QString path = FMru->SelectedPath();
        const bool exists = !path.isEmpty() && QFileInfo::exists(path);
        if (FActionOpenMru)
            FActionOpenMru->setEnabled(exists);
        if (FTextMruFile)
            FTextMruFile->setText(path);
    } else if (FActionOpenMru) {
        FActionOpenMru->setEnabled(true);
    }
}

void TuFileDialog::StateChanged()
{
    const QString name = OpenFilename();
    // Emits only on a change: SetIsModified(true) twice in a row signals once.
    if (name == FLastStateName && FIsModified == FLastStateModified)
        return;
    FLastStateName = name;
    FLastStateModified = FIsModified;
    emit DocumentStateChanged(name, FIsModified);
}
