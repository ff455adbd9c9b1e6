#pragma once
// Finding the face in a portrait with dlib's frontal face detector (histogram of
// gradients; the detector is code, nothing to download) on a reduced picture, and its
// eyes and chin with the 68-point landmark model where one is installed (Debian's
// libdlib-data; without it they are estimated from the face's box).
#include <QImage>
#include <QString>

#include "faces/FaceInfo.h"

struct TFaceDetectOptions
{
    // Long side of the picture the detector looks at first, for faces looking at the
    // camera. Faces smaller than about 80 pixels there are missed, so a picture without
    // such a face is looked at once more, at twice the size (as far as the decode
    // allows) and also for faces turned aside or tilted.
    int DetectSize = 400;
    // The landmark model file; empty: eyes and chin estimated from the face's box.
    QString LandmarkModel = InstalledLandmarkModel();

    // Debian's model file when the package is installed, else empty.
    static QString InstalledLandmarkModel();
    // What makes results differ: cached results are kept apart by it.
    QString Signature() const;
};

class TFaceDetector
{
public:
    TFaceDetector() = delete;

    // Detections weaker than this are taken for patterns that only look like faces.
    static constexpr double MinConfidence = 0.3;
    // Where the eyes and the chin sit in the detector's box (fractions of its height
    // from its top), for pictures read without the landmark model: the means over the
    // test portrait at 60 sizes. The box grows in steps of a fifth, so the head height
    // taken from it is off by 8 % (standard deviation), up to a fifth.
    static constexpr double BoxEyeLine = 0.25;
    static constexpr double BoxChin = 1.06;

    // Finds the faces in AUpright, a decode of an upright picture whose full size is
    // AFullSize; the result is in pixels of AFullSize. A decode smaller than twice the
    // detect size limits the second look. Safe on any thread. Throws EKvError when the
    // landmark model cannot be read.
    static TFaceInfo Detect(const QImage &AUpright, const QSize &AFullSize, const TFaceDetectOptions &AOptions);

    // Decodes AFilename reduced and turned upright by its orientation tag, and finds its
    // faces. AUpright, when given, is a decode of the upright picture already at hand:
    // it serves the first look when it is at least as large. Throws EKvError naming
    // the file when it cannot be opened or decoded.
    static TFaceInfo DetectFile(const QString &AFilename, const TFaceDetectOptions &AOptions,
                                const QImage &AUpright = QImage());
};
