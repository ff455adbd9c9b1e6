/*
 * Checks for files and creates folders through QFileInfo and QDir.
 */
#include "global/File.h"

#include <QDir>
#include <QFileInfo>

bool TuFile::FileExists(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return false;
    const QFileInfo info(AFileName); // follows links
    return info.exists() && !info.isDir();
}

bool TuFile::ForceDirectories(const QString &ADir)
{
    if (ADir.isEmpty())
        return false;
    // The result of mkpath is ignored; success means a folder exists afterwards, so a folder that
    // was already there also counts.
    QDir().mkpath(ADir);
    return QFileInfo(ADir).isDir();
}
