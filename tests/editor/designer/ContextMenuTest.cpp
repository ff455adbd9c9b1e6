// The context menus of the canvas and the layer list: what they offer for each kind of
// selection, opened with the pointer and with Shift+F10, and the commands only they and
// the keys reach (duplicate, arrange, lock, show).
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include "DesignerTestSupport.h"
#include "document/UndoStringList.h"
#include "editor/panels/ContextMenus.h"
#include "editor/panels/LayerListModel.h"

using namespace KvDesignerTest;

namespace {

class ContextMenus : public Designer
{
protected:
    TDocViewOptions Options() const override
    {
        TDocViewOptions options = Designer::Options();
        options.Include(TDocViewOption::PropEditor);
        return options;
    }

    // The entries as object names, "-" for a separator, a submenu as NAME[...]; entries
    // that are disabled end in "!".
    static QString Contents(const QMenu &AMenu)
    {
        QStringList entries;
        for (QAction *action : AMenu.actions()) {
            if (action->isSeparator())
                entries.append("-");
            else if (action->menu())
                entries.append(action->menu()->objectName() + "[" + Contents(*action->menu()) + "]");
            else
                entries.append(action->objectName() + (action->isEnabled() ? "" : "!"));
        }
        return entries.join(' ');
    }
    QString MenuFor(TDocLayer *ALayer)
    {
        QMenu menu;
        TuContextMenus::Fill(menu, *FEditor, TuContextMenus::Targets(*FEditor, ALayer, false));
        return Contents(menu);
    }

    QWidget *Canvas() const { return FEditor->ControlViewer()->viewport(); }
    QPoint At(QPointF APagePoint) const { return FEditor->ControlViewer()->PageToViewport(APagePoint).toPoint(); }

    // Runs AChoose on the menu once it is up (the menu is closed afterwards if still open).
    static void WhenMenuShows(std::function<void(QMenu &)> AChoose)
    {
        QTimer::singleShot(0, [AChoose] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                ADD_FAILURE() << "no menu";
                return;
            }
            AChoose(*menu);
            if (menu->isVisible())
                menu->close();
        });
    }
    // Chooses the entry of that name as the user would (Return on it).
    static void Choose(QMenu &AMenu, const QString &AName)
    {
        for (QAction *action : AMenu.actions())
            if (action->objectName() == AName) {
                AMenu.setActiveAction(action);
                QTest::keyClick(&AMenu, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no entry " << AName.toStdString();
    }
    void RightClick(QWidget *AWidget, QPoint AAt)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, AAt, AWidget->mapToGlobal(AAt));
        QApplication::sendEvent(AWidget, &event);
    }
};

TEST_F(ContextMenus, EachSelectionGetsItsEntries)
{
    TDocLayer *lower = Add(TLayerType::Rectangle, {100, 100, 400, 300}, "Lower");
    TDocLayer *upper = Add(TLayerType::Rectangle, {600, 100, 400, 300}, "Upper");
    TDocLayer *composite = Add(TLayerType::Composite, {100, 800, 1200, 800}, "Class");
    const QString clipboard = "ActionClipboardCut ActionClipboardCopy ActionClipboardPaste ActionLayerDuplicate "
                              "ActionLayerDelete -";
    const QString align = "MenuAlign[ActionAlignLeft! ActionAlignHCenter! ActionAlignRight! - ActionAlignTop! "
                          "ActionAlignVCenter! ActionAlignBottom! - ActionDistributeH! ActionDistributeV!]";

    EXPECT_EQ(MenuFor(nullptr), "ActionClipboardPaste - ContextPageProperties");

    // One layer in the middle of the stack: aligning needs a second one.
    EXPECT_EQ(MenuFor(upper),
              clipboard +
                  " MenuArrange[ActionArrangeFront ActionArrangeForward ActionArrangeBackward ActionArrangeBack] " +
                  align + " - ContextLock ContextHide - ActionLayerProperties");
    EXPECT_EQ(Selected(), QList<TDocLayer *>{upper}) << "the layer clicked becomes the selection";

    // A composite adds its tile and photos; on top, it cannot come further forward.
    EXPECT_EQ(MenuFor(composite),
              clipboard +
                  " MenuArrange[ActionArrangeFront! ActionArrangeForward! ActionArrangeBackward ActionArrangeBack] " +
                  align +
                  " - ContextLock ContextHide - ActionCompositeEditTile ActionCompositeAddPhotos "
                  "ActionCompositeAddFolder - ActionLayerProperties");

    // Two selected: a click on either keeps both, and they align.
    lower->SetIsSelected(true);
    upper->SetIsSelected(true);
    composite->SetIsSelected(false);
    const QString two = MenuFor(lower);
    EXPECT_EQ(Selected(), (QList<TDocLayer *>{lower, upper}));
    EXPECT_TRUE(two.contains("MenuAlign[ActionAlignLeft ActionAlignHCenter")) << two.toStdString();
    EXPECT_TRUE(two.contains("ActionDistributeH!")) << "distributing needs three";

    // A locked layer only offers to unlock it, a hidden one to show it; the selection stays.
    upper->SetIsLocked(true);
    EXPECT_EQ(MenuFor(upper), "ContextUnlock ContextHide");
    lower->SetVisible(false);
    EXPECT_EQ(MenuFor(lower), "ContextLock ContextShow");
}

TEST_F(ContextMenus, TheCanvasMenuActsOnTheLayerClicked)
{
    TDocLayer *a = Add(TLayerType::Rectangle, {100, 100, 400, 300}, "A");
    Add(TLayerType::Rectangle, {900, 900, 400, 300}, "B");
    FView.UndoReset();

    // A right click on an unselected layer selects it; Duplicate copies it on top, a
    // step aside, and selects the copy.
    WhenMenuShows([](QMenu &AMenu) { Choose(AMenu, "ActionLayerDuplicate"); });
    RightClick(Canvas(), At({300, 250}));
    ASSERT_EQ(FView.LayerCount(), 3);
    TDocLayer *copy = FView.GetLayers(2);
    EXPECT_EQ(copy->Caption(), "A");
    EXPECT_EQ(copy->BoundsRect(), QRectF(124, 124, 400, 300)) << "1 % of the page's longer side aside";
    EXPECT_NE(copy->Hash, FView.GetLayers(0)->Hash);
    EXPECT_EQ(Selected(), QList<TDocLayer *>{copy});
    Trigger("ActionUndo");
    EXPECT_EQ(FView.LayerCount(), 2) << "one undo step";

    // Lock from the menu; the locked layer is then offered for unlocking where it lies,
    // though a click selects what lies beneath it.
    a = FView.GetLayers(0);
    WhenMenuShows([](QMenu &AMenu) { Choose(AMenu, "ContextLock"); });
    RightClick(Canvas(), At({300, 250}));
    EXPECT_TRUE(FView.GetLayers(0)->IsLocked());
    EXPECT_TRUE(Selected().isEmpty());
    QString offered;
    WhenMenuShows([&offered](QMenu &AMenu) {
        for (QAction *action : AMenu.actions())
            offered += action->objectName() + " ";
        Choose(AMenu, "ContextUnlock");
    });
    RightClick(Canvas(), At({300, 250}));
    EXPECT_EQ(offered, "ContextUnlock ContextHide ");
    EXPECT_FALSE(FView.GetLayers(0)->IsLocked());
    const int steps = FView.UndoList()->UndoCount();
    Trigger("ActionUndo");
    EXPECT_TRUE(FView.GetLayers(0)->IsLocked()) << "unlocking was one step";
    EXPECT_EQ(FView.UndoList()->UndoCount(), steps - 1);

    // On the page beside the layers: the page's menu, nothing selected.
    FView.GetLayers(1)->SetIsSelected(true);
    WhenMenuShows([&offered](QMenu &AMenu) {
        offered.clear();
        for (QAction *action : AMenu.actions())
            offered += action->objectName() + " ";
    });
    RightClick(Canvas(), At({2000, 200}));
    EXPECT_EQ(offered, "ActionClipboardPaste  ContextPageProperties ");
    EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(ContextMenus, ShiftF10AndTheMenuKeyOpenTheMenuAtTheSelectionAndInTheLayerList)
{
    Add(TLayerType::Rectangle, {100, 100, 400, 300}, "A");
    TDocLayer *b = Add(TLayerType::Rectangle, {1400, 1000, 600, 400}, "B");
    b->SetIsSelected(true);
    QRect shownAt;
    WhenMenuShows([&shownAt](QMenu &AMenu) { shownAt = AMenu.geometry(); });
    FEditor->ControlViewer()->setFocus();
    QTest::keyClick(FEditor->ControlViewer(), Qt::Key_F10, Qt::ShiftModifier);
    // At the selection's middle (moved left where the screen ends).
    const QPoint middle = Canvas()->mapToGlobal(At({1700, 1200}));
    EXPECT_NEAR(shownAt.top(), middle.y(), 2);
    EXPECT_TRUE(shownAt.left() <= middle.x() && middle.x() <= shownAt.right()) << shownAt.left() << " " << middle.x();
    EXPECT_EQ(Selected(), QList<TDocLayer *>{b});

    // In the layer list: the menu of its selected row.
    QTableView *grid = LayerList().GridLayers();
    // The closed menu leaves no active window on this platform.
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    grid->setFocus();
    QString offered;
    WhenMenuShows([&offered](QMenu &AMenu) {
        offered = AMenu.actions().value(0)->objectName();
        Choose(AMenu, "ContextHide");
    });
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(offered, "ActionClipboardCut");
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(b->IsSelected());

    // A right click on the hidden layer's row offers to show it.
    const QRect row = grid->visualRect(LayerList().Model()->index(0, TLayerListModel::ColumnCaption));
    WhenMenuShows([](QMenu &AMenu) { Choose(AMenu, "ContextShow"); });
    RightClick(grid->viewport(), row.center());
    EXPECT_TRUE(b->Visible());

    // The Menu key on the canvas: the page's menu while nothing is selected.
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    FEditor->ControlViewer()->setFocus();
    offered.clear();
    WhenMenuShows([&offered](QMenu &AMenu) { offered = AMenu.actions().value(0)->objectName(); });
    QTest::keyClick(FEditor->ControlViewer(), Qt::Key_Menu);
    EXPECT_EQ(offered, "ActionClipboardPaste");
}

TEST_F(ContextMenus, DuplicateAndArrangeByKeys)
{
    TDocLayer *a = Add(TLayerType::Rectangle, {100, 100, 400, 300}, "A");
    TDocLayer *b = Add(TLayerType::Composite, {2200, 1600, 200, 200}, "B");
    Add(TLayerType::Rectangle, {900, 900, 400, 300}, "C");
    a->SetIsSelected(true);
    b->SetIsSelected(true);
    FView.UndoReset();
    FEditor->ControlViewer()->setFocus();
    Idle();
    QTest::keyClick(FEditor->ControlViewer(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(FView.LayerCount(), 5);
    EXPECT_EQ(FView.GetLayers(3)->Caption(), "A");
    EXPECT_EQ(FView.GetLayers(4)->Caption(), "B");
    EXPECT_EQ(FView.GetLayers(4)->BoundsRect(), QRectF(2224, 1624, 200, 200)) << "beyond the page edge: not limited";
    EXPECT_EQ(FView.GetLayers(4)->FilenameList, b->FilenameList);
    EXPECT_EQ(Selected(), (QList<TDocLayer *>{FView.GetLayers(3), FView.GetLayers(4)}));

    // Limited to the page, the copy stays on it.
    FView.SelectAll(false, false);
    FView.GetLayers(4)->SetIsSelected(true);
    Trigger("ActionLimitToPageBounds");
    Trigger("ActionLayerDuplicate");
    EXPECT_EQ(FView.GetLayers(5)->BoundsRect(), QRectF(2200, 1600, 200, 200));
    Trigger("ActionUndo");
    Trigger("ActionUndo");
    ASSERT_EQ(FView.LayerCount(), 3);

    // Arranging: A to the front, then one step back.
    FView.SelectAll(false, false);
    FView.GetLayers(0)->SetIsSelected(true);
    Idle();
    EXPECT_FALSE(Enabled("ActionArrangeBack"));
    QTest::keyClick(FEditor->ControlViewer(), Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(FView.GetLayers(2)->Caption(), "A");
    Trigger("ActionArrangeBackward");
    EXPECT_EQ(FView.GetLayers(1)->Caption(), "A");
    Trigger("ActionArrangeBack");
    EXPECT_EQ(FView.GetLayers(0)->Caption(), "A");
}

} // namespace
