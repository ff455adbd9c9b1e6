/*
 * Handles placeholder lists, which are lines of Name=Value, in two ways: it replaces [Name] in a
 * text line by line, and it merges or sets lines into a list through one shared routine that
 * differs only in how an empty value is treated. The fill, stroke and font style conversions only
 * forward to the layout text helpers.
 */
#include "document/DocHelper.h"

#include "document/DocView.h"
#include "document/LayoutText.h"
#include "global/Str.h"

QString TDocHelper::ReplacePlaceHolders(const TDocView *ADocView, const QString &AString)
{
    // A null view also returns the text unchanged.
    if (!ADocView || !ADocView->ReplacePlaceHolders())
        return AString;
    return ReplacePlaceHoldersIn(ADocView->Placeholders, AString);
}

QString TDocHelper::ReplacePlaceHoldersIn(const QString &APlaceholders, const QString &AString)
{
    // Line by line in list order: a value holding a reference is replaced only by a
    // later line, and a value holding its own reference cannot loop.
    QString r = AString;
    for (const QString &line : TuStr::TextToLines(APlaceholders)) {
        // Only the first "=" splits. Example: "A=b=c" gives name "A" and value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? QString() : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        // Example: with lines A=[B] then B=x, "[A]" becomes "[B]" after the first line and "x"
        // after the second. With the lines swapped, it stays "[B]".
        r = TuStr::ReplaceText(r, QLatin1Char('[') + name + QLatin1Char(']'), value);
    }
    return r;
}

namespace {

// AAdditional's Name=Value lines applied to a placeholder list; an empty value
// deletes its name unless AKeepEmpty.
QString ApplyPlaceHolders(const QString &APlaceholders, const QString &AAdditional, bool AKeepEmpty)
{
    QStringList lines = TuStr::TextToLines(APlaceholders);
    // Finds the first line whose name matches, ignoring letter case.
    auto find = [&lines](const QString &AName) {
        // Declaration-only lines (without "=") never match.
        for (int i = 0; i < lines.size(); ++i) {
            const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
            if (eq >= 0 && QStringView(lines[i]).left(eq).compare(AName, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    // Lines of AAdditional are applied in order, so a later line for the same name sees the result
    // of an earlier one.
    for (const QString &line : TuStr::TextToLines(AAdditional)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? QString() : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        const int i = find(name);
        // eq > 0 requires a non-empty name. Example: Set with "City=" keeps or adds "City=", while
        // Merge with "City=" removes the first City line.
        if (!value.isEmpty() || (AKeepEmpty && eq > 0)) {
            if (i >= 0)
                lines[i] = name + QLatin1Char('=') + value;
            else
                lines.append(name + QLatin1Char('=') + value);
        } else if (i >= 0) {
            // Only the first matching line goes. Another line of the same name stays.
            lines.removeAt(i);
        }
    }
    return TuStr::LinesToText(lines);
}

} // namespace

QString TDocHelper::MergePlaceHolders(const QString &APlaceholders, const QString &AAdditional)
{
    return ApplyPlaceHolders(APlaceholders, AAdditional, false);
}

QString TDocHelper::SetPlaceHolders(const QString &APlaceholders, const QString &AValues)
{
    return ApplyPlaceHolders(APlaceholders, AValues, true);
}

void TDocHelper::MergePlaceHolders(TDocView *ADocView, const QString &AAdditional)
{
    // A null view is ignored.
    if (ADocView)
        ADocView->Placeholders = MergePlaceHolders(ADocView->Placeholders, AAdditional);
}

QString TDocHelper::DefaultPlaceHolders()
{
    // These are bare names without "=", which find never matches. Merging "Filename=x" into this
    // list therefore appends a new line beside the bare "Filename".
    return TuStr::LinesToText({QStringLiteral("FilenamePart1"), QStringLiteral("FilenamePart2"),
                               QStringLiteral("FilenamePart3"), QStringLiteral("FilenamePart4"),
                               QStringLiteral("FilenamePart5"), QStringLiteral("FilenamePart6"),
                               QStringLiteral("FilenamePart7"), QStringLiteral("FilenamePart8"),
                               QStringLiteral("FilenamePart9"), QStringLiteral("Filename"),
                               QStringLiteral("FilenameNoPath"), QStringLiteral("FilenameNoExt"),
                               QStringLiteral("FilenameExt"), QStringLiteral("ParentPath")});
}

// These six only forward, so DocHelper callers and layer texts share one format.
QString TDocHelper::FillToStr(const TBrush &ABrush) { return TuLayoutText::FillToStr(ABrush); }
void TDocHelper::FillFromStr(TBrush &ABrush, const QString &AValue) { TuLayoutText::FillFromStr(ABrush, AValue); }
QString TDocHelper::StrokeToStr(const TStrokeBrush &AStroke) { return TuLayoutText::StrokeToStr(AStroke); }
void TDocHelper::StrokeFromStr(TStrokeBrush &AStroke, const QString &AValue) { TuLayoutText::StrokeFromStr(AStroke, AValue); }
QString TDocHelper::FontStylesToStr(TFontStyles AValue) { return TuLayoutText::FontStylesToStr(AValue); }
TFontStyles TDocHelper::FontStylesFromStr(const QString &AValue) { return TuLayoutText::FontStylesFromStr(AValue); }
