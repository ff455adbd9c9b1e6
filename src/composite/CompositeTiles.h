#pragma once
// Preparing composite tiles: the order of the photos, the placeholder values each tile gets
// from its photo's file name, when a layer's tiles are stale, and the preparation itself
// (run by TTileJob, composite/TileJob.h).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "faces/FaceAlign.h"
#include "global/Types.h"

class IProgressSink;
class TDocLayer;
class TDocView;
class TFileContainer;

namespace TuCompositeTiles {

// Messages of the preparation.
inline const QString CTitle = QStringLiteral("Preparing tiles...");
inline const QString CRemainingTiles = QStringLiteral("%1 tiles remaining...");
inline const QString CRemainingTime = QStringLiteral("Remaining time %1");
// Cells without a photo.
inline constexpr TAlphaColor CSilver = 0xFFC0C0C0;

// The parts of a file name (without extension) cut at the first character of
// ASeparator: two separators in a row give an empty part, one at either end an empty
// first or last part, an empty name no parts; a part that begins with a double quote
// reads as a quoted string (a doubled quote stands for one).
QStringList SplitFilename(const QString &AName, const QString &ASeparator);

// A working copy of APhotos in the order AOrder gives: Sequential sorts the paths,
// FilenamePartK the K-th name part (then the path; "AAA" for names with fewer parts),
// both ignoring letter case by the locale's collation; Random shuffles, by ASeed when
// it is not 0 (the same seed, the same order).
QStringList OrderPhotos(const QStringList &APhotos, TDocCompImageOrder AOrder, const QString &ASeparator,
                        quint32 ASeed = 0);
// The seed a Random layer of hash AHash is ordered by: the one of its last order, or
// with ANew (or the first time) a new one.
quint32 ShuffleSeed(const QString &AHash, bool ANew);

// The values of the page's placeholders that ALayout uses ("[Name]"), as Name=Value
// lines: what a tile of ALayer takes from its page.
QString PageValuesFor(const TDocLayer &ALayer, const QString &ALayout);

// The Name=Value lines of one tile: Filename, FilenameNoPath, FilenameNoExt,
// FilenameExt, ParentPath, TileNumber and FilenamePart1... for APath.
QString TilePlaceholders(const QString &APath, int ATileNumber, const QString &ASeparator);

// One tile of a data-driven composite: the photo and the values its data row adds to
// the file-name placeholders.
struct TTileSource
{
    QString Photo;  // full path; a missing file shows as the missing-image drawing
    QString Values; // Name=Value lines; an empty value shows as empty text
};

// A photo of a tile that did not read as it should. Unreadable: it could not be opened
// or decoded, and its tile shows "photo not available" in the photo's frame. Damaged:
// the decoder warned (a truncated JPEG) and the tile shows what it decoded. Turned:
// its camera stored it turned (Reason: the EXIF orientation, 2 to 8) and the document
// is not upright by the camera's tag, so it is drawn as stored. Face: framed by its
// face, something is worth telling (Reason: the findings in words).
struct TPhotoProblem
{
    enum class TKind { Unreadable, Damaged, Turned, Face };
    TKind Kind = TKind::Unreadable;
    QString File;   // the path the tile read
    QString Reason; // the decoder's words
    int Layer = -1; // the composite layer's index in its document
    int Tile = -1;  // the tile's index (the source's index for data-driven tiles)
    bool operator==(const TPhotoProblem &) const = default;
};
// 'photo "FILE" cannot be read (REASON)', 'photo "FILE" is damaged (REASON)', 'photo
// "FILE" is stored rotated (EXIF 6)' or 'photo "FILE": face too large for this frame'.
QString ProblemText(const TPhotoProblem &AProblem);
// "unreadable", "damaged", "turned", "face"; and back (false for another word).
QString ProblemKindKey(TPhotoProblem::TKind AKind);
bool ProblemKindFromKey(const QString &AKey, TPhotoProblem::TKind &AKind);

// Below this resolution in print a photo framed by its face is reported.
inline constexpr double MinFaceDpi = 200;
// Each file once, in the order met: the files of AProblems of AKind.
QStringList ProblemFiles(const QList<TPhotoProblem> &AProblems, TPhotoProblem::TKind AKind);

// What the tiles of a composite layer are made from, as one key: the tile layout, the
// photos (their order setting, names, sizes and modification times) or the data
// sources, the layer's size, the values of the page's placeholders the tile layout
// uses and the pictures its document keeps for the tile layout. Interface thread.
QByteArray TilesKey(const TDocLayer &ALayer, const QList<TTileSource> *ASources = nullptr);
// Whether a composite layer's tiles are missing, partial or made from other inputs
// than it now has (after loading, undo, redo, paste, a change of its photos, tile
// layout, size or a placeholder it uses). False for other layers.
bool IsStale(const TDocLayer &ALayer);
bool HasStaleTiles(const TDocView &AView);

// What a preparation met.
struct TTileOutcome
{
    QList<TPhotoProblem> Problems; // in layer and tile order
    bool Cancelled = false;
};

// Prepares the tiles of every composite layer of AView from its photos through its tile
// layout (tiles that nothing changed come from the tile cache), reporting to ASink
// (none: unseen); with ARenderImagePreview false the tile lists are only emptied.
// Afterwards no layer is selected. A photo that cannot be read spoils its own tile only;
// an error of the tile layout ends the preparation and passes to the caller.
TTileOutcome UpdateCompositeTiles(TDocView &AView, bool ARenderImagePreview, IProgressSink *ASink);

// Renders the tiles of every composite layer of AView from ASources, in that order
// (the layers' ImageOrder does not apply): each layer's FilenameList becomes the
// photos, and tile i gets ASources[i].Values and then the file-name placeholders of
// its photo (which win over a value of the same name). Progress and errors as above;
// the selection stays.
TTileOutcome UpdateCompositeTiles(TDocView &AView, const QList<TTileSource> &ASources, IProgressSink *ASink = nullptr,
                                  bool AAtPrintSize = false);

// Prepares the tiles of the composite layers whose tiles are stale, and only those
// (the selection stays). What every export and batch command runs before drawing.
// With AAtPrintSize the tiles are drawn at the size they print at (TTileJob).
TTileOutcome PrepareStaleTiles(TDocView &AView, IProgressSink *ASink, bool AAtPrintSize = false);

// What the tiles of a composite layer are rendered from: the tile layout and, tile by
// tile, the photo and the placeholder lines merged into the layout's list.
struct TTilePlan
{
    QString Layout;
    QStringList Photos;
    QStringList Placeholders;
};
// The plan UpdateCompositeTiles follows for ALayer and ASources (the layout then holds
// the names of the values, empty, so that an empty value shows as empty text). Before
// the values of a tile come those of its page's placeholders that the tile layout uses.
TTilePlan PlanTiles(const TDocLayer &ALayer, const QList<TTileSource> &ASources);
// The plan for the layer's own photos in its ImageOrder.
TTilePlan PlanTiles(const TDocLayer &ALayer);
// The layer's tile layout as its tiles are drawn: upright by the camera's tag when its
// page is.
QString TileLayoutOf(const TDocLayer &ALayer);
// Turns "Align the face" on or off, with AParams, for the tile photos of every
// composite layer of AView: the image layers of its tile layout that read their
// picture by a placeholder name ("[Filename]"). Returns how many there were.
int SetTileFaceAlign(TDocView &AView, bool AOn, const TFaceAlignParams &AParams = TFaceAlignParams());

// A tile layout loaded into a view of its own as each tile loads it: with the
// document's container lent under the composite layer's tag, handed back on every
// way out. Errors of loading pass.
class TTileView
{
public:
    TTileView(TDocView &ADocument, const TDocLayer &ALayer, const QString &ALayout);
    // The same with AContainer lent under ATag.
    TTileView(TFileContainer *AContainer, const QString &ATag, const QString &ALayout);
    ~TTileView();
    TTileView(const TTileView &) = delete;
    TTileView &operator=(const TTileView &) = delete;
    TDocView &View() { return *FView; }

private:
    std::unique_ptr<TDocView> FView;
};

// Worker threads that decode the photos of the coming tiles while the current one
// renders; 0 decodes each photo when its tile renders. The tiles are the same either
// way. Default: the number of cores, at most 4. Read by every preparation, on any
// thread.
int DecodeAheadThreads();
void SetDecodeAheadThreads(int AThreads);

} // namespace TuCompositeTiles
