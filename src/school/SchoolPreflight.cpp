/*
 * Checks a school's groups against a template before anything is written, and turns what it finds
 * into report entries. Run walks the groups in the school's order: it checks each person's photo,
 * header, row shape and name, then puts the group's page placeholder list into the template and
 * lets MeasureTiles rebuild and measure every composite layer tile by tile, keeping per person the
 * lowest photo DPI, smallest printed name and strongest text shrink over all layers. The
 * template's own placeholders are put back after each group, but the composite layers keep the
 * last group's photo lists. Findings that span groups (shared photos, unnamed photos, unfilled
 * placeholders, UTF-16 data) are added after the group loop, and the list is stably sorted by
 * group, kind and line. TSchoolFinding turns a finding into words and into and out of JSON, with
 * KindKey as the shared name of each kind.
 */
#include "school/SchoolPreflight.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/ImageSource.h"
#include "faces/PhotoOrientation.h"
#include "grid/Composer.h"
#include "render/LayerPaint.h"
#include "school/School.h"
#include "school/TemplatePlaceholders.h"

namespace {

// The key that makes two rows the same person: first and last name each have their blanks
// collapsed and are put in Unicode form C and case-folded, so "  ANNA  Lee" and "anna lee" give
// one key.
QString NameKey(const TClassPerson &APerson)
{
    auto folded = [](const QString &A) { return A.simplified().normalized(QString::NormalizationForm_C).toCaseFolded(); };
    // The newline keeps the two names apart: first name "Ann Lee" with no last name gives another
    // key than "Ann" plus "Lee".
    return folded(APerson.Field(TClassField::FirstName)) + QLatin1Char('\n') +
           folded(APerson.Field(TClassField::LastName));
}

// What a text shows once its mark-up is gone.
bool ShowsText(const QString &AHtml)
{
    // Static so the pattern is built once; it drops everything from a "<" to the next ">", so "<b>
    // </b>" counts as showing nothing.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return !QString(AHtml).remove(tags).trimmed().isEmpty();
}

// The measures of each tile of one composite layer, and the tile placeholders a tile
// leaves open.
struct TTileMeasures
{
    // Each list holds one entry per person of the group, in the group's order, and each entry is
    // combined by minimum over frames and texts.
    QList<double> Dpi;    // +inf when no frame shows the photo
    QList<double> Scale;  // 1 when no text shrinks
    QList<double> Points; // the smallest printed name; +inf without one
    // The placeholders a tile uses that its merged list does not fill.
    QList<QStringList> Unfilled;
};

// Sets ALayer's photo list to the group's planned photos and updates its grid, so the layer keeps
// this group's photos after the call. It then shows each tile in a view of its own and measures it
// with that tile's placeholders. Tiles past the grid's count or the group's size, and every tile
// when the tile document has no size, keep the neutral values set first: +inf and 1 never fall
// below a threshold, so they raise no finding.
TTileMeasures MeasureTiles(TDocView &ATemplate, TDocLayer &ALayer, const TSchool &ASchool, const TClassGroup &AGroup,
                           const QList<TPlaceholderUse> &ATileUses)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const qsizetype n = AGroup.Persons.size();
    TTileMeasures measures;
    measures.Dpi = QList<double>(n, inf);
    measures.Scale = QList<double>(n, 1.0);
    measures.Points = QList<double>(n, inf);
    measures.Unfilled = QList<QStringList>(n);

    const TuCompositeTiles::TTilePlan plan = TuCompositeTiles::PlanTiles(ALayer, ASchool.TileSources(AGroup));
    // The photo list is set before the grid is updated, so the grid read next is this group's.
    ALayer.FilenameList = plan.Photos;
    TuLayerPaint::UpdateCompositeGrid(ALayer);
    const TComposer &grid = *ALayer.Composer;

    TuCompositeTiles::TTileView tileView(ATemplate, ALayer, plan.Layout);
    TDocView &tile = tileView.View();
    const double tileW = tile.Document()->Width(), tileH = tile.Document()->Height();
    // Written as !(x > 0) so that zero, negative and NaN sizes all stop here, before any division
    // by them.
    if (!(tileW > 0) || !(tileH > 0))
        return measures;
    // Page units per tile unit: where the tile is enlarged most (for the photo's
    // pixels), and where it is drawn smallest (for its texts).
    const double cellScale = std::max(grid.TileW() / tileW, grid.TileH() / tileH);
    // With grid tiles of 300 x 400 page units and a 150 x 150 tile, cellScale is max(2, 2.67) =
    // 2.67 and the text scale min(2, 2.67) = 2, times 1 - SizeRnd (0.2 gives 1.6), since random
    // sizing can draw a tile that much smaller.
    const double textScale =
        std::min(grid.TileW() / tileW, grid.TileH() / tileH) * std::clamp(1.0 - ALayer.SizeRnd, 0.0, 1.0);
    // Only visible layers whose file name or text holds a "[" can change from person to person, so
    // only those are measured.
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
    // The tile's own list is kept so that each tile merges its values into that list, not into the
    // previous tile's merged list.
    const QString own = tile.Placeholders;
    tile.SetReplacePlaceHolders(true);
    // Only tiles that both the grid and the group have are measured.
    const int count = std::min<int>(grid.Count(), int(n));
    for (int i = 0; i < count; ++i) {
        tile.Placeholders = TDocHelper::MergePlaceHolders(own, plan.Placeholders.at(i));
        // A tile without its photo leaves the file-name placeholders open: the missing
        // photo is reported as such.
        for (const TPlaceholderUse &use : ATileUses)
            if (!TuTemplatePlaceholders::Fills(tile.Placeholders, use.Name) &&
                !(plan.Photos.at(i).isEmpty() && use.Source == TPlaceholderSource::FileName))
                measures.Unfilled[i].append(use.Name);
        // The person's index is checked against Headers before a header is read; without a header
        // the photo adds no DPI.
        const int person = AGroup.Persons.at(i);
        if (ASchool.HasPhoto(person) && person < ASchool.Headers.size()) {
            const QString photo = plan.Photos.at(i);
            for (const TDocLayer *frame : std::as_const(frames)) {
                // A frame measures the photo only when its file name, with placeholders filled, is
                // this tile's photo.
                if (frame->FilenameReplaced() != photo)
                    continue;
                const TSchool::TPhotoHeader &header = ASchool.Headers.at(person);
                // The picture as drawn: turned upright first when the template asks.
                const QSize size = ATemplate.AutoOrient ? TuPhotoOrientation::UprightSize(header.Size, header.Exif)
                                                        : header.Size;
                // The check f > 0 keeps a frame that shows no pixels from dividing by zero. With a
                // page DPI of 300 and f = 2 the photo counts 150 DPI, which is below MinDpi. The
                // lowest value over all frames is kept.
                const double f = TuImageSource::TImageFit::Of(*frame, cellScale).PixelScale(size);
                if (f > 0)
                    measures.Dpi[i] = std::min(measures.Dpi.at(i), ATemplate.DPI() / f);
            }
        }
        for (const TDocLayer *text : std::as_const(texts)) {
            // A text that shows nothing once its mark-up is gone, such as an empty name, neither
            // shrinks nor prints small.
            if (!ShowsText(text->TextReplaced()))
                continue;
            const double fit = TuLayerPaint::TextFitScale(*text);
            measures.Scale[i] = std::min(measures.Scale.at(i), fit);
            // Font sizes are given for 96 DPI in the tile; the page prints at its DPI.
            if (ATemplate.DPI() > 0 && tile.DPI() > 0) {
                // With FontSize 12, a tile at 96 DPI, fit 0.8, textScale 1.5 and a page at 300
                // DPI: 12 × 1 × 0.8 × 1.5 / 300 × 72 = 3.456 pt, below MinPrintedPoints.
                const double points = text->FontSize * tile.DPI() / 96.0 * fit * textScale / ATemplate.DPI() * 72.0;
                measures.Points[i] = std::min(measures.Points.at(i), points);
            }
        }
    }
    return measures;
}

} // namespace

// These keys name a kind in the JSON report. FromJson and TSchoolReport::SetTotals map text back
// to a kind by comparing with them, so each key must be unique.
QString TSchoolFinding::KindKey(TSchoolFindingKind AKind)
{
    switch (AKind) {
    case TSchoolFindingKind::MissingPhoto: return QStringLiteral("missingPhoto");
    case TSchoolFindingKind::UnreadablePhoto: return QStringLiteral("unreadablePhoto");
    case TSchoolFindingKind::DamagedPhoto: return QStringLiteral("damagedPhoto");
    case TSchoolFindingKind::SharedPhoto: return QStringLiteral("sharedPhoto");
    case TSchoolFindingKind::UnnamedPhoto: return QStringLiteral("unnamedPhoto");
    case TSchoolFindingKind::DuplicatePerson: return QStringLiteral("duplicatePerson");
    case TSchoolFindingKind::PersonInTwoGroups: return QStringLiteral("personInTwoGroups");
    case TSchoolFindingKind::StaffWithoutGroup: return QStringLiteral("staffWithoutGroup");
    case TSchoolFindingKind::CellCount: return QStringLiteral("cellCount");
    case TSchoolFindingKind::LowResolution: return QStringLiteral("lowResolution");
    case TSchoolFindingKind::SmallName: return QStringLiteral("smallName");
    case TSchoolFindingKind::ShrunkName: return QStringLiteral("shrunkName");
    case TSchoolFindingKind::SinglePerson: return QStringLiteral("singlePerson");
    case TSchoolFindingKind::UnfilledPlaceholder: return QStringLiteral("unfilledPlaceholder");
    case TSchoolFindingKind::Utf16WithoutBom: return QStringLiteral("utf16WithoutBom");
    case TSchoolFindingKind::TurnedPhoto: return QStringLiteral("turnedPhoto");
    case TSchoolFindingKind::FaceFraming: return QStringLiteral("faceFraming");
    }
    // Reached only for a value outside the enumeration, which gets an empty key.
    return QString();
}

QString TSchoolFinding::Text() const
{
    // The decoder's words are added in parentheses only when there are any.
    const QString detail = Detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(Detail);
    switch (Kind) {
    case TSchoolFindingKind::MissingPhoto:
        // An empty Photo means the row names no file; otherwise the named file was not found.
        return Photo.isEmpty() ? QStringLiteral("no photo file given") : QStringLiteral("photo file not found");
    case TSchoolFindingKind::UnreadablePhoto: return QStringLiteral("photo cannot be read") + detail;
    case TSchoolFindingKind::DamagedPhoto: return QStringLiteral("photo damaged, drawn as far as it decodes") + detail;
    case TSchoolFindingKind::SharedPhoto: return QStringLiteral("same photo file as line %1").arg(OtherLine);
    case TSchoolFindingKind::UnnamedPhoto: return QStringLiteral("no row names this photo");
    case TSchoolFindingKind::DuplicatePerson: return QStringLiteral("same name as line %1").arg(OtherLine);
    case TSchoolFindingKind::PersonInTwoGroups:
        return QStringLiteral("also in group %1 (line %2)").arg(Detail).arg(OtherLine);
    case TSchoolFindingKind::StaffWithoutGroup: return QStringLiteral("staff without a %1").arg(Detail);
    case TSchoolFindingKind::CellCount:
        // Detail picks what the row was compared with: "5 cells, the header has 6", or for index
        // data "5 cells, most rows have 6".
        return (Detail == QLatin1String("header") ? QStringLiteral("%1 cells, the header has %2")
                                                  : QStringLiteral("%1 cells, most rows have %2"))
            .arg(qRound(Value))
            .arg(Expected);
    case TSchoolFindingKind::LowResolution:
        // Both numbers are rounded: "142 DPI in print (below 200)".
        return QStringLiteral("%1 DPI in print (below %2)").arg(qRound(Value)).arg(qRound(TSchoolPreflight::MinDpi));
    case TSchoolFindingKind::SmallName:
        return QStringLiteral("name printed at %1 pt (below %2 pt)")
            .arg(QString::number(Value, 'f', 1))
            .arg(TSchoolPreflight::MinPrintedPoints);
    case TSchoolFindingKind::ShrunkName:
        return QStringLiteral("name shrinks to %1 % of its font size").arg(qRound(Value));
    case TSchoolFindingKind::SinglePerson: return QStringLiteral("the only person in the group");
    case TSchoolFindingKind::UnfilledPlaceholder:
        return QStringLiteral("[%1] is filled by nothing and printed as written").arg(Detail);
    case TSchoolFindingKind::Utf16WithoutBom:
        return QStringLiteral("the data file is UTF-16 without a byte-order mark (read as UTF-16)");
    case TSchoolFindingKind::TurnedPhoto:
        return QStringLiteral("stored rotated (EXIF %1); use --auto-orient").arg(Detail);
    // The framing step gives its finding already in words, so Detail is the whole text.
    case TSchoolFindingKind::FaceFraming: return Detail; // "no face found", "several faces (the largest used)" ...
    }
    return QString();
}

// "kind" and "text" are always written, "line" and "person" only when set, and "photo" also when
// empty for a finding with a row. Each kind then adds the fields FromJson reads back.
QJsonObject TSchoolFinding::ToJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), KindKey(Kind));
    if (Line > 0)
        o.insert(QStringLiteral("line"), Line);
    if (!Name.isEmpty())
        o.insert(QStringLiteral("person"), Name);
    if (!Photo.isEmpty() || Line > 0)
        o.insert(QStringLiteral("photo"), Photo);
    switch (Kind) {
    case TSchoolFindingKind::LowResolution: o.insert(QStringLiteral("dpi"), qRound(Value)); break;
    case TSchoolFindingKind::ShrunkName: o.insert(QStringLiteral("percent"), qRound(Value)); break;
    // Points keep one decimal: 5.46 becomes 5.5.
    case TSchoolFindingKind::SmallName: o.insert(QStringLiteral("points"), std::round(Value * 10) / 10); break;
    case TSchoolFindingKind::DuplicatePerson:
    case TSchoolFindingKind::SharedPhoto: o.insert(QStringLiteral("sameAsLine"), OtherLine); break;
    case TSchoolFindingKind::PersonInTwoGroups:
        o.insert(QStringLiteral("otherGroup"), Detail);
        o.insert(QStringLiteral("otherLine"), OtherLine);
        break;
    case TSchoolFindingKind::CellCount:
        o.insert(QStringLiteral("cells"), qRound(Value));
        o.insert(QStringLiteral("expected"), Expected);
        o.insert(QStringLiteral("rowsOf"), Detail);
        break;
    case TSchoolFindingKind::UnfilledPlaceholder:
        o.insert(QStringLiteral("placeholder"), Detail);
        o.insert(QStringLiteral("pages"), QJsonArray::fromStringList(Pages));
        break;
    case TSchoolFindingKind::StaffWithoutGroup: o.insert(QStringLiteral("column"), Detail); break;
    case TSchoolFindingKind::UnreadablePhoto:
    case TSchoolFindingKind::DamagedPhoto:
        if (!Detail.isEmpty())
            o.insert(QStringLiteral("error"), Detail);
        break;
    case TSchoolFindingKind::TurnedPhoto: o.insert(QStringLiteral("exif"), Detail.toInt()); break;
    case TSchoolFindingKind::FaceFraming: o.insert(QStringLiteral("face"), Detail); break;
    default: break;
    }
    o.insert(QStringLiteral("text"), Text());
    return o;
}

// Each missing key leaves its field at zero or empty, and an unknown kind leaves the default
// MissingPhoto. Value and Detail take whichever of their keys is present. An "exif" number
// replaces any Detail read before, as the text TurnedPhoto keeps. ShrunkName's "percent" returns
// as a percent, as Run stores it.
TSchoolFinding TSchoolFinding::FromJson(const QJsonObject &AObject)
{
    TSchoolFinding f;
    const QString kind = AObject.value(QStringLiteral("kind")).toString();
    for (int k = 0; k < KindCount; ++k)
        if (KindKey(TSchoolFindingKind(k)) == kind)
            f.Kind = TSchoolFindingKind(k);
    f.Line = AObject.value(QStringLiteral("line")).toInt();
    f.Name = AObject.value(QStringLiteral("person")).toString();
    f.Photo = AObject.value(QStringLiteral("photo")).toString();
    for (const char *key : {"dpi", "percent", "points", "cells"})
        if (AObject.contains(QLatin1String(key)))
            f.Value = AObject.value(QLatin1String(key)).toDouble();
    for (const char *key : {"sameAsLine", "otherLine"})
        if (AObject.contains(QLatin1String(key)))
            f.OtherLine = AObject.value(QLatin1String(key)).toInt();
    f.Expected = AObject.value(QStringLiteral("expected")).toInt();
    for (const char *key : {"otherGroup", "placeholder", "column", "error", "rowsOf", "face"})
        if (AObject.contains(QLatin1String(key)))
            f.Detail = AObject.value(QLatin1String(key)).toString();
    if (AObject.contains(QStringLiteral("exif")))
        f.Detail = QString::number(AObject.value(QStringLiteral("exif")).toInt());
    for (const QJsonValue &page : AObject.value(QStringLiteral("pages")).toArray())
        f.Pages.append(page.toString());
    return f;
}

// Each group is checked in turn. ATemplate's Placeholders change during a group's check and are
// put back after it, while each composite layer keeps the photo list of the last group measured.
QList<TSchoolFinding> TSchoolPreflight::Run(TDocView &ATemplate, const TSchool &ASchool, const QString &ASets,
                                            const QStringList &APageFiles)
{
    QList<TSchoolFinding> findings;
    // Adds a finding and fills its row, name and given photo from APerson when there is one. The
    // returned reference is used at once, before the next add, since a later emplace_back can move
    // the list's elements.
    auto add = [&](TSchoolFindingKind AKind, int AGroup, int APerson) -> TSchoolFinding & {
        TSchoolFinding &f = findings.emplace_back();
        f.Kind = AKind;
        f.Group = AGroup;
        f.Person = APerson;
        if (APerson >= 0) {
            const TClassPerson &person = ASchool.Data.Persons.at(APerson);
            f.Line = person.Line;
            f.Name = person.Name();
            f.Photo = ASchool.Photos.at(APerson).Given;
        }
        return f;
    };

    // Only the template's top-level composite layers are measured.
    QList<TDocLayer *> composites;
    for (int i = 0; i < ATemplate.LayerCount(); ++i)
        if (ATemplate.GetLayers(i)->LayerType() == TLayerType::Composite)
            composites.append(ATemplate.GetLayers(i));
    const QList<TPlaceholderUse> uses = TuTemplatePlaceholders::Used(ATemplate);
    QList<TPlaceholderUse> tileUses, pageUses;
    for (const TPlaceholderUse &use : uses)
        (use.Tile ? tileUses : pageUses).append(use);
    // Placeholder -> the groups whose page prints it as written.
    QList<std::pair<QString, QList<int>>> unfilled;
    // Names match without regard to letter case, so "[Name]" and "[name]" make one finding. Each
    // group is listed once, in the order groups are met.
    auto noteUnfilled = [&unfilled](const QString &AName, int AGroup) {
        auto it = std::find_if(unfilled.begin(), unfilled.end(),
                               [&AName](const auto &U) { return U.first.compare(AName, Qt::CaseInsensitive) == 0; });
        if (it == unfilled.end()) {
            unfilled.append({AName, {}});
            it = unfilled.end() - 1;
        }
        if (!it->second.contains(AGroup))
            it->second.append(AGroup);
    };

    const QString groupColumn = ASchool.Data.ColumnName(ASchool.GroupColumn);
    // firstSeen spans the whole school, while firstLine below starts empty for each group. A name
    // twice in one group is a DuplicatePerson; a name in a later group is a PersonInTwoGroups
    // against the first group and line it was seen in.
    QHash<QString, std::pair<int, int>> firstSeen; // name -> group, line
    // Photo folder to the groups whose persons' photos lie in it; unnamed photos are placed by it
    // below.
    QHash<QString, QSet<int>> folderGroups;
    for (int g = 0; g < ASchool.Groups.size(); ++g) {
        const TClassGroup &group = ASchool.Groups.at(g);
        QHash<QString, int> firstLine;
        for (const int p : group.Persons) {
            const TPhotoLocator::TPhoto &photo = ASchool.Photos.at(p);
            const TClassPerson &person = ASchool.Data.Persons.at(p);
            folderGroups[photo.Folder].insert(g);
            // The chain reports at most one of missing, unreadable or turned for a person, in that
            // order of weight. A turned photo counts only when the template draws photos as
            // stored.
            if (!photo.Found) {
                add(TSchoolFindingKind::MissingPhoto, g, p);
            } else if (p < ASchool.Headers.size() && !ASchool.Headers.at(p).Error.isEmpty()) {
                add(TSchoolFindingKind::UnreadablePhoto, g, p).Detail = ASchool.Headers.at(p).Error;
            } else if (p < ASchool.Headers.size() && !ATemplate.AutoOrient &&
                       TuPhotoOrientation::IsTurned(ASchool.Headers.at(p).Exif)) {
                // Drawn as stored: on its side or upside down.
                add(TSchoolFindingKind::TurnedPhoto, g, p).Detail = QString::number(ASchool.Headers.at(p).Exif);
            }
            // Staff rows whose grouping column is blank are reported with that column's name.
            if (TClassGroups::IsStaff(person) && ASchool.Data.Value(person, ASchool.GroupColumn).trimmed().isEmpty())
                add(TSchoolFindingKind::StaffWithoutGroup, g, p).Detail = groupColumn;
            // A TypicalCells of 0 means there is no count to compare with, so no row is reported.
            if (ASchool.Data.TypicalCells > 0 && person.Cells != ASchool.Data.TypicalCells) {
                TSchoolFinding &f = add(TSchoolFindingKind::CellCount, g, p);
                f.Value = person.Cells;
                f.Expected = ASchool.Data.TypicalCells;
                f.Detail = ASchool.Data.Format == TClassDataFormat::Index ? QStringLiteral("index")
                                                                          : QStringLiteral("header");
            }
            // Rows without a name take no part in the duplicate checks.
            if (person.Name().isEmpty())
                continue;
            const QString key = NameKey(person);
            if (firstLine.contains(key)) {
                add(TSchoolFindingKind::DuplicatePerson, g, p).OtherLine = firstLine.value(key);
                // A duplicate within the group is not also checked across groups, so the row gets
                // one finding.
                continue;
            }
            firstLine.insert(key, person.Line);
            auto seen = firstSeen.find(key);
            if (seen == firstSeen.end()) {
                firstSeen.insert(key, {g, person.Line});
            } else {
                TSchoolFinding &f = add(TSchoolFindingKind::PersonInTwoGroups, g, p);
                f.Detail = ASchool.Groups.at(seen->first).Name;
                f.OtherLine = seen->second;
            }
        }

        const QString own = ATemplate.Placeholders;
        // The group's page values and the ASets lines are merged into the template's own list;
        // each page placeholder this list cannot fill is noted for the group.
        const QString pageList = TSchool::PagePlaceholderList(own, ASchool.PageValues(group), ASets);
        for (const TPlaceholderUse &use : std::as_const(pageUses))
            if (!TuTemplatePlaceholders::Fills(pageList, use.Name))
                noteUnfilled(use.Name, g);
        // The tiles see the page's values as the page job gives them.
        ATemplate.Placeholders = pageList;
        // Minima over all composite layers; a person no layer shows stays at +inf and 1 and gets
        // no finding.
        constexpr double inf = std::numeric_limits<double>::infinity();
        QList<double> dpi(group.Persons.size(), inf), scale(group.Persons.size(), 1.0),
            points(group.Persons.size(), inf);
        for (TDocLayer *layer : std::as_const(composites)) {
            const TTileMeasures m = MeasureTiles(ATemplate, *layer, ASchool, group, tileUses);
            for (qsizetype i = 0; i < group.Persons.size(); ++i) {
                dpi[i] = std::min(dpi.at(i), m.Dpi.at(i));
                scale[i] = std::min(scale.at(i), m.Scale.at(i));
                points[i] = std::min(points.at(i), m.Points.at(i));
                for (const QString &name : m.Unfilled.at(i))
                    noteUnfilled(name, g);
            }
        }
        // Put back before the next group reads it as its own list, so one group's values never
        // carry into the next.
        ATemplate.Placeholders = own;
        for (qsizetype i = 0; i < group.Persons.size(); ++i) {
            if (dpi.at(i) < MinDpi)
                add(TSchoolFindingKind::LowResolution, g, group.Persons.at(i)).Value = dpi.at(i);
            if (points.at(i) < MinPrintedPoints)
                add(TSchoolFindingKind::SmallName, g, group.Persons.at(i)).Value = points.at(i);
            if (scale.at(i) < MinTextScale)
                add(TSchoolFindingKind::ShrunkName, g, group.Persons.at(i)).Value = scale.at(i) * 100;
        }
        if (group.Persons.size() == 1)
            add(TSchoolFindingKind::SinglePerson, g, group.Persons.first());

    }

    // A photo named twice: the later row is told of the earlier.
    QList<int> groupOf(ASchool.Data.Persons.size(), -1);
    for (int g = 0; g < ASchool.Groups.size(); ++g)
        for (const int p : ASchool.Groups.at(g).Persons)
            groupOf[p] = g;
    QHash<QString, int> photoLine;
    // Rows are walked in data order, so the first row naming a found file is kept and every later
    // one is reported against its line.
    for (int p = 0; p < ASchool.Data.Persons.size(); ++p) {
        if (!ASchool.Photos.at(p).Found || groupOf.at(p) < 0)
            continue;
        const auto it = photoLine.constFind(ASchool.Photos.at(p).Path);
        if (it == photoLine.cend())
            photoLine.insert(ASchool.Photos.at(p).Path, ASchool.Data.Persons.at(p).Line);
        else
            add(TSchoolFindingKind::SharedPhoto, groupOf.at(p), p).OtherLine = *it;
    }

    // A photo nobody names belongs to the group whose photos share its folder.
    for (const TPhotoLocator::TUnnamed &unnamed : ASchool.Unnamed) {
        const QSet<int> groups = folderGroups.value(unnamed.Folder);
        // The photo goes under a group only when exactly one group has photos in its folder;
        // otherwise it is a finding of no group.
        add(TSchoolFindingKind::UnnamedPhoto, groups.size() == 1 ? *groups.cbegin() : -1, -1).Photo = unnamed.Given;
    }
    for (const auto &[name, groups] : std::as_const(unfilled)) {
        TSchoolFinding &f = add(TSchoolFindingKind::UnfilledPlaceholder, -1, -1);
        f.Detail = name;
        for (const int g : groups)
            f.Pages.append(APageFiles.value(g));
    }
    if (ASchool.Data.Utf16WithoutBom)
        add(TSchoolFindingKind::Utf16WithoutBom, -1, -1);

    // Findings of no group sort last through INT_MAX. The stable sort keeps findings with equal
    // group, kind and line in the order they were added.
    std::stable_sort(findings.begin(), findings.end(), [](const TSchoolFinding &A, const TSchoolFinding &B) {
        const auto key = [](const TSchoolFinding &F) {
            return std::make_tuple(F.Group < 0 ? std::numeric_limits<int>::max() : F.Group, int(F.Kind), F.Line);
        };
        return key(A) < key(B);
    });
    return findings;
}

// Stops at the first person with a photo; empty AGroups gives false.
bool TSchoolPreflight::AnyPhoto(const TSchool &ASchool, const QList<int> &AGroups)
{
    for (const int g : AGroups)
        for (const int p : ASchool.Groups.at(g).Persons)
            if (ASchool.HasPhoto(p))
                return true;
    return false;
}
