#pragma once
// Writing page images: JPEG or PNG by the file's extension.
#include <QByteArray>
#include <QImage>
#include <QString>

class TDocView;

class TuImageExport
{
public:
    TuImageExport() = delete;

    static constexpr int DefaultJpegQuality = 85;

    // "jpeg" for .jpg / .jpeg, "png" for .png (letter case ignored), else empty.
    static QByteArray FormatOf(const QString &AFileName);
    // Writes ABitmap by the extension of AFileName; a JPEG has no transparency, so
    // transparent areas become white there, while a PNG keeps them. AJpegQuality is
    // 0 ... 100. An existing file is replaced only once the new one is complete.
    // Throws EKvError for an unknown extension or when the file cannot be written.
    static void SaveToFile(const QImage &ABitmap, const QString &AFileName,
                           int AJpegQuality = DefaultJpegQuality);
    // The view's page (ScreenShot) written as above.
    static void ExportPage(TDocView &AView, const QString &AFileName, int AJpegQuality = DefaultJpegQuality);
};
