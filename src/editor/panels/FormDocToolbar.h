#pragma once
// The toolbar along the top of the designer: a tab strip (Home acting as a button,
// Document, Clipboard, Layer, Align, View/Misc, Output, EasyMode) with the command
// buttons of each tab, a fixed strip with undo, redo, zoom and help, and the optional
// Easy Mode and Close buttons. Easy mode shows only Home and the four numbered steps.
// The commands are the editor's; the toolbar shows them.
#include <QHash>
#include <QList>
#include <QWidget>

class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class IEditorServices;
class TDocCommands;

class TFormDocToolbar : public QWidget
{
    Q_OBJECT
public:
    enum TTab { TabHome, TabDocument, TabClipboard, TabLayer, TabAlign, TabView, TabOutput, TabEasyMode, TabCount };

    TFormDocToolbar(IEditorServices &AEditor, TDocCommands &ACommands, QWidget *AParent = nullptr);
    ~TFormDocToolbar() override;

    TDocCommands &Commands() const { return *FCommands; }
    QTabBar *TabControl() const { return FTabs; }
    int ActiveTab() const;
    void SetActiveTab(int ATab);
    // Activates the visible tab of that caption ("Layer"); Home is never activated.
    void ShowTab(const QString &ACaption);
    // The help page of the active tab.
    QString HelpAnchor() const;
    // The buttons of an action, on every tab that shows it.
    QList<QToolButton *> Buttons(const QString &AActionName) const { return FButtons.value(AActionName); }

    // Visibility from the view's options, the active tab, and every command's enabled
    // and checked state; runs at idle time.
    void ActionList1Update();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void BuildTabs();
    QWidget *TabPage(TTab ATab, const QList<const char *> &AItems);
    QToolButton *AddButton(const QString &AActionName);
    void TabChanged(int AIndex);

    IEditorServices &FEditor;
    TDocCommands *FCommands = nullptr;
    QTabBar *FTabs = nullptr;
    QStackedWidget *FPages = nullptr;
    QRadioButton *FToSelection = nullptr;
    QRadioButton *FToPage = nullptr;
    QPushButton *FEasyModeButton = nullptr;
    QPushButton *FCloseButton = nullptr;
    QHash<QString, QList<QToolButton *>> FButtons;
    int FLastTab = TabDocument;
    bool FUpdatingTabs = false;
};
