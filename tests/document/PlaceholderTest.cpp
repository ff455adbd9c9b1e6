// Placeholder replacement, the default list and merging renderer values.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"

// Tests how placeholders behave. Bracketed names in text are replaced from a CRLF-separated
// "Name=value" list. TDocHelper builds a default list and merges or sets values into a list,
// either in a string or in TDocView::Placeholders. Replacement through a view and through its
// layers' *Replaced accessors happens only after SetReplacePlaceHolders(true). Layers keep their
// raw text and substitute only when read. On load, an empty list falls back to
// DefaultPlaceholders, which must be set before LoadFromText.
TEST(Placeholders, ReplacementFollowsListOrder)
{
    struct Case
    {
        const char *List;
        const char *Text;
        const char *Result;
    };
    // The list is applied line by line in order, so "A=[B]" followed by "B=x" yields "x", while
    // the reverse order leaves "[B]" behind. Names match without regard to case, and only the
    // first "=" splits the name from the value.
    const Case cases[] = {
        {"School=Lincoln\r\n", "[school] [SCHOOL]", "Lincoln Lincoln"},
        {"A=[B]\r\nB=x\r\n", "[A]", "x"},
        {"B=x\r\nA=[B]\r\n", "[A]", "[B]"},
        {"A=[A][A]\r\n", "[A]", "[A][A]"}, // a value holding its own reference does not loop
        {"Filename\r\n", "keep [Filename] [] here", "keep [Filename]  here"},
        {"X=1\r\n", "[Y] [] [x]", "[Y] [] 1"},
        {"A=b=c\r\n", "[a]", "b=c"},
        {"", "[A]", "[A]"},
    };
    TDocView view;
    view.SetReplacePlaceHolders(true);
    for (const Case &c : cases) {
        // Each case overwrites the whole list, so no values carry over from earlier cases.
        view.Placeholders = c.List;
        EXPECT_EQ(TDocHelper::ReplacePlaceHolders(&view, c.Text), QString(c.Result)) << c.List << " / " << c.Text;
    }
}

TEST(Placeholders, LayersReplaceOnlyWhileTheSwitchIsOn)
{
    TDocView view;
    view.InitDocument(100, 100, true, false);
    int repaints = 0;
    // This counts repaints, so the check below shows that turning the switch on triggers exactly
    // one.
    view.OnRepaint = [&] { ++repaints; };
    view.Placeholders = "School=Lincoln\r\nFilename=C:\\a.jpg\r\nCode=42\r\n";
    TDocLayer *text = view.LayerAdd(TLayerType::Text);
    text->Text = "[School]";
    TDocLayer *code = view.LayerAdd(TLayerType::Code);
    code->CodeText = "ID[code]";
    TDocLayer *image = view.LayerAdd(TLayerType::Image);
    image->SetFileName("[Filename]");
    // While the switch is off, the layer accessors and ReplacePlaceHolders all return their input
    // unchanged.
    EXPECT_EQ(text->TextReplaced(), "[School]");
    EXPECT_EQ(image->FilenameReplaced(), "[Filename]");
    EXPECT_EQ(TDocHelper::ReplacePlaceHolders(&view, "[School]"), "[School]");
    view.SetReplacePlaceHolders(true);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(text->TextReplaced(), "Lincoln");
    // "[code]" matches "Code" despite the case difference, giving "ID42".
    EXPECT_EQ(code->CodeTextReplaced(), "ID42");
    EXPECT_EQ(image->FilenameReplaced(), "C:\\a.jpg");
    // The stored Text keeps its bracket; substitution is done only on read.
    EXPECT_EQ(text->Text, "[School]");
}

TEST(Placeholders, MergingRendererValues)
{
    const QString defaults = TDocHelper::DefaultPlaceHolders();
    // The defaults are 14 bare names, each ending in CRLF.
    EXPECT_EQ(defaults.count("\r\n"), 14);
    EXPECT_TRUE(defaults.startsWith("FilenamePart1\r\nFilenamePart2\r\n"));
    EXPECT_TRUE(defaults.endsWith("FilenameNoPath\r\nFilenameNoExt\r\nFilenameExt\r\nParentPath\r\n"));

    // A bare name is never matched: the value line is appended after it.
    const QString merged = TDocHelper::MergePlaceHolders(defaults, "FilenamePart1=Anna\r\n");
    EXPECT_TRUE(merged.startsWith("FilenamePart1\r\n"));
    EXPECT_TRUE(merged.endsWith("ParentPath\r\nFilenamePart1=Anna\r\n"));
    // ReplacePlaceHoldersIn takes the list string directly and needs no view, so the appended
    // "FilenamePart1=Anna" line supplies the value.
    EXPECT_EQ(TDocHelper::ReplacePlaceHoldersIn(merged, "[FilenamePart1]"), "Anna");

    struct Case
    {
        const char *List;
        const char *Additional;
        const char *Result;
    };
    // An empty value deletes the matching line. Only the first match is rewritten, using the
    // spelling from the additional list. A line without "=", or an empty value with no match, adds
    // nothing. A repeated name in the additional list leaves only its last value.
    const Case cases[] = {
        {"FilenameExt=.jpg\r\nA=1\r\n", "filenameext=\r\n", "A=1\r\n"},  // empty value deletes
        {"A=1\r\nA=2\r\n", "a=3\r\n", "a=3\r\nA=2\r\n"},                  // first match replaced
        {"A=1\r\n", "B=\r\nC\r\n", "A=1\r\n"},                            // nothing to delete
        {"", "TileNumber=7\r\nTileNumber=8\r\n", "TileNumber=8\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDocHelper::MergePlaceHolders(c.List, c.Additional), QString(c.Result)) << c.List << " + " << c.Additional;

    TDocView view;
    view.Placeholders = "School=Lincoln\r\n";
    // The view overload rewrites view.Placeholders: School is replaced in place and Filename is
    // appended.
    TDocHelper::MergePlaceHolders(&view, "Filename=C:\\x.jpg\r\nSchool=Oak\r\n");
    EXPECT_EQ(view.Placeholders, "School=Oak\r\nFilename=C:\\x.jpg\r\n");
}

TEST(Placeholders, SettingValuesKeepsTheEmptyOnes)
{
    struct Case
    {
        const char *List;
        const char *Values;
        const char *Result;
    };
    // Unlike MergePlaceHolders, an empty value is stored rather than deleted, and a bare name
    // already in the list is not treated as a match.
    const Case cases[] = {
        {"Title=Teacher\r\nA=1\r\n", "title=\r\n", "title=\r\nA=1\r\n"}, // empty value kept, not deleted
        {"Title\r\n", "Title=\r\n", "Title\r\nTitle=\r\n"},              // a bare name is not a value
        {"A=1\r\n", "B=2\r\nC\r\n", "A=1\r\nB=2\r\n"},                  // a line without "=" sets nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDocHelper::SetPlaceHolders(c.List, c.Values), QString(c.Result)) << c.List << " + " << c.Values;
    // An empty value replaces the placeholder with nothing, so only the tags remain.
    EXPECT_EQ(TDocHelper::ReplacePlaceHoldersIn(TDocHelper::SetPlaceHolders("Title=Teacher\r\n", "Title=\r\n"),
                                                "<i>[Title]</i>"),
              "<i></i>");
}

TEST(Placeholders, LoadedDocumentWithoutListGetsTheDefaults)
{
    TDocView source;
    source.InitDocument(100, 100, true, false);
    // A new document saves its list as an empty Placeholders key.
    const QString text = source.SaveToText(false, false);
    ASSERT_TRUE(text.contains("Placeholders=\r\n"));
    TDocView view;
    view.DefaultPlaceholders = TDocHelper::DefaultPlaceHolders();
    view.LoadFromText(text, false);
    EXPECT_EQ(view.Placeholders, TDocHelper::DefaultPlaceHolders());
    EXPECT_TRUE(view.SaveToText(false, false).contains("Placeholders=FilenamePart1\\u000D\\u000AFilenamePart2"));
}
