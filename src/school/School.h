#pragma once
// A whole school made into composite pages: the class data read from a data file, the
// photos found for its rows, the groups that become pages, and each group's page drawn
// through a composite template.
#include <QImage>
#include <QList>
#include <QLocale>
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

    // The tiles of a group's page in page order: each person's photo (none when it is
    // missing: the tile shows the missing-image drawing) with the person's values.
    QList<TuCompositeTiles::TTileSource> TileSources(const TClassGroup &AGroup) const;
    // The Name=Value lines of a group's page (TClassGroups::PagePlaceholders).
    QString PageValues(const TClassGroup &AGroup) const;

    // Draws a page into ATemplate (a freshly loaded template with composite layers):
    // every composite layer gets ATiles, the page's placeholders get APageValues (an
    // empty value shows as empty text) and then ASets merged after them (Name=Value
    // lines, which win). Returns the page at its pixel size; errors of a tile pass.
    static QImage RenderPage(TDocView &ATemplate, const QList<TuCompositeTiles::TTileSource> &ATiles,
                             const QString &APageValues, const QString &ASets);
};
