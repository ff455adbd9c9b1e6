#pragma once
// What the painters keep with a layer between paints. Every entry carries the key of
// what it was made from and is rebuilt as soon as that key differs.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "document/DocLayer.h"

class TLayerRenderCache final : public TLayerPaintCache
{
public:
    // The layer's bitmap turned for auto-rotation.
    qint64 RotatedSource = 0;
    int RotatedAngle = 0;
    QImage Rotated;
    // The inked part of the (turned) bitmap for crop mode Image.
    qint64 CropSource = 0;
    QRect Crop;
    // A smoothly reduced copy for drawing at a small scale.
    qint64 ReducedSource = 0;
    QImage Reduced;

    // The composite's stored preview as last decoded into the layer's Bitmap.
    QByteArray PreviewData;
    bool PreviewValid = false;

    // The compositor's filtered buffer of the whole layer.
    QString BufferKey;
    QImage Buffer;
    QPoint BufferLayerOrigin; // where the layer's top-left corner lies in Buffer
    double BufferPlaceOpacity = 1;

    static TLayerRenderCache &Of(const TDocLayer &ALayer)
    {
        auto *cache = dynamic_cast<TLayerRenderCache *>(ALayer.PaintCache.get());
        if (!cache) {
            ALayer.PaintCache = std::make_unique<TLayerRenderCache>();
            cache = static_cast<TLayerRenderCache *>(ALayer.PaintCache.get());
        }
        return *cache;
    }
};
