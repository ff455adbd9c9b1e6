#include "editor/core/TilePreparation.h"

#include <QWidget>
#include <exception>

#include "document/DocView.h"
#include "editor/core/EditorServices.h"
#include "editor/core/TileScheduler.h"
#include "editor/dialogs/DlgProgressSink.h"

QString TuTilePreparation::Run(IEditorServices &AEditor)
{
    TDlgProgressSink panel(AEditor.Widget().window());
    TuCompositeTiles::TTileOutcome outcome;
    try {
        outcome = AEditor.Tiles().Refresh(&panel);
    } catch (const std::exception &e) {
        AEditor.UpdateDocView();
        return QString::fromUtf8(e.what());
    }
    return ProblemMessage(outcome.Problems);
}

QString TuTilePreparation::ProblemMessage(const QList<TuCompositeTiles::TPhotoProblem> &AProblems)
{
    using TKind = TuCompositeTiles::TPhotoProblem::TKind;
    const QStringList unreadable = TuCompositeTiles::ProblemFiles(AProblems, TKind::Unreadable);
    const QStringList damaged = TuCompositeTiles::ProblemFiles(AProblems, TKind::Damaged);
    QString message;
    if (!unreadable.isEmpty())
        message += QStringLiteral("These photos cannot be read; their tiles show \"photo not available\":<BR>") +
                   unreadable.join(QStringLiteral("<BR>"));
    if (!damaged.isEmpty())
        message += (message.isEmpty() ? QString() : QStringLiteral("<BR><BR>")) +
                   QStringLiteral("These photos are damaged; their tiles show as much as could be read:<BR>") +
                   damaged.join(QStringLiteral("<BR>"));
    return message;
}
