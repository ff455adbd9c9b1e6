/*
 * Draws the rulers beside the canvas and turns a press on them into a guide pull. TuRulerScale
 * does the arithmetic on its own: it converts units, picks a label step of 1, 2 or 5 times a power
 * of ten, and lists the ticks for a ruler's length. At each paint TuRuler reads the page origin
 * and zoom from the viewer and the unit and DPI from its callbacks, then draws what Ticks returns.
 * A view change reported by the viewer repaints it. A left press, the moves after it and the
 * release go out through OnGuideDrag and OnGuideDrop in viewport coordinates.
 */
#include "editor/canvas/Rulers.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <limits>

#include "editor/canvas/ControlViewer.h"
#include "placement/BmpTools.h"

namespace {

constexpr double CMinLabelSpacing = 56; // screen pixels between labels
constexpr double CMinTickSpacing = 4;   // and between minor ticks
constexpr QRgb CBackground = 0xFFF2F2F2;
constexpr QRgb CInk = 0xFF505050;
constexpr QRgb CPointer = 0xFFD03030;

// 1, 2 or 5: the leading digit of a step of that sequence.
int Mantissa(double AStep)
{
    // The power of ten at or below AStep is divided out, leaving a value from 1 up to 10. The
    // small bias keeps log10 of an exact power such as 1000 from landing just under a whole
    // number. For 0.2 the power is 0.1 and m is 2; for 50 it is 10 and m is 5.
    const double m = AStep / std::pow(10.0, std::floor(std::log10(AStep) + 1e-9));
    return m < 1.5 ? 1 : m < 3.5 ? 2 : 5;
}

} // namespace

double TuRulerScale::ToUnits(double APixels, TuUnits AUnits, double ADpi)
{
    return TuBmpTools::ConvertUnits(float(APixels), float(ADpi), float(ADpi), TuUnits::Pixel, AUnits);
}

double TuRulerScale::ToPixels(double AValue, TuUnits AUnits, double ADpi)
{
    return TuBmpTools::ConvertUnits(float(AValue), float(ADpi), float(ADpi), AUnits, TuUnits::Pixel);
}

QString TuRulerScale::UnitName(TuUnits AUnits)
{
    switch (AUnits) {
    case TuUnits::Inch: return QStringLiteral("in");
    case TuUnits::CM: return QStringLiteral("cm");
    case TuUnits::MM: return QStringLiteral("mm");
    case TuUnits::Pixel: break;
    }
    return QStringLiteral("px");
}

double TuRulerScale::LabelStep(double AScreenPerUnit, double AMinScreen)
{
    // Zero, negative and NaN scales all fail this test and give a step of 1.
    if (!(AScreenPerUnit > 0))
        return 1;
    // This starts one decade below AMinScreen / AScreenPerUnit, so even 5 times this power falls
    // short and the first candidate that passes is the smallest. For centimetres at 96 DPI and
    // zoom 1 (about 37.8 pixels per cm) and 56 pixels, the quotient is 1.48 and the power is 0.1.
    // The candidates 0.1, 0.2, 0.5 and 1 fail, and 2 (75.6 pixels) is returned.
    double power = std::pow(10.0, std::floor(std::log10(AMinScreen / AScreenPerUnit)) - 1);
    for (;; power *= 10)
        for (double m : {1.0, 2.0, 5.0})
            if (m * power * AScreenPerUnit >= AMinScreen)
                return m * power;
}

QList<TuRulerScale::TTick> TuRulerScale::Ticks(double AOrigin, double AZoom, int ALength, TuUnits AUnits, double ADpi)
{
    QList<TTick> ticks;
    const double screenPerUnit = ToPixels(1, AUnits, ADpi) * AZoom;
    if (!(screenPerUnit > 0) || ALength <= 0)
        return ticks;
    const double step = LabelStep(screenPerUnit, CMinLabelSpacing);
    // Minor ticks: tenths of a 1-step, fifths of a 5-step, quarters of a 2-step; halves
    // where those would crowd.
    int parts = Mantissa(step) == 5 ? 5 : Mantissa(step) == 2 ? 4 : 10;
    // A 2 cm step at 37.8 pixels per cm splits into quarters of 0.5 cm, which lie 18.9 pixels
    // apart and stay. A step whose parts would fall under 4 pixels apart drops back to halves.
    if (step / parts * screenPerUnit < CMinTickSpacing)
        parts = 2;
    const double minor = step / parts;
    // These are the indices of the minor ticks that bracket 0 to ALength; the screen test below
    // drops those just outside. With the origin at -100, 37.8 pixels per unit and a minor of 0.5,
    // first is floor(5.29) = 5, a tick at 2.5 units that lies at -5.5 pixels and is skipped.
    const double first = std::floor((0 - AOrigin) / screenPerUnit / minor);
    const double last = std::ceil((ALength - AOrigin) / screenPerUnit / minor);
    for (double i = first; i <= last; ++i) {
        const double value = i * minor;
        const double screen = AOrigin + value * screenPerUnit;
        if (screen < 0 || screen > ALength)
            continue;
        const double inSteps = value / step;
        // A tick is labelled when its value is a whole number of steps within 1e-6, which absorbs
        // the rounding of i * minor. With step 2 and minor 0.5, the value 3 is 1.5 steps and stays
        // unlabelled, while 4 is labelled.
        ticks.append({screen, value, std::abs(inSteps - std::round(inSteps)) < 1e-6});
    }
    return ticks;
}

QString TuRulerScale::Label(double AValue)
{
    const double rounded = std::round(AValue);
    if (std::abs(AValue - rounded) < 1e-6)
        return QString::number(qint64(rounded));
    return QString::number(AValue, 'f', 1);
}

// --- the widget ---------------------------------------------------------------------------------

TuRuler::TuRuler(Qt::Orientation AOrientation, TuControlViewer &AViewer, std::function<TuUnits()> AUnits,
                 std::function<double()> ADpi, QWidget *AParent)
    : QWidget(AParent), FOrientation(AOrientation), FViewer(AViewer), FUnits(std::move(AUnits)),
      FDpi(std::move(ADpi)), FPointer(std::numeric_limits<double>::quiet_NaN())
{
    setObjectName(AOrientation == Qt::Horizontal ? QStringLiteral("RulerTop") : QStringLiteral("RulerLeft"));
    if (AOrientation == Qt::Horizontal)
        setFixedHeight(CThickness);
    else
        setFixedWidth(CThickness);
    setCursor(AOrientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
    setToolTip(QStringLiteral("Drag onto the page to make a guide"));
    // Every zoom or scroll change in the viewer repaints the ruler, because paintEvent reads both
    // afresh.
    connect(&FViewer, &TuControlViewer::ViewChanged, this, qOverload<>(&QWidget::update));
}

void TuRuler::SetPointer(double APagePos)
{
    // NaN never equals itself, so the isnan check stops repeated clears from repainting.
    if (FPointer == APagePos || (std::isnan(FPointer) && std::isnan(APagePos)))
        return;
    FPointer = APagePos;
    update();
}

QPointF TuRuler::ViewportPos(const QPointF &ARulerPos) const
{
    return FViewer.viewport()->mapFromGlobal(mapToGlobal(ARulerPos));
}

void TuRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(CBackground));
    const bool across = FOrientation == Qt::Horizontal;
    // Where the page's origin lies along this ruler.
    const QPointF origin = mapFromGlobal(FViewer.viewport()->mapToGlobal(FViewer.PageToViewport(QPointF(0, 0)).toPoint()));
    const int length = across ? width() : height();
    const double zoom = FViewer.ControlScale();
    const TuUnits units = FUnits();
    const double dpi = FDpi();
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QColor::fromRgba(CInk));
    for (const TuRulerScale::TTick &tick :
         TuRulerScale::Ticks(across ? origin.x() : origin.y(), zoom, length, units, dpi)) {
        // The half pixel puts a one-pixel line on a pixel's centre so it is drawn crisp.
        const double at = std::floor(tick.Screen) + 0.5;
        const double size = tick.Labelled ? CThickness - 2 : CThickness / 4.0;
        if (across)
            p.drawLine(QPointF(at, CThickness - size), QPointF(at, CThickness));
        else
            p.drawLine(QPointF(CThickness - size, at), QPointF(CThickness, at));
        if (!tick.Labelled)
            continue;
        const QString label = TuRulerScale::Label(tick.Value);
        if (across) {
            p.drawText(QPointF(at + 2, 9), label);
        } else {
            p.save();
            p.translate(9, at - 2);
            p.rotate(-90);
            p.drawText(QPointF(0, 0), label);
            p.restore();
        }
    }
    if (!std::isnan(FPointer)) {
        // FPointer is in page pixels, so only the zoom scales it; the unit conversion used for the
        // ticks does not apply.
        const double at = (across ? origin.x() : origin.y()) + FPointer * zoom;
        p.setPen(QColor::fromRgba(CPointer));
        if (across)
            p.drawLine(QPointF(at, 0), QPointF(at, CThickness));
        else
            p.drawLine(QPointF(0, at), QPointF(CThickness, at));
    }
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    if (across)
        p.drawLine(0, CThickness - 1, width(), CThickness - 1);
    else
        p.drawLine(CThickness - 1, 0, CThickness - 1, height());
}

void TuRuler::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    FPulling = true;
    if (OnGuideDrag)
        OnGuideDrag(ViewportPos(AEvent->position()));
}

void TuRuler::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (FPulling && OnGuideDrag)
        OnGuideDrag(ViewportPos(AEvent->position()));
}

void TuRuler::mouseReleaseEvent(QMouseEvent *AEvent)
{
    if (!FPulling || AEvent->button() != Qt::LeftButton)
        return;
    FPulling = false;
    const QPointF at = ViewportPos(AEvent->position());
    // AOverViewport is true when the release point, rounded to whole pixels, lies inside the
    // viewport's rectangle.
    if (OnGuideDrop)
        OnGuideDrop(at, FViewer.viewport()->rect().contains(at.toPoint()));
}
