#pragma once
// Detection results kept per photo file (its path, size and modification time, and the
// detector's settings) in the cache folder, so that a second run over the same photos
// does not detect again. One small file per photo, written whole or not at all, so
// that several processes may share the folder.
#include <QImage>
#include <QString>

#include "faces/FaceDetector.h"
#include "faces/FaceInfo.h"

class TFaceCache
{
public:
    // AFolder empty: caching is off (every call detects).
    explicit TFaceCache(const QString &AFolder = DefaultFolder());

    // $XDG_CACHE_HOME/Kavora/faces (~/.cache/Kavora/faces).
    static QString DefaultFolder();
    const QString &Folder() const { return FFolder; }

    // The stored result for AFilename as it is now on disk; false when there is none or
    // the file changed since.
    bool Lookup(const QString &AFilename, const TFaceDetectOptions &AOptions, TFaceInfo &AInfo) const;
    // Keeps AInfo for AFilename; a folder that cannot be written only costs the next run
    // a detection.
    void Store(const QString &AFilename, const TFaceDetectOptions &AOptions, const TFaceInfo &AInfo) const;

    // The faces of AFilename: from the cache, else detected (AUpright as for
    // TFaceDetector::DetectFile) and stored. AFromCache tells which. Throws EKvError
    // when the photo has to be read and cannot be. Safe on any thread.
    TFaceInfo Faces(const QString &AFilename, const TFaceDetectOptions &AOptions, const QImage &AUpright = QImage(),
                    bool *AFromCache = nullptr) const;

private:
    struct TKey
    {
        QString Path;
        qint64 Size = -1;
        qint64 Modified = 0;
        QString Signature;
        QString EntryFile;
    };
    bool KeyOf(const QString &AFilename, const TFaceDetectOptions &AOptions, TKey &AKey) const;

    QString FFolder;
};
