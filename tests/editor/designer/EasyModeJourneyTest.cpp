// Easy mode as a photographer uses it, through the easy-mode tab's three steps: open the
// class composite template, drop the class's photos on the composite, save the page as
// an image; the written picture is measured.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QToolButton>

#include "TilesTestSupport.h"
#include "DesignerTestSupport.h"
#include "PropTestSupport.h"
#include "composite/Examples.h"
#include "editor/panels/FormDocProp.h"

namespace {

class EasyModeJourney : public KvDesignerTest::Designer
{
protected:
    TDocViewOptions Options() const override
    {
        return {TDocViewOption::Toolbar,        TDocViewOption::LayerList, TDocViewOption::PropEditor,
                TDocViewOption::CompositeLayer, TDocViewOption::HomeTab,   TDocViewOption::EasyModeTab};
    }
    // A step's button on the easy-mode tab, clicked as the user does.
    void Click(const QString &AButton)
    {
        QWidget *page = Toolbar().findChild<QWidget *>("TabEasyModePage");
        ASSERT_TRUE(page && page->isVisible());
        auto *button = page->findChild<QToolButton *>(AButton);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << AButton.toStdString();
        Idle();
        QTest::mouseClick(button, Qt::LeftButton);
        Idle();
    }
};

} // namespace

TEST_F(EasyModeJourney, TemplatePhotosAndTheWrittenImage)
{
    const QString layout = Path("Class 4b.KvLayout");
    ASSERT_TRUE(QFile::copy(TuExamples::ClassCompositeTemplate(), layout));
    QDir photos(Path(""));
    photos.mkpath("photos");
    photos.cd("photos");
    const QList<QRgb> colours = {qRgb(230, 40, 40), qRgb(40, 200, 60), qRgb(40, 60, 230), qRgb(240, 200, 30)};
    QStringList files;
    for (int i = 0; i < colours.size(); ++i)
        files.append(KvTilesTest::WritePhoto(photos, QString("Pupil%1_Doe.jpg").arg(i), colours[i], QSize(300, 400)));

    // 1. Open Template
    Pick(layout);
    Click("ButtonFileOpen");
    ASSERT_EQ(FView.LayerCount(), 3);
    // 2. Drop the photos on the composite (selected on the canvas) and watch them prepare.
    TDocLayer *composite = FView.GetLayers(2);
    ASSERT_EQ(composite->LayerType(), TLayerType::Composite);
    QTest::mouseClick(FEditor->ControlViewer()->viewport(), Qt::LeftButton, {},
                      FEditor->ControlViewer()->PageToViewport(composite->BoundsRect().center()).toPoint());
    ASSERT_TRUE(composite->IsSelected());
    KvPropTest::DropFiles(FEditor->FormDocProp()->findChild<QWidget *>("DropComposite"), files);
    WaitForTiles();
    ASSERT_EQ(composite->TileBitmapList.size(), 4);
    // 3. Save as Image
    const QString image = Path("Class 4b.jpg");
    Pick(image);
    Click("ButtonFileSaveImage");

    QImageReader reader(image);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage written = reader.read();
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(3508, 2480));
    // Every pupil's photo is on the page.
    for (QRgb c : colours) {
        bool found = false;
        for (int y = 400; y < 2400 && !found; y += 8)
            for (int x = 100; x < 3400 && !found; x += 8) {
                const QRgb p = written.pixel(x, y);
                found = qAbs(qRed(p) - qRed(c)) < 24 && qAbs(qGreen(p) - qGreen(c)) < 24 &&
                        qAbs(qBlue(p) - qBlue(c)) < 24;
            }
        EXPECT_TRUE(found) << std::hex << c;
    }
}
