// Clicking dashboard links: templates once the document may go, files only inside the
// program's folder, web addresses only in the browser.
#include <gtest/gtest.h>

#include <QDir>

#include "AppTestSupport.h"
#include "app/DashboardLinks.h"
#include "document/DocLayer.h"
#include "document/DocView.h"

using KvAppTest::AppFixture;

// View starts as a 1000x800 page with one rectangle. OnConfirm counts each question and returns
// Agree. Template and file loads go through Loaded, which keeps failure messages. AppPath is a
// temporary program folder. Designer opens are counted and notes are kept.
class DashboardLinks : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(AppDir.isValid());
        View.InitDocument(1000, 800, true, false);
        View.LayerAdd(TLayerType::Rectangle, 10, 10, 100, 100);
        Links.OnConfirm = [this] {
            ++Confirms;
            return Agree;
        };
        Links.OnOpenTemplate = [this](QIODevice &AStream, const QString &AName) {
            return Loaded(View.LoadFromStream(AStream, AName));
        };
        Links.OnOpenFile = [this](const QString &APath) { return Loaded(View.LoadFromFile(APath)); };
        Links.AppPath = AppDir.path();
        Links.OnOpenDesigner = [this] { ++DesignerOpened; };
        Links.OnNote = [this](const QString &ANote) { Notes.append(ANote); };
    }

    // Each composite layer adds 1, since the comparison's bool converts to 0 or 1.
    int CompositeCount() const
    {
        int n = 0;
        for (int i = 0; i < View.LayerCount(); ++i)
            n += View.GetLayers(i)->LayerType() == TLayerType::Composite;
        return n;
    }

    // A layout file with one text layer.
    void WriteLayout(const QString &APath)
    {
        TDocView other;
        other.InitDocument(500, 400, true, false);
        other.LayerAdd(TLayerType::Text, 0, 0, 100, 50);
        QDir().mkpath(QFileInfo(APath).absolutePath());
        ASSERT_TRUE(other.SaveToFile(APath));
    }

    // Records the message of a failed load and passes the result on unchanged, so the link code
    // still sees the failure.
    TDocLoadResult Loaded(const TDocLoadResult &AResult)
    {
        if (AResult.Failed())
            Failures.append(AResult.Message());
        return AResult;
    }

    QTemporaryDir AppDir;
    TDocView View;
    TDashboardLinks Links;
    int Confirms = 0;
    bool Agree = true;
    QStringList Failures;
    QStringList Notes;
    int DesignerOpened = 0;
};

TEST_F(DashboardLinks, ATemplateLoadsOnceTheDocumentMayGoInAnyLetterCase)
{
    const struct
    {
        const char *Anchor;
        bool Names;
    } cases[] = {{"#openrc#restesselo_names1", true}, {"#OpenRC#RESTESSELO_NONAMES1", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Anchor);
        Confirms = 0;
        Links.LinkClick(QLatin1String(c.Anchor));
        EXPECT_EQ(Confirms, 1);
        EXPECT_EQ(CompositeCount(), 1);
        // 3508 is the A4 landscape width at 300 DPI: 297 / 25.4 * 300 = 3507.87, rounded.
        EXPECT_EQ(qRound(View.Document()->Width()), 3508);
        bool names = false;
        for (int i = 0; i < View.LayerCount(); ++i)
            names |= View.GetLayers(i)->CompositeTile.contains("[FilenamePart1]");
        EXPECT_EQ(names, c.Names);
    }
    // Each of the two loaded templates opened the designer once.
    EXPECT_EQ(DesignerOpened, 2);
    EXPECT_TRUE(Failures.isEmpty());
}

TEST_F(DashboardLinks, KeepingTheDocumentLeavesItUntouched)
{
    const QString before = View.SaveToText(false, false);
    // With the confirmation refused, neither the template nor the file replaces the document, and
    // the saved text stays the same.
    Agree = false;
    Links.LinkClick("#openrc#RESTESSELO_NAMES1");
    WriteLayout(AppDir.filePath("x.KvLayout"));
    Links.LinkClick("#open#x.KvLayout");
    EXPECT_EQ(Confirms, 2);
    EXPECT_EQ(View.SaveToText(false, false), before);
    EXPECT_EQ(DesignerOpened, 0);
}

TEST_F(DashboardLinks, AnUnknownTemplateIsReportedByTheLoaderAndOpensNoDesigner)
{
    const QString before = View.SaveToText(false, false);
    Links.LinkClick("#openrc#NO_SUCH_TEMPLATE");
    // The text comes from the loader through Loaded, not from the link code.
    EXPECT_EQ(Failures, QStringList{"NO_SUCH_TEMPLATE is not a Kavora layout."});
    EXPECT_EQ(View.SaveToText(false, false), before);
    EXPECT_EQ(DesignerOpened, 0);
}

TEST_F(DashboardLinks, FilesOpenOnlyFromInsideTheProgramsFolder)
{
    WriteLayout(AppDir.filePath("examples/Team.KvLayout"));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    WriteLayout(outside.filePath("secret.KvLayout"));
    // Two symbolic links inside the program folder that lead out of it, one to a file and one to a
    // folder.
    ASSERT_TRUE(QFile::link(outside.filePath("secret.KvLayout"), AppDir.filePath("link.KvLayout")));
    ASSERT_TRUE(QFile::link(outside.path(), AppDir.filePath("linkdir")));

    // Refused in turn: a parent-folder step, an absolute path, the file link, a path through the
    // folder link, and a path that steps down and then out twice.
    for (const char *refused : {"#open#../x.KvLayout", "#open#/etc/passwd", "#open#link.KvLayout",
                                "#open#linkdir/secret.KvLayout", "#open#examples/../../x.KvLayout"}) {
        Links.LinkClick(QLatin1String(refused));
        EXPECT_TRUE(Notes.last().startsWith("link refused")) << refused;
    }
    // Refusal comes before the confirmation, so no refused link asks anything.
    EXPECT_EQ(Confirms, 0) << "a refused file asks nothing";
    EXPECT_EQ(View.LayerCount(), 1);

    Links.LinkClick("#open#examples/Team.KvLayout");
    EXPECT_EQ(Confirms, 1);
    // The loaded file replaced the rectangle page with its single text layer.
    ASSERT_EQ(View.LayerCount(), 1);
    EXPECT_EQ(View.GetLayers(0)->LayerType(), TLayerType::Text);
    EXPECT_EQ(DesignerOpened, 1);

    // A missing file is the loader's to report; the designer stays closed.
    Links.LinkClick("#open#missing.KvLayout");
    // The confirmation is still asked (Agree is true); the failure comes only from the loader.
    EXPECT_EQ(Failures, QStringList{"missing.KvLayout cannot be opened: the file does not exist."});
    EXPECT_EQ(DesignerOpened, 1);
}

TEST_F(DashboardLinks, WebLinksOnlyOpenTheBrowser)
{
    const QString before = View.SaveToText(false, false);
    // Only the https and mailto addresses reach Opened through the browser override from
    // AppFixture. The javascript: and file: addresses and the unknown anchor open nothing and
    // leave the document alone.
    Links.LinkClick("https://kavora.app/news?id=3");
    Links.LinkClick("mailto:info@example.org");
    Links.LinkClick("javascript:alert(1)");
    Links.LinkClick("file:///etc/passwd");
    Links.LinkClick("#nothing");
    EXPECT_EQ(Opened, (QList<QUrl>{QUrl("https://kavora.app/news?id=3"), QUrl("mailto:info@example.org")}));
    EXPECT_EQ(Confirms, 0);
    EXPECT_EQ(View.SaveToText(false, false), before);
    EXPECT_EQ(DesignerOpened, 0);
}
