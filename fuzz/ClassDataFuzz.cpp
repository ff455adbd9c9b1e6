/*
 * Reads arbitrary bytes with the class-data reader, first as CSV and then as tab-separated text,
 * and checks each successful result in three stages, each run only while the earlier ones found
 * nothing. The stages check row numbering and shape against the raw bytes, then a round trip
 * through a fully quoted CSV rewrite, then the grouping built on the default column. A read that
 * throws is accepted as long as its error carries a message. The first fault, prefixed by the
 * format, is returned; an empty string means both readings passed.
 */
#include "ClassDataFuzz.h"

#include <QByteArray>
#include <QLocale>
#include <QSet>

#include "classdata/ClassData.h"
#include "classdata/ClassDataReader.h"
#include "classdata/ClassGroups.h"
#include "global/Errors.h"

namespace {

QString Quoted(const QString &AValue)
{
    // Doubles inner quotes: say "hi" becomes "say ""hi""".
    return QLatin1Char('"') + QString(AValue).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The persons written back as a CSV file with every cell quoted.
QByteArray AsCsv(const TClassData &AData)
{
    // The header lists the ClassFieldCount fixed field names in field order, then the extra
    // columns, so each row's cells line up only if Fields follows that same order.
    QStringList header;
    for (int i = 0; i < ClassFieldCount; ++i)
        header.append(Quoted(TClassData::FieldName(TClassField(i))));
    for (const QString &extra : AData.ExtraColumns)
        header.append(Quoted(extra));
    QString text = header.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (const TClassPerson &person : AData.Persons) {
        QStringList cells;
        for (const QString &field : person.Fields)
            cells.append(Quoted(field));
        for (const QString &extra : person.Extra)
            cells.append(Quoted(extra));
        text += cells.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    // Lone surrogates cannot be carried through this UTF-8 encoding, which is why CheckRoundTrip
    // skips data that holds them.
    return text.toUtf8();
}

QStringList Values(const TClassPerson &APerson)
{
    // Fixed fields first, then extra values, the same order AsCsv writes them.
    QStringList values(APerson.Fields.cbegin(), APerson.Fields.cend());
    return values + APerson.Extra;
}

bool HasLoneSurrogate(const QString &AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        // A high surrogate followed by a low one is a valid pair and both units are skipped; any
        // other surrogate, such as a low one alone or a high one at the end, counts as lone.
        if (AText.at(i).isHighSurrogate() && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate())
            ++i;
        else if (AText.at(i).isSurrogate())
            return true;
    }
    return false;
}

QString CheckRows(const TClassData &AData, const QByteArray &ABytes)
{
    // Every \n and every \r counts, so CR LF counts twice; the result is an upper bound on the
    // line numbers the reader can report, not an exact count.
    const int lines = int(ABytes.count('\n') + ABytes.count('\r')) + 1;
    QSet<int> used;
    int last = 0;
    for (const TClassPerson &person : AData.Persons) {
        // Starting from last = 0, lines must be at least 1 and strictly increasing, so no two
        // persons share a line.
        if (person.Line <= last || person.Line > lines)
            return QStringLiteral("person at line %1 after line %2 of at most %3").arg(person.Line).arg(last).arg(lines);
        last = person.Line;
        used.insert(person.Line);
        // Each person must carry one value per extra column, even where its input row was shorter.
        if (person.Extra.size() != AData.ExtraColumns.size())
            return QStringLiteral("line %1: %2 extra values for %3 extra columns")
                .arg(person.Line)
                .arg(person.Extra.size())
                .arg(AData.ExtraColumns.size());
        for (const QString &value : Values(person))
            if (value != value.trimmed())
                return QStringLiteral("line %1: a value is not trimmed").arg(person.Line);
    }
    // A bad row may not share a line with a person and must give a reason; two bad rows on one
    // line are not rejected.
    for (const TClassBadRow &row : AData.BadRows)
        if (row.Line < 1 || row.Line > lines || used.contains(row.Line) || row.Reason.isEmpty())
            return QStringLiteral("bad row at line %1 (%2)").arg(row.Line).arg(row.Reason);
    return QString();
}

QString CheckRoundTrip(const TClassData &AData)
{
    // Data with a lone surrogate anywhere passes this stage without a round trip.
    for (const TClassPerson &person : AData.Persons)
        for (const QString &value : Values(person))
            if (HasLoneSurrogate(value))
                return QString();
    for (const QString &extra : AData.ExtraColumns)
        if (HasLoneSurrogate(extra))
            return QString();
    TClassData again;
    try {
        // The rewrite places persons on new lines, so only values, columns and order are compared,
        // not Line.
        again = TClassDataReader::Read(AsCsv(AData), true);
    } catch (const EKvError &e) {
        return QStringLiteral("the persons written as CSV do not read: %1").arg(e.Message());
    }
    if (!again.BadRows.isEmpty())
        return QStringLiteral("the persons written as CSV read with a bad row: %1").arg(again.BadRows.first().Reason);
    if (again.ExtraColumns != AData.ExtraColumns)
        return QStringLiteral("the extra columns change when written as CSV");
    if (again.Persons.size() != AData.Persons.size())
        return QStringLiteral("%1 persons read back as %2").arg(AData.Persons.size()).arg(again.Persons.size());
    for (qsizetype i = 0; i < AData.Persons.size(); ++i)
        if (again.Persons.at(i).Fields != AData.Persons.at(i).Fields ||
            again.Persons.at(i).Extra != AData.Persons.at(i).Extra)
            return QStringLiteral("the person of line %1 reads back otherwise").arg(AData.Persons.at(i).Line);
    return QString();
}

QString CheckGroups(const TClassData &AData)
{
    // The C locale keeps the grouping independent of the machine's locale.
    const int column = TClassGroups::DefaultColumn(AData);
    const QList<TClassGroup> groups = TClassGroups::Make(AData, column, QLocale::c());
    QSet<int> persons;
    QSet<QString> files;
    for (const TClassGroup &group : groups) {
        if (group.Persons.isEmpty())
            return QStringLiteral("group \"%1\" is empty").arg(group.Name);
        for (int i = 0; i < group.Persons.size(); ++i) {
            const int p = group.Persons.at(i);
            // Each index must be in range and appear in one group only.
            if (p < 0 || p >= AData.Persons.size() || persons.contains(p))
                return QStringLiteral("person %1 placed twice or out of range").arg(p);
            persons.insert(p);
            // The first StaffCount persons of a group must be exactly its staff, in any order
            // among themselves.
            if (TClassGroups::IsStaff(AData.Persons.at(p)) != (i < group.StaffCount))
                return QStringLiteral("group \"%1\": staff not first").arg(group.Name);
        }
        const QString &name = group.FileName;
        // A name must be non-empty, at most 130 UTF-8 bytes, without a dot at either end or
        // surrounding white space; the loop below also rejects control characters and <>:"/\|?*.
        if (name.isEmpty() || name.toUtf8().size() > 130 || name.startsWith(QLatin1Char('.')) ||
            name.endsWith(QLatin1Char('.')) || name != name.trimmed())
            return QStringLiteral("unsafe file name \"%1\"").arg(name);
        for (const QChar c : name)
            if (c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c))
                return QStringLiteral("unsafe file name \"%1\"").arg(name);
        // Compared case-folded, so Team and TEAM count as the same file name.
        if (files.contains(name.toCaseFolded()))
            return QStringLiteral("file name \"%1\" given twice").arg(name);
        files.insert(name.toCaseFolded());
    }
    // With duplicates already rejected, equal counts mean every person landed in a group.
    if (persons.size() != AData.Persons.size())
        return QStringLiteral("%1 of %2 persons in groups").arg(persons.size()).arg(AData.Persons.size());
    return QString();
}

} // namespace

QString KvFuzzClassData(const uint8_t *AData, size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    // A fault found in the CSV reading returns before the TSV reading is tried.
    for (const bool csv : {true, false}) {
        TClassData data;
        try {
            data = TClassDataReader::Read(bytes, csv);
        } catch (const EKvError &e) {
            // A throw passes only with a message, and the other format is then tried.
            if (e.Message().isEmpty())
                return QStringLiteral("an error without a message");
            continue;
        }
        const QString kind = csv ? QStringLiteral("CSV: ") : QStringLiteral("TSV: ");
        QString fault = CheckRows(data, bytes);
        if (fault.isEmpty())
            fault = CheckRoundTrip(data);
        if (fault.isEmpty())
            fault = CheckGroups(data);
        if (!fault.isEmpty())
            return kind + fault;
    }
    return QString();
}
