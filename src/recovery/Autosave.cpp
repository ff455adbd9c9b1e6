/*
 * Drives the recovery copy from a timer and from explicit calls. SaveNow asks the document for its
 * state through the IsModified and TakeSnapshot callbacks, skips a snapshot equal to the last one
 * handed over, and passes new ones to TRecoveryStore::Write. The store answers later through its
 * Written signal: success clears the remembered failure, and an error goes to Report, which emits
 * each distinct reason once through Failed. Both callbacks must be set and the store open before
 * anything is written.
 */
#include "recovery/Autosave.h"

#include <exception>

#include "global/Errors.h"
#include "recovery/RecoveryStore.h"

TAutosave::TAutosave(TRecoveryStore &AStore, QObject *AParent) : QObject(AParent), FStore(AStore)
{
    // The timer is started only in SetIntervalMs, so nothing fires until an interval above zero is
    // set.
    connect(&FTimer, &QTimer::timeout, this, &TAutosave::SaveNow);
    connect(&FStore, &TRecoveryStore::Written, this, [this](const QString &AError) {
        if (AError.isEmpty())
            FLastFailure.clear();
        else
            Report(AError);
    });
}

void TAutosave::SetIntervalMs(int AMs)
{
    // A negative interval becomes 0, which IsOn treats as off and which stops the timer; starting
    // a running timer again restarts its countdown.
    FIntervalMs = qMax(0, AMs);
    if (IsOn())
        FTimer.start(FIntervalMs);
    else
        FTimer.stop();
}

bool TAutosave::SameAsLast(const TRecoverySnapshot &ASnapshot) const
{
    // The time and process id are not compared, so a later snapshot of unchanged content counts as
    // the same copy.
    if (!FLast || FLast->Info.DocumentFilename != ASnapshot.Info.DocumentFilename
        || FLast->Parts.LayoutText != ASnapshot.Parts.LayoutText
        || FLast->Parts.ContainerHeader != ASnapshot.Parts.ContainerHeader
        || FLast->Parts.Payloads.size() != ASnapshot.Parts.Payloads.size())
        return false;
    // An item whose bytes changed no longer shares them with the last copy.
    for (qsizetype i = 0; i < ASnapshot.Parts.Payloads.size(); ++i)
        if (!ASnapshot.Parts.Payloads.at(i).isSharedWith(FLast->Parts.Payloads.at(i)))
            return false;
    return true;
}

void TAutosave::SaveNow()
{
    // Unset callbacks or a closed store make this a no-op instead of calling an empty
    // std::function, which would throw.
    if (!FStore.IsOpen() || !IsModified || !TakeSnapshot)
        return;
    // Back at the saved state (undone, or saved unseen): nothing is left to recover.
    if (!IsModified()) {
        if (FStore.HasCopy())
            RemoveCopy();
        return;
    }
    // The removal above happens even with autosave off; only writing needs an interval.
    if (!IsOn())
        return;
    try {
        TRecoverySnapshot snapshot = TakeSnapshot();
        // A copy the store does not have (removed, or never written successfully) is written again
        // even when unchanged.
        if (SameAsLast(snapshot) && FStore.HasCopy())
            return;
        // The copy kept in FLast shares its payload bytes with the one moved into the store, which
        // is what SameAsLast compares by.
        FLast = snapshot;
        FStore.Write(std::move(snapshot));
    } catch (...) {
        Report(EKvError::CurrentReason());
    }
}

void TAutosave::DocumentStateChanged(bool AModified)
{
    if (!AModified)
        RemoveCopy();
}

void TAutosave::RemoveCopy()
{
    FLast.reset();
    FStore.Remove();
}

void TAutosave::Report(const QString &AReason)
{
    // Repeats of one reason stay silent until a successful write clears FLastFailure in the
    // constructor's handler.
    if (AReason == FLastFailure)
        return;
    FLastFailure = AReason;
    emit Failed(AReason);
}
