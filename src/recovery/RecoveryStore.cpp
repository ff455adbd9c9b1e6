/*
 * Keeps this designer's files in the recovery folder and the claims on copies that ended designers
 * left. Open chooses a fresh id, locks it and cleans up; Write puts the newest snapshot into the
 * shared state, and a single pool thread drains it, writing the copy and then its description.
 * Each result is queued back to DeliverResults on the store's thread, which sets HasCopy, removes
 * adopted copies and emits Written. Sequence numbers let Remove and Adopt tell which results come
 * before or after them. Dead copies are found by lock files that can be taken, and stay claimed
 * while FClaims holds those locks.
 */
#include "recovery/RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <exception>

#include "global/Errors.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QString CCopyExt = QStringLiteral(".KvLayout");
const QString CInfoExt = QStringLiteral(".json");
const QString CLockExt = QStringLiteral(".lock");
const QString CDamagedFolder = QStringLiteral("damaged");

// COthers is any group or other right; MakePrivateFolder resets the folder to owner-only rights
// only when one of them is set.
constexpr QFile::Permissions CPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions CPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions COthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                       | QFile::WriteOther | QFile::ExeOther;

// Ids are "<process id>-<8 hex digits>": files of other shapes are never touched.
bool IsId(const QString &AText)
{
    // arg with base 16 writes lowercase digits, matching the pattern; the id is taken before the
    // first dot, so "1234-00ab12cd.KvLayout" yields a matching id.
    static const QRegularExpression re(QStringLiteral("^[0-9]+-[0-9a-f]{8}$"));
    return re.match(AText).hasMatch();
}

// A lock counts as held only while its process runs: its age means nothing (a designer
// may run for days).
std::unique_ptr<QLockFile> TryLock(const QString &AFilename)
{
    auto lock = std::make_unique<QLockFile>(AFilename);
    // tryLock(0) does not wait: a lock held by a running designer gives null at once.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// Makes AFolder (with its parents) and keeps others out of it. Empty, or the reason.
QString MakePrivateFolder(const QString &AFolder)
{
    // mkpath also succeeds on an existing folder, so the checks below run as well on a folder made
    // earlier.
    if (!QDir().mkpath(AFolder))
        return QStringLiteral("The folder \"%1\" cannot be made").arg(AFolder);
    const QFileInfo info(AFolder);
    if (!info.isDir())
        return QStringLiteral("\"%1\" is no folder").arg(AFolder);
#ifdef Q_OS_UNIX
    // On Unix a folder owned by another user is refused even when its rights look private.
    if (info.ownerId() != ::getuid())
        return QStringLiteral("The folder \"%1\" belongs to another user").arg(AFolder);
#endif
    if ((info.permissions() & COthers) && !QFile::setPermissions(AFolder, CPrivateFolder))
        return QStringLiteral("The folder \"%1\" cannot be made private").arg(AFolder);
    return QString();
}

void WriteInfo(const TRecoveryInfo &AInfo, const QString &AFilename)
{
    // SaveBytesToFile throws on failure; in the writer thread that becomes the result's error.
    TKvLayoutFile::SaveBytesToFile(TuRecoveryCopy::InfoToJson(AInfo), AFilename);
    QFile::setPermissions(AFilename, CPrivateFile);
}

} // namespace

struct TRecoveryStore::TShared
{
    // One finished write: its sequence number and the error text, empty on success.
    struct TResult
    {
        quint64 Seq;
        QString Error;
    };

    QMutex Mutex;
    // Guarded by Mutex:
    std::optional<TRecoverySnapshot> Pending;
    quint64 PendingSeq = 0;
    bool Running = false;
    QList<TResult> Results;
    // Set at Open, read-only afterwards:
    QString CopyFilename;
    QString InfoFilename;
};

QString TRecoveryStore::DefaultFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // An unset or relative XDG_STATE_HOME falls back to ~/.local/state.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    return QDir::cleanPath(base + QStringLiteral("/Kavora/recovery"));
}

TRecoveryStore::TRecoveryStore(const QString &AFolder, QObject *AParent)
    : QObject(AParent), FFolder(QDir::cleanPath(AFolder)), FShared(std::make_shared<TShared>())
{
    // A single thread keeps writes from overlapping, and waitForDone waits for the one task.
    FPool.setMaxThreadCount(1);
}

TRecoveryStore::~TRecoveryStore()
{
    // The writer task uses this object, so it must end first; the own lock goes last, after which
    // other designers see the copy as dead.
    FPool.waitForDone();
    FClaims.clear();
    FLock.reset();
}

QString TRecoveryStore::FilePath(const QString &AName) const
{
    return FFolder + QLatin1Char('/') + AName;
}

QString TRecoveryStore::CopyFilename() const
{
    return FilePath(FId + CCopyExt);
}

QString TRecoveryStore::InfoFilename() const
{
    return FilePath(FId + CInfoExt);
}

bool TRecoveryStore::Open()
{
    // A second Open keeps the id and lock already held.
    if (IsOpen())
        return true;
    FError = MakePrivateFolder(FFolder);
    if (!FError.isEmpty())
        return false;
    // A fresh id: a process id alone comes back after a restart and would overwrite
    // the copy its earlier owner left.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Draws until neither a copy nor a lock exists under the candidate; e.g. pid 1234 and random
    // value 0xab12cd give "1234-00ab12cd", padded to 8 digits.
    do {
        FId = pid + QLatin1Char('-')
              + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (QFile::exists(CopyFilename()) || QFile::exists(FilePath(FId + CLockExt)));
    FLock = TryLock(FilePath(FId + CLockExt));
    if (!FLock) {
        FError = QStringLiteral("The lock in \"%1\" cannot be made").arg(FFolder);
        return false;
    }
    // Set only now that the id is final; the writer reads them without the mutex.
    FShared->CopyFilename = CopyFilename();
    FShared->InfoFilename = InfoFilename();
    // Cleanup only: nothing is claimed here, so dead copies stay listed for DeadCopies.
    ClaimDead(true, nullptr);
    return true;
}

void TRecoveryStore::Write(TRecoverySnapshot ASnapshot)
{
    if (!IsOpen())
        return;
    // A newer snapshot replaces one still waiting and takes the next number; e.g. copies 3 and 4
    // given while 2 is written leave only 4 waiting, and no result ever carries 3.
    QMutexLocker locker(&FShared->Mutex);
    FShared->Pending = std::move(ASnapshot);
    FShared->PendingSeq = ++FLastSeq;
    if (FShared->Running)
        return;
    FShared->Running = true;
    // Unlocked before starting, because the task takes the same mutex first.
    locker.unlock();
    StartWriter();
}

void TRecoveryStore::StartWriter()
{
    // The task holds its own reference to the shared state and loops until Pending is empty;
    // Running is cleared under the mutex Write checks, so a snapshot given before that check is
    // still written by this task.
    FPool.start([this, shared = FShared] {
        for (;;) {
            std::optional<TRecoverySnapshot> snapshot;
            quint64 seq = 0;
            {
                QMutexLocker locker(&shared->Mutex);
                if (!shared->Pending) {
                    shared->Running = false;
                    return;
                }
                snapshot = std::move(shared->Pending);
                shared->Pending.reset();
                seq = shared->PendingSeq;
            }
            QString error;
            try {
                // The copy first: a description never stands without the copy it describes.
                TuRecoveryCopy::WriteFile(*snapshot, shared->CopyFilename);
                // Rights are narrowed after WriteFile replaced the file.
                QFile::setPermissions(shared->CopyFilename, CPrivateFile);
                WriteInfo(snapshot->Info, shared->InfoFilename);
            } catch (...) {
                error = EKvError::CurrentReason();
            }
            snapshot.reset(); // the bytes go now, not with the next copy
            {
                QMutexLocker locker(&shared->Mutex);
                shared->Results.append({seq, error});
            }
            // One queued call per result, but each DeliverResults takes every result gathered so
            // far, so later calls may find the list empty.
            QMetaObject::invokeMethod(this, "DeliverResults", Qt::QueuedConnection);
        }
    });
}

void TRecoveryStore::WaitForWrites()
{
    // Results already gathered are delivered at once; the queued calls that follow find nothing
    // left.
    FPool.waitForDone();
    DeliverResults();
}

void TRecoveryStore::DeliverResults()
{
    QList<TShared::TResult> results;
    {
        QMutexLocker locker(&FShared->Mutex);
        // Swapped out under the lock, so the signals below are emitted without holding it.
        results.swap(FShared->Results);
    }
    for (const TShared::TResult &result : results) {
        // A copy written before Remove was removed with it.
        if (result.Seq <= FRemovedSeq)
            continue;
        if (result.Error.isEmpty()) {
            FHasCopy = true;
            // Adopted copies go only after a successful copy numbered above FAdoptSeq; e.g.
            // adopting when FLastSeq is 5 waits for result 6 or later, one taken after the
            // restore.
            if (result.Seq > FAdoptSeq) {
                for (const QString &id : std::as_const(FAdopted)) {
                    RemoveIdFiles(id);
                    DropClaim(id);
                }
                FAdopted.clear();
            }
        }
        // Emitted for failures too; results skipped above emit nothing.
        emit Written(result.Error);
    }
}

void TRecoveryStore::Remove()
{
    {
        QMutexLocker locker(&FShared->Mutex);
        // Dropping Pending keeps the writer from taking another copy; FRemovedSeq marks all copies
        // given so far, the one being written included, as removed.
        FShared->Pending.reset();
    }
    FRemovedSeq = FLastSeq;
    // A write in flight finishes before the files are deleted, so none of them reappears
    // afterwards.
    FPool.waitForDone();
    if (IsOpen())
        RemoveIdFiles(FId);
    FHasCopy = false;
    for (const QString &id : std::as_const(FAdopted)) {
        RemoveIdFiles(id);
        DropClaim(id);
    }
    FAdopted.clear();
    // Results still gathered are consumed now, the removed ones skipped.
    DeliverResults();
}

void TRecoveryStore::RemoveIdFiles(const QString &AId, bool AOnlyUnfinished) const
{
    // The temporary files of writes that never finished end in a suffix of their own.
    const QString any = AOnlyUnfinished ? QStringLiteral(".?*") : QStringLiteral("*");
    const QStringList names = QDir(FFolder).entryList({AId + CCopyExt + any, AId + CInfoExt + any},
                                                      QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        QFile::remove(FilePath(name));
}

void TRecoveryStore::DropClaim(const QString &AId)
{
    FClaims.erase(AId); // unlocking removes the lock file
}

void TRecoveryStore::ClaimDead(bool AOnlyCleanUp, QList<TRecoveryEntry> *AEntries)
{
    QStringList ids;
    for (const QString &name : QDir(FFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // Grouping by the name up to its first dot collects an id's copy, description, lock and
        // leftovers once; the own id and ids already claimed are skipped.
        const QString id = name.section(QLatin1Char('.'), 0, 0);
        if (IsId(id) && !ids.contains(id) && id != FId && !FClaims.count(id))
            ids.append(id);
    }
    // A lock taken below is released at the end of its iteration, which removes its lock file,
    // unless it is moved into FClaims.
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addDays(-CMaxAgeDays);
    for (const QString &id : std::as_const(ids)) {
        std::unique_ptr<QLockFile> lock = TryLock(FilePath(id + CLockExt));
        if (!lock)
            continue; // a running designer's
        const QFileInfo copy(FilePath(id + CCopyExt));
        // Files of an id without a copy hold no work and are deleted in either mode; only cleanup
        // deletes by age, copies older than CMaxAgeDays.
        if (!copy.exists() || (AOnlyCleanUp && copy.lastModified().toUTC() < oldest)) {
            RemoveIdFiles(id);
            continue;
        }
        // Leftovers of an interrupted write go, the finished copy stays.
        RemoveIdFiles(id, true);
        if (AOnlyCleanUp)
            continue;
        TRecoveryEntry entry;
        entry.Id = id;
        entry.CopyFilename = copy.filePath();
        QFile info(FilePath(id + CInfoExt));
        if (info.open(QIODevice::ReadOnly)) {
            try {
                entry.Info = TuRecoveryCopy::InfoFromJson(info.readAll());
                entry.InfoKnown = true;
            } catch (...) {
                // The copy itself may be sound: offered without its file name.
            }
        }
        if (!entry.InfoKnown)
            entry.Info.Time = copy.lastModified().toUTC();
        // CheckFile reads the whole copy, so listing costs one full read per dead copy.
        entry.Damage = TuRecoveryCopy::CheckFile(entry.CopyFilename);
        // Keeping the lock is the claim: other designers' TryLock on it fails until DropClaim.
        FClaims[id] = std::move(lock);
        AEntries->append(entry);
    }
}

QList<TRecoveryEntry> TRecoveryStore::DeadCopies()
{
    QList<TRecoveryEntry> entries;
    if (!IsOpen())
        return entries;
    ClaimDead(false, &entries);
    // Stable, so entries with equal times keep the name order of the folder listing.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TRecoveryEntry &A, const TRecoveryEntry &B) { return A.Info.Time > B.Info.Time; });
    return entries;
}

void TRecoveryStore::Discard(const TRecoveryEntry &AEntry)
{
    // An entry this store has not claimed is ignored, leaving its files alone.
    if (!FClaims.count(AEntry.Id))
        return;
    RemoveIdFiles(AEntry.Id);
    FAdopted.removeAll(AEntry.Id);
    DropClaim(AEntry.Id);
}

void TRecoveryStore::Release(const TRecoveryEntry &AEntry)
{
    FAdopted.removeAll(AEntry.Id);
    DropClaim(AEntry.Id);
}

QString TRecoveryStore::KeepAside(const TRecoveryEntry &AEntry)
{
    // An unclaimed entry is neither moved nor released; its current name comes back.
    if (!FClaims.count(AEntry.Id))
        return AEntry.CopyFilename;
    const QString folder = FilePath(CDamagedFolder);
    QString result = AEntry.CopyFilename;
    if (MakePrivateFolder(folder).isEmpty()) {
        const QString target = folder + QLatin1Char('/') + AEntry.Id + CCopyExt;
        // The description moves only when the copy did; either way the claim is dropped below, so
        // an unmoved copy is offered again later.
        if (QFile::rename(AEntry.CopyFilename, target)) {
            result = target;
            QFile::rename(FilePath(AEntry.Id + CInfoExt), folder + QLatin1Char('/') + AEntry.Id + CInfoExt);
        }
    }
    FAdopted.removeAll(AEntry.Id);
    DropClaim(AEntry.Id);
    return result;
}

void TRecoveryStore::Adopt(const TRecoveryEntry &AEntry)
{
    // The claim stays held after adoption until DeliverResults or Remove deletes the copy and
    // drops it.
    if (!FClaims.count(AEntry.Id) || FAdopted.contains(AEntry.Id))
        return;
    FAdopted.append(AEntry.Id);
    FAdoptSeq = FLastSeq;
}
