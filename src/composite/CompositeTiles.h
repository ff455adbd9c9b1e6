#pragma once
// Preparing composite tiles: the order of the photos, the placeholder values each tile gets
// from its photo's file name, and decoding photos ahead while tiles render.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "global/Types.h"

class TDocLayer;
class TDocView;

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
// both ignoring letter case by the locale's collation; Random shuffles.
QStringList OrderPhotos(const QStringList &APhotos, TDocCompImageOrder AOrder, const QString &ASeparator);

// The Name=Value lines of one tile: Filename, FilenameNoPath, FilenameNoExt,
// FilenameExt, ParentPath, TileNumber and FilenamePart1... for APath.
QString TilePlaceholders(const QString &APath, int ATileNumber, const QString &ASeparator);

// Renders the tiles of every composite layer of AView from its photos through its tile
// layout, reporting to the view's ProgressSink; with ARenderImagePreview false the tile
// lists are only emptied. ASilent has no effect. An error of a tile ends the preparation
// and passes to the caller.
void UpdateCompositeTiles(TDocView &AView, bool ARenderImagePreview, bool ASilent);

// One tile of a data-driven composite: the photo and the values its data row adds to
// the file-name placeholders.
struct TTileSource
{
    QString Photo;  // full path; a missing file shows as the missing-image drawing
    QString Values; // Name=Value lines; an empty value shows as empty text
};

// Renders the tiles of every composite layer of AView from ASources, in that order
// (the layers' ImageOrder does not apply): each layer's FilenameList becomes the
// photos, and tile i gets ASources[i].Values and then the file-name placeholders of
// its photo (which win over a value of the same name). Progress and errors as above.
void UpdateCompositeTiles(TDocView &AView, const QList<TTileSource> &ASources);

// What the tiles of a composite layer are rendered from: the tile layout and, tile by
// tile, the photo and the placeholder lines merged into the layout's list.
struct TTilePlan
{
    QString Layout;
    QStringList Photos;
    QStringList Placeholders;
};
// The plan UpdateCompositeTiles follows for ALayer and ASources (the layout then holds
// the names of the values, empty, so that an empty value shows as empty text).
TTilePlan PlanTiles(const TDocLayer &ALayer, const QList<TTileSource> &ASources);

// A tile layout loaded into a view of its own as each tile loads it: with the
// document's container lent under the composite layer's tag, handed back on every
// way out. Errors of loading pass.
class TTileView
{
public:
    TTileView(TDocView &ADocument, const TDocLayer &ALayer, const QString &ALayout);
    ~TTileView();
    TTileView(const TTileView &) = delete;
    TTileView &operator=(const TTileView &) = delete;
    TDocView &View() { return *FView; }

private:
    std::unique_ptr<TDocView> FView;
};

// Worker threads that decode the photos of the coming tiles while the current one
// renders; 0 decodes each photo when its tile renders. The tiles are the same either
// way. Default: the number of cores, at most 4.
int DecodeAheadThreads();
void SetDecodeAheadThreads(int AThreads);

} // namespace TuCompositeTiles
