/*
 * Draws and edits an HSV colour with alpha as three areas: a saturation/value square, a hue strip
 * and an alpha strip, each laid out from the widget's current size. Painting and picking share the
 * four fractions FHue, FSat, FVal and FAlpha. A mouse press records the area it hit in FDrag, so
 * later moves keep editing that area even when the cursor leaves it, until release clears it. Pick
 * turns a position into a fraction, repaints and reports the colour through OnColorChange.
 * SetColor only moves the markers and repaints, without reporting.
 */
#include "editor/dialogs/DlgColorPanel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "editor/dialogs/DlgWidgets.h"

namespace {

// Thickness of the hue and alpha strips in pixels.
constexpr int CStrip = 16;
// Space between the square and each strip; half of it also widens the strips' hit areas in
// mousePressEvent.
constexpr int CGap = 6;
constexpr int CPad = 5; // room for the markers at the edges

} // namespace

TDlgColorPanel::TDlgColorPanel(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("DlgColorPanel"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
}

QRect TDlgColorPanel::SquareRect() const
{
    // The square takes what the padding, one strip and one gap leave on each axis: at 200 by 200
    // that is 200 - 10 - 16 - 6 = 168 pixels a side. std::max keeps each side at least 1, so a
    // tiny widget never gives an empty or negative rect.
    return {CPad, CPad, std::max(1, width() - 2 * CPad - CStrip - CGap), std::max(1, height() - 2 * CPad - CStrip - CGap)};
}

QRect TDlgColorPanel::HueRect() const
{
    const QRect sq = SquareRect();
    // QRect::right() is left + width - 1, hence the +1 before the gap: with the square at x 5..172
    // the strip starts at 179, with the square's top and height.
    return {sq.right() + 1 + CGap, sq.top(), CStrip, sq.height()};
}

QRect TDlgColorPanel::AlphaRect() const
{
    const QRect sq = SquareRect();
    return {sq.left(), sq.bottom() + 1 + CGap, sq.width(), CStrip};
}

TAlphaColor TDlgColorPanel::Color() const
{
    QColor c = QColor::fromHsvF(float(FHue), float(FSat), float(FVal), float(FAlpha));
    return c.rgba();
}

void TDlgColorPanel::SetColor(TAlphaColor AColor)
{
    const QColor c = QColor::fromRgba(AColor);
    float h, s, v, a;
    // getHsvF reports hue -1 for achromatic colours such as greys, so the check below keeps the
    // previous hue and its marker.
    c.getHsvF(&h, &s, &v, &a);
    if (h >= 0)
        FHue = h;
    // Saturation means nothing for black: keep the marker where it was.
    if (v > 0)
        FSat = s;
    FVal = v;
    FAlpha = a;
    // Only repaints: OnColorChange is not called, so setting the colour from outside does not echo
    // back.
    update();
}

void TDlgColorPanel::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    // Keeps the panel square by matching width to height, since the size policy leaves only the
    // height free; the resize that setFixedWidth causes then finds them equal.
    if (width() != height())
        setFixedWidth(height());
}

void TDlgColorPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect sq = SquareRect();
    // The horizontal white-to-hue gradient gives saturation; the second fill, transparent to black
    // downwards, darkens it, so the point at (s, 1 - v) shows roughly that HSV colour.
    const QColor pure = QColor::fromHsvF(float(FHue), 1, 1);
    QLinearGradient sat(sq.topLeft(), sq.topRight());
    sat.setColorAt(0, Qt::white);
    sat.setColorAt(1, pure);
    p.fillRect(sq, sat);
    QLinearGradient val(sq.topLeft(), sq.bottomLeft());
    val.setColorAt(0, QColor(0, 0, 0, 0));
    val.setColorAt(1, Qt::black);
    p.fillRect(sq, val);

    const QRect hue = HueRect();
    QLinearGradient hues(hue.topLeft(), hue.bottomLeft());
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(std::min(0.9999f, i / 6.0f), 1, 1));
    p.fillRect(hue, hues);

    const QRect alpha = AlphaRect();
    DlgPaintChecker(p, alpha);
    QColor opaque = QColor::fromHsvF(float(FHue), float(FSat), float(FVal));
    QColor clear = opaque;
    clear.setAlpha(0);
    QLinearGradient alphas(alpha.topLeft(), alpha.topRight());
    alphas.setColorAt(0, clear);
    alphas.setColorAt(1, opaque);
    p.fillRect(alpha, alphas);

    p.setPen(QColor(0xA9, 0xA9, 0xA9));
    p.setBrush(Qt::NoBrush);
    for (const QRect &r : {sq, hue, alpha})
        p.drawRect(r.adjusted(0, 0, -1, -1));

    // Markers: a ring on the square, bars across the strips.
    p.setRenderHint(QPainter::Antialiasing);
    // Saturation maps to x and value to y, inverted; both scale by length - 1 so 1.0 lands on the
    // last pixel, matching the fraction in Pick so a click and its marker agree.
    const QPointF at(sq.left() + FSat * (sq.width() - 1), sq.top() + (1 - FVal) * (sq.height() - 1));
    // Black ring on the light, low-saturation top-left region, white elsewhere, so the marker
    // stays visible.
    p.setPen(QPen(FVal > 0.55 && FSat < 0.5 ? Qt::black : Qt::white, 1.5));
    p.drawEllipse(at, 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Bars sit at the rounded fraction of length - 1: FHue 0.5 on a 168-pixel strip gives top +
    // qRound(83.5) = top + 84.
    const int hy = hue.top() + qRound(FHue * (hue.height() - 1));
    const int ax = alpha.left() + qRound(FAlpha * (alpha.width() - 1));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Each bar overhangs its strip by 2 pixels on both sides.
    p.drawRect(hue.left() - 2, hy - 2, hue.width() + 3, 4);
    p.drawRect(ax - 2, alpha.top() - 2, 4, alpha.height() + 3);
}

void TDlgColorPanel::Pick(TPart APart, QPoint APos)
{
    // Maps a coordinate to 0..1 over length - 1 pixels and clamps, so drags past an area's edge
    // pin to its end: x = 89 in a square from 5 with width 169 gives 84 / 168 = 0.5.
    const auto fraction = [](int AValue, int AFrom, int ALength) {
        return std::clamp(double(AValue - AFrom) / std::max(1, ALength - 1), 0.0, 1.0);
    };
    switch (APart) {
    case TPart::Square: {
        const QRect sq = SquareRect();
        FSat = fraction(APos.x(), sq.left(), sq.width());
        // Value is 1 at the top, so the fraction is inverted.
        FVal = 1 - fraction(APos.y(), sq.top(), sq.height());
        break;
    }
    case TPart::Hue: {
        const QRect hue = HueRect();
        // Capped below 1, as the hue strip's last stop is.
        FHue = std::min(0.9999, fraction(APos.y(), hue.top(), hue.height()));
        break;
    }
    case TPart::Alpha: {
        const QRect alpha = AlphaRect();
        FAlpha = fraction(APos.x(), alpha.left(), alpha.width());
        break;
    }
    case TPart::None:
        // Returns before repainting or reporting, so presses outside every area, and moves without
        // a drag, change nothing.
        return;
    }
    update();
    // Only user picks reach the callback, with the packed colour from Color().
    if (OnColorChange)
        OnColorChange(Color());
}

void TDlgColorPanel::mousePressEvent(QMouseEvent *AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    // Tested in order square, hue, alpha; each strip's hit area grows by half the gap along its
    // length, so a click just past its ends still grabs it.
    if (SquareRect().contains(pos))
        FDrag = TPart::Square;
    else if (HueRect().adjusted(0, -CGap / 2, 0, CGap / 2).contains(pos))
        FDrag = TPart::Hue;
    else if (AlphaRect().adjusted(-CGap / 2, 0, CGap / 2, 0).contains(pos))
        FDrag = TPart::Alpha;
    else
        FDrag = TPart::None;
    // Picks at once, so a click without movement already sets the colour.
    Pick(FDrag, pos);
}

void TDlgColorPanel::mouseMoveEvent(QMouseEvent *AEvent)
{
    // Uses the area chosen on press, not the one under the cursor.
    Pick(FDrag, AEvent->position().toPoint());
}

void TDlgColorPanel::mouseReleaseEvent(QMouseEvent *)
{
    // Ends the drag; moves no longer pick until the next press.
    FDrag = TPart::None;
}
