#pragma once
// Person pictures and builders for the team tests.
#include "team/TeamBuilder.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <vector>

namespace KvTeamTest {

// A standing figure on a transparent background: the solid part covers the columns
// ASolidLeft .. ASolidRight (inclusive) over the full height.
inline QImage MakeFigure(int AWidth, int AHeight, int ASolidLeft, int ASolidRight,
                         QColor AColor = QColor(200, 40, 40))
{
    QImage img(AWidth, AHeight, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(ASolidLeft, 0, ASolidRight - ASolidLeft + 1, AHeight), AColor);
    return img;
}

// Writes a picture as PNG into the folder and returns its path.
inline QString SavePicture(const QTemporaryDir &ADir, const QString &AName, const QImage &AImage)
{
    const QString path = ADir.filePath(AName);
    AImage.save(path, "PNG");
    return path;
}

// Adds persons that share one prototype's pictures (no file reading, no copies of
// the pixel data), so that large teams stay cheap.
inline void AddClones(TkxTB &ATB, const TkxTBPerson &AProto, int ACount)
{
    for (int i = 0; i < ACount; ++i) {
        TkxTBPerson *P = ATB.AddPerson(0);
        if (!P)
            return;
        P->bmOriginal = AProto.bmOriginal;
        P->bmLoRes = AProto.bmLoRes;
        P->fCroppedRectOriginal = AProto.fCroppedRectOriginal;
        P->fCroppedRectLoRes = AProto.fCroppedRectLoRes;
        P->ResizedRatio = AProto.ResizedRatio;
        P->orgbmheight = AProto.orgbmheight;
        P->orgbmwidth = AProto.orgbmwidth;
        P->FileName = AProto.FileName;
    }
}

// A prototype person made in memory: W x H picture, solid over the whole width.
inline TkxTBPerson MakePerson(TkxTB &ATB, int AWidth, int AHeight)
{
    TkxTBPerson P(&ATB);
    P.bmOriginal = MakeFigure(AWidth, AHeight, 0, AWidth - 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    P.PrepareBitmaps(1000);
    return P;
}

// Records what the builder asks of its layer.
class TFakeLayer : public TkxTBParentControl
{
public:
    void SetIsBusy(bool AValue) override
    {
        IsBusy = AValue;
        BusyChanges.push_back(AValue);
    }
    QSizeF TeamLayerSize() const override { return LayerSize; }
    QSizeF TeamDocumentSize() const override { return DocumentSize; }
    void TeamRepaint() override
    {
        ++Repaints;
        RepaintWhileBusy = RepaintWhileBusy || IsBusy;
    }

    bool IsBusy = false;
    std::vector<bool> BusyChanges;
    QSizeF LayerSize;
    QSizeF DocumentSize;
    int Repaints = 0;
    bool RepaintWhileBusy = false;
};

} // namespace KvTeamTest
