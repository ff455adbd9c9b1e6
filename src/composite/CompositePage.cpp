/*
 * Renders one composite page. Render sets the page's values through a scope object held for the
 * whole call and brings the tiles up to date: all of them from data sources, or otherwise only the
 * stale ones after any given photos go into every composite layer. It then draws the page unless
 * cancelled. Export runs Render and writes the image it returns.
 */
#include "composite/CompositePage.h"

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "render/ImageExport.h"
#include "render/PageCompositor.h"

TuCompositePage::TPageResult TuCompositePage::Render(TDocView &ALayout, const TPageInput &AInput,
                                                     IProgressSink *ASink)
{
    TPageResult result;
    // Created before the tiles are prepared, so that tiles taking page placeholders see this
    // page's values.
    TPageValuesScope values(ALayout, AInput.PageValues, AInput.Sets);
    TuCompositeTiles::TTileOutcome tiles;
    if (AInput.Sources) {
        tiles = TuCompositeTiles::UpdateCompositeTiles(ALayout, *AInput.Sources, ASink, AInput.TilesAtPrintSize);
    } else {
        // Given photos replace each composite layer's list, which changes the layer's key whenever
        // the list differs.
        if (AInput.Photos)
            for (int i = 0; i < ALayout.LayerCount(); ++i)
                if (TDocLayer *layer = ALayout.GetLayers(i); layer->LayerType() == TLayerType::Composite)
                    layer->FilenameList = *AInput.Photos;
        tiles = TuCompositeTiles::PrepareStaleTiles(ALayout, ASink, AInput.TilesAtPrintSize);
    }
    result.Problems = tiles.Problems;
    result.Cancelled = tiles.Cancelled;
    // On cancel, Page stays null and Export writes nothing.
    if (!result.Cancelled)
        TPageCompositor::ScreenShot(ALayout, result.Page);
    return result;
}

TuCompositePage::TPageResult TuCompositePage::Export(TDocView &ALayout, const TPageInput &AInput,
                                                     const QString &AFileName, int AJpegQuality, IProgressSink *ASink)
{
    TPageResult result = Render(ALayout, AInput, ASink);
    if (!result.Cancelled)
        TuImageExport::SaveToFile(result.Page, AFileName, AJpegQuality, ALayout.DPI());
    return result;
}
