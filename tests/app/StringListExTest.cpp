// The options list: typed values, change tracking and the file it belongs to.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "app/StringListEx.h"
#include "global/Errors.h"

namespace {

// Returns the whole file, or an empty array when the file cannot be opened, so a missing file
// fails the comparison with the expected bytes instead of stopping the test.
QByteArray ReadAll(const QString &AFilename)
{
    QFile file(AFilename);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Converting to QStringList exposes the stored "Name=value" lines in the order they were set, so
// this checks each setter's text form: bools as True, colours as '#' with eight hex digits,
// singles with eight decimals, and strings kept as given even when they hold '=' and commas.
TEST(StringListEx, WritesEachTypeInItsTextForm)
{
    TStringListEx sl;
    sl.SetValueBool("Bool", true);
    sl.SetValueInt("Int", -42);
    sl.SetValueColor("Color", 0xFFFF0000);
    sl.SetValueSingle("Single", 2.5f);
    sl.SetValueStr("Str", "a=b, c");
    EXPECT_EQ(QStringList(sl), (QStringList{"Bool=True", "Int=-42", "Color=#FFFF0000", "Single=2.50000000", "Str=a=b, c"}));

    // With FUseBoolStrings off, true is written as -1 and false as 0. Bool already has a line;
    // reading -1 back shows that line was overwritten rather than a second one added.
    sl.FUseBoolStrings = false;
    sl.SetValueBool("Bool", true);
    sl.SetValueBool("Off", false);
    EXPECT_EQ(sl.GetValueStr("Bool"), "-1");
    EXPECT_EQ(sl.GetValueStr("Off"), "0");

    // An empty value removes the entry, as DeleteByName does.
    sl.SetValueStr("Str", "");
    // DeleteByName matches names whatever their case ("INT" removes "Int"), and a name that is not
    // there is passed over without an error.
    sl.DeleteByName("INT");
    sl.DeleteByName("Missing");
    EXPECT_FALSE(sl.HasName("Str"));
    EXPECT_FALSE(sl.HasName("Int"));
}

TEST(StringListEx, ReadsTextOrFallsBackToTheDefaults)
{
    // The German default locale makes the comma the decimal separator; the Comma and Point rows
    // both read as 3.5, so single parsing takes either mark.
    QLocale::setDefault(QLocale(QLocale::German));
    TStringListEx sl;
    sl.SetText("Int=17\r\nBadInt=17a\r\nBool=false\r\nBoolNum=2\r\nBadBool=maybe\r\nComma=3,5\r\nPoint=3.5\r\n"
               "BadSingle=x\r\nColor=#80112233\r\nBadColor=red\r\nint=99\r\n");
    // The value each typed getter should return for one name.
    struct TCase
    {
        const char *Name;
        int Int;
        bool Bool;
        float Single;
        TAlphaColor Color;
    };
    // The getters without a default argument fall back to these fields when the text cannot be
    // read: BadInt gives -1, BadBool true and BadSingle 7. Int=17 also reads as a single and as a
    // colour.
    sl.FDefaultIntValue = -1;
    sl.FDefaultBoolValue = true;
    sl.FDefaultSingleValue = 7;
    // Names ignore case and the first match wins (Int=17, not int=99). Colours read
    // decimal too, and the empty text is colour 0.
    const TCase cases[] = {
        {"Int", 17, true, 17, 17},                {"INT", 17, true, 17, 17},
        {"BadInt", -1, true, 7, 0xFF000000},      {"Bool", -1, false, 7, 0xFF000000},
        {"BoolNum", 2, true, 2, 2},               {"BadBool", -1, true, 7, 0xFF000000},
        {"Comma", -1, true, 3.5f, 0xFF000000},    {"Point", -1, true, 3.5f, 0xFF000000},
        {"BadSingle", -1, true, 7, 0xFF000000},   {"Color", -1, true, 7, 0x80112233},
        {"BadColor", -1, true, 7, 0xFF000000},    {"Missing", -1, true, 7, 0},
    };
    // SCOPED_TRACE attaches the name to every failure, so a failing row of the table can be told
    // apart from the others.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(sl.GetValueInt(c.Name), c.Int);
        EXPECT_EQ(sl.GetValueBool(c.Name), c.Bool);
        EXPECT_FLOAT_EQ(sl.GetValueSingle(c.Name), c.Single);
        EXPECT_EQ(sl.GetValueColor(c.Name), c.Color);
    }
    // The Def variants take the fallback as an argument instead of the FDefault fields: BadInt
    // gives 90 here, not -1.
    EXPECT_EQ(sl.GetValueIntDef("BadInt", 90), 90);
    EXPECT_FALSE(sl.GetValueBoolDef("BadBool", false));
    EXPECT_FLOAT_EQ(sl.GetValueSingleDef("BadSingle", 1.25f), 1.25f);
    // An absent name gives a null QString.
    EXPECT_EQ(sl.GetValueStr("Missing"), QString());
    // setDefault is process-wide, so the C locale is restored; otherwise the comma rule would
    // carry over into later tests.
    QLocale::setDefault(QLocale::c());
}

TEST(StringListEx, TracksChangesAgainstTheContentLastLoadedOrSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The Kavora subfolder does not exist yet, so the read-back below shows that SaveToFile
    // creates missing folders.
    const QString name = dir.filePath("Kavora/Kavora.options");
    TStringListEx sl;
    sl.FFilename = name;
    sl.SetValueInt("A", 1);
    EXPECT_TRUE(sl.IsModified());

    // Without an argument SaveToFile writes to FFilename with CRLF line ends and takes the saved
    // lines as the new baseline, so IsModified turns false.
    sl.SaveToFile();
    EXPECT_FALSE(sl.IsModified());
    EXPECT_TRUE(sl.IsSame());
    EXPECT_EQ(ReadAll(name), "A=1\r\n");

    sl.SetValueStr("A", "2");
    EXPECT_TRUE(sl.IsModified());
    // RevertToOriginal puts back the baseline lines and clears the modified state.
    sl.RevertToOriginal();
    EXPECT_EQ(sl.GetValueStr("A"), "1");
    EXPECT_FALSE(sl.IsModified());

    // A changed letter case is a change: the comparison is case-sensitive.
    sl.SetValueStr("A", "1");
    // operator[] gives write access to a raw line and goes around the setters.
    sl[0] = "a=1";
    EXPECT_TRUE(sl.IsModified());

    // A successful load returns true, stores the path in FFilename and makes the loaded lines the
    // baseline.
    TStringListEx loaded;
    ASSERT_TRUE(loaded.LoadFromFile(name));
    EXPECT_EQ(loaded.FFilename, name);
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(loaded.GetValueInt("A"), 1);
}

// A missing file still counts as a successful load: values set beforehand stay, FFilename takes
// the path, and the kept lines become the baseline, so nothing shows as modified.
TEST(StringListEx, LoadingAMissingFileKeepsTheContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TStringListEx sl;
    sl.SetValueInt("ExportJpgQuality", 70);
    EXPECT_TRUE(sl.LoadFromFile(dir.filePath("none.options")));
    EXPECT_EQ(sl.GetValueInt("ExportJpgQuality"), 70);
    EXPECT_EQ(sl.FFilename, dir.filePath("none.options"));
    EXPECT_FALSE(sl.IsModified());
}

TEST(StringListEx, ReadsAnyLineEndAndSaysWhyItCannotWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("lf.options");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // LF-only line ends and a non-ASCII value written as raw UTF-8 bytes; the expected list below
    // shows both are read.
    file.write("A=1\nB=\xc3\xa4\n");
    file.close();
    TStringListEx sl;
    sl.LoadFromFile(name);
    EXPECT_EQ(QStringList(sl), (QStringList{"A=1", QString::fromUtf8("B=\xc3\xa4")}));

    // A folder that cannot be made: its would-be parent is a file.
    const QString blocked = name + "/sub/x.options";
    // SaveToFile with a path throws EKvError naming the blocking path with native separators.
    // FFilename keeps the old name, so a failed save under a new name does not move later saves.
    try {
        sl.SaveToFile(blocked);
        FAIL() << "saved below a file";
    } catch (const EKvError &e) {
        EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(name))) << qPrintable(e.Message());
    }
    EXPECT_EQ(sl.FFilename, name);
}
