// The markup engine: text preparation, runs and lines, and the tags, observed through
// the runs it reports and, for what goes straight to the canvas, through pixels.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "HtmlTestHelpers.h"

using namespace KvHtmlTest;

TEST(HtmlPrepare, EntitiesLineEndsAndHashTag)
{
    struct TCase
    {
        QString In, Out;
    };
    const TCase cases[] = {
        {"a &amp; b", "a & b"},
        {"&euro;5", QString::fromUtf8("€5")},
        {"&EURO; &Euml;", QString::fromUtf8("&EURO; Ë")}, // capitals stay as typed
        {"&AMP; &Amp;", "& &"},                             // except the ampersand
        {"&amp;amp;amp;", "&"},
        {"&lt;B&gt;", "<B>"},
        {"&LT;B&GT;", "&LT;B&GT;"},
        {"&eacute; &Eacute;", QString::fromUtf8("é É")},
        {"&Otilde;", QString::fromUtf8("Õ")},
        {"&uuml;&Uuml;&szlig;&#39;&#221;&frac12;", QString::fromUtf8("üÜß'Ý½")},
        {"&quot;x&quot; quot;", "\"x\" quot;"},
        {"a&nbsp;b", "a b"},
        {"&unknown; & ;", "&unknown; & ;"},
        {"a\r\nb\rc\nd", "a<BR>b<BR>c<BR>d"},
        {"<#tag>x<#y>", "x<#y>"},
        {"x<#open", "x<#open"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TuHtmlBase::PrepareText(c.In), c.Out) << c.In.toStdString();
}

TEST(HtmlLayout, EntitiesShowAsTextOrBecomeMarkup)
{
    auto runs = LayoutRuns("A &amp; B");
    EXPECT_EQ(JoinedText(runs), "A & B");
    // An encoded angle bracket is decoded before tags are read: this is bold markup.
    runs = LayoutRuns("&lt;B&gt;x&lt;/B&gt;y");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, "x");
    EXPECT_TRUE(runs[0].Font.Style.Contains(TFontStyle::Bold));
    EXPECT_FALSE(runs[1].Font.Style.Contains(TFontStyle::Bold));
    // Doubly encoded brackets stay text.
    EXPECT_EQ(JoinedText(LayoutRuns("&amp;lt;B&amp;gt;")), "<B>");
}

TEST(HtmlLayout, BreaksAtBrTagsAndLineEnds)
{
    for (const QString text : {"Anna<BR>Zorn", "Anna<br>Zorn", "Anna\r\nZorn", "Anna\nZorn", "  Anna\r\n Zorn\r\n"}) {
        const auto runs = LayoutRuns(text);
        ASSERT_EQ(runs.size(), 2u) << text.toStdString();
        EXPECT_EQ(runs[0].Text, "Anna");
        EXPECT_EQ(runs[1].Text.trimmed(), "Zorn");
        EXPECT_DOUBLE_EQ(runs[0].Rect.left(), 0);
        EXPECT_DOUBLE_EQ(runs[1].Rect.left(), 0);
        // The next line starts at the bottom of the first (line height plus the gap).
        EXPECT_DOUBLE_EQ(runs[1].Rect.top(), runs[0].Rect.bottom());
        EXPECT_GT(runs[1].Rect.top(), 20);
    }
}

TEST(HtmlLayout, WordWrapBreaksAtSpacesWithinTheWidth)
{
    const QString text = "one two three four five six seven eight nine ten";
    const auto single = LayoutRuns(text, 150, false);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_GT(single[0].Rect.width(), 150);

    const auto runs = LayoutRuns(text, 150, true);
    EXPECT_EQ(JoinedText(runs), text);
    std::map<double, QString> lines;
    for (const TRun &r : runs) {
        lines[r.Rect.top()] += r.Text;
        EXPECT_EQ(r.Text.count(' '), r.Text.endsWith(' ') ? 1 : 0) << "a run is one word and its space";
        const double inkRight = r.Rect.right() - (r.Text.endsWith(' ') ? 5.6 : 0); // a space is 5.56 wide
        EXPECT_LE(inkRight, 150.01) << r.Text.toStdString();
    }
    EXPECT_GE(lines.size(), 3u);
    for (const auto &[top, line] : lines)
        EXPECT_FALSE(line.startsWith(' '));

    // A word wider than the layout is placed on its line and overflows.
    const auto longWord = LayoutRuns("Supercalifragilistic", 50, true);
    ASSERT_EQ(longWord.size(), 1u);
    EXPECT_GT(longWord[0].Rect.width(), 50);
}

TEST(HtmlLayout, ParagraphAlignmentAndIndents)
{
    // The trailing space of the last run does not count for alignment.
    auto runs = LayoutRuns("Anna ", 400, true, TTextAlign::Trailing);
    ASSERT_EQ(runs.size(), 1u);
    const double spaceW = runs[0].Rect.width() - LayoutRuns("Anna", 400, true)[0].Rect.width();
    EXPECT_NEAR(runs[0].Rect.right() - spaceW, 400, 1e-9);

    runs = LayoutRuns("Anna", 400, false, TTextAlign::Center);
    EXPECT_NEAR(runs[0].Rect.left() + runs[0].Rect.width() / 2, 200, 1e-9);
    // A line wider than the layout starts at the left edge.
    runs = LayoutRuns("Anna Zorn and a long tail of words", 50, false, TTextAlign::Center);
    EXPECT_DOUBLE_EQ(runs[0].Rect.left(), 0);
    runs = LayoutRuns("Anna Zorn and a long tail of words", 50, false, TTextAlign::Trailing);
    EXPECT_DOUBLE_EQ(runs[0].Rect.left(), 0);

    // Inner paragraphs: the last P tag of a line decides; INDENT moves the line.
    runs = LayoutRuns("<P align=\"RIGHT\">r</P><P indent=\"30\">i</P>x", 400, false, TTextAlign::Center);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NEAR(runs[0].Rect.right(), 400, 1e-9);
    EXPECT_DOUBLE_EQ(runs[1].Rect.left(), 30);
    EXPECT_DOUBLE_EQ(runs[2].Rect.left(), 0) << "the indent ends with its paragraph";

    // IND moves right only; OF sets the position, both from the line's start.
    runs = LayoutRuns("a<IND x=\"100\">b<IND x=\"5\">c<OF x=\"50\">d");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_DOUBLE_EQ(runs[1].Rect.left(), 100);
    EXPECT_DOUBLE_EQ(runs[2].Rect.left(), runs[1].Rect.right());
    EXPECT_DOUBLE_EQ(runs[3].Rect.left(), 50);

    // Lists: every level indents 12 units, each item starts a line.
    runs = LayoutRuns("<UL><LI>one<LI>two<UL><LI>deep</UL></UL>after");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_DOUBLE_EQ(runs[0].Rect.left(), 12);
    EXPECT_DOUBLE_EQ(runs[1].Rect.left(), 12);
    EXPECT_GT(runs[1].Rect.top(), runs[0].Rect.top());
    EXPECT_DOUBLE_EQ(runs[2].Rect.left(), 24);
    EXPECT_DOUBLE_EQ(runs[3].Rect.left(), 0);
    EXPECT_GT(runs[3].Rect.top(), runs[2].Rect.top());
}

TEST(HtmlLayout, FontTagsSetFaceSizeAndStyle)
{
    struct TSizeCase
    {
        QString Size;
        double Expected;
    };
    // The canvas font is 50 (a layer's size after DPI scaling); FONT sizes ignore it.
    const TSizeCase sizes[] = {{"1", 8}, {"3", 12}, {"5", 16}, {"6", 6}, {"30", 30}, {"12.5", 12.5},
                               {"abc", 50}, {"0", 50}, {"-4", 50}, {"99999999", THtmlFontCache::MaxFontSize}};
    for (const TSizeCase &c : sizes) {
        const auto runs = LayoutRuns("<FONT size=\"" + c.Size + "\">x</FONT>y", 1000, false, TTextAlign::Leading, 50);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_DOUBLE_EQ(runs[0].Font.Size, c.Expected) << c.Size.toStdString();
        EXPECT_DOUBLE_EQ(runs[1].Font.Size, 50) << "closing FONT returns to the text's size";
    }

    struct TStyleCase
    {
        QString Tag;
        TFontStyle Style;
    };
    const TStyleCase styles[] = {{"B", TFontStyle::Bold}, {"i", TFontStyle::Italic},
                                 {"U", TFontStyle::Underline}, {"S", TFontStyle::StrikeOut}};
    for (const TStyleCase &c : styles) {
        const auto runs = LayoutRuns("<" + c.Tag + ">x</" + c.Tag + ">y");
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].Font.Style, TFontStyles({c.Style})) << c.Tag.toStdString();
        EXPECT_TRUE(runs[1].Font.Style.IsEmpty());

        // A style the text's font has (a bold layer) stays on after the closing tag; a
        // nested pair keeps it on up to the outer closing tag.
        THtmlCanvas styled = MakeCanvas();
        styled.Font.Style.Include(c.Style);
        const auto kept = LayoutRuns("a <" + c.Tag + ">x</" + c.Tag + "> y", 1000, false, TTextAlign::Leading, 20, &styled);
        ASSERT_EQ(kept.size(), 3u);
        for (const TRun &run : kept)
            EXPECT_TRUE(run.Font.Style.Contains(c.Style)) << c.Tag.toStdString() << " " << run.Text.toStdString();
        const auto nested = LayoutRuns("<" + c.Tag + ">a<" + c.Tag + ">x</" + c.Tag + ">b</" + c.Tag + ">c");
        ASSERT_EQ(nested.size(), 4u);
        EXPECT_TRUE(nested[2].Font.Style.Contains(c.Style)) << c.Tag.toStdString();
        EXPECT_FALSE(nested[3].Font.Style.Contains(c.Style)) << c.Tag.toStdString();
    }

    // The face comes from the attribute; the lookup ignores letter case.
    const auto serif = LayoutRuns("<FONT face=\"LIBERATION SERIF\">Anna Zorn</FONT>Anna Zorn");
    const auto serifExact = LayoutRuns("<FONT face=\"Liberation Serif\">Anna Zorn</FONT>");
    ASSERT_EQ(serif.size(), 2u);
    EXPECT_EQ(serif[1].Font.Family, KvTest::LoadTestFonts());
    EXPECT_DOUBLE_EQ(serif[0].Rect.width(), serifExact[0].Rect.width());
    EXPECT_GT(std::abs(serif[0].Rect.width() - serif[1].Rect.width()), 3) << "serif and sans differ";
}

TEST(HtmlLayout, FontColoursRestoreThePreviousColour)
{
    THtmlCanvas canvas = MakeCanvas();
    canvas.Fill = QBrush(QColor::fromRgba(0xFF0000FF));
    const THtmlFont fontBefore = canvas.Font;
    struct TCase
    {
        QString Text;
        std::vector<TAlphaColor> Colors;
    };
    const TCase cases[] = {
        {"a<FONT color=\"#FF0000\">b</FONT>c", {0xFF0000FF, 0xFFFF0000, 0xFF0000FF}},
        // No nesting: after two colours, both closes leave the first one.
        {"<FONT color=\"#FF0000\">a<FONT color=\"#00ff00\">b</FONT>c</FONT>d",
         {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000}},
        {"<FONT color=\"red\">a</FONT><FONT color=\"NoSuchName\">b</FONT><FONT color=\"#80102030\">c</FONT>",
         {0xFFFF0000, 0xFF000000, 0x80102030}},
        {"<A href=\"x\">a</A><A>b</A>", {0xFF87CEEB, 0xFF0000FF}},
    };
    for (const TCase &c : cases) {
        const auto runs = LayoutRuns(c.Text, 1000, false, TTextAlign::Leading, 20, &canvas);
        ASSERT_EQ(runs.size(), c.Colors.size()) << c.Text.toStdString();
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].Color, c.Colors[i]) << c.Text.toStdString() << " run " << i;
    }
    // The canvas gets its font and fill back.
    LayoutRuns("<B><FONT size=\"30\" color=\"#00FF00\" face=\"Liberation Serif\">x", 1000, false,
               TTextAlign::Leading, 20, &canvas);
    EXPECT_EQ(canvas.Font, fontBefore);
    EXPECT_EQ(canvas.Fill.color().rgba(), 0xFF0000FFu);
}

TEST(HtmlLayout, RarerTextTags)
{
    // Hidden text is neither reported nor given room.
    auto runs = LayoutRuns("a<Z>hidden</Z>b");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[1].Rect.left(), runs[0].Rect.right());

    // A shadow run comes first, one unit right and down, in grey.
    runs = LayoutRuns("<SHAD>s</SHAD>");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Color, TuHtmlBase::ShadowColor);
    EXPECT_EQ(runs[0].Rect, runs[1].Rect.translated(1, 1));
    EXPECT_EQ(runs[1].Color, 0xFF000000u);

    // Superscript raises, subscript lowers, and both make the line taller.
    runs = LayoutRuns("x<SUP>2</SUP>y<SUB>3</SUB><BR>n");
    ASSERT_EQ(runs.size(), 5u);
    const QRectF normal = runs[0].Rect;
    EXPECT_LT(runs[1].Rect.center().y(), normal.center().y());
    EXPECT_GT(runs[3].Rect.center().y(), normal.center().y());
    const auto plain = LayoutRuns("x<BR>n");
    EXPECT_GT(runs[4].Rect.top(), plain[1].Rect.top());

    // Unknown tags are skipped; brackets that open no tag are text.
    EXPECT_EQ(JoinedText(LayoutRuns("a<BLINK>b</BLINK>c > d")), "abc > d");
    EXPECT_EQ(JoinedText(LayoutRuns("a < b <3 c<")), "a < b <3 c<");
    runs = LayoutRuns("x < y");
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.back().Font.Style.IsEmpty());
}

namespace {

QImage DrawMarkup(const QString &AText, int AW, int AH, double ASize = 20)
{
    QImage img = BlankImage(AW, AH);
    QPainter p(&img);
    THtmlCanvas c = MakeCanvas(ASize, &p);
    TuHtmlBase html; // no receiver: runs are drawn directly
    html.HtmlOutEx(c, QRectF(0, 0, AW, AH), AText, 1, 0xFF87CEEB, false, TTextAlign::Leading, TTextAlign::Leading);
    p.end();
    return img;
}

int CountColor(const QImage &AImage, const QRect &AArea, QRgb AColor)
{
    int n = 0;
    const QRect r = AArea & AImage.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += AImage.pixel(x, y) == AColor;
    return n;
}

} // namespace

TEST(HtmlLayout, CanvasDrawingsOfRarerTags)
{
    // Direct drawing without a receiver puts text in the canvas fill colour.
    QImage img = DrawMarkup("<B>IIII</B>", 200, 40, 30);
    EXPECT_GT(CountColor(img, img.rect(), 0xFF000000), 50);

    // HR: a full-width line in its colour one unit below the line.
    const double lineH = LayoutRuns("a")[0].Rect.height();
    img = DrawMarkup("a<HR color=\"#FF0000\">b", 300, 100);
    const int hrY = int(lineH + 1);
    EXPECT_EQ(CountColor(img, QRect(0, hrY, 300, 1), 0xFFFF0000), 300);
    EXPECT_EQ(CountColor(img, QRect(0, 0, 300, hrY), 0xFFFF0000), 0);

    // BODY colour fills the layout area and nothing outside it.
    img = BlankImage(200, 100);
    {
        QPainter p(&img);
        THtmlCanvas c = MakeCanvas(20, &p);
        TuHtmlBase html;
        html.HtmlOutEx(c, QRectF(50, 10, 100, 65535), "<BODY bgcolor=\"#00FF00\">x", 1, 0, false,
                       TTextAlign::Leading, TTextAlign::Leading);
    }
    EXPECT_EQ(img.pixel(149, 99), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(140, 12), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(49, 50), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(150, 50), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(100, 9), 0xFFFFFFFFu);

    // Backgrounds behind runs (FONT BGCOLOR, HI), the red mark of E and a square bullet.
    img = DrawMarkup("<FONT bgcolor=\"#0000FF\">aaa</FONT> <HI>bbb</HI> <E>ccc</E>", 400, 60);
    EXPECT_GT(CountColor(img, img.rect(), 0xFF0000FF), 100);
    EXPECT_GT(CountColor(img, img.rect(), TuHtmlBase::HighlightColor), 100);
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            red += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 120;
    EXPECT_GT(red, 10);

    img = DrawMarkup("<UL><LI type=\"SQUARE\" color=\"#00FF00\">item</UL>", 200, 40);
    EXPECT_EQ(CountColor(img, QRect(2, 2, 8, 8), 0xFF00FF00), 64);
    EXPECT_EQ(CountColor(img, img.rect(), 0xFF00FF00), 64);
}

TEST(HtmlLayout, ImagesFromFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage blue(20, 10, QImage::Format_ARGB32);
    blue.fill(0xFF0000FF);
    const QString path = dir.filePath("logo.png");
    ASSERT_TRUE(blue.save(path));
    const QString src = "FILE://" + QDir::fromNativeSeparators(path);

    // Inline: the image takes its width in the line (height keeps the aspect).
    auto runs = LayoutRuns("a<IMG src=\"" + src + "\" width=\"40\">b");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[1].Rect.left(), runs[0].Rect.right() + 40);
    QImage img = DrawMarkup("a<IMG src=\"" + src + "\" width=\"40\" align=\"top\">b", 200, 60);
    const int ax = int(std::ceil(runs[0].Rect.right()));
    EXPECT_EQ(CountColor(img, QRect(ax + 1, 1, 38, 18), 0xFF0000FF), 38 * 18);
    EXPECT_EQ(CountColor(img, img.rect(), 0xFF0000FF), CountColor(img, QRect(ax - 1, 0, 42, 21), 0xFF0000FF));

    // Missing files and index sources show nothing and take no room.
    for (const QString &missing : {QString("FILE://" + dir.filePath("none.png")), QString("IDX:1"), QString("")}) {
        runs = LayoutRuns("a<IMG src=\"" + missing + "\" width=\"40\">b");
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_DOUBLE_EQ(runs[1].Rect.left(), runs[0].Rect.right());
    }

    // Floating to the right with WRAP: the next lines are narrowed beside it.
    runs = LayoutRuns("<IMG src=\"" + src + "\" height=\"60\" float=\"right\" wrap>aaa<BR>right", 300, false,
                      TTextAlign::Trailing);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].Rect.right(), 300 - 120 - 2, 1e-9);
    EXPECT_NEAR(runs[1].Rect.right(), 300 - 120 - 2, 1e-9);
    runs = LayoutRuns("<IMG src=\"" + src + "\" height=\"60\" float=\"right\" wrap>a<BR>b<BR>c<BR>d", 300, false,
                      TTextAlign::Trailing);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_NEAR(runs[3].Rect.right(), 300, 1e-9) << "below the image the full width returns";
    // Without WRAP the text continues below the image.
    runs = LayoutRuns("<IMG src=\"" + src + "\" height=\"60\" float=\"left\">a<BR>b");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[1].Rect.top(), 60);

    // A BODY background is tiled from the layout's corner.
    QImage tile(2, 1, QImage::Format_ARGB32);
    tile.setPixel(0, 0, 0xFFFF0000);
    tile.setPixel(1, 0, 0xFF00FF00);
    ASSERT_TRUE(tile.save(dir.filePath("tile.png")));
    img = DrawMarkup("<BODY background=\"FILE://" + QDir::fromNativeSeparators(dir.filePath("tile.png")) + "\">", 10, 4);
    EXPECT_EQ(img.pixel(0, 3), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(1, 3), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(8, 0), 0xFFFF0000u);
}
