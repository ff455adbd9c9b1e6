// The home screen's way into work: pictures of pages drawn once and kept, recent layouts
// and templates as cards that open in the designer, and the Helpers card's keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>

#include "AppTestSupport.h"
#include "FormMainFixture.h"
#include "app/FormHome.h"
#include "app/FormMain.h"
#include "app/HomeCards.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/commands/DocCommands.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/files/FileDialog.h"
#include "editor/files/Mru.h"

using KvAppTest::FormMain;

namespace {

// A 2400 x 1800 page, white, with a red block in its right half.
QString WriteLayout(const QString &APath, TAlphaColor AColor = 0xFFFF0000)
{
    TDocView view;
    view.InitDocument(2400, 1800, true, false);
    view.SetDocumentColor(0xFFFFFFFF);
    TDocLayer *block = view.LayerAdd(TLayerType::Rectangle, 1200, 0, 1200, 1800);
    block->Fill = TBrush(TBrushKind::Solid, AColor);
    block->Stroke = TStrokeBrush(TBrushKind::None, 0xFF000000);
    EXPECT_TRUE(view.SaveToFile(APath));
    return APath;
}

bool Reddish(QColor AColor)
{
    return AColor.red() > 200 && AColor.green() < 60;
}

} // namespace

TEST(HomeCards, APagePictureIsDrawnOnceAndKeptUntilTheFileChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString layout = WriteLayout(dir.filePath("class.KvLayout"));
    TThumbnails first;
    first.Folder = dir.filePath("thumbnails");
    const QImage picture = first.OfFile(layout);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(213, 160)) << "the page's aspect within the picture's size";
    EXPECT_TRUE(Reddish(picture.pixelColor(160, 80)));
    EXPECT_EQ(picture.pixelColor(50, 80), QColor(Qt::white));
    EXPECT_EQ(first.Rendered, 1);
    EXPECT_EQ(QDir(first.Folder).entryList(QDir::Files).size(), 1);

    // Another run reads it from the folder.
    TThumbnails again;
    again.Folder = first.Folder;
    EXPECT_EQ(again.OfFile(layout).pixelColor(160, 80), picture.pixelColor(160, 80));
    EXPECT_EQ(again.Rendered, 0);

    // The file changed: a new picture, kept beside the old one.
    QTest::qWait(20);
    WriteLayout(layout, 0xFF0000FF);
    const QImage changed = again.OfFile(layout);
    EXPECT_EQ(again.Rendered, 1);
    EXPECT_GT(changed.pixelColor(160, 80).blue(), 200);
    EXPECT_EQ(QDir(first.Folder).entryList(QDir::Files).size(), 2);

    // What cannot be read has no picture, and none is kept.
    QFile broken(dir.filePath("broken.KvLayout"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("Version=KvLayout_v3\r\nSizeX=oops\r\n");
    broken.close();
    EXPECT_TRUE(again.OfFile(broken.fileName()).isNull());
    EXPECT_TRUE(again.OfFile(dir.filePath("gone.KvLayout")).isNull());
    EXPECT_EQ(QDir(first.Folder).entryList(QDir::Files).size(), 2);
}

TEST_F(FormMain, TheHomeScreenOffersRecentLayoutsAndTemplatesThatOpenInTheDesigner)
{
    QDir().mkpath(DocumentsDir());
    const QString a = WriteLayout(DocumentsDir() + "/Class 4a.KvLayout");
    const QString b = WriteLayout(DocumentsDir() + "/Class 4b.KvLayout", 0xFF00FF00);
    const QByteArray recent = QStringLiteral("RecentFiles=\"%1\",\"%2\",\"%3\"\r\n")
                                  .arg(b, DocumentsDir() + "/gone.KvLayout", a)
                                  .toUtf8();
    auto window = Start("DashboardUrl=\r\n" + recent);
    THomeWork &work = window->Home().Work();
    ASSERT_EQ(work.RecentCards().size(), 2) << "the missing file is left out";
    EXPECT_EQ(work.RecentCards()[0]->text(), "Class 4b");
    EXPECT_EQ(work.RecentCards()[1]->text(), "Class 4a");
    EXPECT_FALSE(window->findChild<QLabel *>("RecentEmpty")->isVisible());
    ASSERT_TRUE(WaitFor([&] { return !work.Busy(); }));
    EXPECT_TRUE(work.RecentCards()[0]->HasThumbnail());
    // Kept in the cache folder: the three templates and the two layouts.
    EXPECT_EQ(QDir(TAppGlobals::ThumbnailFolder()).entryList(QDir::Files).size(), 5);

    // A recent card opens its layout in the designer as the current file.
    QTest::mouseClick(work.RecentCards()[1], Qt::LeftButton);
    EXPECT_FALSE(window->HomeShown());
    EXPECT_EQ(window->Commands().FileDialog().OpenFilename(), a);
    ASSERT_EQ(window->DocView().LayerCount(), 1);

    // Back home, a template: a new layout without a file name.
    window->ShowHome();
    EXPECT_EQ(work.RecentCards()[0]->text(), "Class 4a") << "the list follows the recent files";
    QTest::mouseClick(window->findChild<QWidget *>("TemplateTeamPicture"), Qt::LeftButton);
    EXPECT_FALSE(window->HomeShown());
    EXPECT_TRUE(window->Commands().FileDialog().OpenFilename().isEmpty());
    bool team = false;
    for (int i = 0; i < window->DocView().LayerCount(); ++i)
        team |= window->DocView().GetLayers(i)->LayerType() == TLayerType::Team;
    EXPECT_TRUE(team);
}

TEST_F(FormMain, TheHelpersCardListsTheDesignersKeys)
{
    auto window = Start("DashboardUrl=\r\n");
    const QString keys = window->findChild<QLabel *>("ShortcutsHelpers")->text();
    for (const char *entry : {"Ctrl+D</b></td><td>Duplicate", "Ctrl+P</b></td><td>Print", "Ctrl+Z</b></td><td>Undo",
                              "Shift+F10", "Arrow keys"})
        EXPECT_TRUE(keys.contains(QLatin1String(entry))) << entry;
    EXPECT_TRUE(window->findChild<QLabel *>("ContentHelpers")->text().contains("useful tips"));
}
