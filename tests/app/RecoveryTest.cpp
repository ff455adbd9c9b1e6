// Recovery in the designer: changes are copied while they are unsaved and the copy goes
// with the save; the work of a killed designer is offered at the next start and comes
// back under its file name, marked as changed; Discard, Later and a damaged copy.
// (The designer stand-in is built with the recovery tests.)
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "FormMainFixture.h"
#include "app/RecoverySession.h"
#include "document/FileContainer.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/commands/DocCommands.h"
#include "editor/commands/DocSession.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/files/FileDialog.h"

using KvAppTest::FormMain;

namespace {

class Recovery : public FormMain
{
protected:
    // The copies in the recovery folder (not those kept aside).
    QStringList Copies() const { return QDir(RecoveryDir()).entryList({"*.KvLayout"}, QDir::Files); }

    // A layout file of one ellipse, as saved before the crash.
    QString SavedLayout(const QString &AName)
    {
        const QString path = FDir.filePath(AName);
        TDocView view;
        view.InitDocument(640, 480, true, false);
        view.LayerAdd(TLayerType::Ellipse, 0, 0, 10, 10)->SetCaption("saved");
        EXPECT_TRUE(view.SaveToFile(path));
        return path;
    }

    // A designer stand-in that writes a copy of a rectangle captioned ACaption for
    // ADocument and is killed; returns the copy's file name.
    QString KilledDesigner(const QString &ADocument, const QString &ACaption)
    {
        QProcess child;
        child.start(KV_RECOVERY_CHILD, {RecoveryDir(), ADocument, ACaption});
        EXPECT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
        const QString copy = QString::fromLocal8Bit(child.readLine()).trimmed();
        child.kill();
        EXPECT_TRUE(child.waitForFinished(10000));
        return copy;
    }

    // Answers the recovery question with AResult and every other dialog with ARest.
    void AnswerRecovery(int AResult, int ARest = mrOk)
    {
        TuDlgEx::SetShownHook([this, AResult, ARest](TuDlgEx &ADlg) {
            Asked.append(ADlg.Title() + QLatin1Char('|') + ADlg.MessageText());
            const int answer = ADlg.MessageText().startsWith("Kavora closed unexpectedly.") ? AResult : ARest;
            QTimer::singleShot(0, &ADlg, [&ADlg, answer] {
                if (!ADlg.ClickButton(answer))
                    ADlg.ClickButton(mrOk);
            });
        });
    }

    QTemporaryDir FDir;
};

QStringList ContainerItems(const TDocView &AView)
{
    QStringList items;
    for (int i = 0; i < AView.FileContainer()->Count(); ++i) {
        const TFileItem *item = AView.FileContainer()->Items(i);
        items << item->Filename + "|" + item->TagStr + "|" + QString::fromLatin1(item->Stream.toHex());
    }
    items.sort();
    return items;
}

TEST_F(Recovery, ChangesAreCopiedOnTheIntervalAndTheSaveRemovesTheCopy)
{
    auto window = Start("DashboardUrl=\r\nAutosaveSeconds=7\r\n");
    TAutosave &autosave = window->Recovery().Autosave();
    EXPECT_EQ(autosave.IntervalMs(), 7000);
    autosave.SetIntervalMs(50);
    window->OpenDesigner(false);
    QTest::qWait(150);
    EXPECT_TRUE(Copies().isEmpty()) << "nothing unsaved yet";

    TFileItem *item = window->DocView().FileContainer()->Add();
    item->Filename = "/photos/Anna Größe.jpg";
    item->Stream = "jpeg bytes";
    Change(*window);
    window->Commands().Update(); // as when the designer is idle
    EXPECT_EQ(window->windowTitle(), "Kavora - Beta3*");
    ASSERT_TRUE(WaitFor([&] { return window->Recovery().Store().HasCopy(); }));
    ASSERT_EQ(Copies().size(), 1);
    TDocView copy;
    ASSERT_EQ(TuRecoveryCopy::Load(copy, RecoveryDir() + "/" + Copies().at(0)), QString());
    EXPECT_EQ(copy.SaveToText(false, false), window->DocView().SaveToText(false, false));
    EXPECT_EQ(ContainerItems(copy), ContainerItems(window->DocView()));

    // Losing the focus copies at once, whatever the interval.
    autosave.SetIntervalMs(3600 * 1000);
    window->DocView().GetLayers(0)->SetCaption("before switching away");
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    window->Recovery().Store().WaitForWrites();
    ASSERT_EQ(TuRecoveryCopy::Load(copy, RecoveryDir() + "/" + Copies().at(0)), QString());
    EXPECT_EQ(copy.GetLayers(0)->Caption(), "before switching away");

    const QString path = FDir.filePath("Class.KvLayout");
    ASSERT_TRUE(window->Commands().Session().SaveTo(path));
    EXPECT_TRUE(Copies().isEmpty());
    EXPECT_EQ(window->windowTitle(), "Kavora - Beta3 - Class.KvLayout");
    QTest::qWait(150);
    EXPECT_TRUE(Copies().isEmpty()) << "a saved document is not copied";
}

TEST_F(Recovery, WorkOfAKilledDesignerIsRestoredUnderItsFileNameMarkedAsChanged)
{
    const QString path = SavedLayout("Klasse 4b.KvLayout");
    KilledDesigner(path, "Restored work");
    AnswerRecovery(TRecoverySession::CMrRestore);
    auto window = Start("DashboardUrl=\r\n");
    ASSERT_TRUE(WaitFor([&] { return !window->HomeShown(); }));
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].startsWith("|Kavora closed unexpectedly. Restore the work from ")) << qPrintable(Asked[0]);
    EXPECT_TRUE(Asked[0].endsWith(" (Klasse 4b.KvLayout)?")) << qPrintable(Asked[0]);

    EXPECT_FALSE(window->Editor().Options().Contains(TDocViewOption::EasyModeTab));
    ASSERT_EQ(window->DocView().LayerCount(), 1);
    EXPECT_EQ(window->DocView().GetLayers(0)->Caption(), "Restored work");
    EXPECT_EQ(window->Commands().FileDialog().OpenFilename(), path);
    EXPECT_EQ(window->windowTitle(), "Kavora - Beta3 - Klasse 4b.KvLayout*");
    // Undo shows what the file holds; Redo brings the work back.
    window->DocView().Undo();
    EXPECT_EQ(window->DocView().GetLayers(0)->Caption(), "saved");
    window->DocView().Redo();
    EXPECT_EQ(window->DocView().GetLayers(0)->Caption(), "Restored work");
    // This designer's own copy replaces the restored one.
    ASSERT_TRUE(WaitFor([&] { return window->Recovery().Store().HasCopy(); }));
    EXPECT_EQ(Copies(), QStringList{window->Recovery().Store().Id() + ".KvLayout"});

    // Ctrl+S writes it where it belongs.
    QAction *save = window->Commands().Action("ActionFileSave");
    ASSERT_TRUE(save->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
    window->Editor().ControlViewer()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), "Kavora - Beta3 - Klasse 4b.KvLayout");
    TDocView saved;
    ASSERT_TRUE(saved.LoadFromFile(path).Opened());
    ASSERT_EQ(saved.LayerCount(), 1);
    EXPECT_EQ(saved.GetLayers(0)->Caption(), "Restored work");
    EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(Recovery, DiscardRemovesTheCopyAndLaterKeepsItForTheNextStart)
{
    KilledDesigner(QString(), "unsaved new layout");
    {
        AnswerRecovery(TRecoverySession::CMrLater);
        auto window = Start("DashboardUrl=\r\n");
        ASSERT_TRUE(WaitFor([&] { return Asked.size() == 1; }));
        EXPECT_TRUE(Asked[0].endsWith(" (new layout)?")) << qPrintable(Asked[0]);
        EXPECT_TRUE(window->HomeShown());
        EXPECT_EQ(Copies().size(), 1);
    }
    Asked.clear();
    AnswerRecovery(TRecoverySession::CMrDiscard);
    auto window = Start("DashboardUrl=\r\n");
    ASSERT_TRUE(WaitFor([&] { return Asked.size() == 1; }));
    EXPECT_TRUE(window->HomeShown());
    EXPECT_EQ(window->DocView().LayerCount(), 0);
    EXPECT_TRUE(Copies().isEmpty());
    EXPECT_TRUE(QDir(RecoveryDir()).entryList({"*.json"}, QDir::Files).isEmpty());
}

TEST_F(Recovery, ADamagedCopyIsReportedAndKeptAside)
{
    const QString copy = KilledDesigner("/home/anna/Klasse.KvLayout", "lost");
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    file.resize(bytes.size() - 5); // a payload cut short
    file.close();

    AnswerRecovery(TRecoverySession::CMrRestore);
    auto window = Start("DashboardUrl=\r\n");
    ASSERT_TRUE(WaitFor([&] { return Asked.size() == 1; }));
    const QString kept = RecoveryDir() + "/damaged/" + QFileInfo(copy).fileName();
    EXPECT_TRUE(Asked[0].startsWith("Error|The work from ")) << qPrintable(Asked[0]);
    EXPECT_TRUE(Asked[0].contains("(Klasse.KvLayout) cannot be restored")) << qPrintable(Asked[0]);
    EXPECT_TRUE(Asked[0].contains(kept)) << qPrintable(Asked[0]);
    EXPECT_EQ(ReadAll(kept), bytes.left(bytes.size() - 5));
    EXPECT_TRUE(window->HomeShown());
    EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(Recovery, AFileFromTheCommandLineDoesNotReplaceRestoredWorkUnasked)
{
    const QString other = SavedLayout("Other.KvLayout");
    KilledDesigner("/home/anna/Klasse.KvLayout", "Restored work");
    // Restore, then keep the restored work when asked to discard it.
    AnswerRecovery(TRecoverySession::CMrRestore, mrCancel);
    auto window = Start("DashboardUrl=\r\n");
    window->OpenFile(other);
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_EQ(Asked[1], "Confirmation|Save the changes to Klasse.KvLayout?");
    EXPECT_EQ(window->DocView().GetLayers(0)->Caption(), "Restored work");
    EXPECT_EQ(window->windowTitle(), "Kavora - Beta3 - Klasse.KvLayout*");
}

} // namespace
