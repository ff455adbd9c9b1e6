/*
 * Clamps the corner to at most page − size, then to at least 0: a page width of 100 with x 90 and
 * width 20 gives x 80.
 */
#include "editor/canvas/PageBounds.h"

#include <algorithm>

QRectF TuPageBounds::MovedInside(const QRectF &ARect, const QSizeF &APage)
{
    const double x = std::max(0.0, std::min(ARect.x(), APage.width() - ARect.width()));
    const double y = std::max(0.0, std::min(ARect.y(), APage.height() - ARect.height()));
    return QRectF(x, y, ARect.width(), ARect.height());
}
