// The home screen's own templates: the committed files are what the generator makes,
// the program carries them, and each loads as the page it claims to be.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "HomeTemplates.h"
#include "app/HomeCards.h"

namespace {

QByteArray ReadFile(const QString &AFilename)
{
    QFile file(AFilename);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pairs a template's name with the function that builds it into a view; only the two templates
// listed in CTemplates are rebuilt and compared against their files.
struct TTemplate
{
    const char *Name;
    void (*Make)(TDocView &);
};

const TTemplate CTemplates[] = {
    {"TeamPicture", KvHomeTemplates::MakeTeamPicture},
    {"NameTiles", KvHomeTemplates::MakeNameTiles},
};

// Looks the name up among the home screen's templates; an unknown name gives an empty path, which
// ReadFile turns into an empty array.
QString Resource(const char *AName)
{
    for (const THomeTemplate &t : TuHomeCards::Templates())
        if (t.Name == QLatin1String(AName))
            return t.Resource;
    return QString();
}

} // namespace

TEST(HomeTemplates, CommittedAndEmbeddedCopiesAreWhatTheGeneratorMakes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // examples/make-example.sh asks for the files themselves this way.
    const QString target = qEnvironmentVariable("KV_WRITE_HOME_TEMPLATES");
    for (const TTemplate &t : CTemplates) {
        SCOPED_TRACE(t.Name);
        const QString file = QLatin1String(t.Name) + ".KvLayout";
        // With KV_WRITE_HOME_TEMPLATES set, the file is written into that folder instead of the
        // temporary one.
        const QString path = QDir(target.isEmpty() ? dir.path() : target).filePath(file);
        TDocView view;
        t.Make(view);
        ASSERT_TRUE(view.SaveToFile(path));
        const QByteArray committed = ReadFile(QStringLiteral(KV_SOURCE_DIR "/examples/") + file);
        // The stored preview is a PNG of rendered text: its bytes follow the fonts.
        EXPECT_EQ(committed.left(committed.indexOf('\0')), ReadFile(path).left(ReadFile(path).indexOf('\0')))
            << "run examples/make-example.sh after changing the templates";
        // The embedded copy must equal the committed one byte for byte, preview included.
        EXPECT_EQ(ReadFile(Resource(t.Name)), committed);
    }
}

TEST(HomeTemplates, EachLoadsWithTheLayersItOffers)
{
    const struct
    {
        const char *Name;
        TLayerType Kind;
        QSize Page;
        const char *Placeholder;
    } cases[] = {
        {"ClassComposite", TLayerType::Composite, {3508, 2480}, "School="},
        {"TeamPicture", TLayerType::Team, {3000, 2400}, "Team="},
        {"NameTiles", TLayerType::Composite, {2480, 3508}, "School="},
    };
    // Three templates: ClassComposite besides the two the generator makes.
    ASSERT_EQ(TuHomeCards::Templates().size(), 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile file(Resource(c.Name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TDocView view;
        ASSERT_TRUE(view.LoadFromStream(file, QLatin1String(c.Name)).Opened());
        // The page size is rounded to whole pixels to compare with the table; NameTiles is A4
        // portrait, so its width and height are swapped relative to ClassComposite.
        EXPECT_EQ(QSize(qRound(view.Document()->Width()), qRound(view.Document()->Height())), c.Page);
        bool found = false;
        for (int i = 0; i < view.LayerCount(); ++i)
            found |= view.GetLayers(i)->LayerType() == c.Kind;
        EXPECT_TRUE(found);
        // The placeholder proves each template kept its own settings, such as Team= from
        // TeamPicture's placeholder text.
        EXPECT_TRUE(view.Placeholders.contains(QLatin1String(c.Placeholder)));
    }
}
