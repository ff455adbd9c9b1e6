// Class data files: the portrait index, CSV and tab-separated files with headers,
// quoting, encodings and the rows that cannot be read.
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "classdata/ClassDataReader.h"
#include "global/Errors.h"

namespace {

// Shorthand for APerson.Field.
QString F(const TClassPerson &APerson, TClassField AField)
{
    return APerson.Field(AField);
}

// Index files have no header: the values fill the fields in their fixed column order. The loop
// indexes expected by field number, so its 13 values line up with the ClassFieldCount fields.
TEST(ClassDataReader, IndexRowsFillTheFieldsInColumnOrder)
{
    const QByteArray index = "Lincoln 24\t4A\tP1.jpg\tFaculty\tDvo\xc5\x99\xc3\xa1k\tH\xc3\xa9l\xc3\xa8ne\t4A\t2\t"
                             "H. Dvorak\tArts\tFaculty\tClass teacher\t1600x2400\r\n"
                             "\r\n"
                             "Lincoln 24\t4A\tP2.jpg\t4\tM\xc3\xbcller\tZo\xc3\xab\t4A\r\n";
    // False reads the bytes as tab-separated text; with no recognisable header row, the format is
    // Index.
    const TClassData data = TClassDataReader::Read(index, false);
    EXPECT_EQ(data.Format, TClassDataFormat::Index);
    EXPECT_EQ(data.Encoding, "UTF-8");
    EXPECT_TRUE(data.BadRows.isEmpty());
    ASSERT_EQ(data.Persons.size(), 2);
    const TClassPerson &t = data.Persons.at(0);
    const QStringList expected{"Lincoln 24", "4A", "P1.jpg", "Faculty", u"Dvořák"_qs, u"Hélène"_qs, "4A", "2",
                               "H. Dvorak", "Arts", "Faculty", "Class teacher", "1600x2400"};
    for (int i = 0; i < ClassFieldCount; ++i)
        EXPECT_EQ(t.Fields[size_t(i)], expected.at(i)) << TClassData::FieldName(TClassField(i)).toStdString();
    EXPECT_EQ(t.Line, 1);
    // Missing columns after the seventh are empty; the blank line counts.
    const TClassPerson &p = data.Persons.at(1);
    EXPECT_EQ(p.Line, 3);
    // Cells is the number of cells actually present; an index row is accepted with 7 of the 13,
    // and the fields it lacks stay empty.
    EXPECT_EQ(p.Cells, 7);
    // Name() puts the first name, a space, then the last name.
    EXPECT_EQ(p.Name(), u"Zoë Müller"_qs);
    EXPECT_EQ(F(p, TClassField::Homeroom), "4A");
    EXPECT_EQ(F(p, TClassField::Teacher), QString());
    EXPECT_EQ(F(p, TClassField::ImageSize), QString());
    // Every field is a placeholder, empty ones too.
    EXPECT_TRUE(data.Placeholders(p).contains(u"FirstName=Zoë\r\n"_qs));
    EXPECT_TRUE(data.Placeholders(p).contains("Teacher=\r\n"));
}

// FieldOfHeader ignores letter case, spaces, underscores and hyphens, and accepts the longer forms
// such as Teacher Name and Image File Name. field starts as Volume, so every case except Volume
// Name proves that the call wrote it.
TEST(ClassDataReader, HeaderNamesMapToFieldsWhateverTheirSpelling)
{
    const struct
    {
        const char *Header;
        TClassField Field;
    } cases[] = {{"First Name", TClassField::FirstName}, {"FirstName", TClassField::FirstName},
                 {"first_name", TClassField::FirstName}, {"FIRST-NAME", TClassField::FirstName},
                 {"Last Name", TClassField::LastName},   {"Home Room", TClassField::Homeroom},
                 {"Teacher Name", TClassField::Teacher}, {"Image File Name", TClassField::ImageFileName},
                 {"Volume Name", TClassField::Volume},   {"image_folder", TClassField::ImageFolder}};
    for (const auto &c : cases) {
        TClassField field = TClassField::Volume;
        EXPECT_TRUE(TClassData::FieldOfHeader(QString::fromLatin1(c.Header), field)) << c.Header;
        EXPECT_EQ(field, c.Field) << c.Header;
    }
    TClassField field;
    // An unknown header returns false.
    EXPECT_FALSE(TClassData::FieldOfHeader("Student ID", field));

    const TClassData data =
        TClassDataReader::Read("Student ID,first_name,LAST NAME,Photo,Club [A=B]\n1001,Ann,Lee,a.jpg,Chess\n", true);
    EXPECT_EQ(data.Format, TClassDataFormat::Csv);
    EXPECT_EQ(data.ExtraColumns, QStringList({"Student ID", "Club [A=B]"}));
    ASSERT_EQ(data.Persons.size(), 1);
    EXPECT_EQ(data.Persons.at(0).Name(), "Ann Lee");
    EXPECT_EQ(data.Persons.at(0).Field(TClassField::ImageFileName), "a.jpg");
    EXPECT_EQ(data.Persons.at(0).Extra, QStringList({"1001", "Chess"}));
    // Extra columns are placeholders by their header, made safe for the [Name] form.
    const QString values = data.Placeholders(data.Persons.at(0));
    EXPECT_TRUE(values.contains("Student ID=1001\r\n"));
    // In the key, the brackets and the '=' of Club [A=B] each become '_', giving Club _A_B_.
    EXPECT_TRUE(values.contains("Club _A_B_=Chess\r\n"));
    // ColumnOf ignores case. A known field returns its enum value; Student ID, the first extra
    // column, returns ClassFieldCount; an unknown name returns -1.
    EXPECT_EQ(data.ColumnOf("student id"), ClassFieldCount);
    EXPECT_EQ(data.ColumnOf("homeroom"), int(TClassField::Homeroom));
    EXPECT_EQ(data.ColumnOf("Nickname"), -1);
}

// A quoted cell may hold commas, doubled quotes (read as one quote) and line breaks.
TEST(ClassDataReader, QuotingFollowsRfc4180)
{
    const QByteArray csv = "First Name,Last Name,Image,Notes\r\n"
                           "\"Anna, Maria\",Schmidt,a.jpg,\"says \"\"hi\"\"\"\r\n"
                           "Ben,\"Two\r\nLines\",b.jpg,\r\n"
                           "Carl,Zorn,c.jpg,plain,,\r\n";
    const TClassData data = TClassDataReader::Read(csv, true);
    ASSERT_TRUE(data.BadRows.isEmpty()) << data.BadRows.first().Reason.toStdString();
    ASSERT_EQ(data.Persons.size(), 3);
    EXPECT_EQ(data.Persons.at(0).Field(TClassField::FirstName), "Anna, Maria");
    EXPECT_EQ(data.Persons.at(0).Extra.at(0), "says \"hi\"");
    // The CRLF inside the quoted cell is stored as a single '\n'.
    EXPECT_EQ(data.Persons.at(1).Field(TClassField::LastName), "Two\nLines");
    // Line is the line on which a row starts, even when its cell runs on over the next line.
    EXPECT_EQ(data.Persons.at(1).Line, 3);
    // The quoted line break moves the next row to line 5; empty cells past the last
    // column do not make a row too long.
    EXPECT_EQ(data.Persons.at(2).Line, 5);
    // A line break cannot stand in a placeholder line.
    EXPECT_TRUE(data.Placeholders(data.Persons.at(1)).contains("LastName=Two Lines\r\n"));

    // Spreadsheets in many languages separate with semicolons.
    const TClassData semicolons =
        TClassDataReader::Read("First Name;Last Name;Photo;Note\nJ\xc3\xbcrgen;Wei\xc3\x9f;j.jpg;a, b\n", true);
    ASSERT_EQ(semicolons.Persons.size(), 1);
    EXPECT_EQ(semicolons.Persons.at(0).Field(TClassField::LastName), u"Weiß"_qs);
    EXPECT_EQ(semicolons.Persons.at(0).Extra, QStringList({"a, b"}));
}

TEST(ClassDataReader, EncodingsAreRecognised)
{
    const QString text = u"First Name\tLast Name\tImage File Name\nRenée\tLefèvre Œuvre €\tr.jpg\n"_qs;
    // These encoders emit no BOM unless asked to; the "with BOM" case adds the little-endian BOM
    // by hand.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QStringEncoder utf16be(QStringConverter::Utf16BE);
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Encoding;
        // Only the two BOM-less UTF-16 cases should set Utf16WithoutBom; both byte orders report
        // plain "UTF-16".
        bool WithoutBom = false;
    } cases[] = {
        {"UTF-8", text.toUtf8(), "UTF-8"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8(), "UTF-8"},
        {"Windows-1252", QByteArray("First Name\tLast Name\tImage File Name\nRen\xe9" "e\tLef\xe8vre \x8cuvre \x80\tr.jpg\n"),
         "Windows-1252"},
        {"UTF-16 with BOM", "\xFF\xFE" + QByteArray(utf16(text)), "UTF-16"},
        {"UTF-16 without BOM", QByteArray(utf16(text)), "UTF-16", true},
        {"UTF-16 big-endian without BOM", QByteArray(utf16be(text)), "UTF-16", true},
    };
    for (const auto &c : cases) {
        const TClassData data = TClassDataReader::Read(c.Bytes, false);
        EXPECT_EQ(data.Encoding, QString::fromLatin1(c.Encoding)) << c.Name;
        EXPECT_EQ(data.Utf16WithoutBom, c.WithoutBom) << c.Name;
        // Whatever the encoding, the decoded first row is recognised as a header, so the format is
        // Tsv and not Index.
        EXPECT_EQ(data.Format, TClassDataFormat::Tsv) << c.Name;
        ASSERT_EQ(data.Persons.size(), 1) << c.Name;
        EXPECT_EQ(data.Persons.at(0).Name(), u"Renée Lefèvre Œuvre €"_qs) << c.Name;
    }
}

// Each case has exactly one bad row, reported with its start line and a reason. Reading resumes on
// the next physical line, so an unclosed quote does not swallow the rows after it.
TEST(ClassDataReader, MalformedRowsAreReportedWithTheirLineAndTheRestIsRead)
{
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        bool Csv;
        int BadLine;
        const char *Says;
        QStringList Read; // last names of the rows read
    } cases[] = {
        {"quote never closes", "First Name,Last Name,Image\nAnn,\"Lee,a.jpg\nBob,Kay,b.jpg\n", true, 2,
         "unbalanced quotes", {"Kay"}},
        {"text after a quote", "First Name,Last Name,Image\n\"Ann\"x,Lee,a.jpg\nBob,Kay,b.jpg\n", true, 2,
         "unbalanced quotes", {"Kay"}},
        {"a quote closing lines later", "First Name,Last Name,Image\n\"Ann,Lee,a.jpg\nBob,Kay,b.jpg\nCid,\"Fox\",c.jpg\n",
         true, 2, "unbalanced quotes", {"Kay", "Fox"}},
        {"more columns than the header", "First Name,Last Name,Image\nAnn,Lee,a.jpg,x\nBob,Kay,b.jpg\n", true, 2,
         "4 columns, the header has 3", {"Kay"}},
        {"more columns than the index", "V\tF\ta.jpg\t4\tLee\tAnn\t4A\t\t\t\t\t\t\tnote\nV\tF\tb.jpg\t4\tKay\tBob\t4A\n",
         false, 1, "14 columns, the index has 13", {"Kay"}},
        // Cut after the first name: without its Homeroom the row would land on the wrong page.
        {"an index row cut short", "V\tF\ta.jpg\t4\tLee\tAnn\t4A\nV\tF\tb.jpg\t4\tKay\tBob\n", false, 2,
         "only 6 cells, an index row needs 7", {"Lee"}},
        {"a row that stops before the header's photo column",
         "First Name,Last Name,Image,Homeroom,Club\nAnn,Lee\nBob,Kay,b.jpg,4A\n", true, 2,
         "only 2 cells, the header's name, photo and homeroom columns need 4", {"Kay"}},
    };
    for (const auto &c : cases) {
        const TClassData data = TClassDataReader::Read(c.Bytes, c.Csv);
        ASSERT_EQ(data.BadRows.size(), 1) << c.Name;
        EXPECT_EQ(data.BadRows.at(0).Line, c.BadLine) << c.Name;
        // Only the first strlen(Says) characters of Reason are compared, so a reason may go on
        // with more detail.
        EXPECT_EQ(data.BadRows.at(0).Reason.left(int(strlen(c.Says))), QString::fromLatin1(c.Says)) << c.Name;
        QStringList read;
        for (const TClassPerson &p : data.Persons)
            read.append(p.Field(TClassField::LastName));
        EXPECT_EQ(read, c.Read) << c.Name;
    }
}

// TypicalCells is the most common cell count in an index file, and trailing empty cells are not
// counted. A row whose count differs, such as the 12-cell row here, has its values shifted.
TEST(ClassDataReader, RowsWithAnotherCellCountThanTheRestAreKnown)
{
    // A row that lost its Last-name cell has every later value one column early.
    const QByteArray index = "V\tF\ta.jpg\t4\tLee\tAnn\t101\t\tMs Li\t\t\t\t1600x2400\r\n"
                             "V\tF\tb.jpg\t4\tAbigail\t101\t\tMs Li\t\t\t\t1600x2400\r\n"
                             "V\tF\tc.jpg\t4\tKay\tBob\t101\t\tMs Li\t\t\t\t1600x2400\t\t\r\n";
    const TClassData data = TClassDataReader::Read(index, false);
    EXPECT_EQ(data.TypicalCells, 13);
    ASSERT_EQ(data.Persons.size(), 3);
    EXPECT_EQ(data.Persons.at(0).Cells, 13);
    EXPECT_EQ(data.Persons.at(1).Cells, 12);
    EXPECT_EQ(data.Persons.at(2).Cells, 13) << "empty cells past the last column do not count";

    // A header file's rows should have the header's cells; fewer after the needed ones
    // are read.
    const TClassData csv = TClassDataReader::Read("First Name,Last Name,Image,Club\nAnn,Lee,a.jpg\nBo,Kay,b.jpg,x\n", true);
    // For a header file TypicalCells is the header's column count, 4, although one of the two rows
    // has 3 cells.
    EXPECT_EQ(csv.TypicalCells, 4);
    ASSERT_EQ(csv.Persons.size(), 2);
    // The 3-cell row is still read because the name and photo columns it needs come before the
    // missing Club cell.
    EXPECT_EQ(csv.Persons.at(0).Cells, 3);
    EXPECT_EQ(csv.Persons.at(1).Cells, 4);
}

// Each header problem throws EKvError: no name column, no photo column, two headers for one field
// (named by 1-based column numbers), extra columns whose names differ only in case, and an
// unbalanced quote in the header row.
TEST(ClassDataReader, HeadersThatCannotServeAreErrors)
{
    const struct
    {
        const char *Bytes;
        const char *Says;
    } cases[] = {
        {"Name,Image\nAnn,a.jpg\n", "no First Name or Last Name column"},
        {"First Name,Last Name\nAnn,Lee\n", "no photo file column"},
        {"First Name,FirstName,Image\nA,B,c.jpg\n", "columns 1 and 2 both name FirstName"},
        {"First Name,Image,Club,club\nA,c.jpg,x,y\n", "two columns are named \"club\""},
        {"\"First Name,Image\nA,c.jpg\n", "the header row: unbalanced quotes"},
    };
    for (const auto &c : cases) {
        try {
            TClassDataReader::Read(c.Bytes, true);
            // ADD_FAILURE records the failure without returning, so the remaining cases still run;
            // FAIL would leave the test function.
            ADD_FAILURE() << "read: " << c.Bytes;
        } catch (const EKvError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Says))) << e.Message().toStdString();
        }
    }
}

} // namespace
