#pragma once
// The recently used files: full paths newest first with the names shown for them, at
// most Max entries, optionally kept in step with a list control and a label that shows
// the selected entry's path. A selected entry whose file has vanished is offered for
// removal. The list lives only while the program runs.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QTimer;
class QWidget;
class TuDlg;
class TuDlgEx;

class TuMru : public QObject
{
    Q_OBJECT
public:
    explicit TuMru(QObject *AParent = nullptr);
    ~TuMru() override;

    // The question about a vanished file lies over AHost's window (nullptr: the main
    // window), in the style of ADlg.
    void InitStyle(const TuDlgEx &ADlg);
    QPointer<QWidget> Host;

    // Puts APath at the top (moving it there when listed, exact match) and selects it
    // in the list control; entries beyond Max fall off the bottom.
    void AddToTop(const QString &APath);
    void Delete(const QString &APath);
    void Clear();
    int Count() const { return FDataList.size(); }
    const QStringList &DataList() const { return FDataList; }
    const QStringList &DisplayList() const { return FDisplayList; }
    // Full paths as a comma list with only commas delimiting; setting it replaces the
    // list and keeps the order.
    QString CommaText() const;
    void SetCommaText(const QString &AValue);

    // The list control kept in step with the entries (borrowed; nullptr detaches).
    QListWidget *ListBox() const;
    void SetListBox(QListWidget *AListBox);
    // The label that shows the selected entry's full path (borrowed).
    QLabel *Text() const;
    void SetText(QLabel *AText);
    // Full path of the entry selected in the list control, or empty.
    QString SelectedPath() const;

    int Max() const { return FMax; }
    void SetMax(int AValue);
    bool ShowFilenamesWithoutPath() const { return FShowFilenamesWithoutPath; }
    void SetShowFilenamesWithoutPath(bool AValue);

    QString FDialogTextMruFileDoesNotExist = QStringLiteral(
        "Confirmation|Selected file \"%s\" does not exist. Do you want to remove this entry from list?");
    std::function<void()> OnChange;

private:
    QString DisplayName(const QString &APath) const;
    void Trim();
    void FillListBox();
    void ListSelectionChanged();
    void CheckSelection();
    void Changed();

    std::unique_ptr<TuDlg> FDlg;
    QStringList FDataList;
    QStringList FDisplayList;
    int FMax = 50;
    bool FShowFilenamesWithoutPath = true;
    QPointer<QListWidget> FListBox;
    QPointer<QLabel> FText;
    QTimer *FTimer;
};
