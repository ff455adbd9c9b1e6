/*
 * Main window that owns the document view and its editor and switches a stacked page between the
 * home screen and the designer area. The constructor wires everything: editor command callbacks to
 * the application globals, dashboard changes and notes to the home screen and the developer panel,
 * dashboard links and home choices to the document session, and the home actions to the designer,
 * the settings and help. Work that needs the loaded options waits for FirstShow, which then starts
 * the dashboard fetch and autosave. Closing asks the session before saving state; the destructor
 * saves state if closing did not, then tears down in dependency order.
 */
#include "app/FormMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "app/AppGlobals.h"
#include "app/Dashboard.h"
#include "app/DashboardLinks.h"
#include "app/FormDeveloper.h"
#include "app/FormHome.h"
#include "app/FormOptions.h"
#include "app/HomeCards.h"
#include "app/RecoverySession.h"
#include "app/StringListEx.h"
#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocCommands.h"
#include "editor/commands/DocSession.h"
#include "editor/core/EditorSettings.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/dialogs/Dlg.h"
#include "editor/files/FileDialog.h"
#include "editor/files/Mru.h"
#include "global/Errors.h"
#include "global/Path.h"
#include "render/ImageExport.h"

// Base of the title once the window has been shown; UpdateTitle adds the file name and the
// modified mark.
const QString TFormMain::CTitle = QStringLiteral("Kavora - Beta3");
// Shown by CloseQuery while AllowClose is false.
const QString TFormMain::CCloseNotAllowed =
    QStringLiteral("Closing of application is possible after current process has finished. ");

namespace {

// Ctrl+Alt+Shift+D: nothing a user presses by chance.
const QKeySequence CDeveloperKey(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D);

} // namespace

TFormMain::TFormMain(QWidget *AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Kavora"));
    setWindowIcon(QIcon(TFormHome::ImagePath(QStringLiteral("kavora"))));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    setPalette(pal);
    // Makes this window the application's main form for dialogs; the destructor clears it only if
    // it is still this window.
    TuDlgEx::SetAppMainForm(this);
    FDlg = std::make_unique<TuDlg>(this);

    // While false, CloseQuery refuses every close with CCloseNotAllowed.
    AllowClose = true;
    // Created before anything reads them. The callbacks below still check Exists, because
    // SaveState destroys the globals while the editor lives on until the destructor.
    TAppGlobals::CreateGlobals();

    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FPages = new QStackedWidget;
    FHome = new TFormHome;
    FDesignerArea = new QWidget;
    FDesignerArea->setObjectName(QStringLiteral("DesignerArea"));
    FPages->addWidget(FHome);
    FPages->addWidget(FDesignerArea);
    // The home screen is the first page shown.
    FPages->setCurrentWidget(FHome);
    column->addWidget(FPages, 1);
    setCentralWidget(central);
    // A window of its own, so the home screen keeps its size beside it.
    FDeveloper = new TFormDeveloper(this);
    // A tool window of its own, kept hidden until ShowDeveloper.
    FDeveloper->setWindowFlag(Qt::Tool);
    FDeveloper->setWindowTitle(QStringLiteral("Kavora - Developer"));
    FDeveloper->hide();

    FHintLabel = new QLabel(QStringLiteral("..."));
    FHintLabel->setObjectName(QStringLiteral("StatusHint"));
    FHintLabel->setContentsMargins(8, 0, 24, 0);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setFixedHeight(22);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar { border-top: 1px solid #d5d5d5; }"));
    statusBar()->addWidget(FHintLabel, 1);

    FDocView = std::make_unique<TDocView>();
    // The editor holds a reference to FDocView, which this window owns, so the editor must be
    // deleted before the view.
    FEditor = new TDocViewEditor(*FDocView);
    FDocView->DefaultPlaceholders = TDocHelper::DefaultPlaceHolders();
    FEditor->SetOptions({TDocViewOption::Toolbar, TDocViewOption::LayerList, TDocViewOption::PropEditor});
    // Builds the designer's widgets inside the designer page.
    FEditor->InitGui(FDesignerArea);
    // Read on each export; once the globals are gone the default quality applies.
    Commands().JpegQuality = [] {
        return TAppGlobals::Exists() ? TAppGlobals::ExportJpgQuality() : TuImageExport::DefaultJpegQuality;
    };
    // What "Fill in" entered is remembered per template in the options file.
    Commands().OnLoadFillIn = [](const QString &ATemplate) {
        return TAppGlobals::Exists() ? TAppGlobals::FillInValues(ATemplate) : QString();
    };
    Commands().OnSaveFillIn = [](const QString &ATemplate, const QString &AValues) {
        if (TAppGlobals::Exists())
            TAppGlobals::SetFillInValues(ATemplate, AValues);
    };
    // The editor's settings are kept in the options. SaveState detaches this store before the
    // globals are destroyed.
    FEditor->Settings().SetStore(&TAppGlobals::Opt());
    connect(&Commands().FileDialog(), &TuFileDialog::DocumentStateChanged, this, &TFormMain::DocumentStateChanged);
    // The recovery session borrows the view, the commands and the dialogs, so it is the first
    // thing the destructor releases.
    FRecovery = std::make_unique<TRecoverySession>(*FDocView, Commands(), *FDlg);
    FRecovery->OnOpenDesigner = [this] { OpenDesigner(false); };

    // Starts from the same initial text as the home screen. Changed replaces the cards' text, and
    // Note lines go to the developer log.
    FDashboard = new TDashboard(TFormHome::InitialDashboard(), this);
    connect(FDashboard, &TDashboard::Changed, FHome, &TFormHome::ShowDashboard);
    connect(FDashboard, &TDashboard::Note, FDeveloper, &TFormDeveloper::Log);
    // Files and templates from links open as the user would open them.
    FDashboardLinks = std::make_unique<TDashboardLinks>();
    // Before a link opens something, the session asks whether to save the current changes.
    FDashboardLinks->OnConfirm = [this] { return Commands().Session().ConfirmSaveChanges(); };
    FDashboardLinks->OnOpenTemplate = [this](QIODevice &AStream, const QString &AName) {
        return Commands().Session().OpenTemplate(AStream, AName);
    };
    FDashboardLinks->OnOpenFile = [this](const QString &APath) { return Commands().Session().Open(APath); };
    FDashboardLinks->OnOpenDesigner = [this] { OpenDesigner(false); };
    FDashboardLinks->OnNote = [this](const QString &ANote) { FDeveloper->Log(ANote); };
    // Any exception from following a link is caught here and shown to the user, since throwing out
    // of a slot called by Qt is not supported.
    connect(FHome, &TFormHome::LinkClicked, this, [this](const QString &AAnchor) {
        try {
            FDashboardLinks->LinkClick(AAnchor);
        } catch (...) {
            TuErrorPresenter::Show(this, EKvError::CurrentReason());
        }
    });

    // Work starts from the home screen: a template, or a layout used last.
    FHome->SetShortcuts(TuHomeCards::ShortcutsHtml(Commands().Table().Actions()));
    connect(&FHome->Work(), &THomeWork::TemplateChosen, this, [this](const THomeTemplate &ATemplate) {
        // The designer opens only when the template actually opened.
        if (TuHomeCards::OpenTemplate(Commands().Session(), ATemplate))
            OpenDesigner(false);
    });
    connect(&FHome->Work(), &THomeWork::RecentChosen, this, [this](const QString &APath) {
        // Only a layout that actually opened switches to the designer.
        if (Commands().Session().OpenAsked(APath).Opened())
            OpenDesigner(false);
    });
    // Easy mode and standard mode differ only in the easy-mode tab that OpenDesigner sets.
    connect(FHome->ActionKvCompositeEasy, &QAction::triggered, this, [this] { OpenDesigner(true); });
    connect(FHome->ActionKvCompositeStd, &QAction::triggered, this, [this] { OpenDesigner(false); });
    connect(FHome->ActionSettings, &QAction::triggered, this, &TFormMain::ShowSettings);
    connect(FHome->ActionHelp, &QAction::triggered, this, [this] { FEditor->HelpOpen(QStringLiteral("/help-kavora/")); });

    // Ctrl+Q on every desktop (the platform's Quit key is empty on some).
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    // Closing this way runs closeEvent, with its question about unsaved changes.
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    auto *developer = new QShortcut(CDeveloperKey, this);
    connect(developer, &QShortcut::activated, this, &TFormMain::ShowDeveloper);
    // The panel pulls its texts through callbacks and needs nothing else from this window.
    FDeveloper->OnDiagnostics = [this] { return Diagnostics(); };
    FDeveloper->OnLayoutText = [this] { return FDocView->SaveToText(false, false); };

    // Small screens and split halves: the panels scroll below this.
    setMinimumSize(CMinimumSize);
    RestoreWindow();
}

void TFormMain::RestoreWindow()
{
    // As the user left it; the first time, or when it would lie off every screen now,
    // centred at the design size.
    const QByteArray stored =
        QByteArray::fromBase64(TAppGlobals::Opt().GetValueStr(TAppGlobals::CWindowGeometry).toLatin1());
    // restoreGeometry returns false for data it cannot use, and then the default size applies.
    if (!stored.isEmpty() && restoreGeometry(stored))
        return;
    resize(1148, 752);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFormMain::~TFormMain()
{
    // Closing already saved the state; this catches any end without closeEvent.
    if (!FStateSaved)
        SaveState();
    // The editor borrows the view: it goes first, after what uses its commands.
    FRecovery.reset();
    delete FEditor;
    FFormOptions.reset();
    if (TuDlgEx::AppMainForm() == this)
        TuDlgEx::SetAppMainForm(nullptr);
}

void TFormMain::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    // Runs FirstShow only on the first show, not when the window reappears later.
    if (!FFirstShown) {
        FFirstShown = true;
        FirstShow();
    }
}

void TFormMain::FirstShow()
{
    // Loaded first: every step below reads the options.
    TAppGlobals::LoadOpt();
    TDocViewOptions options = FEditor->Options();
    // These options are added on top of those set in the constructor.
    for (TDocViewOption o : {TDocViewOption::Toolbar, TDocViewOption::LayerList, TDocViewOption::PropEditor,
                             TDocViewOption::CompositeLayer, TDocViewOption::HomeTab})
        options.Include(o);
    FEditor->SetOptions(options);
    ApplyTeamLayerOption();
    FEditor->OnTabHomeClick = [this] { ShowHome(); };
    // The recent-files list is read from comma text, as SaveState writes it.
    Commands().FileDialog().Mru().SetCommaText(TAppGlobals::Opt().GetValueStr(TAppGlobals::CRecentFiles));
    FHome->Work().Thumbnails().Folder = TAppGlobals::ThumbnailFolder();
    FHome->Work().SetRecent(Commands().FileDialog().Mru().DataList());
    UpdateTitle();
    // The cache file name and the address must be set before LoadCache and Fetch use them.
    FDashboard->CacheFilename = TAppGlobals::DashboardFilename();
    FDashboard->Url = TAppGlobals::DashboardUrl();
    FDashboard->LoadCache();
    FDashboard->Fetch();
    FRecovery->OnNote = [this](const QString &ANote) { FDeveloper->Log(ANote); };
    FRecovery->Start(TAppGlobals::AutosaveSeconds());
    // Once the window is up: the question lies over it.
    QTimer::singleShot(0, this, &TFormMain::OfferRecovery);
}

void TFormMain::OfferRecovery()
{
    // Called from the timer and from OpenFile. Before the first show nothing is offered, and the
    // flag keeps it to a single offer.
    if (FRecoveryOffered || !FFirstShown)
        return;
    FRecoveryOffered = true;
    FRecovery->OfferRecovery();
}

void TFormMain::OpenDesigner(bool AEasyMode)
{
    // The layout pickers start there: made when the designer is first used.
    if (!FLayoutFolderChecked) {
        // The flag is set before the check, so it runs once per run whatever its outcome; the text
        // is the hint that goes with it.
        FLayoutFolderChecked = true;
        TAppGlobals::EnsureWritableFolder(TAppGlobals::LayoutFolder(),
                                          QStringLiteral("Layouts can still be opened and saved in other folders."));
    }
    TDocViewOptions options = FEditor->Options();
    // The easy-mode tab is added only for easy mode and removed otherwise, so switching modes
    // works both ways.
    if (AEasyMode)
        options.Include(TDocViewOption::EasyModeTab);
    else
        options.Exclude(TDocViewOption::EasyModeTab);
    FEditor->SetOptions(options);
    FPages->setCurrentWidget(FDesignerArea);
    UpdateTitle();
    // Lets the newly shown page lay out before the Zoom call.
    QCoreApplication::processEvents();
    FEditor->Zoom(0);
}

void TFormMain::ShowHome()
{
    // The recent list is refreshed from the MRU each time the home screen returns.
    FHome->Work().SetRecent(Commands().FileDialog().Mru().DataList());
    FPages->setCurrentWidget(FHome);
    UpdateTitle();
}

bool TFormMain::HomeShown() const
{
    return FPages->currentWidget() == FHome;
}

void TFormMain::ShowSettings()
{
    // Created on first use and then reused.
    if (!FFormOptions)
        FFormOptions = std::make_unique<TFormOptions>(TAppGlobals::Opt());
    // Only an accepted dialog saves the options and applies the autosave interval and the
    // team-layer option; a cancelled one changes nothing here.
    if (FFormOptions->ShowDialog(TAppGlobals::Dlg())) {
        TAppGlobals::SaveOpt();
        FRecovery->SetIntervalSeconds(TAppGlobals::AutosaveSeconds());
        ApplyTeamLayerOption();
    }
}

void TFormMain::ApplyTeamLayerOption()
{
    TDocViewOptions options = FEditor->Options();
    // The team layer shows when the option is missing.
    if (TAppGlobals::Opt().GetValueBoolDef(TAppGlobals::CShowTeamLayer, true))
        options.Include(TDocViewOption::TeamLayer);
    else
        options.Exclude(TDocViewOption::TeamLayer);
    FEditor->SetOptions(options);
}

TDocCommands &TFormMain::Commands() const
{
    return FEditor->Commands();
}

void TFormMain::OpenFile(const QString &APath)
{
    // The recovery offer comes before the file opens; before the first show it does nothing.
    OfferRecovery();
    OpenDesigner(false);
    Commands().Session().OpenAsked(APath);
}

void TFormMain::ShowDeveloper()
{
    // Leaves maximised or full-screen mode so the resize takes effect.
    showNormal();
    resize(1280, 720);
    FDeveloper->Refresh();
    FDeveloper->resize(900, 320);
    // The panel lines up with the window's left edge, its top 320 px above the window's bottom (a
    // bottom at 760 gives y 440), so it overlaps the window's lower part; qMax keeps it below y 0.
    FDeveloper->move(frameGeometry().left(), qMax(0, frameGeometry().bottom() - 320));
    FDeveloper->show();
    FDeveloper->raise();
}

bool TFormMain::event(QEvent *AEvent)
{
    // Every hint of the application ends here: the status bar shows the current one.
    if (AEvent->type() == QEvent::StatusTip) {
        // Status tips from any child widget, such as the home links, rise to this window. Handling
        // them here keeps them in the hint label instead of QMainWindow's default status bar
        // message.
        SetHint(static_cast<QStatusTipEvent *>(AEvent)->tip());
        return true;
    }
    return QMainWindow::event(AEvent);
}

void TFormMain::SetHint(const QString &AHint)
{
    FHintLabel->setText(AHint);
}

void TFormMain::closeEvent(QCloseEvent *AEvent)
{
    if (!CloseQuery()) {
        // An ignored event keeps the window open.
        AEvent->ignore();
        return;
    }
    // The changes were saved or the user chose to discard them. An end without this
    // question (the window destroyed by other means) leaves the copy for the next start.
    FRecovery->End();
    // SaveState sets FStateSaved, so the destructor does not save a second time.
    SaveState();
    AEvent->accept();
}

bool TFormMain::CloseQuery()
{
    if (!AllowClose) {
        FDlg->MsgOK(CCloseNotAllowed).Show();
        return false;
    }
    // Asks the session about unsaved changes; its answer decides whether the window closes.
    return Commands().Session().ConfirmSaveChanges();
}

void TFormMain::SaveState()
{
    // Set first, so the state is saved once even if a later step throws.
    FStateSaved = true;
    if (TAppGlobals::Exists()) {
        TAppGlobals::Opt().SetValueStr(TAppGlobals::CRecentFiles, Commands().FileDialog().Mru().CommaText());
        TAppGlobals::Opt().SetValueStr(TAppGlobals::CWindowGeometry, QString::fromLatin1(saveGeometry().toBase64()));
    }
    // Detached before the globals go, so the editor never writes into destroyed options. After
    // this, Exists is false and the callbacks fall back to their defaults.
    FEditor->Settings().SetStore(nullptr);
    TAppGlobals::DestroyGlobals();
}

void TFormMain::DocumentStateChanged(const QString &AFilename, bool AModified)
{
    // Only the name is shown: "/x/Class.KvLayout" becomes "Class.KvLayout".
    FDocumentName = AFilename.isEmpty() ? QString() : QFileInfo(AFilename).fileName();
    FDocumentModified = AModified;
    UpdateTitle();
}

void TFormMain::UpdateTitle()
{
    // Before the first show only the short title appears.
    if (!FFirstShown) {
        setWindowTitle(QStringLiteral("Kavora"));
        return;
    }
    // "Kavora - Beta3 - Class.KvLayout*": the file and "*" while it has changes.
    QString title = CTitle;
    if (!FDocumentName.isEmpty())
        title += QStringLiteral(" - ") + FDocumentName;
    if (FDocumentModified)
        title += QLatin1Char('*');
    setWindowTitle(title);
}

QString TFormMain::Diagnostics() const
{
    QStringList lines;
    // Two arg calls: the first fills %1 and %2 together, the second fills %3 with the ratio.
    lines << QStringLiteral("Qt %1, platform %2, device pixel ratio %3")
                 .arg(QString::fromLatin1(qVersion()), QGuiApplication::platformName())
                 .arg(devicePixelRatioF());
    lines << QStringLiteral("Program folder: %1").arg(TuPath::GetAppPath());
    lines << QStringLiteral("Options file: %1").arg(TAppGlobals::OptionsFilename());
    lines << QStringLiteral("Dashboard cache: %1").arg(TAppGlobals::DashboardFilename());
    lines << QStringLiteral("Dashboard address: %1").arg(FDashboard->Url);
    lines << QStringLiteral("Layout folder: %1").arg(TAppGlobals::LayoutFolder());
    lines << QStringLiteral("Help: %1").arg(FEditor->HelpUrl);
    lines << QStringLiteral("Document: %1 x %2 px, %3 layers, %4")
                 .arg(FDocView->Document()->Width())
                 .arg(FDocView->Document()->Height())
                 .arg(FDocView->LayerCount())
                 .arg(FDocView->IsModified() ? QStringLiteral("changed") : QStringLiteral("unchanged"));
    if (TAppGlobals::Exists())
        lines << QString() << QStringLiteral("Options:") << TAppGlobals::Opt();
    return lines.join(QLatin1Char('\n'));
}
