/*
 * Builds a school from a class data file. Read loads the rows, locates each person's photo
 * relative to the file's folder, and drops persons whose photo path leaves that folder, recording
 * them as bad rows. Photos stays index-aligned with Data.Persons, and Headers, once
 * ReadPhotoHeaders fills it, with Photos, so HasPhoto, TileSources and PageValues can index them
 * by the person numbers a group holds. PageValueNames runs PageValues on an empty school to learn
 * the names it produces.
 */
#include "school/School.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

#include "classdata/ClassDataReader.h"
#include "document/DocHelper.h"
#include "document/DocView.h"
#include "faces/PhotoOrientation.h"
#include "global/Str.h"

TSchool TSchool::Read(const QString &AFileName)
{
    TSchool school;
    school.Data = TClassDataReader::ReadFile(AFileName);
    school.BadRows = school.Data.BadRows;
    TPhotoLocator locator(QFileInfo(AFileName).absolutePath());
    QList<TClassPerson> kept;
    for (const TClassPerson &person : std::as_const(school.Data.Persons)) {
        const TPhotoLocator::TPhoto photo =
            locator.Locate(person.Field(TClassField::ImageFolder), person.Field(TClassField::ImageFileName));
        // A skipped person is left out of both kept and Photos, so the two lists keep the same
        // length and order.
        if (photo.Outside) {
            school.BadRows.append(
                {person.Line, QStringLiteral("the photo \"%1\" lies outside the data file's folder").arg(photo.Given)});
            continue;
        }
        kept.append(person);
        school.Photos.append(photo);
    }
    school.Data.Persons = kept;
    school.Unnamed = locator.UnnamedPhotos();
    // The stable sort merges the locator's rows into the reader's by line, keeping rows of equal
    // line in the order they were added.
    std::stable_sort(school.BadRows.begin(), school.BadRows.end(),
                     [](const TClassBadRow &A, const TClassBadRow &B) { return A.Line < B.Line; });
    return school;
}

void TSchool::Group(int AColumn, const QLocale &ALocale)
{
    GroupColumn = AColumn;
    Groups = TClassGroups::Make(Data, AColumn, ALocale);
}

void TSchool::ReadPhotoHeaders()
{
    // Sized to Photos first, so photos not found keep a default entry: no size, no error, Exif 1.
    Headers = QList<TPhotoHeader>(Photos.size());
    for (qsizetype i = 0; i < Photos.size(); ++i) {
        if (!Photos.at(i).Found)
            continue;
        QImageReader reader(Photos.at(i).Path);
        const QSize size = reader.size();
        // A header that gives no usable size counts as unreadable; its error then makes HasPhoto
        // false.
        if (size.isValid() && !size.isEmpty()) {
            Headers[i].Size = size;
            Headers[i].Exif = TuPhotoOrientation::Of(reader);
        }
        else
            Headers[i].Error = reader.errorString();
    }
}

bool TSchool::HasPhoto(int APerson) const
{
    // Before ReadPhotoHeaders, Headers is empty and Found alone decides.
    return Photos.at(APerson).Found && (Headers.isEmpty() || Headers.at(APerson).Error.isEmpty());
}

QList<TuCompositeTiles::TTileSource> TSchool::TileSources(const TClassGroup &AGroup) const
{
    QList<TuCompositeTiles::TTileSource> tiles;
    for (const int p : AGroup.Persons)
        tiles.append({Photos.at(p).Found ? Photos.at(p).Path : QString(), Data.Placeholders(Data.Persons.at(p))});
    return tiles;
}

QString TSchool::PageValues(const TClassGroup &AGroup) const
{
    QStringList missing;
    for (const int p : AGroup.Persons)
        if (!HasPhoto(p) && !Data.Persons.at(p).Name().isEmpty())
            missing.append(Data.Persons.at(p).Name().simplified());
    const QString names = missing.join(QStringLiteral(", "));
    // The line with its label, empty on a page where everyone is pictured.
    const QString line = names.isEmpty() ? QString() : QStringLiteral("Not pictured: ") + names;
    return TClassGroups::PagePlaceholders(Data, AGroup) + QStringLiteral("NotPictured=%1\r\nNotPicturedLine=%2\r\n").arg(names, line);
}

QStringList TSchool::PageValueNames()
{
    TSchool empty;
    QStringList names;
    // Each line is Name=Value; the text before '=' is the name, so "NotPicturedLine=" gives
    // NotPicturedLine.
    for (const QString &line : TuStr::TextToLines(empty.PageValues(TClassGroup())))
        names.append(line.left(line.indexOf(QLatin1Char('='))));
    return names;
}

QString TSchool::PagePlaceholderList(const QString &ATemplateList, const QString &APageValues, const QString &ASets)
{
    return TDocHelper::MergePlaceHolders(TDocHelper::SetPlaceHolders(ATemplateList, APageValues), ASets);
}
