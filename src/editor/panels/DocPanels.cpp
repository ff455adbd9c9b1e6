#include "editor/panels/DocPanels.h"

#include <QFrame>

#include "editor/DocViewEditor.h"
#include "editor/panels/FormDocLayer.h"
#include "editor/panels/FormDocToolbar.h"

namespace {

// The place of a panel that is not built yet: its area keeps its size.
QWidget *EmptyPanel(const QString &AName, int AWidth, int AHeight)
{
    auto *panel = new QFrame;
    panel->setObjectName(AName);
    panel->setFrameShape(QFrame::StyledPanel);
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
    case TDocViewOption::Toolbar: return new TFormDocToolbar(AEditor);
    case TDocViewOption::LayerList: return new TFormDocLayer(AEditor);
    case TDocViewOption::PropEditor: return EmptyPanel("FormDocProp", 320, 0);
    default: return nullptr;
    }
}
