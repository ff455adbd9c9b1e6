// The font cache's outlines must be exactly what the platform's text-to-path gives.
#include <QPainterPath>
#include <gtest/gtest.h>

#include "HtmlTestHelpers.h"

namespace {

// SamePath requires the same element count and, element by element, the same type and coordinates
// within 1e-6, so one extra element or a point moved by more than a millionth makes it false.
bool SamePath(const QPainterPath &A, const QPainterPath &B)
{
    if (A.elementCount() != B.elementCount())
        return false;
    for (int i = 0; i < A.elementCount(); ++i) {
        const QPainterPath::Element a = A.elementAt(i), b = B.elementAt(i);
        if (a.type != b.type || std::abs(a.x - b.x) > 1e-6 || std::abs(a.y - b.y) > 1e-6)
            return false;
    }
    return true;
}

} // namespace

TEST(HtmlFontCache, OutlinesMatchThePlatformTextPath)
{
    THtmlFontCache cache;
    const QString family = KvTest::LoadTestFonts();
    struct TCase
    {
        QString Text;
        THtmlFont Font;
    };
    const TCase cases[] = {
        {"Anna Zorn", {family, 20, {}}},
        {"WAVE Ta fi", {family, 37.5, {TFontStyle::Bold}}},
        {"under & strike", {family, 13, {TFontStyle::Underline, TFontStyle::StrikeOut, TFontStyle::Italic}}},
        {QString::fromUtf8("Grüße Øre ½ € Ñ"), {"Liberation Serif", 24, {}}},
    };
    // On both passes the cache's outline is compared with a freshly built platform path, so a
    // cached outline that differs from the first one fails on the second pass.
    for (int pass = 0; pass < 2; ++pass) // the second pass reads the outlines from the cache
        for (const TCase &c : cases) {
            const THtmlFontInfo fi = cache.Get(c.Font);
            QPainterPath expected;
            // The reference path uses the QFont the cache resolved for the case, at the same
            // origin; the fractional x of 10.5 means a rounded origin would miss the 1e-6
            // tolerance.
            expected.addText(QPointF(10.5, 40), fi.Font, c.Text);
            QPainterPath path;
            cache.AddText(path, QPointF(10.5, 40), c.Font, c.Text);
            EXPECT_TRUE(SamePath(path, expected)) << c.Text.toStdString() << " pass " << pass;
        }

    // Right to left: a trailing neutral goes to the left of the letters.
    QPainterPath ltr, rtl, mark;
    const THtmlFont font{family, 40, {}};
    cache.AddText(ltr, QPointF(0, 50), font, "ab!");
    // The extra true lays the same text out right to left.
    cache.AddText(rtl, QPointF(0, 50), font, "ab!", true);
    cache.AddText(mark, QPointF(0, 50), font, "!");
    // The same glyphs are used in both directions, so the widths agree within half a unit, but
    // only in right-to-left order does the '!' start exactly where the lone mark starts.
    EXPECT_NEAR(rtl.boundingRect().width(), ltr.boundingRect().width(), 0.5);
    EXPECT_NEAR(rtl.boundingRect().left(), mark.boundingRect().left(), 1e-6);
    EXPECT_GT(std::abs(ltr.boundingRect().left() - mark.boundingRect().left()), 1) << "left to right, 'a' comes first";
}
