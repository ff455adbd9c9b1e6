#pragma once
// The designer as its commands steer it: the panels' services and the view settings
// the View/Misc commands switch. The editor widget implements it.
#include "document/DocView.h"
#include "editor/core/EditorServices.h"

class IEditorControls : public IEditorServices
{
public:
    static constexpr double ZoomInStep = 1.1;
    static constexpr double ZoomOutStep = 0.90909094;

    // 0 fits the page into the window (enlarging allowed); any other value multiplies
    // the zoom by it.
    virtual void Zoom(double AScaleDelta) = 0;
    virtual bool ShowPlotGrid() const = 0;
    virtual void SetShowPlotGrid(bool AValue) = 0;
    // The rulers along the canvas.
    virtual bool ShowRulers() const = 0;
    virtual void SetShowRulers(bool AValue) = 0;
    // Moving and resizing keep the frame inside the page.
    virtual bool LimitToPageBounds() const = 0;
    virtual void SetLimitToPageBounds(bool AValue) = 0;
    // The panel of Toolbar, LayerList or PropEditor; nullptr while the options leave
    // it out.
    virtual QWidget *Panel(TDocViewOption AOption) const = 0;
    // Makes and removes the panels as the options say.
    virtual void SetOptions(TDocViewOptions AValue) = 0;
};
