#pragma once
// The engine's progress sink in the designer: the dialog builder's panel with a
// progress bar and a Cancel button, shown without blocking while tiles are prepared.
#include <memory>

#include "global/ProgressSink.h"

class QWidget;
class TuDlg;

class TDlgProgressSink final : public IProgressSink
{
public:
    // AHost: the window the panel lies over; nullptr means the application's main
    // window (and a separate window when there is none).
    explicit TDlgProgressSink(QWidget *AHost = nullptr);
    ~TDlgProgressSink() override;

    void Start(const QString &ATitle, const QString &AMessage, int ATotal) override;
    void Step(const QString &AText) override;
    void SetMessage(const QString &AText) override;
    // Any button pressed on the panel (its only one is Cancel).
    bool Cancelled() override;
    void ProcessEvents() override;
    QString RemainingTimeText() override;
    void Finish() override;

    TuDlg &Dlg() const { return *FDlg; }

private:
    std::unique_ptr<TuDlg> FDlg;
};
