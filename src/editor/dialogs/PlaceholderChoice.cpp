/*
 * Cuts each entry at its first "=", so "City=Paris" gives "City", "a=b=c" gives "a" and "Name"
 * stays "Name", then offers the names in a list dialog.
 */
#include "editor/dialogs/PlaceholderChoice.h"

#include "editor/dialogs/Dlg.h"
#include "global/Str.h"

QStringList TuPlaceholderChoice::Names(const QStringList &AEntries)
{
    QStringList names;
    for (const QString &entry : AEntries) {
        const int eq = entry.indexOf(QLatin1Char('='));
        names.append(eq >= 0 ? entry.left(eq) : entry);
    }
    return names;
}

QString TuPlaceholderChoice::Choose(TuDlgEx &ADlg, const QStringList &AEntries)
{
    const QStringList names = Names(AEntries);
    if (!ADlg.MsgCancelOK(QStringLiteral("Insert field|Select field from list"))
             .InputList(TuStr::ListToCommaText(names), true, -1)
             .Show())
        return QString();
    // value() yields an empty string for an index outside the list, such as -1 when nothing was
    // picked.
    return names.value(ADlg.ResultItemIndex);
}
