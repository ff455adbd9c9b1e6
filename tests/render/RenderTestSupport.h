#pragma once
// Pages, pictures and pixel measurements shared by the rendering tests.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "render/PageCompositor.h"

namespace KvRenderTest {

// A view with a page of AW x AH and the given page colour (0 for no fill).
inline std::unique_ptr<TDocView> MakeView(float AW, float AH, TAlphaColor APageColor = 0xFFFFFFFF)
{
    auto view = std::make_unique<TDocView>();
    view->InitDocument(AW, AH, true, false);
    if (APageColor == 0)
        view->Document()->Fill.Kind = TBrushKind::None;
    else
        view->SetDocumentColor(APageColor);
    return view;
}

inline TDocLayer *AddRect(TDocView &AView, float AX, float AY, float AW, float AH, TAlphaColor AColor)
{
    TDocLayer *layer = AView.LayerAdd(TLayerType::Rectangle, AX, AY, AW, AH);
    layer->Fill = TBrush(TBrushKind::Solid, AColor);
    layer->Corners = TCorners();
    return layer;
}

inline QImage Render(TDocView &AView, double AScale = 1, bool AUseCache = false)
{
    TPageRenderOptions options;
    options.Scale = AScale;
    options.UseCache = AUseCache;
    return TPageCompositor::Render(AView, options);
}

// The colour at (x, y), not premultiplied.
inline QColor At(const QImage &AImage, int AX, int AY)
{
    const QRgb p = AImage.pixel(AX, AY);
    return QColor::fromRgba(AImage.format() == QImage::Format_ARGB32_Premultiplied ? qUnpremultiply(p) : p);
}

inline bool Near(const QColor &A, QRgb AExpected, int ATolerance = 3)
{
    const QColor e = QColor::fromRgba(AExpected);
    return std::abs(A.red() - e.red()) <= ATolerance && std::abs(A.green() - e.green()) <= ATolerance &&
           std::abs(A.blue() - e.blue()) <= ATolerance && std::abs(A.alpha() - e.alpha()) <= ATolerance;
}

// Bounds of the pixels for which APredicate holds.
inline QRect Bounds(const QImage &AImage, const std::function<bool(QRgb)> &APredicate)
{
    int l = AImage.width(), t = AImage.height(), r = -1, b = -1;
    for (int y = 0; y < AImage.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
        for (int x = 0; x < AImage.width(); ++x)
            if (APredicate(qUnpremultiply(line[x]))) {
                l = std::min(l, x), r = std::max(r, x);
                t = std::min(t, y), b = std::max(b, y);
            }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

inline int Count(const QImage &AImage, const std::function<bool(QRgb)> &APredicate)
{
    int n = 0;
    for (int y = 0; y < AImage.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
        for (int x = 0; x < AImage.width(); ++x)
            n += APredicate(qUnpremultiply(line[x])) ? 1 : 0;
    }
    return n;
}

inline bool IsDark(QRgb APixel)
{
    return qAlpha(APixel) > 128 && qRed(APixel) < 90 && qGreen(APixel) < 90 && qBlue(APixel) < 90;
}

inline bool IsRedish(QRgb APixel)
{
    return qAlpha(APixel) > 128 && qRed(APixel) > 180 && qGreen(APixel) < 90 && qBlue(APixel) < 90;
}

// A picture whose halves have different colours, so its orientation shows: the top
// half ATop, the bottom half ABottom.
inline QImage TwoColourPicture(int AW, int AH, QRgb ATop, QRgb ABottom)
{
    QImage img(AW, AH, QImage::Format_RGB32);
    img.fill(ABottom);
    QPainter p(&img);
    p.fillRect(0, 0, AW, AH / 2, QColor::fromRgba(ATop));
    return img;
}

// Largest difference of any channel between two images of the same size (-1 when the
// sizes differ).
inline int MaxDifference(const QImage &A, const QImage &B)
{
    if (A.size() != B.size())
        return -1;
    const QImage a = A.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = B.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int d = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            d = std::max({d, std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                          std::abs(qBlue(la[x]) - qBlue(lb[x])), std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
    }
    return d;
}

} // namespace KvRenderTest
