// kavora-render with photos stored turned (--auto-orient) and framed by the face
// (--face-align): what is named on stderr, what --strict does, what the page shows.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FaceFixtures.h"
#include "TestSupport.h"
#include "TilesTestSupport.h"
#include "composite/Examples.h"
#include "document/DocView.h"
#include "grid/Composer.h"

namespace {

using namespace KvTilesTest;

class PortraitCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir(FDir.path()).mkpath("class"));
    }

    QString Path(const QString &AName) const { return FDir.filePath(AName); }

    void Write(const QString &AName, const QByteArray &ABytes)
    {
        QFile file(Path("class/" + AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }

    // The class example as a layout made before the option: photos as stored.
    QString AsStored()
    {
        const QString path = Path("stored.KvLayout");
        if (!QFile::exists(path)) {
            TDocView layout;
            EXPECT_EQ(layout.LoadFromFile(TuExamples::ClassCompositeTemplate()).Status,
                      TDocLoadStatus::Opened);
            layout.AutoOrient = false;
            EXPECT_TRUE(layout.SaveToFile(path));
        }
        return path;
    }

    // The tool with a face cache of the test's own.
    KvTest::TToolRun Tool(const QStringList &AArgs)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), Path("cache"));
        return KvTest::RunTool(QStringLiteral(KV_RENDER_EXE), AArgs, env);
    }
    KvTest::TToolRun Run(const QStringList &AArgs)
    {
        return Tool(QStringList{"composite", AsStored(), "--photos", Path("class")} + AArgs);
    }

    QTemporaryDir FDir;
};

// The top of the photo frame of the example's tile ACell of ACount (its tile layout
// is 600 x 800 with the photo from (25, 25)).
QColor PhotoTop(const QImage &APage, int ACell, int ACount)
{
    const QRectF area(120, 370, 3507.874f - 240, 2480.315f - 370 - 90);
    TComposer grid;
    grid.UpdateItems(ACount, ACount, area.width(), area.height(), 600.0 / 800.0, TComposerAlign::Center,
                     TComposerAlign::Center);
    const QRectF cell = grid.Items(ACell).AsRectF().translated(area.topLeft());
    const QPointF at = cell.topLeft() + QPointF(300, 80) * (cell.width() / 600.0);
    return APage.pixelColor(int(at.x()), int(at.y()));
}

} // namespace

TEST_F(PortraitCommand, APhotoStoredRotatedIsNamedUntilAutoOrientTurnsItUpright)
{
    // A vertical shot, red above blue, stored turned with EXIF 6; the example orders by
    // the second name part: 0042 before Bo.
    QImage upright(300, 400, QImage::Format_RGB32);
    upright.fill(Qt::blue);
    QPainter(&upright).fillRect(0, 0, 300, 200, Qt::red);
    Write("IMG_0042.JPG", KvFaces::WithOrientation(KvFaces::Jpeg(KvFaces::StoredFor(upright, 6)), 6));
    WritePhoto(QDir(Path("class")), "Al_Bo.jpg", Palette(0), QSize(300, 400));

    const KvTest::TToolRun plain = Run({"--out", Path("plain.png")});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
    EXPECT_TRUE(plain.Err.contains("kavora-render: IMG_0042.JPG is stored rotated (EXIF 6); use --auto-orient"))
        << plain.Err.toStdString();
    EXPECT_TRUE(plain.Out.contains("1 stored rotated")) << plain.Out.toStdString();
    // The tile layout turns the landscape pixels a quarter to the left: upside down.
    EXPECT_GT(PhotoTop(QImage(Path("plain.png")), 0, 2).blue(), 150);

    const KvTest::TToolRun strict = Run({"--out", Path("strict.png"), "--strict"});
    EXPECT_EQ(strict.ExitCode, 1);
    EXPECT_FALSE(QFile::exists(Path("strict.png")));

    const KvTest::TToolRun upright2 = Run({"--out", Path("upright.png"), "--auto-orient", "--strict"});
    ASSERT_EQ(upright2.ExitCode, 0) << upright2.Err.toStdString();
    EXPECT_FALSE(upright2.Err.contains("rotated")) << upright2.Err.toStdString();
    const QColor top = PhotoTop(QImage(Path("upright.png")), 0, 2);
    EXPECT_GT(top.red(), 150);
    EXPECT_LT(top.blue(), 100);
}

TEST_F(PortraitCommand, FaceAlignNamesPhotosWithoutAFaceAndDrawsTheSameFromTheCache)
{
    ASSERT_FALSE(KvFaces::Portrait().isNull()) << "the test portrait is missing: run scripts/setup.sh";
    Write("Anna_Adler.jpg", KvFaces::Jpeg(KvFaces::PortraitPhoto({480, 720}, 1.25, {-120, 250})));
    Write("Sil_Houette.jpg", KvFaces::Jpeg(KvFaces::Silhouette({480, 720})));

    const KvTest::TToolRun cold = Run({"--out", Path("cold.png"), "--face-align"});
    ASSERT_EQ(cold.ExitCode, 0) << cold.Err.toStdString();
    EXPECT_TRUE(cold.Err.contains("kavora-render: Sil_Houette.jpg: no face found")) << cold.Err.toStdString();
    // Two photos share an A4 page: a 480 x 720 photo framed by its face is far too small.
    EXPECT_TRUE(cold.Err.contains(QRegularExpression("kavora-render: Anna_Adler.jpg: face framed at [0-9]+ DPI in print")))
        << cold.Err.toStdString();
    EXPECT_TRUE(cold.Out.contains("2 with face findings")) << cold.Out.toStdString();
    QDirIterator entries(Path("cache/Kavora/faces"), {QStringLiteral("*.json")}, QDir::Files,
                         QDirIterator::Subdirectories);
    int kept = 0;
    while (entries.hasNext()) {
        entries.next();
        ++kept;
    }
    EXPECT_EQ(kept, 2) << "one entry per photo";

    // With the faces known the page is the same, pixel for pixel; without framing not.
    const KvTest::TToolRun warm = Run({"--out", Path("warm.png"), "--face-align", "--strict"});
    ASSERT_EQ(warm.ExitCode, 0) << "face findings never fail: " << warm.Err.toStdString();
    EXPECT_EQ(QImage(Path("warm.png")), QImage(Path("cold.png")));
    const KvTest::TToolRun plain = Run({"--out", Path("plain.png")});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
    EXPECT_NE(QImage(Path("plain.png")), QImage(Path("cold.png")));
}

TEST_F(PortraitCommand, SchoolNamesRotatedPhotosBeforeWritingAndReportsWhatFramingByTheFaceFound)
{
    ASSERT_FALSE(KvFaces::Portrait().isNull()) << "the test portrait is missing: run scripts/setup.sh";
    const QImage face = KvFaces::PortraitPhoto({480, 720}, 1.25, {-120, 250});
    Write("Adler.jpg", KvFaces::Jpeg(face));
    Write("Berg.jpg", KvFaces::Jpeg(KvFaces::Silhouette({480, 720})));
    Write("Cole.jpg", KvFaces::WithOrientation(KvFaces::Jpeg(KvFaces::StoredFor(face, 6)), 6));
    QFile index(Path("index.txt"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    for (const char *name : {"Adler", "Berg", "Cole"})
        index.write(QStringLiteral("Oak\tclass\t%1.jpg\t4\t%1\tAl\t4A\t\t\t\t\t\t\r\n").arg(name).toUtf8());
    index.close();
    // The findings of a run's report as "kind line: text".
    const auto findings = [this](const QString &AOut) {
        QFile file(Path(AOut + ".json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AOut.toStdString();
        QStringList found;
        for (const QJsonValue &g : QJsonDocument::fromJson(file.readAll()).object().value("groups").toArray())
            for (const QJsonValue &f : g.toObject().value("findings").toArray())
                found.append(QStringLiteral("%1 %2: %3")
                                 .arg(f.toObject().value("kind").toString())
                                 .arg(f.toObject().value("line").toInt())
                                 .arg(f.toObject().value("text").toString()));
        return found;
    };
    const auto school = [this](const QString &AOut, const QStringList &AOptions) {
        return Tool(QStringList{"school", AsStored(), "--index", Path("index.txt"), "--out-dir",
                                Path(AOut), "--report", Path(AOut + ".json"), "--format", "png"} +
                    AOptions);
    };

    // The photo stored turned is found before anything is written.
    const KvTest::TToolRun strict = school("strict", {"--strict"});
    EXPECT_EQ(strict.ExitCode, 3) << strict.Err.toStdString();
    EXPECT_TRUE(findings("strict").contains("turnedPhoto 3: stored rotated (EXIF 6); use --auto-orient"))
        << findings("strict").join("\n").toStdString();
    EXPECT_TRUE(strict.Out.contains("turnedPhoto 1")) << strict.Out.toStdString();

    // Upright and framed by the face, in worker processes: what framing found is in the
    // report, nothing about orientation.
    const KvTest::TToolRun aligned = school("aligned", {"--auto-orient", "--face-align", "--jobs", "2"});
    ASSERT_EQ(aligned.ExitCode, 0) << aligned.Err.toStdString();
    const QStringList found = findings("aligned");
    EXPECT_TRUE(found.contains("faceFraming 2: no face found")) << found.join("\n").toStdString();
    EXPECT_FALSE(found.join("\n").contains("turnedPhoto")) << found.join("\n").toStdString();
    EXPECT_TRUE(found.join("\n").contains(QRegularExpression("faceFraming 3: face framed at [0-9]+ DPI in print")))
        << "the photo stored turned is framed upright: " << found.join("\n").toStdString();
    // Framing by the face changes the page; the same options drawn here give the same.
    const KvTest::TToolRun upright = school("upright", {"--auto-orient", "--jobs", "1"});
    ASSERT_EQ(upright.ExitCode, 0) << upright.Err.toStdString();
    EXPECT_FALSE(findings("upright").join("\n").contains("faceFraming"));
    const QImage alignedPage(Path("aligned/4A.png"));
    ASSERT_FALSE(alignedPage.isNull());
    EXPECT_NE(alignedPage, QImage(Path("upright/4A.png")));
    const KvTest::TToolRun here = school("here", {"--auto-orient", "--face-align", "--jobs", "1"});
    ASSERT_EQ(here.ExitCode, 0) << here.Err.toStdString();
    EXPECT_EQ(QImage(Path("here/4A.png")), alignedPage);
    EXPECT_EQ(findings("here"), found);

    // The options are inputs of a page: --resume without them makes it again, with them keeps it.
    const KvTest::TToolRun kept = school("aligned", {"--auto-orient", "--face-align", "--resume"});
    EXPECT_TRUE(kept.Out.contains("1 unchanged, kept")) << kept.Out.toStdString();
    EXPECT_EQ(findings("aligned"), found) << "a kept page keeps its findings";
    const KvTest::TToolRun remade = school("aligned", {"--auto-orient", "--resume"});
    EXPECT_FALSE(remade.Out.contains("kept")) << remade.Out.toStdString();
}
