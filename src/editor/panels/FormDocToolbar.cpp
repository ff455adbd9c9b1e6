/*
 * Builds the designer's toolbar: a tab bar above a stack of button pages in a horizontal scroll
 * area, a fixed strip of undo, zoom and help buttons, and optional Easy Mode and Close buttons.
 * Each tool button wraps a QAction from TDocCommands. FButtons keeps every button under its action
 * name so ActionList1Update can hide an action together with its buttons. The Home tab behaves as
 * a button: TabChanged switches back to FLastTab and calls HomeClicked. Editor signals drive
 * ActionList1Update and ShowTab, and FUpdatingTabs marks tab changes made by that update so they
 * are not taken as Home clicks.
 */
#include "editor/panels/FormDocToolbar.h"

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "document/DocView.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocCommands.h"
#include "editor/core/DocViewSignals.h"
#include "editor/core/EditorServices.h"

namespace {

// Buttons are 40 px squares around 28 px icons. The page stack's and scroll area's heights are
// derived from CButtonSize.
constexpr int CButtonSize = 40;
constexpr int CIconSize = 28;
constexpr int CGap = 12;
// Tab contents: action names, "|" for a gap, "#text" for a label, "@align" for the
// choice between the selection and the page.
const char *const CGapItem = "|";
const char *const CAlignChoice = "@align";

// Both arrays are indexed by the TTab values from TabHome to TabEasyMode. Pages are added to
// FPages in the same order, so a tab index is also its page index.
const char *const CTabTitles[] = {"Home", "Document", "Clipboard", "Layer", "Align", "View/Misc", "Output", "EasyMode"};
const char *const CTabNames[] = {"TabHome",  "TabDocument", "TabClipboard", "TabLayer",
                                 "TabAlign", "TabView",     "TabOutput",    "TabEasyMode"};

} // namespace

// The HelpAnchor callback lets the help command ask which tab is showing. BuildTabs must run
// before the connections and SetActiveTab because they use FTabs and FPages. ActionList1Update
// then applies the current options to the tabs and buttons.
TFormDocToolbar::TFormDocToolbar(IEditorServices &AEditor, TDocCommands &ACommands, QWidget *AParent)
    : QWidget(AParent), FEditor(AEditor), FCommands(&ACommands)
{
    setObjectName(QStringLiteral("FormDocToolbar"));
    FCommands->HelpAnchor = [this] { return HelpAnchor(); };
    BuildTabs();
    TDocViewSignals &hub = AEditor.Signals();
    connect(&hub, &TDocViewSignals::Idle, this, &TFormDocToolbar::ActionList1Update);
    connect(&hub, &TDocViewSignals::OptionsChanged, this, &TFormDocToolbar::ActionList1Update);
    connect(&hub, &TDocViewSignals::ShowTabRequested, this, &TFormDocToolbar::ShowTab);
    SetActiveTab(TabDocument);
    ActionList1Update();
}

TFormDocToolbar::~TFormDocToolbar()
{
    // The commands outlive a toolbar the options remove.
    FCommands->HelpAnchor = nullptr;
}

// Object names drop the first six letters, so "ActionUndo" becomes "ButtonUndo". One action can
// have several buttons (ActionFileOpen sits on both the Document and EasyMode tabs), so FButtons
// keeps a list per name.
QToolButton *TFormDocToolbar::AddButton(const QString &AActionName)
{
    QAction *action = FCommands->Action(AActionName);
    Q_ASSERT(action);
    auto *button = new QToolButton;
    button->setDefaultAction(action);
    button->setObjectName(QStringLiteral("Button") + AActionName.mid(6));
    button->setAutoRaise(true);
    button->setIconSize(QSize(CIconSize, CIconSize));
    button->setFixedSize(CButtonSize, CButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    FButtons[AActionName].append(button);
    return button;
}

// Turns item strings into one row of widgets, named from CTabNames, for example "TabAlignPage".
// "|" adds a gap, "#" adds a bold caption, "@align" adds the radio pair, and anything else is an
// action name for AddButton.
QWidget *TFormDocToolbar::TabPage(TTab ATab, const QList<const char *> &AItems)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(CTabNames[ATab]) + QStringLiteral("Page"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const char *item : AItems) {
        const QString text = QString::fromLatin1(item);
        if (text == QLatin1String(CGapItem)) {
            row->addSpacing(CGap);
        } else if (text.startsWith(QLatin1Char('#'))) {
            auto *label = new QLabel(text.mid(1));
            label->setContentsMargins(CGap, 0, 4, 0);
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
            // A long step caption takes two lines, so that easy mode's last step still
            // shows at the window's first size.
            const int oneLine = QFontMetrics(font).horizontalAdvance(label->text());
            // Captions over 24 characters wrap to a width of about half their one-line width plus
            // four average characters and the margins. For example, a 300 px line with 7 px
            // characters gets 150 + 28 + 12 + 4 = 194 px.
            if (label->text().size() > 24) {
                label->setWordWrap(true);
                label->setFixedWidth(oneLine / 2 + QFontMetrics(font).averageCharWidth() * 4 + CGap + 4);
            }
            row->addWidget(label);
        } else if (text == QLatin1String(CAlignChoice)) {
            auto *choice = new QWidget;
            auto *column = new QVBoxLayout(choice);
            column->setContentsMargins(CGap, 0, 0, 0);
            column->setSpacing(0);
            // These fields hold the last pair built, so the align choice should appear on only one
            // page.
            FToSelection = new QRadioButton(QStringLiteral("To selection"));
            FToSelection->setObjectName(QStringLiteral("RadioToSelection"));
            FToPage = new QRadioButton(QStringLiteral("To page"));
            FToPage->setObjectName(QStringLiteral("RadioToPage"));
            (FCommands->AlignToPage ? FToPage : FToSelection)->setChecked(true);
            column->addWidget(FToSelection);
            column->addWidget(FToPage);
            // The two radios share a parent and are auto-exclusive, so FToPage toggles on every
            // switch. Its handler alone therefore covers both choices.
            connect(FToPage, &QRadioButton::toggled, this, [this](bool AChecked) {
                FCommands->AlignToPage = AChecked;
                FCommands->Update();
            });
            row->addWidget(choice);
        } else {
            row->addWidget(AddButton(text));
        }
    }
    // The trailing stretch keeps the buttons packed to the left.
    row->addStretch(1);
    return page;
}

void TFormDocToolbar::BuildTabs()
{
    // Row 0 holds the tab bar. Row 1 holds the scrolling pages, the fixed strip and the optional
    // buttons in columns 0 to 2, and only column 0 stretches.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);

    FTabs = new QTabBar;
    FTabs->setObjectName(QStringLiteral("TabControl"));
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    FTabs->setDocumentMode(true);
    FTabs->setFocusPolicy(Qt::NoFocus);
    // A narrow window scrolls the tabs and the buttons instead of refusing its width.
    FTabs->setUsesScrollButtons(true);
    for (int t = 0; t < TabCount; ++t)
        FTabs->addTab(QLatin1String(CTabTitles[t]));
    // The colour is ARGB with full opacity; the Home tab's text stands out because the tab acts as
    // a button.
    FTabs->setTabTextColor(TabHome, QColor::fromRgba(0xFF6485C3));
    FTabs->setTabToolTip(TabHome, QStringLiteral("Back to the home screen"));
    grid->addWidget(FTabs, 0, 0, Qt::AlignLeft | Qt::AlignBottom);

    FPages = new QStackedWidget;
    FPages->setObjectName(QStringLiteral("TabPages"));
    FPages->setFixedHeight(CButtonSize);
    // This empty page keeps page indices equal to tab indices, since Home is index 0.
    FPages->addWidget(new QWidget); // Home has no page: it acts as a button
    FPages->addWidget(TabPage(TabDocument, {"ActionFileNew", "ActionFileOpen", "ActionFileOpenMru", "ActionFileSave",
                                            "ActionFileSaveAs", CGapItem, "ActionDocProperties"}));
    FPages->addWidget(TabPage(TabClipboard,
                              {"ActionClipboardCut", "ActionClipboardCopy", "ActionClipboardPaste", CGapItem,
                               "ActionClipboardCopyProperties", "ActionClipboardPasteProperties"}));
    FPages->addWidget(TabPage(TabLayer, {"ActionLayerAddText", "ActionLayerAddRectangle", "ActionLayerAddEllipse",
                                         "ActionLayerAddImage", "ActionLayerAddBarcode", "ActionLayerAddComposite",
                                         "ActionLayerAddTeam", CGapItem, "ActionLayerFullSize", CGapItem,
                                         "ActionLayerDuplicate", "ActionLayerDelete"}));
    FPages->addWidget(TabPage(TabAlign, {"ActionAlignLeft", "ActionAlignHCenter", "ActionAlignRight", CGapItem,
                                         "ActionAlignTop", "ActionAlignVCenter", "ActionAlignBottom", CGapItem,
                                         "ActionDistributeH", "ActionDistributeV", CAlignChoice}));
    FPages->addWidget(TabPage(TabView, {"ActionViewGrid", "ActionViewSnap", "ActionViewRulers", "ActionViewLayers",
                                        "ActionViewProperties", CGapItem, "ActionViewPlaceholders",
                                        "ActionLimitToPageBounds"}));
    FPages->addWidget(TabPage(TabOutput, {"ActionFileSaveImage", "ActionFilePrint", CGapItem,
                                          "ActionRenderImagePreview", "ActionRenderNoImagePreview"}));
    FPages->addWidget(TabPage(TabEasyMode, {"#1. Open Template", "ActionFileOpen",
                                            "#2. Drop Images and Save Image File", "ActionCompositeAddPhotos",
                                            "ActionCompositeAddFolder", "ActionRenderImagePreview",
                                            "ActionRenderNoImagePreview", "#3. Fill in", "ActionFillIn",
                                            "#4. Save as Image", "ActionFileSaveImage", "ActionFilePrint"}));
    // Only the page shown claims its width; the others would widen the scrolling.
    connect(FPages, &QStackedWidget::currentChanged, this, [this](int AIndex) {
        // A stacked widget's size hint takes the largest child whose policy is not Ignored.
        // Marking hidden pages Ignored lets the scroll range fit the shown page only.
        for (int i = 0; i < FPages->count(); ++i)
            FPages->widget(i)->setSizePolicy(i == AIndex ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                             QSizePolicy::Preferred);
    });
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("TabPagesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(FPages);
    // The scroll area stays at least three buttons wide.
    scroll->setMinimumWidth(3 * CButtonSize);
    scroll->setFixedHeight(CButtonSize);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll bar, while there is one, goes below the buttons.
    connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, scroll, [scroll](int, int AMax) {
        // When the range maximum is above 0 the bar is showing, and the height grows by the bar's
        // hint so it does not cover the buttons. It returns to 40 px once everything fits.
        scroll->setFixedHeight(CButtonSize + (AMax > 0 ? scroll->horizontalScrollBar()->sizeHint().height() : 0));
    });
    grid->addWidget(scroll, 1, 0, Qt::AlignTop);
    grid->setColumnStretch(0, 1);

    // The fixed strip: always there, whatever the tab.
    auto *strip = new QHBoxLayout;
    strip->setSpacing(0);
    strip->addWidget(AddButton(QStringLiteral("ActionUndo")));
    strip->addWidget(AddButton(QStringLiteral("ActionRedo")));
    strip->addSpacing(16);
    strip->addWidget(AddButton(QStringLiteral("ActionZoomFit")));
    for (const char *name : {"ActionZoomIn", "ActionZoomOut"}) {
        QToolButton *zoom = AddButton(QLatin1String(name));
        // Auto-repeat keeps zooming while the button is held.
        zoom->setAutoRepeat(true);
        strip->addWidget(zoom);
    }
    strip->addSpacing(16);
    strip->addWidget(AddButton(QStringLiteral("ActionToolbarHelp")));
    grid->addLayout(strip, 1, 1, Qt::AlignTop);

    auto *optional = new QHBoxLayout;
    optional->setSpacing(8);
    FEasyModeButton = new QPushButton(QStringLiteral("Easy Mode"));
    FEasyModeButton->setObjectName(QStringLiteral("ButtonEasyMode"));
    FEasyModeButton->setToolTip(QStringLiteral("Toggle between default and easy mode"));
    FEasyModeButton->setFocusPolicy(Qt::NoFocus);
    connect(FEasyModeButton, &QPushButton::clicked, this,
            [this] { FCommands->Table().Execute(QStringLiteral("ActionToggleEasyMode")); });
    optional->addWidget(FEasyModeButton);
    FCloseButton = new QPushButton(QStringLiteral("Close"));
    FCloseButton->setObjectName(QStringLiteral("ButtonClose"));
    FCloseButton->setToolTip(QStringLiteral("Close designer"));
    FCloseButton->setFocusPolicy(Qt::NoFocus);
    connect(FCloseButton, &QPushButton::clicked, this, [this] { FEditor.CloseClicked(); });
    optional->addWidget(FCloseButton);
    grid->addLayout(optional, 1, 2, Qt::AlignTop);

    // This is connected last because adding the first tab emits currentChanged(0). Connected
    // earlier, that signal would reach TabChanged as a Home click.
    connect(FTabs, &QTabBar::currentChanged, this, &TFormDocToolbar::TabChanged);
}

void TFormDocToolbar::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    // The commands' keys need the focus inside the designer; the buttons never take it.
    QTimer::singleShot(0, this, [this] {
        if (!window()->focusWidget() && FEditor.Canvas())
            FEditor.Canvas()->setFocus();
    });
}

int TFormDocToolbar::ActiveTab() const
{
    return FTabs->currentIndex();
}

void TFormDocToolbar::SetActiveTab(int ATab)
{
    FTabs->setCurrentIndex(ATab);
    // The page follows the tab bar's resulting index. TabChanged already does this when the index
    // changes; this line covers a call that leaves the index unchanged.
    FPages->setCurrentIndex(FTabs->currentIndex());
}

void TFormDocToolbar::TabChanged(int AIndex)
{
    // Any non-Home index, or any change made during ActionList1Update, is treated as real. An
    // index of -1 shows the empty page 0.
    if (FUpdatingTabs || AIndex != TabHome) {
        if (AIndex >= 0 && AIndex != TabHome)
            FLastTab = AIndex;
        FPages->setCurrentIndex(std::max(AIndex, 0));
        return;
    }
    // Home acts as a button: the tab before it stays active.
    {
        // Blocking the signals lets the switch back to FLastTab happen without re-entering
        // TabChanged.
        const QSignalBlocker block(FTabs);
        FTabs->setCurrentIndex(FLastTab);
    }
    FPages->setCurrentIndex(FLastTab);
    FEditor.HomeClicked();
}

void TFormDocToolbar::ShowTab(const QString &ACaption)
{
    // The search starts after Home, so a caption never selects it. Hidden tabs are skipped, and no
    // match leaves the tab unchanged.
    for (int t = TabDocument; t < TabCount; ++t)
        if (FTabs->tabText(t) == ACaption && FTabs->isTabVisible(t)) {
            SetActiveTab(t);
            return;
        }
}

QString TFormDocToolbar::HelpAnchor() const
{
    const QString page = QStringLiteral("/help-kvdesigner-toolbar");
    // Each tab maps to a fragment on one help page. Home, or no tab at all, returns the page
    // without a fragment.
    switch (ActiveTab()) {
    case TabDocument: return page + QStringLiteral("#toolbarfile");
    case TabLayer: return page + QStringLiteral("#toolbarlayer");
    case TabAlign: return page + QStringLiteral("#toolbaralign");
    case TabView: return page + QStringLiteral("#toolbarview");
    case TabClipboard: return page + QStringLiteral("#toolbarclipboard");
    case TabOutput: return page + QStringLiteral("#toolbaroutput");
    case TabEasyMode: return page + QStringLiteral("#toolbareasymode");
    default: return page;
    }
}

void TFormDocToolbar::ActionList1Update()
{
    // This runs on every Idle signal, so it changes the tab strip only where visibility actually
    // differs.
    const TDocViewOptions options = FEditor.View().Options;
    const auto showAction = [this](const char *AName, bool AVisible) {
        const QString name = QLatin1String(AName);
        FCommands->Action(name)->setVisible(AVisible);
        for (QToolButton *button : FButtons.value(name))
            button->setVisible(AVisible);
    };
    showAction("ActionLayerAddTeam", options.Contains(TDocViewOption::TeamLayer));
    showAction("ActionLayerAddComposite", options.Contains(TDocViewOption::CompositeLayer));
    // A designer on another document's files (the tile editor) has no file to open,
    // start anew or save.
    const bool ownsFiles = !FEditor.View().FileContainerBorrowed();
    for (const char *name : {"ActionFileNew", "ActionFileOpen", "ActionFileOpenMru", "ActionFileSave",
                             "ActionFileSaveAs", "ActionFileSaveImage"})
        showAction(name, ownsFiles);
    FEasyModeButton->setVisible(options.Contains(TDocViewOption::EasyModeBtn));
    FCloseButton->setVisible(options.Contains(TDocViewOption::CloseBtn));

    const bool easy = options.Contains(TDocViewOption::EasyModeTab);
    FUpdatingTabs = true;
    // Hiding the active tab lets the strip pick a neighbour; the rule below decides.
    const int active = FTabs->currentIndex();
    bool changed = false;
    for (int t = 0; t < TabCount; ++t) {
        // Home follows the HomeTab option. The EasyMode tab shows only in easy mode, and every
        // other tab only outside it. For example, with easy mode on, only Home (if enabled) and
        // EasyMode remain.
        const bool visible = t == TabHome ? options.Contains(TDocViewOption::HomeTab) : (t == TabEasyMode) == easy;
        if (FTabs->isTabVisible(t) != visible) {
            FTabs->setTabVisible(t, visible);
            changed = true;
        }
    }
    // If the previous tab was Home, is now hidden, or there was none, the strip jumps to EasyMode
    // or Document. FUpdatingTabs keeps the automatic switches made by setTabVisible from counting
    // as Home clicks.
    if (active < 0 || active == TabHome || !FTabs->isTabVisible(active))
        SetActiveTab(easy ? TabEasyMode : TabDocument);
    FUpdatingTabs = false;
    // The strip's width follows the tabs shown.
    if (changed)
        FTabs->updateGeometry();
    // The commands refresh their own state after the options have been applied.
    FCommands->Update();
}
