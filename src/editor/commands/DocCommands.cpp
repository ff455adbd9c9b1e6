/*
 * Wires the document editor's commands: one action table for toolbar and menu commands, whose
 * shortcuts work inside the host widget, and one for arrow-key moves, whose shortcuts work inside
 * the canvas. The rows call into the view, the editor controls, the session (opening, saving,
 * recent files) and the file dialog. Before any main command the table's hook ends a pending
 * arrow-key burst and hands the modified state to the file dialog; afterwards, and at each idle
 * signal, Update recomputes both tables' states. Arrow moves collect into one undo step: the first
 * move of a burst snapshots, and the single-shot timer, the next command or the session's sync
 * ends the burst with a second snapshot.
 */
#include "editor/commands/DocCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/UndoStringList.h"
#include "editor/canvas/PageBounds.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocSession.h"
#include "editor/commands/EditorControls.h"
#include "editor/commands/FillIn.h"
#include "editor/commands/PagePrint.h"
#include "editor/core/DocViewSignals.h"
#include "editor/core/EditorSettings.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/core/TilePreparation.h"
#include "editor/core/TileScheduler.h"
#include "editor/dialogs/Dlg.h"
#include "editor/dialogs/DlgProgressSink.h"
#include "editor/dialogs/FormDocPage.h"
#include "editor/files/FileDialog.h"
#include "global/Errors.h"
#include "global/Path.h"
#include "global/Str.h"
#include "render/ImageExport.h"

namespace {

// Dropped files are matched against this without regard to letter case; it is also the extension
// the layout pickers use.
const QString CLayoutExt = QStringLiteral(".KvLayout");
// Both letter cases: the pickers match patterns case-sensitively on this platform.
const QString CImageFilter = QStringLiteral(
    "Jpeg Image (*.jpg)|*.jpg;*.JPG|Png Image (*.png)|*.png;*.PNG|PDF Document (*.pdf)|*.pdf;*.PDF");
// A pause this long after a move key ends the burst of moves that makes one undo step.
constexpr int CNudgeBurstMs = 600;

// False also when the editor has no such panel.
bool PanelShown(const IEditorControls &AEditor, TDocViewOption APanel)
{
    const QWidget *panel = AEditor.Panel(APanel);
    return panel && !panel->isHidden();
}

void TogglePanel(const IEditorControls &AEditor, TDocViewOption APanel)
{
    // Flips the panel's visibility; an editor without that panel ignores the toggle.
    if (QWidget *panel = AEditor.Panel(APanel))
        panel->setVisible(panel->isHidden());
}

} // namespace

TDocCommands::TDocCommands(IEditorControls &AEditor)
    : FEditor(AEditor), FView(AEditor.View()), FHost(&AEditor.Widget()), FDlg(TuDlgEx::CreateDlg())
{
    // The main table snapshots through the view and, after each command, refreshes both tables and
    // the file dialog through Update.
    FTable = new TuActionTable(this);
    FTable->ErrorHost = FHost;
    FTable->OnUndoAdd = [this] { FView.UndoAdd(); };
    // The burst is flushed first, so it becomes its own undo step before the command's snapshots,
    // and the modified flag then already includes it.
    FTable->OnBeforeRun = [this] {
        FlushNudge();
        FFileDialog->SetIsModified(IsModified());
    };
    FTable->OnAfterRun = [this] { Update(); };
    // The key table has neither an undo hook nor an after hook: Nudge takes its own snapshots, and
    // the table falls back to refreshing only its own rows.
    FKeyTable = new TuActionTable(this);
    FKeyTable->ErrorHost = FHost;
    // Single-shot and restarted by every move, so it fires only after a pause of the burst length.
    FNudgeTimer = new QTimer(this);
    FNudgeTimer->setSingleShot(true);
    FNudgeTimer->setInterval(CNudgeBurstMs);
    connect(FNudgeTimer, &QTimer::timeout, this, &TDocCommands::FlushNudge);

    FFileDialog = new TuFileDialog(FHost, this);
    FFileDialog->InitFileDialogs(QStringLiteral("Open layout"), QStringLiteral("Save layout"),
                                 QStringLiteral("KvLayout"), QStringLiteral("Layout file"), CLayoutExt);
    FFileDialog->InitStyle(*FDlg);
    // The session shares the file dialog, which must be set up first; its sync hook does the same
    // flush as the table's before-run hook.
    FSession = std::make_unique<TDocSession>(AEditor, *FFileDialog);
    FSession->OnSync = [this] {
        FlushNudge();
        FFileDialog->SetIsModified(IsModified());
    };
    FSession->OnChanged = [this] { Update(); };
    // The actions must exist before InitActions fetches them by name; an unknown name would give
    // it nullptr.
    CreateActions();
    CreateKeyActions();
    FFileDialog->InitActions(Action(QStringLiteral("ActionFileNew")), Action(QStringLiteral("ActionFileOpen")),
                             Action(QStringLiteral("ActionFileOpenMru")), Action(QStringLiteral("ActionFileSave")),
                             Action(QStringLiteral("ActionFileSaveAs")));
    // Keys work wherever the focus is inside this designer; a nested designer in a
    // dialog has its own.
    for (QAction *action : FTable->Actions())
        KeysInHost(action);
    // Arrow shortcuts fire only while the focus is in the canvas or its children, leaving the
    // arrow keys to the other widgets of the designer.
    for (QAction *action : FKeyTable->Actions()) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        FEditor.Canvas()->addAction(action);
    }
    connect(&FEditor.Signals(), &TDocViewSignals::FilesDropped, this,
            [this](const QStringList &APaths) { FilesDropped(APaths); });
    // Their states are current also without a toolbar (a context menu shows them).
    connect(&FEditor.Signals(), &TDocViewSignals::Idle, this, &TDocCommands::Update);
}

TDocCommands::~TDocCommands() = default;

void TDocCommands::KeysInHost(QAction *AAction)
{
    // The shortcut fires only while the focus is inside the host widget or its children.
    AAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FHost->addAction(AAction);
}

QAction *TDocCommands::Add(TActionRow ARow)
{
    QAction *action = FTable->Add(std::move(ARow));
    KeysInHost(action);
    return action;
}

QAction *TDocCommands::Action(const QString &AName) const
{
    return FTable->Action(AName);
}

TuDlg &TDocCommands::Dlg() const
{
    // The owning window is set anew on each use, falling back to the application's main form when
    // there is no host.
    FDlg->MainForm = FHost ? FHost->window() : TuDlgEx::AppMainForm();
    return *FDlg;
}

void TDocCommands::CreateActions()
{
    TDocView &view = FView;
    IEditorControls &editor = FEditor;
    auto selected = [&view] { return view.LayerSelectedCount() > 0; };
    // A view on another document's files (the composite tile editor) has no file of
    // its own: opening, starting anew or saving would replace or clean the lender's.
    auto ownsFiles = [&view] { return !view.FileContainerBorrowed(); };
    // Snapshots before and after: every change is undoable and counts as a change,
    // also the first one after a file was opened.
    const TUndoSnapshot undo = TUndoSnapshot::BeforeAndAfter;
    // Commands that leave the layers untouched, or take their own snapshot (Fill in), use none.
    const TUndoSnapshot none = TUndoSnapshot::None;
    // Rows go straight to the table here; the constructor binds their shortcuts to the host
    // afterwards.
    auto add = [this](TActionRow ARow) { FTable->Add(std::move(ARow)); };

    // --- document files ---
    add({"ActionFileNew", "File", "New", "Start new empty document...", {QKeySequence::New}, "document-new", false, none,
         ownsFiles, {}, [this] { NewDocument(); }});
    // Fields follow TActionRow: name, category, caption, hint, shortcuts, icon, toggle, undo,
    // check, checked, run; an empty {} leaves a function unset, so a row without a check is always
    // enabled.
    add({"ActionFileOpen", "File", "Open", "Open document...", {QKeySequence::Open}, "document-open", false, none,
         ownsFiles, {}, [this] { FSession->OpenPicked(); }});
    add({"ActionFileOpenMru", "File", "Recent", "Select document to open from recently list...", {},
         "document-open-recent", false, none, ownsFiles, {}, [this] { FSession->OpenRecent(); }});
    add({"ActionFileSave", "File", "Save", "Save document", {QKeySequence::Save}, "document-save", false, none, ownsFiles,
         {}, [this] { FSession->Save(); }});
    add({"ActionFileSaveAs", "File", "Save as", "Save document under a new filename...", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         "document-save-as", false, none, ownsFiles, {}, [this] { FSession->SaveAs(); }});
    add({"ActionFileSaveImage", "File", "Save image", "Save image of document...",
         {QKeySequence(Qt::CTRL | Qt::Key_E)}, "document-export", false, none, ownsFiles, {}, [this] { SaveImageAs(); }});
    add({"ActionFilePrint", "File", "Print", "Print the page...", {QKeySequence::Print}, "document-print", false, none,
         ownsFiles, {}, [this] { PrintPage(); }});
    // Not limited by ownsFiles. The snapshots bracket the dialog, and the page is refitted only
    // when ShowPageSettings returns true.
    add({"ActionDocProperties", "File", "Document", "Edit document properties", {}, "document-properties", false, undo,
         {}, {}, [this] {
             if (ShowPageSettings(false))
                 FEditor.Zoom(0);
         }});
    // Enabled only while TuFillIn finds at least one name in the placeholders.
    add({"ActionFillIn", "File", "Fill in", "Fill in the values of the template (school, class, year...)", {},
         "code-variable", false, none, [&view] { return !TuFillIn::Names(view.Placeholders).isEmpty(); }, {},
         [this] { FillIn(); }});
    // An owner may supply HelpAnchor to open another help page than the toolbar's.
    add({"ActionToolbarHelp", "File", "Help", "Help", {QKeySequence::HelpContents}, "help-contents", false, none, {}, {},
         [this] { FEditor.HelpOpen(HelpAnchor ? HelpAnchor() : QStringLiteral("/help-kvdesigner-toolbar")); }});

    // --- clipboard ---
    add({"ActionClipboardCut", "Layer", "Cut", "Cut selected layers to clipboard", {QKeySequence::Cut}, "edit-cut",
         false, undo, selected, {}, [&view] { view.ClipboardCutSelected(false); }});
    add({"ActionClipboardCopy", "Layer", "Copy", "Copy selected layers to clipboard", {QKeySequence::Copy},
         "edit-copy", false, none, selected, {}, [&view] { view.ClipboardCopySelected(false, false); }});
    add({"ActionClipboardPaste", "Layer", "Paste", "Paste layers from clipboard", {QKeySequence::Paste}, "edit-paste",
         false, undo, {}, {}, [&view] { view.ClipboardPaste(false); }});
    add({"ActionClipboardCopyProperties", "Layer", "Copy properties", "Copy properties of selected layer to clipboard",
         {}, "draw-brush", false, none, {}, {}, [&view] { view.ClipboardCopyProperties(false); }});
    add({"ActionClipboardPasteProperties", "Layer", "Paste properties",
         "Paste properties to selected layers from clipboard", {}, "format-fill-color", false, undo, {}, {},
         [&view, &editor] {
             // The property editor reloads from the view, since the pasted properties changed the
             // selection under it.
             view.ClipboardPasteProperties(false);
             editor.PropFromView();
         }});

    // --- layers ---
    const struct
    {
        const char *Name, *Caption, *Hint, *Icon;
        TLayerType Type;
    } kinds[] = {
        {"ActionLayerAddText", "Text", "Add a text rectangle", "draw-text", TLayerType::Text},
        {"ActionLayerAddRectangle", "Rectangle", "Add a rectangle", "draw-rectangle", TLayerType::Rectangle},
        {"ActionLayerAddEllipse", "Ellipse", "Add an ellipse", "draw-ellipse", TLayerType::Ellipse},
        {"ActionLayerAddImage", "Image", "Add an image", "insert-image", TLayerType::Image},
        {"ActionLayerAddBarcode", "Code", "Add a barcode or qr code", "view-barcode-qr", TLayerType::Code},
        {"ActionLayerAddComposite", "Composite", "Add a composite", "kavora-composite", TLayerType::Composite},
        {"ActionLayerAddTeam", "Team", "Add a team", "kavora-team", TLayerType::Team},
    };
    // Each layer kind becomes one row; the type is passed as an int because AddLayer takes one.
    for (const auto &kind : kinds) {
        const int type = static_cast<int>(kind.Type);
        add({kind.Name, "Layer", kind.Caption, kind.Hint, {}, kind.Icon, false, undo, {}, {},
             [this, type] { AddLayer(type); }});
    }
    add({"ActionLayerFullSize", "Layer", "Full size", "Enlarge selected layers to full document size", {},
         "view-fullscreen", false, undo, selected, {}, [&view] { view.LayerFullSize(); }});
    add({"ActionLayerDelete", "Layer", "Delete", "Delete selected layer(s)", {QKeySequence::Delete}, "edit-delete",
         false, undo, selected, {}, [&view] { view.LayerDeleteSelected(); }});
    add({"ActionLayerDuplicate", "Layer", "Duplicate", "Duplicate selected layers",
         {QKeySequence(Qt::CTRL | Qt::Key_D)}, "edit-clone", false, undo, selected, {}, [this] { DuplicateSelected(); }});
    const struct
    {
        const char *Name, *Caption, *Hint, *Icon;
        QKeySequence Key;
        bool Up, Far;
    } arrange[] = {
        {"ActionArrangeFront", "Bring to front", "Bring selected layers to the front",
         "object-order-front", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight), true, true},
        {"ActionArrangeForward", "Bring forward", "Bring selected layers one step forward", "object-order-raise",
         QKeySequence(Qt::CTRL | Qt::Key_BracketRight), true, false},
        {"ActionArrangeBackward", "Send backward", "Send selected layers one step backward", "object-order-lower",
         QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), false, false},
        {"ActionArrangeBack", "Send to back", "Send selected layers to the back", "object-order-back",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft), false, true},
    };
    for (const auto &a : arrange) {
        const bool up = a.Up, far = a.Far;
        // One function serves both check and run: with ACheckOnly true it only reports whether the
        // selection can move that way, so the action dims when it cannot.
        auto move = [&view, up, far](bool ACheckOnly) {
            return up ? view.LayerMoveSelectedUp(far, ACheckOnly) : view.LayerMoveSelectedDown(far, ACheckOnly);
        };
        add({a.Name, "Layer", a.Caption, a.Hint, {a.Key}, a.Icon, false, undo, [move] { return move(true); }, {},
             [move] { move(false); }});
    }

    // Needs a property panel as well as a selection, because the run uses the panel without
    // testing it.
    add({"ActionLayerProperties", "Layer", "Properties", "Show the properties of the selected layers",
         {QKeySequence(Qt::ALT | Qt::Key_Return)}, "document-properties", false, none,
         [&view, &editor] { return view.LayerSelectedCount() > 0 && editor.Panel(TDocViewOption::PropEditor); }, {},
         [&editor] {
             QWidget *panel = editor.Panel(TDocViewOption::PropEditor);
             panel->setVisible(true);
             editor.PropFromView();
             panel->setFocus(Qt::OtherFocusReason);
         }});
    add({"ActionCompositeEditTile", "Layer", "Edit tile…", "Edit the tile layout of the selected composite", {},
         "kavora-composite", false, undo, [this] { return FirstSelectedComposite() != nullptr; }, {},
         [this] { EditTile(); }});

    // --- align ---
    const struct
    {
        const char *Name, *Caption, *Hint, *Icon;
        TLayerAlign Align;
    } aligns[] = {
        {"ActionAlignLeft", "Left", "Align selected layers to left", "align-horizontal-left", TLayerAlign::Left},
        {"ActionAlignHCenter", "Center", "Align selected layers horizontal centered", "align-horizontal-center",
         TLayerAlign::CenterH},
        {"ActionAlignRight", "Right", "Align selected layers to right", "align-horizontal-right", TLayerAlign::Right},
        {"ActionAlignTop", "Top", "Align selected layers to top", "align-vertical-top", TLayerAlign::Top},
        {"ActionAlignVCenter", "Middle", "Align selected layers vertical centered", "align-vertical-center",
         TLayerAlign::CenterV},
        {"ActionAlignBottom", "Bottom", "Align selected layers to bottom", "align-vertical-bottom",
         TLayerAlign::Bottom},
        {"ActionDistributeH", "Distribute horizontally", "Distribute selected layers horizontally",
         "distribute-horizontal", TLayerAlign::DistributeH},
        {"ActionDistributeV", "Distribute vertically", "Distribute selected layers vertically", "distribute-vertical",
         TLayerAlign::DistributeV},
    };
    // AlignToPage is read through this at every call, so changing it takes effect without
    // rebuilding the rows.
    for (const auto &a : aligns) {
        const TLayerAlign mode = a.Align;
        // Each mode asks for its own count: distributing needs one layer more.
        add({a.Name, "Align", a.Caption, a.Hint, {}, a.Icon, false, undo,
             [this, mode] { return FView.LayerSelectedAlign(mode, AlignToPage, true); }, {},
             [this, mode] { FView.LayerSelectedAlign(mode, AlignToPage, false); }});
    }

    // --- view ---
    add({"ActionZoomFit", "More", "Fit", "View complete document", {QKeySequence(Qt::CTRL | Qt::Key_0)},
         "zoom-fit-best", false, none, {}, {}, [&editor] { editor.Zoom(0); }});
    add({"ActionZoomIn", "More", "Zoom in", "Enlarge view",
         {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, "zoom-in", false, none, {}, {},
         [&editor] { editor.Zoom(IEditorControls::ZoomInStep); }});
    add({"ActionZoomOut", "More", "Zoom out", "Reduce view", {QKeySequence::ZoomOut}, "zoom-out", false, none, {}, {},
         [&editor] { editor.Zoom(IEditorControls::ZoomOutStep); }});
    // Toggle rows read their state through Checked and flip it in Run.
    add({"ActionViewGrid", "More", "Grid", "Show/hide grid", {}, "view-grid", true, none, {},
         [&editor] { return editor.ShowPlotGrid(); }, [&editor] { editor.SetShowPlotGrid(!editor.ShowPlotGrid()); }});
    add({"ActionViewSnap", "More", "Snap",
         "Snap to the page, other layers, guides and the grid while moving (hold Alt to move freely)", {}, "snap",
         true, none, {}, [&editor] { return editor.Settings().Snapping(); },
         [&editor] { editor.Settings().SetSnapping(!editor.Settings().Snapping()); }});
    add({"ActionViewRulers", "More", "Rulers", "Show/hide rulers (drag from a ruler to make a guide)", {}, "measure",
         true, none, {}, [&editor] { return editor.ShowRulers(); },
         [&editor] { editor.SetShowRulers(!editor.ShowRulers()); }});
    add({"ActionViewLayers", "More", "Layer list", "Show/hide layer list", {}, "layer-visible-on", true, none, {},
         [&editor] { return PanelShown(editor, TDocViewOption::LayerList); },
         [&editor] { TogglePanel(editor, TDocViewOption::LayerList); }});
    add({"ActionViewProperties", "More", "Property editor", "Show/hide layer property editor", {}, "view-list-details",
         true, none, {}, [&editor] { return PanelShown(editor, TDocViewOption::PropEditor); },
         [&editor] { TogglePanel(editor, TDocViewOption::PropEditor); }});
    add({"ActionViewPlaceholders", "More", "Placeholders", "Show/hide placeholders", {}, "code-variable", true, none,
         {}, [&view] { return view.ReplacePlaceHolders(); },
         [&view] { view.SetReplacePlaceHolders(!view.ReplacePlaceHolders()); }});
    add({"ActionLimitToPageBounds", "More", "Limit to page", "Limit moving layers to page bounds", {}, "snap-page",
         true, none, {}, [&editor] { return editor.LimitToPageBounds(); },
         [&editor] { editor.SetLimitToPageBounds(!editor.LimitToPageBounds()); }});
    // A pending move burst counts as undoable; the before-run hook turns it into a snapshot before
    // view.Undo runs, so the undo takes back the whole burst.
    add({"ActionUndo", "More", "Undo", "Undo last operation", {QKeySequence::Undo}, "edit-undo", false, none,
         [this] { return CanUndo(); }, {}, [&view] { view.Undo(); }});
    add({"ActionRedo", "More", "Redo", "Redo last operation",
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, "edit-redo", false,
         none, [&view] { return view.CanRedo(); }, {}, [&view] { view.Redo(); }});
    // RenderPreviews throws on failure; the table then shows "Render previews: reason".
    add({"ActionRenderImagePreview", "More", "Render previews", "Render preview of composites", {},
         "preview-render-on", false, none, {}, {}, [this] { RenderPreviews(); }});
    // A view setting: the canvas shows the stored previews; exports still prepare tiles.
    add({"ActionRenderNoImagePreview", "More", "No previews", "No preview of composites", {}, "preview-render-off",
         true, none, {}, [&editor] { return !editor.Tiles().ShowTiles(); },
         [&editor] { editor.Tiles().SetShowTiles(!editor.Tiles().ShowTiles()); }});
    add({"ActionToggleEasyMode", "More", "Easy Mode", "Toggle between default and easy mode", {}, {}, false, none, {},
         {}, [&editor] {
             // The options are edited on a copy and handed back through SetOptions; Update then
             // reads EasyModeTab to make saving always ask.
             TDocViewOptions options = editor.View().Options;
             if (options.Contains(TDocViewOption::EasyModeTab))
                 options.Exclude(TDocViewOption::EasyModeTab);
             else
                 options.Include(TDocViewOption::EasyModeTab);
             editor.SetOptions(options);
         }});
}

void TDocCommands::CreateKeyActions()
{
    const struct
    {
        const char *Name, *Caption;
        int Key;
        double Dx, Dy;
    } keys[] = {
        {"ActionMoveLeft", "Move left", Qt::Key_Left, -1, 0},
        {"ActionMoveRight", "Move right", Qt::Key_Right, 1, 0},
        {"ActionMoveUp", "Move up", Qt::Key_Up, 0, -1},
        {"ActionMoveDown", "Move down", Qt::Key_Down, 0, 1},
    };
    // Each key gets two rows: a step of 1 page unit and, with Shift, a step of 10 under the name
    // suffixed "Far". Their undo is None because Nudge groups its own snapshots.
    for (const auto &k : keys) {
        const double dx = k.Dx, dy = k.Dy;
        auto check = [this] { return FView.LayerSelectedCount() > 0; };
        FKeyTable->Add({k.Name, "Layer", k.Caption, QString(), {QKeySequence(k.Key)}, {}, false, TUndoSnapshot::None,
                        check, {}, [this, dx, dy] { Nudge(dx, dy); }});
        FKeyTable->Add({QString::fromLatin1(k.Name) + QStringLiteral("Far"), "Layer", k.Caption, QString(),
                        {QKeySequence(Qt::SHIFT | k.Key)}, {}, false, TUndoSnapshot::None, check, {},
                        [this, dx, dy] { Nudge(10 * dx, 10 * dy); }});
    }
}

// Runs after every main command and at idle; the key table is refreshed too, so the arrow keys are
// off without a selection.
void TDocCommands::Update()
{
    FTable->Update();
    FKeyTable->Update();
    FFileDialog->SetIsModified(IsModified());
    FFileDialog->SetSaveAlwaysAsks(FView.Options.Contains(TDocViewOption::EasyModeTab));
}

bool TDocCommands::CanUndo() const
{
    // A pending burst is not yet in the view's history, so it alone makes undo possible and the
    // document modified.
    return FNudgePending || FView.CanUndo();
}

bool TDocCommands::IsModified() const
{
    return FNudgePending || FView.IsModified();
}

void TDocCommands::SetNudgeBurstMs(int AValue)
{
    FNudgeTimer->setInterval(AValue);
}

// --- document files ---------------------------------------------------------------------------

void TDocCommands::NewDocument()
{
    // Unsaved changes are settled first, then the page dialog; cancelling either returns before
    // the filename is cleared.
    if (!FSession->ConfirmSaveChanges())
        return;
    if (!ShowPageSettings(true))
        return;
    // The new page is fitted and loses its filename before the session is told that a new document
    // started and the history is reset.
    FEditor.Zoom(0);
    FFileDialog->ClearFilename();
    FSession->NewStarted();
    FView.UndoReset();
}

bool TDocCommands::ShowPageSettings(bool ANewDocument)
{
    // Returns what ShowDocDialog returns; the caller refits only on true.
    TFormDocPage page;
    page.SetDocView(&FView);
    page.OnHelp = [this](const QString &AAnchor) { FEditor.HelpOpen(AAnchor); };
    return page.ShowDocDialog(ANewDocument);
}

void TDocCommands::SaveImage(const QString &APath)
{
    // Stale tiles are prepared first, whatever the canvas shows; the written page
    // replaces every placeholder that has a value.
    TDlgProgressSink panel(FHost->window());
    // An owner may supply the JPEG quality; otherwise the export's default applies.
    const TuCompositePage::TPageResult result =
        FEditor.Tiles().ExportPage(APath, JpegQuality ? JpegQuality() : TuImageExport::DefaultJpegQuality, &panel);
    const QString problems = TuTilePreparation::ProblemMessage(result.Problems);
    // A cancelled export reports nothing. Otherwise problems are told with the file name only: a
    // path ending in "class 5a.jpg" gives "\"class 5a.jpg\" is saved, but ...".
    if (!result.Cancelled && !problems.isEmpty())
        TuErrorPresenter::Show(FHost,
                               QStringLiteral("\"%1\" is saved, but not every photo of it could be read.")
                                   .arg(QFileInfo(APath).fileName()),
                               problems);
}

void TDocCommands::SaveImageAs()
{
    // The proposal: the layout's name with the page's default output format.
    QString proposed = FFileDialog->PickerFolder() + TuPath::PathDelim();
    const QString layout = FFileDialog->OpenFilename();
    if (!layout.isEmpty()) {
        // Only ".png" keeps PNG; any other output format, including an empty one, proposes ".jpg"
        // as the layout path's new extension.
        const QString ext = FView.OutputFormat == QLatin1String(".png") ? QStringLiteral(".png") : QStringLiteral(".jpg");
        proposed = TuPath::ChangeFileExt(layout, ext);
    }
    TuDlg &dlg = Dlg();
    // On acceptance ResultStr holds the chosen path; cancelling writes nothing.
    if (dlg.FileSaveAs(QStringLiteral("Save Image"), proposed, CImageFilter, QStringLiteral(".jpg")))
        SaveImage(dlg.ResultStr);
}

void TDocCommands::FillIn()
{
    // The action's check tests the same, so this only guards a direct call.
    if (TuFillIn::Names(FView.Placeholders).isEmpty())
        return;
    // What was filled in for this template before, where the document has those names.
    const QString templateName = FSession->TemplateName();
    // Starts from the document's own values; when there is a template name and a loader, the
    // values stored for it are applied to them by TuFillIn::Apply.
    QString shown = TuFillIn::Values(FView.Placeholders);
    if (!templateName.isEmpty() && OnLoadFillIn)
        shown = TuFillIn::Apply(shown, OnLoadFillIn(templateName));
    TFormFillIn form(shown);
    // Cancelling leaves both the document and the stored values unchanged.
    if (!Dlg().MsgCancelOK(QStringLiteral("Fill in|The values the page shows in place of its placeholders."))
             .Embed(&form, 1, 1, 1, 1)
             .Show())
        return;
    const QString values = form.Values();
    // The values are stored for the template even when they match the document.
    if (!templateName.isEmpty() && OnSaveFillIn)
        OnSaveFillIn(templateName, values);
    const QString placeholders = TuFillIn::Apply(FView.Placeholders, values);
    // Only a real change takes a snapshot, so confirming unchanged values adds no undo step.
    if (placeholders != FView.Placeholders) {
        FView.Placeholders = placeholders;
        FView.UndoAdd();
    }
    // The page shows what it will be written with.
    FView.SetReplacePlaceHolders(true);
    FView.Repaint();
}

void TDocCommands::PrintPage()
{
    // The printer's page settings come from the view before the dialog shows them.
    QPrinter printer(QPrinter::HighResolution);
    TuPagePrint::SetupPrinter(printer, FView);
    const QString layout = FFileDialog->OpenFilename();
    // The job is named after the layout's file, or a fixed name for an unsaved document.
    printer.setDocName(layout.isEmpty() ? QStringLiteral("Kavora page") : TuPath::ExtractFileName(layout));
    bool confirmed = false;
    // An owner may replace the Qt print dialog through PrintDialog.
    if (PrintDialog) {
        confirmed = PrintDialog(printer);
    } else {
        QPrintDialog dialog(&printer, FHost ? FHost->window() : nullptr);
        // No page range is offered: the document is one page.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (!confirmed)
        return;
    // What Save image would write: stale tiles prepared, placeholders replaced.
    TDlgProgressSink panel(FHost->window());
    // Rendering starts only after the dialog is confirmed, so a cancelled dialog costs nothing.
    const TuCompositePage::TPageResult result = FEditor.Tiles().RenderPage(&panel);
    // A cancelled render prints nothing and reports nothing.
    if (result.Cancelled)
        return;
    TuPagePrint::Print(FView, result.Page, printer);
    const QString problems = TuTilePreparation::ProblemMessage(result.Problems);
    if (!problems.isEmpty())
        TuErrorPresenter::Show(FHost, QStringLiteral("The page is printed, but not every photo of it could be read."),
                               problems);
}

// --- layers ---------------------------------------------------------------------------------------

void TDocCommands::AddLayer(int ALayerType)
{
    // Clearing the selection first leaves only the new layer selected; LayerAdd may return
    // nullptr, and then nothing is selected.
    FView.SelectAll(false, false);
    TDocLayer *layer = FView.LayerAdd(static_cast<TLayerType>(ALayerType));
    if (layer)
        layer->SetIsSelected(true);
}

void TDocCommands::DuplicateSelected()
{
    // The copies are appended after the existing layers, so the old count is the index of the
    // first copy.
    const int first = FView.LayerCount();
    // Taken before SelectAll below clears the selection.
    const QString copies = FView.LayersSaveToText(true, false, false);
    FView.SelectAll(false, false);
    // Hashes as a paste gives them: a composite copy keeps its tile's embedded pictures.
    if (TDocLayer *last = FView.LayersAddFromText(copies, false))
        last->Hash = TuStr::HashShort32NewGuid();
    // A step aside, so the copies show; on the page when moving is limited to it.
    const TDocument &page = *FView.Document();
    // The offset is a hundredth of the longer page side, rounded, at least 1: a 2480 x 3508 page
    // gives round(35.08) = 35, a 30 x 20 page gives round(0.3) = 0, raised to 1.
    const double step = std::max(1.0, std::round(std::max(page.Width(), page.Height()) / 100.0));
    // Every layer from the old count up is a copy: each is moved, kept on the page if limited, and
    // selected.
    for (int i = first; i < FView.LayerCount(); ++i) {
        TDocLayer *layer = FView.GetLayers(i);
        QRectF bounds = layer->BoundsRect().translated(step, step);
        if (FEditor.LimitToPageBounds())
            bounds = TuPageBounds::MovedInside(bounds, QSizeF(page.Width(), page.Height()));
        layer->SetBoundsRect(bounds);
        layer->SetIsSelected(true);
    }
    FView.Repaint();
}

TDocLayer *TDocCommands::FirstSelectedComposite() const
{
    // Searches from index 0 up and returns the first match.
    for (int i = 0; i < FView.LayerCount(); ++i) {
        TDocLayer *layer = FView.GetLayers(i);
        if (layer->IsSelected() && layer->LayerType() == TLayerType::Composite)
            return layer;
    }
    return nullptr;
}

void TDocCommands::EditTile()
{
    TDocLayer *layer = FirstSelectedComposite();
    // Nothing further happens when no composite is selected or EditCompositeTile returns false.
    if (!layer || !FEditor.EditCompositeTile(*layer))
        return;
    // The new tile layout makes the tiles stale: the designer prepares them.
    FEditor.PropFromView();
    FEditor.Tiles().Schedule();
}

void TDocCommands::RenderPreviews()
{
    // Repaints before throwing, so what was prepared shows; the table presents the thrown error.
    const QString error = TuTilePreparation::Run(FEditor);
    FView.Repaint();
    if (!error.isEmpty())
        throw EKvError(error);
}

void TDocCommands::Nudge(double ADx, double ADy)
{
    // Without a selection no snapshot is taken and no burst starts.
    if (FView.LayerSelectedCount() == 0)
        return;
    // The first move of a burst records the state before it.
    if (!FNudgePending)
        FView.UndoAdd();
    FNudgePending = true;
    // The selection moves as one box, so the limit keeps the whole group on the page: a selection
    // at x = 0 moved by -1 is moved back inside, moved equals old, and nothing is adjusted, though
    // the burst still goes on.
    const QRectF old = FView.SelectionBounds();
    QRectF moved = old.translated(ADx, ADy);
    if (FEditor.LimitToPageBounds()) {
        const TDocument &page = *FView.Document();
        moved = TuPageBounds::MovedInside(moved, QSizeF(page.Width(), page.Height()));
    }
    if (moved != old) {
        FView.AdjustLayers(old, moved, true);
        FView.UpdateSelection();
        FView.Repaint();
        FEditor.PropFromView();
    }
    // Every move restarts the pause, so the burst ends only after the keys rest for the burst
    // length.
    FNudgeTimer->start();
}

void TDocCommands::FlushNudge()
{
    // Called by the timer, the before-run hook and the session's sync; without a pending burst it
    // does nothing.
    if (!FNudgePending)
        return;
    FNudgePending = false;
    // The timer is stopped, so a flush by a command is not followed by a second one.
    FNudgeTimer->stop();
    FView.UndoAdd();
    // CanUndo and IsModified have changed, so the states are recomputed.
    Update();
}

void TDocCommands::FilesDropped(const QStringList &APaths)
{
    QString layout;
    // The first layout file in the drop wins; all other paths are ignored.
    for (const QString &path : APaths)
        if (path.endsWith(CLayoutExt, Qt::CaseInsensitive)) {
            layout = path;
            break;
        }
    // A view borrowing another document's files takes no dropped layouts, like its open commands.
    if (layout.isEmpty() || FView.FileContainerBorrowed())
        return;
    // Out of the drop event: the questions and the loading run their own event loops.
    QTimer::singleShot(0, this, [this, layout] { FSession->OpenAsked(layout); });
}
