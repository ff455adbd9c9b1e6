#pragma once
// The document view, model side: owns the page, the file container and the undo
// list, holds the document-level settings and offers the operations that loaders,
// renderers and the editor use. The editor attaches through the hooks; until then
// they do nothing, so the view works headless.
#include <QRectF>
#include <QString>
#include <QList>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

#include "document/DocViewFile.h"
#include "document/Document.h"
#include "global/Types.h"

class QImage;
class TDocLayer;
class TFileContainer;
class TuUndoStringList;
class TStringList;
class QIODevice;
class TuClipboard;

enum class TDocViewOption { Toolbar, LayerList, PropEditor, EasyModeTab, EasyModeBtn, CloseBtn, HomeTab, CompositeLayer, TeamLayer };
using TDocViewOptions = TSet<TDocViewOption>;

class TDocView
{
public:
    TDocView();
    ~TDocView();
    TDocView(const TDocView &) = delete;
    TDocView &operator=(const TDocView &) = delete;

    // --- hooks of the user interface (all optional) ---
    std::function<void()> OnRepaint;          // repaint the page
    std::function<void()> OnRefreshLayerList; // the layer list panel
    std::function<void()> OnUpdateSelection;  // selection frame and property editor
    std::function<void()> OnRefreshProperties; // property editor only (units, DPI)
    std::function<void(bool AResetScale)> OnInitView; // viewer, grid and frame on the page
    void Repaint() const;
    void RefreshLayerList() const;
    void UpdateSelection() const;

    // --- document-level state ---
    TDocument *Document() const { return FDocument.get(); }
    TAlphaColor DocumentColor() const;
    void SetDocumentColor(TAlphaColor AValue);
    TuUnits Units() const { return FUnits; }
    void SetUnits(TuUnits AValue);
    float DPI() const { return FDPI; }
    void SetDPI(float AValue);
    // One Name=Value (or bare Name) per line, each followed by CR LF.
    QString Placeholders;
    QString DefaultPlaceholders;
    bool ReplacePlaceHolders() const { return FReplacePlaceHolders; }
    void SetReplacePlaceHolders(bool AValue); // repaints
    QString Notes;
    QString OutputFormat; // ".jpg" or ".png"
    bool HideMissingImages = false;
    // "Upright by the camera's tag": photos are turned as their EXIF orientation says.
    // Saved only while on, so older layouts read and write as before. A new page
    // (InitDocument clearing the layers) has it on; a loaded one as its text says.
    bool AutoOrient = false;
    QString FileContainerItemTagStr;
    TDocViewOptions Options;
    bool UndoActive = false; // set while an undo or redo restores a snapshot

    // The owned container, or the one lent by another view.
    TFileContainer *FileContainer() const;
    // Lends another view's container (nullptr returns to the own one); never freed here.
    // A lent container is never cleared or cleaned by this view: it is the lender's.
    void SetBorrowedFileContainer(TFileContainer *AContainer) { FBorrowedFileContainer = AContainer; }
    bool FileContainerBorrowed() const { return FBorrowedFileContainer != nullptr; }
    TuUndoStringList *UndoList() const { return FUndoList.get(); }

    // --- page and layers ---
    // Clears the layers when asked (a new page: AutoOrient on); resizes the page
    // (scaling the layers when AResizeLayers); re-initialises the view without
    // resetting the zoom.
    void InitDocument(float AWidth, float AHeight, bool AClearLayers, bool AResizeLayers);
    // Replaces an empty placeholder list by the default list; the editor re-attaches.
    void InitView(bool AResetScale);

    int LayerCount() const;
    TDocLayer *GetLayers(int ALayerIndex) const; // nullptr when out of range
    int LayerSelectedCount() const;

    // A new layer on top: a quarter of the page, at three eighths of it.
    TDocLayer *LayerAdd(TLayerType ALayerType);
    TDocLayer *LayerAdd(TLayerType ALayerType, float AX, float AY, float AW, float AH);
    // A layer of the text's LayerType, added at 0 x 0 and then given the whole text.
    // Returns nullptr (and adds nothing) when LayerType names no kind.
    TDocLayer *LayerAddFromSL(const TStringList &ASL);
    TDocLayer *LayerAddFromText(const QString &AText, bool AAsCommaText);
    // A layer set text (LayerCount, Layer0 ...): the layers land on top in text order.
    // Returns the last layer added, or nullptr.
    TDocLayer *LayersAddFromSL(const TStringList &ASL);
    TDocLayer *LayersAddFromText(const QString &AText, bool AAsCommaText);
    void LayerDelete(int ALayerIndex);
    // True when there were layers; with ACheckOnly nothing changes. A borrowed
    // container stays as it is.
    bool Clear(bool ACheckOnly, bool AClearUndo, bool AClearFileContainer);

    // --- document operations (DocViewOps.cpp) ---
    // The selected layer with the lowest / highest index, or nullptr.
    TDocLayer *LayerFirstSelected() const;
    TDocLayer *LayerLastSelected() const;
    // Smallest rectangle holding every selected layer; empty when none is selected.
    QRectF SelectionBounds() const;
    void LayerDeleteSelected();
    // Every selected layer gets the page's bounds.
    void LayerFullSize();
    // Each returns whether the move is possible; with ACheckOnly nothing changes.
    bool LayerMoveSelectedUp(bool AToTop, bool ACheckOnly);
    bool LayerMoveSelectedDown(bool AToBottom, bool ACheckOnly);
    // Whether enough layers are selected for the mode (one less against the page).
    bool LayerSelectedAlign(TLayerAlign ALayerAlign, bool AAlignToPage, bool ACheckOnly);
    // Maps a layer's bounds proportionally from one frame to another.
    void AdjustLayer(TDocLayer *ALayer, const QRectF &AOldBounds, const QRectF &ANewBounds);
    void AdjustLayers(const QRectF &AOldBounds, const QRectF &ANewBounds, bool AOnlySelected);
    // Whether the call changes something; with ACheckOnly nothing changes.
    bool SelectAll(bool ASelect, bool ACheckOnly);

    // --- layout text ---
    void SaveToSL(TStringList &ASL, bool AOnlyAppearance) const;
    QString SaveToText(bool AOnlyAppearance, bool AAsCommaText) const;
    void LayersSaveToSL(TStringList &ASL, bool AOnlySelected, bool AOnlyAppearance) const;
    QString LayersSaveToText(bool AOnlySelected, bool AOnlyAppearance, bool AAsCommaText) const;
    // Throws EKvConvertError on a malformed value; what was read before stays.
    void LoadFromSL(const TStringList &ASL);
    void LoadFromText(const QString &AText, bool AAsCommaText);

    // --- files, undo and layer clipboard (DocViewFile/Undo/Clipboard.cpp) ---
    // Whether the selection frame is being dragged right now (no snapshots meanwhile).
    std::function<bool()> OnSelectionDragging;
    // Drops the items of FileContainerItemTagStr that no layer uses and writes the file
    // through a temporary file that replaces it only once complete; the history stays
    // (the caller marks the saved state). A failure (the folder refuses the file, the
    // disk is full) leaves the old file as it was.
    TDocSaveResult SaveToFile(const QString &AFilename);
    // The document text and the container.
    TDocSaveResult SaveToStream(QIODevice &AStream, const QString &AFilename);
    // LoadFromStream, then empties the undo list once the file opened.
    TDocLoadResult LoadFromFile(const QString &AFilename);
    // Reads a KvLayout_v3 or KvLayout_v2 file (the older one is OpenedOlderVersion).
    // A file that cannot be read, of another kind or of a newer version fails with its
    // reason and leaves the document exactly as it was; so does any file for a view
    // that borrows its container.
    TDocLoadResult LoadFromStream(QIODevice &AStream, const QString &AFilename);
    // Deletes the items of FileContainerItemTagStr that no image layer and no
    // composite preview uses; nothing in a borrowed container.
    void FileContainerClean();

    // Snapshots are taken by the callers; the view never takes one by itself.
    void UndoClear();
    // A fresh history whose only snapshot, the current state, counts as unmodified.
    void UndoReset();
    // With AMergeKey, snapshots of one burst of edits (keystrokes in one field) make
    // one step until UndoEndMerge or any other snapshot (TuUndoStringList::AddUndo).
    void UndoAdd(const QString &AMergeKey = QString());
    void UndoEndMerge();
    // The current state is what the file holds now; the history stays.
    void UndoMarkSaved();
    // Whether the current state differs from the saved one (or, never saved, from the
    // first snapshot of the history).
    bool IsModified() const;
    // Restore the snapshot before / after the current one; the layers that were
    // selected stay selected (by hash). A snapshot that does not read throws (the
    // flag is cleared again); what was read so far stays.
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    // The clipboard used for layers; nullptr means the application's shared one.
    TuClipboard *LayerClipboard = nullptr;
    TuClipboard &Clipboard() const;
    // Each returns whether the action is possible; with ACheckOnly nothing changes.
    // Errors of an unreadable clipboard layer text pass to the caller.
    bool ClipboardCopySelected(bool AOnlyAppearance, bool ACheckOnly);
    bool ClipboardCutSelected(bool ACheckOnly);
    // Pasted layers land on top, selected (nothing else is), each with a caption of
    // its own (UniqueCaption). At AAt their common top-left corner goes there (a
    // paste by pointer); otherwise they keep their positions, moved down and right
    // by PasteStep page pixels while the first lies exactly over a layer of its
    // kind (a copy in the same document).
    bool ClipboardPaste(bool ACheckOnly, std::optional<QPointF> AAt = std::nullopt);
    static constexpr double PasteStep = 10;
    // ACaption when it is free, else "ACaption (n)" with the smallest free n from 2.
    static QString UniqueCaption(const QString &ACaption, const QSet<QString> &ATaken);
    bool ClipboardCopyProperties(bool ACheckOnly);
    bool ClipboardPasteProperties(bool ACheckOnly);

private:
    void RestoreSnapshot(const QString &ASnapshot);
    QPointF PasteShift(const QList<TDocLayer *> &APasted, int AFirstPasted, std::optional<QPointF> AAt) const;

    std::unique_ptr<TDocument> FDocument;
    std::unique_ptr<TFileContainer> FFileContainer;
    TFileContainer *FBorrowedFileContainer = nullptr;
    std::unique_ptr<TuUndoStringList> FUndoList;
    TuUnits FUnits = TuUnits::Pixel;
    float FDPI = 300;
    bool FReplacePlaceHolders = false;
};

// A written page shows the values of its placeholders whatever the view shows: while
// one lives, replacement is on and the view's list has AValues set into it (an empty
// value shows as empty text) and then ASets merged after them (an empty value removes
// the name). The list and the switch return to what they were.
class TPageValuesScope
{
public:
    explicit TPageValuesScope(TDocView &AView, const QString &AValues = QString(), const QString &ASets = QString());
    ~TPageValuesScope();
    TPageValuesScope(const TPageValuesScope &) = delete;
    TPageValuesScope &operator=(const TPageValuesScope &) = delete;

private:
    TDocView &FView;
    QString FPlaceholders;
    bool FReplace;
};
