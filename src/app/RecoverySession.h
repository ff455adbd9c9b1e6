#pragma once
// The designer's recovery copies: while the document has unsaved changes it is copied
// every AutosaveSeconds and when the application loses the focus; at start the work
// that a designer which ended unexpectedly left behind is offered back; the copy goes
// when the document is saved or discarded and when the program ends normally.
#include <QObject>
#include <QString>
#include <functional>

#include "recovery/Autosave.h"
#include "recovery/RecoveryStore.h"

class TDocCommands;
class TDocView;
class TuDlg;

class TRecoverySession : public QObject
{
    Q_OBJECT
public:
    // The results of the question's buttons: Restore answers Enter and Later Escape;
    // Discard has no key, so no key press throws work away.
    static constexpr int CMrRestore = 6;
    static constexpr int CMrDiscard = 10;
    static constexpr int CMrLater = 2;

    // Borrowed: the view, its commands (file name, modified state) and the dialogs.
    TRecoverySession(TDocView &AView, TDocCommands &ACommands, TuDlg &ADlg,
                     const QString &AFolder = TRecoveryStore::DefaultFolder(), QObject *AParent = nullptr);

    // Shows the standard-mode designer (a restored document opens in it).
    std::function<void()> OnOpenDesigner;
    // Diagnostic notes (the developer panel).
    std::function<void(const QString &ANote)> OnNote;

    // Opens the recovery folder and starts copying at the interval (0: off). A folder
    // that cannot be used is reported once; the designer then works without copies.
    void Start(int AIntervalSeconds);
    void SetIntervalSeconds(int ASeconds);
    // Offers the copies of designers that ended unexpectedly, newest first, one question
    // each until one is restored or the user answers Later.
    void OfferRecovery();
    // The program ends normally: the copy goes.
    void End();

    TRecoveryStore &Store() { return FStore; }
    TAutosave &Autosave() { return FAutosave; }

    // "Kavora closed unexpectedly. Restore the work from TIME (NAME)?"
    static QString Question(const TRecoveryEntry &AEntry);

private:
    bool Restore(const TRecoveryEntry &AEntry);
    void ReportDamaged(const TRecoveryEntry &AEntry, const QString &AReason);
    QString SavedLayoutText(const QString &AFilename) const;
    void Note(const QString &ANote) const;

    TDocView &FView;
    TDocCommands &FCommands;
    TuDlg &FDlg;
    TRecoveryStore FStore;
    TAutosave FAutosave;
};
