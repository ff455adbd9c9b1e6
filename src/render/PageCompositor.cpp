#include "render/PageCompositor.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/ImageSource.h"
#include "global/Errors.h"
#include "render/LayerPaint.h"
#include "render/LayerRenderCache.h"
#include "effects/LayerEffects.h"

namespace {

// Larger layer buffers are not made; such a layer is drawn without its effects.
constexpr qint64 kMaxBufferPixels = qint64(1) << 29;

QString FloatKey(double AValue)
{
    return QString::number(AValue, 'g', 17);
}

// Everything that shapes the pixels of a layer's buffer at AScale except its place on
// the page: its appearance text, size, caption, the document values painting reads and
// the identity of the pictures it draws. Empty when the layer is not to be kept.
QString ContentKey(const TDocLayer &L, double AScale)
{
    if (L.LayerType() == TLayerType::Team && (L.IsBusy || L.kxTB->PersonCount() > 0))
        return {};
    const QChar sep(0x1F);
    QString key = L.SaveToText(true);
    key += sep + FloatKey(L.Width()) + sep + FloatKey(L.Height()) + sep + FloatKey(AScale) + sep + L.Caption();
    if (const TDocView *view = L.DocView) {
        key += sep + FloatKey(view->DPI());
        if (view->ReplacePlaceHolders())
            key += sep + view->Placeholders;
        if (L.LayerType() == TLayerType::Image)
            key += sep + view->FileContainerItemTagStr;
    }
    if (L.LayerType() == TLayerType::Image || L.LayerType() == TLayerType::Composite)
        key += sep + QString::number(L.Bitmap.cacheKey());
    if (L.LayerType() == TLayerType::Composite) {
        for (const QImage &tile : L.TileBitmapList)
            key += sep + QString::number(tile.cacheKey());
        // The stored preview by the address of its bytes: the layer's cache holds the
        // bytes it last decoded, so other bytes cannot take that address meanwhile.
        TFileContainer *container = L.DocView ? L.DocView->FileContainer() : nullptr;
        if (TFileItem *item = container ? container->ItemOfFilename(TuLayerPaint::PreviewName(L)) : nullptr)
            key += sep + QString::number(quintptr(item->Stream.constData())) + sep +
                   QString::number(item->Stream.size());
    }
    return key;
}

// How far, in layer units, drawing may reach outside the layer's rectangle: centred
// outlines, the missing-image frame, composite tiles turned at their cell's edge.
double BleedUnits(const TDocLayer &L)
{
    double bleed = 0;
    if (L.Stroke.Kind != TBrushKind::None && L.Stroke.Thickness > 0)
        bleed = L.Stroke.Thickness / 2.0;
    if (L.LayerType() == TLayerType::Image)
        bleed = std::max(bleed, 2.0);
    if (L.LayerType() == TLayerType::Composite) {
        const double a = std::min(std::abs(double(L.RotationRnd)), 90.0) * std::numbers::pi / 180.0;
        const double w = L.Width(), h = L.Height();
        bleed = std::max(bleed, (std::max(w, h) * (1 - std::cos(a)) + std::max(w, h) * std::sin(a)) / 2);
    }
    return std::isfinite(bleed) ? std::min(bleed, 1e6) : 0;
}

// A layer whose first effect replaces its image paints at the square root of its
// opacity, and its filtered image is placed at that value again.
double PlaceOpacity(const TDocLayer &L)
{
    const TLayerEffect *first = L.Effects().First();
    if (first && (first->Kind() == TEffectKind::Monochrome || first->Kind() == TEffectKind::Bevel ||
                  first->Kind() == TEffectKind::GaussianBlur))
        return L.PaintOpacity();
    return 1;
}

// Layer units to canvas coordinates: scale, turn about the centre, move to the place.
QTransform LayerTransform(const TDocLayer &L, double AScale)
{
    const double cx = AScale * L.Width() / 2, cy = AScale * L.Height() / 2;
    QTransform t = QTransform::fromScale(AScale, AScale);
    if (L.RotationAngle() != 0)
        t = t * QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(L.RotationAngle()) *
            QTransform::fromTranslate(cx, cy);
    return t * QTransform::fromTranslate(AScale * L.X(), AScale * L.Y());
}

void PaintDirect(TDocLayer &L, QPainter &ACanvas, double AScale)
{
    TPainterSaver saved(ACanvas);
    ACanvas.setTransform(LayerTransform(L, AScale), true);
    TuLayerPaint::PaintContent(L, ACanvas);
}

// The "photo not available" drawing in the frame of an image layer, outlined as the
// layer outlines its picture.
void PaintUnavailablePhoto(TDocLayer &ALayer, QPainter &ACanvas, double AScale)
{
    TPainterSaver saved(ACanvas);
    ACanvas.setTransform(LayerTransform(ALayer, AScale), true);
    const QRectF R(0, 0, ALayer.Width(), ALayer.Height());
    TuLayerPaint::FillPhotoNotAvailable(ACanvas, R);
    TuLayerPaint::StrokeRectSides(ACanvas, R, 0, 0, TCorners(), 1, AllSides, ALayer.Stroke, TCornerType::Round);
}

// One layer of the page, after an image that changed its source had the chance to
// hide its layer (HideMissingImages) before anything of it is drawn.
void PaintPageLayer(TDocLayer &ALayer, QPainter &ACanvas, const TPageRenderOptions &AOptions)
{
    if (ALayer.LayerType() == TLayerType::Image) {
        const QTransform &m = ACanvas.worldTransform();
        const double deviceScale =
            AOptions.Scale * std::max(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
        if (ALayer.BitmapSourceChanged() || TuImageSource::NeedsFinerBitmap(ALayer, deviceScale)) {
            TuImageSource::TScopedDeviceScale scale(deviceScale);
            // Only names made by placeholders are photos; the layout's own pictures
            // (embedded or missing) keep their errors and their missing-image drawing.
            const bool photo = AOptions.DrawUnavailablePhotos &&
                               !TuImageSource::SameTextAscii(ALayer.FilenameReplaced(), ALayer.FileName());
            try {
                ALayer.SetFileName(ALayer.FileName());
            } catch (const std::exception &) {
                if (!photo)
                    throw;
                PaintUnavailablePhoto(ALayer, ACanvas, AOptions.Scale);
                return;
            }
            if (!ALayer.Visible())
                return;
        }
    }
    TPageCompositor::PaintLayer(ALayer, ACanvas, AOptions);
}

} // namespace

int TPageCompositor::RoundEven(double AValue)
{
    const double r = std::nearbyint(AValue);
    return std::isfinite(r) ? int(std::clamp(r, -2147483647.0, 2147483647.0)) : 0;
}

double TPageCompositor::CaptureScale(double APageWidth, double APageHeight)
{
    const double side = std::max(APageWidth, APageHeight);
    return side > MaxBitmapSize ? MaxBitmapSize / side : 1.0;
}

void TPageCompositor::PaintLayer(TDocLayer &ALayer, QPainter &ACanvas, const TPageRenderOptions &AOptions)
{
    const double s = AOptions.Scale;
    const double w = ALayer.Width(), h = ALayer.Height();
    if (!(w > 0) || !(h > 0) || !(s > 0) || !std::isfinite(w * s) || !std::isfinite(h * s))
        return;
    ALayer.UpdateEffects();
    TLayerEffects &effects = ALayer.Effects();
    effects.ScaleEffects(s);
    if (effects.IsEmpty() && !AOptions.UseCache) {
        PaintDirect(ALayer, ACanvas, s);
        return;
    }

    // Where the layer's top-left corner lands. On a canvas that only moves, the buffer
    // keeps the fraction of a device pixel, so that it is placed by whole pixels.
    const QTransform base = ACanvas.transform();
    const bool gridAligned = base.type() <= QTransform::TxTranslate;
    const QPointF origin(s * ALayer.X(), s * ALayer.Y());
    QPointF fraction(0, 0);
    QPointF place = origin;
    if (gridAligned) {
        const QPointF device = base.map(origin);
        const QPointF whole = AOptions.UseCache ? QPointF(std::round(device.x()), std::round(device.y()))
                                                : QPointF(std::floor(device.x()), std::floor(device.y()));
        if (!AOptions.UseCache)
            fraction = device - whole;
        place = origin + (whole + fraction - device);
    }

    TLayerRenderCache *cache = nullptr;
    QString key;
    if (AOptions.UseCache) {
        key = ContentKey(ALayer, s);
        if (!key.isEmpty())
            cache = &TLayerRenderCache::Of(ALayer);
    }
    QImage buffer;
    QPoint layerOrigin;
    double placeOpacity = 1;
    if (cache && cache->BufferKey == key && !cache->Buffer.isNull()) {
        buffer = cache->Buffer;
        layerOrigin = cache->BufferLayerOrigin;
        placeOpacity = cache->BufferPlaceOpacity;
    } else {
        const int lw = int(std::ceil(w * s + fraction.x()));
        const int lh = int(std::ceil(h * s + fraction.y()));
        const int bleed = int(std::ceil(BleedUnits(ALayer) * s)) + 2;
        const QMargins m = effects.Margins(QSize(lw, lh), s);
        const qint64 bw = qint64(lw) + 2 * bleed + m.left() + m.right();
        const qint64 bh = qint64(lh) + 2 * bleed + m.top() + m.bottom();
        if (bw <= 0 || bh <= 0 || bw > 32767 || bh > 32767 || bw * bh > kMaxBufferPixels ||
            (buffer = QImage(int(bw), int(bh), QImage::Format_ARGB32_Premultiplied)).isNull()) {
            PaintDirect(ALayer, ACanvas, s);
            return;
        }
        buffer.fill(Qt::transparent);
        layerOrigin = QPoint(m.left() + bleed, m.top() + bleed);
        {
            QPainter p(&buffer);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.translate(layerOrigin.x() + fraction.x(), layerOrigin.y() + fraction.y());
            p.scale(s, s);
            TuLayerPaint::PaintContent(ALayer, p);
        }
        effects.Apply(buffer, QRect(layerOrigin, QSize(lw, lh)), s);
        placeOpacity = PlaceOpacity(ALayer);
        if (cache) {
            cache->BufferKey = key;
            cache->Buffer = buffer;
            cache->BufferLayerOrigin = layerOrigin;
            cache->BufferPlaceOpacity = placeOpacity;
        } else if (ALayer.PaintCache) {
            // Pixels of an earlier state must not outlive a render that did not keep them.
            TLayerRenderCache::Of(ALayer).Buffer = QImage();
            TLayerRenderCache::Of(ALayer).BufferKey.clear();
        }
    }

    const QPointF bufferOrigin = QPointF(layerOrigin) + fraction;
    const double angle = ALayer.RotationAngle();
    QTransform t;
    if (angle != 0) {
        const QPointF c(s * w / 2, s * h / 2);
        t = QTransform::fromTranslate(-(bufferOrigin.x() + c.x()), -(bufferOrigin.y() + c.y())) *
            QTransform().rotate(angle) * QTransform::fromTranslate(place.x() + c.x(), place.y() + c.y());
    } else {
        t = QTransform::fromTranslate(place.x() - bufferOrigin.x(), place.y() - bufferOrigin.y());
    }
    ACanvas.save();
    ACanvas.setTransform(t * base);
    ACanvas.setOpacity(ACanvas.opacity() * placeOpacity);
    ACanvas.setRenderHint(QPainter::SmoothPixmapTransform, angle != 0 || !gridAligned);
    ACanvas.drawImage(QPointF(0, 0), buffer);
    ACanvas.restore();
}

void TPageCompositor::Paint(TDocView &AView, QPainter &ACanvas, const TPageRenderOptions &AOptions)
{
    const TDocument &page = *AView.Document();
    const double s = AOptions.Scale;
    const QRectF pageRect(0, 0, page.Width() * s, page.Height() * s);
    TPainterSaver saved(ACanvas);
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    if (AOptions.ClipToPage)
        ACanvas.setClipRect(pageRect, Qt::IntersectClip);
    if (AOptions.DrawPageFill) {
        const QBrush brush = TuLayerPaint::ToQBrush(page.Fill);
        if (brush.style() != Qt::NoBrush) {
            QPainterPath path;
            path.addRect(pageRect);
            ACanvas.fillPath(path, brush);
        }
    }
    if (AOptions.DrawPageStroke) {
        ACanvas.save();
        ACanvas.scale(s, s);
        TuLayerPaint::StrokeRectSides(ACanvas, QRectF(0, 0, page.Width(), page.Height()), 0, 0, TCorners(), 1,
                                      AllSides, page.Stroke, TCornerType::Round);
        ACanvas.restore();
    }
    for (int i = 0; i < page.LayerCount(); ++i) {
        TDocLayer *layer = page.Layers(i);
        if (!layer->Visible() || AOptions.HiddenLayers.contains(layer))
            continue;
        if (!AOptions.DrawFailedLayers) {
            PaintPageLayer(*layer, ACanvas, AOptions);
            continue;
        }
        try {
            PaintPageLayer(*layer, ACanvas, AOptions);
        } catch (const std::exception &) {
            TPainterSaver failed(ACanvas);
            ACanvas.setTransform(LayerTransform(*layer, s), true);
            QString text = QStringLiteral("Layername=") + layer->Caption();
            if (layer->LayerType() == TLayerType::Image)
                text += QStringLiteral("\r\nFilename=") + layer->FileName();
            TuLayerPaint::FillBitmapDummy(ACanvas, QRectF(0, 0, layer->Width(), layer->Height()), text);
        }
    }
}

QImage TPageCompositor::Render(TDocView &AView, const TPageRenderOptions &AOptions)
{
    const TDocument &page = *AView.Document();
    const int w = RoundEven(page.Width() * AOptions.Scale);
    const int h = RoundEven(page.Height() * AOptions.Scale);
    if (w <= 0 || h <= 0)
        return {};
    QImage image = TuImageSource::NewImage(QSize(w, h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw EKvError(QStringLiteral("Not enough memory for a page image of %1 x %2 pixels").arg(w).arg(h));
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Paint(AView, painter, AOptions);
    return image;
}

void TPageCompositor::ScreenShot(TDocView &AView, QImage &ABitmap)
{
    ScreenShot(AView, ABitmap, TPageRenderOptions());
}

void TPageCompositor::ScreenShot(TDocView &AView, QImage &ABitmap, const TPageRenderOptions &AOptions)
{
    TPageRenderOptions options = AOptions;
    options.Scale = CaptureScale(AView.Document()->Width(), AView.Document()->Height());
    ABitmap = Render(AView, options);
}
