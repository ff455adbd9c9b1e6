/*
 * Lays out arbitrary markup with one shared THtmlText twice: once only measuring, once painting
 * onto a 128×88 image. Both passes must report the same finite size, and the block must fit inside
 * the target rectangle and be placed within it. The option bytes pick word wrap, alignments,
 * outline, font size and the rectangle, and the rest of the input is the markup.
 */
#include "HtmlTextFuzz.h"

#include "FuzzInput.h"
#include "htmltext/HtmlText.h"

#include <QImage>
#include <QPainter>
#include <cmath>

QString KvFuzzHtmlText(const uint8_t *AData, size_t ASize)
{
    TKvFuzzInput in(AData, ASize);
    const quint8 options = in.Byte();
    const bool wordWrap = options & 1;
    // The shifted byte is reduced mod 3, so higher bits also feed in. For example, options 0x1E
    // gives 15 % 3 = 0 for the horizontal alignment and 3 % 3 = 0 for the vertical one.
    const auto alignH = TTextAlign((options >> 1) % 3);
    const auto alignV = TTextAlign((options >> 3) % 3);
    THtmlCanvas canvas;
    canvas.Font.Family = QStringLiteral("Liberation Sans");
    canvas.Font.Size = 2 + in.Byte() % 64;
    if (options & 0x20)
        canvas.Stroke = QPen(QColor(200, 0, 0), 1);
    // A rectangle 1 to 120 wide and 1 to 80 high at (3.5, 2) always fits the 128×88 image; for
    // example 3.5 + 120 = 123.5.
    const QRectF dst(3.5, 2, 1 + in.Byte() % 120, 1 + in.Byte() % 80);
    const QString markup = in.Text();

    // One painter for every input, as the text layers share theirs.
    static THtmlText html;
    // The final true asks only for a measurement; canvas.Painter is not set yet.
    const QSizeF measured = html.FillHtmlText(canvas, dst, markup, wordWrap, 1, alignH, alignV, true);
    QImage image(128, 88, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.Painter = &painter;
    const QSizeF drawn = html.FillHtmlText(canvas, dst, markup, wordWrap, 1, alignH, alignV, false);
    painter.end();

    if (measured != drawn)
        return QStringLiteral("measuring gives another size than drawing");
    if (!std::isfinite(drawn.width()) || !std::isfinite(drawn.height()))
        return QStringLiteral("the size is not finite");
    // Shrunk to fit, never enlarged: the block stays inside the rectangle.
    const double slack = 1e-6 * (dst.width() + dst.height());
    // The slack grows with the rectangle, for example 1e-6 × 200 for a 120×80 box.
    if (drawn.width() > dst.width() + slack || drawn.height() > dst.height() + slack)
        return QStringLiteral("the text block is larger than its rectangle");
    const QRectF placed = html.PlacedRect();
    // Placement is checked only when the block has some extent.
    if ((drawn.width() > 0 || drawn.height() > 0)
        && (placed.left() < dst.left() - slack || placed.top() < dst.top() - slack
            || placed.right() > dst.right() + slack || placed.bottom() > dst.bottom() + slack))
        return QStringLiteral("the text block is placed outside its rectangle");
    return QString();
}
