/*
 * Holds the page document, its file container and its undo list, and tells the user interface
 * about changes through optional callbacks. Layers are created here and placed on the document,
 * and layout text is written and read through the TuLayoutText helpers. The file container can be
 * borrowed, and a borrowed one takes the place of the view's own. TPageValuesScope changes the
 * view's placeholders and turns replacement on for as long as it lives, then puts both back.
 */
#include "document/DocView.h"

#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "document/UndoStringList.h"

TDocView::TDocView()
    : FDocument(std::make_unique<TDocument>()), FFileContainer(std::make_unique<TFileContainer>()),
      FUndoList(std::make_unique<TuUndoStringList>())
{
}

TDocView::~TDocView()
{
    // Layers hold a back reference to the view: they go first.
    FDocument.reset();
}

void TDocView::Repaint() const
{
    // Each notification does nothing while its callback is unset.
    if (OnRepaint)
        OnRepaint();
}

void TDocView::RefreshLayerList() const
{
    if (OnRefreshLayerList)
        OnRefreshLayerList();
}

void TDocView::UpdateSelection() const
{
    if (OnUpdateSelection)
        OnUpdateSelection();
}

TAlphaColor TDocView::DocumentColor() const
{
    return FDocument->Fill.Color;
}

void TDocView::SetDocumentColor(TAlphaColor AValue)
{
    FDocument->Fill.Color = AValue;
}

void TDocView::SetUnits(TuUnits AValue)
{
    FUnits = AValue;
    if (OnRefreshProperties)
        OnRefreshProperties();
}

void TDocView::SetDPI(float AValue)
{
    FDPI = AValue;
    if (OnRefreshProperties)
        OnRefreshProperties();
}

void TDocView::SetReplacePlaceHolders(bool AValue)
{
    FReplacePlaceHolders = AValue;
    Repaint();
}

TFileContainer *TDocView::FileContainer() const
{
    // A borrowed container, when set, is used instead of the view's own.
    return FBorrowedFileContainer ? FBorrowedFileContainer : FFileContainer.get();
}

void TDocView::InitDocument(float AWidth, float AHeight, bool AClearLayers, bool AResizeLayers)
{
    // Clearing keeps the undo list and the file container, and only a clear turns AutoOrient back
    // on.
    if (AClearLayers) {
        Clear(false, false, false);
        AutoOrient = true;
    }
    TDocument &doc = *FDocument;
    const float oldWidth = doc.Width();
    const float oldHeight = doc.Height();
    if (oldWidth != AWidth || oldHeight != AHeight) {
        doc.SetWidth(AWidth);
        doc.SetHeight(AHeight);
        // A page without size yet has nothing to scale from.
        if (AResizeLayers && oldWidth > 0 && oldHeight > 0) {
            const double fx = double(AWidth) / double(oldWidth);
            const double fy = double(AHeight) / double(oldHeight);
            if (fx != 1 || fy != 1)
                for (int i = 0; i < doc.LayerCount(); ++i) {
                    TDocLayer *layer = doc.Layers(i);
                    layer->SetBounds(float(layer->X() * fx), float(layer->Y() * fy), float(layer->Width() * fx),
                                     float(layer->Height() * fy));
                }
        }
    }
    // The view is re-initialised without resetting its scale, whether or not the size changed.
    InitView(false);
}

void TDocView::InitView(bool AResetScale)
{
    if (OnInitView)
        OnInitView(AResetScale);
    // The defaults are used only when no placeholders are set, so values already set survive a
    // re-init.
    if (Placeholders.isEmpty())
        Placeholders = DefaultPlaceholders;
}

int TDocView::LayerCount() const
{
    return FDocument->LayerCount();
}

TDocLayer *TDocView::GetLayers(int ALayerIndex) const
{
    return FDocument->Layers(ALayerIndex);
}

int TDocView::LayerSelectedCount() const
{
    int n = 0;
    for (int i = 0; i < LayerCount(); ++i)
        if (GetLayers(i)->IsSelected())
            ++n;
    return n;
}

TDocLayer *TDocView::LayerAdd(TLayerType ALayerType)
{
    const float w = FDocument->Width();
    const float h = FDocument->Height();
    // The new layer is a centred quarter of the page: on a page 400 wide it starts at x=150 and is
    // 100 wide.
    return LayerAdd(ALayerType, w * 3 / 8, h * 3 / 8, w / 4, h / 4);
}

TDocLayer *TDocView::LayerAdd(TLayerType ALayerType, float AX, float AY, float AW, float AH)
{
    auto created = std::make_unique<TDocLayer>(this, ALayerType);
    // The layer's own opacity field starts at 0, so a new layer is made fully opaque here.
    created->SetOpacity(1);
    created->SetBounds(AX, AY, AW, AH);
    TDocLayer *layer = FDocument->AddLayer(std::move(created));
    // Only a team layer has a builder that needs the layer and page sizes; later changes of size
    // are not pushed from here.
    if (ALayerType == TLayerType::Team) {
        layer->kxTB->SetLayerWidth(AW);
        layer->kxTB->SetLayerHeight(AH);
        layer->kxTB->SetDocumentWidth(FDocument->Width());
        layer->kxTB->SetDocumentHeight(FDocument->Height());
    }
    RefreshLayerList();
    return layer;
}

TDocLayer *TDocView::LayerAddFromSL(const TStringList &ASL)
{
    TLayerType type = TLayerType::None;
    if (!TuLayoutText::LayerTypeOf(ASL, type))
        return nullptr; // a kind this program does not know is skipped
    // The layer joins the document with zero bounds before its text is read, so the text supplies
    // position and size. If LoadFromSL throws, the layer stays in the document with whatever was
    // read up to that point.
    TDocLayer *layer = LayerAdd(type, 0, 0, 0, 0);
    layer->LoadFromSL(ASL, false);
    return layer;
}

TDocLayer *TDocView::LayerAddFromText(const QString &AText, bool AAsCommaText)
{
    TStringList sl;
    if (AAsCommaText)
        sl.SetCommaText(AText);
    else
        sl.SetText(AText);
    return LayerAddFromSL(sl);
}

TDocLayer *TDocView::LayersAddFromSL(const TStringList &ASL)
{
    return TuLayoutText::LayersAddFromSL(*this, ASL);
}

TDocLayer *TDocView::LayersAddFromText(const QString &AText, bool AAsCommaText)
{
    TStringList sl;
    if (AAsCommaText)
        sl.SetCommaText(AText);
    else
        sl.SetText(AText);
    return LayersAddFromSL(sl);
}

void TDocView::LayerDelete(int ALayerIndex)
{
    // An index out of range is ignored.
    if (ALayerIndex >= 0 && ALayerIndex < LayerCount())
        FDocument->DeleteChild(ALayerIndex);
}

bool TDocView::Clear(bool ACheckOnly, bool AClearUndo, bool AClearFileContainer)
{
    // With ACheckOnly this only reports whether there are layers. An empty page returns false
    // without sending any notification.
    const bool hasLayers = LayerCount() > 0;
    if (!hasLayers || ACheckOnly)
        return hasLayers;
    // Layers are deleted from the last one down, so the indices still to be deleted stay valid.
    for (int i = LayerCount() - 1; i >= 0; --i)
        LayerDelete(i);
    Repaint();
    RefreshLayerList();
    UpdateSelection();
    if (AClearUndo)
        FUndoList->Clear();
    // A borrowed container is never cleared by the view.
    if (AClearFileContainer && !FileContainerBorrowed())
        FileContainer()->Clear();
    return true;
}

void TDocView::SaveToSL(TStringList &ASL, bool AOnlyAppearance) const
{
    TuLayoutText::DocumentSaveToSL(*this, ASL, AOnlyAppearance);
}

QString TDocView::SaveToText(bool AOnlyAppearance, bool AAsCommaText) const
{
    TStringList sl;
    SaveToSL(sl, AOnlyAppearance);
    return AAsCommaText ? sl.CommaText() : sl.Text();
}

void TDocView::LayersSaveToSL(TStringList &ASL, bool AOnlySelected, bool AOnlyAppearance) const
{
    // Each layer is written as its own comma text. The numbering counts only the layers that were
    // saved, so saving the selected layers 1 and 3 gives Layer0 and Layer1 with LayerCount=2.
    QStringList layers;
    for (int i = 0; i < LayerCount(); ++i) {
        const TDocLayer *layer = GetLayers(i);
        if (!AOnlySelected || layer->IsSelected())
            layers.append(layer->SaveToText(AOnlyAppearance));
    }
    // Anything already in ASL is discarded.
    ASL.clear();
    ASL.AddPair(QStringLiteral("LayerCount"), QString::number(layers.size()));
    for (int i = 0; i < layers.size(); ++i)
        ASL.AddPair(QStringLiteral("Layer%1").arg(i), layers[i]);
}

QString TDocView::LayersSaveToText(bool AOnlySelected, bool AOnlyAppearance, bool AAsCommaText) const
{
    TStringList sl;
    LayersSaveToSL(sl, AOnlySelected, AOnlyAppearance);
    return AAsCommaText ? sl.CommaText() : sl.Text();
}

void TDocView::LoadFromSL(const TStringList &ASL)
{
    TuLayoutText::DocumentLoadFromSL(*this, ASL);
}

void TDocView::LoadFromText(const QString &AText, bool AAsCommaText)
{
    TStringList sl;
    if (AAsCommaText)
        sl.SetCommaText(AText);
    else
        sl.SetText(AText);
    LoadFromSL(sl);
}

// The values are applied first and the sets are merged over them. Empty arguments leave the
// placeholders as they are.
TPageValuesScope::TPageValuesScope(TDocView &AView, const QString &AValues, const QString &ASets)
    : FView(AView), FPlaceholders(AView.Placeholders), FReplace(AView.ReplacePlaceHolders())
{
    if (!AValues.isEmpty())
        FView.Placeholders = TDocHelper::SetPlaceHolders(FView.Placeholders, AValues);
    if (!ASets.isEmpty())
        FView.Placeholders = TDocHelper::MergePlaceHolders(FView.Placeholders, ASets);
    // The switch is turned on only when it was off, which avoids a repaint when nothing changes.
    if (!FReplace)
        FView.SetReplacePlaceHolders(true);
}

TPageValuesScope::~TPageValuesScope()
{
    // The placeholders saved at entry are restored, and replacement is turned off again only if it
    // was off at entry; turning it off repaints.
    FView.Placeholders = FPlaceholders;
    if (!FReplace)
        FView.SetReplacePlaceHolders(false);
}
