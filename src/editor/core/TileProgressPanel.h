#pragma once
// The progress of the designer's tile worker: a small panel in the bottom right corner
// of the canvas ("Preparing tiles...", the tiles remaining, a bar, the remaining time
// and Cancel). It lies over the page without a veil, so the page and the panels take
// input as before.
#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

class TTileProgressPanel : public QFrame
{
    Q_OBJECT
public:
    // Lies in AHost's bottom right corner and follows its size.
    explicit TTileProgressPanel(QWidget *AHost);

    // Shows ADone of ATotal tiles made after AElapsedMs.
    void ShowProgress(int ADone, int ATotal, qint64 AElapsedMs);

signals:
    void CancelClicked();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void Place();

    QLabel *FMessage = nullptr;
    QProgressBar *FBar = nullptr;
    QLabel *FText = nullptr;
    QPushButton *FCancel = nullptr;
};
