/*
 * Implements the name=value list on top of QStringList. The text and comma forms go through the
 * TuStr converters. Every read, test and write by name goes through IndexOfName, so all of them
 * share its case-insensitive, first-match rule.
 */
#include "global/StringList.h"

#include "global/Str.h"

namespace {

// Length of the name part of an item: up to the first "=", 0 without one.
qsizetype NameLength(const QString &AItem)
{
    const qsizetype eq = AItem.indexOf(QLatin1Char('='));
    // An item such as "=x" also gives 0, so its name is empty, just like an item without "=".
    return eq < 0 ? 0 : eq;
}

} // namespace

QString TStringList::Text() const
{
    return TuStr::LinesToText(*this);
}

void TStringList::SetText(const QString &AText)
{
    QStringList::operator=(TuStr::TextToLines(AText));
}

QString TStringList::CommaText() const
{
    return TuStr::ListToCommaText(*this);
}

void TStringList::SetCommaText(const QString &AText)
{
    QStringList::operator=(TuStr::CommaTextToList(AText));
}

QString TStringList::Name(int AIndex) const
{
    if (AIndex < 0 || AIndex >= size())
        return QString();
    const QString &item = at(AIndex);
    return item.left(NameLength(item));
}

QString TStringList::ValueFromIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= size())
        return QString();
    const QString &item = at(AIndex);
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : item.mid(eq + 1);
}

int TStringList::IndexOfName(const QString &AName) const
{
    for (int i = 0; i < size(); ++i) {
        const QString &item = at(i);
        // Compared as a view so no name is copied. "Width=5" matches "width" and "WIDTH", and an
        // item without "=" matches only an empty AName.
        if (QStringView(item).left(NameLength(item)).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Value(const QString &AName) const
{
    return ValueFromIndex(IndexOfName(AName));
}

void TStringList::SetValue(const QString &AName, const QString &AValue)
{
    const int i = IndexOfName(AName);
    if (AValue.isEmpty()) {
        if (i >= 0)
            removeAt(i);
        return;
    }
    const QString item = AName + QLatin1Char('=') + AValue;
    if (i >= 0)
        (*this)[i] = item;
    else
        append(item);
}
