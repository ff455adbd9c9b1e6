// Encode + paint of a QR code symbol (what a code layer does on every paint) next to the
// zxing-cpp writer producing the same symbol as a bit matrix of the same pixel size.
// Compare BM_QRCodeOurs/V with BM_QRCodeZXing/V for V = 2, 10, 40.
#include "codes/Barcode1D.h"
#include "codes/QRCode.h"
#include "codes/QRTables.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

constexpr int PixelsPerModule = 4;

// Lower-case text (byte mode in both encoders) filling version AVersion at level M.
std::string ContentFor(int AVersion)
{
    const int countBits = AVersion <= 9 ? 8 : 16;
    const int bytes = (QRTables::DataCodewords(AVersion, int(TQRCodeECLevel::LEVEL_M)) * 8 - 4 - countBits) / 8;
    std::string s;
    quint32 x = 12345;
    for (int i = 0; i < bytes; ++i) {
        x = x * 1103515245u + 12345u;
        s += char('a' + (x >> 16) % 26);
    }
    return s;
}

void BM_QRCodeOurs(benchmark::State &AState)
{
    const int version = int(AState.range(0));
    const QString content = QString::fromStdString(ContentFor(version));
    const int side = (17 + 4 * version) * PixelsPerModule;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        TQRCode qr;
        qr.CorrectionLevel = TQRCodeECLevel::LEVEL_M;
        qr.BackColor = 0;
        qr.code = content;
        qr.PaintBarcode(p, QRectF(0, 0, side, side));
        if (qr.SelectedVersion != version)
            AState.SkipWithError("unexpected version");
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_QRCodeOursEncodeOnly(benchmark::State &AState)
{
    const int version = int(AState.range(0));
    const QString content = QString::fromStdString(ContentFor(version));
    for (auto _ : AState) {
        TQRCode qr;
        qr.CorrectionLevel = TQRCodeECLevel::LEVEL_M;
        qr.code = content;
        benchmark::DoNotOptimize(qr.Encode());
    }
}

void BM_QRCodeZXing(benchmark::State &AState)
{
    const int version = int(AState.range(0));
    const std::string content = ContentFor(version);
    const int side = (17 + 4 * version) * PixelsPerModule;
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(0);
    writer.setEccLevel(4); // 0..8 onto L, M, Q, H: 3 and 4 are M
    // no character set given: an explicit one would add an ECI header and a larger version
    if (writer.encode(content, 0, 0).width() != 17 + 4 * version)
        AState.SkipWithError("zxing chose another version");
    for (auto _ : AState) {
        ZXing::BitMatrix m = writer.encode(content, side, side);
        benchmark::DoNotOptimize(m);
    }
}

// A content of N characters into a 600 x 200 layer. The bitmap grows with the square of
// the length: 700 characters (about 27 M pixels) is near the limit, 3000 beyond it.
void BM_Code128AutoSize(benchmark::State &AState)
{
    const QString content = QStringLiteral("KV-2024-000123456 Smith").repeated(int(AState.range(0)) / 23 + 1)
                                .left(int(AState.range(0)));
    QImage img(600, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        TBarcode1D b;
        b.barType = TSymbology::CODE128;
        b.code = content;
        b.LeftMargin = b.TopMargin = 0;
        b.BackColor = 0;
        b.Width = 600;
        b.Height = 200;
        b.paintBarcodeAutoSize(p);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_QRCodeOurs)->Arg(2)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QRCodeZXing)->Arg(2)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QRCodeOursEncodeOnly)->Arg(2)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Code128AutoSize)->Arg(23)->Arg(200)->Arg(700)->Arg(3000)->Unit(benchmark::kMillisecond);
