#pragma once
// File name and folder arithmetic. Paths use the platform's folder delimiter
// ("/" here; on Windows "\" and "/" and the drive colon).
#include <QString>
#include <QStringList>

class TuPath
{
public:
    static QChar PathDelim();
    static bool IsPathDelimiter(QChar AChar);
    // Rooted: starts with a delimiter (or a drive on Windows).
    static bool IsPathRooted(const QString &APath);

    // Folder of the running program, ending with a delimiter.
    static QString GetAppPath();
    // The machine-wide documents folder shared by all users (on Linux, where there is
    // none, the user's documents folder), ending with a delimiter; empty when it cannot
    // be named. SetSharedDocumentsPath replaces it (tests, or a
    // host that keeps its data elsewhere); an empty value restores the system's folder.
    static QString GetSharedDocumentsPath();
    static void SetSharedDocumentsPath(const QString &APath);

    static QString IncludeTrailingPathDelimiter(const QString &APath);
    static QString ExcludeTrailingPathDelimiter(const QString &APath);
    static QString Combine(const QString &APath1, const QString &APath2);
    static QString Combine(const QStringList &APaths);

    static QString ExtractFilePath(const QString &AFileName, bool AAddDelimiter);
    static QString ExtractFileName(const QString &AFileName);
    static QString ExtractFileNameWithoutExt(const QString &AFileName);
    static QString ExtractFileExt(const QString &AFileName);
    static QString ChangeFileExt(const QString &AFileName, const QString &AExtension);
    // Last component of a folder path ("Class5" for a folder .../Class5/).
    static QString ExtractPathname(const QString &APath);
    // Name of the folder holding APath ("Class5" for .../Class5/img01.jpg).
    static QString ExtractParentPathname(const QString &APath);
};
