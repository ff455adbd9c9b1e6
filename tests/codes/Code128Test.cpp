#include "codes/Barcode1D.h"

#include "Decode.h"
#include "TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using KvTest::Decode;
using KvTest::TDecoded;

namespace {

TBarcode1D MakeCode128(const QString &AText)
{
    TBarcode1D b;
    b.barType = TSymbology::CODE128;
    b.code = AText;
    b.Font = QFont(KvTest::LoadTestFonts());
    b.Font.setPixelSize(10);
    return b;
}

// As the code layer sets it up: no margins, a transparent background.
TBarcode1D MakeLayerCode128(const QString &AText)
{
    TBarcode1D b = MakeCode128(AText);
    b.LeftMargin = b.TopMargin = 0;
    b.BackColor = 0;
    return b;
}

// The painter's auto size into a transparent AWidth x AHeight image.
QImage PaintAutoSize(TBarcode1D &ABar, int AWidth, int AHeight)
{
    ABar.Width = AWidth;
    ABar.Height = AHeight;
    QImage img(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    ABar.paintBarcodeAutoSize(p);
    return img;
}

// Bars at two pixels per module on white, with the default margins as quiet zone.
TDecoded PaintAndDecode(TBarcode1D &ABar)
{
    ABar.x = 2;
    QImage img(2000, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ABar.paintBarcode(p);
    }
    return Decode(img, ZXing::BarcodeFormat::Code128, false);
}

// Rows and columns that hold a pixel darker than mid grey.
QRect InkBounds(const QImage &AImage, const QRect &AArea)
{
    QRect r;
    for (int y = AArea.top(); y <= AArea.bottom(); ++y)
        for (int x = AArea.left(); x <= AArea.right(); ++x) {
            const QRgb c = AImage.pixel(x, y);
            if (qAlpha(c) > 128 && qGray(c) < 128)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

} // namespace

TEST(Code128Test, SymbolValues)
{
    struct TCase { QString Text; QString Set; QList<int> Values; QString HumanText; };
    const TCase cases[] = {
        {"ABC", "B", {104, 33, 34, 35}, "ABC"},
        {"12345678", "B", {104, 99, 12, 34, 56, 78}, "12345678"},
        {"12345", "B", {104, 99, 12, 34, 100, 21}, "12345"},
        {"123", "B", {104, 17, 18, 19}, "123"},
        {"A\tB", "B", {104, 33, 101, 73, 34}, "A\tB"},
        {"\"\\{|}", "B", {104, 2, 60, 91, 92, 93}, "\"\\{|}"},
        {"123456", "C", {105, 12, 34, 56}, "123456"},
        {"12a", "C", {105, 12, 100, 65}, "12a"},
        {"1\x01", "C", {105, 101, 17, 65}, "1\x01"},
        {QString::fromUtf8("\u00CA01"), "B", {104, 102, 16, 17}, "01"},      // FNC1 adds no text
        {QString::fromUtf8("A\u00C712"), "B", {104, 33, 99, 12}, "A12"},    // forced set C
        {QString::fromUtf8("n\u00E9e"), "B", {104, 78, 69}, "ne"},          // no set holds é
        {"", "B", {104}, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        TBarcode1D b = MakeCode128(c.Text);
        b.Code128Set = c.Set;
        const TCode128Symbol s = b.EncodeCode128(c.Text);
        // values without the check character, which the reader verifies
        EXPECT_EQ(s.Values.mid(0, s.Values.size() - 1), c.Values);
        EXPECT_EQ(s.Text, c.HumanText);
        int modules = 0;
        for (QChar w : s.Widths)
            modules += w.unicode() - '0';
        EXPECT_EQ(modules, 11 * s.Values.size() + 13);
    }

    // (104 + 33 + 2 x 34 + 3 x 35) mod 103 = 1
    TBarcode1D b = MakeCode128("ABC");
    EXPECT_EQ(b.EncodeCode128("ABC").Values.last(), 1);
    b.checkCharacter = false;
    EXPECT_EQ(b.EncodeCode128("ABC").Values, (QList<int>{104, 33, 34, 35}));
}

TEST(Code128Test, ReadsBack)
{
    struct TCase { const char *Name; QString Text; QString Set; };
    const TCase cases[] = {
        {"set B text", "Hello, World! {x|y} ~", "B"},
        {"long digit run", "123456789012345678901234", "B"},
        {"odd digit count", "1234567", "B"},
        {"digits inside text", "AB1234567CD89", "B"},
        {"control characters", "A\tB\x01\x1F" "C", "B"},
        {"controls in set A", "\x02" "ABC\x03", "A"},
        {"start C, letters", "1234ab", "C"},
        {"start C, odd digits then control", "123\x04", "C"},
        {"quotes and backslash", "\"\\\"", "B"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBarcode1D b = MakeCode128(c.Text);
        b.Code128Set = c.Set;
        const TDecoded d = PaintAndDecode(b);
        ASSERT_TRUE(d.Valid);
        EXPECT_EQ(d.Text, c.Text);
    }
}

// A special character whose value is a set change in the current set really changes the
// set, so that the following characters read back.
TEST(Code128Test, SetChangeBySpecialCharacterIsFollowed)
{
    for (const char *text : {"x\u00C9y\tz", "\t\u00C8yz", "12\u00C8ab"}) {
        SCOPED_TRACE(text);
        TBarcode1D b = MakeCode128(QString::fromUtf8(text));
        if (QString::fromUtf8(text).startsWith('\t'))
            b.Code128Set = "A";
        if (QString::fromUtf8(text).startsWith('1'))
            b.Code128Set = "C";
        const TDecoded d = PaintAndDecode(b);
        ASSERT_TRUE(d.Valid);
        QString expected = QString::fromUtf8(text);
        expected.remove(QChar(0xC9)).remove(QChar(0xC8));
        EXPECT_EQ(d.Text, expected);
    }
}

TEST(Code128Test, Fnc1FirstReadsAsGs1)
{
    TBarcode1D b = MakeCode128(QString::fromUtf8("\u00CA0104912345123459"));
    const TDecoded d = PaintAndDecode(b);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.SymbologyId, "]C1");
}

TEST(Code128Test, TildeEscapes)
{
    struct TCase { QString In; QString Out; };
    const TCase cases[] = {
        {"a~~b", "a~b"},
        {"~d065B", "AB"},
        {"x~d300", QString("x") + QChar(255)},
        {"~d09", QString(QChar(9))}, // fewer digits at the end
        {"ab~d0", "abd0"},
        {"~abcd", "abcd"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TBarcode1D::ProcessTildes(c.In), c.Out) << c.In.toStdString();

    TBarcode1D b = MakeCode128("~d065~d009B");
    b.ProcessTilde = true;
    const TDecoded d = PaintAndDecode(b);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.Text, "A\tB");
    EXPECT_EQ(b.code, "~d065~d009B");
}

TEST(Code128Test, PaintGeometry)
{
    TBarcode1D b = MakeCode128("ABC");
    QImage img(200, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        b.paintBarcode(p);
    }
    // (4 x 11 + 35) x 0.45 = 35.55
    EXPECT_EQ(b.BarHeightPixels, 36);
    EXPECT_DOUBLE_EQ(b.CurrentX, 20 + 68); // start, 3 characters, check, stop
    const int th = qRound(QFontMetricsF(b.Font).height());
    EXPECT_DOUBLE_EQ(b.CurrentY, 36 + th + 20 + 1);
    // Start B "211214": bar 2, space 1, bar 1 ...
    EXPECT_EQ(qAlpha(img.pixel(19, 30)), 0);
    EXPECT_EQ(img.pixel(20, 30), 0xFF000000u);
    EXPECT_EQ(img.pixel(21, 30), 0xFF000000u);
    EXPECT_EQ(qAlpha(img.pixel(22, 30)), 0);
    EXPECT_EQ(img.pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(qAlpha(img.pixel(20, 19)), 0);
    EXPECT_EQ(img.pixel(20, 55), 0xFF000000u);
    EXPECT_EQ(qAlpha(img.pixel(20, 56)), 0);
    EXPECT_EQ(img.pixel(87, 30), 0xFF000000u); // last bar of the stop pattern
    // the text sits half a text height below the bars, centred under them
    const QRect text = InkBounds(img, QRect(0, 57, 200, 63));
    EXPECT_GE(text.top(), 56 + th / 2);
    EXPECT_LE(text.bottom(), 56 + th / 2 + th);
    EXPECT_NEAR((text.left() + text.right()) / 2.0, (20 + 88) / 2.0, 3);

    // the bar height is kept for later paints
    b.code = "ABCDEFGHIJKLMNOP";
    {
        QPainter p(&img);
        b.paintBarcode(p);
    }
    EXPECT_EQ(b.BarHeightPixels, 36);

    // start set C counts half a symbol per character: round(7 x 5.5 + 35) = 74, x 0.45
    TBarcode1D c = MakeCode128("123456");
    c.Code128Set = "C";
    {
        QPainter p(&img);
        c.paintBarcode(p);
    }
    EXPECT_EQ(c.BarHeightPixels, 33);
}

TEST(Code128Test, AutoSizeFitsAndKeepsTheWholeText)
{
    // ten characters: 11 x (10 + 3) + 2 = 145 modules
    TBarcode1D b = MakeLayerCode128("Sample jpg");
    const QImage img = PaintAutoSize(b, 290, 1000);
    EXPECT_DOUBLE_EQ(b.CurrentX, 145);
    const QRect ink = InkBounds(img, img.rect());
    EXPECT_EQ(ink.left(), 0);
    EXPECT_EQ(ink.right(), 289);
    // nearest-neighbour scaling: no grey pixels on the bars
    const int barRow = ink.top() + 10;
    for (int x = 0; x < 290; ++x) {
        const int a = qAlpha(img.pixel(x, barRow));
        ASSERT_TRUE(a == 0 || a == 255) << x;
    }

    // Drawn at scale 1, the human-readable line has the shape of a plain paint's line and
    // lies whole inside the bitmap, whose height the design fixes (bars + text + 4).
    TBarcode1D plain = MakeLayerCode128("Sample jpg");
    QImage ref(400, 200, QImage::Format_ARGB32_Premultiplied);
    ref.fill(Qt::transparent);
    {
        QPainter p(&ref);
        plain.paintBarcode(p);
    }
    const QRect refText = InkBounds(ref, QRect(0, plain.BarHeightPixels + 1, 400, 199 - plain.BarHeightPixels));
    ASSERT_FALSE(refText.isEmpty());

    const int th = qRound(QFontMetricsF(b.Font).height());
    const int bitmapHeight = b.BarHeightPixels + th + 4;
    const QImage one = PaintAutoSize(b, 145, bitmapHeight);
    EXPECT_EQ(InkBounds(one, one.rect()).top(), 0) << "the bitmap fills the painter: scale 1";
    const QRect oneText = InkBounds(one, QRect(0, b.BarHeightPixels + 1, 145, bitmapHeight - b.BarHeightPixels - 1));
    EXPECT_EQ(oneText.size(), refText.size());
    EXPECT_EQ(oneText.left(), refText.left());
    EXPECT_LT(oneText.bottom(), bitmapHeight - 1) << "the line's lowest row is not at the cut";
}

// The whole text line does not change the fit: the bars come out as the design computes
// them, from a bitmap of bars + text height + 4 rows.
TEST(Code128Test, AutoSizeBarsHaveTheDesignedSize)
{
    TBarcode1D b = MakeLayerCode128("ABCDEFGHIJ");
    const QImage img = PaintAutoSize(b, 600, 150);
    // 145 modules; bars round(156 x 0.45) = 70 high
    ASSERT_EQ(b.BarHeightPixels, 70);
    const int th = qRound(QFontMetricsF(b.Font).height());
    const double scale = std::min(600.0 / 145, 150.0 / (70 + th + 4));
    const QRect ink = InkBounds(img, img.rect());
    const QRect bars = InkBounds(img, QRect(0, ink.top(), 600, int(70 * scale) - 1)); // above the text line
    EXPECT_NEAR(bars.width(), 145 * scale, 1);
    EXPECT_NEAR(ink.top(), (150 - (70 + th + 4) * scale) / 2, 1);
    // the first row below the bars is clear
    const int barsBottom = ink.top() + qRound(70 * scale);
    EXPECT_TRUE(InkBounds(img, QRect(0, barsBottom, 600, 1)).isEmpty());
    EXPECT_FALSE(InkBounds(img, QRect(0, barsBottom - 1, 600, 1)).isEmpty());
    const TDecoded d = Decode(img, ZXing::BarcodeFormat::Code128, false);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.Text, "ABCDEFGHIJ");
}

// A symbol whose bitmap would pass the size limit draws nothing; the page goes on.
TEST(Code128Test, AContentTooLongForTheBitmapDrawsNothing)
{
    auto paint = [](int ALength) {
        TBarcode1D b = MakeLayerCode128(QString(ALength, u'x'));
        const QImage img = PaintAutoSize(b, 300, 100);
        return InkBounds(img, img.rect());
    };
    // 400 characters: 4435 x 2000 pixels; 3000: 33035 x 14900, beyond 32 M pixels
    EXPECT_FALSE(paint(400).isEmpty());
    EXPECT_TRUE(paint(3000).isEmpty());
}

TEST(Code128Test, AutoSizeCentresAndReadsBack)
{
    TBarcode1D b = MakeCode128("KV-2024-0042");
    b.LeftMargin = b.TopMargin = 0;
    b.Width = 600;
    b.Height = 240;
    QImage img(640, 280, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.translate(20, 20);
        b.paintBarcodeAutoSize(p);
    }
    const QRect ink = InkBounds(img, img.rect());
    // height-bound: centred horizontally in the painter's 600 pixels
    EXPECT_NEAR(ink.left() - 20, 620 - ink.right() - 1, 2);
    const TDecoded d = Decode(img, ZXing::BarcodeFormat::Code128, false);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.Text, "KV-2024-0042");
}

TEST(Code128Test, OtherSymbologiesDrawNothing)
{
    TBarcode1D b; // CODE39 by default
    b.BackColor = 0;
    const QImage img = PaintAutoSize(b, 100, 100);
    EXPECT_TRUE(InkBounds(img, img.rect()).isEmpty());
}
