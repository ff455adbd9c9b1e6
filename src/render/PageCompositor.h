#pragma once
// The one page compositor: page fill, then every visible layer in stacking order,
// painted at the target scale, passed through its effects and placed with its rotation
// about its centre. Screen shots, image export, off-screen tiles and the editor's
// canvas all draw through it.
#include <QImage>
#include <QList>

class QPainter;
class TDocLayer;
class TDocView;

struct TPageRenderOptions
{
    double Scale = 1;            // target pixels per page unit
    bool DrawPageFill = true;    // the page background
    bool DrawPageStroke = false; // the page outline an editor shows
    bool ClipToPage = true;      // nothing of a layer outside the page
    // Keep every layer's finished pixels with the layer and reuse them while nothing
    // that shapes them changed (an editor repainting while the user drags). A render
    // that runs once (export) keeps nothing.
    bool UseCache = false;
    // Layers left out, for example one an editor draws by itself.
    QList<const TDocLayer *> HiddenLayers;
    // A layer whose painting fails (a picture that no longer decodes) shows the
    // missing-image drawing in its frame and the page goes on; an editor must not lose
    // its canvas to one bad file. Export leaves it off so that the error reaches the user.
    bool DrawFailedLayers = false;
    // An image layer whose picture comes from disk through a placeholder name (a tile's
    // photo) and cannot be read or decoded shows the "photo not available" drawing and
    // the page goes on: one bad photo spoils one tile, not the page. Whoever decodes the
    // photos (TuImageSource::IPhotoDecoder) learns which failed.
    bool DrawUnavailablePhotos = false;
};

class TPageCompositor
{
public:
    TPageCompositor() = delete;

    // Sides of the largest bitmap a page is captured into.
    static constexpr int MaxBitmapSize = 16384;

    // Draws the page onto ACanvas: page unit (x, y) lands on (x, y) * Scale of the
    // canvas's current coordinates. Errors of image loading and effect settings pass.
    static void Paint(TDocView &AView, QPainter &ACanvas, const TPageRenderOptions &AOptions);
    // A new premultiplied ARGB image of the page at AOptions.Scale (each side rounded,
    // halves to even), transparent where nothing covers it; null for a page of no area.
    static QImage Render(TDocView &AView, const TPageRenderOptions &AOptions);
    // One layer with its position, rotation, effects and opacity (for callers that
    // stack layers themselves); the canvas as for Paint.
    static void PaintLayer(TDocLayer &ALayer, QPainter &ACanvas, const TPageRenderOptions &AOptions);

    // The page with all visible layers at one pixel per page unit (a page larger than
    // the largest bitmap is scaled down to fit it), without selection frame, grid or
    // page outline; transparent where nothing covers it. Errors of image loading pass.
    static void ScreenShot(TDocView &AView, QImage &ABitmap);
    // The same with the other options of AOptions (its Scale is the capture's).
    static void ScreenShot(TDocView &AView, QImage &ABitmap, const TPageRenderOptions &AOptions);

    // The scale at which a page fits the largest bitmap (1 when it fits as it is).
    static double CaptureScale(double APageWidth, double APageHeight);
    // Round to the nearest integer, halves to the even neighbour.
    static int RoundEven(double AValue);
};
