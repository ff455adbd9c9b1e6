#pragma once
// Keeping layers on the page while they move: the frame's drag and the keys that move
// the selection limit it the same way.
#include <QRectF>
#include <QSizeF>

namespace TuPageBounds {

// ARect moved (not resized) by the least amount that puts it inside a page of APage
// size; a rectangle larger than the page keeps its top left corner on the page's.
QRectF MovedInside(const QRectF &ARect, const QSizeF &APage);

} // namespace TuPageBounds
