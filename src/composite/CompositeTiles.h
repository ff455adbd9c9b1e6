#pragma once
// Preparing composite tiles: the order of the photos, the placeholder values each tile gets
// from its photo's file name, and decoding photos ahead while tiles render.
#include <QString>
#include <QStringList>

#include "global/Types.h"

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

// Worker threads that decode the photos of the coming tiles while the current one
// renders; 0 decodes each photo when its tile renders. The tiles are the same either
// way. Default: the number of cores, at most 4.
int DecodeAheadThreads();
void SetDecodeAheadThreads(int AThreads);

} // namespace TuCompositeTiles
