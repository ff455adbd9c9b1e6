/*
 * Produces grid line positions per axis from the frequency and the mark count; Paint then splits
 * them into a major batch and a minor batch, each drawn with one pen.
 */
#include "editor/canvas/PlotGrid.h"

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QVector>
#include <cmath>

double TuPlotGrid::FrequencyOf(TuUnits AUnits, double ADPI)
{
    switch (AUnits) {
    case TuUnits::Pixel: return 10;
    // Page units are pixels at ADPI, so at 96 DPI an inch gives 9.6, while CM and MM both give 96
    // / 25.4, one millimetre.
    case TuUnits::Inch: return 0.1 * ADPI;
    case TuUnits::CM: return 0.1 * ADPI / 2.54;
    case TuUnits::MM: return ADPI / 25.4;
    }
    // Returned for a value that none of the cases name.
    return 10;
}

QList<TuPlotGrid::TLine> TuPlotGrid::Lines(double AExtent) const
{
    // Stays empty for a zero, negative or NaN extent and for one past the line cap.
    QList<TLine> lines;
    // Guards a page of absurd size from asking for millions of lines.
    if (!(AExtent > 0) || AExtent / FFrequency > 100000)
        return lines;
    for (int i = 0;; ++i) {
        const double pos = i * FFrequency;
        if (pos >= AExtent)
            break;
        const double marks = pos / FFrequency / FMarks;
        // A major line needs a whole-unit position whose index is a multiple of Marks: frequency 5
        // and marks 25 give majors at 0, 125 and 250.
        const bool major = pos == std::floor(pos) && std::abs(marks - std::round(marks)) < 1e-9;
        lines.append({pos, major});
    }
    return lines;
}

QList<TuPlotGrid::TLine> TuPlotGrid::VerticalLines(const QSizeF &APageSize) const
{
    return Lines(APageSize.width());
}

QList<TuPlotGrid::TLine> TuPlotGrid::HorizontalLines(const QSizeF &APageSize) const
{
    return Lines(APageSize.height());
}

void TuPlotGrid::Paint(QPainter &ACanvas, const QSizeF &APageSize) const
{
    if (Opacity <= 0)
        return;
    QVector<QLineF> major, minor;
    // Lines are offset by half their width so a one-unit line covers one unit.
    for (const TLine &l : VerticalLines(APageSize))
        (l.Major ? major : minor).append(QLineF(l.Pos + 0.5, 0, l.Pos + 0.5, APageSize.height()));
    for (const TLine &l : HorizontalLines(APageSize))
        (l.Major ? major : minor).append(QLineF(0, l.Pos + 0.5, APageSize.width(), l.Pos + 0.5));
    ACanvas.save();
    // Multiplies into the caller's opacity rather than replacing it.
    ACanvas.setOpacity(ACanvas.opacity() * Opacity);
    QColor c = QColor::fromRgba(LineColor);
    ACanvas.setPen(QPen(c, 1));
    ACanvas.drawLines(major);
    c.setAlphaF(c.alphaF() * 0.4f);
    ACanvas.setPen(QPen(c, 1));
    ACanvas.drawLines(minor);
    ACanvas.restore();
}
