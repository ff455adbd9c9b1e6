/*
 * Builds the layer list panel: a table over TLayerListModel with glyph columns for selection,
 * visibility and lock, plus the move, select and help buttons. Cell clicks and changes passed to
 * the model's OnEdit go through Changed, which wraps them in an undo step and requests an idle
 * update. The editor's signals refresh the model and the actions' enabled states. The actions are
 * also added to the editor's widget, so their shortcuts work there.
 */
#include "editor/panels/FormDocLayer.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/commands/ActionTable.h"
#include "editor/core/DocViewSignals.h"
#include "editor/core/EditorServices.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/dialogs/Icons.h"
#include "editor/panels/ContextMenus.h"
#include "editor/panels/LayerListModel.h"
#include "global/Errors.h"

namespace {

constexpr int CRowHeight = 26;
constexpr int CGlyphSize = 20;

// Glyph cells show their icon centred.
class TGlyphDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the background colour and the icon are drawn, with no text or focus frame from the base
    // delegate.
    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        const QVariant background = AIndex.data(Qt::BackgroundRole);
        if (background.canConvert<QColor>())
            APainter->fillRect(AOption.rect, background.value<QColor>());
        const QIcon icon = AIndex.data(Qt::DecorationRole).value<QIcon>();
        const QSize size(CGlyphSize, CGlyphSize);
        // Moves back from the rect's centre by 9 in each direction: a 24 by 26 cell at the origin
        // has its centre at (11, 12), so the icon covers x 2 to 21 and y 3 to 22.
        const QRect target(AOption.rect.center() - QPoint(size.width() / 2 - 1, size.height() / 2 - 1), size);
        icon.paint(APainter, target);
    }
};

QToolButton *ActionButton(QAction *AAction)
{
    auto *button = new QToolButton;
    button->setDefaultAction(AAction);
    // Six characters are cut from the action's name: ActionLayerMoveTop gives ButtonLayerMoveTop.
    button->setObjectName(QStringLiteral("Button") + AAction->objectName().mid(6));
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(32, 32);
    return button;
}

} // namespace

TFormDocLayer::TFormDocLayer(IEditorServices &AEditor, QWidget *AParent) : QWidget(AParent), FEditor(AEditor)
{
    setObjectName(QStringLiteral("FormDocLayer"));
    // The same width DocPanels gives the layer list placeholder.
    setFixedWidth(225);
    // The actions must exist before the buttons below are made from them.
    CreateActions();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 0, 4);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("TabLayers"));
    tabs->setDocumentMode(true);
    outer->addWidget(tabs);

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    FModel = new TLayerListModel(AEditor.View(), this);
    // Changes the model hands to OnEdit go through Changed, so they become undo steps just as
    // clicks do.
    FModel->OnEdit = [this](const std::function<void()> &AChange) { Changed(AChange); };
    FGridLayers = new QTableView;
    FGridLayers->setObjectName(QStringLiteral("GridLayers"));
    FGridLayers->setModel(FModel);
    // The view keeps no selection of its own; the selection lives in the layers and is changed in
    // CellClicked.
    FGridLayers->setSelectionMode(QAbstractItemView::NoSelection);
    FGridLayers->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    FGridLayers->setShowGrid(false);
    FGridLayers->setWordWrap(false);
    FGridLayers->setTabKeyNavigation(false);
    FGridLayers->horizontalHeader()->hide();
    FGridLayers->verticalHeader()->hide();
    FGridLayers->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGridLayers->verticalHeader()->setDefaultSectionSize(CRowHeight);
    FGridLayers->horizontalHeader()->setMinimumSectionSize(16);
    FGridLayers->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGridLayers->horizontalHeader()->setSectionResizeMode(TLayerListModel::ColumnCaption, QHeaderView::Stretch);
    FGridLayers->setColumnWidth(TLayerListModel::ColumnIsSelected, 25);
    FGridLayers->setColumnWidth(TLayerListModel::ColumnCaption, 128);
    FGridLayers->setColumnWidth(TLayerListModel::ColumnIsVisible, 24);
    FGridLayers->setColumnWidth(TLayerListModel::ColumnIsLocked, 24);
    FGridLayers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *glyphs = new TGlyphDelegate(FGridLayers);
    FGridLayers->setItemDelegateForColumn(TLayerListModel::ColumnIsSelected, glyphs);
    FGridLayers->setItemDelegateForColumn(TLayerListModel::ColumnIsVisible, glyphs);
    FGridLayers->setItemDelegateForColumn(TLayerListModel::ColumnIsLocked, glyphs);
    // The filter sees mouse presses on the viewport before clicked fires on release, so
    // CellClicked reads the modifiers of this very press.
    FGridLayers->viewport()->installEventFilter(this);
    FGridLayers->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGridLayers, &QWidget::customContextMenuRequested, this, &TFormDocLayer::ShowContextMenu);
    column->addWidget(FGridLayers, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (const char *name : {"ActionLayerMoveTop", "ActionLayerMoveUp", "ActionLayerMoveDown", "ActionLayerMoveBottom"})
        buttons->addWidget(ActionButton(FActions->Action(QLatin1String(name))));
    buttons->addStretch(1);
    for (const char *name : {"ActionLayerSelectAll", "ActionLayerSelectNone"})
        buttons->addWidget(ActionButton(FActions->Action(QLatin1String(name))));
    column->addLayout(buttons);
    tabs->addTab(page, QStringLiteral("Layers"));
    QToolButton *help = ActionButton(FActions->Action(QStringLiteral("ActionLayerHelp")));
    help->setIconSize(QSize(18, 18));
    help->setFixedSize(26, 26);
    tabs->setCornerWidget(help, Qt::TopRightCorner);

    connect(FGridLayers, &QTableView::clicked, this, &TFormDocLayer::CellClicked);
    TDocViewSignals &hub = AEditor.Signals();
    connect(&hub, &TDocViewSignals::LayerListChanged, this, &TFormDocLayer::UpdateLayerList);
    connect(&hub, &TDocViewSignals::SelectionChanged, this, &TFormDocLayer::UpdateSelection);
    // Idle updates the actions' enabled states; list and selection changes both just refresh the
    // whole model.
    connect(&hub, &TDocViewSignals::Idle, this, &TFormDocLayer::UpdateActions);
    connect(&hub, &TDocViewSignals::CaptionsOnlyRequested, this, [this] { SetCaptionsOnly(true); });
    UpdateLayerList();
    UpdateActions();
}

TFormDocLayer::~TFormDocLayer() = default;

void TFormDocLayer::CreateActions()
{
    FActions = new TuActionTable(this);
    FActions->ErrorHost = this;
    TDocView &view = FEditor.View();
    // The table takes its undo snapshots through the view.
    FActions->OnUndoAdd = [&view] { view.UndoAdd(); };
    // A snapshot before as well: the change is then undoable even when it is the
    // first since the file was opened.
    const auto undo = TUndoSnapshot::BeforeAndAfter;
    // Each enabled check calls the same view method as the command, with its last argument true;
    // the command itself passes false.
    FActions->Add({"ActionLayerMoveTop", "Layer", "To top", "Move selected layers to the top", {}, "go-top", false,
                   undo, [&view] { return view.LayerMoveSelectedUp(true, true); }, {},
                   [&view] { view.LayerMoveSelectedUp(true, false); }});
    FActions->Add({"ActionLayerMoveUp", "Layer", "Up", "Move selected layers one step up", {}, "go-up", false, undo,
                   [&view] { return view.LayerMoveSelectedUp(false, true); }, {},
                   [&view] { view.LayerMoveSelectedUp(false, false); }});
    FActions->Add({"ActionLayerMoveDown", "Layer", "Down", "Move selected layers one step down", {}, "go-down", false,
                   undo, [&view] { return view.LayerMoveSelectedDown(false, true); }, {},
                   [&view] { view.LayerMoveSelectedDown(false, false); }});
    FActions->Add({"ActionLayerMoveBottom", "Layer", "To bottom", "Move selected layers to the bottom", {},
                   "go-bottom", false, undo, [&view] { return view.LayerMoveSelectedDown(true, true); }, {},
                   [&view] { view.LayerMoveSelectedDown(true, false); }});
    FActions->Add({"ActionLayerSelectAll", "Layer", "Select all", "Select all layers", {QKeySequence::SelectAll},
                   "edit-select-all", false, TUndoSnapshot::None, [&view] { return view.SelectAll(true, true); }, {},
                   [&view] { view.SelectAll(true, false); }});
    FActions->Add({"ActionLayerSelectNone", "Layer", "Select none", "Deselect all layers",
                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)}, "edit-select-none", false, TUndoSnapshot::None,
                   [&view] { return view.SelectAll(false, true); }, {}, [&view] { view.SelectAll(false, false); }});
    // Help has no enabled check and takes no undo snapshot.
    FActions->Add({"ActionLayerHelp", "Layer", "Help", "Help", {}, "help-contents", false, TUndoSnapshot::None, {}, {},
                   [this] { FEditor.HelpOpen(QStringLiteral("/help-kvdesigner-layer-list")); }});
    // The keys work wherever the focus is in the designer, also with the list hidden.
    for (QAction *action : FActions->Actions()) {
        // With this context on the editor's widget, the shortcuts fire only while focus is inside
        // that widget.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        FEditor.Widget().addAction(action);
    }
}

void TFormDocLayer::UpdateActions()
{
    FActions->Update();
}

void TFormDocLayer::ShowContextMenu(const QPoint &AViewportPos)
{
    const QModelIndex index = FGridLayers->indexAt(AViewportPos);
    // A point below the last row gives no index, so the menu is for the page and every layer is
    // deselected.
    TDocLayer *layer = index.isValid() ? FModel->LayerAt(index.row()) : nullptr;
    const QList<TDocLayer *> targets = TuContextMenus::Targets(FEditor, layer, false);
    TuContextMenus::Show(FEditor, targets, FGridLayers->viewport()->mapToGlobal(AViewportPos), this);
}

void TFormDocLayer::ShowContextMenuAtSelection()
{
    // The menu opens at the first selected row's caption, or at row 0 when nothing is selected; an
    // invalid cell rect, as with an empty list, falls back to a point near the corner.
    int row = 0;
    for (int r = 0; r < FModel->rowCount(); ++r)
        if (TDocLayer *layer = FModel->LayerAt(r); layer && layer->IsSelected()) {
            row = r;
            break;
        }
    const QRect cell = FGridLayers->visualRect(FModel->index(row, TLayerListModel::ColumnCaption));
    const QPoint at = cell.isValid() ? cell.center() : QPoint(8, 8);
    // With no layer and AKeepSelection true, the current selection is kept and becomes the
    // targets.
    const QList<TDocLayer *> targets = TuContextMenus::Targets(FEditor, nullptr, true);
    TuContextMenus::Show(FEditor, targets, FGridLayers->viewport()->mapToGlobal(at), this);
}

void TFormDocLayer::UpdateLayerList()
{
    FModel->Refresh();
}

void TFormDocLayer::UpdateSelection()
{
    FModel->Refresh();
}

void TFormDocLayer::SetCaptionsOnly(bool AValue)
{
    // Hiding the three glyph columns leaves only the stretched caption column.
    FCaptionsOnly = AValue;
    FGridLayers->setColumnHidden(TLayerListModel::ColumnIsSelected, AValue);
    FGridLayers->setColumnHidden(TLayerListModel::ColumnIsVisible, AValue);
    FGridLayers->setColumnHidden(TLayerListModel::ColumnIsLocked, AValue);
}

bool TFormDocLayer::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The click rules read Shift and Ctrl as last reported to the view: a press
    // reports them too.
    if (AWatched == FGridLayers->viewport() && AEvent->type() == QEvent::MouseButtonPress)
        FEditor.KeyDown(static_cast<QMouseEvent *>(AEvent)->modifiers());
    // The event is not consumed, so the view still handles the press.
    return QWidget::eventFilter(AWatched, AEvent);
}

void TFormDocLayer::Changed(const std::function<void()> &AChange)
{
    TDocView &view = FEditor.View();
    try {
        // Snapshots before and after make the change one undo step; a failure is reported over
        // this panel, and the idle request still follows.
        view.UndoAdd();
        AChange();
        view.UndoAdd();
    } catch (...) {
        TuErrorPresenter::Show(this, EKvError::CurrentReason());
    }
    FEditor.Signals().RequestIdle();
}

void TFormDocLayer::CellClicked(const QModelIndex &AIndex)
{
    TDocLayer *layer = FModel->LayerAt(AIndex.row());
    if (!layer)
        return;
    TDocView &view = FEditor.View();
    // KeyModifiers holds what the event filter reported on the press, so Ctrl or Shift held while
    // clicking means toggle.
    const bool toggle = FEditor.KeyModifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    Changed([&] {
        switch (AIndex.column()) {
        // A caption click selects this layer alone, deselecting every other.
        case TLayerListModel::ColumnCaption:
            view.SelectAll(false, false);
            layer->SetIsSelected(true);
            break;
        case TLayerListModel::ColumnIsSelected:
            // With Ctrl or Shift the layer's selection flips and the others stay; without them it
            // becomes the only selected layer.
            if (toggle) {
                layer->SetIsSelected(!layer->IsSelected());
            } else {
                view.SelectAll(false, false);
                layer->SetIsSelected(true);
            }
            break;
        case TLayerListModel::ColumnIsVisible:
            layer->SetVisible(!layer->Visible());
            // A hidden layer cannot stay selected, and the canvas is repainted for the changed
            // visibility.
            if (!layer->Visible())
                layer->SetIsSelected(false);
            view.Repaint();
            break;
        case TLayerListModel::ColumnIsLocked:
            layer->SetIsLocked(!layer->IsLocked());
            // Locking and unlocking both deselect the layer.
            layer->SetIsSelected(false);
            break;
        default: break;
        }
        view.RefreshLayerList();
    });
    // The property editor is updated after the change, outside the undo step.
    FEditor.PropFromView();
}
