/*
 * Maps the fixed class fields and the extra columns to column numbers, names and per-person
 * values, and writes a person as placeholder lines. Columns below ClassFieldCount are fields in
 * CFields order; extra columns follow from ClassFieldCount on. A header is matched by reducing it
 * to lower-case letters and digits and comparing it with each field's known forms.
 */
#include "classdata/ClassData.h"

#include "global/Str.h"

namespace {

struct TFieldInfo
{
    TClassField Field;
    const char *Name;
    // Headers seen in the wild for the field, in the compared form (see Compared).
    std::initializer_list<const char *> Headers;
};

// The entries must follow TClassField's order, because FieldName indexes this table by the enum
// value.
const TFieldInfo CFields[ClassFieldCount] = {
    {TClassField::Volume, "Volume", {"volume", "volumename"}},
    {TClassField::ImageFolder, "ImageFolder", {"imagefolder", "folder", "photofolder"}},
    {TClassField::ImageFileName, "ImageFileName",
     {"imagefilename", "imagefile", "image", "filename", "photo", "photofile", "photofilename"}},
    {TClassField::Grade, "Grade", {"grade"}},
    {TClassField::LastName, "LastName", {"lastname", "surname", "familyname"}},
    {TClassField::FirstName, "FirstName", {"firstname", "givenname"}},
    {TClassField::Homeroom, "Homeroom", {"homeroom"}},
    {TClassField::Period, "Period", {"period"}},
    {TClassField::Teacher, "Teacher", {"teacher", "teachername"}},
    {TClassField::Track, "Track", {"track"}},
    {TClassField::Department, "Department", {"department", "dept"}},
    {TClassField::Title, "Title", {"title"}},
    {TClassField::ImageSize, "ImageSize", {"imagesize"}},
};

// Letters and digits only, lower case: "First Name", "first_name" and "FirstName" meet.
QString Compared(const QString &AHeader)
{
    QString result;
    result.reserve(AHeader.size());
    // For example, "First_Name 2" becomes "firstname2"; a header made only of punctuation becomes
    // the empty text.
    for (const QChar c : AHeader)
        if (c.isLetterOrNumber())
            result.append(c.toLower());
    return result;
}

QString OneLine(QString AValue)
{
    // CR LF is replaced first, so it becomes one space and not two.
    AValue.replace(QLatin1String("\r\n"), QLatin1String(" "));
    AValue.replace(QLatin1Char('\r'), QLatin1Char(' '));
    AValue.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return AValue;
}

// A placeholder line is split at its first "=" and referenced in brackets.
QString PlaceholderName(QString AHeader)
{
    // For example, "a=b[c]" becomes "a_b_c_", so the name neither splits the line nor closes a
    // reference.
    for (QChar &c : AHeader)
        if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            c = QLatin1Char('_');
    return AHeader;
}

} // namespace

QString TClassPerson::Name() const
{
    return TuStr::Concat(Field(TClassField::FirstName), Field(TClassField::LastName), QStringLiteral(" "));
}

QString TClassData::FieldName(TClassField AField)
{
    return QString::fromLatin1(CFields[size_t(AField)].Name);
}

bool TClassData::FieldOfHeader(const QString &AHeader, TClassField &AField)
{
    // The first field whose list holds the reduced header wins; AField is left untouched when none
    // matches.
    const QString compared = Compared(AHeader);
    for (const TFieldInfo &info : CFields)
        for (const char *header : info.Headers)
            if (compared == QLatin1String(header)) {
                AField = info.Field;
                return true;
            }
    return false;
}

int TClassData::ColumnOf(const QString &AName) const
{
    TClassField field;
    if (FieldOfHeader(AName, field))
        return int(field);
    // Every field's placeholder name is among its headers.
    const QString compared = Compared(AName);
    // Extra columns are compared in the same reduced form; when the name reduces to nothing, the
    // trimmed texts are compared instead; the first match wins.
    for (int k = 0; k < ExtraColumns.size(); ++k)
        if (!compared.isEmpty() ? Compared(ExtraColumns.at(k)) == compared
                                : ExtraColumns.at(k).trimmed() == AName.trimmed())
            return ClassFieldCount + k;
    return -1;
}

QString TClassData::ColumnName(int AColumn) const
{
    if (AColumn >= 0 && AColumn < ClassFieldCount)
        return FieldName(TClassField(AColumn));
    // A column outside both ranges, negative ones included, gives the empty text through
    // QStringList::value.
    return ExtraColumns.value(AColumn - ClassFieldCount);
}

QString TClassData::Value(const TClassPerson &APerson, int AColumn) const
{
    if (AColumn >= 0 && AColumn < ClassFieldCount)
        return APerson.Fields[size_t(AColumn)];
    // A person with fewer extra values than there are columns gives the empty text for the missing
    // ones.
    return APerson.Extra.value(AColumn - ClassFieldCount);
}

QString TClassData::Placeholders(const TClassPerson &APerson) const
{
    QStringList lines;
    // Fields come first in enum order, then the extra columns, one line each; values are flattened
    // so that each placeholder stays on its own line.
    for (int i = 0; i < ClassFieldCount; ++i)
        lines.append(FieldName(TClassField(i)) + QLatin1Char('=') + OneLine(APerson.Fields[size_t(i)]));
    for (int k = 0; k < ExtraColumns.size(); ++k)
        lines.append(PlaceholderName(ExtraColumns.at(k)) + QLatin1Char('=') + OneLine(APerson.Extra.value(k)));
    return TuStr::LinesToText(lines);
}
