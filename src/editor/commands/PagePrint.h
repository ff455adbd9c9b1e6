#pragma once
// Printing the page: the picture the image export writes (placeholders replaced), on
// paper at the page's physical size (pixels over DPI). The printer is offered that size
// first; on smaller paper the page is shrunk to fit, on larger paper it keeps its size,
// centred.
class QImage;
class QPrinter;
class TDocView;

namespace TuPagePrint {

// The page's physical size, in its orientation and without margins, as the printer's page.
void SetupPrinter(QPrinter &APrinter, const TDocView &AView);
// Prints APage (the page drawn for export); throws EKvError when the printer cannot be
// started.
void Print(const TDocView &AView, const QImage &APage, QPrinter &APrinter);

} // namespace TuPagePrint
