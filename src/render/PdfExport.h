#pragma once
// Page images as a PDF for print: every page at its physical size (pixels over DPI),
// holding the picture at full resolution. A file of one or of many pages.
#include <QImage>
#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;
class QSaveFile;

class TPdfExport
{
public:
    // Starts AFileName; an existing file is replaced only once Close succeeds. Throws
    // EKvError when the file cannot be created.
    explicit TPdfExport(const QString &AFileName);
    // Without Close the new file is dropped and an old one stays.
    ~TPdfExport();
    TPdfExport(const TPdfExport &) = delete;
    TPdfExport &operator=(const TPdfExport &) = delete;

    // Appends a page of ABitmap's size at ADpi pixels per inch (the page size is
    // rounded to whole points, 1/72 inch, as PDF readers show it). Transparent areas
    // become white, as on paper. Throws EKvError for an empty bitmap or a DPI of 0.
    void AddPage(const QImage &ABitmap, double ADpi);
    // Finishes the file and puts it in place; throws EKvError when it cannot be written.
    void Close();
    int PageCount() const { return FPageCount; }

private:
    QString FFileName;
    std::unique_ptr<QSaveFile> FFile;
    std::unique_ptr<QPdfWriter> FWriter;
    std::unique_ptr<QPainter> FPainter;
    int FPageCount = 0;
};
