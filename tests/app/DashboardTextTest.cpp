// The dashboard text from the network: its four values, the small mark-up as safe rich
// text, and what a link asks for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DashboardFuzz.h"
#include "app/DashboardText.h"

using TuDashboard::TLinkKind;

TEST(DashboardText, ReadsFourValuesAndWritesThemAsFourLines)
{
    // Keys match whatever their case ("title1"), the first occurrence wins ("Title1=ignored" is
    // dropped), unknown keys are ignored, LF and CRLF both end a line, and a missing key leaves
    // its value empty.
    const TDashboardText d = TDashboardText::FromText(
        "title1=Tips\nTitle2=News\r\nContent1=First<BR>Second\r\nTitle1=ignored\r\nExtra=1");
    EXPECT_EQ(d.Title1, "Tips");
    EXPECT_EQ(d.Title2, "News");
    EXPECT_EQ(d.Content1, "First<BR>Second");
    EXPECT_EQ(d.Content2, "");
    // Output uses fixed capitalisation and order, CRLF between the four lines, and nothing after
    // the last one.
    EXPECT_EQ(d.ToText(), "Title1=Tips\r\nTitle2=News\r\nContent1=First<BR>Second\r\nContent2=");
    // Line breaks inside a content (set by code, never read from a line) become <BR>.
    TDashboardText e;
    e.Content2 = "a\r\nb\nc\rd";
    // section(..., 3) takes the fourth line; CRLF, LF and a lone CR each become exactly one <BR>.
    EXPECT_EQ(e.ToText().section("\r\n", 3), "Content2=a<BR>b<BR>c<BR>d");
    // Every line end becomes CRLF and a trailing one is dropped: "a\nb\r\nc\r" gives
    // "a\r\nb\r\nc".
    EXPECT_EQ(TuDashboard::NormalizeLines("a\nb\r\nc\r"), "a\r\nb\r\nc");
}

TEST(DashboardText, MarkupBecomesRichTextWithOnlyTheKnownTags)
{
    const struct
    {
        const char *Markup;
        const char *Html;
    } cases[] = {
        {"First<BR>Second", "First<br/>Second"},
        {"<b>bold</B> <I>it</i> <u>u</u> <S>s</S>", "<b>bold</b> <i>it</i> <u>u</u> <s>s</s>"},
        {"<A HREF=\"#openrc#RESTESSELO_NAMES1\">load</A>",
         "<a href=\"#openrc#RESTESSELO_NAMES1\" style=\"color:#6485c3;\">load</a>"},
        {"<a href='https://x.org/?a=1&b=\"2\"'>x</a>",
         "<a href=\"https://x.org/?a=1&amp;b=&quot;2&quot;\" style=\"color:#6485c3;\">x</a>"},
        {"<a href=#open#a/b.KvLayout>f", "<a href=\"#open#a/b.KvLayout\" style=\"color:#6485c3;\">f</a>"},
        {"<FONT COLOR=\"#FF6485C3\" SIZE=\"14\" FACE=\"Arial\">c</FONT>",
         "<span style=\"color:#FF6485C3;font-size:14px;font-family:'Arial';\">c</span>"},
        {"<font color=\"red;background:url(x)\" size=\"999\">c</font>", "<span>c</span>"},
        {"<script>alert(1)</script><img src=\"http://x/y.png\"><style>p{}</style>ok", "alert(1)p{}ok"},
        {"1 < 2 > 0 & a&amp;b &copy; &#8364; &bogus; &#0;", "1 &lt; 2 &gt; 0 &amp; a&amp;b &copy; &#8364; &amp;bogus; &amp;#0;"},
        {"<b><i>open", "<b><i>open</i></b>"},
        {"</b>stray<b>x</i>y", "stray<b>xy</b>"},
        {"<a>no link</a>", "no link"},
        {"<a b=\"unterminated", "&lt;a b=&quot;unterminated"},
    };
    // Each row shows one rule. Tags are matched in any case; a link gets a fixed colour style and
    // its href is requoted with & and " escaped. A colour carrying other CSS or a size of 999
    // leaves a bare span. Unknown tags go but their text stays, and unknown or zero entities are
    // escaped. Open tags are closed in reverse order, while stray or mismatched closing tags are
    // dropped. An anchor without href is dropped, and an unterminated attribute becomes text.
    for (const auto &c : cases)
        EXPECT_EQ(TuDashboard::MarkupToHtml(QString::fromUtf8(c.Markup)), QString::fromUtf8(c.Html)) << c.Markup;
}

TEST(DashboardText, LinksOpenOnlyWhatIsSafe)
{
    const struct
    {
        const char *Anchor;
        TLinkKind Kind;
        const char *Target;
    } cases[] = {
        {"https://kavora.app/news", TLinkKind::Browser, "https://kavora.app/news"},
        {"HTTP://Example.org/a?q=1", TLinkKind::Browser, "http://example.org/a?q=1"},
        {"https://example.org/a b", TLinkKind::Refused, "https://example.org/a b"},
        {"mailto:info@example.org", TLinkKind::Browser, "mailto:info@example.org"},
        {"javascript:alert(1)", TLinkKind::Refused, "javascript:alert(1)"},
        {"file:///etc/passwd", TLinkKind::Refused, "file:///etc/passwd"},
        {"ftp://example.org/x", TLinkKind::Refused, "ftp://example.org/x"},
        {"kavora.app", TLinkKind::Refused, "kavora.app"},
        {"", TLinkKind::Refused, ""},
        {"#openrc#RESTESSELO_NAMES1", TLinkKind::OpenResource, "RESTESSELO_NAMES1"},
        {"#OpenRC#restesselo_nonames1", TLinkKind::OpenResource, "restesselo_nonames1"},
        {"#open#examples/Class.KvLayout", TLinkKind::OpenFile, "examples/Class.KvLayout"},
        {"#OPEN#x.KvLayout", TLinkKind::OpenFile, "x.KvLayout"},
        {"#open#../x", TLinkKind::Refused, "../x"},
        {"#open#a/../../x", TLinkKind::Refused, "a/../../x"},
        {"#open#/etc/passwd", TLinkKind::Refused, "/etc/passwd"},
        {"#open#..\\x", TLinkKind::Refused, "..\\x"},
        {"#open#C:x", TLinkKind::Refused, "C:x"},
        {"#open#", TLinkKind::Refused, ""},
        {"#", TLinkKind::None, ""},
        {"#top", TLinkKind::None, ""},
    };
    // http, https and mailto go to the browser with scheme and host lowercased; spaces, other
    // schemes and bare names are refused. #openrc# and #open# match in any case and keep the
    // target's case. Paths with "..", a leading slash or a drive letter are refused, and any other
    // fragment is None with an empty target.
    for (const auto &c : cases) {
        const TuDashboard::TLink link = TuDashboard::ClassifyLink(QString::fromUtf8(c.Anchor));
        EXPECT_EQ(int(link.Kind), int(c.Kind)) << c.Anchor;
        EXPECT_EQ(link.Target, QString::fromUtf8(c.Target)) << c.Anchor;
    }
}

// Replays the fuzz target's seeds and every input that once made it fail.
TEST(DashboardCorpus, EveryInputPassesTheReaderChecks)
{
    const QDir dir(QStringLiteral(KV_SOURCE_DIR "/fuzz/corpus-dashboard"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // An empty folder would let the loop pass without checking anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray bytes = file.readAll();
        // The fuzz entry point returns an empty string when its checks hold; any other result is
        // printed with the file's name.
        EXPECT_EQ(KvFuzzDashboard(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())),
                  QString())
            << qPrintable(name);
    }
}
