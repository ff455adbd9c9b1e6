#pragma once
// The document file workflow as a reusable controller: the open and save pickers with
// the current file name, the "save the changes?" question, the recently used list with
// its chooser, and the enabled states of the five file actions. It knows nothing of
// documents: the owner tells it whether there are changes and loads or saves itself.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QWidget;
class TuDlg;
class TuDlgEx;
class TuMru;

class TuFileDialog : public QObject
{
    Q_OBJECT
public:
    // AHost: a widget of the window the dialogs lie over (nullptr: the main window).
    explicit TuFileDialog(QWidget *AHost = nullptr, QObject *AParent = nullptr);
    ~TuFileDialog() override;

    // The actions whose enabled states UpdateGUI keeps (borrowed).
    void InitActions(QAction *AActionNew, QAction *AActionOpen, QAction *AActionOpenMru, QAction *AActionSave,
                     QAction *AActionSaveAs);
    // Both pickers start in the shared documents folder + ADefaultFoldername and offer
    // one filter, AFileTypeCaption with the pattern of AFileExt (".KvLayout").
    void InitFileDialogs(const QString &ATitleOpenDialog, const QString &ATitleSaveDialog,
                         const QString &ADefaultFoldername, const QString &AFileTypeCaption, const QString &AFileExt);
    void InitStyle(const TuDlgEx &ADlg);

    // Without changes true at once. Otherwise asks "Save the changes to NAME?" with
    // Save (the default), Don't save and Cancel: Save is true when OnSave saved, Don't
    // save true, Cancel (or Escape) false.
    bool ConfirmDiscardChanges();
    // Saves the document for the question above; true when it was saved.
    std::function<bool()> OnSave;
    // After the question, the open picker: the chosen file, or empty. The current file
    // and the recent list stay until the owner has read the file (SetOpenFilename,
    // AddToMru), so a file that does not open never enters them.
    QString AskOpenFilename();
    // The save picker (no question) proposing AProposed, or the current file, or a new
    // name in the picker's folder: the chosen file, or empty.
    QString AskSaveFilename(const QString &AProposed = QString());
    void AddToMru();
    // The chooser of recent files in a dialog: the chosen full path, or empty when
    // cancelled or the file has vanished.
    QString ShowMruDialog();
    void ClearFilename();
    // Folder + name of the current file; empty when there is none.
    QString OpenFilename() const;
    void SetOpenFilename(const QString &AValue);
    QString SaveFilename() const { return OpenFilename(); }
    void SetSaveFilename(const QString &AValue) { SetOpenFilename(AValue); }
    QString OpenFilenameNoPath() const { return FFileName; }

    bool IsModified() const { return FIsModified; }
    void SetIsModified(bool AValue);
    // Save asks for a name every time (easy mode, where the file is a template).
    bool SaveAlwaysAsks() const { return FSaveAlwaysAsks; }
    void SetSaveAlwaysAsks(bool AValue);
    void UpdateGUI();

    TuMru &Mru() const { return *FMru; }
    TuDlg &Dlg() const;
    // The label that shows the selected recent file (borrowed, optional).
    QPointer<QLabel> FTextMruFile;

    // %s: the current file's name, or "Untitled".
    QString FDialogTextDiscardChanges = QStringLiteral("Confirmation|Save the changes to %s?");

    // The start folder of the pickers: the current file's folder, else the first that
    // exists of the configured one, the user's documents folder and the home folder.
    QString PickerFolder() const;

signals:
    // The current file name or the modified state changed (the window title follows).
    void DocumentStateChanged(const QString &AFilename, bool AModified);

private:
    void StateChanged();

    QPointer<QWidget> FHost;
    std::unique_ptr<TuDlg> FuDlg;
    std::unique_ptr<TuMru> FMru;
    QPointer<QAction> FActionNew, FActionOpen, FActionOpenMru, FActionSave, FActionSaveAs;
    QString FTitleOpen, FTitleSave, FDefaultFolder, FFilter, FFileExt;
    // The current file: folder (with delimiter) and name; the folder stays when the
    // name is forgotten.
    QString FFolder, FFileName;
    bool FIsModified = false;
    bool FSaveAlwaysAsks = false;
    QString FLastStateName;
    bool FLastStateModified = false;
};
