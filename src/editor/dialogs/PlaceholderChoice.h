#pragma once
// Picking a placeholder name to insert as "[Name]": the names are the parts before "="
// of the entries of a placeholder list (a bare name stands for itself).
#include <QString>
#include <QStringList>

class TuDlgEx;

namespace TuPlaceholderChoice {

QStringList Names(const QStringList &AEntries);
// "Insert field|Select field from list" with the names, none selected. The chosen name,
// or empty when the user cancelled or chose nothing.
QString Choose(TuDlgEx &ADlg, const QStringList &AEntries);
// The text inserted for a name.
inline QString Reference(const QString &AName)
{
    return QLatin1Char('[') + AName + QLatin1Char(']');
}

} // namespace TuPlaceholderChoice
