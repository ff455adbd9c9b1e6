#include "render/TeamPaint.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "render/LayerPaint.h"
#include "team/TeamBuilder.h"

namespace {

// Person pictures are 1000 pixels high and usually drawn far smaller; bilinear drawing
// alone would alias there. A smoothly reduced copy of the cropped part at a power-of-two
// fraction is kept per picture, so that an editor repainting at one zoom reuses it.
// Shared by the threads that draw (tiles may render off the interface thread).
class TReducedPictures
{
public:
    // The crop of ASource at 1 / 2^AShift of its size.
    QImage Get(const QImage &ASource, const QRect &ACrop, int AShift)
    {
        const TKey key{ASource.cacheKey(), ACrop.left(), ACrop.top(), ACrop.width(), ACrop.height(), AShift};
        std::lock_guard<std::mutex> lock(FMutex);
        ++FClock;
        auto found = FEntries.find(key);
        if (found != FEntries.end()) {
            found->second.LastUse = FClock;
            return found->second.Image;
        }
        const double level = std::ldexp(1.0, -AShift);
        const QSize size(std::max(1, int(std::ceil(ACrop.width() * level))),
                         std::max(1, int(std::ceil(ACrop.height() * level))));
        QImage part;
        if (ASource.depth() == 32) {
            // A view of the crop without copying its pixels.
            part = QImage(ASource.constBits() + qsizetype(ACrop.top()) * ASource.bytesPerLine() + ACrop.left() * 4,
                          ACrop.width(), ACrop.height(), ASource.bytesPerLine(), ASource.format());
        } else {
            part = ASource.copy(ACrop);
        }
        QImage reduced = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (reduced.isNull())
            return reduced;
        const qint64 bytes = reduced.sizeInBytes();
        Trim(CBudget - bytes);
        FEntries.emplace(key, TEntry{reduced, FClock});
        FBytes += bytes;
        return reduced;
    }

private:
    using TKey = std::tuple<qint64, int, int, int, int, int>;
    struct TEntry
    {
        QImage Image;
        quint64 LastUse = 0;
    };
    static constexpr qint64 CBudget = qint64(96) << 20;

    // Drops the least recently used copies until at most ALimit bytes are kept.
    void Trim(qint64 ALimit)
    {
        if (FBytes <= ALimit)
            return;
        std::vector<std::pair<quint64, TKey>> order;
        order.reserve(FEntries.size());
        for (const auto &[key, entry] : FEntries)
            order.emplace_back(entry.LastUse, key);
        std::sort(order.begin(), order.end());
        for (const auto &item : order) {
            if (FBytes <= ALimit)
                break;
            auto it = FEntries.find(item.second);
            FBytes -= it->second.Image.sizeInBytes();
            FEntries.erase(it);
        }
    }

    std::mutex FMutex;
    std::map<TKey, TEntry> FEntries;
    qint64 FBytes = 0;
    quint64 FClock = 0;
};

TReducedPictures &ReducedPictures()
{
    static TReducedPictures pictures;
    return pictures;
}

// How many device pixels one unit of ACanvas covers.
double DeviceScale(const QPainter &ACanvas)
{
    const QTransform &m = ACanvas.worldTransform();
    return std::max(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
}

// Halvings of a picture that keep at least the pixels a drawing at AFactor shows;
// 0 while the drawing shrinks it at most twice.
int ReductionShift(double AFactor)
{
    if (!(AFactor > 0) || AFactor >= 0.5 || !std::isfinite(AFactor))
        return 0;
    return std::min(12, int(-std::ceil(std::log2(AFactor))));
}

bool ValidSize(const QSizeF &ASize)
{
    return ASize.width() > 0 && ASize.height() > 0 && std::isfinite(ASize.width()) && std::isfinite(ASize.height());
}

} // namespace

QRectF TuTeamPaint::PersonRect(const TkxTBPerson &AP, const QSizeF &ALayerSize, const QSizeF &APageSize)
{
    const TkxTBRect cr = AP.CroppedRect();
    if (cr.Width() <= 0 || cr.Height() <= 0 || !ValidSize(APageSize))
        return {};
    const double W = ALayerSize.width(), H = ALayerSize.height();
    const double ratio = APageSize.width() / APageSize.height();
    // Picture pixels to layer pixels.
    const double s = (W / APageSize.width()) * double(AP.Scale) * double(AP.LayerPaintScale);
    const double x = double(AP.position.x) * W / ratio;
    const double y = (1 - double(AP.position.y)) * H - cr.Height() * s;
    const QRectF r(x, y, cr.Width() * s, cr.Height() * s);
    if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height()) || !(r.width() > 0) || !(r.height() > 0))
        return {};
    return r;
}

void TuTeamPaint::PaintPersons(TDocLayer &ALayer, QPainter &ACanvas)
{
    TkxTB &tb = *ALayer.kxTB;
    if (tb.PersonCount() == 0)
        return;
    // A drawing order made for another set of persons would skip or repeat some.
    if (int(tb.CalcZorder.size()) != tb.PersonCount() + 1)
        tb.ReCalc(true, false);
    if (ALayer.IsBusy)
        return;

    QSizeF page(tb.DocumentWidth(), tb.DocumentHeight());
    if (ALayer.DocView && ALayer.DocView->Document()) {
        const TDocument &doc = *ALayer.DocView->Document();
        if (ValidSize(QSizeF(doc.Width(), doc.Height())))
            page = QSizeF(doc.Width(), doc.Height());
    }
    const QSizeF layer(ALayer.Width(), ALayer.Height());
    const double deviceScale = DeviceScale(ACanvas);

    ACanvas.save();
    ACanvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int last = std::min(tb.PersonCount(), int(tb.CalcZorder.size()) - 1);
    for (int k = 1; k <= last; ++k) {
        const TkxTBPerson *P = tb.Person(tb.CalcZorder[size_t(k)]);
        if (!P)
            continue;
        const QRectF dest = PersonRect(*P, layer, page);
        if (dest.isEmpty())
            continue;
        const QImage &picture = tb.PaintBitmap(*P);
        const TkxTBRect cr = P->CroppedRect();
        const QRect crop = QRect(cr.Left, cr.Top, cr.Width(), cr.Height()) & picture.rect();
        if (picture.isNull() || crop.isEmpty())
            continue;
        const int shift = ReductionShift(deviceScale * dest.width() / crop.width());
        if (shift > 0) {
            const QImage reduced = ReducedPictures().Get(picture, crop, shift);
            if (!reduced.isNull()) {
                ACanvas.drawImage(dest, reduced, QRectF(reduced.rect()));
                continue;
            }
        }
        ACanvas.drawImage(dest, picture, QRectF(crop));
    }
    ACanvas.restore();
}

// The team branch of layer painting asks here once the layer has persons; they are
// drawn even when none of them shows, so such a layer gets no placeholder.
bool PaintTeamPersons(TDocLayer &ALayer, QPainter &ACanvas)
{
    TuTeamPaint::PaintPersons(ALayer, ACanvas);
    return true;
}
