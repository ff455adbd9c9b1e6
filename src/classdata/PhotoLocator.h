#pragma once
// Finds the photos that class data names: Image folder / Image file name below the
// folder of the data file. Such data often comes from Windows: "\" separates folders,
// and when the exact name is missing an entry that differs only in letter case (or in
// the Unicode normalisation of accents) is taken. Names that would leave the base
// folder (absolute paths, drives, more ".." than folders before them) are refused, so
// a data file cannot make the batch tool read outside the folder it was given.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class TPhotoLocator
{
public:
    explicit TPhotoLocator(const QString &ABaseFolder);

    struct TPhoto
    {
        QString Given;  // folder and file as the data gives them, joined by "/"
        QString Path;   // the file found, else where it was expected; empty when Outside
        QString Folder; // the folder found for it; empty when that does not exist
        bool Found = false;
        bool Outside = false; // the names leave the base folder
    };
    TPhoto Locate(const QString &AFolder, const QString &AFile);

    struct TUnnamed
    {
        QString Path;   // the photo file
        QString Folder; // the folder it lies in (as TPhoto::Folder)
        QString Given;  // its path below the base folder, "/"-separated
    };
    // The photo files (.jpg, .jpeg, .png) of every folder Locate looked into that no
    // Locate call found, folder by folder in the order they were first looked into,
    // by name within a folder.
    QList<TUnnamed> UnnamedPhotos() const;

    // Whether AFileName ends in .jpg, .jpeg or .png (letter case ignored).
    static bool IsPhotoName(const QString &AFileName);

private:
    const QStringList &Entries(const QString &AFolder);

    QString FBase;
    QHash<QString, QStringList> FEntries; // folder -> its entries, by name
    QSet<QString> FFound;
    QStringList FFolders;
};
