#pragma once
// The placeholders a template refers to - in its texts, code contents and image file
// names, on the page and in the tile layouts of its composites - and what fills each
// when kavora-render school draws it. A reference nothing fills is printed as written.
#include <QList>
#include <QString>
#include <QStringList>

class TClassData;
class TDocView;

enum class TPlaceholderSource {
    Layout,   // a value in the template's (or the tile layout's) own list
    FileName, // the tile's photo file name (Filename, FilenamePart1, TileNumber ...)
    Page,     // a value school gives every page (Group, Teachers, NotPictured ...)
    Person,   // a field or column of the person's row
    None      // nothing: printed as written
};

struct TPlaceholderUse
{
    QString Name;       // as first written
    bool Tile = false;  // in a composite's tile layout
    QStringList Layers; // captions of the layers that use it ("Class: Name" in a tile)
    TPlaceholderSource Source = TPlaceholderSource::None;
    QString Value;      // Layout: the value
};

class TuTemplatePlaceholders
{
public:
    TuTemplatePlaceholders() = delete;

    // The names referred to in AText as [Name], each once (letter case ignored), in
    // order of appearance.
    static QStringList References(const QString &AText);
    // Whether the placeholder list AList gives AName a value (a Name=... line; a bare
    // name only declares it).
    static bool Fills(const QString &AList, const QString &AName);

    // Every placeholder ATemplate uses, the page's first, then each composite's tiles,
    // with what fills it in a school run: the template's or tile layout's own values,
    // the photo's file name in tiles, school's page values on the page, the person's
    // fields in tiles - and the extra columns of AData when given. Throws EKvError when
    // a tile layout does not load.
    static QList<TPlaceholderUse> Used(TDocView &ATemplate, const TClassData *AData = nullptr);
};
