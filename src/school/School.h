#pragma once
// A whole school made into composite pages: the class data read from a data file, the
// photos found for its rows, the groups that become pages, and each group's page drawn
// through a composite template.
#include <QList>
#include <QLocale>
#include <QSize>
#include <QString>

#include "classdata/ClassData.h"
#include "classdata/ClassGroups.h"
#include "classdata/PhotoLocator.h"
#include "composite/CompositeTiles.h"

class TDocView;

class TSchool
{
public:
    TClassData Data;
    QList<TPhotoLocator::TPhoto> Photos; // one per person of Data
    // What the header of each found photo says: its size as stored and its camera's
    // orientation tag (1 to 8), or why it cannot be read (ReadPhotoHeaders; empty until
    // then).
    struct TPhotoHeader
    {
        QSize Size;
        QString Error;
        int Exif = 1;
    };
    QList<TPhotoHeader> Headers;
    QList<TPhotoLocator::TUnnamed> Unnamed;
    // The rows that could not be read, and those whose photo names leave the data
    // file's folder (they are not among the persons), by line.
    QList<TClassBadRow> BadRows;
    int GroupColumn = -1;
    QList<TClassGroup> Groups;

    // Reads the data file (TClassDataReader) and finds each row's photo below the
    // file's folder (TPhotoLocator). Throws EKvError when the file cannot be read.
    static TSchool Read(const QString &AFileName);
    // Makes the groups of AColumn (TClassGroups::Make).
    void Group(int AColumn, const QLocale &ALocale);
    // Reads the size and orientation tag of every photo found from its file's header
    // (not its pixels).
    void ReadPhotoHeaders();

    // Whether the person's photo was found and (once the headers are read) can be read.
    bool HasPhoto(int APerson) const;

    // The tiles of a group's page in page order: each person's photo (none when it is
    // missing: the tile shows the missing-image drawing; one that cannot be read shows
    // "photo not available") with the person's values.
    QList<TuCompositeTiles::TTileSource> TileSources(const TClassGroup &AGroup) const;
    // The Name=Value lines of a group's page (TClassGroups::PagePlaceholders),
    // NotPictured: the names of the group's persons without a photo, ", "-separated,
    // and NotPicturedLine: "Not pictured: " and those names, empty when there are none.
    QString PageValues(const TClassGroup &AGroup) const;
    // The names PageValues gives, for telling which placeholders a template leaves open.
    static QStringList PageValueNames();

    // The page's placeholder list as the composite page job makes it from a template's
    // own list: the page's values set (an empty one shows as empty text), then ASets
    // merged (an empty one takes the name away).
    static QString PagePlaceholderList(const QString &ATemplateList, const QString &APageValues,
                                       const QString &ASets);
};
