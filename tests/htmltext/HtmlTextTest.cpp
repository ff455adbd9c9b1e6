// FillHtmlText: capture, shrink-to-fit, alignment by ink bounds (down to the last
// baseline) and drawing, checked on the pixels it produces.
#include <QImage>
#include <QLinearGradient>
#include <cmath>
#include <QPainter>
#include <gtest/gtest.h>

#include "HtmlTestHelpers.h"

using namespace KvHtmlTest;

namespace {

// This line is long enough at 40 units to be wider than 600, which is what the shrink tests
// assume.
const QString LongLine = "The quick brown fox jumps over the lazy dog";

// The block's natural (unscaled) ink size: measured in a destination far larger than it.
QSizeF NaturalSize(const QString &AText, double ASize, bool AWordWrap = false, double AWidth = 20000)
{
    THtmlText html;
    THtmlCanvas c = MakeCanvas(ASize);
    // The 20000 by 20000 destination leaves the text room, so Scale stays 1; the last argument
    // true only measures and draws nothing.
    const QSizeF s = html.FillHtmlText(c, QRectF(0, 0, AWidth, 20000), AText, AWordWrap, 1, TTextAlign::Leading,
                                       TTextAlign::Leading, true);
    EXPECT_DOUBLE_EQ(html.Scale(), 1);
    return s;
}

} // namespace

TEST(HtmlFill, LongLineWithoutWrapShrinksUniformly)
{
    const QSizeF natural = NaturalSize(LongLine, 40);
    ASSERT_GT(natural.width(), 600);

    THtmlText html;
    QSizeF result;
    // Leading horizontally and centred vertically in a 200 by 100 layer: with a natural width of
    // 800 the scale is 200 / 800 = 0.25, the width becomes 200 and the height a quarter of the
    // natural height.
    const QImage img = RenderText(html, LongLine, 200, 100, false, TTextAlign::Leading, TTextAlign::Center, 40, &result);
    const double s = 200 / natural.width();
    EXPECT_NEAR(html.Scale(), s, 1e-9);
    EXPECT_NEAR(result.width(), 200, 1e-6);
    EXPECT_NEAR(result.height(), natural.height() * s, 1e-6);
    const QRect ink = InkRect(img);
    EXPECT_NEAR(ink.left(), 0, 1);
    EXPECT_NEAR(ink.right() + 1, 200, 1);
    EXPECT_NEAR(ink.height(), natural.height() * s, 1.5);
    // The ink must be centred on y = 50, half of the 100-unit layer height.
    EXPECT_NEAR(ink.center().y(), 50, 1);

    // A tall block shrinks by its height instead.
    const QString tall = "A<BR>B<BR>C<BR>D<BR>E";
    // Five lines at 40 units are taller than 100, so the height limits the scale: s = 100 /
    // natural height, and the width is scaled by that same s.
    const QSizeF tallNatural = NaturalSize(tall, 40);
    THtmlCanvas c = MakeCanvas(40);
    // The same THtmlText is reused, and true measures without drawing.
    result = html.FillHtmlText(c, QRectF(0, 0, 300, 100), tall, false, 1, TTextAlign::Leading, TTextAlign::Center, true);
    EXPECT_NEAR(result.height(), 100, 1e-6);
    EXPECT_NEAR(result.width(), tallNatural.width() * 100 / tallNatural.height(), 1e-6);
}

TEST(HtmlFill, WordWrapBreaksInsteadOfShrinking)
{
    const QSizeF oneLine = NaturalSize(LongLine, 40);
    THtmlText html;
    QSizeF result;
    // With wrapping in a 300-wide layer the text breaks into lines, so the scale stays 1 and the
    // result is at most 300 wide.
    const QImage img = RenderText(html, LongLine, 300, 400, true, TTextAlign::Center, TTextAlign::Center, 40, &result);
    EXPECT_DOUBLE_EQ(html.Scale(), 1);
    EXPECT_LE(result.width(), 300);
    EXPECT_GT(result.height(), oneLine.height() * 2.5) << "three lines or more";
    const QRect ink = InkRect(img);
    EXPECT_GE(ink.left(), 0);
    EXPECT_LE(ink.right(), 299);
    // The returned size is the ink size, so the drawn ink height matches it within antialiasing.
    EXPECT_NEAR(ink.height(), result.height(), 1.5);

    // Lines that together are taller than the layer shrink the block.
    const QImage small = RenderText(html, LongLine, 300, 60, true, TTextAlign::Center, TTextAlign::Center, 40, &result);
    // Only 60 units high: the wrapped lines do not fit, so the block is scaled below 1 until its
    // height is exactly 60.
    EXPECT_LT(html.Scale(), 1);
    EXPECT_NEAR(result.height(), 60, 1e-6);
    EXPECT_LE(InkRect(small).bottom(), 59);
}

TEST(HtmlFill, ShortTextKeepsItsSizeAndFollowsTheAlignment)
{
    const QSizeF natural = NaturalSize("Anna", 30);
    struct TCase
    {
        TTextAlign H, V;
        // A value of 0 checks the leading edge; a positive value is the far edge of the 500 by 300
        // layer, checked against the ink's right or bottom.
        double Left, Top; // expected ink corner; -1: centred
    };
    const TCase cases[] = {
        {TTextAlign::Leading, TTextAlign::Leading, 0, 0},   {TTextAlign::Trailing, TTextAlign::Leading, 500, 0},
        {TTextAlign::Center, TTextAlign::Center, -1, -1},   {TTextAlign::Leading, TTextAlign::Trailing, 0, 300},
        {TTextAlign::Trailing, TTextAlign::Trailing, 500, 300}, {TTextAlign::Center, TTextAlign::Leading, -1, 0},
    };
    for (const TCase &c : cases) {
        THtmlText html;
        QSizeF result;
        // A fresh THtmlText for each case keeps one case's scale or path list from affecting the
        // next.
        const QImage img = RenderText(html, "Anna", 500, 300, false, c.H, c.V, 30, &result);
        EXPECT_DOUBLE_EQ(html.Scale(), 1);
        // Short text is never enlarged: the result equals the natural size in every alignment.
        EXPECT_DOUBLE_EQ(result.width(), natural.width());
        EXPECT_DOUBLE_EQ(result.height(), natural.height());
        const QRect ink = InkRect(img);
        EXPECT_NEAR(ink.width(), natural.width(), 1.5);
        EXPECT_NEAR(ink.height(), natural.height(), 1.5);
        // InkRect is inclusive, so one is added to right and bottom to get edges comparable with
        // 500 and 300.
        const double left = ink.left(), right = ink.right() + 1, top = ink.top(), bottom = ink.bottom() + 1;
        // Centring is checked as equal margins on both sides, within 1.5 pixels.
        if (c.Left < 0)
            EXPECT_NEAR(left, 500 - right, 1.5);
        else if (c.Left == 0)
            EXPECT_NEAR(left, 0, 1);
        else
            EXPECT_NEAR(right, 500, 1);
        if (c.Top < 0)
            EXPECT_NEAR(top, 300 - bottom, 1.5);
        else if (c.Top == 0)
            EXPECT_NEAR(top, 0, 1);
        else
            EXPECT_NEAR(bottom, 300, 1);
    }
}

TEST(HtmlFill, VerticalCentringUsesTheGlyphsInk)
{
    // Letters without ascenders or descenders sit in the middle by what is visible,
    // not by the font's line box (which would put them visibly low).
    THtmlText html;
    // Lowercase a, c and e at 60 units have neither ascenders nor descenders, so only their
    // x-height leaves ink.
    const QImage img = RenderText(html, "ace", 300, 200, false, TTextAlign::Center, TTextAlign::Center, 60);
    const QRect ink = InkRect(img);
    ASSERT_FALSE(ink.isEmpty());
    // The top margin must equal the bottom margin, measured on the ink and not on the font's line
    // box.
    EXPECT_NEAR(ink.top(), 200 - (ink.bottom() + 1), 1.5);
    EXPECT_LT(ink.height(), 40) << "x-height only";
}

TEST(HtmlFill, NamesWithAndWithoutDescendersShareOneBaseline)
{
    // A row of name tiles: the capitals' tops (and so the baselines) line up whether a
    // name has descenders or not; descenders still stay inside a tight layer.
    const auto ink = [](const QString &AText, int AHeight, TTextAlign AV) {
        THtmlText html;
        return InkRect(RenderText(html, AText, 550, AHeight, false, TTextAlign::Center, AV, 34));
    };
    for (TTextAlign v : {TTextAlign::Center, TTextAlign::Leading}) {
        // Both names are laid out in the same 90-high layer, so equal ink tops mean equal
        // baselines.
        const QRect plain = ink("Ben Miller", 90, v), descending = ink("Amy Young", 90, v);
        EXPECT_NEAR(descending.top(), plain.top(), 1) << int(v);
        EXPECT_GT(descending.bottom(), plain.bottom() + 4) << "the descenders hang below";
    }
    // The tight height is the name's own ink height, measured in a roomy 200-high layer, plus 2
    // pixels.
    const int tight = ink("Amy Young", 200, TTextAlign::Leading).height() + 2;
    for (TTextAlign v : {TTextAlign::Center, TTextAlign::Trailing}) {
        const QRect r = ink("Amy Young", tight, v);
        EXPECT_GE(r.top(), 0);
        // Even in a layer that tight, centring or bottom alignment must keep the descenders inside
        // the last pixel row.
        EXPECT_LE(r.bottom(), tight - 1) << int(v);
    }
}

TEST(HtmlFill, FontSizeTagsGiveAbsoluteSizes)
{
    // The ink a glyph leaves (antialiased coverage summed) grows with the square of the
    // size: a FONT size on a 50-unit text must match plain text of the mapped size.
    auto coverage = [](const QString &AText, double ABaseSize) {
        THtmlText html;
        const QImage img = RenderText(html, AText, 200, 100, false, TTextAlign::Center, TTextAlign::Center, ABaseSize);
        double sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += (255 - qGray(img.pixel(x, y))) / 255.0;
        return sum;
    };
    const double h12 = coverage("H", 12), h30 = coverage("H", 30);
    // The sizes are 30 / 12 = 2.5 apart, so the coverage should differ by 2.5 squared, 6.25.
    EXPECT_NEAR(h30 / h12, 6.25, 0.2);
    // On a 50-unit text, FONT size 3 must draw like plain 12 and size 30 like plain 30, within 2
    // percent.
    EXPECT_NEAR(coverage("<FONT size=\"3\">H</FONT>", 50), h12, h12 * 0.02);
    EXPECT_NEAR(coverage("<FONT size=\"30\">H</FONT>", 50), h30, h30 * 0.02);
    // And the cap height of Liberation Sans (1409 / 2048 em) for the absolute scale.
    THtmlText html;
    RenderText(html, "<FONT size=\"30\">H</FONT>", 200, 100, false, TTextAlign::Center, TTextAlign::Center, 50);
    // With a cap height of 1409 / 2048 em, the ink of H at 30 units is about 20.64 high.
    EXPECT_NEAR(html.InkBounds().height(), 30 * 1409.0 / 2048.0, 0.05);
}

TEST(HtmlFill, RunColoursReachThePixels)
{
    struct TCase
    {
        QString Text;
        std::vector<QRgb> Colors;
    };
    const TCase cases[] = {
        {"I <FONT color=\"#FF0000\">I </FONT>I", {0xFF000000, 0xFFFF0000, 0xFF000000}},
        {"<FONT color=\"#FF0000\">I <FONT color=\"#00FF00\">I </FONT>I </FONT>I",
         {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000}},
    };
    for (const TCase &c : cases) {
        THtmlText html;
        const QImage img = RenderText(html, c.Text, 600, 200, false, TTextAlign::Center, TTextAlign::Center, 120);
        const QRect ink = InkRect(img);
        // Each non-white stretch on the ink's middle row is one stroke, and its midpoint pixel is
        // sampled to avoid antialiased edges.
        const int y = ink.center().y();
        std::vector<QRgb> found;
        for (int x = 0; x < img.width();) {
            if (img.pixel(x, y) == 0xFFFFFFFF) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < img.width() && img.pixel(x, y) != 0xFFFFFFFF)
                ++x;
            found.push_back(img.pixel((start + x) / 2, y));
        }
        EXPECT_EQ(found, c.Colors) << c.Text.toStdString();
    }
}

TEST(HtmlFill, FillStrokeAndOpacity)
{
    // Opacity applies to the fill: a stem's middle is half covered on a transparent image.
    QImage img = BlankImage(200, 200, 0);
    {
        QPainter p(&img);
        THtmlCanvas c = MakeCanvas(150, &p);
        c.Fill = QBrush(QColor::fromRgba(0xFF0000FF));
        THtmlText html;
        html.FillHtmlText(c, QRectF(0, 0, 200, 200), "I", false, 0.5, TTextAlign::Center, TTextAlign::Center);
    }
    // Fill opacity 0.5 on a transparent image leaves alpha about 128, and because the format is
    // premultiplied, blue is about 128 too.
    EXPECT_NEAR(qAlpha(img.pixel(100, 100)), 128, 2);
    EXPECT_NEAR(qBlue(img.pixel(100, 100)), 128, 2); // premultiplied

    // A gradient in object-bounding mode spans each run, as it spans a shape.
    img = BlankImage(800, 200, 0);
    {
        QPainter p(&img);
        THtmlCanvas c = MakeCanvas(100, &p);
        // Gradient coordinates from 0 to 1 in bounding mode map onto the box of whatever is
        // filled, here each run.
        QLinearGradient g(0, 0, 1, 0);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, Qt::red);
        g.setColorAt(1, Qt::blue);
        c.Fill = QBrush(g);
        THtmlText html;
        html.FillHtmlText(c, QRectF(0, 0, 800, 200), "III III", true, 1, TTextAlign::Center, TTextAlign::Center);
    }
    std::vector<QRgb> stems;
    for (int x = 0, y = InkRect(img, 0).center().y(); x < img.width();) {
        // Only fully opaque pixels count as a stem, so the antialiased edges between stems split
        // them apart.
        if (qAlpha(img.pixel(x, y)) < 255) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < img.width() && qAlpha(img.pixel(x, y)) == 255)
            ++x;
        stems.push_back(img.pixel((start + x) / 2, y));
    }
    // Two words of three stems each give six stems.
    ASSERT_EQ(stems.size(), 6u);
    // Indices 0 and 3 are the first stems of the two words and 2 and 5 the last, so each word gets
    // its own red-to-blue gradient.
    for (size_t i : {0, 3})
        EXPECT_GT(qRed(stems[i]), qBlue(stems[i])) << "each word starts red";
    for (size_t i : {2, 5})
        EXPECT_GT(qBlue(stems[i]), qRed(stems[i])) << "each word ends blue";

    // The outline keeps its thickness when the block is shrunk.
    img = BlankImage(400, 100, 0);
    THtmlText html;
    {
        QPainter p(&img);
        THtmlCanvas c = MakeCanvas(400, &p);
        c.Fill = Qt::NoBrush;
        c.Stroke = QPen(QColor::fromRgba(0xFFFF0000), 6);
        html.FillHtmlText(c, QRectF(0, 0, 400, 100), "I", false, 1, TTextAlign::Center, TTextAlign::Center);
    }
    ASSERT_LT(html.Scale(), 0.5);
    const int y = 50;
    std::vector<int> segments;
    for (int x = 0; x < img.width();) {
        if (qAlpha(img.pixel(x, y)) < 128) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < img.width() && qAlpha(img.pixel(x, y)) >= 128)
            ++x;
        segments.push_back(x - start);
    }
    // The stroke outlines the stem without filling it, so the row crosses two edges, each about
    // the full 6 pixels wide and not scaled down with the text.
    ASSERT_EQ(segments.size(), 2u) << "two edges of the stem, hollow inside";
    EXPECT_NEAR(segments[0], 6, 1);
    EXPECT_NEAR(segments[1], 6, 1);
}

TEST(HtmlFill, PathListAndMeasureOnly)
{
    THtmlText html;
    QImage img = BlankImage(300, 100);
    QPainter p(&img);
    THtmlCanvas c = MakeCanvas(20, &p);
    c.Fill = QBrush(QColor::fromRgba(0xFF123456));
    // Measuring only: even the BODY background stays undrawn, yet the path list is filled.
    const QSizeF measured = html.FillHtmlText(c, QRectF(0, 0, 300, 100),
                                              "<BODY bgcolor=\"#00FF00\"><B>Anna</B> Zorn", false, 1,
                                              TTextAlign::Center, TTextAlign::Center, true);
    EXPECT_GT(measured.width(), 50);
    EXPECT_TRUE(InkRect(img).isEmpty()) << "measuring draws nothing";
    // There are two entries here, one for bold Anna and one for Zorn, and the first carries the
    // canvas fill colour.
    ASSERT_EQ(html.PathList().size(), 2u);
    EXPECT_EQ(html.PathList()[0].Fill.color().rgba(), 0xFF123456u);
    // Measuring leaves the canvas's painter as it was.
    EXPECT_EQ(c.Painter, &p);

    // Without the BODY tag the drawn size still equals the measured one, so the background takes
    // no part in the size.
    const QSizeF drawn = html.FillHtmlText(c, QRectF(0, 0, 300, 100), "<B>Anna</B> Zorn", false, 1,
                                           TTextAlign::Center, TTextAlign::Center, false);
    p.end();
    EXPECT_EQ(drawn, measured);
    // After a second call the list holds 2 entries and not 4.
    EXPECT_EQ(html.PathList().size(), 2u) << "the list is cleared on every call";
    EXPECT_FALSE(InkRect(img).isEmpty());
}

TEST(HtmlFill, HostileMarkupNeitherCrashesNorHangs)
{
    // Stress inputs: 3000 line breaks, 2000 nested list levels and a single 20000-letter word.
    QString manyBreaks, deepLists, longWord(20000, QLatin1Char('W'));
    for (int i = 0; i < 3000; ++i)
        manyBreaks += "x<BR>";
    for (int i = 0; i < 2000; ++i)
        deepLists += "<UL><LI>";
    const QString inputs[] = {
        "<B", "<", ">", "<<<>>>", "</FONT></FONT></P></UL></A></B>", "<FONT size=\"99999999\">Big</FONT>",
        "<FONT size=\"-5\">neg</FONT>", "<FONT size=\"1e400\">inf", "<FONT face=\"\" color=\"#\" bgcolor=\"#GGGGGG\">x",
        "<FONT color=\"#123456789ABC\">x", "<IMG src=\"FILE:///no/such/file.png\">x", "<IMG src=\"FILE://\" width=\"1e9\">x",
        "<BODY background=\"FILE:///no/such.png\" bgcolor=\"red\">x", "<P indent=\"1e12\">x", "<P align=>x",
        "<IND x=\"-1e30\">x<OF x=\"1e30\">y<OF x=\"nan\">z", "<HR><HR><HR>", "&&&&;;;&amp", "<#", "<#>", "&amp;lt;",
        manyBreaks, deepLists, longWord, "a\0b" + QString(QChar(0)), "<SUB><SUP>x<SUB>y", "<Z>all hidden",
        "<A href=\"javascript:x\">x", "<LI><LI><LI>", "</UL></UL>x", QString(QChar(0xD800)) + "<B>x", "\t\r\n ",
        "<IMG>", "<P>", "<FONT size=\"3\" size=\"4\" face=Arial color=red>x", "<br/>x<BR />y", "\"<\"'>'",
    };
    for (const QString &text : inputs) {
        // Every input is run with and without wrapping against five destinations: normal, zero
        // width, negative width, 3 wide by 1e9 high, and NaN width.
        for (bool wrap : {false, true})
            for (const QRectF rect : {QRectF(0, 0, 200, 50), QRectF(0, 0, 0, 50), QRectF(0, 0, -10, 50),
                                      QRectF(5, 5, 3, 1e9), QRectF(0, 0, std::nan(""), 50)}) {
                QImage img = BlankImage(200, 50);
                QPainter p(&img);
                THtmlCanvas c = MakeCanvas(20, &p);
                THtmlText html;
                const QSizeF s = html.FillHtmlText(c, rect, text, wrap, 1, TTextAlign::Center, TTextAlign::Center);
                p.end();
                // The size must stay finite even when the destination width is NaN.
                EXPECT_TRUE(std::isfinite(s.width()) && std::isfinite(s.height())) << text.left(40).toStdString();
                // The result never exceeds the destination, with a negative width counted as 0.
                EXPECT_LE(s.width(), std::max(0.0, rect.width()) + 1e-6);
                EXPECT_LE(s.height(), std::max(0.0, rect.height()) + 1e-6);
                // The expression !(w > 0) is true for 0, -10 and NaN alike, and none of these may
                // draw anything.
                if (!(rect.width() > 0)) {
                    EXPECT_TRUE(InkRect(img).isEmpty());
                }
            }
    }
    // Empty text gives a zero size; the canvas from make_unique lives until the end of this
    // expression.
    EXPECT_EQ(THtmlText().FillHtmlText(*std::make_unique<THtmlCanvas>(MakeCanvas()), QRectF(0, 0, 100, 100), "",
                                       false, 1, TTextAlign::Center, TTextAlign::Center),
              QSizeF(0, 0));
}
