#pragma once
// The home screen: a centred panel with the title and the help icon, three cards
// (the ways into the designer and the settings; the "Helpers" and "News" cards of the
// dashboard, the Helpers card with the designer's keys below) with their shadows, the
// templates to start from and the recent layouts below them (THomeWork), and a picture
// on either side. Its actions are triggered by the clickable labels; the main window
// wires them.
//
// Object names: HomePanel, HomeTitle, HomeHelp, CardApplication, CardHelpers,
// CardNews, TitleHelpers, TitleNews, ContentHelpers, ShortcutsHelpers, ContentNews,
// HomeWork, HomeSideLeft, HomeSideRight, LinkKvCompositeEasy, LinkKvCompositeStd,
// LinkSettings.
#include <QAction>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "app/DashboardText.h"

class QLabel;
class QScrollArea;
class THomeWork;

class TFormHome : public QWidget
{
    Q_OBJECT
public:
    explicit TFormHome(QWidget *AParent = nullptr);

    QAction *ActionKvCompositeEasy;
    QAction *ActionKvCompositeStd;
    QAction *ActionSettings;
    QAction *ActionHelp;

    // What the cards show before the dashboard was read.
    static TDashboardText InitialDashboard();
    void ShowDashboard(const TDashboardText &AText);
    // The table of the designer's keys in the Helpers card.
    void SetShortcuts(const QString &AHtml);
    // "Start from" and "Recent".
    THomeWork &Work() const { return *FWork; }

    // A drawing of the application (":/app/NAME.svg"): kavora (the icon), help,
    // home-side-left, home-side-right.
    static QString ImagePath(const QString &AName);

    static constexpr int PanelWidth = 816;
    static constexpr int PanelHeight = 514;
    static constexpr QRgb LinkColor = 0xFF6485C3;

signals:
    // A link in the Helpers or News card (its anchor text).
    void LinkClicked(const QString &AAnchor);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    QWidget *MakeApplicationCard();
    QWidget *MakeDashboardCard(const QString &AName, QLabel *&ATitle, QLabel *&AContent, bool AAlignBottom);
    QWidget *ActionLink(QAction *AAction, const QString &AName, const QString &ADescription);
    void PlaceSideImages();

    QWidget *FPanel;
    QLabel *FTitleHelpers = nullptr;
    QLabel *FTitleNews = nullptr;
    QLabel *FContentHelpers = nullptr;
    QLabel *FContentNews = nullptr;
    QLabel *FShortcuts = nullptr;
    THomeWork *FWork = nullptr;
    QLabel *FSideLeft;
    QLabel *FSideRight;
};
