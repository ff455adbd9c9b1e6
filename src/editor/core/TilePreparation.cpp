#include "editor/core/TilePreparation.h"

#include <QWidget>
#include <exception>

#include "composite/CompositeTiles.h"
#include "document/DocView.h"
#include "editor/core/EditorServices.h"
#include "editor/dialogs/DlgProgressSink.h"

QString TuTilePreparation::Run(IEditorServices &AEditor, bool ARenderImagePreview)
{
    using TKind = TuCompositeTiles::TPhotoProblem::TKind;
    TDocView &view = AEditor.View();
    TDlgProgressSink panel(AEditor.Widget().window());
    TuCompositeTiles::TTileOutcome outcome;
    try {
        outcome = TuCompositeTiles::UpdateCompositeTiles(view, ARenderImagePreview, &panel);
    } catch (const std::exception &e) {
        AEditor.UpdateDocView();
        return QString::fromUtf8(e.what());
    }
    // One message for every photo that would not read; their tiles show it.
    QString message;
    const QStringList unreadable = TuCompositeTiles::ProblemFiles(outcome.Problems, TKind::Unreadable);
    const QStringList damaged = TuCompositeTiles::ProblemFiles(outcome.Problems, TKind::Damaged);
    if (!unreadable.isEmpty())
        message += QStringLiteral("These photos cannot be read:<BR>") + unreadable.join(QStringLiteral("<BR>"));
    if (!damaged.isEmpty())
        message += (message.isEmpty() ? QString() : QStringLiteral("<BR><BR>")) +
                   QStringLiteral("These photos are damaged:<BR>") + damaged.join(QStringLiteral("<BR>"));
    return message;
}
