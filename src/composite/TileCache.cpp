/*
 * Keeps finished tiles and decoded photos in two least-recently-used stores bounded in bytes,
 * inside one process-wide object behind a single mutex that each public function holds for its
 * whole call. Each store pairs a list ordered by use with a hash from key to list node, so lookup,
 * moving to the front and removal need no search. Find counts hits and misses, Touch only
 * refreshes the order, and Put sizes entries by their image bytes and evicts from the tail.
 * FileStamp builds the file part of the keys from the path, size and write time.
 */
#include "composite/TileCache.h"

#include <QFile>
#include <QHash>
#include <filesystem>
#include <list>
#include <mutex>
#include <utility>

namespace TuTileCache {

namespace {

template <class TValue>
class TLruStore
{
public:
    explicit TLruStore(qint64 ALimit) : FLimit(ALimit) {}

    bool Find(const QByteArray &AKey, TValue &AValue)
    {
        auto found = FIndex.find(AKey);
        if (found == FIndex.end()) {
            ++FMisses;
            return false;
        }
        // Splice moves the node to the front without copying it, and the iterator stored in FIndex
        // stays valid.
        FOrder.splice(FOrder.begin(), FOrder, found.value());
        AValue = found.value()->Value;
        ++FHits;
        return true;
    }

    bool Touch(const QByteArray &AKey)
    {
        auto found = FIndex.find(AKey);
        if (found == FIndex.end())
            return false;
        FOrder.splice(FOrder.begin(), FOrder, found.value());
        return true;
    }

    void Put(const QByteArray &AKey, const TValue &AValue, qint64 ABytes)
    {
        // Putting an existing key replaces it, so its old bytes are subtracted first.
        Remove(AKey);
        // An entry larger than the whole limit is never stored, and any older value under that key
        // is already gone. With a limit of 0 nothing is kept.
        if (ABytes > FLimit)
            return;
        FOrder.push_front({AKey, AValue, ABytes});
        FIndex.insert(AKey, FOrder.begin());
        FBytes += ABytes;
        // With limit 100, an old entry of 70 and a new one of 50, the total is 120, so the 70 at
        // the tail is evicted and 50 remains.
        Trim(FLimit);
    }

    void SetLimit(qint64 ALimit)
    {
        // A negative limit counts as 0, so the store empties at once.
        FLimit = std::max<qint64>(0, ALimit);
        Trim(FLimit);
    }

    void Clear()
    {
        FOrder.clear();
        FIndex.clear();
        FBytes = 0;
        // The counters restart too, so Stats reports counts since this call.
        FHits = FMisses = 0;
    }

    int Hits() const { return FHits; }
    int Misses() const { return FMisses; }
    int Count() const { return int(FIndex.size()); }
    qint64 Bytes() const { return FBytes; }

private:
    struct TEntry
    {
        QByteArray Key;
        TValue Value;
        qint64 Bytes;
    };

    void Remove(const QByteArray &AKey)
    {
        auto found = FIndex.find(AKey);
        if (found == FIndex.end())
            return;
        FBytes -= found.value()->Bytes;
        FOrder.erase(found.value());
        FIndex.erase(found);
    }

    void Trim(qint64 ALimit)
    {
        // The tail holds the least recently used entry, so that one goes first.
        while (FBytes > ALimit && !FOrder.empty()) {
            FBytes -= FOrder.back().Bytes;
            // Each entry keeps its own key so that the index can be cleaned from the list side.
            FIndex.remove(FOrder.back().Key);
            FOrder.pop_back();
        }
    }

    std::list<TEntry> FOrder; // the most recently used first
    // List iterators survive splices and erasures of other nodes, so the index never needs
    // rebuilding.
    QHash<QByteArray, typename std::list<TEntry>::iterator> FIndex;
    qint64 FLimit;
    qint64 FBytes = 0;
    int FHits = 0;
    int FMisses = 0;
};

struct TCaches
{
    std::mutex Mutex;
    TLruStore<TTile> Tiles{DefaultTileBytes};
    TLruStore<TuImageSource::TDecodedFile> Decodes{DefaultDecodeBytes};
};

// Never destroyed: worker threads may still finish a tile while the program ends.
TCaches &Caches()
{
    // A function-local static is initialised once, even when several threads call this first at
    // the same time.
    static TCaches *caches = new TCaches;
    return *caches;
}

} // namespace

bool FindTile(const QByteArray &AKey, TTile &ATile)
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    return c.Tiles.Find(AKey, ATile);
}

void PutTile(const QByteArray &AKey, const TTile &ATile)
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    // The cost is the image's byte size; the problem list is not counted.
    c.Tiles.Put(AKey, ATile, ATile.Image.sizeInBytes());
}

bool HasTile(const QByteArray &AKey)
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    return c.Tiles.Touch(AKey);
}

bool HasDecode(const QByteArray &AKey)
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    return c.Decodes.Touch(AKey);
}

bool FindDecode(const QByteArray &AKey, TuImageSource::TDecodedFile &AFile)
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    return c.Decodes.Find(AKey, AFile);
}

void PutDecode(const QByteArray &AKey, const TuImageSource::TDecodedFile &AFile)
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    c.Decodes.Put(AKey, AFile, AFile.Image.sizeInBytes());
}

QByteArray FileStamp(const QString &APath)
{
    QByteArray stamp = APath.toUtf8();
    // The NUL keeps the path apart from the size digits, so a path ending in 1 with size 23 and
    // one ending in 12 with size 3 give different stamps.
    stamp += '\0';
    // The file system's own clock: no conversion to local time, which is not made for
    // threads that stamp at the same time.
    std::error_code error;
    // encodeName gives the file name in the system's local encoding, the form QFile itself would
    // open.
    const std::filesystem::path path(QFile::encodeName(APath).toStdString());
    const auto size = std::filesystem::file_size(path, error);
    // Any error, such as a file that is absent or cannot be read, gives the same missing stamp.
    if (error)
        return stamp + "missing";
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return stamp + "missing";
    // A 2048-byte file gives the path, a NUL, then 2048, a colon and the write time's tick count
    // in the file clock's own units.
    return stamp + QByteArray::number(qulonglong(size)) + ':' +
           QByteArray::number(qlonglong(time.time_since_epoch().count()));
}

void SetLimits(qint64 ATileBytes, qint64 ADecodeBytes)
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    c.Tiles.SetLimit(ATileBytes);
    c.Decodes.SetLimit(ADecodeBytes);
}

void Clear()
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    c.Tiles.Clear();
    c.Decodes.Clear();
}

TStats Stats()
{
    TCaches &c = Caches();
    std::lock_guard<std::mutex> lock(c.Mutex);
    TStats stats;
    stats.TileHits = c.Tiles.Hits();
    stats.TileMisses = c.Tiles.Misses();
    stats.DecodeHits = c.Decodes.Hits();
    stats.DecodeMisses = c.Decodes.Misses();
    stats.TileCount = c.Tiles.Count();
    stats.DecodeCount = c.Decodes.Count();
    stats.TileBytes = c.Tiles.Bytes();
    stats.DecodeBytes = c.Decodes.Bytes();
    return stats;
}

} // namespace TuTileCache
