// A class composite's photos from file to pixels in the designer: saved and reopened,
// shown on the canvas and written by Save image, also before the worker is done; undo
// and redo; a text file named as a photo among them; "No preview of composites"; easy
// mode's "Fill in". Written pages are read back and measured.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>

#include "DesignerTestSupport.h"
#include "TilesTestSupport.h"
#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "render/LayerPaint.h"

namespace {

const QList<QRgb> CColours = {qRgb(230, 40, 40), qRgb(40, 200, 60), qRgb(40, 60, 230), qRgb(240, 200, 30)};

bool Near(QRgb A, QRgb B, int ATolerance = 24)
{
    return qAbs(qRed(A) - qRed(B)) < ATolerance && qAbs(qGreen(A) - qGreen(B)) < ATolerance &&
           qAbs(qBlue(A) - qBlue(B)) < ATolerance;
}

// Pixels of AImage inside ARect (all of it when empty) near AColour, every AStep.
int CountColour(const QImage &AImage, QRgb AColour, QRect ARect = QRect(), int AStep = 4)
{
    const QRect r = ARect.isEmpty() ? AImage.rect() : ARect.intersected(AImage.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); y += AStep)
        for (int x = r.left(); x <= r.right(); x += AStep)
            n += Near(AImage.pixel(x, y), AColour);
    return n;
}

QImage ReadImage(const QString &APath)
{
    QImageReader reader(APath);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

class CompositeTiles : public KvDesignerTest::Designer
{
protected:
    // The class composite template with AColours.size() flat photos (a text file named
    // as a photo where AColours has 0), saved to "class.KvLayout"; the designer holds it.
    QString SavedClass(const QList<QRgb> &AColours)
    {
        QDir dir(Path(""));
        dir.mkpath("photos");
        dir.cd("photos");
        QStringList photos;
        for (int i = 0; i < AColours.size(); ++i) {
            const QString name = QString("Pupil%1_Doe.jpg").arg(i);
            if (AColours[i] == 0) {
                QFile text(dir.filePath(name));
                EXPECT_TRUE(text.open(QIODevice::WriteOnly));
                text.write("these are notes, not a photo\n");
                photos.append(text.fileName());
            } else {
                photos.append(KvTilesTest::WritePhoto(dir, name, AColours[i], QSize(300, 400)));
            }
        }
        EXPECT_EQ(FView.LoadFromFile(TuExamples::ClassCompositeTemplate()).Status, TDocLoadStatus::Opened);
        Composite()->FilenameList = photos;
        const QString path = Path("class.KvLayout");
        EXPECT_TRUE(FView.SaveToFile(path));
        FView.InitDocument(2400, 1800, true, false);
        WaitForTiles();
        return path;
    }

    TDocLayer *Composite() const
    {
        for (int i = 0; i < FView.LayerCount(); ++i)
            if (FView.GetLayers(i)->LayerType() == TLayerType::Composite)
                return FView.GetLayers(i);
        return nullptr;
    }
    TDocLayer *Title() const
    {
        for (int i = 0; i < FView.LayerCount(); ++i)
            if (FView.GetLayers(i)->Text.contains("[School]"))
                return FView.GetLayers(i);
        return nullptr;
    }

    // Save image to AName and the page read back.
    QImage Export(const QString &AName)
    {
        const QString path = Path(AName);
        Commands().SaveImage(path);
        return ReadImage(path);
    }
    // Every colour of CColours within the composite's rectangle.
    void ExpectPhotos(const QImage &APage) const
    {
        ASSERT_FALSE(APage.isNull());
        const QRect r = Composite()->BoundsRect().toAlignedRect();
        for (int i = 0; i < CColours.size(); ++i)
            EXPECT_GT(CountColour(APage, CColours[i], r), 100) << "photo " << i;
    }
    QImage Canvas() const
    {
        return FEditor->ControlViewer()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST_F(CompositeTiles, ASavedClassWithABadPhotoIsShownAndWrittenAfterReopeningUndoAndRedo)
{
    QList<QRgb> colours = CColours;
    colours.insert(2, 0); // Pupil2_Doe.jpg is a text file
    const QString layout = SavedClass(colours);
    const QString bad = QDir(Path("photos")).filePath("Pupil2_Doe.jpg");
    const QRgb grey = QColor::fromRgba(TuLayerPaint::UnavailableColor).rgb();
    QStringList messages;
    auto note = [&messages](TuDlgEx &ADlg) { messages.append(ADlg.MessageText() + " " + ADlg.Title()); };
    ASSERT_EQ(Commands().Session().Open(layout).Status, TDocLoadStatus::Opened);

    // Written before the worker is done: the export prepares what is stale itself; the
    // page has the four photos and one grey tile, and the message names the bad file.
    ASSERT_TRUE(TuCompositeTiles::IsStale(*Composite()));
    Answer(mrNone); // the progress panel, left to finish
    Answer(mrOk, note);
    const QImage first = Export("at-once.jpg");
    ExpectPhotos(first);
    const QRect area = Composite()->BoundsRect().toAlignedRect();
    EXPECT_GT(CountColour(first, grey, area), 100);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(bad) && messages[0].contains("at-once.jpg")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("Pupil1_Doe")) << messages[0].toStdString();

    // The canvas shows them; the load's own report does not tell the same again.
    WaitForTiles();
    EXPECT_EQ(Composite()->TileBitmapList.size(), 5);
    const QImage canvas = Canvas();
    for (QRgb c : CColours)
        EXPECT_GT(CountColour(canvas, c, QRect(), 2), 20) << std::hex << c;
    EXPECT_EQ(messages.size(), 1);

    // Any undo and redo recreate the layers; the photos stay on the written page.
    TDocLayer *title = Title();
    ASSERT_NE(title, nullptr);
    title->SetX(title->X() + 40);
    FView.UndoAdd();
    FView.Undo();
    ASSERT_TRUE(TuCompositeTiles::IsStale(*Composite()));
    Answer(mrNone);
    Answer(mrOk, note);
    ExpectPhotos(Export("undone.jpg"));
    FView.Redo();
    WaitForTiles();
    EXPECT_FALSE(TuCompositeTiles::IsStale(*Composite()));
    Answer(mrOk, note); // no preparation, but the bad photo is still named
    const QImage redone = Export("redone.png");
    ExpectPhotos(redone);
    EXPECT_GT(CountColour(redone, grey, area), 100);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].contains(bad) && messages[2].contains("redone.png")) << messages[2].toStdString();
}

TEST_F(CompositeTiles, NoPreviewOfCompositesShowsStoredPreviewsWhileExportsStillPrepare)
{
    const QString layout = SavedClass(CColours);
    Trigger("ActionRenderNoImagePreview");
    EXPECT_TRUE(Action("ActionRenderNoImagePreview")->isChecked());
    ASSERT_EQ(Commands().Session().Open(layout).Status, TDocLoadStatus::Opened);
    WaitForTiles();
    EXPECT_TRUE(TuCompositeTiles::IsStale(*Composite())) << "nothing is prepared while designing";
    auto photosOnCanvas = [this] {
        const QImage canvas = Canvas();
        int n = 0;
        for (QRgb c : CColours)
            n += CountColour(canvas, c, QRect(), 2);
        return n;
    };
    EXPECT_EQ(photosOnCanvas(), 0);

    Answer(mrNone); // the progress panel
    ExpectPhotos(Export("class.jpg"));
    EXPECT_EQ(photosOnCanvas(), 0) << "the canvas keeps showing the stored previews";

    Trigger("ActionRenderNoImagePreview");
    EXPECT_FALSE(Action("ActionRenderNoImagePreview")->isChecked());
    WaitForTiles();
    EXPECT_GT(photosOnCanvas(), 80);
}

namespace {

class FillIn : public KvDesignerTest::Designer
{
protected:
    TDocViewOptions Options() const override
    {
        return {TDocViewOption::Toolbar, TDocViewOption::LayerList, TDocViewOption::CompositeLayer,
                TDocViewOption::HomeTab, TDocViewOption::EasyModeTab};
    }
};

} // namespace

// Remembering the values per template is the application's (its options file).
TEST_F(FillIn, OffersTheTemplatesValuesAndPutsWhatIsEnteredOnThePage)
{
    EXPECT_FALSE(Enabled("ActionFillIn")) << "an empty page has no values to fill in";
    const QString layout = Path("Class.KvLayout");
    ASSERT_TRUE(QFile::copy(TuExamples::ClassCompositeTemplate(), layout));
    Pick(layout);
    Trigger("ActionFileOpen");
    ASSERT_TRUE(Enabled("ActionFillIn"));

    QStringList offered;
    Answer(mrNone, [&offered](TuDlgEx &ADlg) {
        for (QLineEdit *edit : ADlg.Content()->findChildren<QLineEdit *>())
            offered.append(edit->objectName() + "=" + edit->text());
        auto *school = ADlg.Content()->findChild<QLineEdit *>("FillInSchool");
        ASSERT_NE(school, nullptr);
        school->setText("Riverside Elementary");
        ADlg.ClickButton(mrOk);
    });
    Trigger("ActionFillIn");
    EXPECT_EQ(offered, QStringList({"FillInSchool=Lincoln Elementary School"})) << "only names that carry a value";
    EXPECT_TRUE(FView.Placeholders.contains("School=Riverside Elementary\r\n"));
    EXPECT_FALSE(FView.Placeholders.contains("Lincoln"));
    EXPECT_TRUE(FView.ReplacePlaceHolders()) << "the page shows what it will be written with";
    ASSERT_TRUE(FView.CanUndo());
    FView.Undo();
    EXPECT_TRUE(FView.Placeholders.contains("School=Lincoln Elementary School"));
}
