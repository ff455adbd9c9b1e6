/*
 * Hosts a full document view editor in a real window for tests and answers every dialog, file
 * picker and browser request from queues the test fills beforehand. SetUp installs these hooks
 * before the editor builds its interface, so anything raised while it starts is already caught;
 * TearDown removes them and fails the test if queued answers were never used. Tests queue answers
 * with Answer and Pick before the step that raises the dialog, and each hook takes them first in,
 * first out. Enabled and Trigger call Idle first, so enabled states are refreshed as the
 * application does between inputs.
 */
#pragma once
// A designer as the application shows it (toolbar, layer list, page), with the dialog
// builder's seams answering every dialog and file picker from a script, so that no test
// waits for a person.
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocCommands.h"
#include "editor/commands/DocSession.h"
#include "editor/core/Browser.h"
#include "editor/core/DocViewSignals.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/dialogs/Dlg.h"
#include "editor/files/FileDialog.h"
#include "editor/panels/FormDocLayer.h"
#include "editor/panels/FormDocToolbar.h"
#include "global/Path.h"
#include "TileWaitSupport.h"

namespace KvDesignerTest {

// One dialog as it came up: its title and message.
struct TShownDialog
{
    QString Title;
    QString Message;
};

class Designer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        // The shared documents path points into the temporary directory for the test's lifetime,
        // and TearDown resets it to an empty string.
        TuPath::SetSharedDocumentsPath(FTemp.path());
        TuDlgEx::SetShownHook([this](TuDlgEx &ADlg) { DialogShown(ADlg); });
        TuDlgEx::SetPickerOverride([this](const TDlgPickerRequest &ARequest) { return PickerShown(ARequest); });
        // Each URL is recorded in FOpenedUrls and reported as opened, so help tests check the
        // address and no browser starts.
        TuBrowser::Override = [this](const QUrl &AUrl) {
            FOpenedUrls.append(AUrl.toString());
            return true;
        };
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(1100, 700);
        TuDlgEx::SetAppMainForm(FWindow.get());
        FEditor = new TDocViewEditor(FView);
        FEditor->SetOptions(Options());
        FEditor->InitGui(FWindow.get());
        KvTileWait::Quick(FEditor->Tiles());
        FWindow->show();
        FWindow->activateWindow();
        // Tests send keys and clicks after this point, so the window has to be active first; a
        // failed ASSERT here ends the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
        FEditor->Zoom(0);
        FEditor->ControlViewer()->setFocus();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The window is destroyed while the hooks are still installed, so a dialog raised during
        // destruction is still scripted rather than shown.
        FWindow.reset();
        TuDlgEx::SetShownHook({});
        TuDlgEx::SetPickerOverride({});
        TuDlgEx::SetAppMainForm(nullptr);
        TuBrowser::Override = nullptr;
        TuPath::SetSharedDocumentsPath(QString());
        // A queued answer that is still left means a dialog the test expected never came up.
        EXPECT_TRUE(FAnswers.isEmpty()) << "dialogs expected but not shown: " << FAnswers.size();
        EXPECT_TRUE(FPickerAnswers.isEmpty()) << "pickers expected but not shown: " << FPickerAnswers.size();
    }

    virtual TDocViewOptions Options() const
    {
        return {TDocViewOption::Toolbar, TDocViewOption::LayerList, TDocViewOption::CompositeLayer,
                TDocViewOption::HomeTab};
    }

    TFormDocToolbar &Toolbar() const { return *qobject_cast<TFormDocToolbar *>(FEditor->FormDocToolbar()); }
    TFormDocLayer &LayerList() const { return *qobject_cast<TFormDocLayer *>(FEditor->FormDocLayer()); }
    TDocCommands &Commands() const { return FEditor->Commands(); }
    TuFileDialog &Files() const { return Commands().FileDialog(); }
    // Looks in the editor's command table first, then in the layer list's own actions; a name
    // found in neither records a failure that carries the name.
    QAction *Action(const QString &AName) const
    {
        QAction *action = Commands().Action(AName);
        if (!action)
            action = LayerList().Actions().Action(AName);
        EXPECT_NE(action, nullptr) << AName.toStdString();
        return action;
    }
    // As the idle time after an input does.
    void Idle() const
    {
        Toolbar().ActionList1Update();
        LayerList().UpdateActions();
    }
    bool Enabled(const QString &AName) const
    {
        Idle();
        return Action(AName)->isEnabled();
    }
    void Trigger(const QString &AName) const
    {
        Idle();
        QAction *action = Action(AName);
        // In a void helper, ASSERT_TRUE returns from Trigger only, so a disabled action is never
        // triggered and the calling test records the failure.
        ASSERT_TRUE(action->isEnabled()) << AName.toStdString() << " is disabled";
        action->trigger();
        // Refreshes again, so checks right after a trigger see the states that the command left
        // behind.
        Idle();
    }

    TDocLayer *Add(TLayerType AType, QRectF ARect, const QString &ACaption = QString())
    {
        // The rectangle is passed as x, y, width and height; with an empty caption the layer keeps
        // whatever caption LayerAdd gave it.
        TDocLayer *layer = FView.LayerAdd(AType, ARect.x(), ARect.y(), ARect.width(), ARect.height());
        if (!ACaption.isEmpty())
            layer->SetCaption(ACaption);
        return layer;
    }
    // Returns selected layers in layer index order, lowest layer first.
    QList<TDocLayer *> Selected() const
    {
        QList<TDocLayer *> list;
        for (int i = 0; i < FView.LayerCount(); ++i)
            if (FView.GetLayers(i)->IsSelected())
                list.append(FView.GetLayers(i));
        return list;
    }

    // --- scripted dialogs ---
    // The next dialog is answered with that result (after AInspect, when given).
    void Answer(int AModalResult, std::function<void(TuDlgEx &)> AInspect = {})
    {
        // The inspector runs first and may close the dialog itself; the scripted result is set
        // only while the result is still mrNone.
        FAnswers.append([AModalResult, AInspect](TuDlgEx &ADlg) {
            if (AInspect)
                AInspect(ADlg);
            if (ADlg.ModalResult() == mrNone)
                ADlg.SetModalResult(AModalResult);
        });
    }
    // The next file picker returns APath (or is cancelled when empty).
    void Pick(const QString &APath) { FPickerAnswers.append(APath); }

    QString Path(const QString &AName) const { return FTemp.filePath(AName); }
    // Until the designer's tile worker has made every stale tile.
    void WaitForTiles() const { ASSERT_TRUE(KvTileWait::WaitForTiles(FEditor->Tiles())) << "tiles not done"; }

    TDocView FView;
    TDocViewEditor *FEditor = nullptr;
    std::unique_ptr<QWidget> FWindow;
    QTemporaryDir FTemp;
    QList<TShownDialog> FShown;
    QList<TDlgPickerRequest> FPickers;
    QStringList FOpenedUrls;

private:
    void DialogShown(TuDlgEx &ADlg)
    {
        FShown.append({ADlg.Title(), ADlg.MessageText()});
        // An unexpected dialog is recorded as a failure and cancelled, so the code under test
        // carries on instead of waiting for input.
        if (FAnswers.isEmpty()) {
            ADD_FAILURE() << "unexpected dialog: " << ADlg.Title().toStdString() << " | "
                          << ADlg.MessageText().toStdString();
            ADlg.SetModalResult(mrCancel);
            return;
        }
        FAnswers.takeFirst()(ADlg);
    }
    TDlgPickerAnswer PickerShown(const TDlgPickerRequest &ARequest)
    {
        FPickers.append(ARequest);
        if (FPickerAnswers.isEmpty()) {
            ADD_FAILURE() << "unexpected picker: " << ARequest.Title.toStdString();
            // An unexpected picker returns a default-constructed answer after the failure is
            // recorded.
            return {};
        }
        const QString path = FPickerAnswers.takeFirst();
        // An empty queued path makes the first field false, which is how a test scripts a
        // cancelled picker.
        return {!path.isEmpty(), path};
    }

    QList<std::function<void(TuDlgEx &)>> FAnswers;
    QStringList FPickerAnswers;
};

} // namespace KvDesignerTest
