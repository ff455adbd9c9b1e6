/*
 * Ties the document view and its commands to a recovery store and an autosave timer. The
 * constructor gives the autosave two callbacks: one asks whether the document is modified, and one
 * takes a snapshot of the view together with the open file's name. It also routes the autosave's
 * failures, the file dialog's state changes and the application going inactive to it. Start must
 * open the store before the interval is set. OfferRecovery walks the copies left behind and asks
 * about each; Restore loads one into the view, rebuilds a two-step undo history and adopts the
 * copy, and End removes this session's copy.
 */
#include "app/RecoverySession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include "app/AppGlobals.h"
#include "document/DocView.h"
#include "document/LayoutFile.h"
#include "document/UndoStringList.h"
#include "editor/commands/DocCommands.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/dialogs/Dlg.h"
#include "editor/files/FileDialog.h"

namespace {

const QString CQuestion = QStringLiteral("Kavora closed unexpectedly. Restore the work from %1 (%2)?");

// Formats the entry's time, converted to local time, in the current locale's short form for the
// question and the damage report.
QString TimeText(const TRecoveryEntry &AEntry)
{
    return QLocale().toString(AEntry.Info.Time.toLocalTime(), QLocale::ShortFormat);
}

QString NameText(const TRecoveryEntry &AEntry)
{
    const QString name = QFileInfo(AEntry.Info.DocumentFilename).fileName();
    // An entry with no document file name yields an empty file name, so an unsaved layout is
    // called by a generic name instead.
    return name.isEmpty() ? QStringLiteral("new layout") : name;
}

} // namespace

TRecoverySession::TRecoverySession(TDocView &AView, TDocCommands &ACommands, TuDlg &ADlg, const QString &AFolder,
                                   QObject *AParent)
    : QObject(AParent), FView(AView), FCommands(ACommands), FDlg(ADlg), FStore(AFolder), FAutosave(FStore)
{
    FAutosave.IsModified = [this] { return FCommands.IsModified(); };
    // The file name is read each time a snapshot is taken, so a name set later, as by Restore
    // below, is carried into later copies.
    FAutosave.TakeSnapshot = [this] { return TuRecoveryCopy::Take(FView, FCommands.FileDialog().OpenFilename()); };
    connect(&FAutosave, &TAutosave::Failed, this, [this](const QString &AReason) {
        // The reason is part of the key, so different reasons are kept apart when reporting.
        TAppGlobals::ReportOnce(QStringLiteral("recovery:") + AReason,
                                QStringLiteral("Kavora|The recovery copy of your work cannot be written: %1<BR>"
                                               "Save your work to keep it safe.")
                                    .arg(AReason));
    });
    // Saved, opened, new, or undone to the saved state: nothing left to recover.
    connect(&FCommands.FileDialog(), &TuFileDialog::DocumentStateChanged, this,
            [this](const QString &, bool AModified) { FAutosave.DocumentStateChanged(AModified); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState AState) {
        // Every state other than active writes a copy at once instead of waiting for the interval.
        if (AState != Qt::ApplicationActive)
            FAutosave.SaveNow();
    });
}

void TRecoverySession::Start(int AIntervalSeconds)
{
    // Open is tried only when the store is not yet open; on failure the method returns before the
    // interval is set.
    if (!FStore.IsOpen() && !FStore.Open()) {
        // The folder itself is the key of this report.
        TAppGlobals::ReportOnce(FStore.Folder(),
                                QStringLiteral("Kavora|%1.<BR>Your work is not copied for recovery after a crash; "
                                               "save it often.")
                                    .arg(FStore.Error()));
        return;
    }
    Note(QStringLiteral("Recovery copy: %1").arg(FStore.CopyFilename()));
    SetIntervalSeconds(AIntervalSeconds);
}

void TRecoverySession::SetIntervalSeconds(int ASeconds)
{
    // The seconds are clamped before conversion: -5 becomes 0 (off), 30 gives 30000 ms, and
    // anything above MaxAutosaveSeconds becomes that maximum.
    FAutosave.SetIntervalMs(qBound(0, ASeconds, TAppGlobals::MaxAutosaveSeconds) * 1000);
}

void TRecoverySession::End()
{
    FAutosave.RemoveCopy();
}

QString TRecoverySession::Question(const TRecoveryEntry &AEntry)
{
    // Time fills the first placeholder and the name the second, e.g. "(new layout)" for a layout
    // never saved.
    return CQuestion.arg(TimeText(AEntry), NameText(AEntry));
}

void TRecoverySession::OfferRecovery()
{
    const QList<TRecoveryEntry> entries = FStore.DeadCopies();
    // Turns true once a copy is restored, the user answers Later, or Restore stops at the discard
    // confirmation; from then on each remaining entry is only released.
    bool done = false;
    for (const TRecoveryEntry &entry : entries) {
        // One document at a time: the others wait for the next start.
        if (done) {
            FStore.Release(entry);
            continue;
        }
        Note(QStringLiteral("Left behind: %1 (%2)").arg(entry.CopyFilename, entry.Info.DocumentFilename));
        // A damaged entry is set aside and reported without a question, and the loop goes on,
        // since nothing was restored.
        if (!entry.Damage.isEmpty()) {
            ReportDamaged(entry, entry.Damage);
            continue;
        }
        FDlg.Msg(Question(entry));
        FDlg.Button(QStringLiteral("Restore"), -1, FDlg.ButtonYesColor, CMrRestore);
        FDlg.Button(QStringLiteral("Discard"), -1, FDlg.ButtonNoColor, CMrDiscard);
        FDlg.Button(QStringLiteral("Later"), -1, FDlg.ButtonCloseColor, CMrLater);
        // Any result other than the three buttons' values, including a closed dialog, falls to the
        // default branch.
        switch (FDlg.ShowMr()) {
        case CMrRestore:
            // A failed load returns false, so the next copy is still offered.
            done = Restore(entry);
            break;
        case CMrDiscard:
            // Discarding leaves done false, so the next copy is asked about too.
            FStore.Discard(entry);
            break;
        default: // Later, or the dialog was closed
            FStore.Release(entry);
            done = true;
            break;
        }
    }
}

bool TRecoverySession::Restore(const TRecoveryEntry &AEntry)
{
    TuFileDialog &files = FCommands.FileDialog();
    // If the user keeps the current changes, the copy is released and true returned, which ends
    // OfferRecovery's questions for this start.
    if (!files.ConfirmDiscardChanges()) {
        FStore.Release(AEntry);
        return true;
    }
    // The current page's text, taken before loading, is the undo base when no readable saved file
    // exists.
    const QString before = FView.SaveToText(false, false);
    const QString failure = TuRecoveryCopy::Load(FView, AEntry.CopyFilename);
    if (!failure.isEmpty()) {
        // The document shown before stays as it was, with its file.
        ReportDamaged(AEntry, failure);
        return false;
    }
    const QString name = AEntry.Info.DocumentFilename;
    // The file name is changed only after a successful load, so a failed one leaves the dialog's
    // name as it was.
    if (name.isEmpty())
        files.ClearFilename();
    else
        files.SetOpenFilename(name);
    // Marked as changed: one step of the history leads from the saved file (or, without
    // one, the page before) to the restored work, so Undo shows what the file holds.
    const QString saved = SavedLayoutText(name);
    TuUndoStringList &history = *FView.UndoList();
    // The history becomes exactly two entries, the base text and then the restored text.
    history.Clear();
    history.AddUndo(saved.isEmpty() ? before : saved);
    history.AddUndo(FView.SaveToText(false, false));
    FCommands.Update();
    // The store adopts the entry only once the view holds its content.
    FStore.Adopt(AEntry);
    if (OnOpenDesigner)
        OnOpenDesigner();
    // This designer's own copy replaces the one restored (which goes once it is written).
    FAutosave.SaveNow();
    Note(QStringLiteral("Restored %1 as %2").arg(AEntry.CopyFilename, name));
    return true;
}

QString TRecoverySession::SavedLayoutText(const QString &AFilename) const
{
    QFile file(AFilename);
    // An empty name or an unreadable file gives the empty text, which makes Restore fall back to
    // the page before.
    if (AFilename.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    try {
        const QString text = TKvLayoutFile::ReadLayoutText(file);
        // Only a V3 layout text is used; any other version, or any exception while reading, also
        // gives the empty text.
        return TKvLayoutFile::VersionOf(text) == TKvLayoutFile::VersionV3 ? text : QString();
    } catch (...) {
        return QString();
    }
}

void TRecoverySession::ReportDamaged(const TRecoveryEntry &AEntry, const QString &AReason)
{
    // KeepAside returns the path under which the copy is kept, which the message shows with native
    // separators.
    const QString kept = FStore.KeepAside(AEntry);
    TuErrorPresenter::Show(FDlg.MainForm,
                           QStringLiteral("The work from %1 (%2) cannot be restored: %3<BR><BR>The recovery copy is "
                                          "kept as %4")
                               .arg(TimeText(AEntry), NameText(AEntry), AReason, QDir::toNativeSeparators(kept)));
}

void TRecoverySession::Note(const QString &ANote) const
{
    // Without an OnNote handler the note is dropped.
    if (OnNote)
        OnNote(ANote);
}
