// Where image layers take their pictures from: the container, the disk, placeholders.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "RenderTestSupport.h"
#include "document/FileContainer.h"
#include "global/Errors.h"
#include "render/LayerPaint.h"
#include "render/PageCompositor.h"

using namespace KvRenderTest;

namespace {

QString WritePicture(const QTemporaryDir &ADir, const QString &AName, QRgb AColor)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(AColor);
    const QString path = ADir.filePath(AName);
    EXPECT_TRUE(img.save(path));
    return path;
}

TDocLayer *AddImage(TDocView &AView, const QString &AFileName)
{
    TDocLayer *image = AView.LayerAdd(TLayerType::Image, 0, 0, 80, 60);
    image->ImagePaintMode = TBmpPaintMode::Stretch;
    image->SetFileName(AFileName);
    return image;
}

} // namespace

TEST(ImageSource, EmbeddedPictureRendersAfterItsFileIsGone)
{
    QTemporaryDir dir;
    const QString photo = WritePicture(dir, "photo.png", 0xFF00A000);
    const QString layout = dir.filePath("page.KvLayout");
    {
        auto view = MakeView(80, 60);
        view->FileContainerItemTagStr = "T1";
        AddImage(*view, photo);
        // The picture went into the container under its name and the view's tag.
        ASSERT_EQ(view->FileContainer()->Count(), 1);
        EXPECT_EQ(view->FileContainer()->Items(0)->Filename, photo);
        EXPECT_EQ(view->FileContainer()->Items(0)->TagStr, "T1");
        ASSERT_TRUE(view->SaveToFile(layout));
    }
    ASSERT_TRUE(QFile::remove(photo));
    TDocView loaded;
    loaded.FileContainerItemTagStr = "T1";
    loaded.LoadFromFile(layout);
    ASSERT_EQ(loaded.LayerCount(), 1);
    QImage page;
    TPageCompositor::ScreenShot(loaded, page);
    EXPECT_EQ(page.size(), QSize(80, 60));
    EXPECT_TRUE(Near(At(page, 40, 30), 0xFF00A000));
    EXPECT_EQ(loaded.GetLayers(0)->Bitmap.size(), QSize(40, 30));
}

TEST(ImageSource, PlaceholderNamesLoadFromDiskByName)
{
    QTemporaryDir dir;
    const QString red = WritePicture(dir, "red.png", 0xFFFF0000);
    const QString blue = WritePicture(dir, "blue.png", 0xFF0000FF);
    auto view = MakeView(80, 60);
    view->Placeholders = QStringLiteral("Photo=%1\r\n").arg(red);
    TDocLayer *image = AddImage(*view, "[Photo]");
    // While replacement is off the name is taken as it is: nothing found.
    EXPECT_TRUE(image->Bitmap.isNull());
    view->SetReplacePlaceHolders(true);
    QImage page;
    TPageCompositor::ScreenShot(*view, page);
    EXPECT_TRUE(Near(At(page, 40, 30), 0xFFFF0000));
    EXPECT_EQ(view->FileContainer()->Count(), 0); // never embedded

    // The bitmap is kept while the resolved name stays: a changed file is not read again.
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(red));
    TPageCompositor::ScreenShot(*view, page);
    EXPECT_TRUE(Near(At(page, 40, 30), 0xFFFF0000));
    // A new value is a new name: read at the next paint.
    view->Placeholders = QStringLiteral("Photo=%1\r\n").arg(blue);
    TPageCompositor::ScreenShot(*view, page);
    EXPECT_TRUE(Near(At(page, 40, 30), 0xFF0000FF));

    // A name made by placeholders that does not exist is an error, not a missing image.
    view->Placeholders = QStringLiteral("Photo=%1\r\n").arg(dir.filePath("gone.png"));
    try {
        TPageCompositor::ScreenShot(*view, page);
        ADD_FAILURE() << "no error";
    } catch (const EKvError &e) {
        EXPECT_TRUE(e.Message().contains("gone.png")) << e.Message().toStdString();
    }
}

TEST(ImageSource, UndecodablePictureIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.jpg");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xFF\xD8\xFF\xE0 this is not a JPEG", 24));
    }
    auto view = MakeView(80, 60);
    TDocLayer *image = view->LayerAdd(TLayerType::Image, 0, 0, 80, 60);
    try {
        image->SetFileName(broken);
        ADD_FAILURE() << "no error";
    } catch (const EKvError &e) {
        EXPECT_TRUE(e.Message().contains(broken)) << e.Message().toStdString();
    }
    // The bytes that do not decode are not kept for saving, and painting fails too.
    EXPECT_EQ(view->FileContainer()->Count(), 0);
    QImage page;
    EXPECT_THROW(TPageCompositor::ScreenShot(*view, page), EKvError);
    // An editor's canvas asks for the failing layer to be drawn as missing instead, and
    // the layers above it still paint.
    TDocLayer *above = view->LayerAdd(TLayerType::Rectangle, 60, 0, 20, 20);
    above->Fill = TBrush(TBrushKind::Solid, 0xFF0000FF);
    TPageRenderOptions editor;
    editor.DrawFailedLayers = true;
    page = QImage(80, 60, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        EXPECT_NO_THROW(TPageCompositor::Paint(*view, p, editor));
    }
    EXPECT_EQ(page.pixelColor(70, 10), QColor(Qt::blue));
    int red = 0;
    for (int x = 0; x < 60; ++x)
        red += qRed(page.pixel(x, x * 59 / 79)) > 200 && qGreen(page.pixel(x, x * 59 / 79)) < 80;
    EXPECT_GT(red, 10) << "the missing-image cross";
    // A container item that does not decode fails the same way.
    TFileItem *item = view->FileContainer()->Add();
    item->Filename = "stored.png";
    item->Stream = "not a picture at all";
    EXPECT_THROW(image->SetFileName("stored.png"), EKvError);
}

TEST(ImageSource, APhotoThatCannotBeReadShowsNotAvailableWhereAsked)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.jpg");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a photo");
    }
    auto view = MakeView(300, 400);
    view->Placeholders = QStringLiteral("Photo=%1\r\n").arg(broken);
    TDocLayer *photo = view->LayerAdd(TLayerType::Image, 0, 0, 300, 300);
    photo->SetFileName("[Photo]");
    view->SetReplacePlaceHolders(true);
    AddRect(*view, 0, 300, 300, 100, 0xFF0000FF);
    QImage page;
    EXPECT_THROW(TPageCompositor::ScreenShot(*view, page), EKvError) << "export keeps the error by default";
    TPageRenderOptions tiles;
    tiles.DrawUnavailablePhotos = true;
    ASSERT_NO_THROW(TPageCompositor::ScreenShot(*view, page, tiles));
    EXPECT_TRUE(Near(At(page, 20, 20), TuLayerPaint::UnavailableColor)) << "neutral grey";
    EXPECT_TRUE(Near(At(page, 118, 140), TuLayerPaint::UnavailableInkColor)) << "the camera in the middle";
    EXPECT_TRUE(Near(At(page, 150, 350), 0xFF0000FF)) << "the layers after it";
    EXPECT_EQ(Count(page, [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }), 0)
        << "not the red cross of a missing picture";
    // A picture of the layout itself (no placeholder) keeps its error.
    EXPECT_THROW(photo->SetFileName(broken), EKvError);
    EXPECT_THROW(TPageCompositor::ScreenShot(*view, page, tiles), EKvError);
}

TEST(ImageSource, HiddenWhileMissingWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("later.png");
    auto view = MakeView(80, 60);
    view->HideMissingImages = true;
    TDocLayer *image = AddImage(*view, path);
    EXPECT_FALSE(image->Visible());
    WritePicture(dir, "later.png", 0xFF0000FF);
    image->SetFileName(path);
    EXPECT_TRUE(image->Visible());

    // A layer read from text is checked when the page is drawn: hidden before any of it shows.
    TDocLayer *other = view->LayerAddFromText(image->SaveToText(false), true);
    other->SetFileName(dir.filePath("missing.png"));
    other->SetVisible(true);
    QImage page;
    TPageCompositor::ScreenShot(*view, page);
    EXPECT_FALSE(other->Visible());
    EXPECT_EQ(Count(page, IsRedish), 0);
    EXPECT_TRUE(Near(At(page, 40, 30), 0xFF0000FF));
}
