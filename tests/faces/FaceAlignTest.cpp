/*
 * Checks how TuFaceAlign fits a face into a print frame. Place cuts a source rectangle with the
 * frame's shape from the picture and gives the scale that draws it into the frame. It sets
 * TooLarge or NearEdge when the head's size or the eyes' and centre's shares cannot all be met.
 * FaceInDrawing maps a detector's eyes and chin into the picture as it is drawn. Frame chains
 * detection, mapping and placement, and turns the outcome into findings, a print resolution and a
 * message.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "faces/FaceAlign.h"

namespace {

// One placement case, with the two flags Place is expected to raise for it.
struct TPlaceCase
{
    const char *Name;
    TFaceGeometry Face;
    TFaceAlignParams Params;
    bool TooLarge, NearEdge;
};

} // namespace

TEST(FaceAlign, PutsTheFaceWhereAskedOrAsNearAsTheFrameStaysCovered)
{
    const QSizeF frame(300, 400), picture(1200, 1800);
    const TFaceAlignParams standard;
    // With the default parameters, a 500 pixel head fills half the frame height, so the source is
    // 1000 x 750. A face at x 200 then cannot reach the asked centre, because the source may not
    // start left of 0. In the second-to-last case the head alone needs a 2000 pixel tall source.
    // The widest 3:4 source the picture holds is 1200 x 1600, which still leaves room for the eyes
    // at 700 to sit at their share.
    const TPlaceCase cases[] = {
        {"centred", {600, 600, 500}, standard, false, false},
        {"other shares", {700, 500, 400}, {0.6, 0.35, 0.45}, false, false},
        {"face near the left edge", {600, 200, 500}, standard, false, true},
        {"a shift below the tolerance", {600, 370, 500}, standard, false, false},
        {"eyes near the top", {150, 600, 500}, standard, false, true},
        {"head larger than the picture allows", {600, 600, 1800}, standard, true, true},
        {"head too large, eyes free to sit", {700, 600, 1000}, standard, true, false},
    };
    for (const TPlaceCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TFacePlacement p = TuFaceAlign::Place(frame, picture, c.Face, c.Params);
        ASSERT_TRUE(p.IsValid());
        EXPECT_EQ(p.TooLarge, c.TooLarge);
        EXPECT_EQ(p.NearEdge, c.NearEdge);
        // Always: the frame's shape, inside the picture, drawn at one scale.
        EXPECT_NEAR(p.Source.width() / p.Source.height(), 0.75, 1e-9);
        EXPECT_GE(p.Source.left(), -1e-9);
        EXPECT_GE(p.Source.top(), -1e-9);
        EXPECT_LE(p.Source.right(), picture.width() + 1e-9);
        EXPECT_LE(p.Source.bottom(), picture.height() + 1e-9);
        // The one scale maps source pixels to frame units; height is used, and the aspect check
        // above ties the width to it.
        EXPECT_NEAR(p.Source.height() * p.Scale, frame.height(), 1e-9);
        // Where the face lands in the frame.
        const double eyeLine = (c.Face.EyeLineY - p.Source.top()) * p.Scale / frame.height();
        const double centre = (c.Face.CentreX - p.Source.left()) * p.Scale / frame.width();
        const double head = c.Face.HeadHeight * p.Scale / frame.height();
        // A head too large for the picture is shrunk as little as the picture allows, so it stays
        // above the asked share rather than matching it.
        if (!c.TooLarge)
            EXPECT_NEAR(head, c.Params.HeadHeight, 1e-9);
        else
            EXPECT_GT(head, c.Params.HeadHeight);
        // Only when no edge forced a shift must both the eye line and the face centre land within
        // the tolerance.
        if (!c.NearEdge) {
            EXPECT_NEAR(eyeLine, c.Params.EyeLine, TuFaceAlign::EdgeTolerance);
            EXPECT_NEAR(centre, c.Params.FaceCentre, TuFaceAlign::EdgeTolerance);
        }
    }
}

// A zero frame or picture dimension, a zero head, a zero or NaN share, or an infinite coordinate
// each make the placement invalid.
TEST(FaceAlign, NothingToPlaceWithoutAFrameAPictureOrAHead)
{
    const TFaceGeometry face{600, 600, 500};
    const TFaceAlignParams standard;
    EXPECT_FALSE(TuFaceAlign::Place({0, 400}, {1200, 1800}, face, standard).IsValid());
    EXPECT_FALSE(TuFaceAlign::Place({300, 400}, {1200, 0}, face, standard).IsValid());
    EXPECT_FALSE(TuFaceAlign::Place({300, 400}, {1200, 1800}, {600, 600, 0}, standard).IsValid());
    EXPECT_FALSE(TuFaceAlign::Place({300, 400}, {1200, 1800}, face, {0, 0.4, 0.5}).IsValid());
    EXPECT_FALSE(TuFaceAlign::Place({300, 400}, {1200, 1800}, face, {0.5, std::nan(""), 0.5}).IsValid());
    EXPECT_FALSE(TuFaceAlign::Place({300, 400}, {1200, 1800}, {INFINITY, 600, 500}, standard).IsValid());
}

TEST(FaceAlign, EffectiveResolutionIsPicturePixelsPerPrintedInch)
{
    // 1000 picture pixels over a frame printed 400 / 300 inches high.
    const TFacePlacement p = TuFaceAlign::Place({300, 400}, {1200, 1800}, {600, 600, 500}, TFaceAlignParams());
    // The source is 1000 pixels tall, over a frame printed 400 / 300 inches high, giving 1000 /
    // (4/3) = 750 DPI.
    EXPECT_NEAR(p.EffectiveDpi(400.0 / 300), 750, 1e-6);
    // A default placement yields 0 rather than dividing by an empty source.
    EXPECT_EQ(TFacePlacement().EffectiveDpi(1), 0);
}

TEST(FaceAlign, TheFaceFollowsThePictureAsDrawn)
{
    TFaceInfo info;
    info.PictureSize = QSize(400, 600);
    info.FaceCount = 1;
    info.EyeLeft = QPointF(100, 200);
    info.EyeRight = QPointF(160, 210);
    info.Chin = QPointF(130, 305);

    TFaceGeometry face;
    // The picture is drawn at half size. The eyes' midpoint x 130 becomes 65, and their mean y 205
    // becomes 102.5. The head is twice the eye-to-chin drop, 2 × (305 − 205) = 200, so it becomes
    // 100.
    ASSERT_TRUE(TuFaceAlign::FaceInDrawing(info, 1, QSizeF(200, 300), face));
    EXPECT_DOUBLE_EQ(face.CentreX, 65);
    EXPECT_DOUBLE_EQ(face.EyeLineY, 102.5);
    EXPECT_DOUBLE_EQ(face.HeadHeight, 100);
    // Drawn mirrored (the tag not applied): the face stands, mirrored across.
    ASSERT_TRUE(TuFaceAlign::FaceInDrawing(info, 2, QSizeF(400, 600), face));
    // With tag 2 the x is mirrored across the drawn width: 400 − 130 = 270.
    EXPECT_DOUBLE_EQ(face.CentreX, 270);
    // Drawn turned or upside down: no upright face to align.
    for (int exif : {3, 4, 5, 6, 7, 8})
        EXPECT_FALSE(TuFaceAlign::FaceInDrawing(info, exif, QSizeF(600, 400), face)) << exif;
    // Without a face, FaceInDrawing reports nothing to align, whatever the orientation.
    info.FaceCount = 0;
    EXPECT_FALSE(TuFaceAlign::FaceInDrawing(info, 1, QSizeF(400, 600), face));
}

TEST(FaceAlign, FramingTellsWhatWasFound)
{
    // A 1200 x 1800 picture, the face's eyes at 600, its chin 250 below them; framed
    // in 300 x 400 units printed 2 inches high.
    const auto face = [](int ACount, double AEyeY, double ACentreX, double AHead) {
        TFaceInfo info;
        info.PictureSize = QSize(1200, 1800);
        info.FaceCount = ACount;
        info.EyeLeft = QPointF(ACentreX - 50, AEyeY);
        info.EyeRight = QPointF(ACentreX + 50, AEyeY);
        info.Chin = QPointF(ACentreX, AEyeY + AHead / 2);
        return info;
    };
    struct TCase
    {
        const char *Name;
        TFaceInfo Info;
        int Exif;
        double MinDpi;
        QList<TFaceFinding> Findings;
        bool Aligned;
        const char *Text;
    } cases[] = {
        {"one face", face(1, 600, 600, 500), 1, 200, {}, true, ""},
        {"none", face(0, 600, 600, 500), 1, 200, {TFaceFinding::NoFace}, false, "no face found"},
        {"drawn turned", face(1, 600, 600, 500), 6, 200, {TFaceFinding::NoFace}, false, "no face found"},
        {"three faces", face(3, 600, 600, 500), 1, 200, {TFaceFinding::SeveralFaces}, true,
         "3 faces found, the largest used"},
        {"too large", face(1, 600, 600, 1800), 1, 200, {TFaceFinding::TooLarge}, true, "face too large for this frame"},
        {"near the edge", face(2, 600, 100, 500), 1, 200, {TFaceFinding::SeveralFaces, TFaceFinding::NearEdge}, true,
         "2 faces found, the largest used; face too close to the edge for this frame"},
        // 1000 picture pixels over 2 inches: 500 DPI.
        {"too few pixels", face(1, 600, 600, 500), 1, 600, {TFaceFinding::LowResolution}, true,
         "face framed at 500 DPI in print"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Tag 6 turns the picture, so its drawn size is the stored one with the sides swapped.
        const QSizeF drawn = c.Exif == 6 ? QSizeF(1800, 1200) : QSizeF(1200, 1800);
        const TFaceFraming framing =
            TuFaceAlign::Frame(c.Info, c.Exif, drawn, {300, 400}, TFaceAlignParams(), 2, c.MinDpi);
        // Findings keep their order. The message joins each finding's text with "; ", and the
        // frame is aligned unless no usable face was found.
        EXPECT_EQ(framing.Findings, c.Findings);
        EXPECT_EQ(framing.Aligned(), c.Aligned);
        EXPECT_EQ(framing.Text(), QString::fromUtf8(c.Text));
        if (c.Aligned) {
            // Dpi is the source height in picture pixels over the 2 inch printed height.
            EXPECT_NEAR(framing.Dpi, framing.Placement.Source.height() / 2, 1e-9);
        }
    }
}
