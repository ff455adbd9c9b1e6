/*
 * Checks TFaceCache, which keeps detection results as JSON files under a folder. Faces returns a
 * stored result when the photo and the detector options still match, and otherwise runs detection
 * and stores what it finds. Its optional flag reports which of the two happened. Store plants a
 * result and Lookup only reads one, so the tests can tell a cached answer from a fresh one.
 */
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FaceFixtures.h"
#include "faces/FaceCache.h"

namespace {

class FaceCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture portrait must exist before any photo can be built from it.
        ASSERT_FALSE(KvFaces::Portrait().isNull()) << "the test portrait is missing: run scripts/setup.sh";
        ASSERT_TRUE(FPhotos.isValid() && FCacheDir.isValid());
        FPhoto = FPhotos.filePath(QStringLiteral("Anna_Adler.jpg"));
        // A single portrait, so a fresh detection reports exactly one face.
        WritePhoto(KvFaces::PortraitPhoto(QSize(400, 600), 1.5, {-180, 30}));
    }

    void WritePhoto(const QImage &AImage)
    {
        QFile file(FPhoto);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(KvFaces::Jpeg(AImage));
    }

    QStringList Entries() const
    {
        QStringList entries;
        // Entries may sit in subfolders, so the search is recursive and counts only .json files.
        QDirIterator it(FCacheDir.path(), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        return entries;
    }

    QTemporaryDir FPhotos, FCacheDir;
    QString FPhoto;
};

// A result no detector would give, to tell a cached answer from a fresh one.
TFaceInfo Marked()
{
    TFaceInfo info;
    info.PictureSize = QSize(400, 600);
    // Seven faces, which the one-portrait photo never yields.
    info.FaceCount = 7;
    info.Box = QRectF(1, 2, 3, 4);
    info.EyeLeft = QPointF(10, 20);
    info.EyeRight = QPointF(30, 20);
    info.Chin = QPointF(20, 50);
    return info;
}

} // namespace

TEST_F(FaceCache, ASecondRunTakesTheStoredResult)
{
    const TFaceCache cache(FCacheDir.path());
    const TFaceDetectOptions options;
    // Starts true so that the call must clear it for the check below to pass.
    bool fromCache = true;
    const TFaceInfo first = cache.Faces(FPhoto, options, QImage(), &fromCache);
    EXPECT_FALSE(fromCache);
    ASSERT_EQ(first.FaceCount, 1);
    // One photo with one set of options leaves exactly one entry.
    ASSERT_EQ(Entries().size(), 1);

    const TFaceInfo second = cache.Faces(FPhoto, options, QImage(), &fromCache);
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(second.ToJson(), first.ToJson());

    // What is stored is what is answered: a planted result comes back as it is.
    cache.Store(FPhoto, options, Marked());
    // A planted result is answered as stored, which shows that Faces reads the entry rather than
    // detecting again.
    EXPECT_EQ(cache.Faces(FPhoto, options).FaceCount, 7);
}

TEST_F(FaceCache, AChangedPhotoOrOtherDetectorSettingsDetectAgain)
{
    const TFaceCache cache(FCacheDir.path());
    TFaceDetectOptions options;
    cache.Store(FPhoto, options, Marked());

    TFaceDetectOptions other = options;
    other.DetectSize = 500;
    TFaceInfo info;
    EXPECT_FALSE(cache.Lookup(FPhoto, other, info));
    other = options;
    // Switches between the installed model and none. When no model is installed, both values are
    // empty and the check is skipped.
    other.LandmarkModel = options.LandmarkModel.isEmpty() ? TFaceDetectOptions::InstalledLandmarkModel() : QString();
    if (other.LandmarkModel != options.LandmarkModel) {
        EXPECT_FALSE(cache.Lookup(FPhoto, other, info));
    }
    EXPECT_TRUE(cache.Lookup(FPhoto, options, info));

    // Rewritten with a silhouette: size and time change, the planted result is not used.
    WritePhoto(KvFaces::Silhouette(QSize(400, 600)));
    // Moves the modification time forward 5 seconds, so it differs even when the rewrite lands in
    // the same second.
    QFile(FPhoto).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    bool fromCache = true;
    // Zero faces can only come from detecting the silhouette anew, not from the planted seven.
    EXPECT_EQ(cache.Faces(FPhoto, options, QImage(), &fromCache).FaceCount, 0);
    EXPECT_FALSE(fromCache);
}

TEST_F(FaceCache, DamagedEntriesAndUnwritableFoldersCostOnlyADetection)
{
    const TFaceCache cache(FCacheDir.path());
    const TFaceDetectOptions options;
    cache.Faces(FPhoto, options);
    const QStringList entries = Entries();
    ASSERT_EQ(entries.size(), 1);
    // A cut-off object, an array instead of an object, and an empty file: each must be ignored and
    // replaced by a fresh detection.
    for (const QByteArray &damage : {QByteArray("{\"format\":1,"), QByteArray("[]"), QByteArray()}) {
        QFile entry(entries.first());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(damage);
        entry.close();
        bool fromCache = true;
        EXPECT_EQ(cache.Faces(FPhoto, options, QImage(), &fromCache).FaceCount, 1);
        EXPECT_FALSE(fromCache);
    }
    // The entry was written whole again.
    bool fromCache = false;
    cache.Faces(FPhoto, options, QImage(), &fromCache);
    EXPECT_TRUE(fromCache);

    // A folder that is a file: detection still answers, nothing is kept.
    const QString blocked = FCacheDir.filePath(QStringLiteral("blocked"));
    // A plain file takes the cache folder's path, so no entry can be created under it.
    QFile(blocked).open(QIODevice::WriteOnly);
    const TFaceCache unwritable(blocked);
    // Two runs show the first stored nothing that the second could find.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(unwritable.Faces(FPhoto, options, QImage(), &fromCache).FaceCount, 1);
        EXPECT_FALSE(fromCache);
    }
    // And no folder at all turns caching off.
    const TFaceCache off{QString()};
    off.Faces(FPhoto, options, QImage(), &fromCache);
    EXPECT_FALSE(fromCache);
}
