// The one photo filter and folder walk: .jpg, .jpeg and .png in any letter case; a
// folder gives the photo files directly in it, by name regardless of case.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "global/PhotoFiles.h"

TEST(PhotoFiles, WhichNamesArePhotos)
{
    struct TCase
    {
        const char *Name;
        bool Photo;
    };
    // The extension after the last dot decides, in any letter case: "d.jpg.txt" ends in .txt,
    // "jpg" has no dot, "h.jpe" is not accepted, and a backslash-separated path is accepted too.
    const TCase cases[] = {{"a.jpg", true},     {"B.JPEG", true},         {"c.Png", true},  {"d.jpg.txt", false},
                           {"e.gif", false},    {"jpg", false},           {"f.", false},    {"/x/Class 4b/g.jPg", true},
                           {"h.jpe", false},    {"C:\\photos\\i.JPG", true}};
    for (const TCase &c : cases)
        EXPECT_EQ(TuPhotoFiles::IsPhoto(QString::fromUtf8(c.Name)), c.Photo) << c.Name;
    // Accepted filters but keeps the input order rather than sorting.
    EXPECT_EQ(TuPhotoFiles::Accepted({"z.png", "notes.txt", "a.jpg"}), QStringList({"z.png", "a.jpg"}))
        << "in the order given";
}

TEST(PhotoFiles, AFolderGivesThePhotosDirectlyInItByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    for (const char *name : {"b.jpg", "A.PNG", "c.jpeg", "notes.txt", "sub/d.jpg"}) {
        d.mkpath(QFileInfo(d.filePath(name)).path());
        QFile f(d.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Neither "sub/d.jpg", one level down, nor the folder named like a photo may appear in
    // InFolder.
    ASSERT_TRUE(d.mkdir("folder.jpg"));
    // Sorted by name regardless of case, so "A.PNG" comes before "b.jpg".
    const QStringList inFolder{d.filePath("A.PNG"), d.filePath("b.jpg"), d.filePath("c.jpeg")};
    EXPECT_EQ(TuPhotoFiles::InFolder(d.path()), inFolder);
    // Expanded keeps a photo file as given, replaces a folder in place by its photos and drops a
    // non-photo file.
    EXPECT_EQ(TuPhotoFiles::Expanded({d.filePath("sub/d.jpg"), d.path(), d.filePath("notes.txt")}),
              QStringList{d.filePath("sub/d.jpg")} + inFolder);
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(TuPhotoFiles::InFolder(d.filePath("nowhere")).isEmpty());
}
