#pragma once
// Tile grid of a composite layer: how many tiles of a given shape fit an area,
// how large they can be, and where each one goes.
#include "global/Types.h"

#include <QRectF>
#include <vector>

// One tile. Coordinates are stored in single precision, as the grid keeps them.
class TRectItem
{
public:
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    qint32 Col = 0;
    qint32 Row = 0;

    double Width() const { return double(Right) - double(Left); }
    double Height() const { return double(Bottom) - double(Top); }
    // Setting a size moves the right or bottom edge; the top-left corner stays.
    void SetWidth(double AValue) { Right = float(double(Left) + AValue); }
    void SetHeight(double AValue) { Bottom = float(double(Top) + AValue); }
    QRectF AsRectF() const { return QRectF(QPointF(Left, Top), QPointF(Right, Bottom)); }
};

// Finds the largest tile of a fixed aspect for which a number of tiles fit an
// area in rows and columns, then lays the tiles out with the given alignment,
// centring a partly filled last row. Pure geometry; keeps only its last result.
class TComposer
{
public:
    // Stores the inputs and recomputes every result and the tile list.
    void UpdateItems(qint32 ATileCount, qint32 ATileCountMin, double AAreaMainW, double AAreaMainH,
                     double ATileAspect, TComposerAlign AAlignH, TComposerAlign AAlignV);

    qint32 Count() const { return qint32(FItemList.size()); }
    // Throws std::out_of_range for an index outside 0 .. Count() - 1.
    const TRectItem &Items(qint32 AIndex) const;
    const std::vector<TRectItem> &ItemList() const { return FItemList; }

    // Inputs of the last UpdateItems.
    qint32 TileCount() const { return FTileCount; }
    qint32 TileCountMin() const { return FTileCountMin; }
    float AreaMainW() const { return FAreaMainW; }
    float AreaMainH() const { return FAreaMainH; }
    float TileAspect() const { return FTileAspect; }
    TComposerAlign AlignH() const { return FAlignH; }
    TComposerAlign AlignV() const { return FAlignV; }

    // Results.
    float TileW() const { return FTileW; }
    float TileH() const { return FTileH; }
    qint32 AreaColCount() const { return FAreaColCount; }
    qint32 AreaRowCount() const { return FAreaRowCount; }
    qint32 TileColCount() const { return FTileColCount; }
    qint32 TileRowCount() const { return FTileRowCount; }

private:
    void Clear();

    qint32 FTileCount = 0;
    qint32 FTileCountMin = 0;
    float FAreaMainW = 0;
    float FAreaMainH = 0;
    float FTileAspect = 0;
    TComposerAlign FAlignH = TComposerAlign::Center;
    TComposerAlign FAlignV = TComposerAlign::Center;

    float FTileW = 0;
    float FTileH = 0;
    qint32 FAreaColCount = 0;
    qint32 FAreaRowCount = 0;
    qint32 FTileColCount = 0;
    qint32 FTileRowCount = 0;

    std::vector<TRectItem> FItemList;
};
