#pragma once
// The user-interface side of a document view: the zoomable viewer with the page, the
// grid and the selection frame, the panels around it as the view's options say, and
// selecting, moving and resizing layers with the pointer, and the commands the toolbar
// shows. The model side is TDocView; the editor listens to it through TDocViewSignals
// and changes it through its operations. Panels reach the editor only through the
// services it implements.
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "document/DocView.h"
#include "editor/canvas/Guides.h"
#include "editor/canvas/PlotGrid.h"
#include "editor/canvas/Selection.h"
#include "editor/canvas/Snapping.h"
#include "editor/commands/EditorControls.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class TDocCommands;
class TDocViewSignals;
class TTileScheduler;
class TEditorSettings;
class TuControlViewer;
class TuRuler;

class TDocViewEditor : public QWidget, public IEditorControls
{
    Q_OBJECT
public:
    // The view is borrowed and must outlive the editor; the editor owns its hooks.
    explicit TDocViewEditor(TDocView &AView, QWidget *AParent = nullptr);
    ~TDocViewEditor() override;

    TDocView &View() const override { return FView; }
    TDocViewSignals &Signals() const override { return *FSignals; }
    QWidget &Widget() override { return *this; }
    QWidget *Canvas() const override;
    TuControlViewer *ControlViewer() const { return FControlViewer; }
    // The designer's commands, made with the editor; the toolbar shows them.
    TDocCommands &Commands() const { return *FCommands; }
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
    void SetOptions(TDocViewOptions AValue) override;
    bool EasyMode() const { return FView.Options.Contains(TDocViewOption::EasyModeTab); }
    QWidget *Panel(TDocViewOption AOption) const override;
    QWidget *FormDocToolbar() const { return FFormDocToolbar; }
    QWidget *FormDocLayer() const { return FFormDocLayer; }
    QWidget *FormDocProp() const { return FFormDocProp; }

    void Zoom(double AScaleDelta) override;
    double ZoomFactor() const;

    void UpdateDocView() override;
    void UpdateLayerList();
    void UpdateSelection(bool AUpdateProp) override;
    void PropFromView() override;
    // For nested editors in overlay dialogs: fits the page on the first call, and runs
    // the idle processing every time.
    void EditorWait();
    // Shows the page of AAnchor under HelpUrl (TuHelp::Show: the help window).
    void HelpOpen(const QString &AAnchor) override;
    // The pages shipped with the program by default (TuHelp::DefaultHelpUrl).
    QString HelpUrl;

    bool ShowPlotGrid() const override { return FShowPlotGrid; }
    void SetShowPlotGrid(bool AValue) override;
    bool ShowSelection() const { return FSelection.Visible(); }
    void SetShowSelection(bool AValue);
    bool ShowRulers() const override;
    void SetShowRulers(bool AValue) override;
    // The guides pulled from the rulers (the view's, not the document's).
    TuGuides &Guides() { return FGuides; }
    // The lines the frame snapped to while it is dragged (smart guides).
    const QList<TSnapLine> &SnapLines() const { return FSnapLines; }
    TuRuler *Ruler(Qt::Orientation AOrientation) const;
    bool LimitToPageBounds() const override { return FSelection.ParentBounds(); }
    void SetLimitToPageBounds(bool AValue) override { FSelection.SetParentBounds(AValue); }

    // While set, every pointer handler of the canvas ignores input.
    bool DisableMouseEvents = false;
    // Shift and Ctrl as of the last key event the host forwarded (and the editor saw).
    bool KeyShiftIsDown = false;
    bool KeyCtrlIsDown = false;
    Qt::KeyboardModifiers KeyModifiers() const override;
    void KeyDown(Qt::KeyboardModifiers AShift) override;
    void KeyUp(Qt::KeyboardModifiers AShift);

    // Host callbacks for the toolbar's Home tab and Close button.
    std::function<void()> OnTabHomeClick;
    std::function<void()> OnBtnCloseClick;
    void HomeClicked() override;
    void CloseClicked() override;
    // The composite editor (TCompositeEditor) over this designer.
    bool EditCompositeTile(TDocLayer &ALayer) override;
    TTileScheduler &Tiles() const override { return *FTiles; }
    QAction *Command(const QString &AName) const override;
    TEditorSettings &Settings() override { return *FSettings; }

    // The frame's rectangles of the current drag (page units).
    QRectF FSelectionOldBounds, FSelectionNewBounds, FSelectionMouseDownBounds, FSelectionMouseMoveBounds;

signals:
    void ZoomChanged(double AScale);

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
    // Where the frame goes when snapping is on (not while Alt is held).
    QRectF SnapFrame(const QRectF &AProposed, TSelectionHandle AHandle);
    TuSnapping SnapTargets() const;
    // Guides: pulled from a ruler, or one on the page grabbed and moved (dropped off the
    // page's viewport it goes).
    void PullGuide(Qt::Orientation AOrientation, const QPointF &AViewportPos, bool ADrop, bool AOverViewport);
    int GuideAt(const QPointF &APagePoint) const;
    void MakeRulers();
    // The canvas's context menu for what lies at APagePoint; from the keyboard for the
    // selection, shown at its middle.
    void CanvasContextMenu(const QPointF &APagePoint, const QPoint &AGlobalPos, bool AKeyboard);
    // Shift+F10 and the Menu key: the menu of the layer list when it has the focus,
    // else the canvas's.
    void KeyboardContextMenu();
    void SelectionChange();
    void PlacePanels();

    TDocView &FView;
    std::unique_ptr<TDocViewSignals> FSignals;
    std::unique_ptr<TTileScheduler> FTiles;
    std::unique_ptr<TEditorSettings> FSettings;
    std::unique_ptr<TDocCommands> FCommands;
    TuControlViewer *FControlViewer = nullptr;
    TuPlotGrid FPlotGrid;
    TuSelection FSelection;
    bool FShowPlotGrid = false;
    bool FSelectionTrackActive = false;
    bool FEditorWaitDone = false;
    QVBoxLayout *FRootLayout = nullptr;
    QHBoxLayout *FMiddleLayout = nullptr;
    QPointer<QWidget> FFormDocToolbar, FFormDocLayer, FFormDocProp;
    TuRuler *FRulerTop = nullptr;
    TuRuler *FRulerLeft = nullptr;
    QLabel *FRulerCorner = nullptr;
    TuGuides FGuides;
    // A guide being pulled from a ruler (not yet on the page).
    std::optional<TuGuides::TGuide> FPendingGuide;
    // The guide moved with the pointer, or -1.
    int FGuideDrag = -1;
    QList<TSnapLine> FSnapLines;
    bool FSnapSuspended = false;
};
