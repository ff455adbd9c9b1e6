#pragma once
// File system queries.
#include <QString>

class TuFile
{
public:
    // A file (not a folder) of that name exists; links are followed.
    static bool FileExists(const QString &AFileName);
    // Creates the folder and all missing parents; true when it exists afterwards.
    static bool ForceDirectories(const QString &ADir);
};
