/*
 * Paints one document layer with QPainter according to its type: rectangles and ellipses from fill
 * and stroke brushes, text through a per-thread THtmlText, QR and Code 128 codes, pictures,
 * composite grids of tiles and team placeholders. TRectShape works out the points of a rectangle's
 * shaped corners once, and RectPath and RectSidesPath walk those corners clockwise to build either
 * the whole outline or only the chosen sides. An image layer drawn at less than half its size is
 * drawn from a smooth power-of-two reduction. Image layers keep that reduction, together with
 * rotation and crop results, in the layer's TLayerRenderCache, keyed by QImage::cacheKey. Paint
 * refreshes and scales the layer's effects before PaintContent dispatches on the layer type.
 */
#include "render/LayerPaint.h"

#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cmath>

#include "codes/Barcode1D.h"
#include "codes/QRCode.h"
#include "grid/Composer.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/ImageSource.h"
#include "global/Errors.h"
#include "global/Str.h"
#include "global/StringList.h"
#include "render/LayerRenderCache.h"
#include "effects/LayerEffects.h"
#include "htmltext/HtmlText.h"
#include "placement/BmpFmx.h"
#include "placement/BmpTools.h"

namespace {

// --- rectangles with shaped corners ---------------------------------------------------

// Corners and sides in clockwise order from the top-left; side i runs from corner i to
// corner i + 1.
constexpr std::array<TCorner, 4> kCornerOrder{TCorner::TopLeft, TCorner::TopRight, TCorner::BottomRight,
                                              TCorner::BottomLeft};
// Index i pairs side i with corner i, so Top (index 0) runs from TopLeft to TopRight.
constexpr std::array<TSide, 4> kSideOrder{TSide::Top, TSide::Right, TSide::Bottom, TSide::Left};

// The points one corner needs. When the corner is not shaped, A and B equal P, so the outline
// passes straight through the corner point.
struct TCornerGeometry
{
    bool Shaped = false;
    QPointF P;  // the corner point
    QPointF A;  // where the corner leaves the side before it
    QPointF B;  // where it reaches the side after it
    QPointF In; // the point rx, ry inside the rectangle from P
    // Example for the top-left corner P = (0, 0): A = (0, ry) and B = (rx, 0). RoundStart 180 is
    // the leftmost point of the ellipse around In = (rx, ry), which is A, and sweeping -90 degrees
    // ends at its top point, which is B. InnerStart 270 is the bottom point of the ellipse around
    // P, which is A, and +90 degrees ends at B, giving the concave arc.
    double RoundStart = 0; // arc angles of Qt (counter-clockwise, degrees)
    double InnerStart = 0;
};

class TRectShape
{
public:
    TRectShape(const QRectF &ARect, double ARadiusX, double ARadiusY, TCorners ACorners, TCornerType AType)
        : FType(AType)
    {
        const QRectF r = ARect.normalized();
        // Each radius is limited to half its side, so facing corners never overlap; for a width of
        // 100, rx 80 becomes 50.
        double rx = std::min(std::max(0.0, ARadiusX), r.width() / 2);
        double ry = std::min(std::max(0.0, ARadiusY), r.height() / 2);
        // A zero radius on either axis makes both zero, which leaves every corner square because
        // Shaped requires rx > 0.
        if (!(rx > 0) || !(ry > 0))
            rx = ry = 0;
        FRadiusX = rx;
        FRadiusY = ry;
        const std::array<QPointF, 4> points{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        // Unit steps along the side leaving each corner and along the side reaching it.
        const std::array<QPointF, 4> out{QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(0, -1)};
        for (int k = 0; k < 4; ++k) {
            TCornerGeometry &c = FCorners[size_t(k)];
            c.P = points[size_t(k)];
            c.Shaped = rx > 0 && ACorners.Contains(kCornerOrder[size_t(k)]);
            const QPointF o = out[size_t(k)];
            // The side reaching corner k is side (k + 3) % 4; negating its direction points from P
            // back along that side. ro and rb then pick rx for horizontal steps and ry for
            // vertical ones.
            const QPointF backwards = -out[size_t((k + 3) % 4)];
            const double ro = o.x() != 0 ? rx : ry;
            const double rb = backwards.x() != 0 ? rx : ry;
            c.A = c.Shaped ? c.P + backwards * rb : c.P;
            c.B = c.Shaped ? c.P + o * ro : c.P;
            // In is computed for every corner but is read only for shaped ones.
            c.In = c.P + o * ro + backwards * rb;
            c.RoundStart = 180 - 90 * k;
            c.InnerStart = 270 - 90 * k;
        }
    }

    // APart: 0 whole corner, 1 its first half (from A), 2 its second half (to B).
    // The path is at A (whole, first half) or at the middle (second half).
    void AddCorner(QPainterPath &APath, int AIndex, int APart) const
    {
        const TCornerGeometry &c = FCorners[size_t(AIndex)];
        // An unshaped corner is a single point, so every part of it reduces to a line to P.
        if (!c.Shaped) {
            APath.lineTo(c.P);
            return;
        }
        // Halves split each shape at its midpoint: a round corner's first half sweeps 45 of its 90
        // degrees. A bevel's halves meet at the midpoint of A and B. An inner line goes A to In to
        // B, so its halves meet at In.
        const double startShare = APart == 2 ? 0.5 : 0;
        const double share = APart == 0 ? 1 : 0.5;
        switch (FType) {
        case TCornerType::Round: {
            const QRectF box(c.In.x() - FRadiusX, c.In.y() - FRadiusY, 2 * FRadiusX, 2 * FRadiusY);
            APath.arcTo(box, c.RoundStart - 90 * startShare, -90 * share);
            break;
        }
        case TCornerType::InnerRound: {
            const QRectF box(c.P.x() - FRadiusX, c.P.y() - FRadiusY, 2 * FRadiusX, 2 * FRadiusY);
            APath.arcTo(box, c.InnerStart + 90 * startShare, 90 * share);
            break;
        }
        case TCornerType::Bevel: {
            const QPointF mid = (c.A + c.B) / 2;
            APath.lineTo(APart == 1 ? mid : c.B);
            break;
        }
        case TCornerType::InnerLine:
            if (APart != 2)
                APath.lineTo(c.In);
            if (APart != 1)
                APath.lineTo(c.B);
            break;
        }
    }

    // Traces a throwaway path from A through the corner's first half and returns where it ends. An
    // open stroke then starts exactly where the corner's second half begins.
    QPointF Middle(int AIndex) const
    {
        const TCornerGeometry &c = FCorners[size_t(AIndex)];
        if (!c.Shaped)
            return c.P;
        QPainterPath half;
        half.moveTo(c.A);
        AddCorner(half, AIndex, 1);
        return half.currentPosition();
    }

    const TCornerGeometry &Corner(int AIndex) const { return FCorners[size_t(AIndex)]; }

private:
    TCornerType FType;
    double FRadiusX = 0;
    double FRadiusY = 0;
    std::array<TCornerGeometry, 4> FCorners;
};

// --- pictures --------------------------------------------------------------------------

// How many device pixels one unit of ACanvas covers.
double DeviceScale(const QPainter &ACanvas)
{
    const QTransform &m = ACanvas.worldTransform();
    // The longer of the two transformed axis vectors. For example, scaling by 2 with any rotation
    // gives 2.
    return std::max(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
}

// A copy reduced smoothly to a power-of-two fraction of its size that still holds the
// pixels the drawing shows, when the drawing shrinks the picture more than twice;
// bilinear drawing alone would alias there. Otherwise the picture itself.
double ReductionLevel(double AFactor)
{
    if (!(AFactor > 0) || AFactor >= 0.5)
        return 1;
    // Rounds the factor up to a power of two, so the copy keeps at least as many pixels as are
    // drawn. For example, factor 0.3 gives log2 -1.74, ceil -1, level 0.5, and factor 0.1 gives
    // level 0.125. The level never drops below 1/4096, and a zero, negative or NaN factor gives 1.
    return std::max(std::exp2(std::ceil(std::log2(AFactor))), 1.0 / 4096);
}

QImage Reduced(const QImage &AImage, double ALevel)
{
    // Rounding up with a minimum of one pixel keeps small pictures drawable; 3 pixels at 0.125
    // become 1.
    const QSize size(std::max(1, int(std::ceil(AImage.width() * ALevel))),
                     std::max(1, int(std::ceil(AImage.height() * ALevel))));
    return AImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Draws ASrc of AImage into ADest; AReduced (same picture, smaller) is used instead
// when given, with the source mapped to its size.
void DrawPicture(QPainter &ACanvas, const QRectF &ADest, const QImage &AImage, const QRectF &ASrc,
                 const QImage &AReduced, double AOpacity)
{
    const QImage &img = AReduced.isNull() ? AImage : AReduced;
    QRectF src = ASrc;
    if (!AReduced.isNull()) {
        // The source is mapped by the real size ratio, not by the level, because rounding up
        // changes it; a width of 1001 at level 0.5 gives 501, a ratio of 0.5005.
        const double fx = double(AReduced.width()) / AImage.width();
        const double fy = double(AReduced.height()) / AImage.height();
        src = QRectF(ASrc.left() * fx, ASrc.top() * fy, ASrc.width() * fx, ASrc.height() * fy);
    }
    ACanvas.save();
    // The layer's opacity multiplies the painter's current opacity, and restore() puts it back
    // afterwards.
    ACanvas.setOpacity(ACanvas.opacity() * AOpacity);
    ACanvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    ACanvas.drawImage(ADest, img, src);
    ACanvas.restore();
}

double Round2(double AValue)
{
    // In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(AValue);
}

// --- the kinds --------------------------------------------------------------------------

void PaintNone(QPainter &ACanvas, const QRectF &R)
{
    // A layer without a type shows as a square-cornered area in NoneColor at full opacity.
    TuLayerPaint::FillRect(ACanvas, R, 0, 0, TCorners(), 1, TBrush(TBrushKind::Solid, TuLayerPaint::NoneColor),
                           TCornerType::Round);
}

void PaintRectangle(TDocLayer &L, QPainter &ACanvas, const QRectF &R, double AOpacity)
{
    // The fill comes first, so the stroke lies on top of it.
    TuLayerPaint::FillRect(ACanvas, R, L.CornerRadiusX, L.CornerRadiusY, L.Corners, AOpacity, L.Fill, L.CornerType);
    TuLayerPaint::StrokeRectSides(ACanvas, R, L.CornerRadiusX, L.CornerRadiusY, L.Corners, AOpacity, L.Sides,
                                  L.Stroke, L.CornerType);
}

void PaintEllipse(TDocLayer &L, QPainter &ACanvas, const QRectF &R, double AOpacity)
{
    QPainterPath path;
    path.addEllipse(R);
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    ACanvas.setOpacity(ACanvas.opacity() * AOpacity);
    const QBrush brush = TuLayerPaint::ToQBrush(L.Fill);
    // A fill or stroke that converts to no brush or no pen is skipped, so a layer may show only
    // one of the two.
    if (brush.style() != Qt::NoBrush)
        ACanvas.fillPath(path, brush);
    const QPen pen = TuLayerPaint::ToQPen(L.Stroke);
    if (pen.style() != Qt::NoPen)
        ACanvas.strokePath(path, pen);
    ACanvas.restore();
}

QString CaseChanged(const QString &AText, TDocTextCaseChange AChange)
{
    switch (AChange) {
    // Upper and lower case follow the default QLocale's rules.
    case TDocTextCaseChange::Upper: return QLocale().toUpper(AText);
    case TDocTextCaseChange::Lower: return QLocale().toLower(AText);
    case TDocTextCaseChange::Proper: return TuStr::ProperCase(AText);
    case TDocTextCaseChange::None: break;
    }
    return AText;
}

// The text painter's canvas for a text layer; measures only without APainter.
THtmlCanvas TextCanvas(const TDocLayer &L, QPainter *APainter)
{
    // Without a view the dpi is 0, and the font size is used as stored. Example: size 12 at 300
    // dpi gives 12 * 300 / 96 = 37.5.
    const float dpi = L.DocView ? L.DocView->DPI() : 0;
    THtmlCanvas canvas;
    canvas.Painter = APainter;
    canvas.Font.Family = L.FontName;
    canvas.Font.Style = L.FontStyle;
    // Font sizes are given for 96 dots per inch.
    canvas.Font.Size = dpi != 0 ? double(L.FontSize) * dpi / 96.0 : L.FontSize;
    canvas.Fill = TuLayerPaint::ToQBrush(L.Fill);
    canvas.Stroke = TuLayerPaint::ToQPen(L.Stroke);
    return canvas;
}

void PaintText(TDocLayer &L, QPainter &ACanvas, const QRectF &R, double AOpacity)
{
    // The case change applies after placeholder replacement, so replaced values change case too.
    const QString text = CaseChanged(L.TextReplaced(), L.TextCaseChange);
    THtmlCanvas canvas = TextCanvas(L, &ACanvas);
    TuLayerPaint::HtmlText().FillHtmlText(canvas, R, text, L.TextWordWrap, AOpacity, L.TextAlignH, L.TextAlignV);
}

void PaintCode(TDocLayer &L, QPainter &ACanvas, const QRectF &R)
{
    const QString content = L.CodeTextReplaced();
    // The painter's state is restored after either code painter, whatever state it leaves behind.
    TPainterSaver saved(ACanvas);
    if (L.CodeKind == TDocCodeKind::QRCode) {
        TQRCode qr;
        // A transparent background leaves only the bars on the layer, in the fill colour.
        qr.BackColor = 0x00000000;
        qr.BarColor = L.Fill.Color;
        qr.code = content;
        qr.PaintBarcode(ACanvas, R);
    } else {
        TBarcode1D bar;
        bar.Height = R.height();
        bar.Width = R.width();
        bar.BackColor = 0x00000000;
        bar.BarColor = L.Fill.Color;
        // The 1D code is placed by integer margins from R's rounded corner and sized to R, while
        // the QR code is painted directly into R.
        bar.LeftMargin = int(Round2(R.left()));
        bar.TopMargin = int(Round2(R.top()));
        bar.code = content;
        bar.barType = TSymbology::CODE128;
        bar.paintBarcodeAutoSize(ACanvas);
    }
}

void PaintImage(TDocLayer &L, QPainter &ACanvas, const QRectF &R, double AOpacity)
{
    // A photo named by placeholders is decoded only as finely as this drawing shows it.
    const double deviceScale = DeviceScale(ACanvas);
    // SetFileName with the layer's own name reloads the bitmap while the scope holds this
    // drawing's device scale.
    if (L.BitmapSourceChanged() || TuImageSource::NeedsFinerBitmap(L, deviceScale)) {
        TuImageSource::TScopedDeviceScale scale(deviceScale);
        L.SetFileName(L.FileName());
    }
    // The layer's fill lies under the picture at full opacity whatever the layer's opacity, and
    // shows through the picture's transparent parts.
    TuLayerPaint::FillRect(ACanvas, R, 0, 0, TCorners(), 1, L.Fill, TCornerType::Round);
    // A missing or empty bitmap shows the dummy cross with the layer's caption and file name
    // instead.
    if (L.Bitmap.isNull() || L.Bitmap.width() <= 0 || L.Bitmap.height() <= 0) {
        TuLayerPaint::FillBitmapDummy(ACanvas, R,
                                      QStringLiteral("Layername=") + L.Caption() + QStringLiteral("\r\nFilename=") +
                                          L.FileName());
    } else {
        TLayerRenderCache &cache = TLayerRenderCache::Of(L);
        const QImage *image = &L.Bitmap;
        TPaintRects rects;
        // Framed by the face where one stands in the picture: never auto-rotated, the
        // placement taking the place of paint mode, alignment, scale and deltas.
        const TFaceFraming framing = TuImageSource::FaceFraming(L, R.size());
        if (framing.Aligned()) {
            const QSize full = TuImageSource::FullSizeOf(L.Bitmap);
            const QRectF &src = framing.Placement.Source;
            // Placement.Source is in the pixels of the full-size image, but the bitmap may be
            // decoded smaller. Example: full width 4000 with a bitmap 1000 wide gives fx 0.25.
            const double fx = double(L.Bitmap.width()) / full.width(), fy = double(L.Bitmap.height()) / full.height();
            rects.Src = QRectF(src.left() * fx, src.top() * fy, src.width() * fx, src.height() * fy);
            rects.Dest = R;
        } else {
            // Auto-rotation turns a copy; the layer's bitmap keeps its orientation.
            int angle = 0;
            // The picture is turned only when its orientation differs from the layer's, and only
            // in Left (-90) or Right (+90) mode.
            if (TuBmpTools::Orientation(L.Bitmap) != TuBmpTools::Orientation(R)) {
                if (L.ImageAutoRotateMode == TDocImageAutoRotateMode::Left)
                    angle = -90;
                else if (L.ImageAutoRotateMode == TDocImageAutoRotateMode::Right)
                    angle = 90;
            }
            if (angle != 0) {
                // The turned copy is rebuilt only when the bitmap, the angle or the copy itself
                // changed since the last paint.
                if (cache.RotatedSource != L.Bitmap.cacheKey() || cache.RotatedAngle != angle || cache.Rotated.isNull()) {
                    cache.Rotated = L.Bitmap.transformed(QTransform().rotate(angle));
                    cache.RotatedSource = L.Bitmap.cacheKey();
                    cache.RotatedAngle = angle;
                }
                image = &cache.Rotated;
            }
            QRectF src;
            if (L.ImageCropMode == TDocImageCropMode::Image) {
                // The crop is keyed by the picture actually drawn, which may be the rotated copy.
                // A picture without alpha keeps its whole rect.
                if (cache.CropSource != image->cacheKey()) {
                    cache.Crop = image->hasAlphaChannel()
                                     ? TuBmpTools::CalcNonTransparentRect(*image, QRect(), 5, 4)
                                     : image->rect();
                    cache.CropSource = image->cacheKey();
                }
                src = QRectF(cache.Crop);
            }
            rects = TuBmpFmx::CalcPaintRects(*image, src, R, L.ImagePaintMode, L.ImageAlignH, L.ImageAlignV, L.ImageScale,
                                         L.ImageDeltaX, L.ImageDeltaY);
        }
        if (!rects.Src.isEmpty() && !rects.Dest.isEmpty()) {
            // Device pixels per source pixel, on the axis that shrinks less, so neither axis loses
            // detail. Example: 4000 source pixels drawn into 500 units at device scale 1 gives
            // 0.125, so level 0.125.
            const double factor = DeviceScale(ACanvas) *
                                  std::max(rects.Dest.width() / rects.Src.width(), rects.Dest.height() / rects.Src.height());
            const double level = ReductionLevel(factor);
            QImage reduced;
            if (level < 1) {
                const QSize want(std::max(1, int(std::ceil(image->width() * level))),
                                 std::max(1, int(std::ceil(image->height() * level))));
                // The reduction is rebuilt when the source picture or the wanted size changes, for
                // example after a zoom change moves the level.
                if (cache.ReducedSource != image->cacheKey() || cache.Reduced.size() != want) {
                    cache.Reduced = Reduced(*image, level);
                    cache.ReducedSource = image->cacheKey();
                }
                reduced = cache.Reduced;
            }
            DrawPicture(ACanvas, rects.Dest, *image, rects.Src, reduced, AOpacity);
        }
    }
    // The border is stroked after the picture so it lies on top, on all sides with square corners
    // and at full opacity.
    TuLayerPaint::StrokeRectSides(ACanvas, R, 0, 0, TCorners(), 1, AllSides, L.Stroke, TCornerType::Round);
}

// The width and height of one tile: the stored preview's, else those of the tile layout.
QSizeF TileShape(const TDocLayer &L)
{
    // A decoded preview's size takes precedence over SizeX and SizeY of the tile layout.
    if (!L.Bitmap.isNull() && L.Bitmap.width() > 0 && L.Bitmap.height() > 0)
        return QSizeF(L.Bitmap.width(), L.Bitmap.height());
    TStringList tile;
    tile.SetText(L.CompositeTile);
    if (tile.HasName(QStringLiteral("SizeX")) && tile.HasName(QStringLiteral("SizeY"))) {
        const double w = TuStr::StrToSingleUniversal(tile.Value(QStringLiteral("SizeX")));
        const double h = TuStr::StrToSingleUniversal(tile.Value(QStringLiteral("SizeY")));
        // A tile without area has no shape to keep.
        if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))
            return QSizeF(w, h);
    }
    // Without a usable size, tiles take a 2:3 shape. Every path returns a positive height, which
    // UpdateCompositeGrid divides by.
    return QSizeF(2, 3);
}

QImage FillerTile(const QSizeF &ASize)
{
    // The size is rounded, with at least 1 x 1 pixels.
    const int w = std::max(1, int(Round2(ASize.width())));
    const int h = std::max(1, int(Round2(ASize.height())));
    QImage tile(w, h, QImage::Format_ARGB32_Premultiplied);
    if (tile.isNull())
        return tile;
    tile.fill(QColor::fromRgba(TuLayerPaint::FillerColor));
    QPainter p(&tile);
    p.setPen(QPen(QColor::fromRgba(TuLayerPaint::FillerLineColor), 0));
    // A width-0 (cosmetic) pen drawn to w - 1 and h - 1 outlines the outermost pixel rows and
    // columns inside the image.
    p.drawRect(0, 0, w - 1, h - 1);
    return tile;
}

// The composite's stored preview from the container, decoded into its Bitmap when the
// stored bytes changed; nullptr when there is none or it does not decode.
const QImage *StoredPreview(TDocLayer &L)
{
    TFileContainer *container = L.DocView ? L.DocView->FileContainer() : nullptr;
    TFileItem *item = container ? container->ItemOfFilename(TuLayerPaint::PreviewName(L)) : nullptr;
    if (!item)
        return nullptr;
    TLayerRenderCache &cache = TLayerRenderCache::Of(L);
    // Holding the bytes keeps their address from being reused by other bytes.
    if (item->Stream.constData() != cache.PreviewData.constData() || item->Stream.size() != cache.PreviewData.size()) {
        cache.PreviewData = item->Stream;
        try {
            L.Bitmap = TuImageSource::Decode(item->Stream, item->Filename);
            cache.PreviewValid = true;
        } catch (const EKvError &) {
            // A preview that no longer decodes only costs the tiles their picture.
            cache.PreviewValid = false;
        }
    }
    return cache.PreviewValid && !L.Bitmap.isNull() ? &L.Bitmap : nullptr;
}

// FNV-1a of the hash's UTF-16 units: the same number on every machine and run.
quint32 HashSeed(const QString &AHash)
{
    quint32 h = 2166136261u;
    for (const QChar c : AHash) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

void PaintComposite(TDocLayer &L, QPainter &ACanvas, const QRectF &R, double AOpacity)
{
    const QSizeF shape = TileShape(L);
    // The grid is recomputed on every paint from the tile shape and the current count.
    TuLayerPaint::UpdateCompositeGrid(L);
    TComposer &composer = *L.Composer;
    // Cells without a prepared tile show the stored preview, else a filler.
    const QImage *preview = nullptr;
    bool previewLooked = false;
    QImage filler;
    const double deviceScale = DeviceScale(ACanvas);
    const quint32 layerSeed = HashSeed(L.Hash);
    // Cell i shows TileBitmapList[i] while one exists; later cells share the preview or one
    // filler.
    for (int i = 0; i < composer.Count(); ++i) {
        // Each tile keeps its tilt and size from paint to paint, from screen to export.
        const quint32 seed[] = {layerSeed, quint32(i)};
        // The generator is seeded only by the layer's hash and the cell index, and its draws
        // happen in fixed order (angle, then size), so a cell looks the same on every paint.
        QRandomGenerator random(seed, 2);
        const QRectF T = composer.Items(i).AsRectF().translated(R.topLeft());
        const QRectF F = TuBmpTools::FitRect(QRectF(QPointF(0, 0), shape), T);
        const QImage *tile = nullptr;
        if (i < L.TileBitmapList.size()) {
            tile = &L.TileBitmapList[i];
        } else {
            // The preview is looked up at most once per paint, and only if some cell lacks a
            // prepared tile.
            if (!previewLooked) {
                previewLooked = true;
                preview = StoredPreview(L);
            }
            if (!preview && filler.isNull())
                filler = FillerTile(F.size());
            tile = preview ? preview : &filler;
        }
        // The angle is uniform in [-RotationRnd, +RotationRnd); with RotationRnd 10 and a draw of
        // 0.75 it is 0.75 * 20 - 10 = 5 degrees. The size factor lies in (1 - SizeRnd, 1]; with
        // SizeRnd 0.2 and a draw of 0.5 it is 0.9.
        const double angle = random.generateDouble() * L.RotationRnd * 2 - L.RotationRnd;
        const double size = 1 - random.generateDouble() * L.SizeRnd;
        const QSizeF fs(F.width() * size, F.height() * size);
        // A null tile (a filler whose allocation failed) or a collapsed cell is skipped. Each cell
        // has its own generator, so later cells are unaffected.
        if (tile->isNull() || !(fs.width() > 0) || !(fs.height() > 0))
            continue;
        // The turned tile drawn into the bounds of the turned cell is the tile drawn
        // into the cell turned about its centre.
        const double factor = deviceScale * std::max(fs.width() / tile->width(), fs.height() / tile->height());
        const double level = ReductionLevel(factor);
        // Composite reductions are not cached; each cell recomputes its own on every paint.
        const QImage reduced = level < 1 ? Reduced(*tile, level) : QImage();
        ACanvas.save();
        // Translating to the cell's centre before rotating turns the tile about that centre, and
        // the tile is then drawn centred on the origin.
        ACanvas.translate(T.center());
        ACanvas.rotate(angle);
        DrawPicture(ACanvas, QRectF(-fs.width() / 2, -fs.height() / 2, fs.width(), fs.height()), *tile,
                    QRectF(tile->rect()), reduced, AOpacity);
        ACanvas.restore();
    }
}

void PaintTeam(TDocLayer &L, QPainter &ACanvas, const QRectF &R)
{
    // A busy team layer is not painted at all.
    if (L.IsBusy)
        return;
    TkxTB &tb = *L.kxTB;
    // The flat team colour stands in when there are no persons or when PaintTeamPersons reports
    // false.
    if (tb.PersonCount() == 0 || !PaintTeamPersons(L, ACanvas))
        TuLayerPaint::FillRect(ACanvas, R, 0, 0, TCorners(), TuLayerPaint::TeamOpacity,
                               TBrush(TBrushKind::Solid, TuLayerPaint::TeamColor), TCornerType::Round);
    // After painting, tb receives the layer's size and, when the view has a document, the
    // document's size.
    tb.SetLayerWidth(L.Width());
    tb.SetLayerHeight(L.Height());
    if (L.DocView && L.DocView->Document()) {
        tb.SetDocumentWidth(L.DocView->Document()->Width());
        tb.SetDocumentHeight(L.DocView->Document()->Height());
    }
}

} // namespace

// --- primitives ---------------------------------------------------------------------------

TPainterSaver::TPainterSaver(QPainter &APainter) : FPainter(APainter)
{
    // save() and restore() are paired by this object's lifetime, so an early return or exception
    // still restores the painter.
    FPainter.save();
}

TPainterSaver::~TPainterSaver()
{
    FPainter.restore();
}

QBrush TuLayerPaint::ToQBrush(const TBrush &ABrush)
{
    switch (ABrush.Kind) {
    case TBrushKind::Solid:
        return QBrush(QColor::fromRgba(ABrush.Color));
    case TBrushKind::Gradient: {
        const TGradient &g = ABrush.Gradient;
        QGradientStops stops;
        for (const TGradientPoint &p : g.Points)
            stops.append({std::clamp(double(p.Offset), 0.0, 1.0), QColor::fromRgba(p.Color)});
        std::stable_sort(stops.begin(), stops.end(),
                         [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
        if (g.Style == TGradientStyle::Radial) {
            // ObjectBoundingMode takes coordinates as fractions of the painted shape's box, so the
            // radial gradient fills the shape from its centre.
            QRadialGradient radial(0.5, 0.5, 0.5);
            radial.setCoordinateMode(QGradient::ObjectBoundingMode);
            radial.setStops(stops);
            return QBrush(radial);
        }
        QLinearGradient linear(g.StartPosition, g.StopPosition);
        linear.setCoordinateMode(QGradient::ObjectBoundingMode);
        linear.setStops(stops);
        return QBrush(linear);
    }
    // Bitmap and resource brushes have no QBrush here, so fills and strokes with them draw
    // nothing.
    case TBrushKind::None:
    case TBrushKind::Bitmap:
    case TBrushKind::Resource:
        break;
    }
    return QBrush(Qt::NoBrush);
}

QPen TuLayerPaint::ToQPen(const TStrokeBrush &AStroke)
{
    const QBrush brush = ToQBrush(AStroke);
    // A stroke with no brush, or with a thickness of zero, below zero or NaN, gives no pen, and
    // callers then skip stroking.
    if (brush.style() == Qt::NoBrush || !(AStroke.Thickness > 0))
        return QPen(Qt::NoPen);
    Qt::PenStyle style = Qt::SolidLine;
    switch (AStroke.Dash) {
    case TStrokeDash::Dash: style = Qt::DashLine; break;
    case TStrokeDash::Dot: style = Qt::DotLine; break;
    case TStrokeDash::DashDot: style = Qt::DashDotLine; break;
    case TStrokeDash::DashDotDot: style = Qt::DashDotDotLine; break;
    case TStrokeDash::Solid:
    // Custom dashes are drawn solid.
    case TStrokeDash::Custom: break;
    }
    return QPen(brush, AStroke.Thickness, style, AStroke.Cap == TStrokeCap::Round ? Qt::RoundCap : Qt::FlatCap,
                Qt::MiterJoin);
}

QPainterPath TuLayerPaint::RectPath(const QRectF &ARect, double ARadiusX, double ARadiusY, TCorners ACorners,
                                    TCornerType ACornerType)
{
    const TRectShape shape(ARect, ARadiusX, ARadiusY, ACorners, ACornerType);
    QPainterPath path;
    // The path starts at corner 0's A. Each step draws the straight side to a corner's A, then the
    // corner to its B. closeSubpath adds the left side from corner 3's B back to corner 0's A.
    path.moveTo(shape.Corner(0).A);
    for (int k = 0; k < 4; ++k) {
        path.lineTo(shape.Corner(k).A);
        shape.AddCorner(path, k, 0);
    }
    path.closeSubpath();
    return path;
}

QPainterPath TuLayerPaint::RectSidesPath(const QRectF &ARect, double ARadiusX, double ARadiusY, TCorners ACorners,
                                         TSides ASides, TCornerType ACornerType)
{
    std::array<bool, 4> on{};
    int count = 0;
    // Sides are tested in clockwise order, so on[i] matches corner i of the shape.
    for (int i = 0; i < 4; ++i)
        count += (on[size_t(i)] = ASides.Contains(kSideOrder[size_t(i)])) ? 1 : 0;
    // All four sides give the closed outline, which joins without a seam at the start.
    if (count == 4)
        return RectPath(ARect, ARadiusX, ARadiusY, ACorners, ACornerType);
    const TRectShape shape(ARect, ARadiusX, ARadiusY, ACorners, ACornerType);
    QPainterPath path;
    // Each run of consecutive sides becomes one open subpath. Example: with Top and Right on, the
    // run starts mid-way round the top-left corner and ends mid-way round the bottom-right corner.
    // With at least one side off, the inner loop always reaches an off side and stops.
    for (int first = 0; first < 4; ++first) {
        // A line starts at every side that is on while the one before it is off.
        if (!on[size_t(first)] || on[size_t((first + 3) % 4)])
            continue;
        path.moveTo(shape.Middle(first));
        shape.AddCorner(path, first, 2);
        int side = first;
        for (;;) {
            const int next = (side + 1) % 4;
            path.lineTo(shape.Corner(next).A);
            if (!on[size_t(next)]) {
                shape.AddCorner(path, next, 1);
                break;
            }
            shape.AddCorner(path, next, 0);
            side = next;
        }
    }
    return path;
}

void TuLayerPaint::FillRect(QPainter &ACanvas, const QRectF &ARect, double ARadiusX, double ARadiusY,
                            TCorners ACorners, double AOpacity, const TBrush &ABrush, TCornerType ACornerType)
{
    const QBrush brush = ToQBrush(ABrush);
    // A brush kind without a QBrush draws nothing.
    if (brush.style() == Qt::NoBrush)
        return;
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    ACanvas.setOpacity(ACanvas.opacity() * AOpacity);
    // The corner radii clamp inside TRectShape, so oversized radii give a pill or ellipse shape
    // rather than crossing edges.
    ACanvas.fillPath(RectPath(ARect, ARadiusX, ARadiusY, ACorners, ACornerType), brush);
    ACanvas.restore();
}

void TuLayerPaint::StrokeRectSides(QPainter &ACanvas, const QRectF &ARect, double ARadiusX, double ARadiusY,
                                   TCorners ACorners, double AOpacity, TSides ASides, const TStrokeBrush &AStroke,
                                   TCornerType ACornerType)
{
    const QPen pen = ToQPen(AStroke);
    // No pen or no sides means nothing is drawn, and no painter state is saved.
    if (pen.style() == Qt::NoPen || ASides.IsEmpty())
        return;
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    ACanvas.setOpacity(ACanvas.opacity() * AOpacity);
    ACanvas.strokePath(RectSidesPath(ARect, ARadiusX, ARadiusY, ACorners, ASides, ACornerType), pen);
    ACanvas.restore();
}

void TuLayerPaint::FillBitmapDummy(QPainter &ACanvas, const QRectF &ARect, const QString &AText)
{
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor::fromRgba(NoneColor), 4, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    ACanvas.setPen(pen);
    const QRectF &r = ARect;
    // The two diagonals come first, then the four edges, all in the dashed NoneColor pen.
    ACanvas.drawLine(r.topLeft(), r.bottomRight());
    ACanvas.drawLine(r.topRight(), r.bottomLeft());
    ACanvas.drawLine(r.topLeft(), r.topRight());
    ACanvas.drawLine(r.topRight(), r.bottomRight());
    ACanvas.drawLine(r.bottomRight(), r.bottomLeft());
    ACanvas.drawLine(r.bottomLeft(), r.topLeft());

    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(16);
    ACanvas.setFont(font);
    ACanvas.setPen(Qt::NoPen);
    ACanvas.setBrush(QColor::fromRgba(0xFF000000));
    // The text box is inset by 10% of the width and height on each side.
    const QRectF textRect = r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1);
    TuBmpFmx::DrawText(ACanvas, textRect, AText, false, 1, TTextAlign::Center, TTextAlign::Center);
    ACanvas.restore();
}

void TuLayerPaint::FillPhotoNotAvailable(QPainter &ACanvas, const QRectF &ARect)
{
    // An empty or NaN-sized rectangle draws nothing.
    if (!(ARect.width() > 0) || !(ARect.height() > 0))
        return;
    TPainterSaver saved(ACanvas);
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    ACanvas.fillRect(ARect, QColor::fromRgba(UnavailableColor));
    const QColor ink = QColor::fromRgba(UnavailableInkColor);
    // The camera: a body with a viewfinder bump, the lens a ring cut out of it.
    const double g = std::min(ARect.width(), ARect.height()) * 0.28;
    const QPointF c(ARect.center().x(), ARect.center().y() - g * 0.12);
    const QRectF body(c.x() - g / 2, c.y() - g * 0.32, g, g * 0.64);
    QPainterPath camera;
    camera.addRoundedRect(body, g * 0.08, g * 0.08);
    camera.addRect(QRectF(body.left() + g * 0.14, body.top() - g * 0.1, g * 0.26, g * 0.12));
    // Merging the bump into the body first gives one shape to subtract from.
    camera = camera.simplified();
    QPainterPath lens;
    lens.addEllipse(c, g * 0.21, g * 0.21);
    QPainterPath pupil;
    pupil.addEllipse(c, g * 0.13, g * 0.13);
    ACanvas.setPen(Qt::NoPen);
    ACanvas.setBrush(ink);
    // Cutting out the lens and then adding the pupil back leaves a background-coloured ring
    // between radii 0.13 g and 0.21 g.
    ACanvas.drawPath(camera.subtracted(lens).united(pupil));
    QFont font(QStringLiteral("Arial"));
    // The font's pixel size is at least 1, so a tiny rectangle still gets a valid font.
    font.setPixelSize(std::max(1, int(g * 0.16)));
    ACanvas.setFont(font);
    // The caption band starts just below the camera body and spans the middle 80% of the width.
    const QRectF text(ARect.left() + ARect.width() * 0.1, body.bottom() + g * 0.12, ARect.width() * 0.8, g * 0.2);
    TuBmpFmx::DrawText(ACanvas, text, QStringLiteral("photo not available"), false, 1, TTextAlign::Center,
                       TTextAlign::Center);
}

void TuLayerPaint::UpdateCompositeGrid(TDocLayer &ALayer)
{
    const QSizeF shape = TileShape(ALayer);
    // An empty file list gives DefaultTileCount cells, so an unfilled composite still shows a
    // grid.
    const int count = ALayer.FilenameList.isEmpty() ? DefaultTileCount : int(ALayer.FilenameList.size());
    // The aspect ratio is the tile width divided by its height. TileShape never returns a zero
    // height.
    ALayer.Composer->UpdateItems(count, count, ALayer.Width(), ALayer.Height(), shape.width() / shape.height(),
                                 ALayer.CompAlignH, ALayer.CompAlignV);
}

QString TuLayerPaint::PreviewName(const TDocLayer &ALayer)
{
    // StoredPreview finds the item by this name, so the layer's Hash ties a composite to its
    // stored preview.
    return QStringLiteral("composite_%1.png").arg(ALayer.Hash);
}

double TuLayerPaint::TextFitScale(const TDocLayer &ALayer)
{
    const QString text = CaseChanged(ALayer.TextReplaced(), ALayer.TextCaseChange);
    THtmlCanvas canvas = TextCanvas(ALayer, nullptr);
    THtmlText &painter = HtmlText();
    // Runs the text painter over the layer's own box with no QPainter and an extra true argument,
    // then returns the scale the painter holds afterwards.
    painter.FillHtmlText(canvas, QRectF(0, 0, ALayer.Width(), ALayer.Height()), text, ALayer.TextWordWrap, 1,
                         ALayer.TextAlignH, ALayer.TextAlignV, true);
    return painter.Scale();
}

THtmlText &TuLayerPaint::HtmlText()
{
    // Each thread gets its own painter. TextFitScale reads the state left by its own call, with no
    // other call on the same thread in between.
    thread_local THtmlText text;
    return text;
}

void TuLayerPaint::PaintContent(TDocLayer &ALayer, QPainter &ACanvas)
{
    // The content is drawn in layer-local coordinates from the origin, so the caller's transform
    // places and scales the layer.
    const QRectF R(0, 0, ALayer.Width(), ALayer.Height());
    const double opacity = ALayer.PaintOpacity();
    TPainterSaver saved(ACanvas);
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    switch (ALayer.LayerType()) {
    case TLayerType::None: PaintNone(ACanvas, R); break;
    case TLayerType::Rectangle: PaintRectangle(ALayer, ACanvas, R, opacity); break;
    case TLayerType::Ellipse: PaintEllipse(ALayer, ACanvas, R, opacity); break;
    case TLayerType::Text: PaintText(ALayer, ACanvas, R, opacity); break;
    // Code and Team layers take no opacity from the layer.
    case TLayerType::Code: PaintCode(ALayer, ACanvas, R); break;
    case TLayerType::Image: PaintImage(ALayer, ACanvas, R, opacity); break;
    case TLayerType::Composite: PaintComposite(ALayer, ACanvas, R, opacity); break;
    case TLayerType::Team: PaintTeam(ALayer, ACanvas, R); break;
    }
}

// --- the layer ------------------------------------------------------------------------------

void TuLayerPaint::Paint(TDocLayer &ALayer, QPainter &ACanvas, double AAbsoluteScale)
{
    // Effects are refreshed before they are scaled to the absolute scale, and both happen before
    // the content is painted.
    ALayer.UpdateEffects();
    ALayer.Effects().ScaleEffects(AAbsoluteScale);
    PaintContent(ALayer, ACanvas);
}
