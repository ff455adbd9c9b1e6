#pragma once
// What a panel may ask of the designer it sits in. Panels listen to the signal hub and
// call these; the editor widget implements them, so no panel knows the editor widget,
// and none knows another panel.
#include <QString>
#include <Qt>

class QAction;
class QWidget;
class TDocLayer;
class TDocView;
class TDocViewSignals;
class TTileScheduler;
class TEditorSettings;

class IEditorServices
{
public:
    virtual ~IEditorServices() = default;

    virtual TDocView &View() const = 0;
    virtual TDocViewSignals &Signals() const = 0;
    // The designer's widget: the panels' shortcuts work inside it, and dialogs lie
    // over its window.
    virtual QWidget &Widget() = 0;
    // The page's widget: the keys that move layers work there; it takes the first focus.
    virtual QWidget *Canvas() const = 0;

    // Places the frame around the selected layers and refreshes the layer list; loads
    // the property editor from the selection when AUpdateProp.
    virtual void UpdateSelection(bool AUpdateProp) = 0;
    // Repaints and lets pending window events run.
    virtual void UpdateDocView() = 0;
    // Asks the property editor, when there is one, to load itself from the selection.
    virtual void PropFromView() = 0;
    // Opens the help page of AAnchor (see TuHelp::PageUrl).
    virtual void HelpOpen(const QString &AAnchor) = 0;

    // Shift and Ctrl as last seen by the designer; a panel that sees a press reports
    // the modifiers it carries.
    virtual Qt::KeyboardModifiers KeyModifiers() const = 0;
    virtual void KeyDown(Qt::KeyboardModifiers AShift) = 0;

    // The toolbar's Home tab and Close button, passed on to whoever hosts the designer.
    virtual void HomeClicked() = 0;
    virtual void CloseClicked() = 0;
    // The tile layout of a composite layer in a nested designer; true on OK.
    virtual bool EditCompositeTile(TDocLayer &ALayer) = 0;
    // The composite tiles of the designer's document: prepared behind the interface
    // whenever they are stale.
    virtual TTileScheduler &Tiles() const = 0;

    // One of the designer's commands by its name ("ActionLayerDuplicate"); nullptr when
    // there is none. Panels offer them in their own places (buttons, context menus).
    virtual QAction *Command(const QString &AName) const = 0;
    // What the designer remembers between runs.
    virtual TEditorSettings &Settings() = 0;
};
