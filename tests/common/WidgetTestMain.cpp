// Widget tests run in a QApplication on the offscreen platform with the Fusion style,
// device pixel ratio 1 and the bundled fonts, so that geometry and pixels are the same
// on every machine.
#include <QApplication>
#include <QLocale>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char **argv)
{
    KvTest::PrepareTestEnvironment();
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QString family = KvTest::LoadTestFonts();
    if (!family.isEmpty())
        QApplication::setFont(QFont(family, 9));
    return RUN_ALL_TESTS();
}
