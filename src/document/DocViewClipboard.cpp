// Layers and layer properties on the clipboard, as layout text behind a type tag, so
// other documents and other running copies can take them.
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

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

bool TDocView::ClipboardPaste(bool ACheckOnly, std::optional<QPointF> AAt)
{
    const QString content = Clipboard().GetAsTypedString(ClipboardType(false));
    const bool possible = !content.isEmpty();
    if (!possible || ACheckOnly)
        return possible;
    const int first = LayerCount();
    // The copies keep their sources' hashes except the last one, which gets its own,
    // and any that this document already uses (a hash names a composite's files).
    TDocLayer *last = LayersAddFromText(content, false);
    QList<TDocLayer *> pasted;
    for (int i = first; i < LayerCount(); ++i)
        pasted.append(GetLayers(i));
    if (last) {
        QSet<QString> hashes, captions;
        for (int i = 0; i < first; ++i) {
            hashes.insert(GetLayers(i)->Hash);
            captions.insert(GetLayers(i)->Caption());
        }
        for (TDocLayer *layer : pasted) {
            if (layer == last || hashes.contains(layer->Hash))
                layer->Hash = TuStr::HashShort32NewGuid();
            hashes.insert(layer->Hash);
            layer->SetCaption(UniqueCaption(layer->Caption(), captions));
            captions.insert(layer->Caption());
        }
        const QPointF shift = PasteShift(pasted, first, AAt);
        for (TDocLayer *layer : pasted)
            layer->SetBoundsRect(layer->BoundsRect().translated(shift));
        // The copies are what the user works on next.
        SelectAll(false, false);
        for (TDocLayer *layer : pasted)
            layer->SetIsSelected(true);
    }
    Repaint();
    RefreshLayerList();
    UpdateSelection();
    return true;
}

QString TDocView::UniqueCaption(const QString &ACaption, const QSet<QString> &ATaken)
{
    if (!ATaken.contains(ACaption))
        return ACaption;
    // "Name", "Name (2)", "Name (3)": a copy of "Name (2)" counts on from "Name".
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    QString stem = ACaption;
    int n = 2;
    if (const QRegularExpressionMatch m = numbered.match(ACaption); m.hasMatch()) {
        stem = m.captured(1);
        n = std::max(2, m.captured(2).toInt() + 1);
    }
    QString caption;
    do
        caption = QStringLiteral("%1 (%2)").arg(stem).arg(n++);
    while (ATaken.contains(caption));
    return caption;
}

QPointF TDocView::PasteShift(const QList<TDocLayer *> &APasted, int AFirstPasted, std::optional<QPointF> AAt) const
{
    QRectF bounds;
    for (const TDocLayer *layer : APasted)
        bounds = bounds.united(layer->BoundsRect());
    if (AAt)
        return *AAt - bounds.topLeft();
    // Down and right by the step while a layer of the document lies where the first
    // copy would: copies never hide their sources, nor earlier copies of them.
    const TDocLayer *lead = APasted.first();
    const auto taken = [&](const QPointF &AShift) {
        const QRectF spot = lead->BoundsRect().translated(AShift);
        for (int i = 0; i < AFirstPasted; ++i) {
            const TDocLayer *other = GetLayers(i);
            if (other->LayerType() == lead->LayerType() && other->BoundsRect() == spot)
                return true;
        }
        return false;
    };
    QPointF shift(0, 0);
    for (int step = 0; step < AFirstPasted && taken(shift); ++step)
        shift += QPointF(PasteStep, PasteStep);
    return shift;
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
