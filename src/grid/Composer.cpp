#include "grid/Composer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Nearest integer, halves to the even neighbour, saturated to the qint32 range
// so that absurd areas cannot overflow.
qint32 RoundInt(double AValue)
{
    const double r = std::nearbyint(AValue);
    if (!(r >= 0))
        return 0;
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(r);
}

qint32 CeilInt(double AValue)
{
    const double r = std::ceil(AValue);
    if (!(r >= 0))
        return 0;
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(r);
}

// Gap between tiles and start offset along one direction.
void Spread(TComposerAlign AAlign, double AArea, qint32 ACount, double ATile, double &AGap, double &AStart)
{
    const double rest = AArea - double(ACount) * ATile;
    AGap = (AAlign == TComposerAlign::Justify && ACount > 1) ? rest / double(ACount - 1) : 0.0;
    switch (AAlign) {
    case TComposerAlign::Center:
        AStart = rest / 2;
        break;
    case TComposerAlign::Trailing:
        AStart = rest;
        break;
    case TComposerAlign::Leading:
    case TComposerAlign::Justify:
        AStart = 0;
        break;
    }
}

} // namespace

const TRectItem &TComposer::Items(qint32 AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw std::out_of_range("TComposer::Items: index out of range");
    return FItemList[size_t(AIndex)];
}

void TComposer::Clear()
{
    FTileW = 0;
    FTileH = 0;
    FAreaColCount = 0;
    FAreaRowCount = 0;
    FTileColCount = 0;
    FTileRowCount = 0;
    FItemList.clear();
}

// Every intermediate is computed in double precision, but each result is stored
// in its float field at once and read back from there: the shrink loop's
// decisions depend on that rounding (a tile of 66.666672 does not fit 15 times
// into 1000).
void TComposer::UpdateItems(qint32 ATileCount, qint32 ATileCountMin, double AAreaMainW, double AAreaMainH,
                            double ATileAspect, TComposerAlign AAlignH, TComposerAlign AAlignV)
{
    FTileCount = ATileCount;
    FTileCountMin = ATileCountMin;
    FAreaMainW = float(AAreaMainW);
    FAreaMainH = float(AAreaMainH);
    FTileAspect = float(ATileAspect);
    FAlignH = AAlignH;
    FAlignV = AAlignV;

    // Besides an empty area, a shape without a usable aspect (a tile layout with
    // a zero or garbage size) and non-finite areas give no grid rather than
    // divisions by zero.
    if (FTileCount <= 0 || !(FAreaMainW > 0) || !(FAreaMainH > 0) || !std::isfinite(FAreaMainW)
        || !std::isfinite(FAreaMainH) || !(FTileAspect > 0) || !std::isfinite(FTileAspect)) {
        Clear();
        return;
    }

    const qint32 n = std::max(FTileCount, FTileCountMin);
    const double areaW = FAreaMainW;
    const double areaH = FAreaMainH;
    const double aspect = FTileAspect;

    // First guess: the tile at which n tiles would cover the area exactly.
    FTileW = float(std::sqrt(areaW * areaH * aspect / double(n)));
    FTileH = float(double(FTileW) / aspect);
    if (FTileH > FAreaMainH) {
        FTileH = FAreaMainH;
        FTileW = float(areaH * aspect);
    }
    FAreaColCount = CeilInt(areaW / double(FTileW));
    FAreaRowCount = RoundInt(areaH / double(FTileH));

    // Shrink one unit of width at a time until the rounded grid fits and holds n
    // cells. Beyond about a million units a step of one no longer changes a float
    // (the loop would never end), so huge tiles shrink by a tiny fraction instead.
    constexpr double BigTile = 1 << 20;
    while (FTileW > 1 && FTileH > 1) {
        const double tw = FTileW;
        const double th = FTileH;
        const bool fits = tw * double(FAreaColCount) <= areaW && th * double(FAreaRowCount) <= areaH
                          && qint64(FAreaColCount) * qint64(FAreaRowCount) >= qint64(n);
        if (fits)
            break;
        const double step = tw > BigTile ? tw / BigTile : 1.0;
        FTileW = float(tw - step);
        FTileH = float(double(FTileW) / aspect);
        FAreaColCount = RoundInt(areaW / double(FTileW));
        FAreaRowCount = RoundInt(areaH / double(FTileH));
    }
    if (!(FTileW > 1))
        FTileW = 1;
    if (!(FTileH > 1))
        FTileH = 1;

    // An area narrower than half a tile rounds to no column at all; it still gets
    // one column, so the rows and the last-row shift stay defined and the tiles
    // are laid out (overhanging the area) instead of vanishing.
    FTileColCount = std::max<qint32>(1, std::min(FAreaColCount, n));
    FTileRowCount = qint32((qint64(n) + FTileColCount - 1) / FTileColCount);

    const double tileW = FTileW;
    const double tileH = FTileH;
    double gapH = 0, x0 = 0, gapV = 0, y0 = 0;
    Spread(AAlignH, areaW, FTileColCount, tileW, gapH, x0);
    Spread(AAlignV, areaH, FTileRowCount, tileH, gapV, y0);

    double shift = 0;
    const qint32 rest = FTileCount % FTileColCount;
    if (rest > 0) {
        switch (AAlignH) {
        case TComposerAlign::Center:
        case TComposerAlign::Justify:
            shift = double(FTileColCount - rest) * (tileW + gapH) / 2;
            break;
        case TComposerAlign::Trailing:
            shift = double(FTileColCount - rest) * (tileW + gapH);
            break;
        case TComposerAlign::Leading:
            break;
        }
    }

    FItemList.clear();
    FItemList.reserve(size_t(FTileCount));
    const qint32 lastRow = FTileRowCount - 1;
    for (qint32 r = 0; r < FTileRowCount && Count() < FTileCount; ++r) {
        for (qint32 c = 0; c < FTileColCount && Count() < FTileCount; ++c) {
            TRectItem item;
            double left = x0 + double(c) * tileW + double(c) * gapH;
            if (r == lastRow && FTileRowCount > 1)
                left += shift;
            item.Left = float(left);
            item.Top = float(y0 + double(r) * tileH + double(r) * gapV);
            item.SetWidth(tileW);
            item.SetHeight(tileH);
            item.Col = c;
            item.Row = r;
            FItemList.push_back(item);
        }
    }
}
