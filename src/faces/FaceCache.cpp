/*
 * Keeps one small JSON entry per photo under the cache folder. KeyOf turns the photo's path, size,
 * modification time and the detector's signature into an entry file named by their SHA-1. Lookup
 * reads that entry and accepts it only when the fields inside match the key again. Store writes
 * the entry through QSaveFile. Faces ties these together: it looks up first, and otherwise detects
 * and stores, but only if the photo's key did not change while it was being read.
 */
#include "faces/FaceCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Each entry records this number, and Lookup treats an entry with any other number as a miss, so a
// change to the entry's layout needs a new number.
const int CFormat = 1;

} // namespace

TFaceCache::TFaceCache(const QString &AFolder) : FFolder(AFolder) {}

QString TFaceCache::DefaultFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no writable cache location the folder is empty, which turns caching off.
    return base.isEmpty() ? QString() : base + QStringLiteral("/Kavora/faces");
}

bool TFaceCache::KeyOf(const QString &AFilename, const TFaceDetectOptions &AOptions, TKey &AKey) const
{
    // Without a folder every key fails, so Lookup always misses and Store writes nothing.
    if (FFolder.isEmpty())
        return false;
    const QFileInfo file(AFilename);
    if (!file.isFile())
        return false;
    AKey.Path = file.canonicalFilePath();
    // canonicalFilePath is empty when the file has gone since the check above; the absolute path
    // still gives a key then.
    if (AKey.Path.isEmpty())
        AKey.Path = file.absoluteFilePath();
    AKey.Size = file.size();
    // A new size or modification time gives another hash and so another entry file; the old entry
    // is left in place rather than overwritten.
    AKey.Modified = file.lastModified().toMSecsSinceEpoch();
    AKey.Signature = AOptions.Signature();
    const QByteArray hash = QCryptographicHash::hash(
        QStringLiteral("%1\n%2\n%3\n%4").arg(AKey.Path).arg(AKey.Size).arg(AKey.Modified).arg(AKey.Signature).toUtf8(),
        QCryptographicHash::Sha1).toHex();
    // Two levels keep folders small for schools of thousands of photos.
    AKey.EntryFile = FFolder + QLatin1Char('/') + QString::fromLatin1(hash.left(2)) + QLatin1Char('/') +
                     QString::fromLatin1(hash.mid(2)) + QStringLiteral(".json");
    return true;
}

bool TFaceCache::Lookup(const QString &AFilename, const TFaceDetectOptions &AOptions, TFaceInfo &AInfo) const
{
    TKey key;
    if (!KeyOf(AFilename, AOptions, key))
        return false;
    QFile entry(key.EntryFile);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    // Only the first 64 KiB are read: a larger entry does not parse, its object is empty, and the
    // checks below reject it.
    const QJsonObject o = QJsonDocument::fromJson(entry.read(64 * 1024)).object();
    // The hash names the entry; the entry itself says what it is about.
    if (o.value(QStringLiteral("format")).toInt() != CFormat || o.value(QStringLiteral("file")).toString() != key.Path ||
        o.value(QStringLiteral("size")).toInteger(-2) != key.Size ||
        o.value(QStringLiteral("modified")).toInteger(-2) != key.Modified ||
        o.value(QStringLiteral("detector")).toString() != key.Signature)
        return false;
    // FromJson refuses a partial result, so a damaged entry counts as a miss.
    return TFaceInfo::FromJson(o.value(QStringLiteral("result")).toObject(), AInfo);
}

void TFaceCache::Store(const QString &AFilename, const TFaceDetectOptions &AOptions, const TFaceInfo &AInfo) const
{
    TKey key;
    // A result with an empty picture size means nothing was looked at, so it is not kept.
    if (!KeyOf(AFilename, AOptions, key) || AInfo.PictureSize.isEmpty())
        return;
    QJsonObject o;
    o[QStringLiteral("format")] = CFormat;
    o[QStringLiteral("file")] = key.Path;
    o[QStringLiteral("size")] = key.Size;
    o[QStringLiteral("modified")] = key.Modified;
    o[QStringLiteral("detector")] = key.Signature;
    o[QStringLiteral("result")] = AInfo.ToJson();
    if (!QDir().mkpath(QFileInfo(key.EntryFile).absolutePath()))
        return;
    // QSaveFile writes to a temporary file and renames it on commit, so readers see the old entry
    // or the new one, never half of one.
    QSaveFile entry(key.EntryFile);
    if (entry.open(QIODevice::WriteOnly)) {
        entry.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
        entry.commit();
    }
}

TFaceInfo TFaceCache::Faces(const QString &AFilename, const TFaceDetectOptions &AOptions, const QImage &AUpright,
                            bool *AFromCache) const
{
    TFaceInfo info;
    const bool cached = Lookup(AFilename, AOptions, info);
    if (AFromCache)
        *AFromCache = cached;
    if (cached)
        return info;
    // The key is taken before reading, so a photo changed meanwhile is detected again.
    TKey key;
    const bool keyed = KeyOf(AFilename, AOptions, key);
    // When DetectFile throws, nothing is stored and the error reaches the caller.
    info = TFaceDetector::DetectFile(AFilename, AOptions, AUpright);
    if (keyed) {
        TKey after;
        // If the photo's size or time changed during the detection, the result may belong to
        // either version, so it is dropped and the next run detects again.
        if (KeyOf(AFilename, AOptions, after) && after.EntryFile == key.EntryFile)
            Store(AFilename, AOptions, info);
    }
    return info;
}
