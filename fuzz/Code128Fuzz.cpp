#include "Code128Fuzz.h"

#include "Decode.h"
#include "FuzzInput.h"
#include "codes/Barcode1D.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const char *const CStop = "2331112";

// Whether the symbol is sound: start, values and check character of one table, each
// value six elements of 11 modules, the stop pattern last.
QString SymbolFault(const TCode128Symbol &ASymbol, bool ACheck)
{
    const QList<int> &v = ASymbol.Values;
    if (v.isEmpty() || v.first() < 103 || v.first() > 105)
        return QStringLiteral("no start value");
    for (qsizetype i = 1; i < v.size(); ++i)
        if (v[i] < 0 || v[i] > 102)
            return QStringLiteral("value %1 at %2").arg(v[i]).arg(i);
    if (ACheck) {
        if (v.size() < 2)
            return QStringLiteral("no check character");
        int sum = v.first();
        for (qsizetype i = 1; i + 1 < v.size(); ++i)
            sum += v[i] * int(i);
        if (v.last() != sum % 103)
            return QStringLiteral("check character %1, expected %2").arg(v.last()).arg(sum % 103);
    }
    if (ASymbol.Widths.size() != v.size() * 6 + 7 || !ASymbol.Widths.endsWith(QLatin1String(CStop)))
        return QStringLiteral("%1 elements for %2 values").arg(ASymbol.Widths.size()).arg(v.size());
    for (qsizetype k = 0; k < v.size(); ++k) {
        int modules = 0;
        for (int e = 0; e < 6; ++e) {
            const int w = ASymbol.Widths[k * 6 + e].unicode() - u'0';
            if (w < 1 || w > 4)
                return QStringLiteral("element width %1").arg(w);
            modules += w;
        }
        if (modules != 11)
            return QStringLiteral("value %1 spans %2 modules").arg(k).arg(modules);
    }
    return QString();
}

} // namespace

QString KvFuzzCode128(const uint8_t *AData, size_t ASize)
{
    TKvFuzzInput in(AData, ASize);
    const quint8 options = in.Byte();
    TBarcode1D bar;
    bar.barType = TSymbology::CODE128;
    bar.Code128Set = QString(QChar(u"ABC"[options % 3]));
    bar.checkCharacter = !(options & 0x04);
    bar.ProcessTilde = options & 0x08;
    bar.x = 1 + in.Byte() % 3;
    bar.Width = 1 + in.Byte() % 200;
    bar.Height = 1 + in.Byte() % 120;
    bar.LeftMargin = bar.TopMargin = 0;
    bar.BackColor = 0;
    bar.code = in.Text(options & 0x10);

    const TCode128Symbol symbol =
        bar.EncodeCode128(bar.ProcessTilde ? TBarcode1D::ProcessTildes(bar.code) : bar.code);
    if (const QString fault = SymbolFault(symbol, bar.checkCharacter); !fault.isEmpty())
        return fault;

    // The extent of the drawing, as the painter measures it, gives the size of the
    // auto-size bitmap.
    {
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        bar.paintBarcode(painter);
    }
    const double pixels = std::round(bar.CurrentX) * std::round(bar.CurrentY + 3);
    // As the code layer paints it, into its own rectangle. Beyond the limit nothing is
    // drawn; large symbols below it take too long to paint for fuzzing and are left out.
    if (pixels > double(TBarcode1D::MaxBitmapPixels) || pixels < 1e6) {
        QImage layer(200, 120, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QImage blank = layer;
        {
            QPainter painter(&layer);
            bar.paintBarcodeAutoSize(painter);
        }
        if (pixels > double(TBarcode1D::MaxBitmapPixels) && layer != blank)
            return QStringLiteral("a symbol of %1 pixels drew").arg(pixels);
    }

    // Printable ASCII in the default start set reads back as it is.
    const bool plain = std::all_of(bar.code.begin(), bar.code.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
    if (!plain || bar.code.isEmpty() || bar.code.size() > 40 || bar.ProcessTilde || !bar.checkCharacter
        || bar.Code128Set != QLatin1String("B"))
        return QString();
    TBarcode1D reading = bar;
    reading.x = 2;
    reading.LeftMargin = reading.TopMargin = 20;
    reading.BarHeightPixels = 60;
    QImage image(2 * (11 * (int(bar.code.size()) + 3) + 2) + 40, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        reading.Width = image.width();
        reading.Height = image.height();
        reading.BackColor = 0xFFFFFFFF;
        reading.paintBarcode(painter);
    }
    const KvTest::TDecoded decoded = KvTest::Decode(image, ZXing::BarcodeFormat::Code128, false);
    if (!decoded.Valid)
        return QStringLiteral("the symbol does not read back");
    if (decoded.Text != bar.code)
        return QStringLiteral("the symbol reads back as \"%1\"").arg(decoded.Text);
    return QString();
}
