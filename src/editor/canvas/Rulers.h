#pragma once
// The rulers along the canvas: scales in the document's units that follow the zoom and
// the scroll position, and a pull from a ruler that makes a guide. TuRulerScale is the
// maths without a widget; TuRuler paints one ruler and reports the pulls.
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>

#include "global/Types.h"

class TuControlViewer;

class TuRulerScale
{
public:
    // Page pixels and the document's units at ADpi.
    static double ToUnits(double APixels, TuUnits AUnits, double ADpi);
    static double ToPixels(double AValue, TuUnits AUnits, double ADpi);
    // "px", "in", "cm", "mm".
    static QString UnitName(TuUnits AUnits);
    // The distance in units between labelled ticks: 1, 2 or 5 times a power of ten, the
    // smallest whose labels lie at least AMinScreen pixels apart at AScreenPerUnit.
    static double LabelStep(double AScreenPerUnit, double AMinScreen);

    struct TTick
    {
        double Screen; // along the ruler, in pixels from its start
        double Value;  // in units
        bool Labelled;
    };
    // The ticks along a ruler ALength pixels long whose page origin lies at AOrigin
    // (pixels from the ruler's start; negative when scrolled past), at AZoom screen
    // pixels per page pixel: labelled ones with minor ticks between (5 or 10 per step,
    // as the step allows).
    static QList<TTick> Ticks(double AOrigin, double AZoom, int ALength, TuUnits AUnits, double ADpi);
    // The label of a value: whole numbers without decimals, others with one.
    static QString Label(double AValue);
};

class TuRuler : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CThickness = 20;

    // AVertical: the ruler along the left side. The viewer gives zoom and scroll; the
    // unit and DPI come from AUnits at the time of painting.
    TuRuler(Qt::Orientation AOrientation, TuControlViewer &AViewer, std::function<TuUnits()> AUnits,
            std::function<double()> ADpi, QWidget *AParent = nullptr);

    Qt::Orientation Orientation() const { return FOrientation; }
    // The pointer's place on the page, marked on the ruler (NaN: none).
    void SetPointer(double APagePos);

    // A pull from the ruler: while the button is held, the pointer's viewport position
    // (which the ruler does not know is on the page); on release, whether it ended over
    // the viewer's viewport.
    std::function<void(const QPointF &AViewportPos)> OnGuideDrag;
    std::function<void(const QPointF &AViewportPos, bool AOverViewport)> OnGuideDrop;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    QPointF ViewportPos(const QPointF &ARulerPos) const;

    Qt::Orientation FOrientation;
    TuControlViewer &FViewer;
    std::function<TuUnits()> FUnits;
    std::function<double()> FDpi;
    double FPointer;
    bool FPulling = false;
};
