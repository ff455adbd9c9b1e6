#pragma once
// The main window: the home screen or the designer, a status bar with the current
// hint, and the application's start and end. Wiring only: the home screen, the
// dashboard, its links, the settings and the globals each live in their own class.
#include <QMainWindow>
#include <QSize>
#include <memory>

class QLabel;
class QStackedWidget;
class TDashboard;
class TDashboardLinks;
class TDocView;
class TDocCommands;
class TDocViewEditor;
class TFormDeveloper;
class TFormHome;
class TFormOptions;
class TRecoverySession;
class TuDlg;

class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget *AParent = nullptr);
    ~TFormMain() override;

    TDocView &DocView() const { return *FDocView; }
    TDocViewEditor &Editor() const { return *FEditor; }
    TFormHome &Home() const { return *FHome; }
    TDashboard &Dashboard() const { return *FDashboard; }
    TDashboardLinks &DashboardLinks() const { return *FDashboardLinks; }
    // The designer's commands and file workflow (the editor's).
    TDocCommands &Commands() const;
    QWidget *DesignerArea() const { return FDesignerArea; }
    TFormDeveloper *Developer() const { return FDeveloper; }
    // The dialogs of the main window (overlays on it).
    TuDlg &Dlg() const { return *FDlg; }
    // Autosave and the recovery of work left by a designer that ended unexpectedly.
    TRecoverySession &Recovery() const { return *FRecovery; }

    // While false a task that must not be interrupted runs: closing is refused.
    bool AllowClose = true;

    // Easy mode shows the toolbar's four steps only; the document stays as it is.
    void OpenDesigner(bool AEasyMode);
    void ShowHome();
    bool HomeShown() const;
    // The settings dialog; saves the options at once when confirmed.
    void ShowSettings();
    // A layout named on the command line, opened in the standard-mode designer (after
    // the recovery offer; restored work is not replaced without asking; what keeps the
    // file from opening is told there).
    void OpenFile(const QString &APath);
    // Offers the work that designers which ended unexpectedly left behind (once).
    void OfferRecovery();
    // Shows the developer panel with the window at 1280 x 720.
    void ShowDeveloper();

    static const QString CTitle;
    static constexpr QSize CMinimumSize{800, 600};
    static const QString CCloseNotAllowed;

protected:
    bool event(QEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    // The Layer tab offers team layers unless the options say ShowTeamLayer=False.
    void ApplyTeamLayerOption();
    void FirstShow();
    void RestoreWindow();
    bool CloseQuery();
    void SaveState();
    void UpdateTitle();
    void SetHint(const QString &AHint);
    QString Diagnostics() const;
    void DocumentStateChanged(const QString &AFilename, bool AModified);

    std::unique_ptr<TDocView> FDocView;
    std::unique_ptr<TuDlg> FDlg;
    QStackedWidget *FPages = nullptr;
    QWidget *FDesignerArea = nullptr;
    TDocViewEditor *FEditor = nullptr;
    TFormHome *FHome = nullptr;
    TDashboard *FDashboard = nullptr;
    std::unique_ptr<TDashboardLinks> FDashboardLinks;
    std::unique_ptr<TFormOptions> FFormOptions;
    TFormDeveloper *FDeveloper = nullptr;
    std::unique_ptr<TRecoverySession> FRecovery;
    bool FRecoveryOffered = false;
    QLabel *FHintLabel = nullptr;
    bool FFirstShown = false;
    bool FStateSaved = false;
    bool FLayoutFolderChecked = false;
    // The file the user works on, and whether it has changes (the window title).
    QString FDocumentName;
    bool FDocumentModified = false;
};
