/*
 * Reads and writes placeholder text made of Name=Value lines and builds the fill-in form from it.
 * Pairs is the shared parser that Names, Values, Apply and the form all use. Apply passes the
 * edited values back through TDocHelper::SetPlaceHolders. The form turns each pair into a line
 * edit and reads the edits back as lines, with line breaks flattened to spaces.
 */
#include "editor/commands/FillIn.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "document/DocHelper.h"
#include "global/Str.h"

namespace {

// The Name=Value lines of AText with a name, each name once (the first wins).
QList<QPair<QString, QString>> Pairs(const QString &AText)
{
    QList<QPair<QString, QString>> pairs;
    QStringList seen;
    for (const QString &line : TuStr::TextToLines(AText)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A result of -1 means no '=' and 0 an empty name; both lines are skipped, while "Year="
        // is kept with an empty value.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        // "School=A" followed by "school=B" keeps only A.
        if (seen.contains(name, Qt::CaseInsensitive))
            continue;
        seen.append(name);
        // Everything after the first '=' is the value, so "A=b=c" gives "b=c".
        pairs.append({name, line.mid(eq + 1)});
    }
    return pairs;
}

// A line list cannot hold a line break.
QString OneLine(QString AValue)
{
    AValue.replace(QLatin1Char('\r'), QLatin1Char(' '));
    AValue.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return AValue;
}

} // namespace

QStringList TuFillIn::Names(const QString &APlaceholders)
{
    QStringList names;
    for (const auto &pair : Pairs(APlaceholders))
        names.append(pair.first);
    return names;
}

QString TuFillIn::Values(const QString &APlaceholders)
{
    QStringList lines;
    for (const auto &pair : Pairs(APlaceholders))
        lines.append(pair.first + QLatin1Char('=') + pair.second);
    return TuStr::LinesToText(lines);
}

QString TuFillIn::Apply(const QString &APlaceholders, const QString &AValues)
{
    const QStringList names = Names(APlaceholders);
    QStringList sets;
    // Each value is written under the placeholder's spelling of the name; names absent from
    // APlaceholders produce nothing.
    for (const auto &pair : Pairs(AValues))
        for (const QString &name : names)
            if (name.compare(pair.first, Qt::CaseInsensitive) == 0)
                sets.append(name + QLatin1Char('=') + OneLine(pair.second));
    // When no name matches, the text is returned untouched.
    return sets.isEmpty() ? APlaceholders : TDocHelper::SetPlaceHolders(APlaceholders, TuStr::LinesToText(sets));
}

TFormFillIn::TFormFillIn(const QString &AValues, QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FormFillIn"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(8, 8, 8, 8);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const auto &pair : Pairs(AValues)) {
        auto *edit = new QLineEdit(pair.second);
        edit->setObjectName(QStringLiteral("FillIn") + pair.first);
        edit->setMinimumWidth(280);
        form->addRow(pair.first, edit);
        FEdits.append({pair.first, edit});
    }
}

QString TFormFillIn::Values() const
{
    QStringList lines;
    for (const auto &edit : FEdits)
        lines.append(edit.first + QLatin1Char('=') + OneLine(edit.second->text()));
    return TuStr::LinesToText(lines);
}
