// The recovery store: what a copy holds, when it goes, which copies count as left
// behind (by a process that was really killed), damaged copies and the clean-up at start.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "DocFileFixtures.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "recovery/RecoveryStore.h"

using namespace KvDocFileTest;

namespace {

// A document name with spaces, a non-ASCII dash and an umlaut; the tests expect it to come back
// unchanged from the info file.
const QString CDocName = QStringLiteral("/home/anna/Layouts/Klasse 4b – Größe.KvLayout");

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; tests that care about existence check QFile::exists separately.
QByteArray ReadAll(const QString &AFilename)
{
    QFile file(AFilename);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test. WriteOnly
// truncates, so the given bytes replace the whole file.
void WriteAll(const QString &AFilename, const QByteArray &ABytes)
{
    QFile file(AFilename);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
}

// Builds one string per item: file name, tag string, tag number and the stream as hex, joined by
// "|". Binary content thus compares as text, and the sorted list checks the same set of items
// whatever their order.
QStringList ContainerItems(const TDocView &AView)
{
    QStringList items;
    const TFileContainer &c = *AView.FileContainer();
    for (int i = 0; i < c.Count(); ++i)
        items << c.Items(i)->Filename + "|" + c.Items(i)->TagStr + "|" + QString::number(c.Items(i)->Tag) + "|"
                     + QString::fromLatin1(c.Items(i)->Stream.toHex());
    items.sort(); // reading a layout reorders the items (lookups move them to the end)
    return items;
}

// Keeps the entries' order, so comparing with an expected list also checks the order DeadCopies
// returns.
QStringList Ids(const QList<TRecoveryEntry> &AEntries)
{
    QStringList ids;
    for (const TRecoveryEntry &e : AEntries)
        ids << e.Id;
    return ids;
}

// Includes hidden files but not folders, sorted by name, so a damaged subfolder never shows up
// here.
QStringList FilesIn(const QString &AFolder)
{
    return QDir(AFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A document with one rectangle captioned ACaption and one embedded file.
void BuildSmall(TDocView &AView, const QString &ACaption)
{
    AView.InitDocument(400, 300, true, false);
    AView.LayerAdd(TLayerType::Rectangle, 1, 2, 30, 40)->SetCaption(ACaption);
    TFileItem *item = AView.FileContainer()->Add();
    item->Filename = QStringLiteral("/photos/embedded.png");
    item->Stream = Png(3, 2, Qt::blue);
}

// Writes a copy for ADocName and waits for it.
void WriteNow(TRecoveryStore &AStore, const TDocView &AView, const QString &ADocName = CDocName)
{
    // Write runs in the background; WaitForWrites blocks until it is done, so the files can be
    // inspected right after.
    AStore.Write(TuRecoveryCopy::Take(AView, ADocName));
    AStore.WaitForWrites();
}

// A store that ended without removing its copy (its lock is gone, as after a crash).
QString LeaveCopy(const QString &AFolder, const QString &ACaption, const QString &ADocName = CDocName)
{
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
    // void. The store is destroyed on return without Remove, which leaves its copy as a dead one.
    TRecoveryStore store(AFolder);
    EXPECT_TRUE(store.Open());
    TDocView view;
    BuildSmall(view, ACaption);
    WriteNow(store, view, ADocName);
    // The id names every file of the store: id + ".KvLayout", ".json" and ".lock", as the tests
    // below build them.
    return store.Id();
}

class RecoveryStoreTest : public ::testing::Test
{
protected:
    // A fresh temporary directory per test, deleted afterwards. The folder lies several levels
    // below it and does not exist yet, so Open must create the missing parents.
    QTemporaryDir FTemp;
    QString Folder() const { return FTemp.filePath("state/Kavora/recovery"); }
};

TEST_F(RecoveryStoreTest, CopyHoldsTheDocumentAsSaveWritesIt)
{
    TDocView view;
    BuildSample(view);
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open()) << store.Error().toStdString();
    // The mask keeps Qt's owner, group and other permission bits and drops the user bits (0x0700),
    // which depend on who runs the test. The folder must be owner read/write/execute only.
    EXPECT_EQ(QFileInfo(Folder()).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSignalSpy written(&store, &TRecoveryStore::Written);

    WriteNow(store, view);
    ASSERT_TRUE(store.HasCopy());
    ASSERT_EQ(written.count(), 1);
    // One signal per finished write; its first argument is empty after a write that succeeded.
    EXPECT_EQ(written.at(0).at(0).toString(), QString());
    // The same bytes as a save of the document (its container is not cleaned: the
    // item no layer uses is kept too).
    EXPECT_EQ(ReadAll(store.CopyFilename()), SaveToBytes(view));
    // The copy file itself is owner read/write only, with nothing for group or others.
    EXPECT_EQ(QFileInfo(store.CopyFilename()).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);

    TDocView restored;
    EXPECT_EQ(TuRecoveryCopy::Load(restored, store.CopyFilename()), QString());
    EXPECT_EQ(restored.SaveToText(false, false), view.SaveToText(false, false));
    EXPECT_EQ(ContainerItems(restored), ContainerItems(view));
    EXPECT_EQ(restored.FileContainer()->Count(), 4);

    const TRecoveryInfo info = TuRecoveryCopy::InfoFromJson(ReadAll(store.InfoFilename()));
    EXPECT_EQ(info.DocumentFilename, CDocName);
    EXPECT_EQ(info.ProcessId, QCoreApplication::applicationPid());
    // The info time is UTC; a 60 second tolerance allows for a slow run.
    EXPECT_LE(qAbs(info.Time.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST_F(RecoveryStoreTest, CopyIsTheDocumentAtTheMomentItWasTaken)
{
    TDocView view;
    BuildSample(view);
    const QString before = view.SaveToText(false, false);
    const QStringList itemsBefore = ContainerItems(view);
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    // Take captures the document at this call; the snapshot is moved into Write only after the
    // changes below.
    TRecoverySnapshot snapshot = TuRecoveryCopy::Take(view, CDocName);
    // Changes after taking it (made while the writer may run) stay out of the copy.
    view.GetLayers(0)->SetCaption("changed later");
    // Both an in-place byte change and an append are tried, so the snapshot must not follow the
    // live streams either way.
    view.FileContainer()->Items(0)->Stream[0] = 'X';
    view.FileContainer()->Items(1)->Stream.append("more");
    store.Write(std::move(snapshot));
    store.WaitForWrites();

    TDocView restored;
    ASSERT_EQ(TuRecoveryCopy::Load(restored, store.CopyFilename()), QString());
    EXPECT_EQ(restored.SaveToText(false, false), before);
    EXPECT_EQ(ContainerItems(restored), itemsBefore);
}

TEST_F(RecoveryStoreTest, NewestCopyWinsWhenCopiesFollowQuickly)
{
    TDocView view;
    BuildSmall(view, "v0");
    // Large enough that the writer is still busy while the next copies come.
    TFileItem *item = view.FileContainer()->Add();
    item->Filename = "/big.bin";
    // 8 << 20 = 8,388,608 bytes, enough to keep one write busy while the loop hands in more
    // snapshots.
    item->Stream = QByteArray(8 << 20, 'b');
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    QSignalSpy written(&store, &TRecoveryStore::Written);
    // Twenty snapshots are given back to back with no wait in between; the captions run from v1 to
    // v20.
    for (int i = 1; i <= 20; ++i) {
        view.GetLayers(0)->SetCaption(QStringLiteral("v%1").arg(i));
        store.Write(TuRecoveryCopy::Take(view, CDocName));
    }
    store.WaitForWrites();
    EXPECT_GE(written.count(), 1);
    EXPECT_LT(written.count(), 20); // waiting copies were replaced, not queued
    TDocView restored;
    ASSERT_EQ(TuRecoveryCopy::Load(restored, store.CopyFilename()), QString());
    // Only the last snapshot handed in may end up on disk.
    EXPECT_EQ(restored.GetLayers(0)->Caption(), "v20");
}

TEST_F(RecoveryStoreTest, RemoveDeletesTheCopyAlsoWhileItIsBeingWritten)
{
    TDocView view;
    BuildSample(view);
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    WriteNow(store, view);
    ASSERT_TRUE(QFile::exists(store.CopyFilename()));
    store.Remove();
    EXPECT_FALSE(store.HasCopy());
    // While the store is open its lock file stays; only the copy goes.
    EXPECT_EQ(FilesIn(Folder()), QStringList{store.Id() + ".lock"});

    // A save right after a change: the copy given just before must not come back.
    for (int i = 0; i < 3; ++i)
        store.Write(TuRecoveryCopy::Take(view, CDocName));
    // Remove is called without waiting, so writes may still be running or pending. After
    // WaitForWrites, none of them may have recreated the copy.
    store.Remove();
    store.WaitForWrites();
    EXPECT_FALSE(store.HasCopy());
    EXPECT_EQ(FilesIn(Folder()), QStringList{store.Id() + ".lock"});
}

TEST_F(RecoveryStoreTest, KilledProcessLeavesACopyThatIsOfferedOnce)
{
    QProcess child;
    // The child program writes one copy and prints its file name.
    child.start(KV_RECOVERY_CHILD, {Folder(), CDocName, "Arbeit von Anna"});
    // The first output line appears only once the child's copy is written. Up to 20 s are allowed,
    // and the child's stderr is shown on failure.
    ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
    const QString copyName = QString::fromLocal8Bit(child.readLine()).trimmed();
    ASSERT_TRUE(QFile::exists(copyName));

    const qint64 pid = child.processId();
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    // DeadCopies lists only copies whose process has ended.
    EXPECT_TRUE(store.DeadCopies().isEmpty()); // it still runs

    child.kill(); // SIGKILL: nothing of the child's own runs any more
    ASSERT_TRUE(child.waitForFinished(10000));
    // The store was opened before the kill, yet now lists the copy: DeadCopies looks again on each
    // call, not only at Open.
    const QList<TRecoveryEntry> dead = store.DeadCopies();
    ASSERT_EQ(dead.size(), 1);
    const TRecoveryEntry &entry = dead.at(0);
    EXPECT_EQ(entry.CopyFilename, copyName);
    EXPECT_TRUE(entry.InfoKnown);
    EXPECT_EQ(entry.Info.DocumentFilename, CDocName);
    EXPECT_EQ(entry.Info.ProcessId, pid);
    EXPECT_EQ(entry.Damage, QString());
    TDocView restored;
    ASSERT_EQ(TuRecoveryCopy::Load(restored, entry.CopyFilename), QString());
    EXPECT_EQ(restored.GetLayers(0)->Caption(), "Arbeit von Anna");
    // The embedded stream comes back byte for byte.
    EXPECT_EQ(restored.FileContainer()->Items(0)->Stream, QByteArray("not decoded by anyone"));

    // A second designer starting now does not offer what this one has claimed ...
    TRecoveryStore other(Folder());
    ASSERT_TRUE(other.Open());
    EXPECT_TRUE(other.DeadCopies().isEmpty());
    EXPECT_TRUE(store.DeadCopies().isEmpty()); // nor does this one list it twice
    // ... until it is given back ("Later").
    store.Release(entry);
    // Once released, the copy is offered again, here by the other store.
    EXPECT_EQ(Ids(other.DeadCopies()), QStringList{entry.Id});
    other.Discard(entry);
    // The pattern id.* covers every file of that id, not just the copy and the info file.
    EXPECT_TRUE(QDir(Folder()).entryList({entry.Id + ".*"}, QDir::Files).isEmpty());
}

// Killed while it writes, a designer leaves its previous copy whole: the new one replaces
// it only once complete.
TEST_F(RecoveryStoreTest, KillDuringAWriteLeavesAWholeCopy)
{
    // The delays vary where in the child's write loop the kill lands. Each run gets its own
    // folder, so runs never see each other's copies.
    for (int delayMs : {0, 7, 23, 61}) {
        SCOPED_TRACE(delayMs);
        QTemporaryDir temp;
        const QString folder = temp.filePath("recovery");
        QProcess child;
        child.start(KV_RECOVERY_CHILD, {folder, CDocName, "busy", "--busy"});
        ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
        // After its first line, the child with --busy keeps writing 8 MB copies without pause.
        QThread::msleep(delayMs);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        TRecoveryStore store(folder);
        ASSERT_TRUE(store.Open());
        const QList<TRecoveryEntry> dead = store.DeadCopies();
        ASSERT_EQ(dead.size(), 1);
        EXPECT_EQ(dead.at(0).Damage, QString());
        TDocView restored;
        ASSERT_EQ(TuRecoveryCopy::Load(restored, dead.at(0).CopyFilename), QString());
        // The first copy is captioned "busy" and later ones "busy0", "busy1" and so on; any of
        // them will do, as long as it is whole.
        EXPECT_TRUE(restored.GetLayers(0)->Caption().startsWith("busy"));
        // The full 8 << 20 bytes show the stream was not cut off by the kill.
        EXPECT_EQ(restored.FileContainer()->Items(0)->Stream.size(), 8 << 20);
    }
}

TEST_F(RecoveryStoreTest, TwoDesignersKeepSeparateCopies)
{
    TDocView viewA, viewB;
    BuildSmall(viewA, "A");
    BuildSmall(viewB, "B");
    // Held by unique_ptr so A can be destroyed mid-test without Remove, as after a crash.
    auto storeA = std::make_unique<TRecoveryStore>(Folder());
    TRecoveryStore storeB(Folder());
    ASSERT_TRUE(storeA->Open());
    ASSERT_TRUE(storeB.Open());
    // Two stores in one folder get different ids and copy files.
    EXPECT_NE(storeA->CopyFilename(), storeB.CopyFilename());
    WriteNow(*storeA, viewA, "/a.KvLayout");
    WriteNow(storeB, viewB, "/b.KvLayout");
    // A running store's copy is not dead to the other store.
    EXPECT_TRUE(storeA->DeadCopies().isEmpty());
    EXPECT_TRUE(storeB.DeadCopies().isEmpty());

    // A ends without removing its copy; B goes on and saves.
    const QString idA = storeA->Id();
    storeA.reset();
    // B's Remove deletes only B's own copy; A's copy stays.
    storeB.Remove();
    TRecoveryStore next(Folder());
    ASSERT_TRUE(next.Open());
    const QList<TRecoveryEntry> dead = next.DeadCopies();
    // Only A's copy is listed: B removed its own, and next has not written one.
    ASSERT_EQ(Ids(dead), QStringList{idA});
    EXPECT_EQ(dead.at(0).Info.DocumentFilename, "/a.KvLayout");
    TDocView restored;
    ASSERT_EQ(TuRecoveryCopy::Load(restored, dead.at(0).CopyFilename), QString());
    EXPECT_EQ(restored.GetLayers(0)->Caption(), "A");
}

TEST_F(RecoveryStoreTest, DeadCopiesComeNewestFirstWithTheirNames)
{
    const QString older = LeaveCopy(Folder(), "older", "/older.KvLayout");
    // 20 ms apart so the two copies get different times, and newest first is a real order.
    QThread::msleep(20);
    // An empty document name is stored as is and comes back empty.
    const QString newer = LeaveCopy(Folder(), "newer", QString());
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    const QList<TRecoveryEntry> dead = store.DeadCopies();
    ASSERT_EQ(Ids(dead), (QStringList{newer, older}));
    EXPECT_EQ(dead.at(0).Info.DocumentFilename, QString()); // a new document without a file
    EXPECT_EQ(dead.at(1).Info.DocumentFilename, "/older.KvLayout");
}

// Copies that cannot be restored are listed with the reason and kept aside, not deleted.
TEST_F(RecoveryStoreTest, DamagedCopiesAreReportedAndKeptAside)
{
    struct TCase
    {
        const char *Name;
        // Captureless lambdas convert to this plain function pointer; each one gets the bytes of a
        // sound copy and returns damaged ones.
        QByteArray (*Bytes)(const QByteArray &ASound);
    };
    // The cases: the last three bytes cut off; an empty file; everything before the first NUL byte
    // replaced by one setting line; and fixed bytes with embedded NULs, whose length of 15 is
    // given so the array does not stop at the first NUL.
    const TCase cases[] = {
        {"truncated payload", [](const QByteArray &A) { return A.left(A.size() - 3); }},
        {"empty file", [](const QByteArray &) { return QByteArray(); }},
        {"no version", [](const QByteArray &A) { return QByteArray("Width=100\r\n") + A.mid(A.indexOf('\0')); }},
        {"random bytes", [](const QByteArray &) { return QByteArray("\x01\x02garbage\0\0\xff\xff\xff\x7f", 15); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir temp;
        const QString folder = temp.filePath("recovery");
        // Each case uses its own folder, so only one copy is ever offered.
        const QString id = LeaveCopy(folder, "lost");
        const QString copyName = folder + "/" + id + ".KvLayout";
        const QByteArray damaged = c.Bytes(ReadAll(copyName));
        WriteAll(copyName, damaged);

        TRecoveryStore store(folder);
        ASSERT_TRUE(store.Open());
        const QList<TRecoveryEntry> dead = store.DeadCopies();
        ASSERT_EQ(dead.size(), 1);
        EXPECT_NE(dead.at(0).Damage, QString());
        // The info file is untouched, so the document name is still known even for a damaged copy.
        EXPECT_EQ(dead.at(0).Info.DocumentFilename, CDocName);
        // KeepAside moves the copy and its info file into the damaged subfolder and returns the
        // copy's new path, with the bytes unchanged.
        const QString kept = store.KeepAside(dead.at(0));
        EXPECT_EQ(kept, folder + "/damaged/" + id + ".KvLayout");
        EXPECT_EQ(ReadAll(kept), damaged);
        EXPECT_TRUE(QFile::exists(folder + "/damaged/" + id + ".json"));
        // A copy kept aside is offered by neither this store nor a later one, yet it still exists.
        EXPECT_TRUE(store.DeadCopies().isEmpty());
        TRecoveryStore later(folder);
        ASSERT_TRUE(later.Open());
        EXPECT_TRUE(later.DeadCopies().isEmpty());
        EXPECT_TRUE(QFile::exists(kept));
    }
}

TEST_F(RecoveryStoreTest, CopyWithAnUnreadableValueFailsToLoadAndTheViewStaysAsItWas)
{
    const QString id = LeaveCopy(Folder(), "lost");
    const QString copyName = Folder() + "/" + id + ".KvLayout";
    QByteArray bytes = ReadAll(copyName);
    const qsizetype at = bytes.indexOf("SizeX=");
    ASSERT_GE(at, 0);
    // Inserting at at + 6 puts "abc" right after "SizeX=", in front of the original value, so that
    // value no longer reads.
    bytes.insert(at + 6, "abc");
    WriteAll(copyName, bytes);
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    const QList<TRecoveryEntry> dead = store.DeadCopies();
    ASSERT_EQ(dead.size(), 1);
    // The framing is sound, so only reading the layout finds the fault.
    EXPECT_EQ(dead.at(0).Damage, QString());
    TDocView view;
    BuildSmall(view, "before");
    const QString before = view.SaveToText(false, false);
    // Load returns an empty string on success and otherwise a message that starts with the copy's
    // bare file name.
    const QString failure = TuRecoveryCopy::Load(view, dead.at(0).CopyFilename);
    EXPECT_TRUE(failure.startsWith(QFileInfo(dead.at(0).CopyFilename).fileName() +
                                   " is damaged: a setting in it cannot be read. (Invalid value of SizeX"))
        << failure.toStdString();
    // A failed Load leaves the view exactly as it was.
    EXPECT_EQ(view.SaveToText(false, false), before);
}

TEST_F(RecoveryStoreTest, UnreadableDescriptionStillOffersTheCopy)
{
    const QString id = LeaveCopy(Folder(), "lost");
    // Replaces the info file with text that is not valid JSON.
    WriteAll(Folder() + "/" + id + ".json", "{ not json");
    // An hour back, so a time taken from the copy's modification time cannot be mistaken for the
    // current time. setFileTime needs the file open, hence the ReadWrite open.
    const QDateTime stamp = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QFile copy(Folder() + "/" + id + ".KvLayout");
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(stamp, QFileDevice::FileModificationTime));
    copy.close();
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    const QList<TRecoveryEntry> dead = store.DeadCopies();
    ASSERT_EQ(dead.size(), 1);
    EXPECT_FALSE(dead.at(0).InfoKnown);
    EXPECT_EQ(dead.at(0).Info.DocumentFilename, QString());
    // Without readable info, the time falls back to the copy's modification time, to within one
    // second.
    EXPECT_LE(qAbs(dead.at(0).Info.Time.secsTo(stamp)), 1);
    EXPECT_EQ(dead.at(0).Damage, QString());
}

TEST_F(RecoveryStoreTest, OpenRemovesOldCopiesOfEndedDesignersOnly)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Sets a copy's modification time ADays back. ASSERT works here because the lambda returns
    // void.
    auto age = [&](const QString &AId, int ADays) {
        QFile copy(Folder() + "/" + AId + ".KvLayout");
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        ASSERT_TRUE(copy.setFileTime(now.addDays(-ADays), QFileDevice::FileModificationTime));
    };
    const QString old = LeaveCopy(Folder(), "31 days");
    // The expectations below put the age limit for removal between 29 and 31 days.
    age(old, 31);
    const QString recent = LeaveCopy(Folder(), "29 days");
    age(recent, 29);
    // A designer that runs for weeks without a change keeps its copy.
    TRecoveryStore running(Folder());
    ASSERT_TRUE(running.Open());
    TDocView view;
    BuildSmall(view, "running");
    WriteNow(running, view);
    // Older than the limit, but its store is still open, so Open must keep it.
    age(running.Id(), 40);
    // What an interrupted write and a crash between writes leave, and a stranger's file.
    const QString leftover = LeaveCopy(Folder(), "x");
    // Leaves an info file with no copy beside it, and Open is expected to remove it.
    QFile::remove(Folder() + "/" + leftover + ".KvLayout");
    // A file named like a copy plus a suffix, as an unfinished write leaves it. It is removed even
    // though the copy it sits beside is kept.
    WriteAll(Folder() + "/" + recent + ".KvLayout.a1B2c3", "half written");
    // A file that is no store file keeps its place.
    WriteAll(Folder() + "/notes.txt", "mine");

    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    const QStringList files = FilesIn(Folder());
    EXPECT_FALSE(files.contains(old + ".KvLayout"));
    EXPECT_FALSE(files.contains(old + ".json"));
    EXPECT_TRUE(files.contains(recent + ".KvLayout"));
    EXPECT_TRUE(files.contains(running.Id() + ".KvLayout"));
    EXPECT_FALSE(files.contains(leftover + ".json"));
    EXPECT_FALSE(files.contains(recent + ".KvLayout.a1B2c3"));
    EXPECT_TRUE(files.contains("notes.txt"));
    // Only the recent copy is offered: the old one was removed, the running store is alive, and
    // the leftover had no copy.
    EXPECT_EQ(Ids(store.DeadCopies()), QStringList{recent});
}

TEST_F(RecoveryStoreTest, AdoptedCopyStaysUntilTheOwnCopyIsWritten)
{
    const QString left = LeaveCopy(Folder(), "restored");
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    const QList<TRecoveryEntry> dead = store.DeadCopies();
    ASSERT_EQ(dead.size(), 1);
    TDocView view;
    ASSERT_EQ(TuRecoveryCopy::Load(view, dead.at(0).CopyFilename), QString());
    // Adopt claims the dead copy for this store, but its files stay until this store writes a copy
    // of its own.
    store.Adopt(dead.at(0));
    // Should this designer crash before its own copy exists, the old one is still there
    // (and not offered by another designer meanwhile).
    EXPECT_TRUE(QFile::exists(dead.at(0).CopyFilename));
    {
        TRecoveryStore other(Folder());
        ASSERT_TRUE(other.Open());
        EXPECT_TRUE(other.DeadCopies().isEmpty());
    }

    // This store's own first copy replaces the adopted one, and every file with the adopted id
    // goes.
    WriteNow(store, view);
    EXPECT_FALSE(QFile::exists(dead.at(0).CopyFilename));
    EXPECT_TRUE(QDir(Folder()).entryList({left + ".*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFile::exists(store.CopyFilename()));

    // Saved without a copy of its own in between: Remove takes the adopted one along.
    const QString second = LeaveCopy(Folder(), "second");
    // A store that is already open also finds copies left after its Open.
    const QList<TRecoveryEntry> again = store.DeadCopies();
    ASSERT_EQ(Ids(again), QStringList{second});
    store.Adopt(again.at(0));
    // Remove deletes the adopted files too, so only this store's lock is left.
    store.Remove();
    EXPECT_EQ(FilesIn(Folder()), QStringList{store.Id() + ".lock"});
}

TEST_F(RecoveryStoreTest, FolderIsMadePrivate)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // The folder already exists, readable by group and others; Open must narrow it to the owner.
    ASSERT_TRUE(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                    | QFile::ExeOther));
    TRecoveryStore store(Folder());
    ASSERT_TRUE(store.Open());
    EXPECT_EQ(QFileInfo(Folder()).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A file where the folder should be: no store, a reason, nothing written.
    WriteAll(FTemp.filePath("blocked"), "x");
    TRecoveryStore blocked(FTemp.filePath("blocked"));
    EXPECT_FALSE(blocked.Open());
    EXPECT_NE(blocked.Error(), QString());
    TDocView view;
    BuildSmall(view, "x");
    // A store whose Open failed accepts Write without writing anything and offers no dead copies.
    blocked.Write(TuRecoveryCopy::Take(view, CDocName));
    blocked.WaitForWrites();
    EXPECT_FALSE(blocked.HasCopy());
    EXPECT_TRUE(blocked.DeadCopies().isEmpty());
}

TEST(RecoveryFolder, FollowsXdgStateHome)
{
    // qgetenv returns a null array when the variable is unset, which lets the end of the test tell
    // unset from empty.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    // A trailing slash is dropped; an empty or relative value is ignored, and the folder falls
    // back to .local/state under the home folder.
    const struct
    {
        const char *Value;
        QString Expected;
    } cases[] = {
        {"/srv/state", "/srv/state/Kavora/recovery"},
        {"/srv/state/", "/srv/state/Kavora/recovery"},
        {"", QDir::homePath() + "/.local/state/Kavora/recovery"},
        {"relative/state", QDir::homePath() + "/.local/state/Kavora/recovery"},
    };
    for (const auto &c : cases) {
        qputenv("XDG_STATE_HOME", c.Value);
        EXPECT_EQ(TRecoveryStore::DefaultFolder(), c.Expected) << c.Value;
    }
    // Restores the variable as it was, so later tests see the same environment.
    if (saved.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", saved);
}

} // namespace
