// The worker process of kavora-render school with a photo that does not decode: the
// page is written with "photo not available" in that person's tile, and the photo goes
// back to the parent as a problem of the job before "done".
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "SchoolFixture.h"

namespace {

using namespace KvSchoolTest;

// Compares only the red, green and blue channels, allowing a difference of up to 10 in each, and
// ignores alpha.
bool Near(QRgb A, QRgb B)
{
    return std::abs(qRed(A) - qRed(B)) <= 10 && std::abs(qGreen(A) - qGreen(B)) <= 10 &&
           std::abs(qBlue(A) - qBlue(B)) <= 10;
}

TEST(SchoolWorker, ABadPhotoCostsItsTileAndComesBackAsAProblem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const QString layout = WriteTemplate(d);
    ASSERT_FALSE(layout.isEmpty());
    QJsonArray tiles;
    // Builds three tiles, each a two-element array of the photo path and CRLF-separated field
    // text, so tile i uses photo P<i>.jpg.
    for (int i = 0; i < 3; ++i) {
        const QString photo = d.filePath(QStringLiteral("P%1.jpg").arg(i));
        ASSERT_TRUE(WritePhoto(photo, ColourOf(i), QSize(840, 480)));
        tiles.append(QJsonArray{photo, QStringLiteral("FirstName=Kid%1\r\nLastName=Doe\r\n").arg(i)});
    }
    // Overwrites P1.jpg after it was written, so only tile index 1 has bytes that cannot decode
    // while tiles 0 and 2 keep their colours.
    const QString broken = d.filePath("P1.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a photo");
    file.close();
    const QString page = d.filePath("4A.png");
    const QJsonObject job{{"group", "4A"}, {"output", page}, {"format", "png"}, {"quality", 85},
                          {"tiles", tiles},  {"page", "Group=4A\r\n"}, {"set", ""}};

    QProcess worker;
    worker.start(QStringLiteral(KV_RENDER_EXE), {"school-worker", layout, "--decode-threads", "1"});
    ASSERT_TRUE(worker.waitForStarted());
    // The job goes in as one compact JSON line; closing the write channel afterwards ends the
    // input, which lets the worker finish within the wait.
    worker.write(QJsonDocument(job).toJson(QJsonDocument::Compact) + "\n");
    worker.closeWriteChannel();
    ASSERT_TRUE(worker.waitForFinished(60000));
    EXPECT_EQ(worker.exitCode(), 0);
    const QList<QByteArray> lines = worker.readAllStandardOutput().trimmed().split('\n');
    // Expected output is three "tile" lines, one "problem" line and "done"; stderr is printed on
    // failure to show why.
    ASSERT_EQ(lines.size(), 5) << worker.readAllStandardError().toStdString();
    EXPECT_EQ(lines.mid(0, 3), QList<QByteArray>({"tile", "tile", "tile"}));
    ASSERT_TRUE(lines[3].startsWith("problem ")) << lines[3].toStdString();
    // mid(8) skips the eight characters of "problem " to leave the JSON payload.
    const QJsonObject problem = QJsonDocument::fromJson(lines[3].mid(8)).object();
    EXPECT_EQ(problem.value("file").toString(), broken);
    EXPECT_EQ(problem.value("kind").toString(), "unreadable");
    EXPECT_EQ(problem.value("tile").toInt(), 1) << "the index into the job's tiles";
    EXPECT_EQ(lines[4], "done");

    const QImage written(page);
    ASSERT_EQ(written.size(), QSize(CPageW, CPageH));
    const QList<QRectF> cells = Cells(3);
    for (int i = 0; i < 3; ++i) {
        // Samples 4 pixels in from the photo area's top-left corner to stay off its edge; tile 1
        // must show the grey of the unavailable placeholder.
        const QPoint at = (InCell(cells.at(i), CTilePhoto).topLeft() + QPointF(4, 4)).toPoint();
        EXPECT_TRUE(Near(written.pixel(at), i == 1 ? 0xFFC8C8C8 : ColourOf(i))) << i;
    }
}

} // namespace
