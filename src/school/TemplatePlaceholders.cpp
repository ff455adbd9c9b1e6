/*
 * Finds the placeholder names a template refers to and decides what fills each one. Used first
 * walks every page layer through TCollector, which pulls [Name] references out of a layer's text,
 * code text or image file name and merges repeats into one TPlaceholderUse per name and
 * page-or-tile kind, gathering the layer captions. The page uses are then resolved against
 * school's page value names and the template's own list. After that, each composite layer's tile
 * layout is walked under a caption prefix, and its new uses are resolved against the file-name
 * names, the person's fields and the tile layout's list; a use that nothing matches keeps Source
 * None.
 */
#include "school/TemplatePlaceholders.h"

#include <QRegularExpression>

#include "classdata/ClassData.h"
#include "composite/CompositeTiles.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/LayoutText.h"
#include "global/Str.h"
#include "school/School.h"

namespace {

// Membership ignores letter case, so "Group" and "GROUP" count as the same placeholder everywhere
// in this file.
bool ContainsName(const QStringList &ANames, const QString &AName)
{
    return ANames.contains(AName, Qt::CaseInsensitive);
}

// The names of the Name=Value lines of a placeholder list.
QStringList ValueNames(const QString &AList)
{
    QStringList names;
    // A line yields a name only when its '=' comes after at least one character: "Group=7a" gives
    // "Group", while "=x" and a bare "Group" give nothing.
    for (const QString &line : TuStr::TextToLines(AList))
        if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
            names.append(line.left(eq));
    return names;
}

bool IsFileNamePlaceholder(const QString &AName)
{
    // FilenamePart takes any run of digits, so FilenamePart12 matches but FilenamePart alone does
    // not.
    static const QRegularExpression names(
        QStringLiteral("^(Filename|FilenameNoPath|FilenameNoExt|FilenameExt|ParentPath|TileNumber|FilenamePart[0-9]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return names.match(AName).hasMatch();
}

// The texts of a layer that placeholders are replaced in.
QString ReplacedText(const TDocLayer &ALayer)
{
    switch (ALayer.LayerType()) {
    case TLayerType::Text: return ALayer.Text;
    case TLayerType::Code: return ALayer.CodeText;
    case TLayerType::Image: return ALayer.FileName();
    // Layers of other types have no text that is searched, so they contribute no references.
    default: return QString();
    }
}

// Appends to the caller's list by reference, so that list must outlive the collector.
class TCollector
{
public:
    explicit TCollector(QList<TPlaceholderUse> &AUses) : FUses(AUses) {}

    void Layers(TDocView &AView, bool ATile, const QString &APrefix)
    {
        for (int i = 0; i < AView.LayerCount(); ++i) {
            const TDocLayer &layer = *AView.GetLayers(i);
            // A layer without a caption is named by its index, for example "layer 3".
            const QString caption = layer.Caption().isEmpty() ? QStringLiteral("layer %1").arg(i) : layer.Caption();
            for (const QString &name : TuTemplatePlaceholders::References(ReplacedText(layer)))
                Add(name, ATile, APrefix + caption);
        }
    }

private:
    // Merges by name ignoring case, but only among uses with the same Tile flag. A name used both
    // on the page and in a tile therefore gets two entries. The first spelling is kept, and each
    // layer caption is listed once.
    void Add(const QString &AName, bool ATile, const QString &ALayer)
    {
        for (TPlaceholderUse &use : FUses)
            if (use.Tile == ATile && use.Name.compare(AName, Qt::CaseInsensitive) == 0) {
                if (!use.Layers.contains(ALayer))
                    use.Layers.append(ALayer);
                return;
            }
        TPlaceholderUse use;
        use.Name = AName;
        use.Tile = ATile;
        use.Layers = {ALayer};
        FUses.append(use);
    }

    QList<TPlaceholderUse> &FUses;
};

// Returns everything after the first '=' of the first matching line, so "Motto=a=b" gives "a=b". A
// missing name gives an empty string, just like an empty value, which is why callers check Fills
// first.
QString ValueIn(const QString &AList, const QString &AName)
{
    for (const QString &line : TuStr::TextToLines(AList))
        if (const qsizetype eq = line.indexOf(QLatin1Char('='));
            eq > 0 && line.left(eq).compare(AName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    return QString();
}

} // namespace

QStringList TuTemplatePlaceholders::References(const QString &AText)
{
    // A bracket pair enclosing one or more characters that are neither brackets nor line breaks:
    // "[[A]]" yields "A", while "[]" and a reference broken across lines yield nothing.
    static const QRegularExpression reference(QStringLiteral("\\[([^\\[\\]\\r\\n]+)\\]"));
    QStringList names;
    for (auto it = reference.globalMatch(AText); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!ContainsName(names, name))
            names.append(name);
    }
    return names;
}

bool TuTemplatePlaceholders::Fills(const QString &AList, const QString &AName)
{
    return ContainsName(ValueNames(AList), AName);
}

QList<TPlaceholderUse> TuTemplatePlaceholders::Used(TDocView &ATemplate, const TClassData *AData)
{
    QList<TPlaceholderUse> uses;
    TCollector collector(uses);
    collector.Layers(ATemplate, false, QString());
    // Only these first entries come from the page; the tile uses appended later are resolved in
    // their own loop.
    const qsizetype pageUses = uses.size();
    const QStringList pageNames = TSchool::PageValueNames();
    for (qsizetype i = 0; i < pageUses; ++i) {
        TPlaceholderUse &use = uses[i];
        // Page values are checked first, so they win over a same-named value in the template's
        // list.
        if (ContainsName(pageNames, use.Name)) {
            use.Source = TPlaceholderSource::Page;
        } else if (Fills(ATemplate.Placeholders, use.Name)) {
            use.Source = TPlaceholderSource::Layout;
            use.Value = ValueIn(ATemplate.Placeholders, use.Name);
        }
    }

    // When no data is given, a default TClassData stands in, and the person names come from its
    // placeholders for an empty TClassPerson.
    const TClassData none;
    const QStringList personNames = ValueNames((AData ? *AData : none).Placeholders(TClassPerson()));
    for (int i = 0; i < ATemplate.LayerCount(); ++i) {
        const TDocLayer &layer = *ATemplate.GetLayers(i);
        if (layer.LayerType() != TLayerType::Composite)
            continue;
        const QString layout = layer.CompositeTile.isEmpty() ? TuLayoutText::DefaultCompositeTile() : layer.CompositeTile;
        TuCompositeTiles::TTileView tile(ATemplate, layer, layout);
        // Only the entries appended by this composite are resolved below. A name already collected
        // from an earlier composite's tiles is merged into that entry and keeps the source found
        // there.
        const qsizetype from = uses.size();
        collector.Layers(tile.View(), true,
                         (layer.Caption().isEmpty() ? QStringLiteral("layer %1").arg(i) : layer.Caption()) +
                             QStringLiteral(": "));
        // The photo's names win over the row's values, which win over the layout's own.
        for (qsizetype u = from; u < uses.size(); ++u) {
            TPlaceholderUse &use = uses[u];
            if (IsFileNamePlaceholder(use.Name)) {
                use.Source = TPlaceholderSource::FileName;
            } else if (ContainsName(personNames, use.Name)) {
                use.Source = TPlaceholderSource::Person;
            } else if (Fills(tile.View().Placeholders, use.Name)) {
                use.Source = TPlaceholderSource::Layout;
                use.Value = ValueIn(tile.View().Placeholders, use.Name);
            }
        }
    }
    return uses;
}
