// The dashboard's two example templates: the committed files are what the generator
// makes, the program carries them, and each loads as the template it claims to be.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "DashboardTemplates.h"
#include "app/DashboardLinks.h"
#include "document/FileContainer.h"

namespace {

struct TTemplate
{
    const char *Name;
    const char *File;
    void (*Make)(TDocView &);
    bool Names;
};

const TTemplate CTemplates[] = {
    {"RESTESSELO_NAMES1", "Restesselo_Names1.KvLayout", KvDashboardTemplates::MakeNames, true},
    {"RESTESSELO_NONAMES1", "Restesselo_NoNames1.KvLayout", KvDashboardTemplates::MakeNoNames, false},
};

QByteArray ReadAll(const QString &AFilename)
{
    QFile file(AFilename);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The layout text of a KvLayout file (before its first zero byte).
QByteArray LayoutText(const QByteArray &AFile)
{
    return AFile.left(AFile.indexOf('\0'));
}

} // namespace

TEST(DashboardTemplates, CommittedAndEmbeddedCopiesAreWhatTheGeneratorMakes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // examples/make-example.sh asks for the files themselves this way.
    const QString target = qEnvironmentVariable("KV_WRITE_DASHBOARD_TEMPLATES");
    for (const TTemplate &t : CTemplates) {
        SCOPED_TRACE(t.Name);
        const QString path = QDir(target.isEmpty() ? dir.path() : target).filePath(QLatin1String(t.File));
        TDocView view;
        t.Make(view);
        ASSERT_TRUE(view.SaveToFile(path));
        const QByteArray generated = ReadAll(path);
        // The stored preview is a PNG of rendered text: its bytes follow the fonts, the
        // layout text does not.
        EXPECT_EQ(LayoutText(ReadAll(QStringLiteral(KV_SOURCE_DIR "/examples/") + t.File)), LayoutText(generated))
            << "run examples/make-example.sh after changing the templates";
        EXPECT_EQ(ReadAll(TDashboardLinks::TemplateResource(QLatin1String(t.Name))),
                  ReadAll(QStringLiteral(KV_SOURCE_DIR "/examples/") + t.File));
    }
}

TEST(DashboardTemplates, LoadWithTheirCompositeAndItsPreview)
{
    for (const TTemplate &t : CTemplates) {
        SCOPED_TRACE(t.Name);
        QFile file(TDashboardLinks::TemplateResource(QString::fromLatin1(t.Name).toLower()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TDocView view;
        EXPECT_TRUE(view.LoadFromStream(file, QLatin1String(t.Name)).Opened());
        EXPECT_EQ(qRound(view.Document()->Width()), 3508);
        EXPECT_EQ(qRound(view.Document()->Height()), 2480);
        TDocLayer *composite = nullptr;
        for (int i = 0; i < view.LayerCount(); ++i)
            if (view.GetLayers(i)->LayerType() == TLayerType::Composite)
                composite = view.GetLayers(i);
        ASSERT_NE(composite, nullptr);
        EXPECT_EQ(composite->CompositeTile.contains(QStringLiteral("[FilenamePart1]")), t.Names);
        // The preview shows a tile without photos dropped yet.
        EXPECT_FALSE(composite->Bitmap.isNull());
        EXPECT_EQ(composite->Bitmap.width(), 600);
        EXPECT_TRUE(view.Placeholders.contains(QStringLiteral("School=")));
    }
}
