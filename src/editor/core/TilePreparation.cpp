#include "editor/core/TilePreparation.h"

#include <exception>

#include "composite/CompositeTiles.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/dialogs/DlgProgressSink.h"

QString TuTilePreparation::Run(TDocViewEditor &AEditor, bool ARenderImagePreview)
{
    TDocView &view = AEditor.View();
    TDlgProgressSink panel(AEditor.window());
    // The view lends its sink slot only for this preparation.
    struct TLend
    {
        TDocView &View;
        bool Lent;
        ~TLend()
        {
            if (Lent)
                View.ProgressSink = nullptr;
        }
    } lend{view, view.ProgressSink == nullptr};
    if (lend.Lent)
        view.ProgressSink = &panel;
    try {
        TuCompositeTiles::UpdateCompositeTiles(view, ARenderImagePreview, false);
    } catch (const std::exception &e) {
        AEditor.UpdateDocView();
        return QString::fromUtf8(e.what());
    }
    return QString();
}
