#pragma once
// The layer stack as a table, topmost layer first: selection, caption (editable),
// visibility and lock per layer. The data is read live from the view; the row count
// changes only when the panel refreshes.
#include <QAbstractTableModel>
#include <QIcon>
#include <functional>

class TDocLayer;
class TDocView;

class TLayerListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { ColumnIsSelected, ColumnCaption, ColumnIsVisible, ColumnIsLocked, ColumnCount };

    explicit TLayerListModel(TDocView &AView, QObject *AParent = nullptr);

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

    // Row r shows the layer with index (row count - 1 - r); nullptr outside.
    TDocLayer *LayerAt(int ARow) const;
    // Takes the layer count (only when it differs) and repaints every cell.
    void Refresh();

    // A caption was edited in place: runs around the change (undo snapshots).
    std::function<void(const std::function<void()> &AChange)> OnEdit;

private:
    TDocView &FView;
    int FRowCount = 0;
    QIcon FSelected, FNotSelected, FVisible, FHidden, FLocked, FUnlocked;
};
