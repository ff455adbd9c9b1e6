/*
 * Maps each view option to a new panel for it: the toolbar also gets the editor's command set, the
 * other two only the editor. Any other option gets nullptr.
 */
#include "editor/designer/DocPanels.h"

#include "editor/designer/DocViewEditor.h"
#include "editor/panels/FormDocLayer.h"
#include "editor/panels/FormDocProp.h"
#include "editor/panels/FormDocToolbar.h"

QWidget *TDocPanels::Create(TDocViewOption AOption, TDocViewEditor &AEditor)
{
    switch (AOption) {
    case TDocViewOption::Toolbar: return new TFormDocToolbar(AEditor, AEditor.Commands());
    case TDocViewOption::LayerList: return new TFormDocLayer(AEditor);
    case TDocViewOption::PropEditor: return new TFormDocProp(AEditor);
    default: return nullptr;
    }
}
