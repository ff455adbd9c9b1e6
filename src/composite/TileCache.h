#pragma once
// Work kept between preparations of composite tiles: finished tiles and photos decoded
// for tiles, each keyed by what made it (the files' names, sizes and modification
// times, the tile layout and the values), so that preparing again after an undo or a
// small change redraws only what changed. Bounded in bytes, the least recently used
// out first; shared by all threads. The tiles themselves stay a cache: nothing here is
// saved or needed for a correct page.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include "composite/CompositeTiles.h"
#include "document/ImageSource.h"

namespace TuTileCache {

// A finished tile and the problems its photos gave (their Layer and Tile are not kept).
struct TTile
{
    QImage Image;
    QList<TuCompositeTiles::TPhotoProblem> Problems;
};

bool FindTile(const QByteArray &AKey, TTile &ATile);
// Whether an entry is there (it counts as used, not as a hit).
bool HasTile(const QByteArray &AKey);
bool HasDecode(const QByteArray &AKey);
void PutTile(const QByteArray &AKey, const TTile &ATile);
bool FindDecode(const QByteArray &AKey, TuImageSource::TDecodedFile &AFile);
void PutDecode(const QByteArray &AKey, const TuImageSource::TDecodedFile &AFile);

// What identifies the content of a file for the keys: its path, size and modification
// time ("missing" when it does not exist).
QByteArray FileStamp(const QString &APath);

// Bytes kept at most (0 keeps nothing; lowering drops the oldest at once). By default
// about a hundred tiles of 600 x 800, and a class of 40 camera photos decoded for such
// tiles (fewer would drop each photo before its next use: the tiles ask in turn).
inline constexpr qint64 DefaultTileBytes = qint64(192) << 20;
inline constexpr qint64 DefaultDecodeBytes = qint64(256) << 20;
void SetLimits(qint64 ATileBytes, qint64 ADecodeBytes);
void Clear();

struct TStats
{
    int TileHits = 0, TileMisses = 0, DecodeHits = 0, DecodeMisses = 0;
    int TileCount = 0, DecodeCount = 0;
    qint64 TileBytes = 0, DecodeBytes = 0;
};
// Counts since the last Clear.
TStats Stats();

} // namespace TuTileCache
