#include "school/School.h"

#include <QFileInfo>
#include <algorithm>

#include "classdata/ClassDataReader.h"
#include "document/DocHelper.h"
#include "document/DocView.h"
#include "render/PageCompositor.h"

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
    std::stable_sort(school.BadRows.begin(), school.BadRows.end(),
                     [](const TClassBadRow &A, const TClassBadRow &B) { return A.Line < B.Line; });
    return school;
}

void TSchool::Group(int AColumn, const QLocale &ALocale)
{
    GroupColumn = AColumn;
    Groups = TClassGroups::Make(Data, AColumn, ALocale);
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
    return TClassGroups::PagePlaceholders(Data, AGroup);
}

QImage TSchool::RenderPage(TDocView &ATemplate, const QList<TuCompositeTiles::TTileSource> &ATiles,
                           const QString &APageValues, const QString &ASets)
{
    TuCompositeTiles::UpdateCompositeTiles(ATemplate, ATiles);
    ATemplate.SetReplacePlaceHolders(true);
    ATemplate.Placeholders = TDocHelper::SetPlaceHolders(ATemplate.Placeholders, APageValues);
    TDocHelper::MergePlaceHolders(&ATemplate, ASets);
    QImage page;
    TPageCompositor::ScreenShot(ATemplate, page);
    return page;
}
