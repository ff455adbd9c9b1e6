/*
 * Turns a face result into the JSON object kept in cache entries and back, and scales it to
 * another decode size. ToJson always writes the picture size and the face count, and writes the
 * box, confidence, landmarks flag, eyes and chin only when a face was counted. FromJson asks for
 * those same fields back, as finite numbers, and fills AInfo only when every check passes, so
 * AInfo is left untouched on any failure.
 */
#include "faces/FaceInfo.h"

#include <QJsonArray>
#include <cmath>

namespace {

QJsonArray Numbers(std::initializer_list<double> AValues)
{
    QJsonArray a;
    for (double v : AValues)
        a.append(v);
    return a;
}

// Reads ACount finite numbers from AValue into AOut.
bool ReadNumbers(const QJsonValue &AValue, int ACount, double *AOut)
{
    const QJsonArray a = AValue.toArray();
    // A missing or non-array value gives an empty array and fails here.
    if (a.size() != ACount)
        return false;
    for (int i = 0; i < ACount; ++i) {
        // AOut may be partly filled when this fails; callers pass their own scratch arrays.
        if (!a.at(i).isDouble() || !std::isfinite(a.at(i).toDouble()))
            return false;
        AOut[i] = a.at(i).toDouble();
    }
    return true;
}

} // namespace

TFaceInfo TFaceInfo::Scaled(double AFactor) const
{
    TFaceInfo r = *this;
    // Only the picture size is rounded: 333 x 250 scaled by 0.5 gives 167 x 125, because
    // qRound(166.5) is 167.
    r.PictureSize = QSize(qRound(PictureSize.width() * AFactor), qRound(PictureSize.height() * AFactor));
    r.Box = QRectF(Box.topLeft() * AFactor, Box.size() * AFactor);
    r.EyeLeft *= AFactor;
    r.EyeRight *= AFactor;
    r.Chin *= AFactor;
    return r;
}

QJsonObject TFaceInfo::ToJson() const
{
    QJsonObject o;
    o[QStringLiteral("picture")] = Numbers({double(PictureSize.width()), double(PictureSize.height())});
    o[QStringLiteral("faces")] = FaceCount;
    // FromJson asks for these fields only when the count is above zero, so a result without a face
    // round-trips.
    if (FaceCount > 0) {
        o[QStringLiteral("box")] = Numbers({Box.x(), Box.y(), Box.width(), Box.height()});
        o[QStringLiteral("confidence")] = Confidence;
        o[QStringLiteral("landmarks")] = Landmarks;
        o[QStringLiteral("eyes")] = Numbers({EyeLeft.x(), EyeLeft.y(), EyeRight.x(), EyeRight.y()});
        o[QStringLiteral("chin")] = Numbers({Chin.x(), Chin.y()});
    }
    return o;
}

bool TFaceInfo::FromJson(const QJsonObject &AJson, TFaceInfo &AInfo)
{
    TFaceInfo r;
    double size[2];
    // Sizes under one pixel are refused, so a result read back always has a non-empty picture.
    if (!ReadNumbers(AJson.value(QStringLiteral("picture")), 2, size) || size[0] < 1 || size[1] < 1)
        return false;
    r.PictureSize = QSize(int(size[0]), int(size[1]));
    const QJsonValue faces = AJson.value(QStringLiteral("faces"));
    // toInt returns -1 for a number that is not whole, so a count of 2.5 is refused along with
    // negative ones.
    if (!faces.isDouble() || faces.toInt(-1) < 0)
        return false;
    r.FaceCount = faces.toInt();
    if (r.FaceCount > 0) {
        double box[4], eyes[4], chin[2];
        if (!ReadNumbers(AJson.value(QStringLiteral("box")), 4, box) ||
            !ReadNumbers(AJson.value(QStringLiteral("eyes")), 4, eyes) ||
            !ReadNumbers(AJson.value(QStringLiteral("chin")), 2, chin) ||
            !AJson.value(QStringLiteral("landmarks")).isBool())
            return false;
        r.Box = QRectF(box[0], box[1], box[2], box[3]);
        // Confidence is not checked; a missing value reads as 0.
        r.Confidence = AJson.value(QStringLiteral("confidence")).toDouble();
        r.Landmarks = AJson.value(QStringLiteral("landmarks")).toBool();
        r.EyeLeft = QPointF(eyes[0], eyes[1]);
        r.EyeRight = QPointF(eyes[2], eyes[3]);
        r.Chin = QPointF(chin[0], chin[1]);
        // A head of no height would divide by zero in the placement.
        if (!(r.HeadHeight() > 0))
            return false;
    }
    AInfo = r;
    return true;
}
