/*
 * Decides by file suffix alone which paths are photos, and gathers them. IsPhoto is the single
 * test. Accepted filters a given list, and InFolder runs one folder's file names through that
 * test. Expanded combines both, putting each folder's photos in place of the folder. Only
 * Expanded's folder test and InFolder's listing touch the file system.
 */
#include "global/PhotoFiles.h"

#include <QDir>
#include <QFileInfo>

bool TuPhotoFiles::IsPhoto(const QString &APath)
{
    // suffix() is the text after the last dot, so "a.tar.JPG" yields "JPG" and passes, while a
    // name without a dot has an empty suffix and fails.
    const QString suffix = QFileInfo(APath).suffix();
    return suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

QStringList TuPhotoFiles::Accepted(const QStringList &APaths)
{
    QStringList photos;
    for (const QString &path : APaths)
        if (IsPhoto(path))
            photos.append(path);
    return photos;
}

QStringList TuPhotoFiles::InFolder(const QString &AFolder)
{
    QStringList photos;
    const QDir dir(AFolder);
    // QDir::Files leaves folders out, so a folder named "x.jpg" never reaches IsPhoto; entryList
    // gives bare names, which filePath joins back onto AFolder.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (IsPhoto(name))
            photos.append(dir.filePath(name));
    return photos;
}

QStringList TuPhotoFiles::Expanded(const QStringList &APaths)
{
    QStringList photos;
    for (const QString &path : APaths) {
        // The folder test comes first, so a folder whose own name ends in ".jpg" still contributes
        // its photos and is never taken as a photo itself.
        if (QFileInfo(path).isDir())
            photos.append(InFolder(path));
        else if (IsPhoto(path))
            photos.append(path);
    }
    return photos;
}
