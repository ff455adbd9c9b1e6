#pragma once
// The size of a team layer. Horizontal positions follow the layer's width and vertical
// ones its height, so only a layer with the page's aspect ratio shows the arrangement
// undistorted.
#include <QSizeF>

namespace TuTeamSizing {

// ALayer given the aspect ratio of APage by raising the side that falls short (the
// width when the page is the wider; otherwise the height, also for a layer of height 0).
QSizeF PageRatioSize(const QSizeF &ALayer, const QSizeF &APage);

} // namespace TuTeamSizing
