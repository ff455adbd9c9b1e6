// Finding the photos a data file names: exact, by letter case, refused outside the
// data's folder, and the photos nobody names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "classdata/PhotoLocator.h"

namespace {

void Touch(const QString &APath)
{
    QDir().mkpath(QFileInfo(APath).path());
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << APath.toStdString();
}

TEST(PhotoLocator, FindsExactAndCaseInsensitiveNamesAndRefusesToLeave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    Touch(base + "/4A/P0001.jpg");
    Touch(base + "/4A/p0002.jpg");
    Touch(base + "/Class 5/Sub/Zo\u00eb.png"); // composed ë
    Touch(base + "/4A/extra.JPG");
    Touch(base + "/4A/notes.txt");
    Touch(base + "/outside.jpg");

    TPhotoLocator locator(base + "/");
    const struct
    {
        const char *Folder;
        QString File;
        bool Found;
        bool Outside;
        QString Path; // below base
    } cases[] = {
        {"4A", "P0001.jpg", true, false, "/4A/P0001.jpg"},
        {"4a", "P0002.JPG", true, false, "/4A/p0002.jpg"},
        {"class 5\\sub", u"Zoe\u0308.PNG"_qs, true, false, "/Class 5/Sub/Zo\u00eb.png"}, // decomposed ë, Windows folder
        {"4A", "P0003.jpg", false, false, "/4A/P0003.jpg"},
        {"9Z", "P0001.jpg", false, false, "/9Z/P0001.jpg"},
        {"..", "outside.jpg", false, true, ""},
        {"4A/../..", "outside.jpg", false, true, ""},
        // ".." that stays below the base folder is resolved, not refused.
        {"ROLL01/../4A", "P0001.jpg", true, false, "/4A/P0001.jpg"},
        {"4A/./..", "outside.jpg", true, false, "/outside.jpg"},
        {"4A", "../4A/../../outside.jpg", false, true, ""},
        {"/etc", "passwd", false, true, ""},
        {"C:\\Photos", "a.jpg", false, true, ""},
        {"", "\\\\server\\share\\a.jpg", false, true, ""},
    };
    for (const auto &c : cases) {
        const TPhotoLocator::TPhoto photo = locator.Locate(QString::fromUtf8(c.Folder), c.File);
        const std::string what = std::string(c.Folder) + " / " + c.File.toStdString();
        EXPECT_EQ(photo.Found, c.Found) << what;
        EXPECT_EQ(photo.Outside, c.Outside) << what;
        EXPECT_EQ(photo.Path, c.Path.isEmpty() ? QString() : QDir::cleanPath(base) + c.Path) << what;
    }
    EXPECT_EQ(locator.Locate("4A", "P0001.jpg").Given, "4A/P0001.jpg");

    // Only photos, only in the folders looked into, only those no row found.
    const QList<TPhotoLocator::TUnnamed> unnamed = locator.UnnamedPhotos();
    ASSERT_EQ(unnamed.size(), 1);
    EXPECT_EQ(unnamed.at(0).Given, "4A/extra.JPG");
    EXPECT_EQ(unnamed.at(0).Folder, QDir::cleanPath(base) + "/4A");
}

} // namespace
