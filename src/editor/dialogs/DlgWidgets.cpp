/*
 * Draws the dialog builder's own widgets with QPainter, turning each ARGB value into a QColor
 * through one helper. The veil sits over a host widget and swallows mouse, wheel and key events.
 * It paints a translucent wash and the box's shadow. While a box is set and until Release, it
 * pulls the focus back into the box whenever the focus lands elsewhere in the host, unless a later
 * veil on the same host holds it. The content area and the separate window pass plain keys and
 * close requests to callbacks set by the builder. The progress bar fills in proportion to its
 * value, or in busy mode moves a block on a timer that runs only while it is shown, and the swatch
 * flow places its children in a grid sized from its width.
 */
#include "editor/dialogs/DlgWidgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// QColor::fromRgba reads the value as 0xAARRGGBB, so 0xFFA9A9A9 is an opaque grey and a leading 00
// is fully transparent.
QColor Argb(TAlphaColor AColor)
{
    return QColor::fromRgba(AColor);
}

} // namespace

void TDlgContent::keyPressEvent(QKeyEvent *AEvent)
{
    // The keypad flag is masked out so that keypad Enter counts as plain; any Shift, Ctrl, Alt or
    // Meta sends the key to the normal handler instead.
    const bool plain = (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // The key is consumed only when the callback returns true; otherwise QWidget's handler lets it
    // travel on to the parent.
    if (plain && OnKey && OnKey(AEvent->key())) {
        AEvent->accept();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

TDlgButton::TDlgButton(const QString &AText, int AWidth, TAlphaColor ATint, TAlphaColor ATextColor,
                       int AModalResult, QWidget *AParent)
    : QPushButton(AText, AParent), FTint(ATint), FTextColor(ATextColor), FModalResult(AModalResult)
{
    // Enter is the builder's: the focused button or else the default one.
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Twenty pixels of padding around the caption; e.g. asked for 70 with a caption 90 wide, the
    // button becomes 110 wide.
    const int textWidth = fontMetrics().horizontalAdvance(AText) + 20;
    setFixedSize(std::max(AWidth, textWidth), CHeight);
}

void TDlgButton::SetStyleLookup(const QString &ALookup)
{
    // An empty lookup switches the custom painting in paintEvent back on.
    FStyled = !ALookup.isEmpty();
    setProperty("styleLookup", ALookup);
}

void TDlgButton::paintEvent(QPaintEvent *AEvent)
{
    if (FStyled) {
        QPushButton::paintEvent(AEvent);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled fades the tint to 45% of its alpha, pressed darkens it, and hover lightens it by
    // 10%; the cases are checked in that order, so a disabled button never shows hover.
    QColor fill = Argb(FTint);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.45f);
    else if (isDown())
        fill = fill.darker(118);
    else if (underMouse())
        fill = fill.lighter(110);
    // The half-pixel inset keeps the antialiased edge inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
    // The focus ring is a half-transparent white outline inset three pixels from the edge.
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    }
    QColor textColor = Argb(FTextColor);
    if (!isEnabled())
        textColor.setAlphaF(textColor.alphaF() * 0.6f);
    p.setPen(textColor);
    // TextShowMnemonic draws an ampersand in the caption as an underline under the next letter
    // rather than as text.
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

TDlgButtonBar::TDlgButtonBar(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("DlgButtonBar"));
    setFixedHeight(CHeight);
}

void TDlgButtonBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Only the top one-pixel row is painted; the rest of the bar is left to whatever lies beneath
    // it.
    p.fillRect(QRect(0, 0, width(), 1), Argb(0xFFA9A9A9));
}

TDlgTitleBar::TDlgTitleBar(const QString &ATitle, TAlphaColor AColor, TAlphaColor ATextColor, QWidget *AParent)
    : QWidget(AParent), FColor(AColor)
{
    setObjectName(QStringLiteral("DlgTitleBar"));
    // An empty title collapses the bar to zero height; the label is still created.
    setFixedHeight(ATitle.isEmpty() ? 0 : CHeight);
    // CR LF pairs become spaces so that a two-line caption fits on the single line; a lone LF is
    // left as it is.
    auto *title = new QLabel(QString(ATitle).replace(QLatin1String("\r\n"), QLatin1String(" ")), this);
    title->setObjectName(QStringLiteral("DlgTitle"));
    // Plain text keeps a title that looks like markup from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, Argb(ATextColor));
    title->setPalette(pal);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(title);
}

void TDlgTitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Argb(FColor));
}

TDlgVeil::TDlgVeil(QWidget *AHost) : QWidget(AHost)
{
    setObjectName(QStringLiteral("DlgVeil"));
    // Mouse events that the veil does not handle go no further up to the host.
    setAttribute(Qt::WA_NoMousePropagation);
    // Application-wide focus changes are watched; the connection is kept so that Release can cut
    // it.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, &TDlgVeil::FocusChanged);
}

TDlgVeil::~TDlgVeil()
{
    Release();
}

void TDlgVeil::Release()
{
    disconnect(FFocusWatch);
    // With no box, FocusChanged returns at once and paintEvent draws only the wash.
    FBox = nullptr;
}

void TDlgVeil::FocusChanged(QWidget *AOld, QWidget *ANow)
{
    QWidget *host = parentWidget();
    // The focus is pulled back only when there is a new focus widget and a box, the veil is
    // visible, and the widget lies inside the host, outside this veil and outside any later veil.
    if (!ANow || !FBox || !isVisible() || !host || !host->isAncestorOf(ANow) || isAncestorOf(ANow) ||
        CoveredByLaterVeil(ANow))
        return;
    // Tab past the last control wraps to the first, Shift+Tab before the first to the last.
    const QList<QWidget *> chain = BoxFocusChain();
    QWidget *target = FBox;
    if (!chain.isEmpty()) {
        target = chain.first();
        // Focus leaving from inside the box wraps at either end and otherwise returns to the
        // control it left; focus arriving from outside the box goes to the first control, and with
        // no controls to the box itself.
        if (AOld && FBox->isAncestorOf(AOld))
            target = AOld == chain.last() ? chain.first() : AOld == chain.first() ? chain.last() : AOld;
    }
    target->setFocus(Qt::OtherFocusReason);
}

// Another dialog shown over this one (a later veil on the same host) owns the focus.
bool TDlgVeil::CoveredByLaterVeil(QWidget *AWidget) const
{
    // Siblings after this one in the host's child list count as later; siblings that are not veils
    // are skipped by the cast.
    const QObjectList &siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
        auto *veil = dynamic_cast<TDlgVeil *>(siblings.at(i));
        if (veil && veil->isAncestorOf(AWidget))
            return true;
    }
    return false;
}

QList<QWidget *> TDlgVeil::BoxFocusChain() const
{
    QList<QWidget *> chain;
    // The chain is a ring through the whole window; the step limit only guards a broken one.
    int steps = 0;
    // Follows the window's tab order from the box's successor until the ring comes back to the
    // box, keeping only the box's visible, enabled descendants that accept Tab.
    for (QWidget *w = FBox->nextInFocusChain(); w && w != FBox && ++steps < 100000; w = w->nextInFocusChain())
        if (FBox->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(FBox) && w->isEnabled())
            chain.append(w);
    return chain;
}

void TDlgVeil::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255, 0xA0));
    if (!FBox || !FBox->isVisible())
        return;
    // A soft shadow of opacity 0.5 below and right of the box: nested rounded
    // rectangles whose alphas add up to half opacity under the box.
    constexpr int CSpread = 8;
    constexpr double COpacity = 0.5;
    // Each layer's alpha a satisfies 1 - (1 - a)^8 = 0.5, so a is about 0.083, or 21 of 255, and
    // the eight layers stacked give half opacity.
    const double layer = 1.0 - std::pow(1.0 - COpacity, 1.0 / CSpread);
    // The shadow is offset two pixels right and three down from the box's geometry.
    const QRectF box = QRectF(FBox->geometry()).translated(2, 3);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, qRound(layer * 255)));
    for (int i = CSpread; i >= 1; --i) {
        // Grow runs from 4 for i = 8 down to -3 for i = 1, so the outer layers reach past the box
        // and overlap less and less, which gives the soft fade; corner radii stay at least 1.
        const double grow = i - CSpread / 2.0;
        p.drawRoundedRect(box.adjusted(-grow, -grow, grow, grow), std::max(1.0, grow + 2), std::max(1.0, grow + 2));
    }
}

void TDlgVeil::mousePressEvent(QMouseEvent *AEvent)
{
    // Accepting the event stops it here, so clicks on the wash do nothing.
    AEvent->accept();
}

void TDlgVeil::mouseReleaseEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
}

void TDlgVeil::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
}

void TDlgVeil::wheelEvent(QWheelEvent *AEvent)
{
    // Scrolling over the wash does not reach the host.
    AEvent->accept();
}

// Keys the dialog's controls leave alone stop here instead of reaching the designer.
void TDlgVeil::keyPressEvent(QKeyEvent *AEvent)
{
    AEvent->accept();
}

void TDlgVeil::keyReleaseEvent(QKeyEvent *AEvent)
{
    AEvent->accept();
}

TDlgProgressBar::TDlgProgressBar(bool ABusy, QWidget *AParent) : QWidget(AParent), FBusy(ABusy)
{
    setFixedHeight(CHeight);
    FText = new QLabel(this);
    FText->setObjectName(QStringLiteral("DlgProgressText"));
    FText->setTextFormat(Qt::PlainText);
    FText->setAlignment(Qt::AlignCenter);
    QPalette pal = FText->palette();
    // White text shows over both the grey track and the green chunk.
    pal.setColor(QPalette::WindowText, Qt::white);
    FText->setPalette(pal);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(FText);
    // Busy mode hides the text.
    FText->setVisible(!ABusy);
    // At 30 ms a tick, the 200 phases of one sweep right and back take about six seconds.
    FTimer.setInterval(30);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
        FPhase = (FPhase + 1) % 200;
        update();
    });
}

// The setters only store and repaint; paintEvent clamps the value into range.
void TDlgProgressBar::SetMin(int AValue)
{
    FMin = AValue;
    update();
}

void TDlgProgressBar::SetMax(int AValue)
{
    FMax = AValue;
    update();
}

void TDlgProgressBar::SetValue(int AValue)
{
    FValue = AValue;
    update();
}

QString TDlgProgressBar::Text() const
{
    return FText->text();
}

void TDlgProgressBar::SetText(const QString &AText)
{
    // The label repaints itself, so no update is needed here.
    FText->setText(AText);
}

void TDlgProgressBar::SetValueAndText(int AValue, const QString &AText)
{
    FValue = AValue;
    FText->setText(AText);
    update();
}

void TDlgProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath track;
    track.addRoundedRect(r, 3, 3);
    p.fillPath(track, Argb(0xFF8C8C8C));
    QRectF chunk;
    if (FBusy) {
        // A quarter of the width sweeping right and back.
        const double w = r.width() / 4;
        // Step rises 0 to 100 and falls back; e.g. with a 200-wide bar the block is 50 wide and at
        // step 50 starts 75 pixels in, and at step 100 touches the right end.
        const int step = FPhase < 100 ? FPhase : 200 - FPhase;
        chunk = QRectF(r.left() + (r.width() - w) * step / 100.0, r.top(), w, r.height());
    } else {
        // The span is taken in double so Max - Min cannot overflow int; a span of zero or less
        // shows an empty bar, and e.g. min 0, max 100, value 30 fills 30% of the width.
        const double span = double(FMax) - FMin;
        const double part = span > 0 ? std::clamp((double(FValue) - FMin) / span, 0.0, 1.0) : 0.0;
        chunk = QRectF(r.left(), r.top(), r.width() * part, r.height());
    }
    // Clipping to the rounded track trims the chunk's square corners.
    p.setClipPath(track);
    p.fillRect(chunk, Argb(0xFF52B250));
}

void TDlgProgressBar::showEvent(QShowEvent *AEvent)
{
    // The timer runs only while the bar is shown and resumes from the phase where it stopped.
    if (FBusy)
        FTimer.start();
    QWidget::showEvent(AEvent);
}

void TDlgProgressBar::hideEvent(QHideEvent *AEvent)
{
    FTimer.stop();
    QWidget::hideEvent(AEvent);
}

void DlgPaintChecker(QPainter &APainter, const QRect &ARect)
{
    constexpr int CCell = 6;
    APainter.save();
    APainter.setClipRect(ARect);
    APainter.fillRect(ARect, QColor(0xFF, 0xFF, 0xFF));
    // Cells are six pixels; every other row is shifted by one cell, so grey cells alternate with
    // white, and the clip trims cells that run past the right or bottom edge.
    for (int y = ARect.top(); y <= ARect.bottom(); y += CCell)
        for (int x = ARect.left() + ((y - ARect.top()) / CCell % 2) * CCell; x <= ARect.right(); x += 2 * CCell)
            APainter.fillRect(QRect(x, y, CCell, CCell), QColor(0xCC, 0xCC, 0xCC));
    APainter.restore();
}

TDlgColorPreview::TDlgColorPreview(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("DlgColorPreview"));
    setMinimumHeight(36);
}

void TDlgColorPreview::SetColor(TAlphaColor AColor)
{
    FColor = AColor;
    update();
}

void TDlgColorPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The one-pixel inset keeps the outline drawn by drawRect inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    DlgPaintChecker(p, r);
    // The colour's alpha lets the checkerboard show through.
    p.fillRect(r, Argb(FColor));
    p.setPen(Argb(0xFFA9A9A9));
    p.drawRect(r);
}

TDlgSwatch::TDlgSwatch(TAlphaColor AColor, QWidget *AParent) : QAbstractButton(AParent), FColor(AColor)
{
    setFixedSize(CSize, CSize);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Without focus, swatches stay out of the tab chain and so out of the veil's focus chain.
    setFocusPolicy(Qt::NoFocus);
    // The tooltip is the colour as eight uppercase hex digits, e.g. #FFA9A9A9.
    setToolTip(QStringLiteral("#%1").arg(AColor, 8, 16, QLatin1Char('0')).toUpper());
}

void TDlgSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, Argb(FColor));
    p.setPen(underMouse() ? QColor(0x30, 0x30, 0x30) : Argb(0xFFA9A9A9));
    p.drawRect(r);
}

int TDlgSwatchFlow::Columns(int AWidth) const
{
    // One gap is added because the last column needs none after it; e.g. width 68 gives (68 + 2) /
    // 23 = 3 columns, and any narrower width still gives one.
    return std::max(1, (AWidth + TDlgSwatch::CGap) / (TDlgSwatch::CSize + TDlgSwatch::CGap));
}

int TDlgSwatchFlow::heightForWidth(int AWidth) const
{
    const int count = int(children().size());
    // Rows are rounded up; e.g. 25 children at width 230 make 10 columns and 3 rows, so 69 pixels
    // high, the trailing gap included.
    const int rows = (count + Columns(AWidth) - 1) / Columns(AWidth);
    return rows * (TDlgSwatch::CSize + TDlgSwatch::CGap);
}

QSize TDlgSwatchFlow::sizeHint() const
{
    // Ten swatches wide, 230 pixels.
    const int w = 10 * (TDlgSwatch::CSize + TDlgSwatch::CGap);
    return {w, heightForWidth(w)};
}

QSize TDlgSwatchFlow::minimumSizeHint() const
{
    return {TDlgSwatch::CSize, TDlgSwatch::CSize};
}

void TDlgSwatchFlow::resizeEvent(QResizeEvent *)
{
    const int columns = Columns(width());
    int i = 0;
    for (QObject *child : children())
        if (auto *w = qobject_cast<QWidget *>(child)) {
            const int step = TDlgSwatch::CSize + TDlgSwatch::CGap;
            // Row-major placement; e.g. with 10 columns the child at i = 12 goes to x 46, y 23.
            w->move(i % columns * step, i / columns * step);
            ++i;
        }
}

TDlgWindow::TDlgWindow(QWidget *AOwner, bool AResizable) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("DlgWindow"));
    // A resizable window gets the normal frame with minimize and maximize; otherwise a fixed-size
    // dialog with only the title and the close button.
    Qt::WindowFlags flags = AResizable
                                ? Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                                : Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                      Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
}

void TDlgWindow::closeEvent(QCloseEvent *AEvent)
{
    // With no callback the window closes; a callback that returns false keeps it open.
    if (!OnCloseRequest || OnCloseRequest())
        AEvent->accept();
    else
        AEvent->ignore();
}
