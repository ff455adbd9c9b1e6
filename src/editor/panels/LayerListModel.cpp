/*
 * Presents the view's layers as a four-column table in reverse order, so the layer with the
 * highest index is row 0. Each read and write goes through LayerAt, which fetches the layer from
 * the view on every call; only the row count is cached, taken here and again in Refresh, so a
 * change in the number of layers is seen only after Refresh. Caption edits go through OnEdit when
 * it is set, so the owner can run the change between its own steps.
 */
#include "editor/panels/LayerListModel.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/dialogs/Icons.h"

// The six state icons are looked up once here and returned as stored values from data.
TLayerListModel::TLayerListModel(TDocView &AView, QObject *AParent)
    : QAbstractTableModel(AParent), FView(AView), FRowCount(AView.LayerCount()),
      FSelected(TuIcons::Get(QStringLiteral("kavora-layer-selected"))),
      FNotSelected(TuIcons::Get(QStringLiteral("kavora-layer-unselected"))),
      FVisible(TuIcons::Get(QStringLiteral("view-visible"))), FHidden(TuIcons::Get(QStringLiteral("view-hidden"))),
      FLocked(TuIcons::Get(QStringLiteral("object-locked"))), FUnlocked(TuIcons::Get(QStringLiteral("object-unlocked")))
{
}

int TLayerListModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : FRowCount;
}

int TLayerListModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : ColumnCount;
}

// Example with three layers: row 0 gives layer 2, row 2 gives layer 0, and rows -1 or 3 give
// nullptr.
TDocLayer *TLayerListModel::LayerAt(int ARow) const
{
    if (ARow < 0 || ARow >= FRowCount)
        return nullptr;
    return FView.GetLayers(FRowCount - 1 - ARow);
}

QVariant TLayerListModel::data(const QModelIndex &AIndex, int ARole) const
{
    // An invalid index has row -1, so it falls out here as an empty variant for every role.
    const TDocLayer *layer = LayerAt(AIndex.row());
    if (!layer)
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (AIndex.column() == ColumnCaption)
            return layer->Caption();
        break;
    case Qt::DecorationRole:
        switch (AIndex.column()) {
        case ColumnIsSelected: return layer->IsSelected() ? FSelected : FNotSelected;
        case ColumnIsVisible: return layer->Visible() ? FVisible : FHidden;
        case ColumnIsLocked: return layer->IsLocked() ? FLocked : FUnlocked;
        default: break;
        }
        break;
    case Qt::ToolTipRole:
        switch (AIndex.column()) {
        case ColumnIsSelected: return layer->IsSelected() ? QStringLiteral("Selected") : QStringLiteral("Not selected");
        case ColumnCaption: return layer->Caption();
        case ColumnIsVisible: return layer->Visible() ? QStringLiteral("Visible") : QStringLiteral("Hidden");
        case ColumnIsLocked: return layer->IsLocked() ? QStringLiteral("Locked") : QStringLiteral("Unlocked");
        default: break;
        }
        break;
    // The tint applies to every column of a selected layer's row; alpha 60 keeps the text readable
    // over the highlight colour.
    case Qt::BackgroundRole:
        if (layer->IsSelected()) {
            QColor highlight = QApplication::palette().color(QPalette::Highlight);
            highlight.setAlpha(60);
            return highlight;
        }
        break;
    // Hidden layers get the disabled text colour, on every column that shows text.
    case Qt::ForegroundRole:
        if (!layer->Visible())
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        break;
    default: break;
    }
    return {};
}

bool TLayerListModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
    TDocLayer *layer = LayerAt(AIndex.row());
    // Only the caption column, and only EditRole, can be written; everything else reports failure.
    if (!layer || AIndex.column() != ColumnCaption || ARole != Qt::EditRole)
        return false;
    const QString caption = AValue.toString();
    // An unchanged caption reports success without calling OnEdit or emitting dataChanged, so a
    // no-op edit adds no undo step.
    if (caption == layer->Caption())
        return true;
    // The lambda holds the layer pointer and the new caption, so OnEdit can run it later inside
    // its own call without needing the index.
    auto change = [layer, caption] { layer->SetCaption(caption); };
    if (OnEdit)
        OnEdit(change);
    else
        change();
    // Emitted after the change on both paths, whether or not OnEdit was set.
    emit dataChanged(AIndex, AIndex);
    return true;
}

Qt::ItemFlags TLayerListModel::flags(const QModelIndex &AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    // Cells are enabled but not selectable; layer selection is shown by the first column's icon
    // and the row tint instead.
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    if (AIndex.column() == ColumnCaption)
        result |= Qt::ItemIsEditable;
    return result;
}

void TLayerListModel::Refresh()
{
    const int count = FView.LayerCount();
    // A different count needs a model reset, since rows appear or vanish; with the same count, a
    // single dataChanged over the whole table repaints every cell. An empty table emits nothing.
    if (count != FRowCount) {
        beginResetModel();
        FRowCount = count;
        endResetModel();
        return;
    }
    if (FRowCount > 0)
        emit dataChanged(index(0, 0), index(FRowCount - 1, ColumnCount - 1));
}
