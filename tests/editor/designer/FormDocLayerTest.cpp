// The layer list driven by clicks on its cells: rows topmost first, the click rules with
// and without Shift or Ctrl, locking and hiding, caption editing with undo, restacking
// buttons, the captions-only form, and its look measured in pixels.
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "DesignerTestSupport.h"
#include "editor/panels/LayerListModel.h"

using namespace KvDesignerTest;

namespace {

// Fixture with three layers placed side by side, where A is added first and C last; the tests
// below check the grid rows, selection, flags and captions against these three pointers.
class LayerGrid : public Designer
{
protected:
    // The add order sets the stacking, so the grid reads C, B, A from the top. The undo history is
    // cleared so that the adds are not undoable and each test sees only its own steps.
    void SetUp() override
    {
        Designer::SetUp();
        FA = Add(TLayerType::Rectangle, {100, 100, 400, 300}, "A");
        FB = Add(TLayerType::Ellipse, {600, 100, 400, 300}, "B");
        FC = Add(TLayerType::Text, {1100, 100, 400, 300}, "C");
        FView.UndoReset();
        // Lets the layer grid pick up the three new rows before any click is aimed at a cell.
        QApplication::processEvents();
    }

    QTableView *Grid() const { return LayerList().GridLayers(); }
    // Aims at the centre of the cell's visual rectangle, so the view's hit test finds that row and
    // column.
    QPoint Cell(int ARow, int AColumn) const { return Grid()->visualRect(Grid()->model()->index(ARow, AColumn)).center(); }
    void Click(int ARow, int AColumn, Qt::KeyboardModifiers AMods = {})
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, AMods, Cell(ARow, AColumn));
    }
    // Reads the caption column row by row from the model, which gives the topmost layer first.
    QStringList Captions() const
    {
        QStringList list;
        for (int r = 0; r < Grid()->model()->rowCount(); ++r)
            list.append(Grid()->model()->index(r, TLayerListModel::ColumnCaption).data().toString());
        return list;
    }

    TDocLayer *FA = nullptr, *FB = nullptr, *FC = nullptr;
};

constexpr int CSel = TLayerListModel::ColumnIsSelected;
constexpr int CCaption = TLayerListModel::ColumnCaption;
constexpr int CVisible = TLayerListModel::ColumnIsVisible;
constexpr int CLocked = TLayerListModel::ColumnIsLocked;

TEST_F(LayerGrid, ListsTopmostFirstAndClicksSelectByTheirRules)
{
    EXPECT_EQ(Captions(), QStringList({"C", "B", "A"}));
    // A plain click on a caption selects B alone.
    Click(1, CCaption);
    EXPECT_EQ(Selected(), QList<TDocLayer *>{FB});
    // Ctrl adds A to B. The expected list runs from the bottom layer up, not in grid order.
    Click(2, CSel, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (QList<TDocLayer *>{FA, FB}));
    // Shift from the last clicked row 2 up to row 0 covers the whole range, so all three layers
    // are selected.
    Click(0, CSel, Qt::ShiftModifier);
    EXPECT_EQ(Selected().size(), 3);
    Click(1, CSel, Qt::ShiftModifier); // toggles B off
    EXPECT_EQ(Selected(), (QList<TDocLayer *>{FA, FC}));
    Click(2, CSel); // without a key: only the clicked one
    EXPECT_EQ(Selected(), QList<TDocLayer *>{FA});
    // The frame surrounds the selection.
    EXPECT_EQ(FEditor->Selection().Rect(), FA->BoundsRect());
    // Selecting changes no snapshot.
    EXPECT_FALSE(FView.CanUndo());
}

// Locking and hiding both drop the layer from the selection, and unlike selecting, each one takes
// an undo snapshot.
TEST_F(LayerGrid, LockingAndHidingDeselectAndAreUndoable)
{
    FB->SetIsSelected(true);
    FC->SetIsSelected(true);
    // Row 1 is B. Locking it removes B from the selection and leaves C selected.
    Click(1, CLocked);
    EXPECT_TRUE(FB->IsLocked());
    EXPECT_EQ(Selected(), QList<TDocLayer *>{FC});
    Click(1, CSel);
    EXPECT_EQ(Selected(), QList<TDocLayer *>{}) << "a locked layer cannot be selected";
    EXPECT_FALSE(FEditor->ShowSelection());

    FC->SetIsSelected(true);
    // Row 0 is C. Hiding it deselects C, and that empties the selection.
    Click(0, CVisible);
    EXPECT_FALSE(FC->Visible());
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_FALSE(FEditor->ShowSelection());
    EXPECT_TRUE(FView.CanUndo());
    // The modified flag is checked only after Idle has run.
    Idle();
    EXPECT_TRUE(Files().IsModified());

    Trigger("ActionUndo");
    // GetLayers counts from the bottom, the reverse of the grid rows, so index 2 is C and index 1
    // is B. The first undo reverts only the hide.
    EXPECT_TRUE(FView.GetLayers(2)->Visible());
    EXPECT_TRUE(FView.GetLayers(1)->IsLocked());
    Trigger("ActionUndo");
    EXPECT_FALSE(FView.GetLayers(1)->IsLocked());
}

// Editing a caption in place renames the layer and adds a step that undo reverts.
TEST_F(LayerGrid, CaptionsAreEditedInPlaceAndUndone)
{
    // A double-click as the window system delivers it.
    const QPoint at = Cell(1, CCaption);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(Grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Grid()->viewport(), Qt::LeftButton, {}, at);
    // The delegate's editor is a line edit created as a child of the grid.
    auto *editor = Grid()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Selecting the old text first lets the typed text replace it.
    editor->selectAll();
    QTest::keyClicks(editor, "Background");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits after the key
    EXPECT_EQ(FB->Caption(), "Background");
    EXPECT_EQ(Captions(), QStringList({"C", "Background", "A"}));
    Trigger("ActionUndo");
    EXPECT_EQ(Captions(), QStringList({"C", "B", "A"}));
}

// The move actions are enabled only when the selection can still move that way, and select-all is
// enabled only while something is unselected.
TEST_F(LayerGrid, ButtonsRestackTheSelectionAndAreEnabledWhenTheyCan)
{
    // C is already on top, so top and up are disabled and bottom is enabled.
    FC->SetIsSelected(true);
    EXPECT_FALSE(Enabled("ActionLayerMoveTop"));
    EXPECT_FALSE(Enabled("ActionLayerMoveUp"));
    EXPECT_TRUE(Enabled("ActionLayerMoveBottom"));
    // The tool button is found by object name, which shows that it triggers the same move as the
    // action.
    QTest::mouseClick(LayerList().findChild<QToolButton *>("ButtonLayerMoveBottom"), Qt::LeftButton);
    EXPECT_EQ(Captions(), QStringList({"B", "A", "C"}));
    EXPECT_FALSE(Enabled("ActionLayerMoveBottom"));
    // Moving up by one step puts C above A, but it stays below B.
    Trigger("ActionLayerMoveUp");
    EXPECT_EQ(Captions(), QStringList({"B", "C", "A"}));
    // Undo reverts only the last move.
    Trigger("ActionUndo");
    EXPECT_EQ(Captions(), QStringList({"B", "A", "C"}));
    Trigger("ActionLayerSelectAll");
    EXPECT_EQ(Selected().size(), 3);
    EXPECT_FALSE(Enabled("ActionLayerSelectAll"));
    Trigger("ActionLayerSelectNone");
    EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(LayerGrid, CaptionsOnlyHidesTheGlyphColumns)
{
    // The signal is emitted directly, the same way the composite editor requests it.
    emit FEditor->Signals().CaptionsOnlyRequested(); // as the composite editor asks
    for (int column : {CSel, CVisible, CLocked})
        EXPECT_TRUE(Grid()->isColumnHidden(column));
    EXPECT_FALSE(Grid()->isColumnHidden(CCaption));
    // With the glyph columns hidden, a click on a caption still selects.
    Click(0, CCaption);
    EXPECT_EQ(Selected(), QList<TDocLayer *>{FC});
}

TEST_F(LayerGrid, GlyphsShowTheStateOfEachLayer)
{
    FB->SetIsSelected(true);
    FA->SetIsLocked(true);
    // Lets the grid repaint for the new selected and locked states before the viewport is grabbed.
    QApplication::processEvents();
    const QImage shot = Grid()->viewport()->grab().toImage();
    // Counts the pixels in a cell's rectangle that pass the test. Both bottom and right are
    // inclusive, which matches QRect's edges.
    auto inkIn = [&](int ARow, int AColumn, auto APredicate) {
        const QRect cell = Grid()->visualRect(Grid()->model()->index(ARow, AColumn));
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                count += APredicate(shot.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    // Treats a pixel as blue when blue is above 180 and red below 120.
    const auto blue = [](const QColor &AColor) { return AColor.blue() > 180 && AColor.red() < 120; };
    const auto dark = [](const QColor &AColor) { return AColor.lightness() < 90; };
    // The selected row's glyph is the filled blue box; the others only an outline.
    EXPECT_GT(inkIn(1, CSel, blue), 60);
    // Row 0 is C, which is not selected, so its selection glyph contains no blue at all.
    EXPECT_EQ(inkIn(0, CSel, blue), 0);
    // Every layer has an eye; the locked padlock has more ink than the open one.
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(inkIn(row, CVisible, dark), 10) << row;
    // Row 2 is A, which is locked, and row 0 is C, which is open. The locked padlock must have
    // more than 10 dark pixels beyond the open one.
    EXPECT_GT(inkIn(2, CLocked, dark), inkIn(0, CLocked, dark) + 10);
}

} // namespace
