/*
 * Builds the developer panel as two read-only text columns side by side: diagnostics on the left,
 * the log on the right. The panel makes none of its text itself. Refresh pulls diagnostics from
 * the OnDiagnostics callback, the copy button pulls layout text from OnLayoutText, and Log is fed
 * by whoever holds the panel. Either callback may stay empty, and then its button does nothing.
 */
#include "app/FormDeveloper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

TFormDeveloper::TFormDeveloper(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FormDeveloper"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Diagnostics")));
    FDiagnostics = new QPlainTextEdit;
    FDiagnostics->setObjectName(QStringLiteral("DeveloperDiagnostics"));
    FDiagnostics->setReadOnly(true);
    left->addWidget(FDiagnostics, 1);
    auto *buttons = new QHBoxLayout;
    auto *refresh = new QPushButton(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("DeveloperRefresh"));
    connect(refresh, &QPushButton::clicked, this, &TFormDeveloper::Refresh);
    auto *copy = new QPushButton(QStringLiteral("Copy layout text"));
    copy->setObjectName(QStringLiteral("DeveloperCopyLayout"));
    // The callback is checked at click time, so it can be set after the panel is built; a click
    // before then copies nothing.
    connect(copy, &QPushButton::clicked, this, [this] {
        if (OnLayoutText)
            QGuiApplication::clipboard()->setText(OnLayoutText());
    });
    buttons->addWidget(refresh);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    left->addLayout(buttons);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Log")));
    FLog = new QPlainTextEdit;
    FLog->setObjectName(QStringLiteral("DeveloperLog"));
    FLog->setReadOnly(true);
    // Only the last 1000 lines are kept: older blocks are dropped as new ones arrive, so LogText
    // never returns more than that.
    FLog->setMaximumBlockCount(1000);
    right->addWidget(FLog, 1);
    layout->addLayout(right, 1);
}

void TFormDeveloper::Log(const QString &ALine)
{
    // A line reads like "14:03:07.250 message"; the trailing space in the format separates the
    // time from the text.
    FLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + ALine);
}

void TFormDeveloper::Refresh()
{
    // Without a callback the previous diagnostics text stays as it was.
    if (OnDiagnostics)
        FDiagnostics->setPlainText(OnDiagnostics());
}

QString TFormDeveloper::LogText() const
{
    return FLog->toPlainText();
}
