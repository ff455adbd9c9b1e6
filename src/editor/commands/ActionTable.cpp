/*
 * Builds one QAction per command row and keeps the row beside it in a heap entry. A trigger, or
 * Execute by name, goes through Run, which asks the row's check, calls OnUndoAdd around the
 * command and turns any exception into a message over ErrorHost. After every run, including a
 * refused one, AfterRun lets the owner recompute states or falls back to Update, which asks each
 * row's Check and Checked. Entries are found by a linear search on the name, so of two rows with
 * the same name the first wins.
 */
#include "editor/commands/ActionTable.h"

#include <QAction>
#include <QWidget>

#include "editor/core/ErrorPresenter.h"
#include "editor/dialogs/Icons.h"
#include "global/Errors.h"

TuActionTable::TuActionTable(QObject *AParent) : QObject(AParent) {}

TuActionTable::~TuActionTable()
{
    // The entries are owned here; the QActions are children of this object and go with it.
    qDeleteAll(FEntries);
}

QString TuActionTable::HintWithShortcut(const QString &AHint, const QList<QKeySequence> &AShortcuts)
{
    // An empty hint stays empty instead of becoming a bare shortcut; otherwise e.g. "Save
    // document" with Ctrl+S becomes "Save document (Ctrl+S)" where the platform writes shortcuts
    // that way.
    if (AShortcuts.isEmpty() || AHint.isEmpty())
        return AHint;
    return QStringLiteral("%1 (%2)").arg(AHint, AShortcuts.constFirst().toString(QKeySequence::NativeText));
}

QAction *TuActionTable::Add(TActionRow ARow)
{
    // The row lives in a heap entry whose address never moves, because the trigger lambda below
    // keeps that pointer; the list holds only pointers.
    auto *entry = new TEntry{std::move(ARow), nullptr};
    const TActionRow &row = entry->Row;
    auto *action = new QAction(row.Caption, this);
    action->setObjectName(row.Name);
    // The tooltip falls back to the caption when the hint is empty; the status tip stays the bare
    // hint.
    action->setToolTip(HintWithShortcut(row.Hint.isEmpty() ? row.Caption : row.Hint, row.Shortcuts));
    action->setStatusTip(row.Hint);
    action->setShortcuts(row.Shortcuts);
    action->setProperty("category", row.Category);
    if (!row.IconName.isEmpty())
        action->setIcon(row.Toggle ? TuIcons::Toggle(row.IconName) : TuIcons::Get(row.IconName));
    action->setCheckable(row.Toggle);
    entry->Action = action;
    FEntries.append(entry);
    connect(action, &QAction::triggered, this, [this, entry] { Run(*entry); });
    return action;
}

QAction *TuActionTable::Action(const QString &AName) const
{
    const TEntry *entry = Find(AName);
    return entry ? entry->Action : nullptr;
}

QList<QAction *> TuActionTable::Actions() const
{
    QList<QAction *> list;
    for (const TEntry *entry : FEntries)
        list.append(entry->Action);
    return list;
}

const TuActionTable::TEntry *TuActionTable::Find(const QString &AName) const
{
    for (const TEntry *entry : FEntries)
        if (entry->Row.Name == AName)
            return entry;
    return nullptr;
}

void TuActionTable::Execute(const QString &AName)
{
    if (const TEntry *entry = Find(AName))
        Run(*entry);
}

void TuActionTable::Run(const TEntry &AEntry)
{
    const TActionRow &row = AEntry.Row;
    // Nothing of a command may reach Qt's event loop: a failure becomes a message.
    try {
        // Called before the check, so the owner's pending state is recorded even when the command
        // is then refused.
        if (OnBeforeRun)
            OnBeforeRun();
        // A refused command still refreshes the states, since they may no longer match what the
        // check just answered.
        if (row.Check && !row.Check()) {
            AfterRun();
            return;
        }
        // These flags decide whether OnUndoAdd runs before and/or after the command;
        // BeforeAndAfter calls it twice.
        const bool before = row.Undo == TUndoSnapshot::Before || row.Undo == TUndoSnapshot::BeforeAndAfter;
        const bool after = row.Undo == TUndoSnapshot::After || row.Undo == TUndoSnapshot::BeforeAndAfter;
        if (before && OnUndoAdd)
            OnUndoAdd();
        if (row.Run)
            row.Run();
        if (after && OnUndoAdd)
            OnUndoAdd();
    } catch (...) {
        TuErrorPresenter::Show(ErrorHost, QStringLiteral("%1: %2").arg(row.Caption, EKvError::CurrentReason()));
    }
    AfterRun();
}

void TuActionTable::AfterRun()
{
    try {
        if (OnAfterRun)
            OnAfterRun();
        else
            Update();
    } catch (...) {
        // The states are recomputed at the next idle time.
    }
}

void TuActionTable::Update()
{
    for (const TEntry *entry : FEntries) {
        bool enabled = true;
        bool checked = false;
        try {
            // A row without Check is enabled and one without Checked is off; a throwing query
            // disables the action and leaves it unchecked.
            enabled = !entry->Row.Check || entry->Row.Check();
            checked = entry->Row.Checked && entry->Row.Checked();
        } catch (...) {
            enabled = false;
        }
        entry->Action->setEnabled(enabled);
        // Only toggles get a checked state; other actions keep theirs untouched.
        if (entry->Row.Toggle)
            entry->Action->setChecked(checked);
    }
}
