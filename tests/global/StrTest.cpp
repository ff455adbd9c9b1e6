/*
 * Tests the TuStr conversion and text helpers together with TuColorNames and the gradient angle
 * conversions of TuFMXTools. Number tests switch the Qt locale through KvTest::ScopedLocale, and
 * in one case the C library's numeric locale, to show that StrToSingleUniversal reads either "."
 * or "," under any of them and that what FloatToStr writes reads back exactly. Failing conversions
 * are expected as EKvConvertError, and Message captures the text of an EKvError so its wording can
 * be compared. Several tests are round trips: FloatToStr then StrToSingleUniversal, Escape then
 * Unescape, ListToCommaText then CommaTextToList, and angle to points and back.
 */
#include <QColor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLocale>
#include <QRegularExpression>
#include <clocale>
#include <cstdio>
#include <functional>
#include <limits>
#include <QSet>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "global/ColorNames.h"
#include "global/Errors.h"
#include "global/FMXTools.h"
#include "global/Str.h"

namespace {

// Returns the message of the EKvError that AFn throws; any other exception passes through, and a
// call that throws nothing yields "<no error>" so a missing error shows as a mismatch.
QString Message(const std::function<void()> &AFn)
{
    try {
        AFn();
    } catch (const EKvError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(StrNumbers, UniversalReaderAcceptsEitherSeparatorUnderAnyLocale)
{
    for (const QLocale &loc : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        // scoped lives for one pass of the loop, so each pass reads under one locale: the C locale
        // with a decimal point, then one with a decimal comma.
        KvTest::ScopedLocale scoped(loc);
        EXPECT_FLOAT_EQ(TuStr::StrToSingleUniversal("3,5"), 3.5f);
        EXPECT_FLOAT_EQ(TuStr::StrToSingleUniversal("3.5"), 3.5f);
        // Blanks around the text and an exponent with a capital E are accepted.
        EXPECT_FLOAT_EQ(TuStr::StrToSingleUniversal("  3.5E0 "), 3.5f);
        EXPECT_FLOAT_EQ(TuStr::StrToSingleUniversal("-.25e+1"), -2.5f);
        // A value too small for a float reads as zero rather than failing.
        EXPECT_FLOAT_EQ(TuStr::StrToSingleUniversal("1e-60"), 0.0f);
    }
}

TEST(StrNumbers, UnreadableTexts)
{
    // Every text must throw from the plain reader and give the default 7 from the Def variant:
    // among them a decimal point after a thousands separator, two points, an exponent without
    // digits, a float overflow, NaN, inf and a hex prefix.
    for (const char *bad : {"", " ", "abc", "1,000.5", "1.2.3", "1e", "--1", "+", ".", "1e50", "NaN", "inf",
                            "0x10", "1 2", "\xC2\xB9"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TuStr::StrToSingleUniversal(QString::fromUtf8(bad)), EKvConvertError);
        EXPECT_EQ(TuStr::StrToSingleUniversalDef(QString::fromUtf8(bad), 7.0f), 7.0f);
    }
    // The message quotes the rejected text.
    EXPECT_EQ(Message([] { TuStr::StrToSingleUniversal("abc"); }), "'abc' is not a valid floating point value");
}

// Narrowed to single precision first; refused only when that gives infinity.
TEST(StrNumbers, BeyondTheFloatRange)
{
    using L = std::numeric_limits<float>;
    // The largest float written with 15 significant digits reads back as exactly max.
    EXPECT_EQ(TuStr::StrToSingleUniversal("3.40282346638529E38"), L::max());
    EXPECT_EQ(TuStr::StrToSingleUniversal("-3,40282356E38"), -L::max()); // just below the halfway point
    // Underflow gives zero here too.
    EXPECT_EQ(TuStr::StrToSingleUniversal("1e-46"), 0.0f);
    // These round to infinity in single precision and so are refused.
    for (const char *bad : {"3.4028236E38", "-3.5E38", "1E39"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TuStr::StrToSingleUniversal(bad), EKvConvertError);
    }
}

TEST(StrNumbers, FifteenSignificantDigits)
{
    struct Case { double Value; const char *Text; };
    const Case cases[] = {
        {double(524.6612548828125f), "524.661254882812"},
        {double(753.89581298828125f), "753.895812988281"},
        {double(164.022094726562f), "164.022094726562"},
        {0, "0"},
        {-0.0, "0"},
        {0.6, "0.6"},
        {double(0.6f), "0.600000023841858"},
        {-90, "-90"},
        {2400, "2400"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e20, "1.5E20"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {9999999999999999.0, "1E16"},
        {-123.25, "-123.25"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TuStr::FloatToStr(c.Value), QString::fromLatin1(c.Text)) << c.Text;
    KvTest::ScopedLocale scoped(QLocale(QLocale::German, QLocale::Germany));
    // Writing follows the Qt locale's decimal separator, here a comma; SingleToStrUniversal rounds
    // 2.345f to one digit as "2,3".
    EXPECT_EQ(TuStr::FloatToStr(double(164.022094726562f)), "164,022094726562");
    EXPECT_EQ(TuStr::SingleToStrUniversal(2.345f, 1), "2,3");
}

TEST(StrNumbers, WrittenNumbersReadBackExactly)
{
    using L = std::numeric_limits<float>;
    // The extremes included: the largest float is written as 3.40282346638529E38, just
    // above it, and must still read as itself.
    for (float f : {524.6612548828125f, 1e-7f, 3.4e38f, -1.17549435e-38f, 0.1f, 123456.789f, 16777215.0f,
                    L::max(), -L::max(), L::min(), -L::min(), L::denorm_min(), -L::denorm_min(),
                    L::min() - L::denorm_min(), 1e-40f, -0.0f}) {
        // Each value is written and read back under the current locale, then under a French one
        // with a decimal comma; the list includes the largest and smallest normal floats,
        // subnormals and negative zero.
        EXPECT_EQ(TuStr::StrToSingleUniversal(TuStr::FloatToStr(f)), f) << f;
        KvTest::ScopedLocale scoped(QLocale(QLocale::French, QLocale::France));
        EXPECT_EQ(TuStr::StrToSingleUniversal(TuStr::FloatToStr(f)), f) << f;
    }
}

TEST(StrNumbers, LocaleWithAnotherSeparatorReadsItsOwnNumbers)
{
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    KvTest::ScopedLocale scoped(arabic);
    const QString written = TuStr::FloatToStr(double(12.5f));
    // FloatToStr writes this locale's own decimal point between plain digits, and the reader must
    // accept it as well as a comma.
    EXPECT_EQ(written, "12" + arabic.decimalPoint() + "5");
    EXPECT_EQ(TuStr::StrToSingleUniversal(written), 12.5f);
    EXPECT_EQ(TuStr::StrToSingleUniversal("12,5"), 12.5f);
}

// Qt sets the C library's locale from the environment, and a German one gives printf a
// decimal comma. The numbers written must not follow it.
TEST(StrNumbers, TheCLibraryLocaleDoesNotReachWrittenNumbers)
{
    QTemporaryDir dir;
    QFile source(dir.filePath("comma"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // A locale source defining only a decimal comma and a point as thousands separator, which
    // localedef compiles into the temporary folder under the name xx_XX.
    source.write("LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                 "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    source.close();
    // Warnings about the categories left out give exit code 1.
    QProcess::execute("localedef", {"-c", "-i", source.fileName(), "-f", "ANSI_X3.4-1968", dir.filePath("xx_XX")});
    // LOCPATH lets setlocale find the compiled locale by name.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    // The outcomes are only stored here and asserted after the reset below, because an ASSERT
    // returns at once and would leave the process with the comma locale and LOCPATH set.
    const bool set = setlocale(LC_NUMERIC, "xx_XX") != nullptr;
    char printed[16];
    // printf output proves the C library really uses the comma, so the expectations below are
    // meaningful.
    std::snprintf(printed, sizeof printed, "%.1f", 2.5);
    const QString written = TuStr::FloatToStr(3.25);
    const QString fixed = TuStr::SingleToStrUniversal(2.5f, 2);
    setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
    ASSERT_TRUE(set) << "the test locale could not be made";
    ASSERT_STREQ(printed, "2,5");
    EXPECT_EQ(written, "3.25");
    EXPECT_EQ(fixed, "2.50");
}

TEST(StrNumbers, FixedDigitsAndIntegers)
{
    EXPECT_EQ(TuStr::SingleToStrUniversal(3.14159f, 2), "3.14");
    // -0.001 rounded to two digits is written without a minus sign.
    EXPECT_EQ(TuStr::SingleToStrUniversal(-0.001f, 2), "0.00");
    // -2.5 with no digits gives "-2", not "-3".
    EXPECT_EQ(TuStr::SingleToStrUniversal(-2.5f, 0), "-2");
    // A large value keeps all its integer digits instead of switching to an exponent.
    EXPECT_EQ(TuStr::SingleToStrUniversal(1234567.0f, 1), "1234567.0");
    EXPECT_EQ(TuStr::StrToInt("-42"), -42);
    EXPECT_EQ(TuStr::StrToInt("2147483647"), 2147483647);
    // StrToInt takes only an optional minus and digits within 32-bit range: no blank, plus sign,
    // fraction or value above 2147483647.
    for (const char *bad : {"", "-", "1.0", " 1", "2147483648", "99999999999999999999", "1a", "+1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TuStr::StrToInt(bad), EKvConvertError);
    }
}

TEST(StrBool, TextsAndNumbers)
{
    // Words compare regardless of case and any non-zero number is true.
    EXPECT_TRUE(TuStr::StrToBool("tRuE"));
    EXPECT_FALSE(TuStr::StrToBool("FALSE"));
    EXPECT_TRUE(TuStr::StrToBool("2"));
    EXPECT_FALSE(TuStr::StrToBool("0"));
    // The second argument is the result for empty text; without it empty text throws, and unknown
    // words throw unless the Def variant gives a fallback.
    EXPECT_TRUE(TuStr::StrToBool("", true));
    EXPECT_FALSE(TuStr::StrToBoolDef("yes", false));
    EXPECT_THROW(TuStr::StrToBool(""), EKvConvertError);
    EXPECT_THROW(TuStr::StrToBool("yes"), EKvConvertError);
    EXPECT_EQ(TuStr::BoolToStr(true), "True");
}

TEST(StrText, SmallHelpers)
{
    // Empty text gives the character 0, otherwise the first character is taken.
    EXPECT_EQ(TuStr::StrToChar(""), QChar(0));
    EXPECT_EQ(TuStr::StrToChar("xy"), QChar('x'));
    // The third argument ignores letter case, but only for ASCII: "ÄB" and "äb" still differ.
    EXPECT_TRUE(TuStr::IsSame("Abc", "aBC", true));
    EXPECT_FALSE(TuStr::IsSame("Abc", "aBC", false));
    EXPECT_FALSE(TuStr::IsSame(QString::fromUtf8("ÄB"), QString::fromUtf8("äb"), true));
    // Concat inserts the separator only when both parts are non-empty.
    EXPECT_EQ(TuStr::Concat("", "Bold", ","), "Bold");
    EXPECT_EQ(TuStr::Concat("Bold", "", ","), "Bold");
    EXPECT_EQ(TuStr::Concat("Bold", "Italic", ","), "Bold,Italic");
    // Contains is case-sensitive and an empty needle is never found; ContainsText ignores case.
    EXPECT_FALSE(TuStr::Contains("abc", ""));
    EXPECT_FALSE(TuStr::Contains("abc", "B"));
    EXPECT_TRUE(TuStr::ContainsText("abc", "B"));
    // Each word part starts upper case after a hyphen, apostrophe or digit and the rest turns
    // lower case, so "mcDONALD" becomes "Mcdonald".
    EXPECT_EQ(TuStr::ProperCase("anna-lena o'neil"), "Anna-Lena O'Neil");
    EXPECT_EQ(TuStr::ProperCase("3d"), "3D");
    EXPECT_EQ(TuStr::ProperCase("mcDONALD"), "Mcdonald");
    EXPECT_EQ(TuStr::ProperCase(QString::fromUtf8("ÉMILE zoë")), QString::fromUtf8("Émile Zoë"));
    // Control characters count as blanks at the ends; inner ones and other spaces stay.
    EXPECT_EQ(TuStr::TrimBlanks(QString(" \t\r\n") + QChar(0) + "a \x01" "b\x1f " + QChar(0x7f)),
              QString("a \x01" "b\x1f ") + QChar(0x7f));
    // 0xA0 at the start stays, while the control character 0x1F at the end is trimmed.
    EXPECT_EQ(TuStr::TrimBlanks(QString(QChar(0xa0)) + "x" + QChar(0x1f)), QString(QChar(0xa0)) + "x");
    // Text of only blanks and controls trims to empty.
    EXPECT_EQ(TuStr::TrimBlanks(" \x02 "), "");
}

TEST(StrText, ReplaceTextIsCaseInsensitiveAndNonOverlapping)
{
    // Both spellings of the tag match regardless of case.
    EXPECT_EQ(TuStr::ReplaceText("[school] [SCHOOL]", "[School]", "Lincoln"), "Lincoln Lincoln");
    // Matches are taken left to right without overlap: the first "aa" is replaced and the
    // remaining "a" is too short to match.
    EXPECT_EQ(TuStr::ReplaceText("aaa", "aa", "b"), "ba");
    EXPECT_EQ(TuStr::ReplaceText("xAx", "a", "aA"), "xaAx"); // inserted text is not searched again
    // An empty pattern leaves the text unchanged.
    EXPECT_EQ(TuStr::ReplaceText("abc", "", "z"), "abc");
    EXPECT_EQ(TuStr::ReplaceText(QString::fromUtf8("Straße [x]"), "[X]", "1"), QString::fromUtf8("Straße 1"));
}

TEST(StrHash, KnownValues)
{
    // Fixed expected hashes pin the algorithm, including for empty text; any change to HashShort32
    // shows here.
    EXPECT_EQ(TuStr::HashShort32("abc"), "ZIM6G3");
    EXPECT_EQ(TuStr::HashShort32(""), "ZIK0ZK");
    const QString guid = TuStr::NewGUID();
    // 38 characters: 32 upper-case hex digits, four hyphens and two braces, as the pattern
    // requires.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                    .match(guid).hasMatch()) << guid.toStdString();
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString h = TuStr::HashShort32NewGuid();
        EXPECT_TRUE(h.size() >= 1 && h.size() <= 7);
        seen.insert(h);
    }
    // At least 196 distinct hashes out of 200 means at most four collisions, and each hash has 1
    // to 7 characters.
    EXPECT_GT(seen.size(), 195);
}

TEST(StrHash, LargestValueHasSevenDigits)
{
    // These four code units hash to 0x7FFFFFFF, the largest value after the shift.
    const QString text = QString(3, QChar(0xF800)) + QChar(0xFFFF);
    // The largest hash value takes seven characters, the upper bound allowed above.
    EXPECT_EQ(TuStr::HashShort32(text), "1Z141Z3");
}

TEST(StrColour, HexDecimalAndErrors)
{
    // Hex is read after "#", "x", "$" or "0x"; plain digits are decimal, up to 4294967295.
    EXPECT_EQ(TuStr::StrToAlphaColor("#FFE0E0E0", 0), 0xFFE0E0E0u);
    EXPECT_EQ(TuStr::StrToAlphaColor("xff000000", 0), 0xFF000000u);
    EXPECT_EQ(TuStr::StrToAlphaColor("$10", 0), 16u);
    EXPECT_EQ(TuStr::StrToAlphaColor("0x10", 0), 16u);
    EXPECT_EQ(TuStr::StrToAlphaColor("4294967295", 0), 0xFFFFFFFFu);
    // Empty text gives 0 rather than failing, while colour names and values beyond 32 bits throw.
    EXPECT_EQ(TuStr::StrToAlphaColor("", 0), 0u);
    EXPECT_THROW(TuStr::StrToAlphaColor("White", 0), EKvConvertError);
    EXPECT_THROW(TuStr::StrToAlphaColor("#1FFFFFFFF", 0), EKvConvertError);
    EXPECT_EQ(TuStr::StrToAlphaColorDef("White", 0xFF123456), 0xFF123456u);
    // Output is padded to eight hex digits; the second argument keeps only that many low digits
    // and the third replaces the "#".
    EXPECT_EQ(TuStr::AlphaColorToStr(0xFF000000), "#FF000000");
    EXPECT_EQ(TuStr::AlphaColorToStr(0x12), "#00000012");
    EXPECT_EQ(TuStr::AlphaColorToStr(0xFFA0B0C0, 6, "$"), "$A0B0C0");
}

TEST(StrEscape, RoundTripAndErrors)
{
    const QString s =
        QString::fromUtf8("é\r\n\"q\"\\/\t\b\f") + QChar(0xD83D) + QChar(0xDE00) + QChar(0) + QChar(1);
    const QString e = TuStr::Escape(s);
    EXPECT_EQ(e, QString("\\u00E9\\u000D\\u000A\\u0022q\\u0022\\u005C/\\u0009\\u0008\\u000C\\uD83D\\uDE00\\u0000")
                     + QChar(1));
    for (QChar c : e)
        EXPECT_LT(c.unicode(), 128);
    EXPECT_EQ(TuStr::Unescape(e), s);
    // Unescape also takes the short forms such as \n and lower-case hex digits.
    EXPECT_EQ(TuStr::Unescape("\\n\\r\\t\\b\\f\\\"\\/\\\\\\u00fc"), QString::fromUtf8("\n\r\t\b\f\"/\\ü"));
    EXPECT_EQ(Message([] { TuStr::Unescape("ab\\"); }), "Unexpected end of string");
    EXPECT_EQ(Message([] { TuStr::Unescape("a\\x"); }), "Invalid code at position 2");
    EXPECT_EQ(Message([] { TuStr::Unescape("\\u12"); }), "Invalid code at position 1");
    EXPECT_EQ(Message([] { TuStr::Unescape("ok\\u12G4"); }), "Invalid code at position 3");
}

TEST(StrLists, LineAndCommaLists)
{
    EXPECT_EQ(TuStr::TextToLines(""), QStringList());
    // CR LF, LF and CR each end a line, and a final line break adds no empty line.
    EXPECT_EQ(TuStr::TextToLines("a\r\nb\nc\rd\r\n"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(TuStr::TextToLines("a\r\n\r\n"), QStringList({"a", ""}));
    // Reading stops at a NUL character, dropping everything after it.
    EXPECT_EQ(TuStr::TextToLines(QString("a\r\nb") + QChar(0) + "c\r\nd"), QStringList({"a", "b"}));
    // Each line, the last included, ends with CR LF.
    EXPECT_EQ(TuStr::LinesToText({"a", ""}), "a\r\n\r\n");

    struct Case { QStringList Items; QString Text; };
    // An item is quoted only when it holds a comma or quote, or when it is a lone empty item, so
    // one empty item differs from an empty list; inner quotes are doubled and blanks, "=" or "#"
    // need no quotes.
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"a b", "x=#1"}, "a b,x=#1"},
        {{"a,b", "say \"hi\""}, "\"a,b\",\"say \"\"hi\"\"\""},
        {{"PosX=164,022094726562", "n"}, "\"PosX=164,022094726562\",n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TuStr::ListToCommaText(c.Items), c.Text);
        EXPECT_EQ(TuStr::CommaTextToList(c.Text), c.Items) << c.Text.toStdString();
    }
    // A trailing comma gives an empty last item.
    EXPECT_EQ(TuStr::CommaTextToList("a,"), QStringList({"a", ""}));
    // An unclosed quote runs to the end of the text.
    EXPECT_EQ(TuStr::CommaTextToList("\"open,end"), QStringList({"open,end"}));
    // Text after a closing quote starts a new item, so "\"q\"x,y" gives q, x and y.
    EXPECT_EQ(TuStr::CommaTextToList("\"q\"x,y"), QStringList({"q", "x", "y"}));
    // FromCommaText returns the items as lines, each ended by CR LF.
    EXPECT_EQ(TuStr::FromCommaText("a,\"b,c\""), "a\r\nb,c\r\n");
}

TEST(StrShuffle, KeepsItemsAndTouchesOnlyTheFirstN)
{
    QStringList one{"x"};
    // A count of 0 shuffles the whole list, as the last check shows, and a single item stays put.
    TuStr::ShuffleStrings(one, 0);
    EXPECT_EQ(one, QStringList{"x"});
    QStringList list;
    for (int i = 0; i < 50; ++i)
        list << QString::number(i);
    QStringList shuffled = list;
    TuStr::ShuffleStrings(shuffled, 10);
    // With a count of 10 only the first ten items are permuted: the tail is unchanged and the
    // head, once sorted, holds the same items.
    EXPECT_EQ(shuffled.mid(10), list.mid(10));
    QStringList head = shuffled.mid(0, 10);
    head.sort();
    QStringList expectedHead = list.mid(0, 10);
    expectedHead.sort();
    EXPECT_EQ(head, expectedHead);
    QStringList all = list;
    TuStr::ShuffleStrings(all, 0);
    EXPECT_NE(all, list); // 50! orders: equal only by astronomically unlikely chance
}

TEST(ColourNames, AllCssKeywordsWithStandardValues)
{
    const QStringList &names = TuColorNames::Names();
    // 148 names including Null, which maps to 0 and has no Qt counterpart, so it is checked apart.
    EXPECT_EQ(names.size(), 148);
    for (const QString &name : names) {
        // c starts non-zero so that Null's 0 proves NameToColor wrote it.
        TAlphaColor c = 1;
        ASSERT_TRUE(TuColorNames::NameToColor(name, c)) << name.toStdString();
        if (name == "Null") {
            EXPECT_EQ(c, 0u);
            continue;
        }
        // Qt knows the same keywords: an independent check of every value.
        const QColor q = QColor::fromString(name.toLower());
        ASSERT_TRUE(q.isValid()) << name.toStdString();
        EXPECT_EQ(c, TAlphaColor(q.rgba())) << name.toStdString();
        // Names are stored with only the first letter upper case.
        EXPECT_EQ(name, name.left(1).toUpper() + name.mid(1).toLower());
    }
}

TEST(ColourNames, WrittenNameIsTheAlphabeticallyFirst)
{
    QString name;
    struct Case { TAlphaColor Color; const char *Name; };
    // Where several names share a colour, ColorToName gives the alphabetically first, so
    // 0xFF00FFFF is written as Aqua although "cyan" also reads as it.
    for (const Case &c : {Case{0xFF00FFFF, "Aqua"}, Case{0xFFFF00FF, "Fuchsia"}, Case{0xFF808080, "Gray"},
                          Case{0xFFA9A9A9, "Darkgray"}, Case{0xFF696969, "Dimgray"}, Case{0xFFD3D3D3, "Lightgray"},
                          Case{0xFF708090, "Slategray"}, Case{0xFF2F4F4F, "Darkslategray"},
                          Case{0xFF778899, "Lightslategray"}, Case{0xFFFFFFFF, "White"}, Case{0xFF000000, "Black"},
                          Case{0, "Null"}, Case{0xFFFAFAD2, "Lightgoldenrodyellow"}}) {
        ASSERT_TRUE(TuColorNames::ColorToName(c.Color, name)) << c.Name;
        EXPECT_EQ(name, c.Name);
    }
    // A colour without a name, including white with partial alpha, gives false.
    EXPECT_FALSE(TuColorNames::ColorToName(0xFFE0E0E0, name));
    EXPECT_FALSE(TuColorNames::ColorToName(0x80FFFFFF, name));
    TAlphaColor c = 0;
    // Names read regardless of case, with or without a "cla" prefix, but the prefix alone is no
    // name.
    EXPECT_TRUE(TuColorNames::NameToColor("claWHITE", c));
    EXPECT_EQ(c, 0xFFFFFFFFu);
    EXPECT_TRUE(TuColorNames::NameToColor("cyan", c));
    EXPECT_EQ(c, 0xFF00FFFFu);
    EXPECT_FALSE(TuColorNames::NameToColor("", c));
    EXPECT_FALSE(TuColorNames::NameToColor("cla", c));
}

TEST(GradientAngle, PointsForKnownAngles)
{
    QPointF start, stop;
    TuFMXTools::AngleToStartStopPosition(0, start, stop);
    // Angle 0 runs left to right through the middle of the unit square.
    EXPECT_EQ(start, QPointF(0, 0.5));
    EXPECT_EQ(stop, QPointF(1, 0.5));
    TuFMXTools::AngleToStartStopPosition(45, start, stop); // onto the corners
    EXPECT_NEAR(start.x(), 0, 1e-12);
    EXPECT_NEAR(start.y(), 1, 1e-12);
    EXPECT_NEAR(stop.x(), 1, 1e-12);
    EXPECT_NEAR(stop.y(), 0, 1e-12);
    // -90 is top to bottom, the direction of a new gradient (0,0) -> (0,1).
    TuFMXTools::AngleToStartStopPosition(-90, start, stop);
    EXPECT_EQ(start, QPointF(0.5, 0));
    EXPECT_EQ(stop, QPointF(0.5, 1));
    // Coinciding points have no direction and give 0.
    EXPECT_EQ(TuFMXTools::AngleFromStartStopPosition(QPointF(0, 0), QPointF(0, 1)), -90.0);
    EXPECT_EQ(TuFMXTools::AngleFromStartStopPosition(QPointF(0.5, 1), QPointF(0.5, 0)), 90.0);
    EXPECT_EQ(TuFMXTools::AngleFromStartStopPosition(QPointF(0.5, 0.5), QPointF(0.5, 0.5)), 0.0);
}

TEST(GradientAngle, ReadingIsTheInverseOfWriting)
{
    // Every tenth of a degree from -90 to 90, made from an integer as text reading would, must
    // survive points and back exactly, both as a float and as written text.
    for (int i = -900; i <= 900; ++i) {
        const float angle = float(i) / 10.0f; // as read from text
        QPointF start, stop;
        TuFMXTools::AngleToStartStopPosition(angle, start, stop);
        const float back = float(TuFMXTools::AngleFromStartStopPosition(start, stop));
        ASSERT_EQ(back, angle) << angle;
        ASSERT_EQ(TuStr::FloatToStr(back), TuStr::FloatToStr(angle));
    }
    // Outside the range the opposite direction's angle is written.
    QPointF start, stop;
    TuFMXTools::AngleToStartStopPosition(180, start, stop);
    // 180 comes back as about 0 from the mirrored points.
    EXPECT_NEAR(TuFMXTools::AngleFromStartStopPosition(start, stop), 0, 1e-9);
}
