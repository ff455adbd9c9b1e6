#pragma once
// The designer's commands behind the toolbar: document files, clipboard, adding and
// arranging layers, aligning, view toggles, composite previews and the image export,
// each a named action with its hint, shortcut and icon; plus the keys that move the
// selected layers. Enabled and checked states come from the engine's check-only calls.
// The editor owns them; the toolbar shows them.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QPrinter;
class QTimer;
class QWidget;
class IEditorControls;
class TDocLayer;
class TDocSession;
class TDocView;
class TuActionTable;
class TuDlg;
class TuFileDialog;
struct TActionRow;

class TDocCommands : public QObject
{
    Q_OBJECT
public:
    // The commands' keys work inside the editor's widget, the dialogs lie over its window.
    explicit TDocCommands(IEditorControls &AEditor);
    ~TDocCommands() override;

    TuActionTable &Table() const { return *FTable; }
    // A command of a layer above (the panels' own), working as the others do.
    QAction *Add(TActionRow ARow);
    // The keys that move the selected layers (active while the page has the focus).
    TuActionTable &KeyTable() const { return *FKeyTable; }
    QAction *Action(const QString &AName) const;
    TuFileDialog &FileDialog() const { return *FFileDialog; }
    TuDlg &Dlg() const;

    // Align and distribute against the page instead of the selection.
    bool AlignToPage = false;
    // The help anchor of what the user looks at (the toolbar's active tab); unset, the
    // toolbar's page.
    std::function<QString()> HelpAnchor;

    // Enabled and checked states of every command, and the file controller's.
    void Update();

    // Opening, saving and starting from a template, with the "save the changes?"
    // question; the file commands and the hosts (command line, dashboard) use it.
    TDocSession &Session() const { return *FSession; }
    // The page as a picture, JPEG, PNG or PDF by the extension, a JPEG at JpegQuality:
    // stale composite tiles are prepared first (with the progress panel) and one
    // message names the photos that would not read. Errors of writing pass.
    void SaveImage(const QString &APath);
    // The JPEG quality of saved pages (the application's setting); unset: the encoder's
    // default of the image export.
    std::function<int()> JpegQuality;
    // What "Fill in" entered for a template (Name=Value lines), kept between runs by
    // the application (the options file) under the session's TemplateName; unset,
    // only the document keeps them.
    std::function<QString(const QString &ATemplate)> OnLoadFillIn;
    std::function<void(const QString &ATemplate, const QString &AValues)> OnSaveFillIn;
    // "Fill in": the template's placeholders that carry a value in a small form,
    // with what was filled in for the template before; OK sets them (one undo step)
    // and shows the values on the page.
    void FillIn();
    // Prints the page after the system's print dialog, offered the page's physical size.
    void PrintPage();
    // Shown instead of the system's print dialog when set; true to print.
    std::function<bool(QPrinter &APrinter)> PrintDialog;
    // Moves the selected layers by page pixels (inside the page when limited); a burst
    // of moves is one undo step.
    void Nudge(double ADx, double ADy);
    // Records the snapshot of a pending burst of moves now.
    void FlushNudge();

    // Milliseconds after the last move key that end a burst.
    void SetNudgeBurstMs(int AValue);
    // Whether Undo has something to undo (a pending burst of moves counts).
    bool CanUndo() const;
    // Whether the document differs from its saved (or opened, or new) state.
    bool IsModified() const;

private:
    void CreateActions();
    void CreateKeyActions();
    // The command's keys work wherever the focus is inside this designer.
    void KeysInHost(QAction *AAction);
    void NewDocument();
    void SaveImageAs();
    bool ShowPageSettings(bool ANewDocument);
    void AddLayer(int ALayerType);
    // Copies of the selected layers on top, a step aside, selected instead of them.
    void DuplicateSelected();
    TDocLayer *FirstSelectedComposite() const;
    // The first selected composite's tile layout in the nested designer; on OK the
    // tiles are prepared again.
    void EditTile();
    void RenderPreviews();
    void FilesDropped(const QStringList &APaths);

    IEditorControls &FEditor;
    TDocView &FView;
    QWidget *FHost;
    std::unique_ptr<TuDlg> FDlg;
    TuActionTable *FTable = nullptr;
    TuActionTable *FKeyTable = nullptr;
    TuFileDialog *FFileDialog = nullptr;
    std::unique_ptr<TDocSession> FSession;
    QTimer *FNudgeTimer = nullptr;
    bool FNudgePending = false;
};
