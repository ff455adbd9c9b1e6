/*
 * Keeps recently used paths in FDataList, newest first, with FDisplayList holding each path's
 * shown name at the same index; every change edits both lists together and then rebuilds the
 * attached list control from them. Selecting a row queues a check through a one-shot timer, which
 * offers to drop an entry whose file no longer exists and then shows the selected path in the
 * label.
 */
#include "editor/files/Mru.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimer>

#include "editor/dialogs/Dlg.h"
#include "global/Path.h"
#include "global/Str.h"

TuMru::TuMru(QObject *AParent) : QObject(AParent), FDlg(TuDlgEx::CreateDlg()), FTimer(new QTimer(this))
{
    // The check runs after the selection event, so the question never interrupts it.
    FTimer->setSingleShot(true);
    FTimer->setInterval(1);
    connect(FTimer, &QTimer::timeout, this, &TuMru::CheckSelection);
}

TuMru::~TuMru() = default;

void TuMru::InitStyle(const TuDlgEx &ADlg)
{
    FDlg->AssignStyle(ADlg);
}

QString TuMru::DisplayName(const QString &APath) const
{
    return FShowFilenamesWithoutPath ? TuPath::ExtractFileNameWithoutExt(APath) : APath;
}

void TuMru::AddToTop(const QString &APath)
{
    // indexOf compares whole strings exactly, so a path listed in other letter case counts as new;
    // removing at the same index in both lists keeps them parallel.
    const int index = FDataList.indexOf(APath);
    if (index >= 0) {
        FDataList.removeAt(index);
        FDisplayList.removeAt(index);
    }
    FDataList.prepend(APath);
    FDisplayList.prepend(DisplayName(APath));
    Trim();
    FillListBox();
    // Selecting row 0 happens outside any signal blocker, so it can queue the selection check,
    // which then shows the new top path in the label.
    if (FListBox)
        FListBox->setCurrentRow(0);
    Changed();
}

void TuMru::Delete(const QString &APath)
{
    const int index = FDataList.indexOf(APath);
    if (index < 0)
        return;
    FDataList.removeAt(index);
    FDisplayList.removeAt(index);
    FillListBox();
}

void TuMru::Clear()
{
    FDataList.clear();
    FDisplayList.clear();
    FillListBox();
    Changed();
}

QString TuMru::CommaText() const
{
    return TuStr::ListToCommaText(FDataList);
}

void TuMru::SetCommaText(const QString &AValue)
{
    FDataList.clear();
    FDisplayList.clear();
    const QStringList paths = TuStr::CommaTextToList(AValue);
    // Walking backwards and prepending keeps each path at its first occurrence: for "a,b,a" the
    // steps give [a], then [b,a], then [a,b].
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        FDataList.removeAll(*it);
        FDataList.prepend(*it);
    }
    for (const QString &path : std::as_const(FDataList))
        FDisplayList.append(DisplayName(path));
    Trim();
    FillListBox();
    Changed();
}

void TuMru::SetMax(int AValue)
{
    FMax = AValue;
    Trim();
    FillListBox();
}

void TuMru::SetShowFilenamesWithoutPath(bool AValue)
{
    FShowFilenamesWithoutPath = AValue;
    for (int i = 0; i < FDataList.size(); ++i)
        FDisplayList[i] = DisplayName(FDataList[i]);
    FillListBox();
}

void TuMru::Trim()
{
    // A Max of zero or less means no limit; with Max 2 and three entries, the oldest one is
    // dropped.
    while (FMax > 0 && FDataList.size() > FMax) {
        FDataList.removeLast();
        FDisplayList.removeLast();
    }
}

QListWidget *TuMru::ListBox() const
{
    return FListBox;
}

QLabel *TuMru::Text() const
{
    return FText;
}

void TuMru::SetText(QLabel *AText)
{
    FText = AText;
}

void TuMru::SetListBox(QListWidget *AListBox)
{
    // The old control's signals to this object are cut, so its selection no longer starts checks.
    if (FListBox)
        disconnect(FListBox, nullptr, this, nullptr);
    FListBox = AListBox;
    if (!FListBox)
        return;
    FillListBox();
    connect(FListBox, &QListWidget::itemSelectionChanged, this, &TuMru::ListSelectionChanged);
}

void TuMru::FillListBox()
{
    if (!FListBox)
        return;
    // Blocking signals keeps the rebuild from queueing a selection check.
    const QSignalBlocker block(FListBox);
    FListBox->clear();
    for (int i = 0; i < FDataList.size(); ++i) {
        auto *item = new QListWidgetItem(FDisplayList[i], FListBox);
        item->setToolTip(FDataList[i]);
    }
}

QString TuMru::SelectedPath() const
{
    if (!FListBox)
        return {};
    const QList<QListWidgetItem *> selected = FListBox->selectedItems();
    if (selected.isEmpty())
        return {};
    // Rows are built in list order, so a row number is also the index into FDataList; value gives
    // an empty string for a row out of range.
    return FDataList.value(FListBox->row(selected.constFirst()));
}

void TuMru::ListSelectionChanged()
{
    FTimer->start();
}

void TuMru::CheckSelection()
{
    FTimer->stop();
    const QString path = SelectedPath();
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        if (FText)
            FText->setText(path);
        QString question = FDialogTextMruFileDoesNotExist;
        question.replace(QLatin1String("%s"), path);
        FDlg->MainForm = Host ? Host->window() : TuDlgEx::AppMainForm();
        if (FDlg->MsgYesNo(question).Show())
            Delete(path);
        if (FListBox) {
            // Clearing under a blocker keeps the check from queueing itself again; the label below
            // then shows the now empty selection.
            const QSignalBlocker block(FListBox);
            FListBox->clearSelection();
            FListBox->setCurrentRow(-1);
        }
    }
    if (FText)
        FText->setText(SelectedPath());
    Changed();
}

void TuMru::Changed()
{
    if (OnChange)
        OnChange();
}
