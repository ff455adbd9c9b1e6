#pragma once
// Placing a portrait in its frame by the face, as labs frame school portraits: every
// head the same size, the eyes on one line, the face at one place across. The picture
// always covers the whole frame; where the asked placement would leave part of the
// frame empty, the nearest placement that covers it is taken and said so.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "faces/FaceInfo.h"

// Where the face should sit, as shares of the frame.
struct TFaceAlignParams
{
    double HeadHeight = 0.50; // chin to crown, of the frame's height
    double EyeLine = 0.40;    // the eye line below the frame's top, of its height
    double FaceCentre = 0.50; // the face's middle right of the frame's left, of its width

    bool operator==(const TFaceAlignParams &) const = default;
};

// The face in the picture as it is drawn, in that picture's pixels.
struct TFaceGeometry
{
    double EyeLineY = 0;
    double CentreX = 0;
    double HeadHeight = 0;
};

struct TFacePlacement
{
    QRectF Source;         // the part of the picture drawn over the whole frame; empty: none
    double Scale = 0;      // frame units per picture pixel
    bool TooLarge = false; // the picture is too small around the face to make the head as small as asked
    bool NearEdge = false; // the face sits off its place so that the picture still covers the frame

    bool IsValid() const { return !Source.isEmpty(); }
    // Picture pixels per inch with the frame AFrameHeightInches high in print (0 when
    // not known).
    double EffectiveDpi(double AFrameHeightInches) const;
};

// What is worth telling about a photo framed by its face.
enum class TFaceFinding { NoFace, SeveralFaces, TooLarge, NearEdge, LowResolution };

// A photo framed by its face: the placement when there is a face to frame by, and the
// findings.
struct TFaceFraming
{
    TFacePlacement Placement; // invalid: no upright face; the photo is placed as usual
    QList<TFaceFinding> Findings;
    int Faces = 0;            // how many faces were found
    double Dpi = 0;           // the placement's picture pixels per printed inch (0: not known)

    bool Aligned() const { return Placement.IsValid(); }
    // The findings in a few words each, joined by "; ".
    QString Text() const;
};

namespace TuFaceAlign {

// Shifts up to this share of the frame are not worth a finding.
inline constexpr double EdgeTolerance = 0.01;

// The part of a picture of APicture pixels that, drawn over a frame of AFrame units,
// puts AFace where AParams ask. Invalid (empty source) for an empty frame or picture
// or a face without height.
TFacePlacement Place(const QSizeF &AFrame, const QSizeF &APicture, const TFaceGeometry &AFace,
                     const TFaceAlignParams &AParams);

// The face of AInfo (found in the upright picture) in the picture as drawn, ADrawnSize
// pixels: the upright picture itself, or the pixels as stored when their orientation
// tag AExifNotApplied is not applied. False when the face does not stand upright in
// the drawing (a photo drawn turned) or AInfo holds no face.
bool FaceInDrawing(const TFaceInfo &AInfo, int AExifNotApplied, const QSizeF &ADrawnSize, TFaceGeometry &AFace);

// AInfo's picture drawn at ADrawnSize (its full-size pixels, turned as drawn; see
// FaceInDrawing) framed by the face in a frame of AFrame units that prints
// AFrameHeightInches high (0: not known): the placement and the findings, a
// resolution below AMinDpi among them.
TFaceFraming Frame(const TFaceInfo &AInfo, int AExifNotApplied, const QSizeF &ADrawnSize, const QSizeF &AFrame,
                   const TFaceAlignParams &AParams, double AFrameHeightInches, double AMinDpi);

// "no face found", "3 faces found, the largest used", "face too large for this frame",
// "face too close to the edge for this frame", "face framed at 142 DPI in print".
QString FindingText(TFaceFinding AFinding, int AFaces, double ADpi);

} // namespace TuFaceAlign
