#pragma once
// The context menus of the canvas and the layer list. They offer the designer's
// commands for what was clicked: for selected layers the clipboard, duplicate and delete,
// arrange, align, lock and visibility, a composite's tile and photos, and the
// properties; for a layer the pointer cannot select (locked, or hidden in the list)
// only unlocking and showing it; for the page paste and the page's properties.
//
// Object names: MenuArrange, MenuAlign, ContextLock, ContextUnlock, ContextHide,
// ContextShow, ContextPageProperties; the other entries are the commands themselves.
#include <QList>
#include <QPoint>

class QMenu;
class QWidget;
class IEditorServices;
class TDocLayer;

namespace TuContextMenus {

// What a right click at a layer is about: the selection when the layer is selected;
// a layer that can be selected becomes the selection; a locked or hidden one stands
// alone. Without a layer: the selection when AKeepSelection (a click inside the
// selection's frame), else nothing (the page), deselecting the layers.
QList<TDocLayer *> Targets(IEditorServices &AEditor, TDocLayer *ALayer, bool AKeepSelection);
// Fills AMenu for ATargets (none: the page), with the commands' states brought up to date.
void Fill(QMenu &AMenu, IEditorServices &AEditor, const QList<TDocLayer *> &ATargets);
// Fills a menu and shows it at AGlobalPos until the user is done.
void Show(IEditorServices &AEditor, const QList<TDocLayer *> &ATargets, const QPoint &AGlobalPos, QWidget *AParent);

} // namespace TuContextMenus
