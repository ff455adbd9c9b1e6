// "Upright by the camera's tag" (a document key) and "Align the face" with its three
// shares (image layer keys): written only while on, so that layouts without them read
// and write as before.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FaceFixtures.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "global/Errors.h"

namespace {

// Adds a 300x400 image layer at (10,20) whose file name is the "[Filename]" placeholder, and
// returns the layer that the view holds.
TDocLayer *AddPhoto(TDocView &AView)
{
    TDocLayer *photo = AView.LayerAdd(TLayerType::Image, 10, 20, 300, 400);
    photo->SetFileName(QStringLiteral("[Filename]"));
    return photo;
}

} // namespace

TEST(PortraitOptions, WrittenOnlyWhileOnAndReadBack)
{
    TDocView view;
    view.InitDocument(1000, 800, true, false);
    // A new page starts with AutoOrient on, while a new image layer starts with FaceAlign off.
    EXPECT_TRUE(view.AutoOrient) << "a new page is upright by the camera's tag";
    TDocLayer *photo = AddPhoto(view);
    EXPECT_FALSE(photo->FaceAlign);

    // With both options off, no AutoOrient or Face* key is written, so the saved text matches that
    // of layouts without these options.
    view.AutoOrient = false;
    const QString plain = view.SaveToText(false, false);
    EXPECT_FALSE(plain.contains(QStringLiteral("AutoOrient")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Face")));

    view.AutoOrient = true;
    photo->FaceAlign = true;
    photo->FaceParams = {0.625f, 0.375f, 0.4375f}; // exact in single precision
    // The three shares are written in the order head height, eye line, centre, as the expected
    // layer line shows.
    const QString on = view.SaveToText(false, false);
    EXPECT_TRUE(on.contains(QStringLiteral("\r\nAutoOrient=True\r\n")));
    EXPECT_TRUE(on.contains(QStringLiteral(",FaceAlign=True,FaceHeadHeight=0.625,FaceEyeLine=0.375,FaceCentre=0.4375")))
        << on.toStdString();

    TDocView read;
    read.LoadFromText(on, false);
    ASSERT_EQ(read.LayerCount(), 1);
    EXPECT_TRUE(read.AutoOrient);
    EXPECT_TRUE(read.GetLayers(0)->FaceAlign);
    EXPECT_EQ(read.GetLayers(0)->FaceParams, photo->FaceParams);
    // Saving the loaded view reproduces the text exactly, so the round trip is lossless.
    EXPECT_EQ(read.SaveToText(false, false), on);

    // A text without the keys turns both off, whatever the view held before.
    read.LoadFromText(plain, false);
    EXPECT_FALSE(read.AutoOrient);
    EXPECT_FALSE(read.GetLayers(0)->FaceAlign);
    // Loading a text without the keys resets the shares to a default-constructed TFaceAlignParams.
    EXPECT_EQ(read.GetLayers(0)->FaceParams, TFaceAlignParams());
    EXPECT_EQ(read.SaveToText(false, false), plain);
}

TEST(PortraitOptions, PastedPropertiesCarryTheFaceOptions)
{
    TDocView view;
    view.InitDocument(1000, 800, true, false);
    TDocLayer *from = AddPhoto(view);
    TDocLayer *to = AddPhoto(view);
    from->FaceAlign = true;
    from->FaceParams.EyeLine = 0.3125f;
    // The text saved from one layer is loaded into the other with the same flags, which carries
    // FaceAlign and all the shares across.
    to->LoadFromText(from->SaveToText(true, true), true, true);
    EXPECT_TRUE(to->FaceAlign);
    EXPECT_EQ(to->FaceParams, from->FaceParams);
}

TEST(PortraitOptions, MalformedValuesAreErrors)
{
    TDocView view;
    view.InitDocument(1000, 800, true, false);
    TDocLayer *photo = AddPhoto(view);
    photo->FaceAlign = true;
    const QString good = photo->SaveToText(false, true);
    for (const auto &[from, to] : {std::pair{"FaceAlign=True", "FaceAlign=perhaps"},
                                   std::pair{"FaceHeadHeight=0.5", "FaceHeadHeight=half"},
                                   std::pair{"FaceCentre=0.5", "FaceCentre="}}) {
        QString bad = good;
        ASSERT_TRUE(bad.contains(QLatin1String(from))) << good.toStdString();
        bad.replace(QLatin1String(from), QLatin1String(to));
        // Each of these three values (a word in place of True, a word in place of a number, an
        // empty value) makes LoadFromText throw EKvError.
        EXPECT_THROW(photo->LoadFromText(bad, false, true), EKvError) << to;
    }
}

TEST(PortraitOptions, TeamPersonsStandAsTheirCameraTagSays)
{
    // A person photographed upright (portrait), stored turned with EXIF 6.
    QImage upright(60, 120, QImage::Format_RGB32);
    upright.fill(Qt::darkGreen);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("person.jpg"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file holds the turned pixels plus orientation tag 6, so only reading the tag restores
    // the upright 60x120 size.
    out.write(KvFaces::WithOrientation(KvFaces::Jpeg(KvFaces::StoredFor(upright, 6)), 6));
    out.close();

    TDocView view;
    view.InitDocument(1000, 800, true, false);
    TDocLayer *team = view.LayerAdd(TLayerType::Team, 0, 0, 1000, 800);
    // With AutoOrient on, AddPerson applies the tag, so the original comes back upright.
    ASSERT_TRUE(team->kxTB->AddPerson(file));
    EXPECT_EQ(team->kxTB->Person(0)->bmOriginal.size(), QSize(60, 120));
    // AddPerson reads the view's current AutoOrient, so the second person keeps the stored 120x60
    // pixels.
    view.AutoOrient = false;
    ASSERT_TRUE(team->kxTB->AddPerson(file));
    EXPECT_EQ(team->kxTB->Person(1)->bmOriginal.size(), QSize(120, 60));
}
