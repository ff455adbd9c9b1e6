// kavora-render school end to end: pages per group with the staff first and every name
// under its photo (read back from the pages: a flat colour per person, a QR code of the
// person's values), the page values, the same pages from worker processes, the
// report, bad rows, Windows-1252 data, PDF and the usage errors.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "Decode.h"
#include "PdfInfo.h"
#include "QtPrinters.h"
#include "SchoolFixture.h"
#include "TestSupport.h"

namespace {

using namespace KvSchoolTest;

using TRun = KvTest::TToolRun;

// The tool in a German session: names sort as German does.
TRun RunTool(const QStringList &AArgs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "de_DE.UTF-8");
    return KvTest::RunTool(QStringLiteral(KV_RENDER_EXE), AArgs, env);
}

QColor ColourAt(const QImage &AImage, QPointF APoint)
{
    return QColor::fromRgb(AImage.pixel(APoint.toPoint()));
}

bool Near(const QColor &A, QRgb AExpected, int ATolerance = 10)
{
    const QColor e = QColor::fromRgb(AExpected);
    return std::abs(A.red() - e.red()) <= ATolerance && std::abs(A.green() - e.green()) <= ATolerance &&
           std::abs(A.blue() - e.blue()) <= ATolerance;
}

QString CodeIn(const QImage &APage, const QRectF &ARect)
{
    const QImage crop = APage.copy(ARect.adjusted(-6, -6, 6, 6).toAlignedRect());
    return KvTest::Decode(crop, ZXing::BarcodeFormat::QRCode, false).Text;
}

class SchoolCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FPersons = PlantedSchool();
        FIndex = WriteSchool(QDir(FDir.path()), FPersons);
        FTemplate = WriteTemplate(QDir(FDir.path()));
        ASSERT_FALSE(FIndex.isEmpty());
        ASSERT_FALSE(FTemplate.isEmpty());
    }
    QString Path(const QString &AName) const { return FDir.filePath(AName); }

    // Checks a written page: the persons in page order (indexes into FPersons) with
    // their photo and code in the cells, and the page's code.
    void CheckPage(const QImage &APage, const QList<int> &APersons, const QString &APageCode)
    {
        ASSERT_EQ(APage.size(), QSize(CPageW, CPageH));
        EXPECT_EQ(CodeIn(APage, CPageCode), APageCode);
        const QList<QRectF> cells = Cells(int(APersons.size()));
        ASSERT_EQ(cells.size(), APersons.size());
        for (int i = 0; i < APersons.size(); ++i) {
            const TPerson &p = FPersons.at(APersons.at(i));
            if (p.Photo)
                EXPECT_TRUE(Near(ColourAt(APage, InCell(cells.at(i), CTilePhoto).center()), ColourOf(APersons.at(i))))
                    << "photo of " << p.Last.toStdString() << " in cell " << i;
            EXPECT_EQ(CodeIn(APage, InCell(cells.at(i), CTileCode)), p.Title + "|" + p.First + "|" + p.Last)
                << "cell " << i;
        }
    }

    QTemporaryDir FDir;
    QList<TPerson> FPersons;
    QString FIndex, FTemplate;
};

// Staff first, then by last and first name as German sorts them (Ö with O).
const QList<int> C4A{0, 3, 4, 5, 2, 6, 1};
const QList<int> C4B{7, 10, 9, 8};
const QList<int> C5C{11};

TEST_F(SchoolCommand, PagesShowTheStaffFirstAndEveryNameUnderItsPhoto)
{
    const TRun run = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("pages"), "--format", "png",
                              "--jobs", "1", "--set", "Volume=Oak Yearbook"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << "no bar when stderr is not a terminal: " << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("3 groups, 12 persons by Homeroom")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("Wrote 3 pages")) << run.Out.toStdString();
    CheckPage(QImage(Path("pages/4A.png")), C4A, QStringLiteral("4A|Hélène Dvořák|4|4A|Oak Yearbook|7"));
    CheckPage(QImage(Path("pages/4B.png")), C4B, "4B|Jean-Marc Okonkwo|4|4B|Oak Yearbook|4");
    CheckPage(QImage(Path("pages/5C.png")), C5C, "5C|Ms Park|5|5C|Oak Yearbook|1");

    // Worker processes draw the very same pages.
    const TRun workers = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("workers"), "--format",
                                  "png", "--jobs", "2", "--set", "Volume=Oak Yearbook"});
    ASSERT_EQ(workers.ExitCode, 0) << workers.Err.toStdString();
    for (const char *page : {"4A.png", "4B.png", "5C.png"})
        EXPECT_EQ(QImage(Path("pages/") + page), QImage(Path("workers/") + page)) << page;
    EXPECT_EQ(QDir(Path("workers")).entryList(QDir::Files).size(), 3);

    // Grouped by grade, with the teacher's rows on the page of their "Faculty" grade.
    const TRun byGrade = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("grades"), "--format",
                                  "png", "--group-by", "GRADE", "--jobs", "1"});
    ASSERT_EQ(byGrade.ExitCode, 0) << byGrade.Err.toStdString();
    EXPECT_EQ(QDir(Path("grades")).entryList(QDir::Files, QDir::Name), QStringList({"4.png", "5.png", "Faculty.png"}));
    CheckPage(QImage(Path("grades/Faculty.png")), {0, 7}, "Faculty|Hélène Dvořák|Faculty|4A|Oak 2025|2");
}

TEST_F(SchoolCommand, ThePreflightReportsWhatWasPlantedBeforeWriting)
{
    const TRun strict = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("pages"), "--strict",
                                 "--report", Path("report.json")});
    EXPECT_EQ(strict.ExitCode, 1);
    EXPECT_TRUE(strict.Err.contains("6 preflight finding(s)")) << strict.Err.toStdString();
    EXPECT_FALSE(QDir(Path("pages")).exists()) << "--strict writes no page";
    // The table names the person and the photo as the data does.
    for (const QString &row : {QStringLiteral("Ayşe Ünal"), QStringLiteral("4B/P09.jpg"),
                               QStringLiteral("photo file not found"), QStringLiteral("4B/EXTRA.jpg"),
                               QStringLiteral("no row names this photo"), QStringLiteral("same name as line 5"),
                               QStringLiteral("the only person in the group")})
        EXPECT_TRUE(strict.Out.contains(row)) << row.toStdString() << "\n" << strict.Out.toStdString();
    EXPECT_FALSE(strict.Out.contains("4A/P02.jpg")) << "nothing about the sound rows";

    QFile file(Path("report.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(report.value("totals").toObject().value("findings").toInt(), 6);
    const QJsonArray groups = report.value("groups").toArray();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).toObject().value("file").toString(), "4A.jpg");
    QStringList kinds;
    for (const QJsonValue &g : groups)
        for (const QJsonValue &f : g.toObject().value("findings").toArray())
            kinds.append(f.toObject().value("kind").toString() + ":" +
                         QString::number(f.toObject().value("line").toInt()));
    EXPECT_EQ(kinds, QStringList({"duplicatePerson:6", "shrunkName:7", "missingPhoto:9", "unnamedPhoto:0",
                                  "lowResolution:10", "singlePerson:12"}));
}

TEST_F(SchoolCommand, MalformedRowsStopTheRunUnlessSkipped)
{
    const QString index = WriteSchool(QDir(FDir.path()), FPersons,
                                      {"Oak 2025\t4A\t\"P13.jpg\t4\tLee\tAnn\t4A", // line 13: a quote never closes
                                       "Oak 2025\t../elsewhere\tP14.jpg\t4\tFox\tCy\t4A"}); // 14: leaves the folder
    const TRun stopped = RunTool({"school", FTemplate, "--index", index, "--out-dir", Path("pages"), "--report",
                                  Path("report.json")});
    EXPECT_EQ(stopped.ExitCode, 1);
    EXPECT_TRUE(stopped.Err.contains(index + ":13: unbalanced quotes")) << stopped.Err.toStdString();
    EXPECT_TRUE(stopped.Err.contains(index + ":14: the photo \"../elsewhere/P14.jpg\" lies outside"))
        << stopped.Err.toStdString();
    EXPECT_FALSE(QDir(Path("pages")).exists());
    EXPECT_FALSE(QFile::exists(Path("report.json"))) << "nothing is written";

    const TRun skipped = RunTool({"school", FTemplate, "--index", index, "--out-dir", Path("pages"),
                                  "--skip-bad-rows", "--jobs", "1"});
    ASSERT_EQ(skipped.ExitCode, 0) << skipped.Err.toStdString();
    EXPECT_TRUE(skipped.Out.contains("Skipped line 13: unbalanced quotes")) << skipped.Out.toStdString();
    EXPECT_TRUE(skipped.Out.contains("Skipped line 14:")) << skipped.Out.toStdString();
    EXPECT_EQ(QDir(Path("pages")).entryList(QDir::Files).size(), 3);
}

TEST_F(SchoolCommand, Windows1252DataWithAHeaderRow)
{
    ASSERT_TRUE(WritePhoto(Path("7A/z.jpg"), ColourOf(0), QSize(840, 480)));
    ASSERT_TRUE(WritePhoto(Path("7A/b.jpg"), ColourOf(1), QSize(840, 480)));
    QFile csv(Path("class.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("First Name,Last Name,Image Folder,Image File Name,Homeroom,Title\r\n"
              "Zo\xEB,Lef\xE8vre,7A,z.jpg,7A,\r\n"
              "Bj\xF6rn,\"\xC5" "berg, Jr.\",7A,b.jpg,7A,\r\n");
    csv.close();
    const TRun run = RunTool({"school", FTemplate, "--index", csv.fileName(), "--out-dir", Path("pages"), "--format",
                              "png", "--jobs", "1"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QImage page(Path("pages/7A.png"));
    const QList<QRectF> cells = Cells(2);
    EXPECT_EQ(CodeIn(page, InCell(cells.at(0), CTileCode)), QStringLiteral("|Björn|Åberg, Jr."));
    EXPECT_EQ(CodeIn(page, InCell(cells.at(1), CTileCode)), QStringLiteral("|Zoë|Lefèvre"));
    EXPECT_TRUE(Near(ColourAt(page, InCell(cells.at(1), CTilePhoto).center()), ColourOf(0)));
}

TEST_F(SchoolCommand, PdfPagesHaveThePhysicalSizeOneFilePerGroupOrOneForAll)
{
    const TRun each = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("pdf"), "--format", "pdf",
                               "--jobs", "1"});
    ASSERT_EQ(each.ExitCode, 0) << each.Err.toStdString();
    for (const char *name : {"4A.pdf", "4B.pdf", "5C.pdf"}) {
        const KvTest::TPdfInfo info = KvTest::ReadPdfInfo(Path("pdf/") + name);
        EXPECT_EQ(info.PageSizes, QList<QSizeF>({QSizeF(720, 480)})) << name << ": 1500 x 1000 px at 150 DPI";
        EXPECT_EQ(info.Images, QList<QSize>({QSize(CPageW, CPageH)})) << name;
    }
    // One file in group order, assembled from the workers' pages.
    const TRun one = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("one"), "--single-pdf",
                              "--jobs", "2"});
    ASSERT_EQ(one.ExitCode, 0) << one.Err.toStdString();
    EXPECT_EQ(QDir(Path("one")).entryList(QDir::Files), QStringList({"school.pdf"}));
    const KvTest::TPdfInfo info = KvTest::ReadPdfInfo(Path("one/school.pdf"));
    EXPECT_EQ(info.PageSizes, QList<QSizeF>(3, QSizeF(720, 480)));
    EXPECT_EQ(info.ImagePages, QList<int>({1, 2, 3}));
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "150", "-f", "3", "-l", "3", "-png", Path("one/school.pdf"),
                                             Path("one/p")}),
              0);
    CheckPage(QImage(Path("one/p-3.png")), C5C, "5C|Ms Park|5|5C|Oak 2025|1");
}

TEST_F(SchoolCommand, UsageAndInputErrors)
{
    struct TCase
    {
        QStringList Args;
        int ExitCode;
        QString Says;
    };
    const QString out = Path("out");
    const TCase cases[] = {
        {{"school", FTemplate, "--out-dir", out}, 2, "--index"},
        {{"school", FTemplate, "--index", FIndex}, 2, "--out-dir"},
        {{"school", "--index", FIndex, "--out-dir", out}, 2, "TEMPLATE"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", out, "--format", "gif"}, 2, "gif"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", out, "--single-pdf", "--format", "png"}, 2,
         "--single-pdf"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", out, "--jobs", "0"}, 2, "--jobs"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", out, "--group-by", "Shoe Size"}, 2, "Shoe Size"},
        {{"school", FTemplate, "--index", Path("none.txt"), "--out-dir", out}, 1, "none.txt"},
        {{"school", Path("none.KvLayout"), "--index", FIndex, "--out-dir", out}, 1, "none.KvLayout"},
    };
    for (const TCase &c : cases) {
        const TRun run = RunTool(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Args.join(' ').toStdString() << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
    }
    EXPECT_FALSE(QDir(out).exists());
}

} // namespace
