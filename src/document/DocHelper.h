#pragma once
// Placeholder replacement and the fill, stroke and font style texts.
#include <QString>

#include "document/Brush.h"
#include "global/Types.h"

class TDocView;

class TDocHelper
{
public:
    TDocHelper() = delete;

    // AString with every [Name] of the view's list replaced (letter case ignored),
    // line by line in list order; unchanged while the view's switch is off.
    static QString ReplacePlaceHolders(const TDocView *ADocView, const QString &AString);
    // The same replacement against an explicit list.
    static QString ReplacePlaceHoldersIn(const QString &APlaceholders, const QString &AString);
    // Merges Name=Value lines into a placeholder list: a value replaces the first
    // line of that name (bare names never match) or is appended; an empty value
    // deletes the first line of that name. Returns the merged list.
    static QString MergePlaceHolders(const QString &APlaceholders, const QString &AAdditional);
    static void MergePlaceHolders(TDocView *ADocView, const QString &AAdditional);
    // Sets Name=Value lines in a placeholder list as MergePlaceHolders does, except
    // that an empty value is kept: the name then shows as empty text, as data does
    // for a field a row leaves empty.
    static QString SetPlaceHolders(const QString &APlaceholders, const QString &AValues);
    // The fourteen names a document of the editing view starts with (line list).
    static QString DefaultPlaceHolders();

    static QString FillToStr(const TBrush &ABrush);
    static void FillFromStr(TBrush &ABrush, const QString &AValue);
    static QString StrokeToStr(const TStrokeBrush &AStroke);
    static void StrokeFromStr(TStrokeBrush &AStroke, const QString &AValue);
    static QString FontStylesToStr(TFontStyles AValue);
    static TFontStyles FontStylesFromStr(const QString &AValue);
};
