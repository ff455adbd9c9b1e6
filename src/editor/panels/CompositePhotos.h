#pragma once
// Photos for a composite without dragging: "Add photos…" picks files, "Add folder…" a
// folder; both start in the folder used last (kept in the designer's settings) and
// take the photos with the filter and order of a drop. They fill the selected composite
// layers, or the topmost composite of the page when none is selected (easy mode), and
// prepare the tiles. Offered on the composite drop area, in the composite's context menu
// and in easy mode's second step, as the designer's commands
// ActionCompositeAddPhotos and ActionCompositeAddFolder.
#include <QList>
#include <QStringList>
#include <functional>

class IEditorServices;
class TDocCommands;
class TDocLayer;
class TDocView;
class TuDlg;

namespace TuCompositePhotos {

// The composite layers picked photos go into.
QList<TDocLayer *> Targets(const TDocView &AView);
// Asks for photo files, or with AFolder for a folder, and remembers where the user was
// looking (the files' folder, the chosen folder's parent); the photos chosen (none when
// cancelled or when nothing chosen is a photo).
QStringList Pick(IEditorServices &AEditor, TuDlg &ADlg, bool AFolder);
// Where the pickers start: the folder remembered, else the pictures folder.
QString StartFolder(IEditorServices &AEditor);
// Adds the two commands to the designer's.
void AddCommands(TDocCommands &ACommands, IEditorServices &AEditor);

} // namespace TuCompositePhotos
