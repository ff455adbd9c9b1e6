#pragma once
// A school's class data split into groups, one page each: the groups in order, the
// persons of a group with the staff first, the values a group's page shows, and file
// names made from group names.
#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

#include "classdata/ClassData.h"

struct TClassGroup
{
    QString Name;       // the group's value as first written; "No <column>" for rows without one
    QString FileName;   // Name as a safe file name, unique among the groups, without extension
    QList<int> Persons; // indexes into TClassData::Persons in page order
    int StaffCount = 0; // the first StaffCount persons are staff
};

class TClassGroups
{
public:
    TClassGroups() = delete;

    // The column pages are made of by default: Homeroom, else Teacher, else Grade,
    // whichever any row fills first in that order (Homeroom when none is filled).
    static int DefaultColumn(const TClassData &AData);

    // Groups the persons by their value in AColumn (TClassData::ColumnOf); letter case
    // and surrounding blanks do not split a group. Groups are ordered: kindergarten
    // grades (PK, TK, K, also as "Pre-K", "Grade K", "K1") first, then the others by
    // ALocale's collation with numbers compared by value ("Grade 2" before "Grade 10"),
    // then groups of staff alone, and last the rows without a value. In a group the
    // staff come first, then the pupils, each by last name and then first name by
    // ALocale's collation (letter case ignored), then by their line.
    static QList<TClassGroup> Make(const TClassData &AData, int AColumn, const QLocale &ALocale);

    // Staff: a non-empty Title, or a Department or Grade with the word faculty or staff.
    static bool IsStaff(const TClassPerson &APerson);

    // The Name=Value lines of a group's page: Group, Teacher and Teachers (both every
    // teacher of the group, Teachers), Grade, Homeroom and Volume (each the value most
    // persons of the group hold, the first such in page order on a tie) and Count
    // (persons on the page).
    static QString PagePlaceholders(const TClassData &AData, const TClassGroup &AGroup);
    // Every teacher the group's rows name, once each, the one most rows name first (page
    // order on a tie), joined by ", ": "Dr. Rahman, Mrs. Li".
    static QString Teachers(const TClassData &AData, const TClassGroup &AGroup);

    // A collator for names and groups in ALocale, letter case ignored. The C and POSIX
    // locales (containers, cron) get the Unicode root collation, so Åberg sorts with A.
    static QCollator Collator(const QLocale &ALocale);

    // AName as a file name that every common system accepts: characters that are not
    // allowed in names or separate folders become "_", blanks are collapsed, dots and
    // blanks at either end and device names (CON, NUL, COM1 ...) are avoided, the
    // length is limited; "Group" for nothing left.
    static QString SafeFileName(const QString &AName);
};
