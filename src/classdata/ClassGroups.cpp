/*
 * Splits the persons of a TClassData into page groups by one column's value and prepares what each
 * group's page needs. Make collects person indices by trimmed, case-folded value, sorts each group
 * staff first and then by last and first name, and orders the groups by rank (pre-kindergarten,
 * TK/JK, other kindergarten, other names, staff only, no value) and then numerically by name. It
 * then gives each group a distinct file name through SafeFileName. Teachers and PagePlaceholders
 * read a group's indices back into AData, so a group is only meaningful with the data it was made
 * from.
 */
#include "classdata/ClassGroups.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <numeric>

#include "global/Str.h"

namespace {

// Values such as "5A" and " 5a " share one key; the first spelling seen becomes the group's name.
QString GroupKey(const QString &AValue)
{
    return AValue.trimmed().toCaseFolded();
}

// The value most of APersons hold in AColumn; the first of them on a tie.
QString MostCommon(const TClassData &AData, const QList<int> &APersons, int AColumn)
{
    // Empty values are ignored, and an all-empty column gives an empty string. The best value
    // changes only on a strictly higher count, so the first value to reach the top count wins: for
    // A, B, B, A the result is B.
    QHash<QString, int> counts;
    QString best;
    int bestCount = 0;
    for (const int p : APersons) {
        const QString value = AData.Value(AData.Persons.at(p), AColumn);
        if (value.isEmpty())
            continue;
        const int count = ++counts[value];
        if (count > bestCount) {
            bestCount = count;
            best = value;
        }
    }
    return best;
}

// Matches Windows reserved device names, with or without an extension, such as "con" or
// "Com1.txt"; SafeFileName appends "_" to these.
bool IsDeviceName(const QString &AName)
{
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(AName).hasMatch();
}

// Returns 0 for pre-kindergarten forms, 1 for TK and JK, 2 for other kindergarten forms and 3 for
// anything else; Make uses these as group ranks.
int KindergartenRank(const QString &AName)
{
    // "PK", "Pre-K", "TK", "K", "Grade K", "K-2", "K1" ...; not "Kim" or "KA".
    static const QRegularExpression kinder(
        QStringLiteral("^(?:(?:grade|gr\\.?|year)\\s*)?(pre-?k(?:indergarten)?|p-?k|t-?k|j-?k|s-?k|kg|k|kindergarten)(?!\\p{L})"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = kinder.match(AName.trimmed());
    if (!m.hasMatch())
        return 3;
    // Hyphens are removed, so "Pre-K" becomes "prek" and "P-K" becomes "pk". "Grade K-2" captures
    // "k" and ranks 2.
    const QString word = m.captured(1).toLower().remove(QLatin1Char('-'));
    if (word.startsWith(QLatin1String("pre")) || word == QLatin1String("pk"))
        return 0;
    if (word == QLatin1String("tk") || word == QLatin1String("jk"))
        return 1;
    return 2;
}

} // namespace

// Returns the first of Homeroom, Teacher and Grade that any person fills. When none is filled it
// still returns Homeroom, and Make then puts everyone into a single "No Homeroom" group.
int TClassGroups::DefaultColumn(const TClassData &AData)
{
    for (const TClassField field : {TClassField::Homeroom, TClassField::Teacher, TClassField::Grade})
        for (const TClassPerson &person : AData.Persons)
            if (!person.Field(field).isEmpty())
                return int(field);
    return int(TClassField::Homeroom);
}

// Any non-empty Title marks a person as staff. Otherwise "faculty" or "staff" must appear as a
// whole word in Department or Grade, so "Staffing" does not count.
bool TClassGroups::IsStaff(const TClassPerson &APerson)
{
    static const QRegularExpression staff(QStringLiteral("\\b(faculty|staff)\\b"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
    return !APerson.Field(TClassField::Title).isEmpty() || staff.match(APerson.Field(TClassField::Department)).hasMatch() ||
           staff.match(APerson.Field(TClassField::Grade)).hasMatch();
}

QList<TClassGroup> TClassGroups::Make(const TClassData &AData, int AColumn, const QLocale &ALocale)
{
    QList<TClassGroup> groups;
    QHash<QString, qsizetype> byKey;
    for (int i = 0; i < AData.Persons.size(); ++i) {
        const QString value = AData.Value(AData.Persons.at(i), AColumn).trimmed();
        const QString key = GroupKey(value);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            // The value stored is the group's position before sorting; `none` below relies on it.
            it = byKey.insert(key, groups.size());
            TClassGroup group;
            // A group of empty values is named after the column, for example "No Homeroom".
            group.Name = value.isEmpty() ? QStringLiteral("No ") + AData.ColumnName(AColumn) : value;
            groups.append(group);
        }
        groups[*it].Persons.append(i);
    }

    QCollator names = Collator(ALocale);
    for (TClassGroup &group : groups) {
        // Ties fall back to the file line, so equal names keep file order and the sort is fully
        // determined.
        auto staffFirst = [&](int A, int B) {
            const TClassPerson &a = AData.Persons.at(A), &b = AData.Persons.at(B);
            const bool staffA = IsStaff(a), staffB = IsStaff(b);
            if (staffA != staffB)
                return staffA;
            int c = names.compare(a.Field(TClassField::LastName), b.Field(TClassField::LastName));
            if (c == 0)
                c = names.compare(a.Field(TClassField::FirstName), b.Field(TClassField::FirstName));
            return c != 0 ? c < 0 : a.Line < b.Line;
        };
        std::sort(group.Persons.begin(), group.Persons.end(), staffFirst);
        // Counted after sorting; rank uses it to find groups made only of staff.
        group.StaffCount =
            int(std::count_if(group.Persons.cbegin(), group.Persons.cend(),
                              [&AData](int P) { return IsStaff(AData.Persons.at(P)); }));
    }

    // Kindergarten grades before the numbered ones, groups of staff alone after the
    // classes, the rows without a value last; numbers by value ("2" before "10").
    QCollator order = Collator(ALocale);
    order.setNumericMode(true);
    // The empty key belongs to the group of empty values, and the result is -1 when no such group
    // exists. It is a position in the unsorted list, which is why ranks are computed before
    // reordering.
    const qsizetype none = byKey.value(QString(), -1);
    auto rank = [&](qsizetype AGroup) {
        const TClassGroup &group = groups.at(AGroup);
        if (AGroup == none)
            return 5;
        if (group.StaffCount == group.Persons.size())
            return 4;
        return KindergartenRank(group.Name);
    };
    QList<qsizetype> sorted(groups.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    QList<int> ranks(groups.size());
    // Ranks are computed once, so the comparator does not run the kindergarten pattern on every
    // comparison.
    for (qsizetype i = 0; i < groups.size(); ++i)
        ranks[i] = rank(i);
    std::sort(sorted.begin(), sorted.end(), [&](qsizetype A, qsizetype B) {
        if (ranks.at(A) != ranks.at(B))
            return ranks.at(A) < ranks.at(B);
        // Numeric mode puts "2" before "10". Names the collator finds equal keep their first-seen
        // order.
        const int c = order.compare(groups.at(A).Name, groups.at(B).Name);
        return c != 0 ? c < 0 : A < B;
    });
    QList<TClassGroup> ordered;
    ordered.reserve(groups.size());
    for (const qsizetype i : sorted)
        ordered.append(std::move(groups[i]));
    groups = std::move(ordered);

    QSet<QString> used;
    for (TClassGroup &group : groups) {
        const QString base = SafeFileName(group.Name);
        QString name = base;
        // Names are compared case-folded. "5/A" and "5:A" both become "5_A", so the second one
        // becomes "5_A (2)".
        for (int n = 2; used.contains(name.toCaseFolded()); ++n)
            name = QStringLiteral("%1 (%2)").arg(base).arg(n);
        used.insert(name.toCaseFolded());
        group.FileName = name;
    }
    return groups;
}

// Teachers "Smith", "Jones" and "jones" give "Jones, Smith", since the two spellings of Jones
// merge to a count of 2.
QString TClassGroups::Teachers(const TClassData &AData, const TClassGroup &AGroup)
{
    // Each teacher once (spelled as first written), the one with most persons first.
    QStringList names;
    QList<int> counts;
    QHash<QString, qsizetype> index;
    for (const int p : AGroup.Persons) {
        // simplified() collapses inner runs of whitespace, so "Ann  Lee" and "Ann Lee" merge.
        const QString name = AData.Persons.at(p).Field(TClassField::Teacher).simplified();
        if (name.isEmpty())
            continue;
        const QString key = name.toCaseFolded();
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, names.size());
            names.append(name);
            counts.append(0);
        }
        ++counts[*it];
    }
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps first-seen order among teachers with equal counts.
    std::stable_sort(order.begin(), order.end(), [&counts](qsizetype A, qsizetype B) { return counts.at(A) > counts.at(B); });
    QStringList result;
    for (const qsizetype i : order)
        result.append(names.at(i));
    return result.join(QStringLiteral(", "));
}

QString TClassGroups::PagePlaceholders(const TClassData &AData, const TClassGroup &AGroup)
{
    QStringList lines;
    lines.append(QStringLiteral("Group=") + AGroup.Name);
    const QString teachers = Teachers(AData, AGroup);
    lines.append(QStringLiteral("Teacher=") + teachers);
    lines.append(QStringLiteral("Teachers=") + teachers);
    // Each value is the most common one in the group; Count includes staff.
    for (const TClassField field : {TClassField::Grade, TClassField::Homeroom, TClassField::Volume})
        lines.append(TClassData::FieldName(field) + QLatin1Char('=') +
                     MostCommon(AData, AGroup.Persons, int(field)).simplified());
    lines.append(QStringLiteral("Count=") + QString::number(AGroup.Persons.size()));
    return TuStr::LinesToText(lines);
}

// Both of Make's sorts use this collator, and it ignores case.
QCollator TClassGroups::Collator(const QLocale &ALocale)
{
    // The C locale compares code points (Å after Z); English has the Unicode root
    // collation without a tailoring.
    const bool plain = ALocale.language() == QLocale::C;
    QCollator collator(plain ? QLocale(QLocale::English, QLocale::UnitedStates) : ALocale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString TClassGroups::SafeFileName(const QString &AName)
{
    QString name;
    for (const QChar c : AName) {
        // Control characters, DEL and the characters Windows forbids in file names become "_".
        const bool bad = c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("<>:\"/\\|?*").contains(c);
        name.append(bad ? QLatin1Char('_') : c);
    }
    // Also collapses runs of blanks, including those left by replaced characters.
    name = name.simplified();
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front() == QLatin1Char(' ')))
        name.remove(0, 1);
    // Names are limited in bytes: 120 UTF-8 bytes leave room for a number and an extension.
    while (name.toUtf8().size() > 120)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    // Trailing dots and blanks are removed after the length cut, which can leave them at the end.
    // The cut drops a low surrogate together with its high one, so no half pair remains.
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back() == QLatin1Char(' ')))
        name.chop(1);
    // A name of dots or blanks only, such as "...", ends up empty and becomes "Group".
    if (name.isEmpty())
        return QStringLiteral("Group");
    if (IsDeviceName(name))
        name.append(QLatin1Char('_'));
    return name;
}
