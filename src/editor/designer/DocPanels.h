#pragma once
// Makes the panels an editor shows around its page, by the view option that asks for
// each: the toolbar (along the top), the layer list (left) and the property editor
// (right). Panels depend on the editor's services, the signal hub and the view, never
// on each other.
#include "document/DocView.h"

class QWidget;
class TDocViewEditor;

namespace TDocPanels {

// A new panel for Toolbar, LayerList or PropEditor, or nullptr for any other option.
QWidget *Create(TDocViewOption AOption, TDocViewEditor &AEditor);

} // namespace TDocPanels
