// When copies are written: on the interval while there are changes, at once on request,
// never for an unchanged or saved document, and not at all when switched off.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "DocFileFixtures.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "global/Errors.h"
#include "recovery/Autosave.h"
#include "recovery/RecoveryStore.h"

using namespace KvDocFileTest;

namespace {

const QString CDocName = QStringLiteral("/home/anna/Class.KvLayout");

// Lets events run until APredicate holds or AMs pass.
template <typename F>
bool WaitFor(F APredicate, int AMs = 5000)
{
    QDeadlineTimer deadline(AMs);
    while (!APredicate()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

class AutosaveTest : public ::testing::Test
{
protected:
    AutosaveTest() : FStore(FTemp.filePath("recovery")), FAutosave(FStore)
    {
        EXPECT_TRUE(FStore.Open());
        BuildSample(FView);
        FAutosave.IsModified = [this] { return FModified; };
        FAutosave.TakeSnapshot = [this] { return TuRecoveryCopy::Take(FView, CDocName); };
    }

    bool CopyExists() const { return QFile::exists(FStore.CopyFilename()); }
    QString CopyText()
    {
        FStore.WaitForWrites();
        TDocView copy;
        EXPECT_EQ(TuRecoveryCopy::Load(copy, FStore.CopyFilename()), QString());
        return copy.SaveToText(false, false);
    }

    QTemporaryDir FTemp;
    TRecoveryStore FStore;
    TAutosave FAutosave;
    TDocView FView;
    bool FModified = false;
};

TEST_F(AutosaveTest, ChangesAreCopiedOnTheIntervalAndOnlyWhenNew)
{
    QSignalSpy written(&FStore, &TRecoveryStore::Written);
    FAutosave.SetIntervalMs(40);
    QTest::qWait(150);
    EXPECT_FALSE(CopyExists()); // nothing to keep yet

    FView.GetLayers(0)->SetCaption("first change");
    FModified = true;
    ASSERT_TRUE(WaitFor([&] { return CopyExists(); }));
    EXPECT_EQ(CopyText(), FView.SaveToText(false, false));
    const int count = written.count();
    QTest::qWait(200); // five intervals without a change
    EXPECT_EQ(written.count(), count);

    FView.GetLayers(0)->SetCaption("second change");
    ASSERT_TRUE(WaitFor([&] { return written.count() > count; }));
    EXPECT_EQ(CopyText(), FView.SaveToText(false, false));
    // New bytes of an embedded file count as a change, too.
    FView.FileContainer()->Items(0)->Stream = Png(7, 7, Qt::yellow);
    const int before = written.count();
    ASSERT_TRUE(WaitFor([&] { return written.count() > before; }));
    TDocView copy;
    ASSERT_EQ(TuRecoveryCopy::Load(copy, FStore.CopyFilename()), QString());
    EXPECT_NE(copy.FileContainer()->ItemOfFilename(FView.FileContainer()->Items(0)->Filename), nullptr);
    EXPECT_EQ(copy.FileContainer()->ItemOfFilename(FView.FileContainer()->Items(0)->Filename)->Stream,
              Png(7, 7, Qt::yellow));

    // Back at the saved state: the copy goes with the next interval, and no new one
    // comes while nothing changes.
    FModified = false;
    ASSERT_TRUE(WaitFor([&] { return !CopyExists(); }));
    QTest::qWait(150);
    EXPECT_FALSE(CopyExists());
    // Saved: it goes at once.
    FModified = true;
    FView.GetLayers(0)->SetCaption("third change");
    ASSERT_TRUE(WaitFor([&] { return CopyExists(); }));
    FModified = false;
    FAutosave.DocumentStateChanged(false);
    EXPECT_FALSE(CopyExists());
}

TEST_F(AutosaveTest, FocusLossCopiesAtOnceUnlessSwitchedOff)
{
    FModified = true;
    FAutosave.SetIntervalMs(0);
    FAutosave.SaveNow();
    FStore.WaitForWrites();
    EXPECT_FALSE(CopyExists());

    FAutosave.SetIntervalMs(3600 * 1000);
    FAutosave.SaveNow();
    FStore.WaitForWrites();
    EXPECT_TRUE(CopyExists());
    EXPECT_EQ(CopyText(), FView.SaveToText(false, false));

    // Switching off keeps the copy there is: the changes are not saved yet.
    FAutosave.SetIntervalMs(0);
    FView.GetLayers(0)->SetCaption("not copied");
    FAutosave.SaveNow();
    FStore.WaitForWrites();
    EXPECT_TRUE(CopyExists());
    EXPECT_NE(CopyText(), FView.SaveToText(false, false));
    FAutosave.RemoveCopy();
    EXPECT_FALSE(CopyExists());
}

TEST_F(AutosaveTest, FailureIsReportedOncePerReason)
{
    QSignalSpy failed(&FAutosave, &TAutosave::Failed);
    FModified = true;
    FAutosave.TakeSnapshot = []() -> TRecoverySnapshot { throw EKvError("cannot be stored"); };
    FAutosave.SetIntervalMs(20);
    QTest::qWait(150);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "cannot be stored");

    // A folder that went away: the write fails and says why.
    FAutosave.TakeSnapshot = [this] { return TuRecoveryCopy::Take(FView, CDocName); };
    FTemp.remove();
    ASSERT_TRUE(WaitFor([&] { return failed.count() == 2; }));
    EXPECT_NE(failed.at(1).at(0).toString(), QString());
    QTest::qWait(150);
    EXPECT_EQ(failed.count(), 2);
    EXPECT_FALSE(FStore.HasCopy());
}

} // namespace
