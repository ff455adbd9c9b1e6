#pragma once
// The layer list at the left of the designer: the layer stack topmost first with a
// selection, caption, visibility and lock column, and buttons to restack and select.
// Every change is followed by an undo snapshot. A host may keep the captions only.
#include <QWidget>
#include <functional>

class QModelIndex;
class QTableView;
class IEditorServices;
class TLayerListModel;
class TuActionTable;

class TFormDocLayer : public QWidget
{
    Q_OBJECT
public:
    explicit TFormDocLayer(IEditorServices &AEditor, QWidget *AParent = nullptr);
    ~TFormDocLayer() override;

    // Row count from the view (when it differs) and a repaint.
    void UpdateLayerList();
    void UpdateSelection();
    // Hides the selection, visibility and lock columns.
    void SetCaptionsOnly(bool AValue);
    bool CaptionsOnly() const { return FCaptionsOnly; }

    QTableView *GridLayers() const { return FGridLayers; }
    TLayerListModel *Model() const { return FModel; }
    TuActionTable &Actions() const { return *FActions; }
    // Enabled states of the buttons (also run at idle time).
    void UpdateActions();
    // The context menu of the row at AViewportPos (below the rows: the page's); from
    // the keyboard (no position) at the first selected row.
    void ShowContextMenu(const QPoint &AViewportPos);
    void ShowContextMenuAtSelection();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void CreateActions();
    void CellClicked(const QModelIndex &AIndex);
    void Changed(const std::function<void()> &AChange);

    IEditorServices &FEditor;
    TLayerListModel *FModel = nullptr;
    QTableView *FGridLayers = nullptr;
    TuActionTable *FActions = nullptr;
    bool FCaptionsOnly = false;
};
