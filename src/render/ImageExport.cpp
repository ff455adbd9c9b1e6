#include "render/ImageExport.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>

#include "document/DocView.h"
#include "document/ImageSource.h"
#include "global/Errors.h"
#include "render/PageCompositor.h"

QByteArray TuImageExport::FormatOf(const QString &AFileName)
{
    const QString ext = QFileInfo(AFileName).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QByteArrayLiteral("jpeg");
    if (ext == QLatin1String("png"))
        return QByteArrayLiteral("png");
    return {};
}

void TuImageExport::SaveToFile(const QImage &ABitmap, const QString &AFileName, int AJpegQuality)
{
    const QByteArray format = FormatOf(AFileName);
    if (format.isEmpty())
        throw EKvError(QStringLiteral("Cannot write image \"%1\": the file name must end with .jpg or .png")
                           .arg(AFileName));
    if (ABitmap.isNull())
        throw EKvError(QStringLiteral("Cannot write image \"%1\": the image is empty").arg(AFileName));
    QImage image;
    if (format == "jpeg") {
        image = TuImageSource::NewImage(ABitmap.size(), QImage::Format_RGB32);
        if (image.isNull())
            throw EKvError(QStringLiteral("Cannot write image \"%1\": not enough memory").arg(AFileName));
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawImage(0, 0, ABitmap);
    } else {
        image = ABitmap;
    }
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

void TuImageExport::ExportPage(TDocView &AView, const QString &AFileName, int AJpegQuality)
{
    QImage page;
    TPageCompositor::ScreenShot(AView, page);
    SaveToFile(page, AFileName, AJpegQuality);
}
