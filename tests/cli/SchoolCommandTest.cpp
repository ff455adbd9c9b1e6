// kavora-render school end to end: pages per group with the staff first and every name
// under its photo (read back from the pages: a flat colour per person, a QR code of the
// person's values), the page values, the same pages from worker processes and from
// shards, the report and every planted finding, stale pages and --resume, the order of
// names in several locales, Ctrl-C, bad rows, Windows-1252 data, PDF and the exit codes.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>

#include "Decode.h"
#include "PdfInfo.h"
#include "QtPrinters.h"
#include "SchoolFixture.h"
#include "TestSupport.h"

namespace {

using namespace KvSchoolTest;

using TRun = KvTest::TToolRun;

// The whole session environment is copied and only LC_ALL is replaced, so every child run differs
// from the test's session only in its locale.
QProcessEnvironment Environment(const QString &ALocale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", ALocale);
    return env;
}

// The tool in a German session: names sort as German does.
TRun RunTool(const QStringList &AArgs, const QString &ALocale = "de_DE.UTF-8")
{
    return KvTest::RunTool(QStringLiteral(KV_RENDER_EXE), AArgs, Environment(ALocale));
}

QJsonObject ReadJson(const QString &APath)
{
    QFile file(APath);
    // A missing or unreadable file, or JSON that is not an object, yields an empty object. A
    // comparison with expected values then fails instead of the test crashing.
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page files of a folder (not the manifest), by name.
QStringList Pages(const QString &ADir)
{
    // Only page extensions are listed, so the kavora-school*.json manifests are left out. The list
    // is sorted by name, so two folders' lists can be compared directly.
    return QDir(ADir).entryList({"*.png", "*.jpg", "*.pdf"}, QDir::Files, QDir::Name);
}

// "kind:line" of every finding of a report, group by group, then the others.
QStringList Kinds(const QJsonObject &AReport)
{
    // Each entry reads like "missingPhoto:9". A finding with no "line" value gives 0, since
    // QJsonValue::toInt returns 0 for an undefined value; that is where "unnamedPhoto:0" comes
    // from.
    QStringList kinds;
    auto add = [&kinds](const QJsonArray &AFindings) {
        for (const QJsonValue &f : AFindings)
            kinds.append(f.toObject().value("kind").toString() + ":" +
                         QString::number(f.toObject().value("line").toInt()));
    };
    for (const QJsonValue &g : AReport.value("groups").toArray())
        add(g.toObject().value("findings").toArray());
    add(AReport.value("otherFindings").toArray());
    return kinds;
}

QColor ColourAt(const QImage &AImage, QPointF APoint)
{
    // toPoint rounds, so a cell centre at x.5 lands on the nearer pixel.
    return QColor::fromRgb(AImage.pixel(APoint.toPoint()));
}

bool Near(const QColor &A, QRgb AExpected, int ATolerance = 10)
{
    // Alpha is ignored; each of red, green and blue may differ by at most ATolerance, 10 by
    // default.
    const QColor e = QColor::fromRgb(AExpected);
    return std::abs(A.red() - e.red()) <= ATolerance && std::abs(A.green() - e.green()) <= ATolerance &&
           std::abs(A.blue() - e.blue()) <= ATolerance;
}

QString CodeIn(const QImage &APage, const QRectF &ARect)
{
    // The crop is widened by 6 px on every side, so a code drawn right up to its rectangle's edge
    // still has a margin for the decoder.
    const QImage crop = APage.copy(ARect.adjusted(-6, -6, 6, 6).toAlignedRect());
    return KvTest::Decode(crop, ZXing::BarcodeFormat::QRCode, false).Text;
}

class SchoolCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Every test starts from the same planted school. FPersons keeps the rows, so a test can
        // change them and write the index again.
        FPersons = PlantedSchool();
        FIndex = WriteSchool(QDir(FDir.path()), FPersons);
        FTemplate = WriteTemplate(QDir(FDir.path()));
        // An empty path means the fixture could not write its files; the test stops before running
        // the tool.
        ASSERT_FALSE(FIndex.isEmpty());
        ASSERT_FALSE(FTemplate.isEmpty());
    }
    QString Path(const QString &AName) const { return FDir.filePath(AName); }

    // index.txt again with APersons, the photos left as they are.
    void RewriteIndex(const QList<TPerson> &APersons)
    {
        QStringList lines;
        for (const TPerson &p : APersons)
            lines.append(IndexLine(p));
        QFile index(FIndex);
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // WriteOnly truncates the file, so rows that are gone vanish from the index. Every line,
        // the last one included, ends in CRLF; the photos on disk are not touched.
        index.write((lines.join("\r\n") + "\r\n").toUtf8());
    }

    // Checks a written page: the persons in page order (indexes into FPersons) with
    // their photo and code in the cells, and the page's code.
    void CheckPage(const QImage &APage, const QList<int> &APersons, const QString &APageCode)
    {
        // The page's size and code are checked first, then one cell per listed person, in page
        // order.
        ASSERT_EQ(APage.size(), QSize(CPageW, CPageH));
        EXPECT_EQ(CodeIn(APage, CPageCode), APageCode);
        const QList<QRectF> cells = Cells(int(APersons.size()));
        ASSERT_EQ(cells.size(), APersons.size());
        for (int i = 0; i < APersons.size(); ++i) {
            const TPerson &p = FPersons.at(APersons.at(i));
            // Persons planted without a photo have no colour to check; their name code is still
            // read.
            if (p.Photo) {
                EXPECT_TRUE(Near(ColourAt(APage, InCell(cells.at(i), CTilePhoto).center()), ColourOf(APersons.at(i))))
                    << "photo of " << p.Last.toStdString() << " in cell " << i;
            }
            // Each cell's code is "Title|First|Last". An empty title leaves a leading "|".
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
// 4B holds persons 7 to 10 in a sort order that differs from row order. 5C holds only person 11.
const QList<int> C4B{7, 10, 9, 8};
const QList<int> C5C{11};

TEST_F(SchoolCommand, PagesShowTheStaffFirstAndEveryNameUnderItsPhoto)
{
    // Volume=Oak Yearbook must show in each page's code. --jobs 1 draws every page in this
    // process.
    const TRun run = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("pages"), "--format", "png",
                              "--jobs", "1", "--set", "Volume=Oak Yearbook"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << "no bar when stderr is not a terminal: " << run.Err.toStdString();
    // 12 persons, split by the Homeroom column when no --group-by is given.
    EXPECT_TRUE(run.Out.contains("3 groups, 12 persons by Homeroom")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("Wrote 3 pages")) << run.Out.toStdString();
    // Each page's code carries the group, its staff, the --set Volume value and, last, the number
    // of persons on it: 7, 4 and 1, as C4A, C4B and C5C list.
    CheckPage(QImage(Path("pages/4A.png")), C4A, QStringLiteral("4A|Hélène Dvořák|4|4A|Oak Yearbook|7"));
    CheckPage(QImage(Path("pages/4B.png")), C4B, "4B|Jean-Marc Okonkwo|4|4B|Oak Yearbook|4");
    CheckPage(QImage(Path("pages/5C.png")), C5C, "5C|Ms Park|5|5C|Oak Yearbook|1");

    // Worker processes draw the very same pages.
    const TRun workers = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("workers"), "--format",
                                  "png", "--jobs", "2", "--set", "Volume=Oak Yearbook"});
    ASSERT_EQ(workers.ExitCode, 0) << workers.Err.toStdString();
    EXPECT_EQ(Pages(Path("workers")), Pages(Path("pages")));
    for (const QString &page : Pages(Path("pages")))
        EXPECT_EQ(ReadAll(Path("pages/") + page), ReadAll(Path("workers/") + page)) << page.toStdString();

    // Grouped by grade, with the teachers' rows on the page of their "Faculty" grade,
    // which lists both teachers, after the classes.
    const TRun byGrade = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("grades"), "--format",
                                  "png", "--group-by", "GRADE", "--jobs", "1"});
    ASSERT_EQ(byGrade.ExitCode, 0) << byGrade.Err.toStdString();
    EXPECT_EQ(Pages(Path("grades")), QStringList({"4.png", "5.png", "Faculty.png"}));
    // Person 0 and person 7 are the teachers. Without --set, the volume in the page code is the
    // data's own "Oak 2025".
    CheckPage(QImage(Path("grades/Faculty.png")), {0, 7},
              "Faculty|Hélène Dvořák, Jean-Marc Okonkwo|Faculty|4A|Oak 2025|2");
}

TEST_F(SchoolCommand, ThePreflightReportsWhatWasPlantedBeforeWriting)
{
    // --strict stops after the preflight with exit 3. No out folder is made, but the report is
    // still written.
    const TRun strict = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("pages"), "--strict",
                                 "--report", Path("report.json")});
    EXPECT_EQ(strict.ExitCode, 3);
    // The count of planted findings. The report's totals must agree with it below.
    EXPECT_TRUE(strict.Err.contains("7 preflight finding(s)")) << strict.Err.toStdString();
    EXPECT_FALSE(QDir(Path("pages")).exists()) << "--strict writes no page";
    // The table names the person and the photo as the data does.
    for (const QString &row : {QStringLiteral("Ayşe Ünal"), QStringLiteral("4B/P09.jpg"),
                               QStringLiteral("photo file not found"), QStringLiteral("4B/EXTRA.jpg"),
                               QStringLiteral("no row names this photo"), QStringLiteral("same name as line 5"),
                               QStringLiteral("the only person in the group")})
        EXPECT_TRUE(strict.Out.contains(row)) << row.toStdString() << "\n" << strict.Out.toStdString();
    // A row with nothing wrong must not appear in the findings table.
    EXPECT_FALSE(strict.Out.contains("4A/P02.jpg")) << "nothing about the sound rows";

    const QJsonObject report = ReadJson(Path("report.json"));
    EXPECT_EQ(report.value("totals").toObject().value("findings").toInt(), 7);
    const QJsonArray groups = report.value("groups").toArray();
    ASSERT_EQ(groups.size(), 3);
    // The page file is 4A.jpg because no --format was given, so JPEG is the default here.
    EXPECT_EQ(groups.at(0).toObject().value("file").toString(), "4A.jpg");
    EXPECT_EQ(Kinds(report), QStringList({"duplicatePerson:6", "smallName:7", "shrunkName:7", "missingPhoto:9",
                                          "unnamedPhoto:0", "lowResolution:10", "singlePerson:12"}));
}

TEST_F(SchoolCommand, MalformedRowsStopTheRunUnlessSkipped)
{
    QStringList extra{"Oak 2025\t4A\t\"P13.jpg\t4\tLee\tAnn\t4A", // line 13: a quote never closes
                      "Oak 2025\t../elsewhere\tP14.jpg\t4\tFox\tCy\t4A", // 14: leaves the folder
                      "Oak 2025\t4A\tP15.jpg\t4\tDoe\tJane"};           // 15: cut after the first name
    const QString index = WriteSchool(QDir(FDir.path()), FPersons, extra);
    const TRun stopped = RunTool({"school", FTemplate, "--index", index, "--out-dir", Path("pages"), "--report",
                                  Path("report.json")});
    // All three bad rows are reported in one run with file:line prefixes, not just the first.
    // Nothing is written, not even the report.
    EXPECT_EQ(stopped.ExitCode, 1);
    EXPECT_TRUE(stopped.Err.contains(index + ":13: unbalanced quotes")) << stopped.Err.toStdString();
    EXPECT_TRUE(stopped.Err.contains(index + ":14: the photo \"../elsewhere/P14.jpg\" lies outside"))
        << stopped.Err.toStdString();
    EXPECT_TRUE(stopped.Err.contains(index + ":15: only 6 cells, an index row needs 7")) << stopped.Err.toStdString();
    EXPECT_FALSE(QDir(Path("pages")).exists());
    EXPECT_FALSE(QFile::exists(Path("report.json"))) << "nothing is written";

    // --skip-bad-rows drops the rows, lists them in the output and in the report's skippedRows in
    // line order, and makes the three pages from the good rows.
    const TRun skipped = RunTool({"school", FTemplate, "--index", index, "--out-dir", Path("pages"),
                                  "--skip-bad-rows", "--jobs", "1", "--report", Path("report.json")});
    ASSERT_EQ(skipped.ExitCode, 0) << skipped.Err.toStdString();
    EXPECT_TRUE(skipped.Out.contains("Skipped line 13: unbalanced quotes")) << skipped.Out.toStdString();
    EXPECT_EQ(Pages(Path("pages")), QStringList({"4A.jpg", "4B.jpg", "5C.jpg"}));
    QList<int> lines;
    for (const QJsonValue &row : ReadJson(Path("report.json")).value("skippedRows").toArray())
        lines.append(row.toObject().value("line").toInt());
    EXPECT_EQ(lines, QList<int>({13, 14, 15}));
}

TEST_F(SchoolCommand, Windows1252DataWithAHeaderRow)
{
    // Two photos of different colours, in a 7A folder that the header row's Image Folder column
    // points to.
    ASSERT_TRUE(WritePhoto(Path("7A/z.jpg"), ColourOf(0), QSize(840, 480)));
    ASSERT_TRUE(WritePhoto(Path("7A/b.jpg"), ColourOf(1), QSize(840, 480)));
    QFile csv(Path("class.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The bytes are the Windows-1252 codes of the letters the page codes must read back. The
    // header row maps columns by name, not by position. The quoted "Åberg, Jr." keeps its comma
    // inside one cell.
    csv.write("First Name,Last Name,Image Folder,Image File Name,Homeroom,Title\r\n"
              "Zo\xEB,Lef\xE8vre,7A,z.jpg,7A,\r\n"
              "Bj\xF6rn,\"\xC5" "berg, Jr.\",7A,b.jpg,7A,\r\n");
    csv.close();
    const TRun run = RunTool({"school", FTemplate, "--index", csv.fileName(), "--out-dir", Path("pages"), "--format",
                              "png", "--jobs", "1"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QImage page(Path("pages/7A.png"));
    const QList<QRectF> cells = Cells(2);
    // Under German collation Å sorts with A, so Åberg (b.jpg) comes before Lefèvre. The empty
    // Title leaves the code starting with "|".
    EXPECT_EQ(CodeIn(page, InCell(cells.at(0), CTileCode)), QStringLiteral("|Björn|Åberg, Jr."));
    EXPECT_EQ(CodeIn(page, InCell(cells.at(1), CTileCode)), QStringLiteral("|Zoë|Lefèvre"));
    // z.jpg, coloured ColourOf(0), belongs to Lefèvre, so it must appear in the second cell.
    EXPECT_TRUE(Near(ColourAt(page, InCell(cells.at(1), CTilePhoto).center()), ColourOf(0)));
}

TEST_F(SchoolCommand, PdfPagesHaveThePhysicalSizeOneFilePerGroupOrOneForAll)
{
    const TRun each = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", Path("pdf"), "--format", "pdf",
                               "--jobs", "1"});
    ASSERT_EQ(each.ExitCode, 0) << each.Err.toStdString();
    for (const char *name : {"4A.pdf", "4B.pdf", "5C.pdf"}) {
        const KvTest::TPdfInfo info = KvTest::ReadPdfInfo(Path("pdf/") + name);
        // 1500 x 1000 px at 150 DPI is 10 x 6.67 in, which is 720 x 480 pt at 72 pt per inch.
        EXPECT_EQ(info.PageSizes, QList<QSizeF>({QSizeF(720, 480)})) << name << ": 1500 x 1000 px at 150 DPI";
        // Each PDF page holds one image at full pixel size, so printing keeps the raster exactly.
        EXPECT_EQ(info.Images, QList<QSize>({QSize(CPageW, CPageH)})) << name;
    }
    // One file in group order, drawn here (one worker) or assembled from the workers'
    // pages; a one-worker run once failed for want of the page's DPI.
    for (const char *jobs : {"1", "2"}) {
        const QString dir = Path(QStringLiteral("one-%1").arg(jobs));
        // One school.pdf with a page per group in group order, whether this process draws the
        // pages or joins the workers' pages.
        const TRun one = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", dir, "--single-pdf", "--jobs", jobs});
        ASSERT_EQ(one.ExitCode, 0) << jobs << ": " << one.Err.toStdString();
        EXPECT_EQ(Pages(dir), QStringList({"school.pdf"}));
        const KvTest::TPdfInfo info = KvTest::ReadPdfInfo(dir + "/school.pdf");
        EXPECT_EQ(info.PageSizes, QList<QSizeF>(3, QSizeF(720, 480))) << jobs;
        EXPECT_EQ(info.ImagePages, QList<int>({1, 2, 3})) << jobs;
        // pdftoppm renders only page 3, at 150 DPI so that the pixels match CPageW x CPageH. It
        // names the file by its page number: p-3.png.
        ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "150", "-f", "3", "-l", "3", "-png", dir + "/school.pdf",
                                                 dir + "/p"}),
                  0);
        // Page 3 must be 5C. This checks both the order and that the contents survived the PDF
        // step.
        CheckPage(QImage(dir + "/p-3.png"), C5C, "5C|Ms Park|5|5C|Oak 2025|1");
    }
}

TEST_F(SchoolCommand, ExitCodesSayHowTheRunEnded)
{
    // Rows whose photos are all elsewhere, and a data file of no person.
    QFile elsewhere(Path("elsewhere.txt"));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    // Both rows name photos in a 9Z folder that does not exist. Every photo is missing, which
    // gives exit 4.
    elsewhere.write("Oak\t9Z\ta.jpg\t9\tLee\tAnn\t9Z\r\nOak\t9Z\tb.jpg\t9\tKay\tBob\t9Z\r\n");
    elsewhere.close();
    // Photos that are there but are no photos.
    ASSERT_TRUE(QDir().mkpath(Path("bad")));
    QFile unreadable(Path("unreadable.txt"));
    ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
    // The .jpg files hold text. The photos exist but none can be decoded, which also gives exit 4.
    for (const char *name : {"a", "b"}) {
        QFile text(Path(QStringLiteral("bad/%1.jpg").arg(name)));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a photo");
        unreadable.write(QStringLiteral("Oak\tbad\t%1.jpg\t9\tLee%1\tAnn\t9Z\r\n").arg(name).toUtf8());
    }
    unreadable.close();
    // An empty data file lists no persons, another exit 4.
    QFile empty(Path("empty.txt"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString out = Path("out");
    const struct
    {
        QStringList Args;
        int ExitCode;
        QString Says;
    } cases[] = {
        {{"school", FTemplate, "--index", FIndex, "--out-dir", out, "--jobs", "1"}, 0, ""},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("strict"), "--strict"}, 3, "--strict writes no pages"},
        {{"school", FTemplate, "--index", elsewhere.fileName(), "--out-dir", Path("x")}, 4, "no photo of the 1 group"},
        {{"school", FTemplate, "--index", unreadable.fileName(), "--out-dir", Path("x")}, 4, "every one missing or unreadable"},
        {{"school", FTemplate, "--index", empty.fileName(), "--out-dir", Path("x")}, 4, "lists no persons"},
        {{"school", FTemplate, "--index", Path("none.txt"), "--out-dir", Path("x")}, 1, "none.txt"},
        {{"school", Path("none.KvLayout"), "--index", FIndex, "--out-dir", Path("x")}, 1, "none.KvLayout"},
        {{"school", FTemplate, "--out-dir", Path("x")}, 2, "--index"},
        {{"school", FTemplate, "--index", FIndex}, 2, "--out-dir"},
        {{"school", "--index", FIndex, "--out-dir", Path("x")}, 2, "TEMPLATE"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--format", "gif"}, 2, "gif"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--single-pdf", "--format", "png"}, 2,
         "--single-pdf"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--jobs", "0"}, 2, "--jobs"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--group-by", "Shoe Size"}, 2, "Shoe Size"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--shard", "4/3"}, 2, "--shard"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--shard", "1/2", "--group", "4A"}, 2,
         "give one of them"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--group", "9Z"}, 2, "no group '9Z'"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--name", "../{group}"}, 2, "--name"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--name", "Oak"}, 2, "{group}"},
        {{"school", FTemplate, "--index", FIndex, "--out-dir", Path("x"), "--locale", "xx_QQ"}, 2, "unknown locale"},
        {{"school-report", "merge"}, 2, "expected the reports"},
    };
    for (const auto &c : cases) {
        const TRun run = RunTool(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Args.join(' ').toStdString() << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Says)) << c.Args.join(' ').toStdString() << ": " << run.Err.toStdString();
    }
    // Every failing case points at Path("x"), so its absence shows that none of them wrote
    // anything before stopping.
    EXPECT_FALSE(QDir(Path("x")).exists()) << "nothing written by a run that ends early";
    // Only the first case writes to out, so its three pages show that the successful case really
    // ran.
    EXPECT_EQ(Pages(out).size(), 3);
    // The table is in the command's help.
    const TRun help = RunTool({"school", "--help"});
    // Each code appears indented by two spaces with a space after it. 130 is for an interrupted
    // run.
    for (const char *code : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  130 "})
        EXPECT_TRUE(help.Out.contains(QLatin1String(code))) << code;
}

// examples/make-school.sh plants one of every finding; its report names each with its
// line, and a second look at the same school sees the rest.
TEST(SchoolExample, TheGeneratedSchoolReportsEveryPlantedFinding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess script;
    // The C.UTF-8 locale gives the root collation, so the script's group and name order does not
    // follow the machine's locale.
    QProcessEnvironment env = Environment("C.UTF-8");
    env.insert("KAVORA_BUILD_DIR", KV_BUILD_DIR);
    script.setProcessEnvironment(env);
    // The script receives the output folder and extra options such as --jobs 2. It finds the build
    // through KAVORA_BUILD_DIR.
    script.start("bash", {KV_SOURCE_DIR "/examples/make-school.sh", dir.path(), "--jobs", "2"});
    // Making a whole example school may take a while, so the wait allows two minutes.
    ASSERT_TRUE(script.waitForFinished(120000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    const QJsonObject report = ReadJson(dir.filePath("report.json"));
    const QJsonArray groups = report.value("groups").toArray();
    QStringList names;
    for (const QJsonValue &g : groups)
        names.append(g.toObject().value("name").toString());
    EXPECT_EQ(names, QStringList({"4A", "4B", "5A", "5B", "No Homeroom"}));
    EXPECT_EQ(Kinds(report), QStringList({"unreadablePhoto:13", "duplicatePerson:7", "smallName:16", "shrunkName:16",
                                          "missingPhoto:34", "damagedPhoto:28", "unnamedPhoto:0", "personInTwoGroups:45",
                                          "lowResolution:48", "sharedPhoto:65", "cellCount:70", "staffWithoutGroup:81",
                                          "lowResolution:81", "singlePerson:81"}));
    // The first finding of that kind in the group. An empty object when there is none makes the
    // value() checks below fail.
    auto finding = [&](int AGroup, const QString &AKind) {
        for (const QJsonValue &f : groups.at(AGroup).toObject().value("findings").toArray())
            if (f.toObject().value("kind").toString() == AKind)
                return f.toObject();
        return QJsonObject();
    };
    EXPECT_EQ(finding(0, "unreadablePhoto").value("photo").toString(), "4A/P0013.jpg");
    EXPECT_LT(finding(0, "smallName").value("points").toDouble(), 6);
    EXPECT_EQ(finding(1, "unnamedPhoto").value("photo").toString(), "4B/P0999.jpg");
    EXPECT_EQ(finding(1, "damagedPhoto").value("photo").toString(), "4B/P0028.jpg");
    EXPECT_FALSE(finding(1, "damagedPhoto").value("error").toString().isEmpty());
    EXPECT_EQ(finding(2, "personInTwoGroups").value("otherGroup").toString(), "4A");
    EXPECT_EQ(finding(2, "personInTwoGroups").value("otherLine").toInt(), 5);
    EXPECT_EQ(finding(3, "sharedPhoto").value("sameAsLine").toInt(), 64);
    EXPECT_EQ(finding(3, "cellCount").value("cells").toInt(), 12);
    EXPECT_EQ(finding(3, "cellCount").value("expected").toInt(), 13);
    EXPECT_EQ(finding(4, "staffWithoutGroup").value("person").toString(), "Maj Lindgren");
    const QJsonArray skipped = report.value("skippedRows").toArray();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped.at(0).toObject().value("line").toInt(), 82);
    EXPECT_EQ(Pages(dir.filePath("pages")), QStringList({"4A.jpg", "4B.jpg", "5A.jpg", "5B.jpg", "No Homeroom.jpg"}));

    // Resumed, every page is kept, and the photos found while drawing them are still told.
    const TRun resumed = RunTool({"school", ":/examples/SchoolComposite.KvLayout", "--index", dir.filePath("index.txt"),
                                  "--out-dir", dir.filePath("pages"), "--report", dir.filePath("resumed.json"),
                                  "--set", "School=Lincoln Elementary School", "--skip-bad-rows", "--resume"},
                                 "C.UTF-8");
    ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err.toStdString();
    EXPECT_TRUE(resumed.Out.contains("Wrote 0 pages")) << resumed.Out.toStdString();
    EXPECT_EQ(ReadJson(dir.filePath("resumed.json")), report);

    // The same data as UTF-16 without a byte-order mark, and School set to nothing:
    // both are found, and the rest reads as before.
    QFile utf8(dir.filePath("index.txt"));
    ASSERT_TRUE(utf8.open(QIODevice::ReadOnly));
    // A QStringEncoder made with default flags writes no byte-order mark, which is the case the
    // tool must notice.
    QStringEncoder toUtf16(QStringConverter::Utf16LE);
    QFile utf16(dir.filePath("index16.txt"));
    ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
    utf16.write(toUtf16(QString::fromUtf8(utf8.readAll())));
    utf16.close();
    // "School=" sets the value to empty, which counts as unfilled. With --strict the run ends
    // after the preflight with exit 3.
    const TRun again = RunTool({"school", ":/examples/SchoolComposite.KvLayout", "--index", utf16.fileName(),
                                "--out-dir", dir.filePath("pages16"), "--skip-bad-rows", "--set", "School=",
                                "--strict", "--report", dir.filePath("report16.json")},
                               "C.UTF-8");
    EXPECT_EQ(again.ExitCode, 3) << again.Err.toStdString();
    const QJsonObject report16 = ReadJson(dir.filePath("report16.json"));
    // The damaged photo shows only while drawing, which --strict does not come to.
    QStringList expected = Kinds(report);
    // damagedPhoto is found only while drawing, which --strict never reaches. The two whole-school
    // findings come last, because Kinds lists otherFindings after the groups.
    expected.removeOne("damagedPhoto:28");
    EXPECT_EQ(Kinds(report16), expected + QStringList({"unfilledPlaceholder:0", "utf16WithoutBom:0"}));
    const QJsonArray others = report16.value("otherFindings").toArray();
    ASSERT_EQ(others.size(), 2);
    EXPECT_EQ(others.at(0).toObject().value("kind").toString(), "unfilledPlaceholder");
    EXPECT_EQ(others.at(0).toObject().value("placeholder").toString(), "School");
    // The unfilled placeholder is reported once, listing all five pages it appears on.
    EXPECT_EQ(others.at(0).toObject().value("pages").toArray().size(), 5);
    EXPECT_EQ(others.at(1).toObject().value("kind").toString(), "utf16WithoutBom");
}

TEST_F(SchoolCommand, StalePagesGoUnchangedPagesStayAndForeignFilesAreNeverTouched)
{
    const QString out = Path("out");
    // Without --resume; each step adds it only where it checks for kept pages.
    const QStringList args{"school", FTemplate, "--index", FIndex, "--out-dir", out, "--format", "png", "--jobs", "1"};
    ASSERT_EQ(RunTool(args).ExitCode, 0);
    ASSERT_EQ(Pages(out), QStringList({"4A.png", "4B.png", "5C.png"}));
    // The 4A page's bytes, to prove later that a kept page is not written again.
    const QByteArray page4A = ReadAll(out + "/4A.png");

    // 5C is renamed 5D: its old page goes, the unchanged pages are kept as they are.
    QList<TPerson> renamed = FPersons;
    // Person 11 is 5C's only member, so moving them to 5D retires the 5C page and makes a new one.
    renamed[11].Homeroom = "5D";
    RewriteIndex(renamed);
    const TRun resumed = RunTool(args + QStringList{"--resume"});
    ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err.toStdString();
    // The old page was written by an earlier run and is no longer made, so it is deleted. Only 5D
    // is drawn; 4A and 4B are kept byte for byte.
    EXPECT_TRUE(resumed.Out.contains("Removed 5C.png: no longer made")) << resumed.Out.toStdString();
    EXPECT_TRUE(resumed.Out.contains("Wrote 1 pages to")) << resumed.Out.toStdString();
    EXPECT_TRUE(resumed.Out.contains("(2 unchanged, kept)")) << resumed.Out.toStdString();
    EXPECT_EQ(Pages(out), QStringList({"4A.png", "4B.png", "5D.png"}));
    EXPECT_EQ(ReadAll(out + "/4A.png"), page4A);

    // A photo changes: its page is made again, the others are kept.
    ASSERT_TRUE(WritePhoto(Path("4A/P02.jpg"), 0xFF102030, QSize(840, 480)));
    const TRun photo = RunTool(args + QStringList{"--resume"});
    EXPECT_TRUE(photo.Out.contains("Wrote 1 pages to")) << photo.Out.toStdString();
    EXPECT_NE(ReadAll(out + "/4A.png"), page4A);

    // A page edited since it was written stays when it is no longer made.
    QFile edited(out + "/5D.png");
    // Appending bytes makes the file differ from what the run wrote. A page no longer made is
    // removed only if it is unchanged, so this one must stay.
    ASSERT_TRUE(edited.open(QIODevice::Append));
    edited.write("edited");
    edited.close();
    renamed[11].Homeroom = "5E";
    RewriteIndex(renamed);
    // A plain run, no --resume: 5E is made and the changed 5D is kept, with a note saying why.
    const TRun keep = RunTool(args);
    ASSERT_EQ(keep.ExitCode, 0) << keep.Err.toStdString();
    EXPECT_TRUE(keep.Out.contains("Kept 5D.png: no longer made, but changed")) << keep.Out.toStdString();
    EXPECT_EQ(Pages(out), QStringList({"4A.png", "4B.png", "5D.png", "5E.png"}));

    // A file of a page's name that no run wrote there is not replaced.
    const QString fresh = Path("fresh");
    ASSERT_TRUE(QDir().mkpath(fresh));
    // No run wrote this 4B.png: the fresh folder has no manifest. The run must stop with exit 1,
    // leave the file's bytes alone and write no other page.
    ASSERT_TRUE(WritePhoto(fresh + "/4B.png", 0xFF00FF00, QSize(10, 10)));
    const QByteArray mine = ReadAll(fresh + "/4B.png");
    const TRun foreign = RunTool({"school", FTemplate, "--index", FIndex, "--out-dir", fresh, "--format", "png"});
    EXPECT_EQ(foreign.ExitCode, 1);
    EXPECT_TRUE(foreign.Err.contains("did not write there (4B.png)")) << foreign.Err.toStdString();
    EXPECT_EQ(ReadAll(fresh + "/4B.png"), mine);
    EXPECT_EQ(Pages(fresh), QStringList({"4B.png"}));

    // Another school in the same folder needs a name of its own; then both stay.
    const QDir other(Path("other"));
    // A second school with one person in 7A, written to its own folder but pointed at the same out
    // folder.
    const QString otherIndex = WriteSchool(other, {{"7A", "A.jpg", "7", "Berg", "Ida", "7A", "Mr Holm", "", ""}});
    const QStringList otherArgs{"school", FTemplate, "--index", otherIndex, "--out-dir", out, "--format", "png"};
    const TRun refused = RunTool(otherArgs);
    EXPECT_EQ(refused.ExitCode, 1);
    // The out folder's manifest belongs to the first data file, so a second data file is refused
    // without a name of its own.
    EXPECT_TRUE(refused.Err.contains("lists the pages of another data file")) << refused.Err.toStdString();
    const TRun named = RunTool(otherArgs + QStringList{"--name", "Elm {group}"});
    ASSERT_EQ(named.ExitCode, 0) << named.Err.toStdString();
    EXPECT_EQ(Pages(out), QStringList({"4A.png", "4B.png", "5D.png", "5E.png", "Elm 7A.png"}));
    // With --name the other school gets pages "Elm 7A.png" and a manifest named after the pattern.
    // Both schools' pages stay side by side.
    EXPECT_TRUE(QFile::exists(out + "/kavora-school.Elm {group}.json"));

    // The manifest lists each page with its persons and findings.
    const QJsonObject manifest = ReadJson(out + "/kavora-school.json");
    QStringList files;
    for (const QJsonValue &f : manifest.value("files").toArray())
        files.append(f.toObject().value("file").toString());
    // Sorted, because the manifest's order is not what is checked. 5D is absent: it was kept only
    // because it had changed, and is no longer listed as a page of this school.
    files.sort();
    EXPECT_EQ(files, QStringList({"4A.png", "4B.png", "5E.png"}));
    for (const QJsonValue &f : manifest.value("files").toArray())
        if (f.toObject().value("file") == "4B.png") {
            const QJsonObject group = f.toObject().value("groups").toArray().at(0).toObject();
            EXPECT_EQ(group.value("persons").toArray().size(), 4);
            EXPECT_EQ(group.value("findings").toArray().size(), 3);
            // 4B shows 4 persons and 3 findings. A SHA-256 digest is 32 bytes, which is 64 hex
            // digits.
            EXPECT_EQ(f.toObject().value("sha256").toString().size(), 64);
        }
}

TEST_F(SchoolCommand, ShardsOnSeveralMachinesMakeWhatOneRunMakes)
{
    // --jobs 1 for both the single run and each shard, so every page is drawn in one process and
    // bytes can be compared.
    const QStringList common{"school", FTemplate, "--index", FIndex, "--format", "png", "--jobs", "1"};
    const TRun one = RunTool(common + QStringList{"--out-dir", Path("one"), "--report", Path("one.json")});
    ASSERT_EQ(one.ExitCode, 0) << one.Err.toStdString();

    // Three shards at once into one shared folder, as a scheduler starts them.
    std::vector<std::unique_ptr<QProcess>> shards;
    // All three shards are started before any is waited for, so they really write into the shared
    // folder at the same time. Each writes its own report.
    for (int k = 1; k <= 3; ++k) {
        auto &p = shards.emplace_back(std::make_unique<QProcess>());
        p->setProcessEnvironment(Environment("de_DE.UTF-8"));
        p->start(KV_RENDER_EXE, common + QStringList{"--shard", QStringLiteral("%1/3").arg(k), "--out-dir",
                                                      Path("shared"), "--report", Path(QStringLiteral("s%1.json").arg(k))});
    }
    for (auto &p : shards) {
        // Each shard is given a minute; one that hangs fails the test instead of blocking it.
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // Together the shards make the same files with the same bytes as the single run.
    ASSERT_EQ(Pages(Path("shared")), Pages(Path("one")));
    for (const QString &page : Pages(Path("one")))
        EXPECT_EQ(ReadAll(Path("shared/") + page), ReadAll(Path("one/") + page)) << page.toStdString();

    const TRun merged = RunTool({"school-report", "merge", Path("s1.json"), Path("s2.json"), Path("s3.json"), "--out",
                                 Path("merged.json")});
    ASSERT_EQ(merged.ExitCode, 0) << merged.Err.toStdString();
    // The merge of the three reports must equal the single run's report, value for value.
    EXPECT_EQ(ReadJson(Path("merged.json")), ReadJson(Path("one.json")));
    const TRun partial = RunTool({"school-report", "merge", Path("s1.json"), Path("s3.json")});
    EXPECT_EQ(partial.ExitCode, 1);
    // Missing shard 2 is detected: the merge names the pages it lacks and exits 1.
    EXPECT_TRUE(partial.Err.contains("lack page(s) 2")) << partial.Err.toStdString();

    // --list-groups tells a script what each shard makes.
    const TRun list = RunTool({"school", FTemplate, "--index", FIndex, "--list-groups", "--shard", "2/3"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err.toStdString();
    // The output is trimmed and parsed as one JSON object. Shard 2 of 3 over three groups makes
    // exactly one page: 4B, the second group.
    const QJsonObject line = QJsonDocument::fromJson(list.Out.trimmed().toUtf8()).object();
    EXPECT_EQ(line, QJsonObject({{"page", 2}, {"name", "4B"}, {"persons", 4}, {"staff", 1}, {"file", "4B.jpg"}}));

    // One PDF per shard, joined in shard order, is the school's one PDF.
    const QStringList pdf{"school", FTemplate, "--index", FIndex, "--single-pdf", "--jobs", "1", "--out-dir"};
    ASSERT_EQ(RunTool(pdf + QStringList{Path("pdf")}).ExitCode, 0);
    for (const char *shard : {"1/3", "2/3", "3/3"}) {
        const TRun run = RunTool(pdf + QStringList{Path("shard-pdfs"), "--shard", shard});
        ASSERT_EQ(run.ExitCode, 0) << shard << ": " << run.Err.toStdString();
    }
    // Per-shard PDFs are named school.k-of-3.pdf. pdfunite joins them in shard order.
    ASSERT_EQ(QProcess::execute("pdfunite", {Path("shard-pdfs/school.1-of-3.pdf"), Path("shard-pdfs/school.2-of-3.pdf"),
                                             Path("shard-pdfs/school.3-of-3.pdf"), Path("joined.pdf")}),
              0);
    // pdfimages writes each embedded image as prefix-NNN.png, numbered from 000. Page i's image of
    // the whole PDF is compared with the same page of the joined one.
    ASSERT_EQ(QProcess::execute("pdfimages", {"-png", Path("pdf/school.pdf"), Path("whole")}), 0);
    ASSERT_EQ(QProcess::execute("pdfimages", {"-png", Path("joined.pdf"), Path("joined")}), 0);
    for (int i = 0; i < 3; ++i) {
        const QString n = QStringLiteral("-%1.png").arg(i, 3, 10, QLatin1Char('0'));
        const QImage whole(Path("whole") + n), joined(Path("joined") + n);
        ASSERT_FALSE(whole.isNull()) << i;
        EXPECT_EQ(whole, joined) << "page " << i + 1;
    }
}

TEST_F(SchoolCommand, NamesSortByTheLocaleAndByTheRootCollationUnderC)
{
    // The last names start with letters that sort differently by collation: Å, Ó and Ö fall with A
    // and O in the root order, but Swedish puts Å and Ö after Z.
    const QList<TPerson> persons{
        {"4A", "1.jpg", "4", "Zorn", "Al", "4A", "", "", ""},
        {"4A", "2.jpg", "4", QStringLiteral("Öztürk"), "Elif", "4A", "", "", ""},
        {"4A", "3.jpg", "4", QStringLiteral("Åberg"), "Ida", "4A", "", "", ""},
        {"4A", "4.jpg", "4", QStringLiteral("Ó Súilleabháin"), "Niamh", "4A", "", "", ""},
        {"4A", "5.jpg", "4", "Orr", "Tom", "4A", "", "", ""},
        {"4A", "6.jpg", "4", "Adams", "Amy", "4A", "", "", ""},
    };
    const QString index = WriteSchool(QDir(Path("names")), persons);
    const QStringList root{QStringLiteral("Åberg"), "Adams", QStringLiteral("Ó Súilleabháin"), "Orr",
                           QStringLiteral("Öztürk"), "Zorn"};
    const struct
    {
        // An empty --locale value means the option is not passed.
        QString Environment; // LC_ALL
        QString Locale;      // --locale
        QStringList Order;
    } cases[] = {
        {"C.UTF-8", "", root},
        {"POSIX", "", root},
        {"C.UTF-8", "de_DE", root},
        {"C.UTF-8", "sv_SE",
         {"Adams", QStringLiteral("Ó Súilleabháin"), "Orr", "Zorn", QStringLiteral("Åberg"), QStringLiteral("Öztürk")}},
        {"sv_SE.UTF-8", "C", root},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A folder per case, so no run sees another's manifest.
        const QString out = Path(QStringLiteral("sorted%1").arg(n++));
        QStringList args{"school", FTemplate, "--index", index, "--out-dir", out, "--format", "png", "--jobs", "1"};
        if (!c.Locale.isEmpty())
            args << "--locale" << c.Locale;
        const TRun run = RunTool(args, c.Environment);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        QStringList order;
        const QJsonObject manifest = ReadJson(out + "/kavora-school.json");
        for (const QJsonValue &p : manifest.value("files").toArray().at(0).toObject().value("groups").toArray().at(0)
                                       .toObject().value("persons").toArray())
            order.append(p.toObject().value("name").toString().section(' ', 1));
        EXPECT_EQ(order, c.Order) << c.Environment.toStdString() << " " << c.Locale.toStdString();
    }
}

TEST(SchoolInterrupt, CtrlCLeavesNoHalfWrittenOrTemporaryFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 24 classes of four: long enough to be stopped in the middle.
    QList<TPerson> persons;
    for (int c = 0; c < 24; ++c)
        for (int i = 0; i < 4; ++i) {
            // Rooms 01B to 24B are zero-padded, so they sort numerically: 24 groups of four, 96
            // persons.
            const QString room = QStringLiteral("%1B").arg(c + 1, 2, 10, QLatin1Char('0'));
            persons.append({room, QStringLiteral("P%1.jpg").arg(i), "4", QStringLiteral("Last%1").arg(i),
                            QStringLiteral("First%1").arg(c), room, "", "", ""});
        }
    const QString index = WriteSchool(QDir(dir.path()), persons);
    const QString templ = WriteTemplate(QDir(dir.path()));
    const struct
    {
        const char *Name;
        QStringList Args;
        bool Group; // the signal to the whole process group, as Ctrl-C sends it
    } cases[] = {
        {"one PDF from two workers", {"--single-pdf", "--jobs", "2"}, true},
        {"one PDF drawn here", {"--single-pdf", "--jobs", "1"}, false},
        {"pages from two workers", {"--format", "png", "--jobs", "2"}, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString out = dir.filePath(QStringLiteral("out%1").arg(n++));
        // A temporary folder shared by every case. TMPDIR sends the tool's temporary files there,
        // so leftovers can be checked.
        const QString tmp = dir.filePath("tmp");
        ASSERT_TRUE(QDir().mkpath(tmp));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp);
        run.setProcessEnvironment(env);
        // The child calls setpgid(0, 0) and leads its own process group. kill with the negative
        // pid then reaches it and its workers, as a terminal's Ctrl-C does, but never the test
        // process.
        run.setChildProcessModifier([] { ::setpgid(0, 0); });
        run.start(KV_RENDER_EXE, QStringList{"school", templ, "--index", index, "--out-dir", out} + c.Args);
        // The preflight is printed before the first page is begun.
        QByteArray printed;
        // stdout is read until the preflight's "Findings:" heading appears, or until 20 s pass
        // with no output.
        while (!printed.contains("Findings:") && run.waitForReadyRead(20000))
            printed += run.readAllStandardOutput();
        // A short pause, so that the signal arrives while pages are being drawn and not before.
        QThread::msleep(100);
        ASSERT_EQ(run.state(), QProcess::Running) << "the run ended before it could be stopped: " << printed.toStdString();
        ::kill(c.Group ? -run.processId() : run.processId(), SIGINT);
        ASSERT_TRUE(run.waitForFinished(30000));
        // 130 is 128 plus SIGINT's number 2, the shell's exit status for a process ended by
        // Ctrl-C.
        EXPECT_EQ(run.exitCode(), 130) << run.readAllStandardError().toStdString();
        // No temporary file named kavora-render-* may remain after the interrupt.
        EXPECT_TRUE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter("kavora-render-").isEmpty());
        // What is left in the out folder is whole: the manifest and complete pages.
        for (const QString &name : QDir(out).entryList(QDir::Files)) {
            if (name == "kavora-school.json")
                continue;
            EXPECT_TRUE(name.endsWith(".png")) << name.toStdString();
            // A page that is null on loading would be a half-written file.
            EXPECT_FALSE(QImage(out + "/" + name).isNull()) << name.toStdString();
        }
        // Only the PNG case leaves pages to resume from; the single-PDF cases are checked just for
        // leftovers.
        if (c.Args.contains("png")) {
            // --resume goes on from the pages written.
            const int kept = int(Pages(out).size());
            // Fewer than 24 pages shows the run was really stopped in the middle.
            EXPECT_LT(kept, 24);
            const TRun resumed = KvTest::RunTool(KV_RENDER_EXE, QStringList{"school", templ, "--index", index,
                                                                             "--out-dir", out, "--resume"} + c.Args);
            ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err.toStdString();
            // The run may have been stopped before finishing any page. Then the kept count is 0
            // and no "kept" line is required.
            if (kept > 0) {
                EXPECT_TRUE(resumed.Out.contains(QStringLiteral("(%1 unchanged, kept)").arg(kept)))
                    << resumed.Out.toStdString();
            }
            // The resumed run completes the school: all 24 pages exist.
            EXPECT_EQ(Pages(out).size(), 24);
        }
    }
}

TEST_F(SchoolCommand, InfoListsThePlaceholdersAndWhatFillsThem)
{
    // A template whose page text is [Motto] and whose tile text is [Nickname]. Neither placeholder
    // is filled by anything the school command supplies on its own.
    const QString templ = WriteTemplate(QDir(FDir.path()), {.PageText = "[Motto]", .TileText = "[Nickname]", .FileName = "motto.KvLayout"});
    const TRun info = RunTool({"info", templ});
    ASSERT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    // The lines are regular expressions: " +" matches the run of spaces between the table's
    // columns, whatever their widths.
    for (const char *line : {"Placeholders: 12", "Group +Code0 +school: every page", "Motto +Motto +nothing",
                             "Filename +Class: Image0 +the tile's photo file name",
                             "FirstName +Class: Code1, Class: Text2 +school: the person's row",
                             "Nickname +Class: Extra +nothing"})
        EXPECT_TRUE(info.Out.contains(QRegularExpression(QLatin1String(line)))) << line << "\n" << info.Out.toStdString();
    // With the data file, a column of its name fills it.
    QFile csv(Path("nick.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The data file's Nickname column matches the placeholder's name.
    csv.write("First Name,Last Name,Photo,Nickname\nAnn,Lee,a.jpg,Annie\n");
    csv.close();
    const TRun withData = RunTool({"info", templ, "--index", csv.fileName()});
    // With this data file given, Nickname is reported as filled from the person's row instead of
    // by nothing.
    EXPECT_TRUE(withData.Out.contains(QRegularExpression("Nickname +Class: Extra +school: the person's row")))
        << withData.Out.toStdString();
}

} // namespace
