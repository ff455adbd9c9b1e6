#include "classdata/ClassGroups.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <numeric>

#include "global/Str.h"

namespace {

QString GroupKey(const QString &AValue)
{
    return AValue.trimmed().toCaseFolded();
}

// The value most of APersons hold in AColumn; the first of them on a tie.
QString MostCommon(const TClassData &AData, const QList<int> &APersons, int AColumn)
{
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

bool IsDeviceName(const QString &AName)
{
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(AName).hasMatch();
}

} // namespace

int TClassGroups::DefaultColumn(const TClassData &AData)
{
    for (const TClassField field : {TClassField::Homeroom, TClassField::Teacher, TClassField::Grade})
        for (const TClassPerson &person : AData.Persons)
            if (!person.Field(field).isEmpty())
                return int(field);
    return int(TClassField::Homeroom);
}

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
            it = byKey.insert(key, groups.size());
            TClassGroup group;
            group.Name = value.isEmpty() ? QStringLiteral("No ") + AData.ColumnName(AColumn) : value;
            groups.append(group);
        }
        groups[*it].Persons.append(i);
    }

    QCollator names(ALocale);
    names.setCaseSensitivity(Qt::CaseInsensitive);
    for (TClassGroup &group : groups) {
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
        group.StaffCount =
            int(std::count_if(group.Persons.cbegin(), group.Persons.cend(),
                              [&AData](int P) { return IsStaff(AData.Persons.at(P)); }));
    }

    QCollator order(ALocale);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    order.setNumericMode(true);
    const qsizetype none = byKey.value(QString(), -1);
    QList<qsizetype> sorted(groups.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), [&](qsizetype A, qsizetype B) {
        if ((A == none) != (B == none))
            return B == none;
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
        for (int n = 2; used.contains(name.toCaseFolded()); ++n)
            name = QStringLiteral("%1 (%2)").arg(base).arg(n);
        used.insert(name.toCaseFolded());
        group.FileName = name;
    }
    return groups;
}

QString TClassGroups::PagePlaceholders(const TClassData &AData, const TClassGroup &AGroup)
{
    QStringList lines;
    lines.append(QStringLiteral("Group=") + AGroup.Name);
    for (const TClassField field : {TClassField::Teacher, TClassField::Grade, TClassField::Homeroom, TClassField::Volume})
        lines.append(TClassData::FieldName(field) + QLatin1Char('=') +
                     MostCommon(AData, AGroup.Persons, int(field)).simplified());
    lines.append(QStringLiteral("Count=") + QString::number(AGroup.Persons.size()));
    return TuStr::LinesToText(lines);
}

QString TClassGroups::SafeFileName(const QString &AName)
{
    QString name;
    for (const QChar c : AName) {
        const bool bad = c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("<>:\"/\\|?*").contains(c);
        name.append(bad ? QLatin1Char('_') : c);
    }
    name = name.simplified();
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front() == QLatin1Char(' ')))
        name.remove(0, 1);
    // Names are limited in bytes: 120 UTF-8 bytes leave room for a number and an extension.
    while (name.toUtf8().size() > 120)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back() == QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        return QStringLiteral("Group");
    if (IsDeviceName(name))
        name.append(QLatin1Char('_'));
    return name;
}
