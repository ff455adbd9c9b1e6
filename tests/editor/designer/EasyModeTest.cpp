// Easy mode up to prepared tiles: the class composite template, photos dropped on the
// composite drop area or straight onto the composite on the canvas, the progress panel
// counting down, Cancel part-way, and a photo that does not decode.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "TilesTestSupport.h"
#include "PropTestSupport.h"
#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "editor/canvas/ControlViewer.h"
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
        for (int i = 0; i < FView.LayerCount(); ++i)
            if (FView.GetLayers(i)->LayerType() == TLayerType::Composite)
                FComposite = FView.GetLayers(i);
        ASSERT_NE(FComposite, nullptr);
        FView.UndoReset();
    }

    // Photos of distinct colours named Firstname_Lastname.jpg.
    QStringList Photos(int ACount, const QString &AFolder = QString())
    {
        QDir dir(FDir.path());
        if (!AFolder.isEmpty()) {
            dir.mkpath(AFolder);
            dir.cd(AFolder);
        }
        QStringList paths;
        for (int i = 0; i < ACount; ++i)
            paths.append(KvTilesTest::WritePhoto(dir, QString("Pupil%1_Doe.jpg").arg(i),
                                                 QColor::fromHsv(i * 40 % 360, 200, 220).rgb()));
        return paths;
    }

    // Watches the progress panel while it is up: its messages, in order, and the text
    // in its bar. With ACancelAt the panel's Cancel is clicked once that many tiles are done.
    void WatchProgress(int ACancelAt = -1)
    {
        Answer([this, ACancelAt](TuDlgEx &ADlg) {
            FPanelTitle = ADlg.Title();
            auto *timer = new QTimer(FEditor.get());
            timer->setInterval(0);
            // The panel goes with the preparation; the timer must not outlive it.
            QPointer<TuDlgEx> dlg(&ADlg);
            QObject::connect(timer, &QTimer::timeout, timer, [this, timer, dlg, ACancelAt] {
                if (!dlg || !dlg->IsShown()) {
                    timer->deleteLater();
                    return;
                }
                if (FMessages.isEmpty() || FMessages.constLast() != dlg->MessageText())
                    FMessages.append(dlg->MessageText());
                if (!dlg->ProgressText().isEmpty())
                    FBarText = dlg->ProgressText();
                if (ACancelAt >= 0 && dlg->ProgressValue() >= ACancelAt && dlg->ModalResult() == mrNone)
                    dlg->ClickButton(mrCancel);
            });
            timer->start();
        });
    }

    bool PanelGone() const { return !FEditor->window()->findChild<QWidget *>("DlgVeil"); }

    QTemporaryDir FDir;
    TDocLayer *FComposite = nullptr;
    QString FPanelTitle, FBarText;
    QStringList FMessages;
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

TEST_F(EasyMode, PhotosDroppedOnTheCompositeAreaPrepareTheTiles)
{
    QStringList photos = Photos(3);
    QFile gif(QDir(FDir.path()).filePath("Logo.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write("GIF89a");
    gif.close();
    Select({FComposite});
    WatchProgress();
    DropFiles(Find("DropComposite"), {photos[0], gif.fileName(), photos[1]});

    EXPECT_EQ(FComposite->FilenameList, (QStringList{photos[0], photos[1]}));
    ASSERT_EQ(FComposite->TileBitmapList.size(), 2);
    EXPECT_TRUE(HasColour(FComposite->TileBitmapList[0], QColor::fromHsv(0, 200, 220).rgb())) << "the first photo";
    EXPECT_TRUE(HasColour(FComposite->TileBitmapList[1], QColor::fromHsv(40, 200, 220).rgb())) << "the second photo";
    EXPECT_EQ(FPanelTitle, TuCompositeTiles::CTitle);
    EXPECT_EQ(FMessages.value(0), "2 tiles remaining...");
    EXPECT_TRUE(FMessages.contains("1 tiles remaining...")) << FMessages.join(" | ").toStdString();
    EXPECT_TRUE(FBarText.startsWith("Remaining time ")) << FBarText.toStdString();
    EXPECT_TRUE(PanelGone());
    EXPECT_EQ(FView.UndoList()->UndoCount(), 1) << "the drop is one undo step";

    // Files without a photo among them leave the layer's photos as they are.
    Select({FComposite});
    EXPECT_EQ(Find<QPlainTextEdit>("MemoComposite")->toPlainText(), photos[0] + "\n" + photos[1]);
    DropFiles(Find("DropComposite"), {gif.fileName()});
    EXPECT_EQ(FComposite->FilenameList.size(), 2);
}

TEST_F(EasyMode, CancelStopsWithinOneTileAndLeavesTheDocumentWhole)
{
    const QStringList photos = Photos(8);
    Select({FComposite});
    WatchProgress(3);
    DropFiles(Find("DropComposite"), photos);

    const qsizetype made = FComposite->TileBitmapList.size();
    EXPECT_GE(made, 3);
    EXPECT_LE(made, 4) << "at most the tile under way when Cancel came is finished";
    EXPECT_EQ(FComposite->FilenameList, photos);
    EXPECT_EQ(FMessages.value(0), "8 tiles remaining...");
    EXPECT_TRUE(PanelGone());
    // The page still draws (made tiles, then the stored preview or fillers) and saves.
    FEditor->ControlViewer()->viewport()->repaint();
    TDocView copy;
    copy.LoadFromText(FView.SaveToText(false, false), false);
    ASSERT_EQ(copy.LayerCount(), FView.LayerCount());

    // Preparing again without Cancel gives every tile.
    Select({FComposite});
    DropFiles(Find("DropComposite"), photos);
    EXPECT_EQ(FComposite->TileBitmapList.size(), 8);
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
    WatchProgress();
    DropFiles(canvas, {folder.path()}, onComposite);

    EXPECT_EQ(FComposite->FilenameList,
              (QStringList{folder.filePath("aaron_Zed.PNG"), photos[0], photos[1]}))
        << "the folder's photos in name order, letter case ignored";
    EXPECT_EQ(FComposite->TileBitmapList.size(), 3);
    EXPECT_EQ(FPanelTitle, TuCompositeTiles::CTitle);

    // Beside the composite, or without photos, nothing happens.
    FComposite->TileBitmapList.clear();
    DropFiles(canvas, {photos[0]}, FEditor->ControlViewer()->PageToViewport({1, 1}).toPoint());
    DropFiles(canvas, {folder.filePath("notes.txt")}, onComposite);
    EXPECT_EQ(FComposite->FilenameList.size(), 3);
    EXPECT_TRUE(FComposite->TileBitmapList.isEmpty());
}

TEST_F(EasyMode, APhotoThatDoesNotDecodeIsReported)
{
    QStringList photos = Photos(1);
    QFile broken(QDir(FDir.path()).filePath("Broken_Photo.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(2000, 'x'));
    broken.close();
    photos.prepend(broken.fileName());
    Select({FComposite});
    QString message;
    // The progress panel first, then the message.
    Answer([&](TuDlgEx &) {
        Answer([&](TuDlgEx &ADlg) {
            message = ADlg.MessageText();
            ADlg.ClickButton(mrOk);
        });
    });
    DropFiles(Find("DropComposite"), photos);
    EXPECT_TRUE(message.contains("Broken_Photo.jpg")) << message.toStdString();
    EXPECT_TRUE(PanelGone());
    EXPECT_EQ(FComposite->FilenameList, photos) << "the photos stay listed for another try";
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
