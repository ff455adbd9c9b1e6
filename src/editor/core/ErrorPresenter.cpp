#include "editor/core/ErrorPresenter.h"

#include <QWidget>
#include <memory>

#include "editor/dialogs/Dlg.h"

void TuErrorPresenter::Show(QWidget *AHost, const QString &AMessage, const QString &ADetail)
{
    try {
        const std::unique_ptr<TuDlg> dlg = TuDlgEx::CreateDlg();
        // An overlay on a window nobody sees would wait for ever.
        QWidget *window = AHost ? AHost->window() : nullptr;
        dlg->MainForm = window && window->isVisible() ? window : nullptr;
        const QString text = ADetail.isEmpty() ? AMessage : AMessage + QStringLiteral("<BR><BR>") + ADetail;
        dlg->MsgOK(CTitle, text).ShowWarning();
    } catch (...) {
        // Nothing more can be told.
    }
}
