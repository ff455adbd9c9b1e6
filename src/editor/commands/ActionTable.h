#pragma once
// A table of named commands: each row gives the action's name, category, caption, hint,
// shortcuts, icon, whether it is possible now (the engine's check-only calls), whether
// it is on, what it does, and when the undo snapshot is taken. The table makes the
// QActions, runs them with their snapshots and hands every error to the error presenter,
// and recomputes enabled and checked states when asked (at idle time).
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;

enum class TUndoSnapshot { None, Before, After, BeforeAndAfter };

struct TActionRow
{
    QString Name; // object name of the action, e.g. "ActionFileNew"
    QString Category;
    QString Caption;
    QString Hint;
    QList<QKeySequence> Shortcuts;
    QString IconName; // freedesktop name, see TuIcons
    // On/off commands are checkable and dim their icon while off.
    bool Toggle = false;
    TUndoSnapshot Undo = TUndoSnapshot::None;
    std::function<bool()> Check;   // whether the command is possible now; empty: always
    std::function<bool()> Checked; // the on/off state of a toggle
    std::function<void()> Run;
};

class TuActionTable : public QObject
{
    Q_OBJECT
public:
    explicit TuActionTable(QObject *AParent = nullptr);
    ~TuActionTable() override;

    QAction *Add(TActionRow ARow);
    // nullptr when the table has no action of that name.
    QAction *Action(const QString &AName) const;
    QList<QAction *> Actions() const;
    // Runs the command as a trigger would (nothing when its check says no).
    void Execute(const QString &AName);

    // Enabled and checked states from the rows' checks.
    void Update();

    // Takes an undo snapshot of the document.
    std::function<void()> OnUndoAdd;
    // Runs before any command (e.g. to record a pending snapshot first).
    std::function<void()> OnBeforeRun;
    // Runs after every command instead of Update (an owner that keeps more states).
    std::function<void()> OnAfterRun;
    // A command that fails is told over this widget's window, "Caption: reason".
    QWidget *ErrorHost = nullptr;

    // The hint followed by the first shortcut in the platform's notation.
    static QString HintWithShortcut(const QString &AHint, const QList<QKeySequence> &AShortcuts);

private:
    struct TEntry
    {
        TActionRow Row;
        QAction *Action = nullptr;
    };
    void Run(const TEntry &AEntry);
    void AfterRun();
    const TEntry *Find(const QString &AName) const;

    QList<TEntry *> FEntries;
};
