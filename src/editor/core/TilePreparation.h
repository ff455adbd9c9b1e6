#pragma once
// Composite tiles prepared from the designer: the engine's preparation with the dialog
// builder's progress panel (counting down, remaining time, Cancel) as its progress
// sink.
#include <QString>

class IEditorServices;

namespace TuTilePreparation {

// Prepares the tiles of every composite layer of the editor's document (with
// ARenderImagePreview false the tile lists are only emptied). Returns the error that
// ended the preparation or the message naming the photos that could not be read or
// are damaged (their tiles show it), or an empty text.
QString Run(IEditorServices &AEditor, bool ARenderImagePreview);

} // namespace TuTilePreparation
