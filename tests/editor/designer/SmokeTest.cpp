/*
 * Checks the test application runs Fusion style at pixel ratio one.
 */
#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

TEST(EditorTestMain, RunsInFusionAtPixelRatioOne)
{
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_EQ(qApp->devicePixelRatio(), 1.0);
}
