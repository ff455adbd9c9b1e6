// Layers and layer properties on the clipboard, as layout text behind a type tag, so
// other documents and other running copies can take them.
#include "document/Clipboard.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/LayoutText.h"
#include "global/Str.h"

namespace {

// "KvLayout_v3False" for whole layers, "KvLayout_v3True" for appearance only.
QString ClipboardType(bool AOnlyAppearance)
{
    return TuLayoutText::CVersion + TuStr::BoolToStr(AOnlyAppearance);
}

} // namespace

TuClipboard &TDocView::Clipboard() const
{
    return LayerClipboard ? *LayerClipboard : TuClipboard::Shared();
}

bool TDocView::ClipboardCopySelected(bool AOnlyAppearance, bool ACheckOnly)
{
    const bool possible = LayerSelectedCount() > 0;
    if (!possible || ACheckOnly)
        return possible;
    Clipboard().SetAsTypedString(ClipboardType(AOnlyAppearance), LayersSaveToText(true, AOnlyAppearance, false));
    return true;
}

bool TDocView::ClipboardCutSelected(bool ACheckOnly)
{
    const bool possible = LayerSelectedCount() > 0;
    if (!possible || ACheckOnly)
        return possible;
    ClipboardCopySelected(false, false);
    LayerDeleteSelected();
    return true;
}

bool TDocView::ClipboardPaste(bool ACheckOnly)
{
    const QString content = Clipboard().GetAsTypedString(ClipboardType(false));
    const bool possible = !content.isEmpty();
    if (!possible || ACheckOnly)
        return possible;
    // The copies keep their sources' hashes except the last one, which gets its own.
    if (TDocLayer *last = LayersAddFromText(content, false))
        last->Hash = TuStr::HashShort32NewGuid();
    Repaint();
    return true;
}

bool TDocView::ClipboardCopyProperties(bool ACheckOnly)
{
    const bool possible = LayerSelectedCount() == 1;
    if (!possible || ACheckOnly)
        return possible;
    return ClipboardCopySelected(true, false);
}

bool TDocView::ClipboardPasteProperties(bool ACheckOnly)
{
    if (LayerSelectedCount() == 0)
        return false;
    const QString content = Clipboard().GetAsTypedString(ClipboardType(true));
    if (content.isEmpty())
        return false;
    // The look of one layer only: content made from several layers is refused.
    TStringList sl;
    sl.SetText(content);
    bool isNumber = false;
    if (sl.Value(QStringLiteral("LayerCount")).trimmed().toInt(&isNumber) != 1 || !isNumber)
        return false;
    if (ACheckOnly)
        return true;
    const QString layerText = sl.Value(QStringLiteral("Layer0"));
    for (int i = 0; i < LayerCount(); ++i) {
        TDocLayer *layer = GetLayers(i);
        if (layer->IsSelected())
            layer->LoadFromText(layerText, true, true);
    }
    Repaint();
    UpdateSelection();
    return true;
}
