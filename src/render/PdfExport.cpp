/*
 * Writes page images into a PDF through a QSaveFile, so the target file is replaced only when
 * Close commits it. The constructor opens that file and a QPdfWriter on it; the first AddPage
 * begins the single QPainter that draws every page, and each later page sets its layout and then
 * calls newPage. Close ends the painter and drops the writer before committing; the destructor
 * instead cancels the unfinished file.
 */
#include "render/PdfExport.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "global/Errors.h"
#include "render/ImageExport.h"

namespace {

// Device units of one point: the page rectangle is then the page size in points.
constexpr int CResolution = 72;

} // namespace

TPdfExport::TPdfExport(const QString &AFileName)
    : FFileName(AFileName), FFile(std::make_unique<QSaveFile>(AFileName))
{
    if (!FFile->open(QIODevice::WriteOnly))
        throw EKvError(QStringLiteral("Cannot write PDF \"%1\": %2").arg(AFileName, FFile->errorString()));
    FWriter = std::make_unique<QPdfWriter>(FFile.get());
    FWriter->setResolution(CResolution);
    FWriter->setCreator(QStringLiteral("Kavora"));
    FWriter->setTitle(QFileInfo(AFileName).completeBaseName());
}

TPdfExport::~TPdfExport()
{
    // The painter is ended before the writer and file it draws into are released.
    if (FPainter && FPainter->isActive())
        FPainter->end();
    FPainter.reset();
    FWriter.reset();
    // FFile is null only after a successful Close, which has already committed.
    if (FFile)
        FFile->cancelWriting();
}

void TPdfExport::AddPage(const QImage &ABitmap, double ADpi)
{
    if (ABitmap.isNull())
        throw EKvError(QStringLiteral("Cannot write PDF \"%1\": the page is empty").arg(FFileName));
    if (!(ADpi > 0))
        throw EKvError(QStringLiteral("Cannot write PDF \"%1\": the page has no DPI").arg(FFileName));
    // Example: 2480 x 3508 pixels at 300 DPI gives 595.2 x 841.92 points.
    const QPageSize size(QSizeF(ABitmap.width() * 72.0 / ADpi, ABitmap.height() * 72.0 / ADpi), QPageSize::Point,
                         QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF());
    // The layout is set before QPainter::begin so the first page gets its size; later pages set it
    // before newPage so the next page is made with it.
    if (FPageCount == 0) {
        FWriter->setPageLayout(layout);
        FPainter = std::make_unique<QPainter>();
        if (!FPainter->begin(FWriter.get()))
            throw EKvError(QStringLiteral("Cannot write PDF \"%1\"").arg(FFileName));
    } else {
        FWriter->setPageLayout(layout);
        FWriter->newPage();
    }
    const QImage page = ABitmap.hasAlphaChannel() ? TuImageExport::OnWhite(ABitmap) : ABitmap;
    if (page.isNull())
        throw EKvError(QStringLiteral("Cannot write PDF \"%1\": not enough memory").arg(FFileName));
    // The page box is whole points: the picture fills it, stretched by less than a point.
    FPainter->drawImage(QRectF(QPointF(0, 0), layout.fullRectPoints().size()), page);
    ++FPageCount;
}

void TPdfExport::Close()
{
    if (FPageCount == 0)
        throw EKvError(QStringLiteral("Cannot write PDF \"%1\": no pages").arg(FFileName));
    FPainter->end();
    FPainter.reset();
    FWriter.reset();
    if (!FFile->commit())
        throw EKvError(QStringLiteral("Cannot write PDF \"%1\": %2").arg(FFileName, FFile->errorString()));
    FFile.reset();
}
