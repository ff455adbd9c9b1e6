/*
 * Works out which part of a drawn picture a frame shows so that a detected face lands at a set
 * height and horizontal position, and lists the problems found. Frame maps the face into drawing
 * coordinates with FaceInDrawing, picks the crop with Place, then derives the crop's print
 * resolution and the findings; TFaceFraming::Text joins those findings into one line of text.
 */
#include "faces/FaceAlign.h"

#include <algorithm>
#include <cmath>

#include "faces/PhotoOrientation.h"

double TFacePlacement::EffectiveDpi(double AFrameHeightInches) const
{
    // Source pixels of height per inch of frame height; 0 without a valid placement or with a
    // non-positive frame height.
    return IsValid() && AFrameHeightInches > 0 ? Source.height() / AFrameHeightInches : 0;
}

namespace TuFaceAlign {

namespace {

bool Positive(double A)
{
    return A > 0 && std::isfinite(A);
}

// AWanted moved into [0, ALimit]; true when that moved it by more than the tolerance
// of ASpan.
bool Clamp(double &AWanted, double ALimit, double ASpan)
{
    // A negative limit, where the source is larger than the picture, is treated as 0.
    const double clamped = std::clamp(AWanted, 0.0, std::max(0.0, ALimit));
    const bool moved = std::abs(clamped - AWanted) > EdgeTolerance * ASpan;
    AWanted = clamped;
    return moved;
}

} // namespace

TFacePlacement Place(const QSizeF &AFrame, const QSizeF &APicture, const TFaceGeometry &AFace,
                     const TFaceAlignParams &AParams)
{
    TFacePlacement p;
    const double fw = AFrame.width(), fh = AFrame.height();
    const double pw = APicture.width(), ph = APicture.height();
    if (!Positive(fw) || !Positive(fh) || !Positive(pw) || !Positive(ph) || !Positive(AFace.HeadHeight) ||
        !Positive(AParams.HeadHeight) || !std::isfinite(AFace.EyeLineY) || !std::isfinite(AFace.CentreX) ||
        !std::isfinite(AParams.EyeLine) || !std::isfinite(AParams.FaceCentre))
        return p;

    // Scale is frame units per picture unit, chosen so the head covers AParams.HeadHeight of the
    // frame height. Example: frame 100 x 150, picture 400 x 600, head 200 tall and HeadHeight 0.5
    // give scale 0.375, above the cover scale 0.25, so the source is 266.7 x 400.
    double scale = AParams.HeadHeight * fh / AFace.HeadHeight;
    // The frame must stay covered: the picture cannot be shown smaller than this.
    const double cover = std::max(fw / pw, fh / ph);
    // The tiny relative slack keeps rounding noise from forcing a scale that already equals cover;
    // only a shortfall beyond EdgeTolerance marks the face too large.
    if (scale < cover * (1 - 1e-9)) {
        p.TooLarge = scale < cover * (1 - EdgeTolerance);
        scale = cover;
    }
    const double sw = std::min(pw, fw / scale), sh = std::min(ph, fh / scale);
    // The face centre lands at fraction FaceCentre of the source width and the eye line at
    // fraction EyeLine of its height; the clamping then keeps the source inside the picture.
    double left = AFace.CentreX - AParams.FaceCentre * sw;
    double top = AFace.EyeLineY - AParams.EyeLine * sh;
    const bool movedX = Clamp(left, pw - sw, sw);
    const bool movedY = Clamp(top, ph - sh, sh);
    p.NearEdge = movedX || movedY;
    p.Source = QRectF(left, top, sw, sh);
    p.Scale = scale;
    return p;
}

bool FaceInDrawing(const TFaceInfo &AInfo, int AExifNotApplied, const QSizeF &ADrawnSize, TFaceGeometry &AFace)
{
    if (!AInfo.HasFace() || ADrawnSize.isEmpty())
        return false;
    // Only a mirrored picture keeps a face upright; every turn or flip tips it over.
    const int exif = TuPhotoOrientation::IsTurned(AExifNotApplied) ? AExifNotApplied : 1;
    if (exif != 1 && exif != 2)
        return false;
    // Face data is in the picture's pixel coordinates; these factors scale it to the drawn size,
    // and orientation 2 mirrors the centre across the width.
    const double fx = ADrawnSize.width() / AInfo.PictureSize.width();
    const double fy = ADrawnSize.height() / AInfo.PictureSize.height();
    const double centreX = AInfo.CentreX() * fx;
    AFace.CentreX = exif == 2 ? ADrawnSize.width() - centreX : centreX;
    AFace.EyeLineY = AInfo.EyeLineY() * fy;
    AFace.HeadHeight = AInfo.HeadHeight() * fy;
    return Positive(AFace.HeadHeight);
}

TFaceFraming Frame(const TFaceInfo &AInfo, int AExifNotApplied, const QSizeF &ADrawnSize, const QSizeF &AFrame,
                   const TFaceAlignParams &AParams, double AFrameHeightInches, double AMinDpi)
{
    TFaceFraming framing;
    framing.Faces = AInfo.FaceCount;
    TFaceGeometry face;
    if (!FaceInDrawing(AInfo, AExifNotApplied, ADrawnSize, face)) {
        framing.Findings << TFaceFinding::NoFace;
        return framing;
    }
    if (AInfo.FaceCount > 1)
        framing.Findings << TFaceFinding::SeveralFaces;
    framing.Placement = Place(AFrame, ADrawnSize, face, AParams);
    // An invalid placement ends without further findings; Faces stays set.
    if (!framing.Placement.IsValid())
        return framing;
    // Too large and near edge exclude each other, with too large taking precedence.
    if (framing.Placement.TooLarge)
        framing.Findings << TFaceFinding::TooLarge;
    else if (framing.Placement.NearEdge)
        framing.Findings << TFaceFinding::NearEdge;
    framing.Dpi = framing.Placement.EffectiveDpi(AFrameHeightInches);
    // A zero DPI, from a non-positive frame height, raises no resolution finding.
    if (framing.Dpi > 0 && framing.Dpi < AMinDpi)
        framing.Findings << TFaceFinding::LowResolution;
    return framing;
}

QString FindingText(TFaceFinding AFinding, int AFaces, double ADpi)
{
    switch (AFinding) {
    case TFaceFinding::NoFace: return QStringLiteral("no face found");
    case TFaceFinding::SeveralFaces: return QStringLiteral("%1 faces found, the largest used").arg(AFaces);
    case TFaceFinding::TooLarge: return QStringLiteral("face too large for this frame");
    case TFaceFinding::NearEdge: return QStringLiteral("face too close to the edge for this frame");
    case TFaceFinding::LowResolution: return QStringLiteral("face framed at %1 DPI in print").arg(qRound(ADpi));
    }
    // Values outside the listed findings give an empty text.
    return QString();
}

} // namespace TuFaceAlign

QString TFaceFraming::Text() const
{
    QStringList parts;
    for (TFaceFinding f : Findings)
        parts << TuFaceAlign::FindingText(f, Faces, Dpi);
    return parts.join(QStringLiteral("; "));
}
