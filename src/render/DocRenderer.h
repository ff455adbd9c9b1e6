#pragma once
// Renders a layout given as layout text into a bitmap without showing it, through a
// private document view that borrows the caller's file container. A renderer may live
// on any thread (one thread at a time); only on the interface thread does it let
// pending events run.
#include <QImage>
#include <QString>
#include <memory>

class TDocView;
class TFileContainer;

class TDocRenderer
{
public:
    TDocRenderer();
    // Hands the lent container back (never frees it), then frees the view.
    ~TDocRenderer();
    TDocRenderer(const TDocRenderer &) = delete;
    TDocRenderer &operator=(const TDocRenderer &) = delete;

    // Loads AString (layout text, line form) into a fresh 2400 x 1800 page with
    // placeholder replacement on, merges AAdditionalPlaceHolders (Name=Value lines; an
    // empty value removes that name) into the layout's list, and captures the page into
    // ABitmap when given. The view uses AFileContainer (when given) under the tag
    // AFileContainerItemTagStr until the next render. An empty AString captures the
    // empty page. Errors of loading and of image loading pass to the caller.
    void RenderString(const QString &AString, QImage *ABitmap, TFileContainer *AFileContainer,
                      const QString &AAdditionalPlaceHolders, const QString &AFileContainerItemTagStr);
    // Renders another view's document: its full layout text, container, placeholders
    // and tag.
    void RenderDocView(const TDocView &ADocView, QImage *ABitmap);

    // The private view, as the last render left it.
    TDocView *DocView() const { return FDocView.get(); }

    QString FFileName; // a name for the caller's use; rendering ignores it
    // Photos that cannot be read show "photo not available" instead of failing the
    // render (TPageRenderOptions::DrawUnavailablePhotos).
    bool DrawUnavailablePhotos = false;
    // Pixels per layout unit of the captured bitmap when above 0 and below the layout's
    // own size (a tile drawn at the size it prints at); else the layout's own size.
    double Scale = 0;

private:
    void ResetView();

    std::unique_ptr<TDocView> FDocView;
};
