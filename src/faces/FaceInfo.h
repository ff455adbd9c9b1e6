#pragma once
// What face detection found in one photo, in pixels of the upright picture at its full
// size (the photo turned as its orientation tag says), so that one result serves every
// decode size and every frame.
#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QSize>

struct TFaceInfo
{
    QSize PictureSize;   // the upright picture, full size; empty: nothing was looked at
    int FaceCount = 0;   // faces found; the fields below describe the largest
    QRectF Box;          // the detector's box: about brows to chin, cheek to cheek
    double Confidence = 0;
    bool Landmarks = false; // eyes and chin from the 68-point landmarks, else estimated from the box
    QPointF EyeLeft, EyeRight; // centres of the eyes as seen in the picture (left one first)
    QPointF Chin;

    bool HasFace() const { return FaceCount > 0 && !PictureSize.isEmpty(); }
    // The eye line: the height of the middle between the eyes.
    double EyeLineY() const { return (EyeLeft.y() + EyeRight.y()) / 2; }
    // The face's middle across: the middle between the eyes.
    double CentreX() const { return (EyeLeft.x() + EyeRight.x()) / 2; }
    // Chin to crown. The crown hides in hair, so it is taken as far above the eyes as
    // the chin is below them: the eyes sit about halfway down a head.
    double HeadHeight() const { return 2 * (Chin.y() - EyeLineY()); }

    // The same face in the picture scaled by AFactor (a reduced decode).
    TFaceInfo Scaled(double AFactor) const;

    QJsonObject ToJson() const;
    // False when AJson is not a whole result (an older or damaged cache entry).
    static bool FromJson(const QJsonObject &AJson, TFaceInfo &AInfo);
};
