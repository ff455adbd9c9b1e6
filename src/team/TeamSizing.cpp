/*
 * Stretches a team layer's shorter side until the layer has the page's aspect ratio.
 */
#include "team/TeamSizing.h"

QSizeF TuTeamSizing::PageRatioSize(const QSizeF &ALayer, const QSizeF &APage)
{
    // Page 300x200: ratio 1.5, so a layer of 100x100 becomes 150x100.
    const double ratio = APage.width() / APage.height();
    if (ALayer.height() > 0 && ratio > ALayer.width() / ALayer.height())
        return QSizeF(ALayer.height() * ratio, ALayer.height());
    return QSizeF(ALayer.width(), ALayer.width() / ratio);
}
