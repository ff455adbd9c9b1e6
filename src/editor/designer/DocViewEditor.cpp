/*
 * Hosts a document view in a designer widget. The canvas viewer sits between rulers in a middle
 * row, with the toolbar above it and the layer list and property panels placed around it as the
 * options ask. The viewer's callbacks send painting, pointer and context-menu events here; a press
 * goes first to guides, then to the selection frame's handles, then to hit-testing of layers. The
 * selection frame calls back to track, snap and change, which moves the selected layers, snaps to
 * the page, other layers, guides and grid, and adds an undo step when a drag ends. A tile
 * scheduler and a command set are built after the viewer and are reset in the destructor, and an
 * application-wide event filter follows Shift and Ctrl and takes file drops on the viewport.
 */
#include "editor/designer/DocViewEditor.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <exception>

#include "document/DocLayer.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/canvas/HitTest.h"
#include "editor/canvas/Rulers.h"
#include "editor/commands/DocCommands.h"
#include "editor/core/DocViewSignals.h"
#include "editor/core/EditorSettings.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/core/Help.h"
#include "editor/core/TileScheduler.h"
#include "editor/designer/CompositeEditor.h"
#include "editor/designer/DocPanels.h"
#include "editor/panels/CompositePhotos.h"
#include "editor/panels/ContextMenus.h"
#include "editor/panels/FormDocLayer.h"
#include "global/Errors.h"
#include "render/PageCompositor.h"

namespace {

// Screen pixels: how near snapping draws, how near a guide is grabbed.
constexpr double CSnapDistance = 6;
// Both distances are divided by the current scale before use, so at scale 2 a guide is grabbed
// within 2 page units and snapping reaches 3.
constexpr double CGuideGrip = 4;
constexpr QRgb CSmartGuideColor = 0xFFE0338C;

// Which vertical edge a handle drags: -1 the left, 1 the right, 0 neither.
int EdgeX(TSelectionHandle AHandle)
{
    // Corner handles count for both axes: TopLeft gives -1 here and -1 from EdgeY, while Top and
    // Bottom give 0, so their x edges are not snapped.
    switch (AHandle) {
    case TSelectionHandle::Left:
    case TSelectionHandle::TopLeft:
    case TSelectionHandle::BottomLeft: return -1;
    case TSelectionHandle::Right:
    case TSelectionHandle::TopRight:
    case TSelectionHandle::BottomRight: return 1;
    default: return 0;
    }
}

// Which horizontal edge: -1 the top, 1 the bottom, 0 neither.
int EdgeY(TSelectionHandle AHandle)
{
    // Paired with EdgeX for SnapFrame's resize: Left and Right give 0 here, so a side handle snaps
    // only its x edge.
    switch (AHandle) {
    case TSelectionHandle::Top:
    case TSelectionHandle::TopLeft:
    case TSelectionHandle::TopRight: return -1;
    case TSelectionHandle::Bottom:
    case TSelectionHandle::BottomLeft:
    case TSelectionHandle::BottomRight: return 1;
    default: return 0;
    }
}

} // namespace

// The viewer must exist before MakeRulers, which puts it in the ruler grid, and before Prepare,
// which wires its callbacks. The scheduler takes the viewer's viewport as the canvas for its
// panel, and the commands take the finished editor.
TDocViewEditor::TDocViewEditor(TDocView &AView, QWidget *AParent)
    : QWidget(AParent), HelpUrl(TuHelp::DefaultHelpUrl()), FView(AView),
      FSignals(std::make_unique<TDocViewSignals>(AView)), FSettings(std::make_unique<TEditorSettings>())
{
    setObjectName("DocViewEditor");
    FRootLayout = new QVBoxLayout(this);
    FRootLayout->setContentsMargins(0, 0, 0, 0);
    FRootLayout->setSpacing(0);
    FMiddleLayout = new QHBoxLayout;
    FMiddleLayout->setContentsMargins(0, 0, 0, 0);
    FMiddleLayout->setSpacing(0);
    FRootLayout->addLayout(FMiddleLayout, 1);
    FControlViewer = new TuControlViewer(this);
    // Adding the viewer to the ruler box's grid layout reparents it into that box.
    MakeRulers();
    Prepare();
    FTiles = std::make_unique<TTileScheduler>(*FSignals, FControlViewer->viewport());
    FCommands = std::make_unique<TDocCommands>(*this);
    TuCompositePhotos::AddCommands(*FCommands, *this);
    // Shift+F10 and the Menu key open a context menu whenever focus is anywhere inside the editor,
    // in the layer list or on the canvas.
    auto *menuKey = new QAction(QStringLiteral("Context menu"), this);
    menuKey->setObjectName(QStringLiteral("ActionContextMenu"));
    menuKey->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    menuKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuKey, &QAction::triggered, this, &TDocViewEditor::KeyboardContextMenu);
    addAction(menuKey);
}

TDocViewEditor::~TDocViewEditor()
{
    // The filter was installed on the application in Prepare and is removed first, so key events
    // stop reaching this editor while it is being torn down.
    QCoreApplication::instance()->removeEventFilter(this);
    // Panels show the commands and listen to the signals: they go first, then the
    // commands, then the signals.
    delete FFormDocToolbar;
    delete FFormDocLayer;
    delete FFormDocProp;
    FCommands.reset();
    // The scheduler was built with the signal hub, so it is reset here, in the body, before any
    // member such as the hub is destroyed.
    FTiles.reset();
}

QWidget *TDocViewEditor::Canvas() const
{
    return FControlViewer;
}

// Wires the viewer's callbacks, the selection frame's callbacks, the repaint, selection and init
// signals, and both event filters. It ends with InitView, once the ViewInitialized connection is
// already in place.
void TDocViewEditor::Prepare()
{
    TuControlViewer &v = *FControlViewer;
    v.BackgroundColor = 0xFFA9A9A9;
    v.OnPaintPage = [this](QPainter &ACanvas, const QRect &AExposed) { PaintPage(ACanvas, AExposed); };
    v.OnPress = [this](QMouseEvent *AEvent, const QPointF &APoint) { return MousePress(AEvent, APoint); };
    v.OnMove = [this](QMouseEvent *AEvent, const QPointF &APoint) { MouseMove(AEvent, APoint); };
    v.OnRelease = [this](QMouseEvent *AEvent, const QPointF &APoint) { MouseRelease(AEvent, APoint); };
    v.OnHover = [this](const QPointF &APoint) { return MouseHover(APoint); };
    v.OnContextMenu = [this](const QPointF &APoint, const QPoint &AGlobal, bool AKeyboard) {
        CanvasContextMenu(APoint, AGlobal, AKeyboard);
    };
    // A press on the background clears the selection unless mouse events are disabled.
    v.OnBackgroundPress = [this] {
        if (!DisableMouseEvents)
            FView.SelectAll(false, false);
    };
    connect(&v, &TuControlViewer::ScaleChanged, this, [this](double AScale) {
        FSelection.SetZoom(AScale);
        emit ZoomChanged(AScale);
    });

    FPlotGrid.LineColor = 0xFF008000;
    // Opacity 0 hides the grid; SetShowPlotGrid switches it between 0 and 0.9.
    FPlotGrid.Opacity = 0;
    FSelection.SetZoom(v.ControlScale());
    FSelection.OnTrack = [this] { SelectionTrack(); };
    FSelection.OnSnap = [this](const QRectF &AProposed, TSelectionHandle AHandle) {
        return SnapFrame(AProposed, AHandle);
    };
    FSelection.OnChange = [this] { SelectionChange(); };

    TDocViewSignals &s = *FSignals;
    connect(&s, &TDocViewSignals::RepaintRequested, &v, &TuControlViewer::UpdateAll);
    connect(&s, &TDocViewSignals::SelectionChanged, this, [this] { UpdateSelection(true); });
    connect(&s, &TDocViewSignals::ViewInitialized, this, &TDocViewEditor::OnViewInitialized);
    // Installed on the application, not only on this widget, so key events in any window update
    // the Shift and Ctrl flags in eventFilter.
    QCoreApplication::instance()->installEventFilter(this);
    // The viewport accepts drops, and its own filter lets eventFilter handle the drag and drop
    // events.
    v.viewport()->setAcceptDrops(true);
    v.viewport()->installEventFilter(this);

    SetShowPlotGrid(false);
    SetShowSelection(false);
    FView.HideMissingImages = false;
    FView.SetDocumentColor(0xFFFFFFFF);
    InitView(true);
}

void TDocViewEditor::InitGui(QWidget *AParent)
{
    // With a parent, the editor is reparented and added to the parent's layout; a zero-margin
    // vertical layout is made first if the parent has none.
    if (AParent) {
        setParent(AParent);
        if (!AParent->layout()) {
            auto *fill = new QVBoxLayout(AParent);
            fill->setContentsMargins(0, 0, 0, 0);
        }
        AParent->layout()->addWidget(this);
    }
    // The document is then set up at 2400 by 1800, and the view and grid are initialised again.
    FView.InitDocument(2400, 1800, true, false);
    InitView(true);
    SetShowPlotGrid(false);
}

void TDocViewEditor::InitView(bool AResetScale)
{
    FView.InitView(AResetScale);
}

// Sizes the viewer and the frame's bounds to the page and gives the frame the current scale. It
// refreshes the frame without asking the property panel to reload.
void TDocViewEditor::OnViewInitialized(bool AResetScale)
{
    const TDocument &page = *FView.Document();
    FControlViewer->InitControl(QSizeF(page.Width(), page.Height()), AResetScale);
    FSelection.SetParentSize(QSizeF(page.Width(), page.Height()));
    FSelection.SetZoom(FControlViewer->ControlScale());
    // Showing the grid again recomputes its frequency from the document's current units and DPI.
    if (FShowPlotGrid)
        SetShowPlotGrid(true);
    UpdateSelection(false);
    FControlViewer->UpdateAll();
}

// --- panels -----------------------------------------------------------------------------------

void TDocViewEditor::SetOptions(TDocViewOptions AValue)
{
    // Each entry binds an option to its member pointer by reference, so creating or deleting
    // through p.Panel changes the member itself.
    const struct
    {
        TDocViewOption Option;
        QPointer<QWidget> &Panel;
    } panels[] = {{TDocViewOption::Toolbar, FFormDocToolbar},
                  {TDocViewOption::LayerList, FFormDocLayer},
                  {TDocViewOption::PropEditor, FFormDocProp}};
    for (const auto &p : panels) {
        // A panel that exists and is still asked for is kept as it is; deleting a panel's widget
        // sets its QPointer back to null.
        if (AValue.Contains(p.Option) && !p.Panel)
            p.Panel = TDocPanels::Create(p.Option, *this);
        else if (!AValue.Contains(p.Option) && p.Panel)
            delete p.Panel.data();
    }
    FView.Options = AValue;
    // PlacePanels inserts only the panels that are not yet in a layout, so panels already placed
    // stay where they are.
    PlacePanels();
    emit FSignals->OptionsChanged();
    FSignals->RequestIdle();
}

QWidget *TDocViewEditor::Panel(TDocViewOption AOption) const
{
    switch (AOption) {
    case TDocViewOption::Toolbar: return FFormDocToolbar;
    case TDocViewOption::LayerList: return FFormDocLayer;
    case TDocViewOption::PropEditor: return FFormDocProp;
    default: return nullptr;
    }
}

void TDocViewEditor::PlacePanels()
{
    // The toolbar runs along the top above everything; the lists flank the page.
    if (FFormDocToolbar && FRootLayout->indexOf(FFormDocToolbar) < 0)
        FRootLayout->insertWidget(0, FFormDocToolbar);
    // insertWidget at 0 puts the layer list before the canvas box that MakeRulers added, so it
    // sits on the left; addWidget puts the property editor on the right.
    if (FFormDocLayer && FMiddleLayout->indexOf(FFormDocLayer) < 0)
        FMiddleLayout->insertWidget(0, FFormDocLayer);
    if (FFormDocProp && FMiddleLayout->indexOf(FFormDocProp) < 0)
        FMiddleLayout->addWidget(FFormDocProp);
}

// --- zoom, repaint, help ----------------------------------------------------------------------

void TDocViewEditor::Zoom(double AScaleDelta)
{
    // A delta of 0 means best fit; any other value multiplies the scale, so a delta of 1.25 at
    // scale 0.8 gives 1.0.
    if (AScaleDelta == 0)
        FControlViewer->BestFit(true);
    else
        FControlViewer->SetControlScale(FControlViewer->ControlScale() * AScaleDelta);
}

double TDocViewEditor::ZoomFactor() const
{
    return FControlViewer->ControlScale();
}

void TDocViewEditor::UpdateDocView()
{
    FControlViewer->UpdateAll();
    // processEvents runs the pending events now, the requested repaint among them, before this
    // returns.
    QCoreApplication::processEvents();
}

void TDocViewEditor::UpdateLayerList()
{
    emit FSignals->LayerListChanged();
}

void TDocViewEditor::EditorWait()
{
    // The composite editor's dialog calls this from its wait hook. The first call fits the page to
    // the viewer, and every call emits Idle.
    if (!FEditorWaitDone) {
        FEditorWaitDone = true;
        Zoom(0);
    }
    emit FSignals->Idle();
}

void TDocViewEditor::HelpOpen(const QString &AAnchor)
{
    TuHelp::Show(HelpUrl, AAnchor, this);
}

void TDocViewEditor::HomeClicked()
{
    if (OnTabHomeClick)
        OnTabHomeClick();
}

void TDocViewEditor::CloseClicked()
{
    if (OnBtnCloseClick)
        OnBtnCloseClick();
}

bool TDocViewEditor::EditCompositeTile(TDocLayer &ALayer)
{
    return TCompositeEditor::ShowEditor(ALayer, *this);
}

QAction *TDocViewEditor::Command(const QString &AName) const
{
    // Null before the commands exist and after the destructor has reset them.
    return FCommands ? FCommands->Action(AName) : nullptr;
}

void TDocViewEditor::SetShowPlotGrid(bool AValue)
{
    FShowPlotGrid = AValue;
    // The grid's frequency follows the document's units and DPI, with 10 marks. Hiding the grid
    // only sets its opacity to 0; SnapTargets checks FShowPlotGrid, so a hidden grid adds no
    // snapping.
    if (AValue) {
        FPlotGrid.Opacity = 0.9;
        FPlotGrid.SetFrequency(TuPlotGrid::FrequencyOf(FView.Units(), FView.DPI()));
        FPlotGrid.SetMarks(10);
    } else {
        FPlotGrid.Opacity = 0;
    }
    FControlViewer->UpdateAll();
}

void TDocViewEditor::SetShowSelection(bool AValue)
{
    FSelection.SetVisible(AValue);
    FControlViewer->UpdateAll();
}

// --- selection ----------------------------------------------------------------------------------

void TDocViewEditor::UpdateSelection(bool AUpdateProp)
{
    // Puts the frame around the selected layers. With exactly one layer the frame takes its
    // rotation; with several the frame is upright. The layer list is told in every case, the
    // property panel only when asked.
    const QRectF bounds = FView.SelectionBounds();
    const int count = FView.LayerSelectedCount();
    if (count == 0) {
        FSelection.SetVisible(false);
    } else {
        FSelection.SetRect(bounds);
        FSelection.SetRotationAngle(count == 1 ? FView.LayerFirstSelected()->RotationAngle() : 0);
        FSelection.SetVisible(true);
    }
    FControlViewer->UpdateAll();
    emit FSignals->LayerListChanged();
    if (AUpdateProp)
        PropFromView();
}

void TDocViewEditor::PropFromView()
{
    // Emitted only when a property panel exists.
    if (FFormDocProp)
        emit FSignals->PropFromViewRequested();
}

// --- keys -----------------------------------------------------------------------------------------

Qt::KeyboardModifiers TDocViewEditor::KeyModifiers() const
{
    // Built from the flags eventFilter keeps, not from a pointer event, so it reflects the last
    // key event seen anywhere in the application.
    Qt::KeyboardModifiers mods;
    mods.setFlag(Qt::ShiftModifier, KeyShiftIsDown);
    mods.setFlag(Qt::ControlModifier, KeyCtrlIsDown);
    return mods;
}

void TDocViewEditor::KeyDown(Qt::KeyboardModifiers AShift)
{
    // Each key event overwrites both flags from its modifiers; KeyUp records them the same way.
    KeyShiftIsDown = AShift.testFlag(Qt::ShiftModifier);
    KeyCtrlIsDown = AShift.testFlag(Qt::ControlModifier);
}

void TDocViewEditor::KeyUp(Qt::KeyboardModifiers AShift)
{
    KeyDown(AShift);
}

bool TDocViewEditor::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Drags that carry URLs are accepted over the viewport so a drop can follow; other drags go on
    // to normal handling.
    if (AWatched == FControlViewer->viewport()) {
        if (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(AEvent);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (AEvent->type() == QEvent::Drop) {
            // The local files are passed on with the page point under the pointer. The drop is
            // consumed even when none of its URLs is a local file, so the viewer never receives
            // it.
            auto *drop = static_cast<QDropEvent *>(AEvent);
            QStringList paths;
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths.append(url.toLocalFile());
            if (!paths.isEmpty()) {
                drop->acceptProposedAction();
                emit FSignals->FilesDropped(paths, FControlViewer->ViewportToPage(drop->position()));
            }
            return true;
        }
    }
    // Shift and Ctrl are noted wherever the key event goes, so the editor sees them also
    // inside a dialog that hosts it.
    if (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        if (AEvent->type() == QEvent::KeyPress)
            KeyDown(key->modifiers());
        else
            KeyUp(key->modifiers());
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

// --- painting -------------------------------------------------------------------------------------

void TDocViewEditor::PaintPage(QPainter &ACanvas, const QRect &AExposed)
{
    (void)AExposed;
    // Draws the page through the compositor at the viewer's scale. Then, in page units, it draws
    // the grid clipped to the page, the guides with any guide being pulled from a ruler, the frame
    // and, during a drag, the smart-guide lines.
    const double zoom = FControlViewer->ControlScale();
    TPageRenderOptions options;
    options.Scale = zoom;
    options.UseCache = true;
    options.DrawPageStroke = true;
    options.DrawFailedLayers = true;
    try {
        // The scope lasts only for the compositor's paint: with tiles switched off, layers show
        // their stored preview and get their tiles back afterwards, even if painting throws.
        const TStoredPreviewScope previews(FView, FTiles && !FTiles->ShowTiles());
        TPageCompositor::Paint(FView, ACanvas, options);
    } catch (const std::exception &) {
        // Only the page fill or outline could fail here; the frame still shows.
    }
    ACanvas.save();
    ACanvas.scale(zoom, zoom);
    const TDocument &page = *FView.Document();
    ACanvas.save();
    // Only the grid is clipped to the page; guides, the frame and smart guides are drawn after the
    // restore, so they can reach past the page edge.
    ACanvas.setClipRect(QRectF(0, 0, page.Width(), page.Height()), Qt::IntersectClip);
    FPlotGrid.Paint(ACanvas, QSizeF(page.Width(), page.Height()));
    ACanvas.restore();
    FGuides.Paint(ACanvas, QSizeF(page.Width(), page.Height()), zoom, FPendingGuide ? &*FPendingGuide : nullptr);
    FSelection.Paint(ACanvas);
    if (FSelection.Dragging() && !FSnapLines.isEmpty()) {
        // Smart guides: what the frame meets, a little beyond both ends.
        ACanvas.setRenderHint(QPainter::Antialiasing, false);
        // The pen width and the overhang are in page units. At zoom 2 the line is one screen pixel
        // wide and reaches 4 page units, 8 screen pixels, past each end.
        ACanvas.setPen(QPen(QColor::fromRgba(CSmartGuideColor), 1 / zoom));
        const double over = 8 / zoom;
        for (const TSnapLine &line : FSnapLines)
            if (line.Orientation == Qt::Vertical)
                ACanvas.drawLine(QPointF(line.Pos, line.From - over), QPointF(line.Pos, line.To + over));
            else
                ACanvas.drawLine(QPointF(line.From - over, line.Pos), QPointF(line.To + over, line.Pos));
    }
    ACanvas.restore();
}

// --- pointer ----------------------------------------------------------------------------------

bool TDocViewEditor::MousePress(QMouseEvent *AEvent, const QPointF &APagePoint)
{
    // Returns false only for a press outside the page that neither a guide nor the frame took.
    if (DisableMouseEvents)
        return true;
    const Qt::KeyboardModifiers mods = AEvent->modifiers();
    const bool toggle = mods & (Qt::ShiftModifier | Qt::ControlModifier);
    const TSelectionHandle h = FSelection.HandleAt(APagePoint);
    // A guide lies over the layers, not over the frame's handles.
    if (h == TSelectionHandle::Outside || h == TSelectionHandle::Inside) {
        // FGuideDrag keeps the grabbed guide's index until release; -1 means no guide is being
        // dragged.
        FGuideDrag = GuideAt(APagePoint);
        if (FGuideDrag >= 0)
            return true;
    }
    // With Shift or Ctrl a press inside the frame reaches the layer beneath, so a
    // selected layer can be taken out of the selection.
    if (h != TSelectionHandle::Outside && !(toggle && h == TSelectionHandle::Inside)) {
        // Alt is passed to the frame. Both stored bounds start at the frame's rectangle, so
        // SelectionTrack moves layers from there step by step.
        if (FSelection.MouseDown(APagePoint, mods & Qt::AltModifier)) {
            FSelectionOldBounds = FSelection.Rect();
            FSelectionMouseDownBounds = FSelection.Rect();
            // This stays set until SelectionChange clears it when the drag ends.
            FSignals->SelectionDragging = true;
            return true;
        }
    }
    const TDocument &page = *FView.Document();
    if (!QRectF(0, 0, page.Width(), page.Height()).contains(APagePoint))
        return false;
    // With Shift or Ctrl the layer under the pointer is toggled; a plain press selects only that
    // layer; a press on empty page clears the selection.
    if (TDocLayer *layer = TuHitTest::LayerAt(FView, APagePoint)) {
        if (toggle) {
            layer->SetIsSelected(!layer->IsSelected());
        } else {
            FView.SelectAll(false, false);
            layer->SetIsSelected(true);
        }
        PropFromView();
    } else {
        FView.SelectAll(false, false);
    }
    return true;
}

void TDocViewEditor::MouseMove(QMouseEvent *AEvent, const QPointF &APagePoint)
{
    // The rulers follow the pointer. A guide being dragged takes the move; otherwise only a frame
    // drag continues.
    if (FRulerTop) {
        FRulerTop->SetPointer(APagePoint.x());
        FRulerLeft->SetPointer(APagePoint.y());
    }
    if (FGuideDrag >= 0 && FGuideDrag < FGuides.Items.size()) {
        TuGuides::TGuide &guide = FGuides.Items[FGuideDrag];
        // A horizontal guide holds a y position, a vertical guide an x position.
        guide.Pos = guide.Orientation == Qt::Horizontal ? APagePoint.y() : APagePoint.x();
        FControlViewer->UpdateAll();
        return;
    }
    if (DisableMouseEvents || !FSelection.Dragging())
        return;
    // Set before the frame moves, so SnapFrame reads whether Alt is held for this move.
    FSnapSuspended = AEvent->modifiers() & Qt::AltModifier;
    FSelection.MouseMove(APagePoint);
    FSelectionMouseMoveBounds = FSelection.Rect();
}

void TDocViewEditor::MouseRelease(QMouseEvent *AEvent, const QPointF &APagePoint)
{
    if (FGuideDrag >= 0) {
        // Dragged back onto a ruler (off the page's viewport), the guide goes.
        const QPoint at = FControlViewer->PageToViewport(APagePoint).toPoint();
        // A guide released where the viewport rectangle does not contain it is removed, for
        // example when it is dragged back onto a ruler.
        if (!FControlViewer->viewport()->rect().contains(at) && FGuideDrag < FGuides.Items.size())
            FGuides.Items.removeAt(FGuideDrag);
        FGuideDrag = -1;
        FControlViewer->UpdateAll();
        return;
    }
    if (!FSelection.Dragging())
        return;
    // Read before MouseUp ends the drag: an unmoved press inside the frame counts as a click.
    const bool click = !FSelection.Moved() && FSelection.ActiveHandle() == TSelectionHandle::Inside;
    FSelection.MouseUp();
    // A click (no drag) on one of several selected layers keeps only that one.
    if (click && !DisableMouseEvents && !(AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
        FView.LayerSelectedCount() > 1) {
        TDocLayer *layer = TuHitTest::LayerAt(FView, APagePoint);
        if (layer && layer->IsSelected()) {
            FView.SelectAll(false, false);
            layer->SetIsSelected(true);
        }
    }
}

Qt::CursorShape TDocViewEditor::MouseHover(const QPointF &APagePoint)
{
    if (FRulerTop) {
        FRulerTop->SetPointer(APagePoint.x());
        FRulerLeft->SetPointer(APagePoint.y());
    }
    if (DisableMouseEvents)
        return Qt::ArrowCursor;
    // Moving the frame without a drag updates its hot handle. Outside the handles, a guide under
    // the pointer gets a split cursor; otherwise the cursor is the handle's own.
    FSelection.MouseMove(APagePoint);
    const TSelectionHandle h = FSelection.HotHandle();
    if (h == TSelectionHandle::Outside || h == TSelectionHandle::Inside) {
        const int guide = GuideAt(APagePoint);
        // A horizontal guide is dragged up and down, hence the vertical split cursor.
        if (guide >= 0)
            return FGuides.Items[guide].Orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor;
    }
    return TSelectionEx::CursorOf(h);
}

void TDocViewEditor::CanvasContextMenu(const QPointF &APagePoint, const QPoint &AGlobalPos, bool AKeyboard)
{
    // From the keyboard, the menu targets the selection and opens at its centre, or at the
    // viewport's centre when nothing is selected. With the mouse, it targets the selection when
    // pressed inside the frame over an unlocked layer or no layer; otherwise it targets the
    // topmost layer under the pointer.
    if (DisableMouseEvents)
        return;
    QList<TDocLayer *> targets;
    QPoint at = AGlobalPos;
    if (AKeyboard) {
        targets = TuContextMenus::Targets(*this, nullptr, true);
        const QPointF middle = targets.isEmpty() ? QPointF(FControlViewer->viewport()->rect().center())
                                                 : FControlViewer->PageToViewport(FSelection.Rect().center());
        at = FControlViewer->viewport()->mapToGlobal(middle.toPoint());
    } else {
        // Locked layers too: the menu can unlock them.
        TDocLayer *layer = TuHitTest::TopmostAt(FView, APagePoint, [](const TDocLayer &) { return true; });
        const bool inFrame = FSelection.HandleAt(APagePoint) != TSelectionHandle::Outside;
        targets = inFrame && (!layer || !layer->IsLocked()) ? TuContextMenus::Targets(*this, nullptr, true)
                                                             : TuContextMenus::Targets(*this, layer, false);
    }
    // Errors from the menu are shown here rather than passed out of the event handler.
    try {
        TuContextMenus::Show(*this, targets, at, this);
    } catch (...) {
        TuErrorPresenter::Show(this, EKvError::CurrentReason());
    }
}

void TDocViewEditor::KeyboardContextMenu()
{
    // With focus inside the layer list, the list shows its own menu at its selection. Otherwise
    // the canvas menu opens in keyboard mode, which ignores the point arguments.
    auto *layers = qobject_cast<TFormDocLayer *>(FFormDocLayer.data());
    QWidget *focus = QApplication::focusWidget();
    if (layers && focus && layers->isAncestorOf(focus))
        layers->ShowContextMenuAtSelection();
    else
        CanvasContextMenu(QPointF(), QPoint(), true);
}

void TDocViewEditor::SelectionTrack()
{
    // The flag blocks a nested track while layers are being adjusted. Each step moves the layers
    // from the last tracked bounds to the new ones, then takes the new bounds as the next base, so
    // each step applies only its own change.
    if (DisableMouseEvents || FSelectionTrackActive)
        return;
    FSelectionTrackActive = true;
    FSelectionNewBounds = FSelection.Rect();
    FView.AdjustLayers(FSelectionOldBounds, FSelectionNewBounds, true);
    FSelectionOldBounds = FSelectionNewBounds;
    PropFromView();
    FControlViewer->UpdateAll();
    FSelectionTrackActive = false;
}

void TDocViewEditor::SelectionChange()
{
    // Ends a frame drag: clears the smart guides and adds one undo step for the whole drag, unless
    // mouse events are disabled.
    FSignals->SelectionDragging = false;
    FSnapLines.clear();
    FControlViewer->UpdateAll();
    if (!DisableMouseEvents)
        FView.UndoAdd();
    FSignals->RequestIdle();
}

// --- rulers, guides, snapping -------------------------------------------------------------------

void TDocViewEditor::MakeRulers()
{
    // The page's viewer with a ruler above and one at the left; the corner names the unit.
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("CanvasBox"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // These lambdas read the units and DPI each time they are called, so the rulers follow later
    // changes to the document.
    auto units = [this] { return FView.Units(); };
    auto dpi = [this] { return double(FView.DPI()); };
    FRulerTop = new TuRuler(Qt::Horizontal, *FControlViewer, units, dpi);
    FRulerLeft = new TuRuler(Qt::Vertical, *FControlViewer, units, dpi);
    FRulerCorner = new QLabel;
    FRulerCorner->setObjectName(QStringLiteral("RulerUnit"));
    FRulerCorner->setFixedSize(TuRuler::CThickness, TuRuler::CThickness);
    FRulerCorner->setAlignment(Qt::AlignCenter);
    QFont font = FRulerCorner->font();
    font.setPixelSize(9);
    FRulerCorner->setFont(font);
    FRulerCorner->setAutoFillBackground(true);
    QPalette pal = FRulerCorner->palette();
    pal.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    FRulerCorner->setPalette(pal);
    grid->addWidget(FRulerCorner, 0, 0);
    grid->addWidget(FRulerTop, 0, 1);
    grid->addWidget(FRulerLeft, 1, 0);
    grid->addWidget(FControlViewer, 1, 1);
    FMiddleLayout->addWidget(box, 1);
    auto showUnit = [this] { FRulerCorner->setText(TuRulerScale::UnitName(FView.Units())); };
    // The unit name is refreshed whenever the viewer reports a view change.
    connect(FControlViewer, &TuControlViewer::ViewChanged, FRulerCorner, showUnit);
    showUnit();
    for (TuRuler *ruler : {FRulerTop, FRulerLeft}) {
        // The top ruler makes horizontal guides, the left one vertical guides.
        const Qt::Orientation guide = ruler == FRulerTop ? Qt::Horizontal : Qt::Vertical;
        // Dragging from a ruler shows a pending guide; dropping it adds the guide only when it is
        // released over the viewport.
        ruler->OnGuideDrag = [this, guide](const QPointF &APos) { PullGuide(guide, APos, false, false); };
        ruler->OnGuideDrop = [this, guide](const QPointF &APos, bool AOver) { PullGuide(guide, APos, true, AOver); };
    }
}

TuRuler *TDocViewEditor::Ruler(Qt::Orientation AOrientation) const
{
    return AOrientation == Qt::Horizontal ? FRulerTop : FRulerLeft;
}

bool TDocViewEditor::ShowRulers() const
{
    // isHidden reflects an explicit hide, so the answer holds even before the editor is shown.
    return !FRulerTop->isHidden();
}

void TDocViewEditor::SetShowRulers(bool AValue)
{
    FRulerTop->setVisible(AValue);
    FRulerLeft->setVisible(AValue);
    FRulerCorner->setVisible(AValue);
}

void TDocViewEditor::PullGuide(Qt::Orientation AOrientation, const QPointF &AViewportPos, bool ADrop,
                               bool AOverViewport)
{
    // The ruler's viewport position is converted to page units; a horizontal guide takes y, a
    // vertical guide x.
    const QPointF page = FControlViewer->ViewportToPage(AViewportPos);
    const TuGuides::TGuide guide{AOrientation, AOrientation == Qt::Horizontal ? page.y() : page.x()};
    if (!ADrop)
        FPendingGuide = guide;
    else {
        FPendingGuide.reset();
        if (AOverViewport)
            FGuides.Items.append(guide);
    }
    FControlViewer->UpdateAll();
}

int TDocViewEditor::GuideAt(const QPointF &APagePoint) const
{
    // The grip distance in screen pixels becomes page units, so at scale 0.5 a grip of 4 pixels is
    // 8 units.
    return FGuides.At(APagePoint, CGuideGrip / FControlViewer->ControlScale());
}

TuSnapping TDocViewEditor::SnapTargets() const
{
    // Collects what a dragged frame may snap to: the page size, the page-space bounds of each
    // visible unselected layer, the guide positions, the grid step when the grid is shown (0
    // otherwise) and the tolerance in page units.
    TuSnapping snapping;
    const TDocument &page = *FView.Document();
    snapping.Page = QSizeF(page.Width(), page.Height());
    for (int i = 0; i < FView.LayerCount(); ++i) {
        const TDocLayer *layer = FView.GetLayers(i);
        // Selected layers are left out, since they move with the frame.
        if (layer->Visible() && !layer->IsSelected())
            snapping.Objects.append(
                TuHitTest::LayerToPage(*layer).mapRect(QRectF(0, 0, layer->Width(), layer->Height())));
    }
    snapping.GuidesX = FGuides.Positions(Qt::Vertical);
    snapping.GuidesY = FGuides.Positions(Qt::Horizontal);
    snapping.GridStep = FShowPlotGrid ? FPlotGrid.Frequency() : 0;
    snapping.Tolerance = CSnapDistance / FControlViewer->ControlScale();
    return snapping;
}

QRectF TDocViewEditor::SnapFrame(const QRectF &AProposed, TSelectionHandle AHandle)
{
    // The smart-guide lines are cleared on each call, so none linger. The proposal comes back
    // unchanged when Alt is held or snapping is off in the settings.
    FSnapLines.clear();
    if (FSnapSuspended || !FSettings->Snapping())
        return AProposed;
    const TuSnapping snapping = SnapTargets();
    if (AHandle == TSelectionHandle::Inside) {
        // A turned frame snaps with the box around it.
        QTransform turn;
        turn.translate(AProposed.center().x(), AProposed.center().y());
        turn.rotate(FSelection.RotationAngle());
        turn.translate(-AProposed.width() / 2, -AProposed.height() / 2);
        const QRectF box = turn.mapRect(QRectF(QPointF(0, 0), AProposed.size()));
        const TSnapResult snapped = snapping.Move(box);
        FSnapLines = snapped.Lines;
        return AProposed.translated(snapped.Rect.topLeft() - box.topLeft());
    }
    // Resizing a turned frame would move its edges off the axes.
    if (FSelection.RotationAngle() != 0)
        return AProposed;
    // EdgeX and EdgeY name the edges the handle moves; a 0 leaves that axis unsnapped.
    const TSnapResult snapped = snapping.Resize(AProposed, EdgeX(AHandle), EdgeY(AHandle));
    FSnapLines = snapped.Lines;
    return snapped.Rect;
}
