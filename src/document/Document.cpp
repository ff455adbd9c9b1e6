#include "document/Document.h"

#include "document/DocLayer.h"

TDocument::TDocument() = default;

TDocument::~TDocument()
{
    // Layers go while the page is still whole, from the top down.
    while (ChildrenCount() > 0)
        DeleteChild(ChildrenCount() - 1);
}

TDocLayer *TDocument::Layers(int AIndex) const
{
    // Only layers are ever added to the page.
    return static_cast<TDocLayer *>(Children(AIndex));
}

int TDocument::IndexOfLayer(const TDocLayer *ALayer) const
{
    return IndexOfChild(ALayer);
}

TDocLayer *TDocument::AddLayer(std::unique_ptr<TDocLayer> ALayer)
{
    return static_cast<TDocLayer *>(AddChild(std::move(ALayer)));
}
