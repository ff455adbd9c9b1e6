#pragma once
// The recovery folder: every running designer keeps its copy there under an id of its
// own (<id>.KvLayout, its description <id>.json) and holds the lock <id>.lock while it
// runs. A copy whose lock no running process holds was left by a designer that ended
// without removing it (a crash, a kill, a power cut) and can be restored.
//
// The folder is $XDG_STATE_HOME/Kavora/recovery (~/.local/state), readable by its user
// only. Copies are written off the interface thread, one at a time; a newer copy given
// while one is written replaces the one waiting.
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <map>
#include <memory>
#include <optional>

#include "recovery/RecoveryCopy.h"

class QLockFile;

// A copy left by a designer that no longer runs.
struct TRecoveryEntry
{
    QString Id;
    QString CopyFilename;
    // From the description; without one (or an unreadable one) the file name is
    // unknown and the time is the copy's modification time.
    TRecoveryInfo Info;
    bool InfoKnown = false;
    // Why the copy cannot be restored (see TuRecoveryCopy::CheckFile); empty when sound.
    QString Damage;
};

class TRecoveryStore : public QObject
{
    Q_OBJECT
public:
    // Copies of designers that no longer run are removed at Open after so many days.
    static constexpr int CMaxAgeDays = 30;
    static QString DefaultFolder();

    explicit TRecoveryStore(const QString &AFolder = DefaultFolder(), QObject *AParent = nullptr);
    // Waits for a write in flight and gives up the locks. The copy stays: only Remove
    // deletes it, so an exit nobody confirmed still leaves the work behind.
    ~TRecoveryStore() override;

    // Makes the folder (private to the user), takes this designer's lock and removes the
    // copies of ended designers older than CMaxAgeDays, with leftovers of interrupted
    // writes. False, with Error, when the folder cannot be made private or locked.
    bool Open();
    bool IsOpen() const { return FLock != nullptr; }
    QString Error() const { return FError; }
    QString Folder() const { return FFolder; }
    QString Id() const { return FId; }
    QString CopyFilename() const;
    QString InfoFilename() const;

    // Writes ASnapshot as this designer's copy off the calling thread. Only after Open.
    void Write(TRecoverySnapshot ASnapshot);
    // Blocks until every copy given so far is written, then reports it (Written).
    void WaitForWrites();
    // Whether this designer's copy is on disk (written and not removed since).
    bool HasCopy() const { return FHasCopy; }
    // Removes this designer's copy (a copy waiting to be written is dropped) and the
    // copies taken over with Adopt: the document was saved or discarded, or the
    // designer ends normally.
    void Remove();

    // The copies of designers that no longer run, newest first. Each is claimed: no
    // other designer lists it until it is discarded, released, kept aside or adopted
    // here. Copies without their layout file are removed on the way (they hold no work).
    QList<TRecoveryEntry> DeadCopies();
    // Deletes a claimed copy.
    void Discard(const TRecoveryEntry &AEntry);
    // Gives the claim back; the copy is offered again at a later start.
    void Release(const TRecoveryEntry &AEntry);
    // Moves a claimed copy that cannot be restored into the folder "damaged" below the
    // recovery folder (it is never deleted there) and returns its new name; the old
    // name when it cannot be moved (it is then offered again at a later start).
    QString KeepAside(const TRecoveryEntry &AEntry);
    // The restored copy: it stays until this designer's own copy of the document is
    // written, and goes with Remove.
    void Adopt(const TRecoveryEntry &AEntry);

signals:
    // A copy was written (AError empty) or could not be (the reason).
    void Written(const QString &AError);

private slots:
    // Invoked by name from the writer thread: nothing built there is read here.
    void DeliverResults();

private:
    struct TShared; // the state the writer thread shares
    void StartWriter();
    void ClaimDead(bool AOnlyCleanUp, QList<TRecoveryEntry> *AEntries);
    QString FilePath(const QString &AName) const;
    // The copy and description of AId, or only what unfinished writes left.
    void RemoveIdFiles(const QString &AId, bool AOnlyUnfinished = false) const;
    void DropClaim(const QString &AId);

    QString FFolder;
    QString FId;
    QString FError;
    std::unique_ptr<QLockFile> FLock;
    std::map<QString, std::unique_ptr<QLockFile>> FClaims;
    QStringList FAdopted;
    bool FHasCopy = false;
    // Copies are numbered as they are given to Write: results of copies up to
    // FRemovedSeq went with Remove; adopted copies go with the first copy after FAdoptSeq.
    quint64 FLastSeq = 0;
    quint64 FRemovedSeq = 0;
    quint64 FAdoptSeq = 0;
    QThreadPool FPool;
    std::shared_ptr<TShared> FShared;
};
