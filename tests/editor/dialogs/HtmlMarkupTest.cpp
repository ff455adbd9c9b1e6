// The HTML text editor's tag operations on a text with caret and selection. Cases are
// written with "{" and "}" around the selection, or "|" for a caret without one.
#include <gtest/gtest.h>

#include <functional>

#include "editor/dialogs/HtmlMarkup.h"

using namespace TuHtmlMarkup;

namespace {

// Checks the HTML tag operations by turning a marked string into a THtmlEditState, running one
// operation on it, and printing the result back in the same notation for comparison. Parse and
// Marked undo each other: Parse strips the marker characters and records SelStart and SelLength,
// and Marked puts them back. The button table drives TogglePair, SetParagraph and
// ApplyFontAttribute. The caret table asks InsidePair, at each caret position, whether the caret
// lies inside a bold pair and inside a font pair.
THtmlEditState Parse(QString AMarked)
{
    THtmlEditState s;
    // A '|' takes precedence. Without one, the text is expected to hold both braces.
    const int caret = AMarked.indexOf('|');
    if (caret >= 0) {
        s.SelStart = caret;
        AMarked.remove(caret, 1);
    } else {
        s.SelStart = AMarked.indexOf('{');
        const int end = AMarked.indexOf('}');
        // The '}' index still counts the '{' before it, hence the extra -1. For "one {two}" the
        // '{' is at 4 and the '}' at 8, so SelLength is 8 - 4 - 1 = 3.
        s.SelLength = end - s.SelStart - 1;
        // The later marker is removed first so that SelStart still points at the '{'.
        AMarked.remove(end, 1);
        AMarked.remove(s.SelStart, 1);
    }
    s.Text = AMarked;
    return s;
}

QString Marked(const THtmlEditState &AState)
{
    QString t = AState.Text;
    // A zero-length selection prints as a caret, so an operation that collapses the selection
    // shows up as '|'.
    if (AState.SelLength == 0)
        return t.insert(AState.SelStart, '|');
    // The closing brace goes in first, at the end index; inserting '{' afterwards shifts it right
    // by one, which matches Parse's -1.
    t.insert(AState.SelStart + AState.SelLength, '}');
    return t.insert(AState.SelStart, '{');
}

// One table row: a label shown on failure, the marked input, the operation, and the expected
// marked output.
struct TOpCase
{
    const char *Name;
    const char *Before;
    std::function<void(THtmlEditState &)> Op;
    const char *After;
};

} // namespace

TEST(HtmlMarkup, ButtonOperations)
{
    // The bold pair is bound once so several rows can share the same operation.
    const auto bold = [](THtmlEditState &s) { TogglePair(s, CBoldOpen, CBoldClose); };
    const TOpCase cases[] = {
        {"bold wraps the second word and keeps it selected", "one {two}", bold, "one <B>{two}</B>"},
        {"bold again removes both tags", "one <B>{two}</B>", bold, "one {two}"},
        {"lower-case bold tags count as bold", "one <b>{two}</b> three", bold, "one {two} three"},
        {"a closed pair before the caret is not around it", "<B>one</B> {two}", bold, "<B>one</B> <B>{two}</B>"},
        {"a caret without selection gets an empty pair", "ab|c", bold, "ab<B>|</B>c"},
        {"italic inside bold nests", "<B>{x}</B>", [](THtmlEditState &s) { TogglePair(s, CItalicOpen, CItalicClose); },
         "<B><I>{x}</I></B>"},
        {"centre inside a right paragraph replaces its tags", "<P align=\"right\">ab {cd}</P>",
         [](THtmlEditState &s) { SetParagraph(s, CCenterOpen); }, "ab <P align=\"center\">{cd}</P>"},
        {"left outside any paragraph only wraps", "{ab}", [](THtmlEditState &s) { SetParagraph(s, CLeftOpen); },
         "<P align=\"left\">{ab}</P>"},
        {"a size inside a FONT with a face joins that tag", "<FONT face=\"Arial\">ab{c}d</FONT>",
         [](THtmlEditState &s) { ApplyFontAttribute(s, "size", "12"); },
         "<FONT size=\"12\" face=\"Arial\">ab{c}d</FONT>"},
        {"an attribute already there is replaced, not repeated", "<font Size=\"3\" face=\"A\">x|</font>",
         [](THtmlEditState &s) { ApplyFontAttribute(s, "size", "14"); }, "<font size=\"14\" face=\"A\">x|</font>"},
        {"the only attribute replaced leaves a well-formed tag", "<FONT color=\"#000000\">{x}</FONT>",
         [](THtmlEditState &s) { ApplyFontAttribute(s, "color", "#FF0000"); },
         "<FONT color=\"#FF0000\">{x}</FONT>"},
        {"the last attribute replaced leaves no blank before the >", "<FONT face=\"A\" size=\"3\">|x</FONT>",
         [](THtmlEditState &s) { ApplyFontAttribute(s, "size", "5"); }, "<FONT size=\"5\" face=\"A\">|x</FONT>"},
        {"outside a FONT pair a new tag wraps the selection", "<FONT face=\"A\">x</FONT> {y}",
         [](THtmlEditState &s) { ApplyFontAttribute(s, "face", "Liberation Serif"); },
         "<FONT face=\"A\">x</FONT> <FONT face=\"Liberation Serif\">{y}</FONT>"},
    };
    for (const TOpCase &c : cases) {
        // Each row starts from its own freshly parsed state, so rows cannot affect one another.
        THtmlEditState s = Parse(c.Before);
        c.Op(s);
        EXPECT_EQ(Marked(s), c.After) << c.Name;
    }
}

TEST(HtmlMarkup, CaretTests)
{
    // Expected answers of InsidePair for the bold pair and the font pair at each caret.
    const struct
    {
        const char *Marked;
        bool Bold, Font;
    } cases[] = {
        {"<B>a|b</B>", true, false},
        {"<B>ab</B>|", false, false},
        {"|<B>ab</B>", false, false},
        {"<B>a</B> <B>b|</B>", true, false},
        {"<B>a|</B> <B>b</B>", true, false},
        {"<FONT size=\"3\">a|b</FONT>", false, true},
        {"<FONT size=\"3\">ab</FONT> |<FONT face=\"A\">c</FONT>", false, false},
        {"<FONT size=|\"3\">ab</FONT>", false, false},
    };
    // The rows expect a caret just before a closing tag to be inside the pair, a caret just after
    // a closing tag or before an opening tag to be outside, and a caret within a tag's attribute
    // text to be outside.
    for (const auto &c : cases) {
        const THtmlEditState s = Parse(c.Marked);
        EXPECT_EQ(InsidePair(s, CBoldOpen, CBoldClose), c.Bold) << c.Marked;
        EXPECT_EQ(InsidePair(s, CFontOpen, CFontClose), c.Font) << c.Marked;
    }
}
