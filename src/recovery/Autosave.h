#pragma once
// When the designer's recovery copy is written: every interval while the document has
// unsaved changes, and at once when asked (the application lost the focus); only when
// the document differs from the last copy. Without changes (saved, discarded, a file
// opened) the copy goes. Widget-free: the designer tells it the document's state.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "recovery/RecoveryCopy.h"

class TRecoveryStore;

class TAutosave : public QObject
{
    Q_OBJECT
public:
    static constexpr int CDefaultSeconds = 60;

    // AStore is borrowed; it must be open for copies to be written.
    explicit TAutosave(TRecoveryStore &AStore, QObject *AParent = nullptr);

    // Whether the document has unsaved changes.
    std::function<bool()> IsModified;
    // The copy of the document as it stands; may throw EKvError.
    std::function<TRecoverySnapshot()> TakeSnapshot;

    // Milliseconds between copies; 0 or less turns autosave off (the copy stays until
    // the document is saved or discarded).
    void SetIntervalMs(int AMs);
    int IntervalMs() const { return FIntervalMs; }
    bool IsOn() const { return FIntervalMs > 0; }

    // A copy now, when autosave is on and the document has changes the last copy lacks;
    // without changes the copy goes. The interval runs it as well.
    void SaveNow();
    // The document's state changed: without changes its copy is removed.
    void DocumentStateChanged(bool AModified);
    // Removes the copy: the program ends normally, the changes were discarded.
    void RemoveCopy();

signals:
    // A copy could not be taken or written; once per reason until a copy succeeds.
    void Failed(const QString &AReason);

private:
    bool SameAsLast(const TRecoverySnapshot &ASnapshot) const;
    void Report(const QString &AReason);

    TRecoveryStore &FStore;
    QTimer FTimer;
    int FIntervalMs = 0;
    // The last copy given to the store (its payloads share the container's bytes).
    std::optional<TRecoverySnapshot> FLast;
    QString FLastFailure;
};
