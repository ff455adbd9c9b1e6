/*
 * Builds the JSON report of one run and joins the reports of the parts of a run into one. Make
 * writes the run's groups in the run's order, each with its page number (its place in the school),
 * its file, its persons and its own findings, then the findings of no group, the skipped rows and
 * what identifies the run, and lastly totals. Merge checks that every part agrees on the keys of
 * CShared, collects the groups by page number, and refuses two parts with the same page, a missing
 * page or a page past the school's count. SetTotals counts anew from the arrays, so a merged
 * report's totals cover every part.
 */
#include "school/SchoolReport.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <map>

#include "global/Errors.h"
#include "school/School.h"

namespace {

// Keys read back by Merge and SetTotals, so Make and Merge write them from one place.
const QString CGroups = QStringLiteral("groups");
const QString COther = QStringLiteral("otherFindings");
const QString CTotals = QStringLiteral("totals");
const QString CShard = QStringLiteral("shard");
const QString CNamed = QStringLiteral("namedGroups");
const QString CGroupsInSchool = QStringLiteral("groupsInSchool");

// What every part of one run shares; the paths of the files may differ between the
// machines that ran the parts, their contents may not.
const char *const CShared[] = {"format",         "encoding",       "groupBy",       "locale",     "dataSha256",
                               "templateSha256", "groupsInSchool", "otherFindings", "skippedRows"};

} // namespace

// Counts persons from each group's "persons" and findings from each group's list and the other
// findings. A finding whose kind matches no key adds to "findings" but to no kind, and "groups" is
// the length of the groups array.
void TSchoolReport::SetTotals(QJsonObject &AReport)
{
    int counts[TSchoolFinding::KindCount] = {};
    int findings = 0, persons = 0;
    auto count = [&](const QJsonArray &AFindings) {
        for (const QJsonValue &f : AFindings) {
            const QString kind = f.toObject().value(QStringLiteral("kind")).toString();
            for (int k = 0; k < TSchoolFinding::KindCount; ++k)
                if (TSchoolFinding::KindKey(TSchoolFindingKind(k)) == kind)
                    ++counts[k];
            ++findings;
        }
    };
    const QJsonArray groups = AReport.value(CGroups).toArray();
    for (const QJsonValue &g : groups) {
        persons += g.toObject().value(QStringLiteral("persons")).toInt();
        count(g.toObject().value(QStringLiteral("findings")).toArray());
    }
    count(AReport.value(COther).toArray());
    QJsonObject totals;
    totals.insert(QStringLiteral("groups"), int(groups.size()));
    totals.insert(QStringLiteral("persons"), persons);
    totals.insert(QStringLiteral("findings"), findings);
    for (int k = 0; k < TSchoolFinding::KindCount; ++k)
        totals.insert(TSchoolFinding::KindKey(TSchoolFindingKind(k)), counts[k]);
    AReport.insert(CTotals, totals);
}

QJsonObject TSchoolReport::Make(const TSchool &ASchool, const QList<TSchoolFinding> &AFindings, const TSchoolRun &ARun)
{
    QJsonArray groups;
    for (const int g : ARun.Groups) {
        const TClassGroup &group = ASchool.Groups.at(g);
        QJsonArray findings;
        for (const TSchoolFinding &f : AFindings)
            if (f.Group == g)
                findings.append(f.ToJson());
        QJsonObject o;
        // The group's place in the school, from 1; Merge orders and checks the parts by it.
        o.insert(QStringLiteral("page"), g + 1);
        o.insert(QStringLiteral("name"), group.Name);
        o.insert(QStringLiteral("file"), ARun.PageFiles.value(g));
        o.insert(QStringLiteral("persons"), int(group.Persons.size()));
        o.insert(QStringLiteral("staff"), group.StaffCount);
        o.insert(QStringLiteral("findings"), findings);
        groups.append(o);
    }
    QJsonArray other;
    for (const TSchoolFinding &f : AFindings)
        if (f.Group < 0)
            other.append(f.ToJson());
    QJsonArray skipped;
    for (const TClassBadRow &row : ASchool.BadRows)
        skipped.append(QJsonObject{{QStringLiteral("line"), row.Line}, {QStringLiteral("reason"), row.Reason}});

    // Indexed by int(Format), so this table keeps the order of TClassDataFormat: index, csv, tsv.
    static const char *const formats[] = {"index", "csv", "tsv"};
    QJsonObject report;
    report.insert(QStringLiteral("dataFile"), ASchool.Data.FileName);
    report.insert(QStringLiteral("dataSha256"), ARun.DataSha256);
    report.insert(QStringLiteral("format"), QString::fromLatin1(formats[int(ASchool.Data.Format)]));
    report.insert(QStringLiteral("encoding"), ASchool.Data.Encoding);
    report.insert(QStringLiteral("template"), ARun.Template);
    report.insert(QStringLiteral("templateSha256"), ARun.TemplateSha256);
    report.insert(QStringLiteral("groupBy"), ASchool.Data.ColumnName(ASchool.GroupColumn));
    report.insert(QStringLiteral("locale"), ARun.Locale);
    report.insert(CGroupsInSchool, int(ASchool.Groups.size()));
    if (!ARun.Shard.isEmpty())
        report.insert(CShard, ARun.Shard);
    if (!ARun.Named.isEmpty())
        report.insert(CNamed, QJsonArray::fromStringList(ARun.Named));
    report.insert(CGroups, groups);
    report.insert(COther, other);
    report.insert(QStringLiteral("skippedRows"), skipped);
    SetTotals(report);
    return report;
}

QJsonObject TSchoolReport::Merge(const QList<QJsonObject> &AReports)
{
    if (AReports.isEmpty())
        throw EKvError(QStringLiteral("no report to merge"));
    // Keys outside CShared, such as the file paths, come from the first report.
    QJsonObject merged = AReports.first();
    for (qsizetype r = 1; r < AReports.size(); ++r)
        for (const char *key : CShared)
            if (AReports.at(r).value(QLatin1String(key)) != merged.value(QLatin1String(key)))
                throw EKvError(QStringLiteral("report %1 differs from report 1 in \"%2\": they are not parts of one run")
                                   .arg(r + 1)
                                   .arg(QLatin1String(key)));
    // The map keeps pages sorted, so the merged groups come out in the school's order whatever the
    // order of the reports.
    std::map<int, QJsonObject> pages;
    for (qsizetype r = 0; r < AReports.size(); ++r)
        for (const QJsonValue &g : AReports.at(r).value(CGroups).toArray()) {
            const QJsonObject group = g.toObject();
            const int page = group.value(QStringLiteral("page")).toInt();
            // A missing "page" reads as 0 and is refused here.
            if (page < 1)
                throw EKvError(QStringLiteral("report %1 holds a group without its page number").arg(r + 1));
            if (!pages.emplace(page, group).second)
                throw EKvError(QStringLiteral("group \"%1\" (page %2) is in two reports")
                                   .arg(group.value(QStringLiteral("name")).toString())
                                   .arg(page));
        }
    const int inSchool = merged.value(CGroupsInSchool).toInt();
    QStringList missing;
    // With 3 groups in the school and pages {1, 2, 4}, page 3 is reported missing. When no page is
    // missing, a larger map can only hold pages past the school's count, as {1, 2, 3, 4} does.
    for (int page = 1; page <= inSchool; ++page)
        if (pages.count(page) == 0)
            missing.append(QString::number(page));
    if (!missing.isEmpty())
        throw EKvError(QStringLiteral("the reports lack page(s) %1 of the school's %2").arg(missing.join(QStringLiteral(", "))).arg(inSchool));
    if (pages.size() > size_t(inSchool))
        throw EKvError(QStringLiteral("the reports hold more pages than the school's %1").arg(inSchool));
    QJsonArray groups;
    for (const auto &[page, group] : pages)
        groups.append(group);
    merged.insert(CGroups, groups);
    // The merged report covers the whole run, so one part's shard and named groups no longer
    // describe it.
    merged.remove(CShard);
    merged.remove(CNamed);
    SetTotals(merged);
    return merged;
}
