/*
 * Picks the output format from the file's extension, then writes a bitmap through QImageWriter
 * into a QSaveFile, or hands PDF output to TPdfExport. A JPEG gets the bitmap's own pixels when
 * every pixel is fully covered, and otherwise a copy drawn over white by OnWhite. A PNG gets the
 * bitmap unchanged. A positive, finite DPI is stored as dots per meter before writing. PageImage
 * captures the view's page inside a TPageValuesScope, and ExportPage passes that capture and the
 * view's DPI to SaveToFile.
 */
#include "render/ImageExport.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "document/DocView.h"
#include "document/ImageSource.h"
#include "global/Errors.h"
#include "render/PageCompositor.h"
#include "render/PdfExport.h"

QByteArray TuImageExport::FormatOf(const QString &AFileName)
{
    // suffix() is the text after the last dot, so "a.tar.JPG" gives "jpg". A name without a dot
    // gives an empty suffix and thus an empty format.
    const QString ext = QFileInfo(AFileName).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QByteArrayLiteral("jpeg");
    if (ext == QLatin1String("png"))
        return QByteArrayLiteral("png");
    if (ext == QLatin1String("pdf"))
        return QByteArrayLiteral("pdf");
    return {};
}

namespace {

// A 32-bit image whose every pixel is fully covered (premultiplied or not, its bytes
// then read as RGB32).
bool IsOpaque(const QImage &AImage)
{
    const QImage::Format format = AImage.format();
    if (format == QImage::Format_RGB32)
        return true;
    // Other formats, such as indexed or 24-bit images, count as not opaque, so they go through
    // OnWhite, which converts them to RGB32.
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32)
        return false;
    for (int y = 0; y < AImage.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
        // ANDing every pixel of a line keeps the alpha byte at 0xFF only if each pixel's alpha is
        // 0xFF; a single pixel with alpha 0xFE clears a bit.
        QRgb all = 0xFF000000;
        for (int x = 0; x < AImage.width(); ++x)
            all &= line[x];
        if ((all & 0xFF000000) != 0xFF000000)
            return false;
    }
    return true;
}

} // namespace

QImage TuImageExport::OnWhite(const QImage &ABitmap)
{
    // A null result (memory short) is passed on unfilled; SaveToFile turns it into an error.
    QImage image = TuImageSource::NewImage(ABitmap.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter p(&image);
    // The white fill comes first, so drawImage's default source-over blending leaves white
    // wherever the bitmap is transparent.
    p.drawImage(0, 0, ABitmap);
    return image;
}

void TuImageExport::SaveToFile(const QImage &ABitmap, const QString &AFileName, int AJpegQuality, double ADpi)
{
    const QByteArray format = FormatOf(AFileName);
    if (format.isEmpty())
        throw EKvError(QStringLiteral("Cannot write image \"%1\": the file name must end with .jpg, .png or .pdf")
                           .arg(AFileName));
    if (ABitmap.isNull())
        throw EKvError(QStringLiteral("Cannot write image \"%1\": the image is empty").arg(AFileName));
    // A PDF is handled before any JPEG or PNG preparation and takes ADpi exactly as given.
    if (format == "pdf") {
        TPdfExport pdf(AFileName);
        pdf.AddPage(ABitmap, ADpi);
        pdf.Close();
        return;
    }
    QImage image;
    if (format == "jpeg" && IsOpaque(ABitmap)) {
        // Every pixel covered: the pixels as they are, without a copy on white.
        image = QImage(ABitmap.constBits(), ABitmap.width(), ABitmap.height(), ABitmap.bytesPerLine(),
                       QImage::Format_RGB32);
    } else if (format == "jpeg") {
        image = OnWhite(ABitmap);
        if (image.isNull())
            throw EKvError(QStringLiteral("Cannot write image \"%1\": not enough memory").arg(AFileName));
    } else {
        image = ABitmap;
    }
    // The JFIF density and the PNG pHYs chunk carry the page's resolution, so that a
    // printer or layout program sizes the page as designed.
    if (ADpi > 0 && std::isfinite(ADpi)) {
        // Example: 300 dpi / 0.0254 = 11811.02, which rounds to 11811 dots per meter. The clamp
        // keeps the value at least 1 and within half the int range.
        const int dpm = std::clamp(int(std::lround(ADpi / 0.0254)), 1, 0x7FFFFFFF / 2);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
    // QSaveFile writes a temporary file, and only commit() replaces the target; cancelWriting
    // drops the temporary so an existing file stays intact.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EKvError(QStringLiteral("Cannot write image \"%1\": %2").arg(AFileName, file.errorString()));
    QImageWriter writer(&file, format);
    if (format == "jpeg")
        writer.setQuality(std::clamp(AJpegQuality, 0, 100));
    if (!writer.write(image)) {
        file.cancelWriting();
        throw EKvError(QStringLiteral("Cannot write image \"%1\": %2").arg(AFileName, writer.errorString()));
    }
    if (!file.commit())
        throw EKvError(QStringLiteral("Cannot write image \"%1\": %2").arg(AFileName, file.errorString()));
}

QImage TuImageExport::PageImage(TDocView &AView)
{
    QImage page;
    TPageValuesScope values(AView);
    TPageCompositor::ScreenShot(AView, page);
    return page;
}

void TuImageExport::ExportPage(TDocView &AView, const QString &AFileName, int AJpegQuality)
{
    SaveToFile(PageImage(AView), AFileName, AJpegQuality, AView.DPI());
}
