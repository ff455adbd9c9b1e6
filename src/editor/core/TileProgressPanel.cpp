/*
 * A frame that shows the tile worker's progress in its host's bottom-right corner. It is hidden
 * until the first ShowProgress. That call fills in the remaining count, the bar and the remaining
 * time, and on the first showing it sizes, places and raises itself. An event filter on the host
 * calls Place again on every resize, so the panel stays in the corner. Cancel only emits
 * CancelClicked; stopping the work is left to the listener.
 */
#include "editor/core/TileProgressPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "composite/CompositeTiles.h"
#include "global/ProgressSink.h"

namespace {

// The gap, in pixels, between the panel and the host's right and bottom edges.
constexpr int CMargin = 12;

} // namespace

TTileProgressPanel::TTileProgressPanel(QWidget *AHost) : QFrame(AHost)
{
    setObjectName(QStringLiteral("TileProgress"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The panel and its button take no focus, so clicking Cancel leaves the keyboard focus where
    // it was.
    setFocusPolicy(Qt::NoFocus);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    auto *title = new QLabel(TuCompositeTiles::CTitle);
    title->setObjectName(QStringLiteral("TileProgressTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    FMessage = new QLabel(QStringLiteral("..."));
    FMessage->setObjectName(QStringLiteral("TileProgressMessage"));
    FBar = new QProgressBar;
    FBar->setObjectName(QStringLiteral("TileProgressBar"));
    FBar->setTextVisible(false);
    FBar->setFixedHeight(8);
    FText = new QLabel;
    FText->setObjectName(QStringLiteral("TileProgressText"));
    FCancel = new QPushButton(QStringLiteral("Cancel"));
    FCancel->setObjectName(QStringLiteral("TileProgressCancel"));
    FCancel->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(title, 0, 0);
    grid->addWidget(FMessage, 1, 0);
    grid->addWidget(FBar, 2, 0);
    grid->addWidget(FText, 3, 0);
    // Cancel spans all four rows of the second column, centred vertically beside the text.
    grid->addWidget(FCancel, 0, 1, 4, 1, Qt::AlignVCenter);
    grid->setColumnMinimumWidth(0, 200);
    connect(FCancel, &QPushButton::clicked, this, &TTileProgressPanel::CancelClicked);
    // Starts hidden; ShowProgress shows it.
    hide();
    if (AHost)
        AHost->installEventFilter(this);
}

void TTileProgressPanel::ShowProgress(int ADone, int ATotal, qint64 AElapsedMs)
{
    // At least 1, since a 0..0 range would turn the bar into a busy indicator.
    const int total = std::max(1, ATotal);
    // Example: ADone 30 of ATotal 120 shows 90 remaining and fills the bar to 30 of 120. More done
    // than the total shows 0 remaining and a full bar.
    FMessage->setText(TuCompositeTiles::CRemainingTiles.arg(std::max(0, ATotal - ADone)));
    FBar->setRange(0, total);
    FBar->setValue(std::clamp(ADone, 0, total));
    TProgressClock clock;
    // A fresh clock is made on every call from the total and the done count. It estimates the
    // remaining time from AElapsedMs.
    clock.Start(total, ADone);
    FText->setText(TuCompositeTiles::CRemainingTime.arg(TProgressClock::FormatRemaining(clock.RemainingMs(AElapsedMs))));
    // Sizing and placing happen only on the first showing; after that only host resizes move the
    // panel.
    if (isHidden()) {
        adjustSize();
        Place();
        show();
        raise();
    }
}

bool TTileProgressPanel::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Only the host's resizes matter, and the event still goes on to the host.
    if (AWatched == parent() && AEvent->type() == QEvent::Resize)
        Place();
    return QFrame::eventFilter(AWatched, AEvent);
}

void TTileProgressPanel::Place()
{
    const QWidget *host = parentWidget();
    if (!host)
        return;
    // Example: an 800 by 600 host and a 260 by 90 panel put the panel at 528, 498. In a host
    // smaller than the panel it is pinned at 0.
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    resize(size);
    move(std::max(0, host->width() - size.width() - CMargin), std::max(0, host->height() - size.height() - CMargin));
}
