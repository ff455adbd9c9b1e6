#pragma once
// The report of a school run as JSON: the data file, the groups the run made with their
// page files, persons and findings, the findings of no group, the skipped rows and the
// totals. Reports of runs that split a school (shards, groups) join into the report of
// one run over the whole school.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "school/SchoolPreflight.h"

class TSchool;

struct TSchoolRun
{
    QString Template;       // as given
    QString TemplateSha256; // of the template file's bytes
    QString DataSha256;     // of the data file's bytes
    QString Locale;         // the collation's locale name
    QStringList PageFiles;  // the page file of every group of the school
    QList<int> Groups;      // the groups this run makes, in the school's order
    QString Shard;          // "K/N" for a shard, else empty
    QStringList Named;      // the groups asked for by name (--group), else empty
};

class TSchoolReport
{
public:
    TSchoolReport() = delete;

    // The report of ARun over ASchool: the findings of its groups, and every finding of
    // no group (judged on the whole school, so every part of a split run has them).
    static QJsonObject Make(const TSchool &ASchool, const QList<TSchoolFinding> &AFindings, const TSchoolRun &ARun);

    // Joins the reports of the parts of one school run. Throws EKvError when they are
    // of different data, templates or options, when a group comes twice, or when
    // groups of the school are missing (named).
    static QJsonObject Merge(const QList<QJsonObject> &AReports);

    // Fills "totals" from the groups and the other findings.
    static void SetTotals(QJsonObject &AReport);
};
