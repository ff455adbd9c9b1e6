/*
 * Runs every GoogleTest test in a QGuiApplication prepared for tests, with the C locale and the
 * bundled fonts.
 */
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char **argv)
{
    KvTest::PrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    KvTest::LoadTestFonts();
    return RUN_ALL_TESTS();
}
