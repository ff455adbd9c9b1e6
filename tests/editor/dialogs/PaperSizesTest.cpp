// The paper sizes of the page settings in every unit, and which size a page has.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "editor/dialogs/PaperSizes.h"

namespace {

// Checks the paper presets: each preset converted to a size in a unit at a given DPI in both
// orientations, the captions shown for presets, and Match, which picks a preset from a page's
// pixel size. Paper looks a preset up by name. When no preset has that name, Paper records a test
// failure and returns a blank placeholder, so the remaining expectations still run.
const TPaperSize &Paper(const QString &AName)
{
    for (const TPaperSize &p : TuPaperSizes::Presets())
        if (p.Name == AName)
            return p;
    // Static, so the returned reference stays valid after the function returns.
    static const TPaperSize none{};
    ADD_FAILURE() << "no paper " << AName.toStdString();
    return none;
}

} // namespace

TEST(PaperSizes, EachPresetInEachUnit)
{
    struct
    {
        const char *Name;
        TuUnits Units;
        double Dpi;
        // Expected portrait size. For A4 in pixels at 300 DPI this is 210 / 25.4 × 300 = 2480.3,
        // which rounds to 2480, and 297 / 25.4 × 300 = 3507.9, which rounds to 3508.
        QSizeF Portrait;
    } cases[] = {
        {"A4", TuUnits::Pixel, 300, {2480, 3508}},
        {"A4", TuUnits::Inch, 300, {8.2677, 11.6929}},
        {"A4", TuUnits::CM, 300, {21.0, 29.7}},
        {"A4", TuUnits::MM, 300, {210, 297}},
        {"A4", TuUnits::Pixel, 150, {1240, 1754}},
        {"A3", TuUnits::Pixel, 300, {3508, 4961}},
        {"A5", TuUnits::MM, 72, {148, 210}},
        {"US Letter", TuUnits::Pixel, 300, {2550, 3300}},
        {"US Letter", TuUnits::MM, 300, {215.9, 279.4}},
        {"Legal", TuUnits::Inch, 600, {8.5, 14}},
        {"Tabloid", TuUnits::CM, 300, {27.94, 43.18}},
        {"4 × 6 in", TuUnits::Pixel, 300, {1200, 1800}},
        {"4 × 6 in", TuUnits::MM, 300, {101.6, 152.4}},
        {"5 × 7 in", TuUnits::CM, 300, {12.7, 17.78}},
        {"8 × 10 in", TuUnits::Pixel, 254, {2032, 2540}},
        {"10 × 13 in", TuUnits::Inch, 300, {10, 13}},
        {"11 × 14 in", TuUnits::MM, 300, {279.4, 355.6}},
        {"12 × 18 in", TuUnits::Pixel, 300, {3600, 5400}},
        {"13 × 19 in", TuUnits::Pixel, 300, {3900, 5700}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " unit " + std::to_string(int(c.Units)) + " at " + std::to_string(c.Dpi));
        const TPaperSize &paper = Paper(QString::fromUtf8(c.Name));
        // False asks for the portrait size. The check below expects true to give exactly the same
        // size transposed.
        const QSizeF portrait = TuPaperSizes::SizeIn(paper, c.Units, c.Dpi, false);
        EXPECT_NEAR(portrait.width(), c.Portrait.width(), 1e-3);
        EXPECT_NEAR(portrait.height(), c.Portrait.height(), 1e-3);
        EXPECT_EQ(TuPaperSizes::SizeIn(paper, c.Units, c.Dpi, true), portrait.transposed());
    }
    // The table is expected to hold exactly 13 presets.
    EXPECT_EQ(TuPaperSizes::Presets().size(), 13);
    // Metric presets add their size in mm and US presets add it in inches. Presets whose name
    // already states the size show only the name.
    EXPECT_EQ(TuPaperSizes::Caption(Paper("A4")), QString::fromUtf8("A4 (210 × 297 mm)"));
    EXPECT_EQ(TuPaperSizes::Caption(Paper("US Letter")), QString::fromUtf8("US Letter (8.5 × 11 in)"));
    EXPECT_EQ(TuPaperSizes::Caption(Paper("8 × 10 in")), QString::fromUtf8("8 × 10 in"));
}

TEST(PaperSizes, APageIsMatchedInEitherOrientationWithinAPixel)
{
    auto name = [](double AW, double AH, double ADpi) {
        // A negative index means no preset matched.
        const int i = TuPaperSizes::Match(AW, AH, ADpi);
        return i < 0 ? QStringLiteral("Custom") : TuPaperSizes::Presets()[i].Name;
    };
    EXPECT_EQ(name(2480, 3508, 300), "A4");
    EXPECT_EQ(name(3508, 2480, 300), "A4") << "landscape";
    // Each side is one pixel off A4, which is still accepted. The next line is three pixels off
    // and is not.
    EXPECT_EQ(name(3507, 2481, 300), "A4");
    EXPECT_EQ(name(3505, 2480, 300), "Custom");
    EXPECT_EQ(name(2480, 3508, 150), "Custom") << "A4 pixels at 300 DPI are A3-ish at 150";
    // 8 × 10 in at 300 DPI is 2400 × 3000 pixels.
    EXPECT_EQ(name(2400, 3000, 300), QString::fromUtf8("8 × 10 in"));
    EXPECT_EQ(name(2400, 1800, 300), "Custom") << "the designer's starting page";
    // A4 at 50 DPI is 210 / 25.4 × 50 = 413.4 and 297 / 25.4 × 50 = 584.6, which round to 413 ×
    // 585.
    EXPECT_EQ(name(413, 585, 50), "A4") << "a low resolution rounds to fewer pixels";
}
