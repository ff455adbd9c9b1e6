#pragma once
// The grid drawn over the page as a visual aid: lines every Frequency page units,
// every Marks-th line in the full line colour, the others at 40 % of its opacity.
#include <QList>
#include <QSizeF>

#include "global/Types.h"

class QPainter;

class TuPlotGrid
{
public:
    double Frequency() const { return FFrequency; }
    void SetFrequency(double AValue) { FFrequency = AValue < 0.05 ? 0.05 : AValue; }
    double Marks() const { return FMarks; }
    void SetMarks(double AValue) { FMarks = AValue < 0.05 ? 0.05 : AValue; }
    TAlphaColor LineColor = 0xFF606060;
    // 0 hides the grid (it stays in place).
    double Opacity = 0;

    // Grid spacing for the page units: 10 pixels, 0.1 inch, 0.1 cm or 1 mm.
    static double FrequencyOf(TuUnits AUnits, double ADPI);

    struct TLine
    {
        double Pos; // x of a vertical line, y of a horizontal one
        bool Major;
    };
    // Vertical lines at 0, f, 2f ... below the width; horizontal ones likewise.
    QList<TLine> VerticalLines(const QSizeF &APageSize) const;
    QList<TLine> HorizontalLines(const QSizeF &APageSize) const;

    // Paints onto a canvas whose coordinates are page units; lines one unit wide.
    void Paint(QPainter &ACanvas, const QSizeF &APageSize) const;

private:
    QList<TLine> Lines(double AExtent) const;

    double FFrequency = 5;
    double FMarks = 25;
};
