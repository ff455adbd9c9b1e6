#include "editor/core/TilePreparation.h"

#include <QWidget>
#include <exception>

#include "composite/CompositeTiles.h"
#include "document/DocView.h"
#include "editor/core/EditorServices.h"
#include "editor/dialogs/DlgProgressSink.h"

QString TuTilePreparation::Run(IEditorServices &AEditor, bool ARenderImagePreview)
{
    TDocView &view = AEditor.View();
    TDlgProgressSink panel(AEditor.Widget().window());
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
