#include "editor/composite/CompositeEditor.h"

bool TCompositeEditor::ShowEditor(TDocLayer &, TDocViewEditor &)
{
    // The nested designer arrives with the dialog builder it is shown in.
    return false;
}
