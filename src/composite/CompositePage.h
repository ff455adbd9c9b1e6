#pragma once
// The one composite page job: a layout, the photos (or data sources) for its composite
// layers, the page's values and a progress sink in; tiles prepared where they are stale
// and the page drawn with its placeholders replaced out, with the photos that would not
// read. kavora-render's render, composite and school workers call it, and so does the
// designer's export: a page that is written always shows the photos it holds.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "composite/CompositeTiles.h"

class IProgressSink;
class TDocView;

namespace TuCompositePage {

// What goes onto the page besides the layout itself.
struct TPageInput
{
    // Photos for every composite layer (ordered by each layer's ImageOrder); none keeps
    // the layers' own lists.
    const QStringList *Photos = nullptr;
    // Or data sources: every composite layer gets them in this order with their values.
    const QList<TuCompositeTiles::TTileSource> *Sources = nullptr;
    // Name=Value lines set into the page's placeholders (an empty value shows as empty
    // text), then Sets merged after them (an empty value removes the name). Tiles see
    // the values their tile layout uses.
    QString PageValues;
    QString Sets;
    // Tiles drawn at the size they print at on this page, not at their layout's own
    // (TTileJob): for pages that are only written, never zoomed into.
    bool TilesAtPrintSize = false;
};

struct TPageResult
{
    QImage Page; // at the page's pixel size; null when cancelled or without area
    QList<TuCompositeTiles::TPhotoProblem> Problems;
    bool Cancelled = false;
};

// Prepares the tiles that are stale (all of them when photos or sources are given),
// reporting to ASink, and draws the page with every placeholder that has a value
// replaced, whatever the view's switch shows. The view's placeholder list and switch
// are as before afterwards; given photos stay in the layers. A photo that cannot be
// read shows "photo not available" in its tile and is among the problems; errors of
// the layout (a tile layout or an image of the page that does not load) pass.
TPageResult Render(TDocView &ALayout, const TPageInput &AInput, IProgressSink *ASink);

// Render, then writes the page to AFileName (JPEG, PNG or PDF by its extension) at the
// page's DPI; nothing is written when cancelled. Errors of writing pass.
TPageResult Export(TDocView &ALayout, const TPageInput &AInput, const QString &AFileName, int AJpegQuality,
                   IProgressSink *ASink);

} // namespace TuCompositePage
