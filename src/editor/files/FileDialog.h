#pragma once
// The document file workflow as a reusable controller: the open and save pickers with
// the current file name, the "discard changes?" question, the recently used list with
// its chooser, and the enabled states of the five file actions. It knows nothing of
// documents: the owner tells it whether there are changes and loads or saves itself.
#include <QObject>
#include <QPointer>
#include <QString>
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
    void InitDialogTexts(const QString &ADialogTextDiscardChanges, const QString &ADialogTextStartNew);
    void InitStyle(const TuDlgEx &ADlg);

    // True at once without changes; otherwise true only when the user chose "Discard".
    bool ConfirmDiscardChanges();
    // Asks whether to start a new file and to discard changes; forgets the file name.
    bool New();
    // After the discard question and the open picker: the chosen file is the current
    // one and the top of the recent list.
    bool Open();
    // The entry selected in the recent list's control becomes the current file.
    bool OpenSelectedMru();
    // The save picker (no discard question); the chosen name becomes the current one.
    bool SaveAs();
    void AddToMru();
    // The chooser of recent files in a dialog; the chosen full path (now the current
    // file and the top of the list), or empty when cancelled or the file has vanished.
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
    void UpdateGUI();

    TuMru &Mru() const { return *FMru; }
    TuDlg &Dlg() const;
    // The label that shows the selected recent file (borrowed, optional).
    QPointer<QLabel> FTextMruFile;

    QString FDialogTextDiscardChanges =
        QStringLiteral("Confirmation|Some changes are not saved. Do you really want to discard changes?");
    QString FDialogTextStartNew = QStringLiteral("Confirmation|Start new file?");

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
    QString FLastStateName;
    bool FLastStateModified = false;
};
