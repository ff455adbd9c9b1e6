/*
 * Builds the user-facing texts about photos that composite tiles could not use, and runs the full
 * preparation the user asks for. Run lets the editor's tile scheduler refresh every composite
 * under a progress panel over the designer's window and turns the outcome into ProblemMessage's
 * text. TurnedPhotos finds rotated photos by their headers, TurnedMessage names them, and
 * DropMessage joins both texts for a drop or a load. Every text uses "<BR>" line breaks, and
 * separate paragraphs are split by two of them.
 */
#include "editor/core/TilePreparation.h"

#include <QFileInfo>
#include <QWidget>
#include <exception>

#include "document/DocView.h"
#include "editor/core/EditorServices.h"
#include "editor/core/TileScheduler.h"
#include "editor/dialogs/DlgProgressSink.h"
#include "faces/PhotoOrientation.h"

QString TuTilePreparation::Run(IEditorServices &AEditor)
{
    // The progress sink lies over the designer's top-level window for the whole refresh.
    TDlgProgressSink panel(AEditor.Widget().window());
    TuCompositeTiles::TTileOutcome outcome;
    try {
        // Refresh pauses the background worker while it runs.
        outcome = AEditor.Tiles().Refresh(&panel);
    } catch (const std::exception &e) {
        // The view is repainted and pending window events run before the exception text is
        // returned as the error. Exceptions that are not std::exception are not caught here.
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

QString TuTilePreparation::TurnedMessage(const QList<TuCompositeTiles::TPhotoProblem> &AProblems)
{
    QStringList files;
    for (const TuCompositeTiles::TPhotoProblem &problem : AProblems) {
        // Example: file "/p/a.jpg" with Reason "8" gives "a.jpg (EXIF 8)". Only the file name is
        // kept, so equal names from different folders with the same tag become one line.
        const QString line = QStringLiteral("%1 (EXIF %2)").arg(QFileInfo(problem.File).fileName(), problem.Reason);
        // Only Turned problems count, and an exact repeat of a line is skipped.
        if (problem.Kind == TuCompositeTiles::TPhotoProblem::TKind::Turned && !files.contains(line))
            files.append(line);
    }
    if (files.isEmpty())
        return QString();
    return QStringLiteral("These photos are stored rotated and show as stored. To stand them upright, switch on "
                          "\"Upright by the camera's tag\" in the document settings:<BR>") +
           files.join(QStringLiteral("<BR>"));
}

QList<TuCompositeTiles::TPhotoProblem> TuTilePreparation::TurnedPhotos(const QStringList &AFiles)
{
    QList<TuCompositeTiles::TPhotoProblem> turned;
    for (const QString &file : AFiles) {
        const int exif = TuPhotoOrientation::OfFile(file);
        // Reason carries the tag number as text; the problem's layer is left at its default.
        if (TuPhotoOrientation::IsTurned(exif))
            turned.append({TuCompositeTiles::TPhotoProblem::TKind::Turned, file, QString::number(exif)});
    }
    return turned;
}

QString TuTilePreparation::DropMessage(const QList<TuCompositeTiles::TPhotoProblem> &AProblems)
{
    const QString read = ProblemMessage(AProblems);
    const QString turned = TurnedMessage(AProblems);
    // Joined with a paragraph break only when both have text; otherwise the concatenation is just
    // the one non-empty part, or empty.
    return read.isEmpty() || turned.isEmpty() ? read + turned : read + QStringLiteral("<BR><BR>") + turned;
}
