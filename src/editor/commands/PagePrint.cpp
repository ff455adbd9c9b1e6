/*
 * Converts the page's pixel size and DPI to points, sizes the printer's page to match, and draws
 * the exported picture on it. Print reads the printer's layout and resolution back, so the picture
 * follows whatever paper the printer ends up with.
 */
#include "editor/commands/PagePrint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "document/DocView.h"
#include "global/Errors.h"
#include "render/ImageExport.h"

namespace {

// Points (1/72 inch) of the page at its resolution.
QSizeF PhysicalSize(const TDocView &AView)
{
    const TDocument &page = *AView.Document();
    // A DPI of zero or less falls back to 300; 2480×3508 pixels at 300 DPI give 595.2×841.92
    // points.
    const double dpi = AView.DPI() > 0 ? AView.DPI() : 300;
    return QSizeF(page.Width() * 72.0 / dpi, page.Height() * 72.0 / dpi);
}

} // namespace

void TuPagePrint::SetupPrinter(QPrinter &APrinter, const TDocView &AView)
{
    const QSizeF size = PhysicalSize(AView);
    // Named sizes (A4, Letter) are found by the printer; any other is custom.
    const QPageSize pageSize(size.width() <= size.height() ? size : size.transposed(), QPageSize::Point, QString(),
                             QPageSize::FuzzyMatch);
    APrinter.setPageLayout(QPageLayout(pageSize,
                                       size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF()));
    // Full-page mode puts the origin at the paper's corner, so the centring below uses the whole
    // sheet.
    APrinter.setFullPage(true);
}

void TuPagePrint::Print(const TDocView &AView, const QImage &APage, QPrinter &APrinter)
{
    const QImage &page = APage;
    if (page.isNull())
        throw EKvError(QStringLiteral("Cannot print: the page is empty"));
    const QImage onWhite = TuImageExport::OnWhite(page);
    // A null result is reported as a memory failure.
    if (onWhite.isNull())
        throw EKvError(QStringLiteral("Cannot print: not enough memory"));
    QPainter painter;
    if (!painter.begin(&APrinter))
        throw EKvError(QStringLiteral("Cannot print on \"%1\"").arg(APrinter.printerName()));
    // Device pixels of the paper and of the page at its physical size.
    const QRectF paper = APrinter.pageLayout().fullRectPixels(APrinter.resolution());
    const QSizeF points = PhysicalSize(AView);
    QSizeF target(points.width() * APrinter.resolution() / 72.0, points.height() * APrinter.resolution() / 72.0);
    // Limited to 1, so the page never grows: a 2480-pixel target on 2000-pixel paper gives 0.806.
    const double shrink = std::min({1.0, paper.width() / target.width(), paper.height() / target.height()});
    target *= shrink;
    // Centres the picture on the paper.
    const QPointF origin(paper.left() + (paper.width() - target.width()) / 2,
                         paper.top() + (paper.height() - target.height()) / 2);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(origin, target), onWhite);
    painter.end();
}
