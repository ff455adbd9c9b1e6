#pragma once
// The user-interface side of a document view: the zoomable viewer with the page, the
// grid and the selection frame, the panels around it as the view's options say, and
// selecting, moving and resizing layers with the pointer. The model side is TDocView;
// the editor listens to it through TDocViewSignals and changes it through its
// operations.
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "document/DocView.h"
#include "editor/canvas/PlotGrid.h"
#include "editor/canvas/Selection.h"

class QHBoxLayout;
class QVBoxLayout;
class TDocViewSignals;
class TuControlViewer;

class TDocViewEditor : public QWidget
{
    Q_OBJECT
public:
    // The view is borrowed and must outlive the editor; the editor owns its hooks.
    explicit TDocViewEditor(TDocView &AView, QWidget *AParent = nullptr);
    ~TDocViewEditor() override;

    TDocView &View() const { return FView; }
    TDocViewSignals &Signals() const { return *FSignals; }
    TuControlViewer *ControlViewer() const { return FControlViewer; }
    TuPlotGrid &PlotGrid() { return FPlotGrid; }
    TuSelection &Selection() { return FSelection; }

    // Places the editor into AParent filling it, and starts with an empty 2400 x 1800
    // page fitted into the window, the grid hidden.
    void InitGui(QWidget *AParent);
    // The viewer on the current page (fitted when AResetScale), the frame placed without
    // reloading the properties, the default placeholders when there are none.
    void InitView(bool AResetScale);

    TDocViewOptions Options() const { return FView.Options; }
    // Creates and destroys the toolbar, layer list and property editor panels.
    void SetOptions(TDocViewOptions AValue);
    bool EasyMode() const { return FView.Options.Contains(TDocViewOption::EasyModeTab); }
    QWidget *FormDocToolbar() const { return FFormDocToolbar; }
    QWidget *FormDocLayer() const { return FFormDocLayer; }
    QWidget *FormDocProp() const { return FFormDocProp; }

    // 0 fits the page into the window (enlarging allowed); any other value multiplies
    // the zoom by it.
    void Zoom(double AScaleDelta);
    double ZoomFactor() const;
    static constexpr double ZoomInStep = 1.1;
    static constexpr double ZoomOutStep = 0.90909094;

    // Repaints and lets pending window events run.
    void UpdateDocView();
    void UpdateLayerList();
    // Places the frame around the selected layers and refreshes the layer list; loads
    // the property editor from the selection when AUpdateProp.
    void UpdateSelection(bool AUpdateProp);
    void PropFromView();
    // For nested editors in overlay dialogs: fits the page on the first call, and runs
    // the idle processing every time.
    void EditorWait();
    // Opens the page of AAnchor under HelpUrl in the web browser (TuHelp::PageUrl).
    void HelpOpen(const QString &AAnchor);
    // The pages shipped with the program by default (TuHelp::DefaultHelpUrl).
    QString HelpUrl;

    bool ShowPlotGrid() const { return FShowPlotGrid; }
    void SetShowPlotGrid(bool AValue);
    bool ShowSelection() const { return FSelection.Visible(); }
    void SetShowSelection(bool AValue);
    // Moving and resizing keep the frame inside the page.
    bool LimitToPageBounds() const { return FSelection.ParentBounds(); }
    void SetLimitToPageBounds(bool AValue) { FSelection.SetParentBounds(AValue); }

    // While set, every pointer handler of the canvas ignores input.
    bool DisableMouseEvents = false;
    // Shift and Ctrl as of the last key event the host forwarded (and the editor saw).
    bool KeyShiftIsDown = false;
    bool KeyCtrlIsDown = false;
    void KeyDown(Qt::KeyboardModifiers AShift);
    void KeyUp(Qt::KeyboardModifiers AShift);

    // Host callbacks for the toolbar's Home tab and Close button.
    std::function<void()> OnTabHomeClick;
    std::function<void()> OnBtnCloseClick;

    // The frame's rectangles of the current drag (page units).
    QRectF FSelectionOldBounds, FSelectionNewBounds, FSelectionMouseDownBounds, FSelectionMouseMoveBounds;

signals:
    void OptionsChanged();
    void ZoomChanged(double AScale);
    // A host asks the toolbar to show one of its tabs by caption ("Layer").
    void ShowTabRequested(const QString &ACaption);
    // A host (the composite editor) asks the layer list to show captions only.
    void CaptionsOnlyRequested();
    // Local files dropped on the canvas, in the order given, with the page point of the
    // drop. Panels take what concerns them (a layout file, photos for a layer beneath).
    void FilesDropped(const QStringList &APaths, const QPointF &APagePoint);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void Prepare();
    void OnViewInitialized(bool AResetScale);
    void PaintPage(QPainter &ACanvas, const QRect &AExposed);
    bool MousePress(QMouseEvent *AEvent, const QPointF &APagePoint);
    void MouseMove(QMouseEvent *AEvent, const QPointF &APagePoint);
    void MouseRelease(QMouseEvent *AEvent, const QPointF &APagePoint);
    Qt::CursorShape MouseHover(const QPointF &APagePoint);
    void SelectionTrack();
    void SelectionChange();
    void PlacePanels();

    TDocView &FView;
    std::unique_ptr<TDocViewSignals> FSignals;
    TuControlViewer *FControlViewer = nullptr;
    TuPlotGrid FPlotGrid;
    TuSelection FSelection;
    bool FShowPlotGrid = false;
    bool FSelectionTrackActive = false;
    bool FEditorWaitDone = false;
    QVBoxLayout *FRootLayout = nullptr;
    QHBoxLayout *FMiddleLayout = nullptr;
    QPointer<QWidget> FFormDocToolbar, FFormDocLayer, FFormDocProp;
};
