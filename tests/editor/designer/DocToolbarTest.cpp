// The toolbar and its commands: enabled and checked states across selections, the tab
// set of easy and standard mode, Home acting as a button, help pages, the keys, and
// adding, aligning and nudging layers with their undo steps.
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include "DesignerTestSupport.h"
#include "document/UndoStringList.h"
#include "editor/dialogs/Icons.h"

using namespace KvDesignerTest;

namespace {

using DocToolbar = Designer;

struct TSelectionCase
{
    const char *Name;
    int Layers;       // rectangles side by side, index 0 lowest
    QList<int> Select; // indices selected
    bool LockFirst;   // layer 0 locked before selecting
    // When set, the page radio button is checked after selecting, so alignment targets the page.
    bool ToPage;
    // Expected enabled states.
    bool Delete, AlignLeft, DistributeH, MoveTop, MoveBottom, SelectAll, SelectNone;
};

// gtest calls this to print a parameter, so failure messages show the case name instead of the raw
// bytes.
void PrintTo(const TSelectionCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class ToolbarSelection : public Designer, public ::testing::WithParamInterface<TSelectionCase>
{
};

TEST_P(ToolbarSelection, EnablesCommandsAsTheEngineChecksSay)
{
    const TSelectionCase &c = GetParam();
    // Rectangles 200 wide at x = 100, 400, 700 leave 100 between neighbours, so no two overlap.
    for (int i = 0; i < c.Layers; ++i)
        Add(TLayerType::Rectangle, {100.0 + 300 * i, 100, 200, 200});
    // The lock comes before selecting, so the selection calls meet a locked layer; that case
    // expects Delete off and Select None off, meaning nothing ended up selected.
    if (c.LockFirst)
        FView.GetLayers(0)->SetIsLocked(true);
    for (int i : c.Select)
        FView.GetLayers(i)->SetIsSelected(true);
    if (c.ToPage)
        Toolbar().findChild<QRadioButton *>("RadioToPage")->setChecked(true);

    // These commands all follow the Delete column: each needs at least one selected layer.
    for (const char *name : {"ActionLayerDelete", "ActionClipboardCopy", "ActionClipboardCut", "ActionLayerFullSize",
                             "ActionLayerDuplicate"})
        EXPECT_EQ(Enabled(name), c.Delete) << name;
    for (const char *name : {"ActionAlignLeft", "ActionAlignHCenter", "ActionAlignRight", "ActionAlignTop",
                             "ActionAlignVCenter", "ActionAlignBottom"})
        EXPECT_EQ(Enabled(name), c.AlignLeft) << name;
    // Vertical distribution shares the horizontal column, and below, Move Up shares Move Top and
    // Move Down shares Move Bottom.
    EXPECT_EQ(Enabled("ActionDistributeH"), c.DistributeH);
    EXPECT_EQ(Enabled("ActionDistributeV"), c.DistributeH);
    EXPECT_EQ(Enabled("ActionLayerMoveTop"), c.MoveTop);
    EXPECT_EQ(Enabled("ActionLayerMoveUp"), c.MoveTop);
    EXPECT_EQ(Enabled("ActionLayerMoveBottom"), c.MoveBottom);
    EXPECT_EQ(Enabled("ActionLayerMoveDown"), c.MoveBottom);
    EXPECT_EQ(Enabled("ActionLayerSelectAll"), c.SelectAll);
    EXPECT_EQ(Enabled("ActionLayerSelectNone"), c.SelectNone);
    // Always offered.
    for (const char *name : {"ActionClipboardPaste", "ActionLayerAddText", "ActionZoomFit", "ActionFileNew",
                             "ActionFileOpen", "ActionFileSaveImage", "ActionToolbarHelp"})
        EXPECT_TRUE(Enabled(name)) << name;
}

// Example rows: OneOnTop selects index 1 of two, the top layer, so Move Top is off, Move Bottom is
// on, and alignment is off for a lone layer aligned to the selection; OneToPage selects layer 0
// with the page target, so alignment turns on, Move Top is on and Move Bottom is off; AllThree
// turns Select All off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolbarSelection,
    ::testing::Values(
        //                name              n  sel     lock   page   del    left   dist   top    bottom all    none
        TSelectionCase{"NoLayer", 0, {}, false, false, false, false, false, false, false, false, false},
        TSelectionCase{"OneOnTop", 2, {1}, false, false, true, false, false, false, true, true, true},
        TSelectionCase{"OneToPage", 2, {0}, false, true, true, true, false, true, false, true, true},
        TSelectionCase{"TwoOfThree", 3, {0, 2}, false, false, true, true, false, true, true, true, true},
        TSelectionCase{"AllThree", 3, {0, 1, 2}, false, false, true, true, true, false, false, false,
                       true},
        TSelectionCase{"LockedRefusesSelection", 1, {0}, true, false, false, false, false, false, false, true,
                       false}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(DocToolbar, TogglesShowTheirStateAndDimTheirIconWhileOff)
{
    struct
    {
        const char *Name;
        std::function<bool()> State;
    } toggles[] = {
        {"ActionViewGrid", [this] { return FEditor->ShowPlotGrid(); }},
        {"ActionViewLayers", [this] { return !LayerList().isHidden(); }},
        {"ActionLimitToPageBounds", [this] { return FEditor->LimitToPageBounds(); }},
        {"ActionViewPlaceholders", [this] { return FView.ReplacePlaceHolders(); }},
    };
    for (const auto &t : toggles) {
        // The state comes from the editor or view rather than the action, so the check proves the
        // action mirrors that state before and after the trigger.
        const bool before = t.State();
        // Idle first, so the checked mark has been refreshed from the current state before it is
        // read.
        Idle();
        EXPECT_EQ(Action(t.Name)->isChecked(), before) << t.Name;
        Trigger(t.Name);
        EXPECT_NE(t.State(), before) << t.Name;
        EXPECT_EQ(Action(t.Name)->isChecked(), !before) << t.Name;
    }
    // Without a property editor there is nothing to show.
    EXPECT_FALSE(Action("ActionViewProperties")->isChecked());

    // The Off state is the On state at 60 % opacity.
    const QIcon icon = Action("ActionViewLayers")->icon();
    // Returns the highest alpha in a 32 by 32 rendering of the icon in the given state.
    auto peak = [&](QIcon::State AState) {
        const QImage image = icon.pixmap(QSize(32, 32), QIcon::Normal, AState).toImage();
        int alpha = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    EXPECT_GT(peak(QIcon::On), 200);
    // If On peaks at 255 and the factor is 0.6, Off must peak between 150 and 156.
    EXPECT_NEAR(peak(QIcon::Off), peak(QIcon::On) * TuIcons::COffOpacity, 3);
}

TEST_F(DocToolbar, EveryButtonHasAnIconAndEveryHintItsShortcut)
{
    int buttons = 0;
    for (QToolButton *button : Toolbar().findChildren<QToolButton *>()) {
        QAction *action = button->defaultAction();
        if (!action)
            continue; // the tab strip's scroll arrows
        ++buttons;
        const QPixmap pixmap = action->icon().pixmap(QSize(28, 28));
        EXPECT_FALSE(pixmap.isNull()) << action->objectName().toStdString();
        EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
    }
    // findChildren also returns buttons on hidden tabs, so this counts action buttons across every
    // tab.
    EXPECT_EQ(buttons, 54);
    // Each tooltip ends with its shortcut in brackets; the barcode entry shows that an action
    // without a shortcut has no bracket.
    const struct
    {
        const char *Name, *ToolTip;
    } hints[] = {
        {"ActionFileNew", "Start new empty document... (Ctrl+N)"},
        {"ActionFileSaveAs", "Save document under a new filename... (Ctrl+Shift+S)"},
        {"ActionRedo", "Redo last operation (Ctrl+Y)"},
        {"ActionZoomIn", "Enlarge view (Ctrl++)"},
        {"ActionZoomFit", "View complete document (Ctrl+0)"},
        {"ActionFileSaveImage", "Save image of document... (Ctrl+E)"},
        {"ActionFilePrint", "Print the page... (Ctrl+P)"},
        {"ActionLayerDelete", "Delete selected layer(s) (Del)"},
        {"ActionLayerDuplicate", "Duplicate selected layers (Ctrl+D)"},
        {"ActionLayerAddBarcode", "Add a barcode or qr code"},
    };
    for (const auto &h : hints)
        EXPECT_EQ(Action(h.Name)->toolTip(), h.ToolTip);
}

TEST_F(DocToolbar, EasyModeShowsHomeAndTheFourStepsOnly)
{
    QTabBar *tabs = Toolbar().TabControl();
    auto visibleTabs = [&] {
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                names.append(tabs->tabText(i));
        return names;
    };
    EXPECT_EQ(visibleTabs(),
              QStringList({"Home", "Document", "Clipboard", "Layer", "Align", "View/Misc", "Output"}));
    // Standard mode opens on the Document tab.
    EXPECT_EQ(Toolbar().ActiveTab(), TFormDocToolbar::TabDocument);

    Add(TLayerType::Rectangle, {0, 0, 100, 100})->SetIsSelected(true);
    // Records an undo step, so the index read below already includes the added layer.
    FView.UndoAdd();
    Toolbar().SetActiveTab(TFormDocToolbar::TabAlign);
    // Saved so the checks after switching back prove that changing mode added no undo step.
    const int undoIndex = FView.UndoList()->Index();
    Commands().Table().Execute("ActionToggleEasyMode");
    EXPECT_EQ(visibleTabs(), QStringList({"Home", "EasyMode"}));
    EXPECT_EQ(Toolbar().ActiveTab(), TFormDocToolbar::TabEasyMode);
    const QWidget *page = Toolbar().findChild<QWidget *>("TabEasyModePage");
    ASSERT_NE(page, nullptr);
    QStringList steps;
    // Labels are read in findChildren order, which this expects to be the order of the steps.
    for (const QLabel *label : page->findChildren<QLabel *>())
        steps.append(label->text());
    EXPECT_EQ(steps, QStringList({"1. Open Template", "2. Drop Images and Save Image File", "3. Fill in",
                                  "4. Save as Image"}));

    // Back to standard mode: Document, and the document as it was.
    Commands().Table().Execute("ActionToggleEasyMode");
    // Seven is the length of the standard tab list checked at the start.
    EXPECT_EQ(visibleTabs().size(), 7);
    // Switching back opens Document, not Align, which was the active tab before easy mode.
    EXPECT_EQ(Toolbar().ActiveTab(), TFormDocToolbar::TabDocument);
    EXPECT_EQ(FView.LayerCount(), 1);
    EXPECT_EQ(Selected().size(), 1);
    EXPECT_EQ(FView.UndoList()->Index(), undoIndex);

    // Without the Home option there is no Home tab; without CompositeLayer no composite.
    TDocViewOptions options = FEditor->Options();
    options.Exclude(TDocViewOption::HomeTab);
    options.Exclude(TDocViewOption::CompositeLayer);
    options.Include(TDocViewOption::TeamLayer);
    options.Include(TDocViewOption::CloseBtn);
    FEditor->SetOptions(options);
    EXPECT_FALSE(tabs->isTabVisible(TFormDocToolbar::TabHome));
    EXPECT_TRUE(Toolbar().Buttons("ActionLayerAddComposite").at(0)->isHidden());
    EXPECT_FALSE(Toolbar().Buttons("ActionLayerAddTeam").at(0)->isHidden());
    EXPECT_TRUE(Toolbar().findChild<QWidget *>("ButtonEasyMode")->isHidden());
    auto *close = Toolbar().findChild<QPushButton *>("ButtonClose");
    ASSERT_FALSE(close->isHidden());
    int closed = 0;
    // The close button reaches the host only through OnBtnCloseClick, and one click calls it once.
    FEditor->OnBtnCloseClick = [&] { ++closed; };
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

TEST_F(DocToolbar, HomeNeverStaysSelectedAndCallsTheHostOnce)
{
    int homeClicks = 0;
    FEditor->OnTabHomeClick = [&] { ++homeClicks; };
    QTabBar *tabs = Toolbar().TabControl();
    // Clicks land at the centre of each tab's rectangle, as a user would click.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormDocToolbar::TabLayer).center());
    EXPECT_EQ(Toolbar().ActiveTab(), TFormDocToolbar::TabLayer);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormDocToolbar::TabHome).center());
    EXPECT_EQ(homeClicks, 1);
    // Home runs the host callback but never becomes the active tab, so Layer stays active.
    EXPECT_EQ(Toolbar().ActiveTab(), TFormDocToolbar::TabLayer);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormDocToolbar::TabHome).center());
    EXPECT_EQ(homeClicks, 2);
    EXPECT_EQ(Toolbar().ActiveTab(), TFormDocToolbar::TabLayer);
    // The stacked pages also stay on Layer, so the Home click did not switch the page behind the
    // tab bar.
    EXPECT_EQ(Toolbar().findChild<QStackedWidget *>("TabPages")->currentIndex(), TFormDocToolbar::TabLayer);

    // A host may ask for a tab by its caption; Home is no tab to show.
    emit FEditor->Signals().ShowTabRequested("Align");
    EXPECT_EQ(Toolbar().ActiveTab(), TFormDocToolbar::TabAlign);
    // A request for Home changes no tab and does not call the host either.
    emit FEditor->Signals().ShowTabRequested("Home");
    EXPECT_EQ(Toolbar().ActiveTab(), TFormDocToolbar::TabAlign);
    EXPECT_EQ(homeClicks, 2);
}

TEST_F(DocToolbar, HelpOpensThePageOfTheActiveTab)
{
    FEditor->HelpUrl = "https://help.example";
    const struct
    {
        TFormDocToolbar::TTab Tab;
        const char *Anchor;
    } cases[] = {
        {TFormDocToolbar::TabDocument, "/help-kvdesigner-toolbar#toolbarfile"},
        {TFormDocToolbar::TabClipboard, "/help-kvdesigner-toolbar#toolbarclipboard"},
        {TFormDocToolbar::TabLayer, "/help-kvdesigner-toolbar#toolbarlayer"},
        {TFormDocToolbar::TabAlign, "/help-kvdesigner-toolbar#toolbaralign"},
        {TFormDocToolbar::TabView, "/help-kvdesigner-toolbar#toolbarview"},
        {TFormDocToolbar::TabOutput, "/help-kvdesigner-toolbar#toolbaroutput"},
    };
    for (const auto &c : cases) {
        Toolbar().SetActiveTab(c.Tab);
        Trigger("ActionToolbarHelp");
        // QList::value returns an empty string when nothing was opened, so a missing URL fails the
        // comparison instead of crashing.
        EXPECT_EQ(FOpenedUrls.value(FOpenedUrls.size() - 1), QString("https://help.example") + c.Anchor);
    }
    // The layer list's help has its own page, with no per-tab anchor.
    Trigger("ActionLayerHelp");
    EXPECT_EQ(FOpenedUrls.last(), "https://help.example/help-kvdesigner-layer-list");
}

TEST_F(DocToolbar, TheCommandsAreTheEditorsAndOutliveAToolbarTheOptionsRemove)
{
    FEditor->HelpUrl = "https://help.example";
    // The picker answer is queued before Save As, and the saved name is checked again once the
    // toolbar is rebuilt.
    Pick(Path("kept.KvLayout"));
    Trigger("ActionFileSaveAs");
    Toolbar().findChild<QRadioButton *>("RadioToPage")->click();
    // The radio button writes its choice into the commands, where it must survive removal of the
    // toolbar.
    ASSERT_TRUE(Commands().AlignToPage);

    TDocViewOptions options = FEditor->Options();
    options.Exclude(TDocViewOption::Toolbar);
    FEditor->SetOptions(options);
    ASSERT_EQ(FEditor->FormDocToolbar(), nullptr);
    // With no toolbar, the command is run through the table, and its help URL has no tab anchor.
    Commands().Table().Execute("ActionToolbarHelp");
    EXPECT_EQ(FOpenedUrls.value(FOpenedUrls.size() - 1), "https://help.example/help-kvdesigner-toolbar")
        << "no tab to ask: the toolbar's page";

    options.Include(TDocViewOption::Toolbar);
    FEditor->SetOptions(options);
    // The rebuilt toolbar picks up the file name and the align target from the commands, and its
    // Save button uses the same QAction object.
    EXPECT_EQ(Files().OpenFilename(), Path("kept.KvLayout"));
    EXPECT_TRUE(Toolbar().findChild<QRadioButton *>("RadioToPage")->isChecked());
    EXPECT_EQ(Toolbar().Buttons("ActionFileSave").value(0)->defaultAction(), Commands().Action("ActionFileSave"));
}

TEST_F(DocToolbar, AddingALayerSelectsItAloneAndIsOneUndoStep)
{
    TDocLayer *first = Add(TLayerType::Rectangle, {0, 0, 100, 100});
    first->SetIsSelected(true);
    Trigger("ActionLayerAddEllipse");
    ASSERT_EQ(FView.LayerCount(), 2);
    TDocLayer *added = FView.GetLayers(1);
    EXPECT_EQ(added->LayerType(), TLayerType::Ellipse);
    // The horizontal centre 900 + 600 / 2 = 1200 is the middle of the 2400-wide page that the
    // align test measures against.
    EXPECT_EQ(added->BoundsRect(), QRectF(900, 675, 600, 450));
    // The earlier selection is cleared, leaving only the new layer selected.
    EXPECT_EQ(Selected(), QList<TDocLayer *>{added});
    Trigger("ActionUndo");
    EXPECT_EQ(FView.LayerCount(), 1);
    Trigger("ActionRedo");
    EXPECT_EQ(FView.LayerCount(), 2);
}

TEST_F(DocToolbar, AlignsToTheSelectionOrToThePage)
{
    TDocLayer *a = Add(TLayerType::Rectangle, {300, 100, 200, 100});
    TDocLayer *b = Add(TLayerType::Rectangle, {700, 500, 100, 100});
    a->SetIsSelected(true);
    b->SetIsSelected(true);
    // Aligned to the selection, b moves to the left edge of a, the leftmost layer, at 300.
    Trigger("ActionAlignLeft");
    EXPECT_EQ(b->X(), 300);
    Toolbar().findChild<QRadioButton *>("RadioToPage")->setChecked(true);
    Trigger("ActionAlignRight");
    // Aligned to the page, each right edge meets 2400: a at 2200, b at 2300.
    EXPECT_EQ(a->X(), 2400 - 200);
    EXPECT_EQ(b->X(), 2400 - 100);
    // Undo reverts only the page alignment, so b returns to 300 from the first alignment, not to
    // 700.
    Trigger("ActionUndo");
    EXPECT_EQ(FView.GetLayers(1)->X(), 300);
}

TEST_F(DocToolbar, KeysReachTheCommandsWhereverTheFocusIsInTheDesigner)
{
    Add(TLayerType::Rectangle, {100, 100, 200, 200});
    Add(TLayerType::Rectangle, {500, 100, 200, 200});
    QWidget *canvas = FEditor->ControlViewer();
    // Each key as a person types it: the idle time after it updates the commands.
    auto key = [](QWidget *AWidget, Qt::Key AKey, Qt::KeyboardModifiers AMods = {}) {
        QApplication::processEvents();
        QTest::keyClick(AWidget, AKey, AMods);
        QApplication::processEvents();
    };
    // Ctrl+A selects both layers, Delete removes them, Ctrl+Z brings them back and Ctrl+Shift+Z
    // redoes the delete.
    key(canvas, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected().size(), 2);
    key(canvas, Qt::Key_Delete);
    EXPECT_EQ(FView.LayerCount(), 0);
    key(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FView.LayerCount(), 2);
    key(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(FView.LayerCount(), 0);

    const double fit = FEditor->ZoomFactor();
    // With focus in the layer grid instead of the canvas, the zoom shortcuts must still reach the
    // commands.
    LayerList().GridLayers()->setFocus();
    key(LayerList().GridLayers(), Qt::Key_Plus, Qt::ControlModifier);
    // Each Ctrl++ multiplies the zoom factor by 1.1, and Ctrl+0 goes back to the fitted factor.
    EXPECT_NEAR(FEditor->ZoomFactor(), fit * 1.1, 1e-6);
    key(LayerList().GridLayers(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(FEditor->ZoomFactor(), fit, 1e-6);
}

TEST_F(DocToolbar, ArrowKeysNudgeTheSelectionAndABurstIsOneUndoStep)
{
    TDocLayer *layer = Add(TLayerType::Rectangle, {100, 100, 200, 200});
    layer->SetIsSelected(true);
    // History is cleared, so the CanUndo checks below see only the steps made by nudging.
    FView.UndoReset();
    // A 50 ms burst window keeps the pause test short.
    Commands().SetNudgeBurstMs(50);
    Idle();
    QWidget *canvas = FEditor->ControlViewer();
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
    // Two plain Rights move x by 1 each to 102, Shift+Down moves y by 10 to 110, and Shift+Left
    // takes x back by 10 to 92.
    EXPECT_EQ(layer->BoundsRect(), QRectF(92, 110, 200, 200));
    EXPECT_EQ(FEditor->Selection().Rect(), QRectF(92, 110, 200, 200));
    // Another command ends the burst: one step back restores the start.
    Trigger("ActionUndo");
    EXPECT_EQ(FView.GetLayers(0)->BoundsRect(), QRectF(100, 100, 200, 200));
    // Nothing is left to undo, so the four keys together made one step.
    EXPECT_FALSE(FView.CanUndo());

    // Inside the page while limited.
    TDocLayer *edge = FView.GetLayers(0);
    edge->SetIsSelected(true);
    FEditor->SetLimitToPageBounds(true);
    Idle();
    // Twelve Shift+Up steps of 10 would take y from 100 to -20; the page limit stops it at 0.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(edge->Y(), 0);
    // The burst ends by itself after a pause.
    EXPECT_FALSE(FView.CanUndo());
    QTRY_VERIFY_WITH_TIMEOUT(FView.CanUndo(), 1000);
}

TEST_F(DocToolbar, ZoomButtonsRepeatWhileHeld)
{
    QToolButton *zoomIn = Toolbar().Buttons("ActionZoomIn").at(0);
    ASSERT_TRUE(zoomIn->autoRepeat());
    // A 20 ms delay and a 10 ms interval give a 120 ms hold several repeats.
    zoomIn->setAutoRepeatDelay(20);
    zoomIn->setAutoRepeatInterval(10);
    FEditor->Zoom(0);
    const double start = FEditor->ZoomFactor();
    QTest::mousePress(zoomIn, Qt::LeftButton);
    QTest::qWait(120);
    QTest::mouseRelease(zoomIn, Qt::LeftButton);
    // 1.1 × 1.1 × 1.05 is about 1.27, more than two zoom steps, so the button repeated beyond its
    // first click.
    EXPECT_GT(FEditor->ZoomFactor(), start * 1.1 * 1.1 * 1.05);
}

} // namespace
