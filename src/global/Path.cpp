/*
 * Splits, joins and inspects path strings by hand. Backslashes and drive colons count as
 * separators only on Windows. Every extract function rests on LastDelimiter, which finds where the
 * folder part ends, while IsRootOnly keeps roots such as "/" or "C:\" from losing their delimiter.
 * The shared documents folder comes from a process-wide override set by SetSharedDocumentsPath, or
 * otherwise from a per-platform location.
 */
#include "global/Path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &SharedDocumentsOverride()
{
    // An empty string means no override has been set.
    static QString s;
    return s;
}

#ifdef Q_OS_WIN
bool IsDriveColonAt(const QString &APath, qsizetype AIndex)
{
    // Only index 1 can hold a drive colon, as in "C:". A colon anywhere else belongs to a name.
    return AIndex == 1 && APath.at(1) == u':' && APath.at(0).isLetter();
}
#endif

// Index of the last character that ends a folder part (a delimiter, or on Windows
// the drive colon), or -1.
qsizetype LastDelimiter(const QString &APath)
{
    // Scanning back from the end finds the last separator; for "a/b/c.txt" it returns 3.
    for (qsizetype i = APath.size() - 1; i >= 0; --i) {
        if (TuPath::IsPathDelimiter(APath.at(i)))
            return i;
#ifdef Q_OS_WIN
        if (IsDriveColonAt(APath, i))
            return i;
#endif
    }
    return -1;
}

// A folder part that is only a root: "/", "C:", "C:\".
bool IsRootOnly(const QString &ADir)
{
    if (ADir.size() == 1 && TuPath::IsPathDelimiter(ADir.at(0)))
        return true;
#ifdef Q_OS_WIN
    if (ADir.size() == 2 && IsDriveColonAt(ADir, 1))
        return true;
    if (ADir.size() == 3 && IsDriveColonAt(ADir, 1) && TuPath::IsPathDelimiter(ADir.at(2)))
        return true;
#endif
    return false;
}

} // namespace

QChar TuPath::PathDelim()
{
#ifdef Q_OS_WIN
    return u'\\';
#else
    return u'/';
#endif
}

bool TuPath::IsPathDelimiter(QChar AChar)
{
#ifdef Q_OS_WIN
    return AChar == u'\\' || AChar == u'/';
#else
    return AChar == u'/';
#endif
}

bool TuPath::IsPathRooted(const QString &APath)
{
    if (APath.isEmpty())
        return false;
    if (IsPathDelimiter(APath.at(0)))
        return true;
#ifdef Q_OS_WIN
    return APath.size() >= 2 && IsDriveColonAt(APath, 1);
#else
    return false;
#endif
}

QString TuPath::GetAppPath()
{
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    // Without a QCoreApplication, Linux takes the folder of the running executable from
    // /proc/self/exe. Any platform still without a folder then uses the working directory.
    if (dir.isEmpty())
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#endif
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return IncludeTrailingPathDelimiter(QDir::toNativeSeparators(dir));
}

QString TuPath::GetSharedDocumentsPath()
{
    // A set override takes precedence over every platform default.
    if (!SharedDocumentsOverride().isEmpty())
        return IncludeTrailingPathDelimiter(SharedDocumentsOverride());
#if defined(Q_OS_WIN)
    const QString pub = qEnvironmentVariable("PUBLIC");
    return pub.isEmpty() ? QString() : IncludeTrailingPathDelimiter(Combine(pub, QStringLiteral("Documents")));
#elif defined(Q_OS_MACOS)
    return QStringLiteral("/Users/Shared/");
#else
    // No desktop here has a documents folder shared by all users that they may write:
    // the user's own documents folder serves.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // If Qt finds no documents folder, an empty string is returned rather than a lone delimiter.
    return documents.isEmpty() ? QString() : IncludeTrailingPathDelimiter(documents);
#endif
}

void TuPath::SetSharedDocumentsPath(const QString &APath)
{
    SharedDocumentsOverride() = APath;
}

QString TuPath::IncludeTrailingPathDelimiter(const QString &APath)
{
    // An empty path gains a single delimiter and so becomes the root.
    if (!APath.isEmpty() && IsPathDelimiter(APath.back()))
        return APath;
    return APath + PathDelim();
}

QString TuPath::ExcludeTrailingPathDelimiter(const QString &APath)
{
    if (!APath.isEmpty() && IsPathDelimiter(APath.back()))
        return APath.left(APath.size() - 1);
    return APath;
}

QString TuPath::Combine(const QString &APath1, const QString &APath2)
{
    // A rooted second part replaces the first. For example, Combine("a", "/b") gives "/b", while
    // Combine("a", "b") gives "a/b" with "/" as the delimiter.
    if (APath1.isEmpty() || IsPathRooted(APath2))
        return APath2;
    if (APath2.isEmpty())
        return APath1;
    return IncludeTrailingPathDelimiter(APath1) + APath2;
}

QString TuPath::Combine(const QStringList &APaths)
{
    if (APaths.isEmpty())
        return QString();
    QString result = APaths.first();
    // Parts are folded from left to right, so a rooted part in the middle discards everything
    // before it.
    for (qsizetype i = 1; i < APaths.size(); ++i)
        result = Combine(result, APaths.at(i));
    return result;
}

QString TuPath::ExtractFilePath(const QString &AFileName, bool AAddDelimiter)
{
    const qsizetype p = LastDelimiter(AFileName);
    if (p < 0)
        return QString();
    QString dir = AFileName.left(p + 1);
    // The trailing delimiter is dropped unless the folder is only a root. "/a/b.txt" gives "/a",
    // but "/b.txt" gives "/". A bare name with no separator gives an empty string.
    if (!IsRootOnly(dir))
        dir = ExcludeTrailingPathDelimiter(dir);
    if (AAddDelimiter && !dir.isEmpty())
        dir = IncludeTrailingPathDelimiter(dir);
    return dir;
}

QString TuPath::ExtractFileName(const QString &AFileName)
{
    // With no delimiter LastDelimiter returns -1, so mid(0) returns the whole string.
    return AFileName.mid(LastDelimiter(AFileName) + 1);
}

QString TuPath::ExtractFileExt(const QString &AFileName)
{
    const QString name = ExtractFileName(AFileName);
    // The dot is sought only in the name part, so "a.b/c" has no extension. The result keeps the
    // dot, as in ".txt".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString TuPath::ExtractFileNameWithoutExt(const QString &AFileName)
{
    const QString name = ExtractFileName(AFileName);
    return name.left(name.size() - ExtractFileExt(name).size());
}

QString TuPath::ChangeFileExt(const QString &AFileName, const QString &AExtension)
{
    // Replaces the last extension, or appends one when there is none. For example, "x.tar.gz" with
    // ".zip" gives "x.tar.zip".
    return AFileName.left(AFileName.size() - ExtractFileExt(AFileName).size()) + AExtension;
}

QString TuPath::ExtractPathname(const QString &APath)
{
    // One trailing delimiter is removed first, so "a/b/" yields "b", the name of the last folder.
    const QString p = ExcludeTrailingPathDelimiter(APath);
    return p.mid(LastDelimiter(p) + 1);
}

QString TuPath::ExtractParentPathname(const QString &APath)
{
    // For "a/b/c.txt", ExtractFilePath gives "a/b/", whose last part is "b".
    return ExtractPathname(ExtractFilePath(APath, true));
}
