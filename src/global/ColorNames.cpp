/*
 * Looks up the colour names of layout texts in both directions. On first use, a constant
 * alphabetical table of names and values is turned into a name list, a hash from upper-case name
 * to colour, and a hash from colour to the first name that carries it. The three public functions
 * only read these tables, which are shared through a function-local static.
 */
#include "global/ColorNames.h"

#include <QHash>

namespace {

// One entry of the constant table. Name points to a string literal, so the table itself needs no
// construction at run time.
struct TColorName
{
    const char *Name;
    // Alpha is FF for every keyword and 0 only for Null.
    TAlphaColor Color;
};

// Alphabetical: where several names share a value, the first one is written.
const TColorName CColorNames[] = {
    {"Aliceblue", 0xFFF0F8FFu},
    {"Antiquewhite", 0xFFFAEBD7u},
    {"Aqua", 0xFF00FFFFu},
    {"Aquamarine", 0xFF7FFFD4u},
    {"Azure", 0xFFF0FFFFu},
    {"Beige", 0xFFF5F5DCu},
    {"Bisque", 0xFFFFE4C4u},
    {"Black", 0xFF000000u},
    {"Blanchedalmond", 0xFFFFEBCDu},
    {"Blue", 0xFF0000FFu},
    {"Blueviolet", 0xFF8A2BE2u},
    {"Brown", 0xFFA52A2Au},
    {"Burlywood", 0xFFDEB887u},
    {"Cadetblue", 0xFF5F9EA0u},
    {"Chartreuse", 0xFF7FFF00u},
    {"Chocolate", 0xFFD2691Eu},
    {"Coral", 0xFFFF7F50u},
    {"Cornflowerblue", 0xFF6495EDu},
    {"Cornsilk", 0xFFFFF8DCu},
    {"Crimson", 0xFFDC143Cu},
    {"Cyan", 0xFF00FFFFu},
    {"Darkblue", 0xFF00008Bu},
    {"Darkcyan", 0xFF008B8Bu},
    {"Darkgoldenrod", 0xFFB8860Bu},
    {"Darkgray", 0xFFA9A9A9u},
    {"Darkgreen", 0xFF006400u},
    {"Darkgrey", 0xFFA9A9A9u},
    {"Darkkhaki", 0xFFBDB76Bu},
    {"Darkmagenta", 0xFF8B008Bu},
    {"Darkolivegreen", 0xFF556B2Fu},
    {"Darkorange", 0xFFFF8C00u},
    {"Darkorchid", 0xFF9932CCu},
    {"Darkred", 0xFF8B0000u},
    {"Darksalmon", 0xFFE9967Au},
    {"Darkseagreen", 0xFF8FBC8Fu},
    {"Darkslateblue", 0xFF483D8Bu},
    {"Darkslategray", 0xFF2F4F4Fu},
    {"Darkslategrey", 0xFF2F4F4Fu},
    {"Darkturquoise", 0xFF00CED1u},
    {"Darkviolet", 0xFF9400D3u},
    {"Deeppink", 0xFFFF1493u},
    {"Deepskyblue", 0xFF00BFFFu},
    {"Dimgray", 0xFF696969u},
    {"Dimgrey", 0xFF696969u},
    {"Dodgerblue", 0xFF1E90FFu},
    {"Firebrick", 0xFFB22222u},
    {"Floralwhite", 0xFFFFFAF0u},
    {"Forestgreen", 0xFF228B22u},
    {"Fuchsia", 0xFFFF00FFu},
    {"Gainsboro", 0xFFDCDCDCu},
    {"Ghostwhite", 0xFFF8F8FFu},
    {"Gold", 0xFFFFD700u},
    {"Goldenrod", 0xFFDAA520u},
    {"Gray", 0xFF808080u},
    {"Green", 0xFF008000u},
    {"Greenyellow", 0xFFADFF2Fu},
    {"Grey", 0xFF808080u},
    {"Honeydew", 0xFFF0FFF0u},
    {"Hotpink", 0xFFFF69B4u},
    {"Indianred", 0xFFCD5C5Cu},
    {"Indigo", 0xFF4B0082u},
    {"Ivory", 0xFFFFFFF0u},
    {"Khaki", 0xFFF0E68Cu},
    {"Lavender", 0xFFE6E6FAu},
    {"Lavenderblush", 0xFFFFF0F5u},
    {"Lawngreen", 0xFF7CFC00u},
    {"Lemonchiffon", 0xFFFFFACDu},
    {"Lightblue", 0xFFADD8E6u},
    {"Lightcoral", 0xFFF08080u},
    {"Lightcyan", 0xFFE0FFFFu},
    {"Lightgoldenrodyellow", 0xFFFAFAD2u},
    {"Lightgray", 0xFFD3D3D3u},
    {"Lightgreen", 0xFF90EE90u},
    {"Lightgrey", 0xFFD3D3D3u},
    {"Lightpink", 0xFFFFB6C1u},
    {"Lightsalmon", 0xFFFFA07Au},
    {"Lightseagreen", 0xFF20B2AAu},
    {"Lightskyblue", 0xFF87CEFAu},
    {"Lightslategray", 0xFF778899u},
    {"Lightslategrey", 0xFF778899u},
    {"Lightsteelblue", 0xFFB0C4DEu},
    {"Lightyellow", 0xFFFFFFE0u},
    {"Lime", 0xFF00FF00u},
    {"Limegreen", 0xFF32CD32u},
    {"Linen", 0xFFFAF0E6u},
    {"Magenta", 0xFFFF00FFu},
    {"Maroon", 0xFF800000u},
    {"Mediumaquamarine", 0xFF66CDAAu},
    {"Mediumblue", 0xFF0000CDu},
    {"Mediumorchid", 0xFFBA55D3u},
    {"Mediumpurple", 0xFF9370DBu},
    {"Mediumseagreen", 0xFF3CB371u},
    {"Mediumslateblue", 0xFF7B68EEu},
    {"Mediumspringgreen", 0xFF00FA9Au},
    {"Mediumturquoise", 0xFF48D1CCu},
    {"Mediumvioletred", 0xFFC71585u},
    {"Midnightblue", 0xFF191970u},
    {"Mintcream", 0xFFF5FFFAu},
    {"Mistyrose", 0xFFFFE4E1u},
    {"Moccasin", 0xFFFFE4B5u},
    {"Navajowhite", 0xFFFFDEADu},
    {"Navy", 0xFF000080u},
    {"Null", 0x00000000u},
    {"Oldlace", 0xFFFDF5E6u},
    {"Olive", 0xFF808000u},
    {"Olivedrab", 0xFF6B8E23u},
    {"Orange", 0xFFFFA500u},
    {"Orangered", 0xFFFF4500u},
    {"Orchid", 0xFFDA70D6u},
    {"Palegoldenrod", 0xFFEEE8AAu},
    {"Palegreen", 0xFF98FB98u},
    {"Paleturquoise", 0xFFAFEEEEu},
    {"Palevioletred", 0xFFDB7093u},
    {"Papayawhip", 0xFFFFEFD5u},
    {"Peachpuff", 0xFFFFDAB9u},
    {"Peru", 0xFFCD853Fu},
    {"Pink", 0xFFFFC0CBu},
    {"Plum", 0xFFDDA0DDu},
    {"Powderblue", 0xFFB0E0E6u},
    {"Purple", 0xFF800080u},
    {"Red", 0xFFFF0000u},
    {"Rosybrown", 0xFFBC8F8Fu},
    {"Royalblue", 0xFF4169E1u},
    {"Saddlebrown", 0xFF8B4513u},
    {"Salmon", 0xFFFA8072u},
    {"Sandybrown", 0xFFF4A460u},
    {"Seagreen", 0xFF2E8B57u},
    {"Seashell", 0xFFFFF5EEu},
    {"Sienna", 0xFFA0522Du},
    {"Silver", 0xFFC0C0C0u},
    {"Skyblue", 0xFF87CEEBu},
    {"Slateblue", 0xFF6A5ACDu},
    {"Slategray", 0xFF708090u},
    {"Slategrey", 0xFF708090u},
    {"Snow", 0xFFFFFAFAu},
    {"Springgreen", 0xFF00FF7Fu},
    {"Steelblue", 0xFF4682B4u},
    {"Tan", 0xFFD2B48Cu},
    {"Teal", 0xFF008080u},
    {"Thistle", 0xFFD8BFD8u},
    {"Tomato", 0xFFFF6347u},
    {"Turquoise", 0xFF40E0D0u},
    {"Violet", 0xFFEE82EEu},
    {"Wheat", 0xFFF5DEB3u},
    {"White", 0xFFFFFFFFu},
    {"Whitesmoke", 0xFFF5F5F5u},
    {"Yellow", 0xFFFFFF00u},
    {"Yellowgreen", 0xFF9ACD32u},
};

// Holds the lookup structures built once from CColorNames. Names keeps table order, which is
// already alphabetical, so Names() needs no sorting.
struct TColorTables
{
    QStringList Names;
    QHash<QString, TAlphaColor> ByName; // upper-case name
    // One name per colour. When several names share a value, the entry earlier in the table wins.
    QHash<TAlphaColor, QString> ByColor;

    TColorTables()
    {
        for (const TColorName &c : CColorNames) {
            const QString name = QString::fromLatin1(c.Name);
            Names.append(name);
            // Upper-casing the keys lets NameToColor match any spelling with a single lookup.
            // Every table name differs from the others in more than case, so no key collides.
            ByName.insert(name.toUpper(), c.Color);
            // Skipping values already present keeps the earlier name. Aqua comes before Cyan, so
            // 0xFF00FFFF maps to Aqua; in the same way Fuchsia beats Magenta and Gray beats Grey.
            if (!ByColor.contains(c.Color))
                ByColor.insert(c.Color, name);
        }
    }
};

const TColorTables &Tables()
{
    // C++ builds a function-local static once, even when the first calls arrive at the same time,
    // and every later call shares the same tables.
    static const TColorTables tables;
    return tables;
}

} // namespace

// Tries the whole name first and then, if that misses, the name with a three-letter prefix
// removed. AColor is written only when a match is found.
bool TuColorNames::NameToColor(const QString &AName, TAlphaColor &AColor)
{
    const TColorTables &t = Tables();
    QString key = AName.toUpper();
    auto it = t.ByName.constFind(key);
    // The prefix is stripped only after the plain lookup fails. For example, "claRed" becomes
    // CLARED, misses, and then finds RED.
    if (it == t.ByName.constEnd() && key.startsWith(QLatin1String("CLA")))
        it = t.ByName.constFind(key.mid(3));
    if (it == t.ByName.constEnd())
        return false;
    AColor = it.value();
    return true;
}

// Matching uses the whole value, alpha included. White at alpha 80 (0x80FFFFFF) has no name and
// returns false, leaving AName untouched.
bool TuColorNames::ColorToName(TAlphaColor AColor, QString &AName)
{
    const TColorTables &t = Tables();
    auto it = t.ByColor.constFind(AColor);
    if (it == t.ByColor.constEnd())
        return false;
    AName = it.value();
    return true;
}

const QStringList &TuColorNames::Names()
{
    // The reference points into the shared static tables and stays valid for the rest of the
    // program.
    return Tables().Names;
}
