#pragma once
// A school's class data split into groups, one page each: the groups in order, the
// persons of a group with the staff first, the values a group's page shows, and file
// names made from group names.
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
    // and surrounding blanks do not split a group. Groups are ordered by ALocale's
    // collation with numbers compared by value ("Grade 2" before "Grade 10"); rows
    // without a value form the last group. In a group the staff come first, then the
    // pupils, each by last name and then first name by ALocale's collation (letter case
    // ignored), then by their line.
    static QList<TClassGroup> Make(const TClassData &AData, int AColumn, const QLocale &ALocale);

    // Staff: a non-empty Title, or a Department or Grade with the word faculty or staff.
    static bool IsStaff(const TClassPerson &APerson);

    // The Name=Value lines of a group's page: Group, Teacher, Grade, Homeroom and
    // Volume (each the value most persons of the group hold, the first such in page
    // order on a tie) and Count (persons on the page).
    static QString PagePlaceholders(const TClassData &AData, const TClassGroup &AGroup);

    // AName as a file name that every common system accepts: characters that are not
    // allowed in names or separate folders become "_", blanks are collapsed, dots and
    // blanks at either end and device names (CON, NUL, COM1 ...) are avoided, the
    // length is limited; "Group" for nothing left.
    static QString SafeFileName(const QString &AName);
};
