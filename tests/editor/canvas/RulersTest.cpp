// The rulers' scale: page pixels in the document's units, label steps that stay
// readable at every zoom, and ticks that follow zoom and scroll.
#include <gtest/gtest.h>

#include "editor/canvas/Rulers.h"

TEST(Rulers, UnitsConvertAtTheDocumentsResolution)
{
    const struct
    {
        TuUnits Units;
        double Dpi, Pixels, Value;
        const char *Name;
    } cases[] = {
        {TuUnits::Pixel, 300, 300, 300, "px"}, {TuUnits::Inch, 300, 300, 1, "in"},
        {TuUnits::CM, 300, 300, 2.54, "cm"},   {TuUnits::MM, 300, 300, 25.4, "mm"},
        {TuUnits::MM, 150, 2480, 419.9467, "mm"}, {TuUnits::Inch, 72, 612, 8.5, "in"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(TuRulerScale::ToUnits(c.Pixels, c.Units, c.Dpi), c.Value, 1e-3);
        EXPECT_NEAR(TuRulerScale::ToPixels(c.Value, c.Units, c.Dpi), c.Pixels, 1e-2);
        EXPECT_EQ(TuRulerScale::UnitName(c.Units), c.Name);
    }
}

TEST(Rulers, LabelsAreOneTwoOrFiveStepsAtLeastTheMinimumApart)
{
    const struct
    {
        double ScreenPerUnit, Step;
    } cases[] = {{0.4, 200}, {1, 50}, {2, 50}, {11.81, 5}, {118.1, 0.5}, {600, 0.1}, {0.0236, 5000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ScreenPerUnit);
        EXPECT_DOUBLE_EQ(TuRulerScale::LabelStep(c.ScreenPerUnit, 50), c.Step);
    }
}

TEST(Rulers, TicksFollowZoomAndScroll)
{
    // Pixel units at zoom 0.6, the page's origin 30 pixels along: a label every 100
    // page pixels (60 on screen), a minor tick every 10 (6 on screen).
    auto labels = [](double AOrigin, double AZoom, int ALength, TuUnits AUnits) {
        QList<QPair<double, QString>> list;
        for (const TuRulerScale::TTick &t : TuRulerScale::Ticks(AOrigin, AZoom, ALength, AUnits, 300))
            if (t.Labelled)
                list.append({t.Screen, TuRulerScale::Label(t.Value)});
        return list;
    };
    using L = QList<QPair<double, QString>>;
    EXPECT_EQ(labels(30, 0.6, 200, TuUnits::Pixel), (L{{30, "0"}, {90, "100"}, {150, "200"}}));
    const QList<TuRulerScale::TTick> ticks = TuRulerScale::Ticks(30, 0.6, 200, TuUnits::Pixel, 300);
    EXPECT_NEAR(ticks[1].Screen - ticks[0].Screen, 6, 1e-9);
    // Scrolled: the page's origin lies before the ruler's start.
    EXPECT_EQ(labels(-120, 0.6, 150, TuUnits::Pixel), (L{{0, "200"}, {60, "300"}, {120, "400"}}));
    // Zoomed in twice as far: the step halves.
    EXPECT_EQ(labels(0, 1.2, 130, TuUnits::Pixel), (L{{0, "0"}, {60, "50"}, {120, "100"}}));
    // Millimetres at 300 DPI and zoom 1: 11.8 pixels per mm, a label every 5 mm.
    const L mm = labels(0, 1, 130, TuUnits::MM);
    ASSERT_EQ(mm.size(), 3);
    EXPECT_NEAR(mm[1].first, 59.06, 0.01);
    EXPECT_EQ(mm[1].second, "5");
    // Inches at zoom 0.2: 60 pixels per inch, a label every inch, tenths between.
    const L inch = labels(10, 0.2, 200, TuUnits::Inch);
    EXPECT_EQ(inch.value(1), (QPair<double, QString>{70, "1"}));
    EXPECT_EQ(TuRulerScale::Ticks(10, 0.2, 200, TuUnits::Inch, 300).size(), 33) << "-0.1 to 3.1 in";
    EXPECT_EQ(TuRulerScale::Label(0.5), "0.5");
    EXPECT_EQ(TuRulerScale::Label(-100), "-100");
}
