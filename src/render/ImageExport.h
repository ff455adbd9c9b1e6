#pragma once
// Writing page images: JPEG, PNG or PDF by the file's extension.
#include <QByteArray>
#include <QImage>
#include <QString>

class TDocView;

class TuImageExport
{
public:
    TuImageExport() = delete;

    static constexpr int DefaultJpegQuality = 85;

    // "jpeg" for .jpg / .jpeg, "png" for .png, "pdf" for .pdf (letter case ignored),
    // else empty.
    static QByteArray FormatOf(const QString &AFileName);
    // Writes ABitmap by the extension of AFileName; JPEG and PDF have no transparency,
    // so transparent areas become white there, while a PNG keeps them. AJpegQuality is
    // 0 ... 100. JPEG and PNG files carry ADpi (when above 0) as their resolution; a PDF
    // page gets the physical size of ABitmap at ADpi (TPdfExport). An existing file is
    // replaced only once the new one is complete. Throws EKvError for an unknown
    // extension, a PDF without DPI or when the file cannot be written.
    static void SaveToFile(const QImage &ABitmap, const QString &AFileName,
                           int AJpegQuality = DefaultJpegQuality, double ADpi = 0);
    // The view's page (ScreenShot) with its placeholders replaced, whatever the view
    // shows meanwhile: what ExportPage writes and the designer prints.
    static QImage PageImage(TDocView &AView);
    // PageImage written as above at the view's DPI. Composite tiles are drawn as they
    // are: TuCompositePage::Export prepares stale ones first.
    static void ExportPage(TDocView &AView, const QString &AFileName, int AJpegQuality = DefaultJpegQuality);
    // ABitmap drawn over white, without alpha; null when memory is short.
    static QImage OnWhite(const QImage &ABitmap);
};
