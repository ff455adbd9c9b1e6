#pragma once
// The hidden developer panel: where the application keeps its files, what the
// dashboard did, and the state of the document. No product function depends on it;
// it is the only place diagnostic output goes.
#include <QWidget>
#include <functional>

class QPlainTextEdit;

class TFormDeveloper : public QWidget
{
    Q_OBJECT
public:
    explicit TFormDeveloper(QWidget *AParent = nullptr);

    // Adds a timestamped line to the log (kept while the program runs).
    void Log(const QString &ALine);
    // The current diagnostics text, asked for on Refresh.
    std::function<QString()> OnDiagnostics;
    // The layout text of the document, for "Copy layout text".
    std::function<QString()> OnLayoutText;

    void Refresh();
    QString LogText() const;

private:
    QPlainTextEdit *FDiagnostics;
    QPlainTextEdit *FLog;
};
