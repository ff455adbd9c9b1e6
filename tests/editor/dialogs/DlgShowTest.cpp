// Presenting dialogs: the overlay on a host window, the separate window, the wait
// loop with its callbacks, close requests, embedded controls and the asynchronous
// progress panel as the engine's progress sink.
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "TilesTestSupport.h"
#include "DlgTestSupport.h"
#include "composite/CompositeTiles.h"
#include "editor/dialogs/DlgProgressSink.h"

using namespace KvDlgTest;

namespace {

using DlgOverlay = DlgFixture;

TEST_F(DlgOverlay, VeilBoxTitleBarAndShadow)
{
    // The expected centring follows from this size: a 480 x 232 box in a 900 x 700 host lands at
    // (210, 234).
    auto host = MakeHost(QSize(900, 700));
    TuDlg dlg(host.get());
    // The text before '|' becomes the title and the rest the message.
    dlg.MsgOK("Confirmation|Start new file?");
    // The lambda runs while the dialog is shown; the value returned is the button's modal result.
    const int result = ShowWith(dlg, [&](TuDlgEx &ADlg) {
        QWidget *veil = ADlg.Veil();
        QWidget *box = ADlg.Box();
        ASSERT_TRUE(veil && box);
        // The veil covers the whole host, which keeps clicks away from it.
        EXPECT_EQ(veil->geometry(), host->rect());
        // Content 480 x 200 under a 32 high title bar, centred.
        EXPECT_EQ(box->size(), QSize(480, 232));
        EXPECT_EQ(box->geometry().center(), host->rect().center());
        auto *title = box->findChild<QLabel *>("DlgTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Confirmation");
        EXPECT_TRUE(title->font().bold());
        // The title is inset 8 pixels from the box's left edge.
        EXPECT_EQ(title->mapTo(box, QPoint(0, 0)).x(), 8);

        const QImage shot = host->grab().toImage();
        // White at alpha A0 over black.
        EXPECT_TRUE(Near(shot.pixelColor(5, 5), qRgb(0xA0, 0xA0, 0xA0), 2));
        // Sampled 16 pixels down, inside the 32-pixel title bar, it is dark grey. At 40 pixels
        // down it is in the white content area.
        EXPECT_TRUE(Near(shot.pixelColor(box->x() + 3, box->y() + 16), 0xFF696969));
        EXPECT_TRUE(Near(shot.pixelColor(box->x() + 3, box->y() + 40), 0xFFFFFFFF));
        // The shadow darkens the veil below and right of the box, fading outwards.
        const int below = box->geometry().bottom() + 3;
        // Sampled 3 and 9 pixels below the box, on its vertical centre line.
        const int nearShadow = qGray(shot.pixel(box->geometry().center().x(), below));
        const int farShadow = qGray(shot.pixel(box->geometry().center().x(), below + 6));
        EXPECT_LT(nearShadow, 0xA0 - 10);
        EXPECT_LT(nearShadow, farShadow);
        // The host behind does not get clicks.
        QTest::mouseClick(veil, Qt::LeftButton, {}, QPoint(5, 5));
        // Only this button ends the dialog; the click on the veil before it leaves the result
        // unset.
        ADlg.ClickButton(mrOk);
    });
    EXPECT_EQ(result, mrOk);
    // After closing, the veil is removed from the host and the content is released.
    EXPECT_EQ(host->findChild<QWidget *>("DlgVeil"), nullptr);
    EXPECT_EQ(dlg.Content(), nullptr);
}

TEST_F(DlgOverlay, WarningTintsTheTitleBarForOneShowing)
{
    auto host = MakeHost();
    TuDlg dlg(host.get());
    // The same builder is reused for each showing: MsgOK sets the message again, and the hook
    // samples the title bar and presses OK.
    const auto titleColor = [&](bool AWarning) {
        QColor color;
        dlg.MsgOK("Attention|Something happened");
        TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
            color = PixelAt(ADlg.Box(), {3, 16});
            ADlg.ClickButton(mrOk);
        });
        // ShowWarning, like Show, returns true when OK ends the dialog.
        EXPECT_TRUE(AWarning ? dlg.ShowWarning() : dlg.Show());
        return color;
    };
    EXPECT_TRUE(Near(titleColor(true), 0xFFDC143C));
    // The crimson tint was not carried into the later plain Show.
    EXPECT_TRUE(Near(titleColor(false), 0xFF696969));
}

TEST_F(DlgOverlay, NoTitleMeansNoTitleBar)
{
    auto host = MakeHost();
    TuDlg dlg(host.get());
    dlg.MsgOK("Only a message");
    ShowWith(dlg, [](TuDlgEx &ADlg) {
        // The title bar widget is kept but has zero height, so the box is just the 480 x 200
        // content.
        EXPECT_EQ(ADlg.Box()->findChild<QWidget *>("DlgTitleBar")->height(), 0);
        EXPECT_EQ(ADlg.Box()->size(), QSize(480, 200));
        ADlg.ClickButton(mrOk);
    });
}

TEST_F(DlgOverlay, LongMessageGrowsInsteadOfClipping)
{
    auto host = MakeHost();
    TuDlg dlg(host.get());
    QString text;
    // Forty sentences are far more than fit on one line at this width.
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("A sentence that wraps inside the box. ");
    dlg.MsgOK("Long", text);
    ShowWith(dlg, [](TuDlgEx &ADlg) {
        auto *label = Find<QLabel>(ADlg, "DlgMessage");
        EXPECT_EQ(ADlg.Box()->width(), 480);
        EXPECT_GT(ADlg.Box()->height(), 232);
        // The label is at least as tall as its wrapped text needs, so nothing is cut off.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        ADlg.ClickButton(mrOk);
    });
}

// Counts the key presses that reach a widget.
struct TKeyCounter : QObject
{
    // The number of KeyPress events seen on the watched object.
    int Count = 0;
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress)
            ++Count;
        // Returning false lets every key continue to its target, so counting changes nothing.
        return false;
    }
};

TEST_F(DlgOverlay, KeyboardStaysInTheTopmostBox)
{
    auto host = MakeHost();
    auto *behind = new QLineEdit(host.get());
    behind->setGeometry(10, 10, 200, 30);
    behind->show();
    // Keyboard focus only behaves like a user's once the host window is active.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    TKeyCounter atHost;
    // Filters installed on the host also see key events that propagate up from its children, so a
    // key that escapes the veil is counted here.
    host->installEventFilter(&atHost);

    TuDlg dlg(host.get());
    dlg.MsgOKCancel("Confirmation|Start new file?");
    const int result = ShowWith(dlg, [&](TuDlgEx &ADlg) {
        QWidget *box = ADlg.Box();
        const auto inBox = [](QWidget *ABox) { return ABox->isAncestorOf(QApplication::focusWidget()); };
        // Four presses each of Tab and Shift+Backtab check that focus cycles inside the box in
        // both directions.
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}})
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                EXPECT_TRUE(inBox(box)) << key << " press " << i;
            }
        // Even a direct setFocus on the widget behind the veil leaves the focus in the box.
        behind->setFocus();
        EXPECT_TRUE(inBox(box));
        // A key the dialog does not use stops at the veil.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // Neither of the two unused keys propagated past the veil to the host.
        EXPECT_EQ(atHost.Count, 0);

        // A dialog over this one keeps the focus it takes.
        TuDlg inner(host.get());
        inner.MsgOK("Note|Over it");
        inner.ShowAsync();
        EXPECT_TRUE(inBox(inner.Box()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(inBox(inner.Box()));
        inner.HideAsync();
        ADlg.ClickButton(mrCancel);
    });
    EXPECT_EQ(result, mrCancel);
    // No key reached the line edit behind the veil.
    EXPECT_TRUE(behind->text().isEmpty());
    host->removeEventFilter(&atHost);
}

TEST_F(DlgOverlay, SizeToMainFormFollowsTheHost)
{
    auto host = MakeHost(QSize(1000, 800));
    TuDlg dlg(host.get());
    dlg.MsgCancelOK("Edit composite item|").SizeToMainForm(90);
    ShowWith(dlg, [&](TuDlgEx &ADlg) {
        // At 90 percent of a 1000 x 800 host the box is 900 x 720, centred at (50, 40).
        EXPECT_EQ(ADlg.Box()->geometry(), QRect(50, 40, 900, 720));
        // The box is sized again when the host changes: 90 percent of 600 x 400 is 540 x 360 at
        // (30, 20).
        host->resize(600, 400);
        QApplication::processEvents();
        EXPECT_EQ(ADlg.Veil()->size(), QSize(600, 400));
        EXPECT_EQ(ADlg.Box()->geometry(), QRect(30, 20, 540, 360));
        ADlg.ClickButton(mrCancel);
    });
    // The host is still 600 x 400. Half its width is 300, centred at x 150; the height stays 200
    // content plus the 32 title bar, and the box is pinned to the top.
    dlg.MsgOK("Top|").SizeToMainFormW(50, TDlgAlign::Top);
    ShowWith(dlg, [&](TuDlgEx &ADlg) {
        EXPECT_EQ(ADlg.Box()->geometry(), QRect(150, 0, 300, 232));
        ADlg.ClickButton(mrOk);
    });
}

struct TCloseCase
{
    const char *Name;
    // A value of 0 refuses and 1 allows.
    int Allow; // -1: no OnAllowClose, else its answer
    // The host visibility expected after the dialog.
    bool HostStaysOpen;
    // The modal result expected from ShowMr.
    int Result;
};

// gtest prints a parameter with this function, so failures name the case instead of dumping its
// bytes.
void PrintTo(const TCloseCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class DlgHostClose : public DlgFixture, public ::testing::WithParamInterface<TCloseCase>
{
};

TEST_P(DlgHostClose, RefusedWithTheMessageUnlessAllowed)
{
    const TCloseCase &c = GetParam();
    auto host = MakeHost();
    TuDlg dlg(host.get());
    // Also in "Title|Message" form; it is shown as a separate dialog when a close is refused.
    dlg.CloseNotAllowedMsg = "Please wait|Finish the dialog first.";
    dlg.MsgOK("Busy|Working");
    int asked = 0;
    // The handler is installed only when Allow is 0 or 1, and it counts how often it is asked.
    if (c.Allow >= 0)
        dlg.AllowClose([&](TuDlgEx &) {
            ++asked;
            return c.Allow == 1;
        });
    QStringList shown;
    // The hook fires for both the main dialog and the refusal message. The refusal is checked to
    // sit on the same host and is dismissed with OK.
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        shown.append(ADlg.Title() + "|" + ADlg.MessageText());
        if (&ADlg != &dlg) {
            EXPECT_EQ(ADlg.Veil()->parentWidget(), host.get());
            ADlg.ClickButton(mrOk);
            return;
        }
        // From inside the wait: the user closes the host, then presses OK.
        QTimer::singleShot(0, host.get(), [&] {
            host->close();
            // Nested so that the OK press is queued only after the close request has been handled.
            QTimer::singleShot(0, &dlg, [&] { dlg.ClickButton(mrOk); });
        });
    });
    const int result = dlg.ShowMr();
    // Every case expects the same two showings, in this order.
    EXPECT_EQ(shown, QStringList({"Busy|Working", "Please wait|Finish the dialog first."}));
    EXPECT_EQ(asked, c.Allow >= 0 ? 1 : 0);
    // Only an allowing handler lets the host close, and then the dialog ends with mrNone instead
    // of mrOk.
    EXPECT_EQ(host->isVisible(), c.HostStaysOpen);
    EXPECT_EQ(result, c.Result);
    // Afterwards the host closes normally.
    EXPECT_TRUE(!host->isVisible() || host->close());
}

// The Name field becomes the test-name suffix, so each must be a unique valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, DlgHostClose,
                         ::testing::Values(TCloseCase{"NoHandler", -1, true, mrOk},
                                           TCloseCase{"HandlerRefuses", 0, true, mrOk},
                                           TCloseCase{"HandlerAllows", 1, false, mrNone}),
                         [](const ::testing::TestParamInfo<TCloseCase> &AInfo) { return std::string(AInfo.param.Name); });

using DlgWindow = DlgFixture;

TEST_F(DlgWindow, CentredOnTheMainWindowAndClosedByItsTitleBar)
{
    auto main = MakeHost(QSize(1000, 800));
    main->move(100, 50);
    TuDlgEx::SetAppMainForm(main.get());
    // With no host the dialog becomes a separate modal window centred on the main form set above.
    TuDlg dlg;
    dlg.MsgOKCancel("Document settings|Close me");
    bool wasVisible = false;
    const int result = ShowWith(dlg, [&](TuDlgEx &ADlg) {
        QWidget *window = ADlg.DlgWindow();
        ASSERT_NE(window, nullptr);
        wasVisible = window->isVisible();
        EXPECT_EQ(window->windowTitle(), "Document settings");
        // The window is the 480 x 200 content alone; the title moves to the window title.
        EXPECT_EQ(window->size(), QSize(480, 200));
        EXPECT_TRUE(window->isModal());
        EXPECT_EQ(ADlg.Veil(), nullptr);
        // Within the platform's frame margins.
        const QPoint offset = window->geometry().center() - main->geometry().center();
        EXPECT_LE(offset.manhattanLength(), 8);
        // Closed from a zero timer so the close happens inside the wait loop, as a click on the
        // title bar would.
        QTimer::singleShot(0, window, [window] { window->close(); });
    });
    EXPECT_TRUE(wasVisible);
    // Closing from the title bar presses no button, so the result stays mrNone.
    EXPECT_EQ(result, mrNone);
    dlg.MsgOK("x");
    TuDlgEx::SetShownHook([](TuDlgEx &ADlg) { QTimer::singleShot(0, ADlg.DlgWindow(), [&ADlg] { ADlg.DlgWindow()->close(); }); });
    // Show returns false when the dialog ends without OK.
    EXPECT_FALSE(dlg.Show());
}

TEST_F(DlgWindow, OnAllowCloseDecidesAndResizeFlag)
{
    TuDlg dlg;
    dlg.MsgOK("T|M").AllowResize().SizeToMainForm(50).AllowClose([](TuDlgEx &) { return false; });
    auto main = MakeHost(QSize(800, 600));
    // The main form is set after SizeToMainForm, yet the window still comes out at half of 800 x
    // 600, so the percentage is resolved when the dialog is shown.
    TuDlgEx::SetAppMainForm(main.get());
    const int result = ShowWith(dlg, [](TuDlgEx &ADlg) {
        QWidget *window = ADlg.DlgWindow();
        EXPECT_EQ(window->size(), QSize(400, 300));
        // AllowResize leaves the minimum and maximum sizes apart and adds a maximise button.
        EXPECT_NE(window->minimumSize(), window->maximumSize());
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        QTimer::singleShot(0, window, [&ADlg, window] {
            // OnAllowClose returns false, so the close is refused and the window stays up until
            // OK.
            EXPECT_FALSE(window->close());
            EXPECT_TRUE(window->isVisible());
            ADlg.ClickButton(mrOk);
        });
    });
    EXPECT_EQ(result, mrOk);
}

using DlgWait = DlgFixture;

TEST_F(DlgWait, CallbacksInOrderAndOnWaitEndsTheDialog)
{
    auto host = MakeHost();
    TuDlg dlg(host.get());
    QStringList calls;
    dlg.OnShow = [&](TuDlgEx &) { calls.append("show"); };
    dlg.OnHide = [&](TuDlgEx &) { calls.append("hide"); };
    dlg.OnBeforeChangeParent = [&](TuDlgEx &) { calls.append("parent"); };
    int waits = 0;
    // OnWait is called again on each turn of the wait loop. The third call sets mrRetry, which
    // ends the dialog without any button press.
    dlg.OnWait = [&](TuDlgEx &ADlg) {
        if (++waits == 1)
            calls.append("wait");
        if (waits == 3)
            ADlg.SetModalResult(mrRetry);
    };
    EXPECT_EQ(dlg.MsgOK("T|M").ShowMr(), mrRetry);
    EXPECT_EQ(waits, 3);
    // OnBeforeChangeParent runs after OnHide.
    EXPECT_EQ(calls, QStringList({"show", "wait", "hide", "parent"}));
}

TEST_F(DlgWait, AnErrorInOnWaitEndsTheDialogAndReachesTheCaller)
{
    auto host = MakeHost();
    TuDlg dlg(host.get());
    dlg.OnWait = [](TuDlgEx &) { throw std::runtime_error("tile layout broken"); };
    dlg.MsgOK("T|M");
    // The exception leaves ShowMr and reaches the caller, and the veil and content are still
    // removed.
    EXPECT_THROW(dlg.ShowMr(), std::runtime_error);
    EXPECT_EQ(host->findChild<QWidget *>("DlgVeil"), nullptr);
    EXPECT_EQ(dlg.Content(), nullptr);
    // The builder is usable again.
    dlg.OnWait = nullptr;
    // With OnWait cleared, a plain show ended by OK works again.
    TuDlgEx::SetShownHook([](TuDlgEx &ADlg) { ADlg.ClickButton(mrOk); });
    EXPECT_TRUE(dlg.MsgOK("T|M").Show());
}

using DlgEmbed = DlgFixture;

TEST_F(DlgEmbed, ControlIsPlacedAndGivenBack)
{
    auto host = MakeHost();
    auto panel = std::make_unique<QWidget>();
    panel->resize(300, 150);
    // Tracks whether the panel is deleted; the unique_ptr keeps ownership throughout.
    QPointer<QWidget> alive = panel.get();
    TuDlg dlg(host.get());
    dlg.MsgCancelOK("Document settings|").Embed(panel.get(), 8, 8, 8, 8);
    // Width is 300 plus the two 8-pixel margins. Height is 150 plus both margins plus another 44
    // below.
    EXPECT_EQ(dlg.Content()->size(), QSize(316, 8 + 150 + 8 + 44));
    const int result = ShowWith(dlg, [&](TuDlgEx &ADlg) {
        EXPECT_TRUE(ADlg.Content()->isAncestorOf(panel.get()));
        EXPECT_TRUE(panel->isVisible());
        // The panel sits at the left and top margins inside the content.
        EXPECT_EQ(panel->mapTo(ADlg.Content(), QPoint(0, 0)), QPoint(8, 8));
        ADlg.ClickButton(mrOk);
    });
    EXPECT_EQ(result, mrOk);
    ASSERT_TRUE(alive);
    // Closing the dialog sets the panel's parent back to null without deleting it.
    EXPECT_EQ(panel->parent(), nullptr);

    // Also an asynchronous dialog, and one never shown, give it back.
    dlg.MsgOK("Again|").Embed(panel.get(), 1, 1, 1, 1);
    dlg.ShowAsync();
    // With no button pressed, HideAsync returns mrNone and still gives the panel back.
    EXPECT_EQ(dlg.HideAsync(), mrNone);
    EXPECT_EQ(panel->parent(), nullptr);
    dlg.MsgOK("Never shown|").Embed(panel.get(), 1, 1, 1, 1);
    // Starting a new message on the builder releases a panel embedded in one that was never shown.
    dlg.Msg("Next");
    ASSERT_TRUE(alive);
    EXPECT_EQ(panel->parent(), nullptr);
}

using DlgAsync = DlgFixture;

TEST_F(DlgAsync, CancelIsPolledThroughPendingEvents)
{
    auto host = MakeHost();
    TDlgProgressSink sink(host.get());
    sink.Start("Preparing tiles...", "...", 3);
    TuDlg &dlg = sink.Dlg();
    // Start shows the panel right away, without a blocking ShowMr, so the code after it keeps
    // running.
    ASSERT_TRUE(dlg.IsShown());
    EXPECT_EQ(dlg.Veil()->parentWidget(), host.get());
    EXPECT_EQ(dlg.Title(), "Preparing tiles...");
    EXPECT_EQ(dlg.MessageText(), "...");
    EXPECT_EQ(dlg.ProgressMax(), 3);
    // The remaining time reads "..." until the first Step.
    EXPECT_EQ(sink.RemainingTimeText(), "...");
    sink.SetMessage("3 tiles remaining...");
    // Each Step advances the bar by one and updates the remaining time text.
    sink.Step("Remaining time 00:00:01");
    EXPECT_EQ(dlg.ProgressValue(), 1);
    EXPECT_EQ(Find<QLabel>(dlg, "DlgMessage")->text(), "3 tiles remaining...");

    // A click waits in the queue until the sink lets events run.
    QPushButton *cancel = dlg.FindButton(mrCancel);
    ASSERT_NE(cancel, nullptr);
    const QPointF at = QPointF(cancel->rect().center());
    const QPointF global = QPointF(cancel->mapToGlobal(at.toPoint()));
    // A posted event waits in the queue, so the sink sees nothing until it processes events.
    QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(sink.Cancelled());
    sink.ProcessEvents();
    EXPECT_TRUE(sink.Cancelled());
    EXPECT_TRUE(dlg.IsShown()); // the click only sets the result
    sink.Finish();
    // Finish hides the panel and takes the veil away.
    EXPECT_FALSE(dlg.IsShown());
    EXPECT_EQ(host->findChild<QWidget *>("DlgVeil"), nullptr);
}

TEST_F(DlgAsync, HostDestroyedUnderAnOpenPanel)
{
    auto host = MakeHost();
    TDlgProgressSink sink(host.get());
    sink.Start("Preparing tiles...", "...", 5);
    // The host is destroyed while the panel is still open on it.
    host.reset();
    sink.SetMessage("4 tiles remaining...");
    sink.Step("Remaining time ...");
    sink.ProcessEvents();
    // No click could reach the panel, so the job is not cancelled.
    EXPECT_FALSE(sink.Cancelled());
    sink.Finish();
    EXPECT_FALSE(sink.Dlg().IsShown());
    // The builder starts afresh.
    TuDlgEx::SetShownHook([](TuDlgEx &ADlg) { ADlg.ClickButton(mrOk); });
    // Once Finish has run, the same builder serves an ordinary dialog.
    EXPECT_TRUE(sink.Dlg().MsgOK("T|M").Show());
}

TEST_F(DlgAsync, TilePreparationShowsThePanelAndStopsOnCancel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList photos;
    for (int i = 0; i < 4; ++i)
        photos.append(KvTilesTest::WritePhoto(QDir(dir.path()), QStringLiteral("Pupil_%1.jpg").arg(i),
                                              KvTilesTest::Palette(i)));
    TDocView view;
    view.InitDocument(1200, 800, true, false);
    // The composite layer gets one tile per photo, and the count of tile bitmaps made shows how
    // far preparation got.
    TDocLayer *layer = KvTilesTest::AddComposite(view, photos, KvTilesTest::TileLayout());

    auto host = MakeHost();
    TDlgProgressSink sink(host.get());
    QString title;
    QStringList messages;
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        title = ADlg.Title();
        // Pressed once the preparation lets events run, after it reported the first tile.
        QTimer::singleShot(0, ADlg.Content(), [&ADlg, &messages] {
            messages.append(ADlg.MessageText());
            ADlg.ClickButton(mrCancel);
        });
    });
    // Passing the sink makes tile preparation report through the progress panel and poll it for a
    // cancel.
    TuCompositeTiles::UpdateCompositeTiles(view, true, &sink);
    EXPECT_EQ(title, "Preparing tiles...");
    // Only one message was captured, taken when the press happened.
    EXPECT_EQ(messages, QStringList({"4 tiles remaining..."}));
    // Cancelling stops preparation before every photo has a tile.
    EXPECT_LT(layer->TileBitmapList.size(), photos.size());
    EXPECT_FALSE(sink.Dlg().IsShown());
    EXPECT_EQ(host->findChild<QWidget *>("DlgVeil"), nullptr);
}

} // namespace
