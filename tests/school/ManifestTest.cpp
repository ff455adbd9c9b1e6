// The manifest of an out folder: files no longer made are removed only while they are
// as written; nothing it does not list, nothing outside the folder is touched.
#include <gtest/gtest.h>

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "global/Errors.h"
#include "school/SchoolManifest.h"

namespace {

// Returns true only when the file opens and every byte is written, so a short write fails the
// ASSERT that calls it instead of leaving a partial fixture.
bool Write(const QString &APath, const QByteArray &ABytes)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size();
}

TEST(SchoolManifest, SweepsOnlyFilesItWroteAndThatAreUnchanged)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.filePath("pages"));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    // The four files inside pages/ cover each sweep case: unchanged and no longer made, changed by
    // hand, still made, and never listed; outside.jpg sits one level up, beside the folder.
    ASSERT_TRUE(Write(dir.filePath("old.jpg"), "old page"));
    ASSERT_TRUE(Write(dir.filePath("edited.jpg"), "edited by hand"));
    ASSERT_TRUE(Write(dir.filePath("kept.jpg"), "still made"));
    ASSERT_TRUE(Write(dir.filePath("mine.jpg"), "the user's own"));
    ASSERT_TRUE(Write(root.filePath("outside.jpg"), "outside"));

    TSchoolManifest manifest;
    manifest.Run = QJsonObject{{"dataFile", "/school/index.txt"}, {"dataSha256", "d1"}};
    auto file = [](const QString &AName, const QByteArray &AWritten) {
        TSchoolManifest::TFile f;
        f.Name = AName;
        // The hash is taken from the bytes passed here, not from the file on disk, so edited.jpg
        // is recorded as "as written" while the disk holds "edited by hand", and gone.jpg is
        // listed though never created.
        f.Sha256 = QString::fromLatin1(QCryptographicHash::hash(AWritten, QCryptographicHash::Sha256).toHex());
        return f;
    };
    manifest.Put(file("old.jpg", "old page"));
    manifest.Put(file("edited.jpg", "as written"));
    manifest.Put(file("kept.jpg", "still made"));
    manifest.Put(file("gone.jpg", "deleted meanwhile"));
    manifest.Put(file("../outside.jpg", "outside"));
    const QString path = dir.filePath(TSchoolManifest::FileName(QString()));
    manifest.Write(path);

    // A manifest cannot point outside its folder: such entries do not read.
    TSchoolManifest read = TSchoolManifest::Read(path);
    // Five entries were put and four read back, since the one reaching outside through .. is
    // dropped on reading.
    EXPECT_EQ(read.Files.size(), 4);
    EXPECT_EQ(read.Find("../outside.jpg"), nullptr);
    // By these expectations a matching data path or a matching data hash is enough; only both
    // differing makes the manifest belong to other data.
    EXPECT_TRUE(read.IsOfData("/school/index.txt", "other bytes"));
    EXPECT_TRUE(read.IsOfData("/mnt/school/index.txt", "d1")) << "the same data seen from another machine";
    EXPECT_FALSE(read.IsOfData("/other/index.txt", "d2"));
    EXPECT_EQ(TSchoolManifest::FilesWritten(dir.path(), "/school/index.txt", "d1"),
              QSet<QString>({"old.jpg", "edited.jpg", "kept.jpg", "gone.jpg"}));
    EXPECT_TRUE(TSchoolManifest::FilesWritten(dir.path(), "/other/index.txt", "d2").isEmpty());

    // With only kept.jpg still made, old.jpg matches its hash and goes, edited.jpg no longer
    // matches and is reported but left, and gone.jpg, absent on disk, lands in neither list.
    const TSchoolManifest::TSweep sweep = read.Sweep(dir.path(), {"kept.jpg"});
    EXPECT_EQ(sweep.Removed, QStringList({"old.jpg"}));
    EXPECT_EQ(sweep.Changed, QStringList({"edited.jpg"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("old.jpg")));
    for (const QString &kept : {dir.filePath("edited.jpg"), dir.filePath("kept.jpg"), dir.filePath("mine.jpg"),
                                root.filePath("outside.jpg")})
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
    // Sweep also prunes the manifest in memory, leaving only the entries still made.
    ASSERT_EQ(read.Files.size(), 1);
    EXPECT_EQ(read.Files.first().Name, "kept.jpg");

    // Runs sharing the folder update the manifest in turn; a broken one is an error.
    TSchoolManifest::Update(path, [](TSchoolManifest &AManifest) { AManifest.Put({"new.jpg", "s", "i", {}}); });
    EXPECT_NE(TSchoolManifest::Read(path).Find("new.jpg"), nullptr);
    // Valid JSON of another kind is not taken as an empty manifest; Read throws.
    ASSERT_TRUE(Write(path, "{\"kind\": \"something else\"}"));
    EXPECT_THROW(TSchoolManifest::Read(path), EKvError);
}

} // namespace
