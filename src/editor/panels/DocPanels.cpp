/*
 * Creates the side panels the document editor asks for: the property editor itself, plain framed
 * placeholders of fixed size for the toolbar and the layer list, and nothing for other options.
 */
#include "editor/panels/DocPanels.h"

#include <QFrame>

#include "editor/DocViewEditor.h"
#include "editor/panels/FormDocProp.h"

namespace {

// The place of a panel that is not built yet: its area keeps its size.
QWidget *EmptyPanel(const QString &AName, int AWidth, int AHeight)
{
    auto *panel = new QFrame;
    panel->setObjectName(AName);
    panel->setFrameShape(QFrame::StyledPanel);
    // A size of zero leaves that direction free.
    if (AWidth > 0)
        panel->setFixedWidth(AWidth);
    if (AHeight > 0)
        panel->setFixedHeight(AHeight);
    return panel;
}

} // namespace

QWidget *TDocPanels::Create(TDocViewOption AOption, TDocViewEditor &AEditor)
{
    (void)AEditor;
    switch (AOption) {
    case TDocViewOption::Toolbar: return EmptyPanel("FormDocToolbar", 0, 66);
    case TDocViewOption::LayerList: return EmptyPanel("FormDocLayer", 225, 0);
    case TDocViewOption::PropEditor: return new TFormDocProp(AEditor);
    default: return nullptr;
    }
}
