#pragma once
// A school's class data: one row per person, read from a portrait index (index.txt)
// or from a CSV or tab-separated file with a header row (TClassDataReader). The
// fields every row has, in the index's column order, and the extra columns a header
// brought, kept under their own names.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

enum class TClassField {
    Volume, ImageFolder, ImageFileName, Grade, LastName, FirstName, Homeroom, Period, Teacher, Track, Department,
    Title, ImageSize
};
inline constexpr int ClassFieldCount = 13;

// How the rows were written: the index has no header and the fixed column order.
enum class TClassDataFormat { Index, Csv, Tsv };

struct TClassPerson
{
    int Line = 0; // the line of the data file where the row starts, from 1
    int Cells = 0; // the cells the row has (empty ones past the file's columns not counted)
    std::array<QString, ClassFieldCount> Fields;
    QStringList Extra; // one value per TClassData::ExtraColumns entry

    const QString &Field(TClassField AField) const { return Fields[size_t(AField)]; }
    QString &Field(TClassField AField) { return Fields[size_t(AField)]; }
    // "First Last" (either alone when the other is empty).
    QString Name() const;
};

// A line that could not be read as a row, and why.
struct TClassBadRow
{
    int Line = 0;
    QString Reason;
};

class TClassData
{
public:
    QString FileName;
    TClassDataFormat Format = TClassDataFormat::Index;
    QString Encoding; // "UTF-8", "UTF-16" or "Windows-1252"
    bool Utf16WithoutBom = false; // UTF-16 recognised by its zero bytes, without a byte-order mark
    // The cells a row should have: the header's columns, or in an index the count most
    // rows have (the longer one on a tie).
    int TypicalCells = 0;
    QStringList ExtraColumns; // header names of the columns no field takes, as written
    QList<TClassPerson> Persons;
    QList<TClassBadRow> BadRows;

    // The placeholder name of a field: "FirstName", "LastName", "Teacher", ...
    static QString FieldName(TClassField AField);
    // The field a column header means: "First Name", "FirstName" and "first_name" all
    // mean FirstName (letter case, blanks, "_", "-" and "." do not count). False for a
    // header no field takes.
    static bool FieldOfHeader(const QString &AHeader, TClassField &AField);

    // A column by a field's header or placeholder name, or by an extra column's
    // header (compared as FieldOfHeader compares): 0 .. ClassFieldCount - 1 are the
    // fields, the extra columns follow. -1 when there is none.
    int ColumnOf(const QString &AName) const;
    // The display name of a column: the field's placeholder name or the header.
    QString ColumnName(int AColumn) const;
    QString Value(const TClassPerson &APerson, int AColumn) const;

    // The person's Name=Value lines: every field by its placeholder name, then every
    // extra column by its header ("=", "[" and "]" in a header become "_"); line
    // breaks in values become blanks. Empty values are kept.
    QString Placeholders(const TClassPerson &APerson) const;
};
