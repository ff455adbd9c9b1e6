#include "editor/dialogs/DlgProgressSink.h"

#include <QCoreApplication>
#include <algorithm>

#include "editor/dialogs/Dlg.h"

TDlgProgressSink::TDlgProgressSink(QWidget *AHost) : FDlg(TuDlgEx::CreateDlg())
{
    if (AHost)
        FDlg->MainForm = AHost;
}

TDlgProgressSink::~TDlgProgressSink() = default;

void TDlgProgressSink::Start(const QString &ATitle, const QString &AMessage, int ATotal)
{
    FDlg->MsgCancel(ATitle, AMessage).ProgressBar(0, std::max(1, ATotal), 0);
    FDlg->ShowAsync();
}

void TDlgProgressSink::Step(const QString &AText)
{
    FDlg->ProgressInc(AText, 1);
}

void TDlgProgressSink::SetMessage(const QString &AText)
{
    FDlg->SetMessageText(AText);
}

bool TDlgProgressSink::Cancelled()
{
    return FDlg->ModalResult() != mrNone;
}

void TDlgProgressSink::ProcessEvents()
{
    QCoreApplication::processEvents();
}

QString TDlgProgressSink::RemainingTimeText()
{
    return FDlg->ProgressRemainingTimeAsStr();
}

void TDlgProgressSink::Finish()
{
    // Runs from the engine's clean-up, also while an error passes: it must not throw.
    // The panel's builder has no callbacks, so there is no error to lose.
    try {
        if (FDlg->IsShown())
            FDlg->HideAsync();
    } catch (...) {
    }
}
