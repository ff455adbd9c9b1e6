// The application window: start-up, the home screen and the two modes, closing, hints,
// keys, help, dashboard links and the developer panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "FormMainFixture.h"
#include "app/AppGlobals.h"
#include "app/Dashboard.h"
#include "app/FormDeveloper.h"
#include "app/FormHome.h"
#include "app/FormMain.h"
#include "app/StringListEx.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocCommands.h"
#include "editor/core/EditorSettings.h"
#include "editor/core/HelpWindow.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/files/FileDialog.h"
#include "editor/files/Mru.h"

using KvAppTest::FormMain;
using KvAppTest::THttpAnswer;
using KvAppTest::THttpServer;

TEST_F(FormMain, StartsOnTheHomeScreenWithTheDesignerReady)
{
    // Fields are status, body, extra headers, delay and endless flag; this answer leaves Title2
    // and Content2 out.
    Server.Answers = {THttpAnswer{200, "Title1=Tips\r\nContent1=First<BR>Second", {}, 0, false}};
    auto window = Start();
    // The fixture saw plain "Kavora" right after construction; once shown, the title carries " -
    // Beta3".
    EXPECT_EQ(window->windowTitle(), "Kavora - Beta3");
    EXPECT_TRUE(window->HomeShown());
    EXPECT_FALSE(window->DesignerArea()->isVisible());
    // With no stored geometry the window opens at this fixed size.
    EXPECT_EQ(window->size(), QSize(1148, 752));
    EXPECT_EQ(Find<QLabel>(window.get(), "StatusHint")->text(), "...");
    const TDocViewOptions options = window->Editor().Options();
    for (TDocViewOption o : {TDocViewOption::Toolbar, TDocViewOption::LayerList, TDocViewOption::PropEditor,
                             TDocViewOption::CompositeLayer, TDocViewOption::HomeTab, TDocViewOption::TeamLayer})
        EXPECT_TRUE(options.Contains(o)) << int(o);
    for (TDocViewOption o : {TDocViewOption::EasyModeTab, TDocViewOption::EasyModeBtn, TDocViewOption::CloseBtn})
        EXPECT_FALSE(options.Contains(o)) << int(o);
    EXPECT_TRUE(window->DocView().DefaultPlaceholders.startsWith("FilenamePart1\r\nFilenamePart2\r\n"));
    EXPECT_TRUE(window->DocView().DefaultPlaceholders.endsWith("FilenameExt\r\nParentPath\r\n"));

    // The dashboard is fetched once the window shows; its card takes the answer.
    ASSERT_TRUE(WaitFor([&] { return window->Dashboard().Shown().Title1 == "Tips"; }));
    EXPECT_EQ(Find<QLabel>(window.get(), "TitleHelpers")->text(), "Tips");
    // The content passes through the mark-up conversion (<BR> becomes <br/>), while the title is
    // shown as it came.
    EXPECT_EQ(Find<QLabel>(window.get(), "ContentHelpers")->text(), "First<br/>Second");
    // The cache keeps the two received lines, not the four lines ToText would write.
    EXPECT_EQ(ReadAll(CacheFile()), "Title1=Tips\r\nContent1=First<BR>Second\r\n");
}

TEST_F(FormMain, TheHomePanelIsCentredWithCardsOverTheirShadowsAndPictures)
{
    // An options text that already has "DashboardUrl=" is written unchanged, so this empty address
    // keeps the window from fetching.
    auto window = Start("DashboardUrl=\r\n");
    QWidget *panel = Find(window.get(), "HomePanel");
    QWidget *home = &window->Home();
    EXPECT_EQ(panel->size(), QSize(816, 514));
    // Centred within a pixel: for a home width of 1000, x must be 92, since 92*2+816 = 1000.
    EXPECT_LE(std::abs(panel->x() * 2 + 816 - home->width()), 1);
    EXPECT_LE(std::abs(panel->y() * 2 + 514 - home->height()), 1);

    QWidget *cards[] = {Find(window.get(), "CardApplication"), Find(window.get(), "CardHelpers"),
                        Find(window.get(), "CardNews")};
    // The shares sum to 1.0; each card's width must lie within one pixel of its share of the three
    // widths added up.
    const double shares[] = {0.30, 0.3506, 0.3494};
    int total = 0;
    for (QWidget *card : cards)
        total += card->width();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(cards[i]->width(), shares[i] * total, 1.0) << i;

    // Below and right of a card lies its shadow, darker than the window; above it none.
    const QImage shot = home->grab().toImage();
    const QRect card(cards[1]->mapTo(home, QPoint(0, 0)), cards[1]->size());
    const QColor window_(0xF2, 0xF2, 0xF2);
    const QColor below = shot.pixelColor(card.center().x(), card.bottom() + 2);
    const QColor above = shot.pixelColor(card.center().x(), card.top() - 3);
    // Two pixels below the card must be at least 26 lightness steps darker than the F2F2F2 window;
    // three pixels above must be exactly the window colour.
    EXPECT_LT(below.lightness(), window_.lightness() - 25) << below.name().toStdString();
    EXPECT_EQ(above.name(), window_.name());
    EXPECT_EQ(shot.pixelColor(card.center()), QColor(Qt::white));

    // The drawings load (the SVG image plugin is there) and are not blank.
    EXPECT_TRUE(Find(window.get(), "HomeWork")->isVisible());
    for (const char *name : {"HomeSideLeft", "HomeSideRight"}) {
        const QLabel *picture = Find<QLabel>(window.get(), name);
        ASSERT_FALSE(picture->pixmap().isNull()) << name;
        EXPECT_TRUE(picture->isVisible()) << name;
        const QImage image = picture->pixmap().toImage();
        // A transparent centre pixel would mean the drawing failed to load or is blank.
        EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 0) << name;
    }
    EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(FormMain, EasyAndStandardModeAndBackHomeKeepTheDocument)
{
    auto window = Start("DashboardUrl=\r\n");
    Change(*window);
    // This text snapshot is compared after the round trip through home and standard mode.
    const QString document = window->DocView().SaveToText(false, false);

    EXPECT_FALSE(QFileInfo::exists(DocumentsDir() + "/KvLayout"));
    QTest::mouseClick(Find<QPushButton>(window.get(), "LinkKvCompositeEasy"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(DocumentsDir() + "/KvLayout").isDir()) << "the pickers' folder is made on first use";
    EXPECT_FALSE(window->HomeShown());
    EXPECT_TRUE(window->DesignerArea()->isVisible());
    EXPECT_TRUE(window->Editor().Options().Contains(TDocViewOption::EasyModeTab));
    // The page is fitted into the window: neither larger than it nor much smaller.
    const double fitted = window->Editor().ZoomFactor();
    EXPECT_GT(fitted, 0.05);
    EXPECT_LT(fitted, 2.0);

    // OnTabHomeClick must be set before it is called, so it is asserted first.
    ASSERT_TRUE(window->Editor().OnTabHomeClick);
    window->Editor().OnTabHomeClick();
    EXPECT_TRUE(window->HomeShown());
    EXPECT_FALSE(window->DesignerArea()->isVisible());

    QTest::mouseClick(Find<QPushButton>(window.get(), "LinkKvCompositeStd"), Qt::LeftButton);
    EXPECT_FALSE(window->HomeShown());
    EXPECT_FALSE(window->Editor().Options().Contains(TDocViewOption::EasyModeTab));
    EXPECT_EQ(window->DocView().SaveToText(false, false), document);
    // Going back home and into standard mode keeps the undo history as well as the document.
    EXPECT_TRUE(window->DocView().CanUndo());
}

TEST_F(FormMain, ClosingAsksOnlyWithChangesAndWritesTheOptions)
{
    {
        auto window = Start("DashboardUrl=\r\n");
        AnswerDialogs(mrNo);
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(Asked.isEmpty());
        // Closing an unchanged window asks nothing and still writes the options, here the default
        // JPEG quality 85.
        EXPECT_TRUE(ReadAll(OptionsFile()).contains("ExportJpgQuality=85\r\n"));
    }
    auto window = Start("DashboardUrl=\r\n");
    Change(*window);
    AnswerDialogs(mrCancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // Asked entries read "title|text"; Cancel keeps the window open.
    EXPECT_EQ(Asked, QStringList{"Confirmation|Save the changes to Untitled?"});

    // Ctrl+Q asks the same way.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Asked.size(), 2);
    EXPECT_TRUE(window->isVisible());

    window->AllowClose = false;
    EXPECT_FALSE(window->close());
    // With AllowClose off, close shows a message with an empty title instead of asking to save.
    EXPECT_EQ(Asked.last(), "|" + TFormMain::CCloseNotAllowed);

    window->AllowClose = true;
    // Removing the file first shows that closing writes the options again.
    QFile::remove(OptionsFile());
    AnswerDialogs(mrNo); // Don't save
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFile::exists(OptionsFile()));
}

TEST_F(FormMain, SettingsAreSavedAtOnceOnOK)
{
    auto window = Start("DashboardUrl=\r\n");
    QFile::remove(OptionsFile());
    // The hook runs when the dialog shows. The click is queued with a zero timer, so OK is pressed
    // only once the dialog's own loop runs.
    TuDlgEx::SetShownHook([](TuDlgEx &ADlg) {
        auto *spin = ADlg.Content()->findChild<QSpinBox *>("SpinJpgQuality");
        ASSERT_NE(spin, nullptr);
        spin->setValue(95);
        QTimer::singleShot(0, &ADlg, [&ADlg] { ADlg.ClickButton(mrOk); });
    });
    QTest::mouseClick(Find<QPushButton>(window.get(), "LinkSettings"), Qt::LeftButton);
    // The options file was removed after start, so this line must come from pressing OK, not from
    // closing.
    EXPECT_TRUE(ReadAll(OptionsFile()).contains("ExportJpgQuality=95\r\n"));
}

TEST_F(FormMain, TheLayerTabOffersTeamLayersUnlessTheSettingsSayNo)
{
    auto window = Start("DashboardUrl=\r\nShowTeamLayer=False\r\n");
    QAction *team = window->Editor().Commands().Action("ActionLayerAddTeam");
    EXPECT_FALSE(window->Editor().Options().Contains(TDocViewOption::TeamLayer));
    EXPECT_FALSE(team->isVisible());
    TuDlgEx::SetShownHook([](TuDlgEx &ADlg) {
        // The queued click runs only after this hook returns, so the box below is still ticked
        // before OK.
        QTimer::singleShot(0, &ADlg, [&ADlg] { ADlg.ClickButton(mrOk); });
        auto *check = ADlg.Content()->findChild<QCheckBox *>("CheckTeamLayer");
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isChecked());
        check->setChecked(true);
    });
    QTest::mouseClick(Find<QPushButton>(window.get(), "LinkSettings"), Qt::LeftButton);
    EXPECT_TRUE(window->Editor().Options().Contains(TDocViewOption::TeamLayer));
    EXPECT_TRUE(team->isVisible());
    EXPECT_TRUE(ReadAll(OptionsFile()).contains("ShowTeamLayer=True\r\n"));
}

TEST_F(FormMain, TheDesignersSnappingAndPhotoFolderAreKeptInTheOptions)
{
    {
        auto window = Start("DashboardUrl=\r\nSnapping=False\r\n");
        TEditorSettings &settings = window->Editor().Settings();
        EXPECT_FALSE(settings.Snapping());
        window->Commands().Table().Execute("ActionViewSnap");
        EXPECT_TRUE(settings.Snapping());
        settings.SetPhotoFolder("/photos/Class 4b");
        // Closing writes both values changed during the session, the snapping toggle and the photo
        // folder.
        EXPECT_TRUE(window->close());
    }
    const QByteArray text = ReadAll(OptionsFile());
    EXPECT_TRUE(text.contains("Snapping=True\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("PhotoFolder=/photos/Class 4b\r\n"));

    // The settings dialog shows and sets the same option.
    auto window = Start("DashboardUrl=\r\nSnapping=True\r\n");
    TuDlgEx::SetShownHook([](TuDlgEx &ADlg) {
        auto *check = ADlg.Content()->findChild<QCheckBox *>("CheckSnapping");
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->isChecked());
        check->setChecked(false);
        QTimer::singleShot(0, &ADlg, [&ADlg] { ADlg.ClickButton(mrOk); });
    });
    QTest::mouseClick(Find<QPushButton>(window.get(), "LinkSettings"), Qt::LeftButton);
    // The hook is cleared so later dialogs in this test are not answered by it.
    TuDlgEx::SetShownHook({});
    EXPECT_FALSE(window->Editor().Settings().Snapping());
    EXPECT_TRUE(ReadAll(OptionsFile()).contains("Snapping=False\r\n"));
}

TEST_F(FormMain, HintsShowInTheStatusBarAndKeysReachTheView)
{
    auto window = Start("DashboardUrl=\r\n");
    auto *easy = Find<QPushButton>(window.get(), "LinkKvCompositeEasy");
    QStatusTipEvent tip(easy->statusTip());
    // Sending the status-tip event by hand stands in for hovering; the status label must take the
    // home action's tip.
    QCoreApplication::sendEvent(easy, &tip);
    EXPECT_EQ(Find<QLabel>(window.get(), "StatusHint")->text(), window->Home().ActionKvCompositeEasy->statusTip());

    QTest::keyPress(window.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->Editor().KeyCtrlIsDown);
    EXPECT_TRUE(window->Editor().KeyShiftIsDown);
    // Releasing with no modifiers clears the Ctrl state the press had set.
    QTest::keyRelease(window.get(), Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(window->Editor().KeyCtrlIsDown);
}

// Help is the shipped pages in the program's own help window: from the home screen's
// "?" and F1, and F1 in the designer (its toolbar's page); links between the pages stay
// there, links to the web go to the desktop's browser.
TEST_F(FormMain, HelpShowsTheShippedPagesInTheHelpWindow)
{
    auto window = Start("DashboardUrl=\r\n");
    // Deleting the existing help window means the click has to create it again.
    delete THelpWindow::Instance();
    QTest::mouseClick(Find<QToolButton>(window.get(), "HomeHelp"), Qt::LeftButton);
    THelpWindow *help = THelpWindow::Instance();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->Page().toLocalFile().endsWith("/help/help-kavora.html")) << qPrintable(help->Page().toString());
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Getting started"));
    EXPECT_TRUE(Opened.isEmpty()) << "nothing handed to the desktop";

    help->hide();
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_TRUE(help->isVisible()) << "F1 on the home screen";

    help->close();
    window->OpenDesigner(false);
    // Focus and the F1 shortcut need the window to be active.
    QApplication::setActiveWindow(window.get()); // as a click into it does

    window->Editor().ControlViewer()->setFocus();
    QTest::keyClick(window->Editor().ControlViewer(), Qt::Key_F1);
    EXPECT_TRUE(help->Page().toLocalFile().endsWith("/help/help-kvdesigner-toolbar.html"));
    // F1 in the page view opens the toolbar's help page at its "toolbarfile" anchor.
    EXPECT_EQ(help->Page().fragment(), "toolbarfile");

    // A relative link stays inside the help window; a web link is handed to the desktop and leaves
    // the page unchanged.
    emit help->Browser()->anchorClicked(QUrl("help-kvdesigner-layer-list.html"));
    EXPECT_TRUE(help->Page().toLocalFile().endsWith("/help/help-kvdesigner-layer-list.html"));
    emit help->Browser()->anchorClicked(QUrl("https://kavora.app/news"));
    EXPECT_EQ(Opened, QList<QUrl>{QUrl("https://kavora.app/news")});
    EXPECT_TRUE(help->Page().toLocalFile().endsWith("/help/help-kvdesigner-layer-list.html"));
}

TEST_F(FormMain, ADashboardTitleFromTheNetworkIsPlainText)
{
    auto window = Start("DashboardUrl=\r\n");
    TDashboardText text = TFormHome::InitialDashboard();
    text.Title1 = "<span style=\"font-size:90px; color:#ff0000\">Big</span>";
    window->Home().ShowDashboard(text);
    auto *title = Find<QLabel>(window.get(), "TitleHelpers");
    QApplication::processEvents();
    const QImage shot = title->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts as red when red is above 200 and green and blue are below 80; none
            // may appear if the span was shown as text.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_EQ(red, 0) << "the mark-up was drawn";
    // A height under 40 also shows the 90px font size was not applied.
    EXPECT_LT(title->sizeHint().height(), 40);
}

// At its first size every step of easy mode shows without scrolling; the window goes
// down to 800 x 600 with the designer usable: the toolbar's buttons scroll, the page
// keeps room, the home screen's cards fit.
TEST_F(FormMain, TheWindowGoesDownTo800By600)
{
    {
        // In the desktop's usual font, which is wider than the tests' own.
        const QFont tests = QApplication::font();
        // DejaVu Sans 9 is wider than the tests' font, so a row that fits here also fits with it.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        auto window = Start("DashboardUrl=\r\n");
        window->OpenDesigner(true);
        QApplication::processEvents();
        // A horizontal maximum of 0 means the easy-mode row needs no scrolling.
        EXPECT_EQ(Find<QScrollArea>(window.get(), "TabPagesScroll")->horizontalScrollBar()->maximum(), 0)
            << "easy mode's row fits the window";
        window.reset();
        // The font is restored only after the window is gone, so the windows that follow use the
        // tests' own font.
        QApplication::setFont(tests);
    }
    auto window = Start("DashboardUrl=\r\n");
    window->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(800, 600));
    QWidget *panel = Find(window.get(), "HomePanel");
    EXPECT_TRUE(window->Home().rect().contains(panel->geometry())) << "the cards fit";

    window->OpenDesigner(true); // the widest row of buttons: the three steps
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(800, 600));
    auto *pages = Find<QScrollArea>(window.get(), "TabPagesScroll");
    ASSERT_NE(pages, nullptr);
    QWidget *save = Find(window.get(), "TabEasyModePage")->findChild<QWidget *>("ButtonFileSaveImage");
    // The last step is reachable: scrolled into view it lies inside the row.
    pages->ensureWidgetVisible(save);
    QApplication::processEvents();
    const QRect shown(save->mapTo(pages->viewport(), QPoint(0, 0)), save->size());
    // The save button must fit entirely inside the scroll area's viewport once scrolled into view.
    EXPECT_TRUE(pages->viewport()->rect().contains(shown));
    // At 800 x 600 the page view must keep at least 150 pixels of width.
    EXPECT_GE(window->Editor().ControlViewer()->viewport()->width(), 150) << "room for the page";
}

TEST_F(FormMain, TheWindowComesBackWhereAndHowItWasLeft)
{
    QRect left;
    {
        auto window = Start("DashboardUrl=\r\n");
        window->setGeometry(60, 50, 900, 650);
        QApplication::processEvents();
        left = window->geometry();
        EXPECT_TRUE(window->close());
    }
    EXPECT_TRUE(ReadAll(OptionsFile()).contains("WindowGeometry="));
    {
        // Starting from the options the first window wrote must restore its geometry.
        auto window = Start(ReadAll(OptionsFile()));
        EXPECT_EQ(window->geometry(), left);
        window->showMaximized();
        QApplication::processEvents();
        EXPECT_TRUE(window->close());
    }
    auto window = Start(ReadAll(OptionsFile()));
    EXPECT_TRUE(window->isMaximized());
    // A window closed maximized starts maximized, and its normal geometry is still the earlier
    // size.
    EXPECT_EQ(window->normalGeometry(), left) << "and back to this size when restored";
}

TEST_F(FormMain, ADashboardLinkLoadsTheTemplateIntoTheStandardDesigner)
{
    auto window = Start("DashboardUrl=\r\n");
    AnswerDialogs(mrYes);
    emit window->Home().LinkClicked("#openrc#RESTESSELO_NONAMES1");
    EXPECT_FALSE(window->HomeShown());
    EXPECT_FALSE(window->Editor().Options().Contains(TDocViewOption::EasyModeTab));
    // 3508 is the width both dashboard templates have.
    EXPECT_EQ(qRound(window->DocView().Document()->Width()), 3508);

    // A web link opens the browser and nothing else.
    window->ShowHome();
    emit window->Home().LinkClicked("https://kavora.app/");
    EXPECT_TRUE(window->HomeShown());
    EXPECT_EQ(Opened, QList<QUrl>{QUrl("https://kavora.app/")});
}

TEST_F(FormMain, ALayoutFromTheCommandLineOpensAsTheCurrentFileKeptInTheRecentList)
{
    QTemporaryDir dir;
    // The comma and space in the name check that such a path survives the recent-file list and the
    // window title.
    const QString path = dir.filePath("Class, 4b.KvLayout");
    {
        TDocView view;
        view.InitDocument(640, 480, true, false);
        view.LayerAdd(TLayerType::Ellipse, 0, 0, 10, 10);
        ASSERT_TRUE(view.SaveToFile(path));
    }
    {
        auto window = Start("DashboardUrl=\r\n");
        window->OpenFile(path);
        EXPECT_FALSE(window->HomeShown());
        EXPECT_FALSE(window->Editor().Options().Contains(TDocViewOption::EasyModeTab));
        EXPECT_EQ(window->DocView().LayerCount(), 1);
        EXPECT_EQ(qRound(window->DocView().Document()->Width()), 640);
        EXPECT_EQ(window->windowTitle(), "Kavora - Beta3 - Class, 4b.KvLayout");
        Change(*window);
        window->Commands().Update();
        // After a change and a command update, the title marks the document as changed with "*".
        EXPECT_EQ(window->windowTitle(), "Kavora - Beta3 - Class, 4b.KvLayout*");

        // A template from the dashboard is no file: saving must not overwrite this one.
        AnswerDialogs(mrNo); // Don't save
        emit window->Home().LinkClicked("#openrc#RESTESSELO_NAMES1");
        // Loading a template clears the current file name, so a later Save cannot overwrite the
        // layout opened before.
        EXPECT_EQ(window->Commands().FileDialog().OpenFilename(), QString());
        EXPECT_TRUE(window->close());
    }
    // The recent-file entry is written as a quoted path.
    EXPECT_TRUE(ReadAll(OptionsFile()).contains("RecentFiles=\"" + path.toUtf8() + "\"\r\n"));
    auto next = Start(ReadAll(OptionsFile()));
    EXPECT_EQ(next->Commands().FileDialog().Mru().DataList(), QStringList{path});
}

TEST_F(FormMain, PageImagesAreSavedAtTheJpegQualityOfTheSettings)
{
    QTemporaryDir dir;
    qint64 sizes[2] = {};
    const int qualities[2] = {10, 100};
    for (int i = 0; i < 2; ++i) {
        auto window = Start("DashboardUrl=\r\nExportJpgQuality=" + QByteArray::number(qualities[i]) + "\r\n");
        TDocLayer *text = window->DocView().LayerAdd(TLayerType::Text, 100, 100, 2000, 1200);
        text->Text = QStringLiteral("<b>Class 4b</b> and a long line of text");
        const QString jpg = dir.filePath(QStringLiteral("page%1.jpg").arg(i));
        window->Commands().SaveImage(jpg);
        sizes[i] = QFileInfo(jpg).size();
        EXPECT_EQ(window->Commands().JpegQuality(), qualities[i]);
    }
    EXPECT_GT(sizes[0], 0);
    // The quality-100 file must be more than a fifth larger than the quality-10 one; for 10000
    // bytes at 10, above 12000 at 100.
    EXPECT_GT(sizes[1], sizes[0] + sizes[0] / 5) << "quality 100 against 10";
}

TEST_F(FormMain, TheDeveloperKeyRevealsThePanel)
{
    auto window = Start("DashboardUrl=\r\n");
    EXPECT_FALSE(window->Developer()->isVisible());
    // Ctrl+Alt+Shift+D shows the panel and enlarges the window to 1280 x 720.
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->Developer()->isVisible());
    EXPECT_EQ(window->size(), QSize(1280, 720));
    const QString diagnostics =
        window->Developer()->findChild<QPlainTextEdit *>("DeveloperDiagnostics")->toPlainText();
    EXPECT_TRUE(diagnostics.contains(OptionsFile())) << qPrintable(diagnostics);
    // The empty dashboard address leaves "nothing fetched" in the developer log.
    EXPECT_TRUE(window->Developer()->LogText().contains("nothing fetched"));
}

TEST_F(FormMain, WhatFillInEntersForADashboardTemplateIsOfferedInTheNextRun)
{
    // "Fill in" answered with AClass, or read into AShown and cancelled; any other
    // question (whether to save the changes) with No: a Yes would ask for a file name.
    auto answer = [this](const QString &AClass, QString *AShown) {
        TuDlgEx::SetShownHook([this, AClass, AShown](TuDlgEx &ADlg) {
            Asked.append(ADlg.Title());
            auto *edit = ADlg.Content() ? ADlg.Content()->findChild<QLineEdit *>("FillInClass") : nullptr;
            // Every dialog title is recorded; any dialog that is not "Fill in" with its class
            // field is answered No.
            if (ADlg.Title() != "Fill in" || !edit) {
                ADlg.ClickButton(mrNo);
                return;
            }
            if (AShown)
                *AShown = edit->text();
            else
                edit->setText(AClass);
            // When reading, Cancel is pressed so the shown value is only looked at, not applied.
            ADlg.ClickButton(AShown ? mrCancel : mrOk);
        });
    };
    {
        auto window = Start("DashboardUrl=\r\n");
        answer("4b", nullptr);
        emit window->Home().LinkClicked("#openrc#RESTESSELO_NAMES1");
        window->OpenDesigner(true);
        window->Commands().Table().Execute("ActionFillIn");
        EXPECT_TRUE(window->DocView().Placeholders.contains("Class=4b\r\n"));
        EXPECT_TRUE(window->close());
    }
    // The value entered is kept in the options under a "FillIn." entry.
    EXPECT_TRUE(ReadAll(OptionsFile()).contains("FillIn.")) << ReadAll(OptionsFile()).constData();
    auto window = Start(ReadAll(OptionsFile()));
    QString shown;
    answer(QString(), &shown);
    emit window->Home().LinkClicked("#openrc#RESTESSELO_NAMES1");
    window->OpenDesigner(true);
    // The template itself still carries Class=3a; the value from the last run is only offered in
    // the dialog.
    EXPECT_TRUE(window->DocView().Placeholders.contains("Class=3a\r\n")) << "the template is as it came";
    window->Commands().Table().Execute("ActionFillIn");
    EXPECT_EQ(shown, "4b");
    EXPECT_TRUE(window->DocView().Placeholders.contains("Class=3a\r\n")) << "Cancel changes nothing";
    // One "Confirmation" came between the two "Fill in" dialogs and was answered No by the hook.
    EXPECT_EQ(Asked, QStringList({"Fill in", "Confirmation", "Fill in"})) << Asked.join(" | ").toStdString();
}
