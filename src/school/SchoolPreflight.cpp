#include "school/SchoolPreflight.h"

#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "grid/Composer.h"
#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/ImageSource.h"
#include "global/Errors.h"
#include "render/LayerPaint.h"
#include "school/School.h"

namespace {

QString NameKey(const TClassPerson &APerson)
{
    auto folded = [](const QString &A) { return A.simplified().normalized(QString::NormalizationForm_C).toCaseFolded(); };
    return folded(APerson.Field(TClassField::FirstName)) + QLatin1Char('\n') +
           folded(APerson.Field(TClassField::LastName));
}

// Photo sizes read from the file headers, once per file.
class TPhotoSizes
{
public:
    QSize Of(const QString &APath)
    {
        auto it = FSizes.find(APath);
        if (it != FSizes.end())
            return *it;
        QImageReader reader(APath);
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            throw EKvError(QStringLiteral("Cannot read photo \"%1\": %2").arg(APath, reader.errorString()));
        return *FSizes.insert(APath, size);
    }

private:
    QHash<QString, QSize> FSizes;
};

// The worst effective resolution and text shrink of each tile of one composite layer.
struct TTileMeasures
{
    QList<double> Dpi;   // +inf when no frame shows the photo
    QList<double> Scale; // 1 when no text shrinks
};

TTileMeasures MeasureTiles(TDocView &ATemplate, TDocLayer &ALayer, const TSchool &ASchool, const TClassGroup &AGroup,
                           TPhotoSizes &ASizes)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    TTileMeasures measures;
    measures.Dpi = QList<double>(AGroup.Persons.size(), inf);
    measures.Scale = QList<double>(AGroup.Persons.size(), 1.0);

    const TuCompositeTiles::TTilePlan plan = TuCompositeTiles::PlanTiles(ALayer, ASchool.TileSources(AGroup));
    ALayer.FilenameList = plan.Photos;
    TuLayerPaint::UpdateCompositeGrid(ALayer);
    const TComposer &grid = *ALayer.Composer;

    TuCompositeTiles::TTileView tileView(ATemplate, ALayer, plan.Layout);
    TDocView &tile = tileView.View();
    const double tileW = tile.Document()->Width(), tileH = tile.Document()->Height();
    if (!(tileW > 0) || !(tileH > 0))
        return measures;
    // Page units per tile unit where the tile is enlarged most.
    const double cellScale = std::max(grid.TileW() / tileW, grid.TileH() / tileH);
    QList<const TDocLayer *> frames, texts;
    for (int i = 0; i < tile.LayerCount(); ++i) {
        const TDocLayer *layer = tile.GetLayers(i);
        if (!layer->Visible())
            continue;
        if (layer->LayerType() == TLayerType::Image && layer->FileName().contains(QLatin1Char('[')))
            frames.append(layer);
        else if (layer->LayerType() == TLayerType::Text && layer->Text.contains(QLatin1Char('[')))
            texts.append(layer);
    }
    const QString own = tile.Placeholders;
    tile.SetReplacePlaceHolders(true);
    const int count = std::min<int>(grid.Count(), int(AGroup.Persons.size()));
    for (int i = 0; i < count; ++i) {
        tile.Placeholders = TDocHelper::MergePlaceHolders(own, plan.Placeholders.at(i));
        if (ASchool.Photos.at(AGroup.Persons.at(i)).Found) {
            const QString photo = plan.Photos.at(i);
            for (const TDocLayer *frame : std::as_const(frames)) {
                if (frame->FilenameReplaced() != photo)
                    continue;
                const double f = TuImageSource::TImageFit::Of(*frame, cellScale).PixelScale(ASizes.Of(photo));
                if (f > 0)
                    measures.Dpi[i] = std::min(measures.Dpi.at(i), ATemplate.DPI() / f);
            }
        }
        for (const TDocLayer *text : std::as_const(texts))
            measures.Scale[i] = std::min(measures.Scale.at(i), TuLayerPaint::TextFitScale(*text));
    }
    return measures;
}

} // namespace

QString TSchoolFinding::KindKey(TSchoolFindingKind AKind)
{
    switch (AKind) {
    case TSchoolFindingKind::MissingPhoto: return QStringLiteral("missingPhoto");
    case TSchoolFindingKind::UnnamedPhoto: return QStringLiteral("unnamedPhoto");
    case TSchoolFindingKind::DuplicatePerson: return QStringLiteral("duplicatePerson");
    case TSchoolFindingKind::LowResolution: return QStringLiteral("lowResolution");
    case TSchoolFindingKind::ShrunkName: return QStringLiteral("shrunkName");
    case TSchoolFindingKind::SinglePerson: return QStringLiteral("singlePerson");
    }
    return QString();
}

QString TSchoolFinding::Text() const
{
    switch (Kind) {
    case TSchoolFindingKind::MissingPhoto:
        return Photo.isEmpty() ? QStringLiteral("no photo file given") : QStringLiteral("photo file not found");
    case TSchoolFindingKind::UnnamedPhoto: return QStringLiteral("no row names this photo");
    case TSchoolFindingKind::DuplicatePerson: return QStringLiteral("same name as line %1").arg(OtherLine);
    case TSchoolFindingKind::LowResolution:
        return QStringLiteral("%1 DPI in print (below %2)").arg(qRound(Value)).arg(qRound(TSchoolPreflight::MinDpi));
    case TSchoolFindingKind::ShrunkName:
        return QStringLiteral("name shrinks to %1 % of its font size").arg(qRound(Value));
    case TSchoolFindingKind::SinglePerson: return QStringLiteral("the only person in the group");
    }
    return QString();
}

QList<TSchoolFinding> TSchoolPreflight::Run(TDocView &ATemplate, const TSchool &ASchool)
{
    QList<TSchoolFinding> findings;
    auto add = [&](TSchoolFindingKind AKind, int AGroup, int APerson) -> TSchoolFinding & {
        TSchoolFinding &f = findings.emplace_back();
        f.Kind = AKind;
        f.Group = AGroup;
        if (APerson >= 0) {
            const TClassPerson &person = ASchool.Data.Persons.at(APerson);
            f.Line = person.Line;
            f.Person = person.Name();
            f.Photo = ASchool.Photos.at(APerson).Given;
        }
        return f;
    };

    QList<TDocLayer *> composites;
    for (int i = 0; i < ATemplate.LayerCount(); ++i)
        if (ATemplate.GetLayers(i)->LayerType() == TLayerType::Composite)
            composites.append(ATemplate.GetLayers(i));

    TPhotoSizes sizes;
    QHash<QString, QSet<int>> folderGroups;
    for (int g = 0; g < ASchool.Groups.size(); ++g) {
        const TClassGroup &group = ASchool.Groups.at(g);
        QHash<QString, int> firstLine;
        for (const int p : group.Persons) {
            const TPhotoLocator::TPhoto &photo = ASchool.Photos.at(p);
            folderGroups[photo.Folder].insert(g);
            if (!photo.Found)
                add(TSchoolFindingKind::MissingPhoto, g, p);
            const TClassPerson &person = ASchool.Data.Persons.at(p);
            if (person.Name().isEmpty())
                continue;
            const QString key = NameKey(person);
            if (firstLine.contains(key))
                add(TSchoolFindingKind::DuplicatePerson, g, p).OtherLine = firstLine.value(key);
            else
                firstLine.insert(key, person.Line);
        }

        QList<double> dpi(group.Persons.size(), std::numeric_limits<double>::infinity());
        QList<double> scale(group.Persons.size(), 1.0);
        for (TDocLayer *layer : std::as_const(composites)) {
            const TTileMeasures m = MeasureTiles(ATemplate, *layer, ASchool, group, sizes);
            for (qsizetype i = 0; i < group.Persons.size(); ++i) {
                dpi[i] = std::min(dpi.at(i), m.Dpi.at(i));
                scale[i] = std::min(scale.at(i), m.Scale.at(i));
            }
        }
        for (qsizetype i = 0; i < group.Persons.size(); ++i) {
            if (dpi.at(i) < MinDpi)
                add(TSchoolFindingKind::LowResolution, g, group.Persons.at(i)).Value = dpi.at(i);
            if (scale.at(i) < MinTextScale)
                add(TSchoolFindingKind::ShrunkName, g, group.Persons.at(i)).Value = scale.at(i) * 100;
        }
        if (group.Persons.size() == 1)
            add(TSchoolFindingKind::SinglePerson, g, group.Persons.first());
    }

    // A photo nobody names belongs to the group whose photos share its folder.
    for (const TPhotoLocator::TUnnamed &unnamed : ASchool.Unnamed) {
        const QSet<int> groups = folderGroups.value(unnamed.Folder);
        add(TSchoolFindingKind::UnnamedPhoto, groups.size() == 1 ? *groups.cbegin() : -1, -1).Photo = unnamed.Given;
    }

    std::stable_sort(findings.begin(), findings.end(), [](const TSchoolFinding &A, const TSchoolFinding &B) {
        const auto key = [](const TSchoolFinding &F) {
            return std::make_tuple(F.Group < 0 ? std::numeric_limits<int>::max() : F.Group, int(F.Kind), F.Line);
        };
        return key(A) < key(B);
    });
    return findings;
}

QJsonObject TSchoolPreflight::ReportJson(const TSchool &ASchool, const QList<TSchoolFinding> &AFindings,
                                         const QString &AFileSuffix)
{
    auto findingJson = [](const TSchoolFinding &F) {
        QJsonObject o;
        o.insert(QStringLiteral("kind"), TSchoolFinding::KindKey(F.Kind));
        if (F.Line > 0)
            o.insert(QStringLiteral("line"), F.Line);
        if (!F.Person.isEmpty())
            o.insert(QStringLiteral("person"), F.Person);
        o.insert(QStringLiteral("photo"), F.Photo);
        if (F.Kind == TSchoolFindingKind::LowResolution)
            o.insert(QStringLiteral("dpi"), qRound(F.Value));
        if (F.Kind == TSchoolFindingKind::ShrunkName)
            o.insert(QStringLiteral("percent"), qRound(F.Value));
        if (F.Kind == TSchoolFindingKind::DuplicatePerson)
            o.insert(QStringLiteral("sameAsLine"), F.OtherLine);
        o.insert(QStringLiteral("text"), F.Text());
        return o;
    };

    QJsonArray groups;
    for (int g = 0; g < ASchool.Groups.size(); ++g) {
        const TClassGroup &group = ASchool.Groups.at(g);
        QJsonArray findings;
        for (const TSchoolFinding &f : AFindings)
            if (f.Group == g)
                findings.append(findingJson(f));
        QJsonObject o;
        o.insert(QStringLiteral("name"), group.Name);
        o.insert(QStringLiteral("file"), group.FileName + AFileSuffix);
        o.insert(QStringLiteral("persons"), int(group.Persons.size()));
        o.insert(QStringLiteral("staff"), group.StaffCount);
        o.insert(QStringLiteral("findings"), findings);
        groups.append(o);
    }
    QJsonArray other;
    int counts[TSchoolFinding::KindCount] = {};
    for (const TSchoolFinding &f : AFindings) {
        ++counts[int(f.Kind)];
        if (f.Group < 0)
            other.append(findingJson(f));
    }
    QJsonArray skipped;
    for (const TClassBadRow &row : ASchool.BadRows)
        skipped.append(QJsonObject{{QStringLiteral("line"), row.Line}, {QStringLiteral("reason"), row.Reason}});

    QJsonObject totals;
    totals.insert(QStringLiteral("groups"), int(ASchool.Groups.size()));
    totals.insert(QStringLiteral("persons"), int(ASchool.Data.Persons.size()));
    totals.insert(QStringLiteral("findings"), int(AFindings.size()));
    for (int k = 0; k < TSchoolFinding::KindCount; ++k)
        totals.insert(TSchoolFinding::KindKey(TSchoolFindingKind(k)), counts[k]);

    static const char *const formats[] = {"index", "csv", "tsv"};
    QJsonObject report;
    report.insert(QStringLiteral("dataFile"), ASchool.Data.FileName);
    report.insert(QStringLiteral("format"), QString::fromLatin1(formats[int(ASchool.Data.Format)]));
    report.insert(QStringLiteral("encoding"), ASchool.Data.Encoding);
    report.insert(QStringLiteral("groupBy"), ASchool.Data.ColumnName(ASchool.GroupColumn));
    report.insert(QStringLiteral("groups"), groups);
    report.insert(QStringLiteral("otherFindings"), other);
    report.insert(QStringLiteral("skippedRows"), skipped);
    report.insert(QStringLiteral("totals"), totals);
    return report;
}
