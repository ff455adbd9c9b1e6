#pragma once
// Composite tiles prepared on the user's word ("Render preview of composites"): every
// composite layer anew with the dialog builder's progress panel (counting down, the
// remaining time, Cancel), the tile worker stopped meanwhile; and the one message
// that names the photos that would not read.
#include <QList>
#include <QString>
#include <QStringList>

#include "composite/CompositeTiles.h"

class IEditorServices;

namespace TuTilePreparation {

// Prepares the tiles of every composite layer of the editor's document. Returns the
// error that ended the preparation or the message naming the photos that could not
// be read or are damaged (their tiles show it), or an empty text.
QString Run(IEditorServices &AEditor);

// "These photos cannot be read ..." and "These photos are damaged ..." with every file
// once; empty without problems.
QString ProblemMessage(const QList<TuCompositeTiles::TPhotoProblem> &AProblems);

// "These photos are stored rotated ..." with every turned file once and its tag, and
// what to switch on in the document settings; empty without turned photos.
QString TurnedMessage(const QList<TuCompositeTiles::TPhotoProblem> &AProblems);
// The turned photos among AFiles, read from their headers (image layers, which have
// no preparation to report them).
QList<TuCompositeTiles::TPhotoProblem> TurnedPhotos(const QStringList &AFiles);

// What a drop or a load tells once its tiles are made: ProblemMessage and TurnedMessage
// in one message; empty when neither has anything to say.
QString DropMessage(const QList<TuCompositeTiles::TPhotoProblem> &AProblems);

} // namespace TuTilePreparation
