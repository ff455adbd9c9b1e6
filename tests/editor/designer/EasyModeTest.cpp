// Easy mode up to prepared tiles: the class composite template, photos dropped on the
// composite drop area or straight onto the composite on the canvas and prepared behind
// the interface, the panel of long work counting down, Cancel part-way, and a photo
// that does not decode among good ones.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "TilesTestSupport.h"
#include "PropTestSupport.h"
#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/core/TileScheduler.h"
#include "render/LayerPaint.h"
#include "editor/commands/DocCommands.h"
#include "editor/core/EditorSettings.h"

using namespace KvPropTest;

namespace {

class EasyMode : public PropFixture
{
protected:
    void SetUp() override
    {
        PropFixture::SetUp();
        ASSERT_TRUE(FDir.isValid());
        FView.LoadFromFile(TuExamples::ClassCompositeTemplate());
        FEditor->InitView(true);
        FComposite = Composite();
        ASSERT_NE(FComposite, nullptr);
        // The template's own tiles (its photo list is empty) first.
        WaitForTiles();
        FView.UndoReset();
    }

    // Photos of distinct colours named Firstname_Lastname.jpg.
    QStringList Photos(int ACount, const QString &AFolder = QString(), QSize ASize = QSize(60, 90))
    {
        QDir dir(FDir.path());
        if (!AFolder.isEmpty()) {
            dir.mkpath(AFolder);
            dir.cd(AFolder);
        }
        QStringList paths;
        for (int i = 0; i < ACount; ++i)
            paths.append(KvTilesTest::WritePhoto(dir, QString("Pupil%1_Doe.jpg").arg(i),
                                                 QColor::fromHsv(i * 40 % 360, 200, 220).rgb(), ASize));
        return paths;
    }

    // The layer object changes with undo and redo.
    TDocLayer *Composite() const
    {
        for (int i = 0; i < FView.LayerCount(); ++i)
            if (FView.GetLayers(i)->LayerType() == TLayerType::Composite)
                return FView.GetLayers(i);
        return nullptr;
    }
    TTileScheduler &Tiles() const { return FEditor->Tiles(); }
    QWidget *Panel() const { return Tiles().Panel(); }
    template <typename T>
    T *InPanel(const QString &AName) const
    {
        T *w = Panel()->findChild<T *>(AName);
        EXPECT_NE(w, nullptr) << AName.toStdString();
        return w;
    }

    QTemporaryDir FDir;
    TDocLayer *FComposite = nullptr;
};

bool HasColour(const QImage &AImage, QRgb AColor)
{
    for (int y = 0; y < AImage.height(); y += 4)
        for (int x = 0; x < AImage.width(); x += 4) {
            const QRgb p = AImage.pixel(x, y);
            if (qAbs(qRed(p) - qRed(AColor)) < 10 && qAbs(qGreen(p) - qGreen(AColor)) < 10 &&
                qAbs(qBlue(p) - qBlue(AColor)) < 10)
                return true;
        }
    return false;
}

} // namespace

TEST_F(EasyMode, PhotosDroppedOnTheCompositeAreaPrepareBehindTheInterface)
{
    QStringList photos = Photos(3);
    QFile gif(QDir(FDir.path()).filePath("Logo.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write("GIF89a");
    gif.close();
    Select({FComposite});
    DropFiles(Find("DropComposite"), {photos[0], gif.fileName(), photos[1]});

    // The drop returns at once; the worker makes the tiles.
    EXPECT_EQ(FComposite->FilenameList, (QStringList{photos[0], photos[1]}));
    EXPECT_TRUE(Tiles().Busy());
    EXPECT_EQ(Snapshots(), 1) << "the drop is one undo step";
    bool panelShown = false;
    while (!Tiles().Settled()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        panelShown = panelShown || Panel()->isVisible();
    }
    EXPECT_FALSE(panelShown) << "work this short shows no panel";
    ASSERT_EQ(FComposite->TileBitmapList.size(), 2);
    EXPECT_TRUE(HasColour(FComposite->TileBitmapList[0], QColor::fromHsv(0, 200, 220).rgb())) << "the first photo";
    EXPECT_TRUE(HasColour(FComposite->TileBitmapList[1], QColor::fromHsv(40, 200, 220).rgb())) << "the second photo";
    EXPECT_FALSE(TuCompositeTiles::IsStale(*FComposite));

    // Files without a photo among them leave the layer's photos as they are.
    Select({FComposite});
    EXPECT_EQ(Find<QPlainTextEdit>("MemoComposite")->toPlainText(), photos[0] + "\n" + photos[1]);
    DropFiles(Find("DropComposite"), {gif.fileName()});
    EXPECT_EQ(FComposite->FilenameList.size(), 2);
}

TEST_F(EasyMode, LongWorkShowsThePanelWhoseCancelStopsTheWorker)
{
    const QStringList photos = Photos(30, QString(), QSize(900, 1200));
    Tiles().PanelAfterMs = 0;
    Select({FComposite});
    DropFiles(Find("DropComposite"), photos);

    // The panel lies over the canvas without a veil and counts down.
    QElapsedTimer clock;
    clock.start();
    auto *bar = InPanel<QProgressBar>("TileProgressBar");
    while ((Panel()->isHidden() || bar->value() < 3) && Tiles().Busy() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(Panel()->isVisible());
    EXPECT_EQ(FEditor->window()->findChild<QWidget *>("DlgVeil"), nullptr);
    EXPECT_EQ(bar->maximum(), 30);
    EXPECT_TRUE(InPanel<QLabel>("TileProgressMessage")->text().endsWith(" tiles remaining..."));
    EXPECT_TRUE(InPanel<QLabel>("TileProgressText")->text().startsWith("Remaining time "));
    QTest::mouseClick(InPanel<QPushButton>("TileProgressCancel"), Qt::LeftButton);
    WaitForTiles();

    const qsizetype made = FComposite->TileBitmapList.size();
    EXPECT_GE(made, 3);
    EXPECT_LT(made, 30);
    EXPECT_TRUE(Panel()->isHidden());
    // Cancelled work does not start again by itself, and the document is whole.
    QTest::qWait(50);
    EXPECT_TRUE(Tiles().Settled());
    EXPECT_EQ(FComposite->TileBitmapList.size(), made);
    EXPECT_EQ(FComposite->FilenameList, photos);
    FEditor->ControlViewer()->viewport()->repaint();
    TDocView copy;
    copy.LoadFromText(FView.SaveToText(false, false), false);
    ASSERT_EQ(copy.LayerCount(), FView.LayerCount());

    // The next change prepares again, every tile this time.
    Select({FComposite});
    DropFiles(Find("DropComposite"), photos.mid(0, 29));
    WaitForTiles();
    EXPECT_EQ(FComposite->TileBitmapList.size(), 29);
}

TEST_F(EasyMode, AFolderDroppedOnTheCanvasFillsTheCompositeBeneath)
{
    const QStringList photos = Photos(2, "Class 4b");
    QDir folder(FDir.filePath("Class 4b"));
    KvTilesTest::WritePhoto(folder, "aaron_Zed.PNG", qRgb(10, 200, 10));
    QFile(folder.filePath("notes.txt")).open(QIODevice::WriteOnly);
    folder.mkdir("sub.jpg");
    QWidget *canvas = FEditor->ControlViewer()->viewport();
    const QPoint onComposite =
        FEditor->ControlViewer()->PageToViewport(FComposite->BoundsRect().center()).toPoint();
    FView.SelectAll(false, false);
    DropFiles(canvas, {folder.path()}, onComposite);
    WaitForTiles();

    EXPECT_EQ(FComposite->FilenameList,
              (QStringList{folder.filePath("aaron_Zed.PNG"), photos[0], photos[1]}))
        << "the folder's photos in name order, letter case ignored";
    EXPECT_EQ(FComposite->TileBitmapList.size(), 3);

    // Beside the composite, or without photos, nothing happens.
    DropFiles(canvas, {photos[0]}, FEditor->ControlViewer()->PageToViewport({1, 1}).toPoint());
    DropFiles(canvas, {folder.filePath("notes.txt")}, onComposite);
    EXPECT_EQ(FComposite->FilenameList.size(), 3);
    EXPECT_TRUE(Tiles().Settled());
}

// The photo not available drawing's grey covers most of a tile.
bool MostlyUnavailableGrey(const QImage &ATile)
{
    int grey = 0, all = 0;
    for (int y = 0; y < ATile.height(); y += 3)
        for (int x = 0; x < ATile.width(); x += 3, ++all)
            grey += ATile.pixel(x, y) == QColor::fromRgba(TuLayerPaint::UnavailableColor).rgb();
    return grey * 2 > all;
}

TEST_F(EasyMode, ABadPhotoSpoilsOneTileAndIsNamedOnceAfterTheDrop)
{
    QStringList photos = Photos(3);
    // A text file named as a photo, sorted among the others.
    QFile bad(QDir(FDir.path()).filePath("Pupil1a_Doe.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a photo\n");
    bad.close();
    photos.append(bad.fileName());
    QStringList messages;
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        messages.append(ADlg.MessageText());
        ADlg.ClickButton(mrOk);
    });
    Select({FComposite});
    DropFiles(Find("DropComposite"), photos);
    EXPECT_TRUE(messages.isEmpty()) << "told once the tiles are made, not during the drop";
    WaitForTiles();

    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains(bad.fileName())) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("Pupil0_Doe")) << messages[0].toStdString();
    // Sequential order: Pupil0, Pupil1, Pupil1a (the bad one), Pupil2.
    ASSERT_EQ(FComposite->TileBitmapList.size(), 4);
    EXPECT_TRUE(HasColour(FComposite->TileBitmapList[0], QColor::fromHsv(0, 200, 220).rgb()));
    EXPECT_TRUE(HasColour(FComposite->TileBitmapList[1], QColor::fromHsv(40, 200, 220).rgb()));
    EXPECT_TRUE(MostlyUnavailableGrey(FComposite->TileBitmapList[2]));
    EXPECT_TRUE(HasColour(FComposite->TileBitmapList[3], QColor::fromHsv(80, 200, 220).rgb()));
    EXPECT_EQ(FComposite->FilenameList, photos) << "the photos stay listed for another try";
    EXPECT_EQ(Tiles().Problems().size(), 1);

    // Undo and redo bring the same tiles back without telling it again.
    FView.Undo();
    WaitForTiles();
    EXPECT_TRUE(Composite()->FilenameList.isEmpty());
    FView.Redo();
    WaitForTiles();
    FComposite = Composite();
    ASSERT_EQ(FComposite->TileBitmapList.size(), 4);
    EXPECT_TRUE(MostlyUnavailableGrey(FComposite->TileBitmapList[2]));
    EXPECT_TRUE(HasColour(FComposite->TileBitmapList[3], QColor::fromHsv(80, 200, 220).rgb()));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Tiles().Problems().size(), 1) << "remembered for an export to name";
}

TEST_F(EasyMode, PhotosAndFoldersArePickedWithoutDragging)
{
    const QStringList photos = Photos(3);
    const QStringList classPhotos = Photos(2, "Class 4b");
    QFile gif(QDir(FDir.path()).filePath("Logo.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.close();
    QFile(FDir.filePath("Class 4b/notes.txt")).open(QIODevice::WriteOnly);
    QList<TDlgPickerRequest> requests;
    QList<TDlgPickerAnswer> answers;
    TuDlgEx::SetPickerOverride([&](const TDlgPickerRequest &ARequest) {
        requests.append(ARequest);
        return answers.isEmpty() ? TDlgPickerAnswer{} : answers.takeFirst();
    });
    auto composite = [this] {
        for (int i = 0; i < FView.LayerCount(); ++i)
            if (FView.GetLayers(i)->LayerType() == TLayerType::Composite)
                return FView.GetLayers(i);
        return static_cast<TDocLayer *>(nullptr);
    };

    // Easy mode's step: nothing selected, the page's composite takes the files chosen,
    // the photos among them in the order given.
    ASSERT_TRUE(composite()->FilenameList.isEmpty());
    FView.SelectAll(false, false);
    answers.append({true, QString(), {photos[2], gif.fileName(), photos[0]}});
    FEditor->Commands().Update(); // as the idle time does
    FEditor->Command("ActionCompositeAddPhotos")->trigger();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Kind, TDlgPickerKind::FilesOpen);
    EXPECT_TRUE(requests[0].Filter.contains("*.jpeg") && requests[0].Filter.contains("*.PNG"));
    EXPECT_EQ(composite()->FilenameList, (QStringList{photos[2], photos[0]}));
    WaitForTiles();
    EXPECT_EQ(composite()->TileBitmapList.size(), 2);
    EXPECT_EQ(FEditor->Settings().PhotoFolder(), FDir.path());
    FEditor->Command("ActionUndo")->trigger();
    EXPECT_TRUE(composite()->FilenameList.isEmpty()) << "one undo step";
    FEditor->Command("ActionRedo")->trigger();
    EXPECT_EQ(composite()->FilenameList.size(), 2);

    // The composite's drop area: a folder, started where the last photos were; the
    // folder's photos in name order, as dropped.
    Select({composite()});
    answers.append({true, FDir.filePath("Class 4b")});
    QToolButton *folderButton = Find<QToolButton>("ButtonCompositeAddFolder");
    ASSERT_NE(folderButton, nullptr);
    folderButton->click();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].Kind, TDlgPickerKind::Dir);
    EXPECT_EQ(requests[1].Dir, FDir.path());
    EXPECT_EQ(composite()->FilenameList, classPhotos);
    Select({composite()});
    EXPECT_EQ(Find<QPlainTextEdit>("MemoComposite")->toPlainText(), classPhotos.join("\n"));
    EXPECT_EQ(FEditor->Settings().PhotoFolder(), FDir.path()) << "where the class folders lie";

    // Cancelled, or nothing that is a photo: the layer keeps its photos and no step is added.
    const int steps = FView.UndoList()->UndoCount();
    Find<QToolButton>("ButtonCompositeAddPhotos")->click();
    answers.append({true, QString(), {gif.fileName()}});
    Find<QToolButton>("ButtonCompositeAddPhotos")->click();
    EXPECT_EQ(requests.size(), 4);
    EXPECT_EQ(composite()->FilenameList, classPhotos);
    EXPECT_EQ(FView.UndoList()->UndoCount(), steps);

    // Without a composite there is nothing to add photos to.
    FView.Clear(false, false, false);
    FEditor->Commands().Update();
    EXPECT_FALSE(FEditor->Command("ActionCompositeAddPhotos")->isEnabled());
    EXPECT_FALSE(FEditor->Command("ActionCompositeAddFolder")->isEnabled());
}
