#include "codes/QRCode.h"
#include "codes/QRTables.h"

#include "Decode.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using KvTest::Decode;
using KvTest::TDecoded;
using E = TQRCodeEncoding;
using L = TQRCodeECLevel;

namespace {

// Paints the symbol at APixels per module with a four-module white quiet zone around it.
QImage Render(TQRCode &AQr, int APixels = 2)
{
    if (!AQr.Encode())
        return {};
    const int n = AQr.Matrix().Size();
    QImage img((n + 8) * APixels, (n + 8) * APixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    AQr.PaintBarcode(p, QRectF(4 * APixels, 4 * APixels, n * APixels, n * APixels));
    return img;
}

TDecoded EncodeAndDecode(TQRCode &AQr, int APixels = 2)
{
    const QImage img = Render(AQr, APixels);
    if (img.isNull())
        return {};
    return Decode(img, ZXing::BarcodeFormat::QRCode);
}

// Lower-case text of ALength characters: byte mode only.
QString ByteText(int ALength, int ASeed)
{
    static const QString chars = "abcdefghijklmnopqrstuvwxyz!#&'()";
    QString s;
    quint32 x = 2463534242u + quint32(ASeed);
    for (int i = 0; i < ALength; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += chars[int(x % quint32(chars.size()))];
    }
    return s;
}

const char *LevelName(int ALevel) { return ALevel == 0 ? "L" : ALevel == 1 ? "M" : ALevel == 2 ? "Q" : "H"; }

// AData followed by the remainder of its division by the generator APoly (degree ADegree).
int Bch(int AData, int APoly, int ADegree)
{
    int rem = AData;
    for (int i = 0; i < ADegree; ++i)
        rem = (rem << 1) ^ ((rem >> (ADegree - 1)) * APoly);
    return (AData << ADegree) | (rem & ((1 << ADegree) - 1));
}

} // namespace

// Content filled to the byte capacity of each version must select exactly that version
// and read back unchanged at every level.
TEST(QRCodeTest, EveryVersionAndLevelReadsBack)
{
    for (int level = 0; level < 4; ++level)
        for (int v = 1; v <= 40; ++v) {
            const int countBits = v <= 9 ? 8 : 16;
            const int bytes = (QRTables::DataCodewords(v, level) * 8 - 4 - countBits) / 8;
            TQRCode qr;
            qr.CorrectionLevel = TQRCodeECLevel(level);
            qr.code = ByteText(bytes, v * 4 + level);
            const TDecoded d = EncodeAndDecode(qr);
            SCOPED_TRACE(QString("version %1 level %2").arg(v).arg(LevelName(level)).toStdString());
            EXPECT_EQ(qr.SelectedVersion, v);
            ASSERT_TRUE(d.Valid);
            EXPECT_EQ(d.Text, qr.code);
            EXPECT_EQ(d.EcLevel, LevelName(level));
        }
}

TEST(QRCodeTest, ContentKindsReadBack)
{
    struct TCase { const char *Name; QString Text; bool Eci; };
    const TCase cases[] = {
        {"numeric", "01234567890123456789", false},
        {"alphanumeric", "HELLO WORLD $%*+-./:", false},
        {"byte", "hello, world! {braces} [x]", false},
        {"mixed", "Order 12345678901234 for ABC-99 / lot x", false},
        {"latin-1", QString::fromUtf8("Müller Ärger Straße ÿ é ©"), false},
        {"kanji", QString::fromUtf8("山田太郎"), false},
        {"kana and digits", QString::fromUtf8("やまだ たろう 1234567"), false},
        {"beyond latin-1", QString::fromUtf8("Łukasz Ödön"), true},
        {"kanji and utf-8", QString::fromUtf8("山田 Łukasz"), true},
        {"surrogate pair", QString::fromUtf8("Team \xF0\x9F\x98\x80 2024"), true},
        {"wave dash", QString::fromUtf8("〜～"), true},
        {"kanji and emoji", QString::fromUtf8("日本\xF0\x9F\x98\x80"), true},
        {"latin, kanji and emoji", QString::fromUtf8("Zoë 日本 \xF0\x9F\x98\x80 x"), true},
        {"kana and polish", QString::fromUtf8("さくら Żaneta"), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TQRCode qr;
        qr.CorrectionLevel = L::LEVEL_M;
        qr.code = c.Text;
        const TDecoded d = EncodeAndDecode(qr);
        ASSERT_TRUE(d.Valid);
        EXPECT_EQ(d.Text, c.Text);
        EXPECT_EQ(d.HasEci, c.Eci);
        // After the UTF-8 assignment every character is UTF-8 bytes: readers that take
        // the assignment for Kanji segments too would misread them.
        if (c.Eci) {
            EXPECT_EQ(d.Bytes, c.Text.toUtf8());
            for (const TQRSegment &seg : qr.Segments())
                EXPECT_NE(seg.Mode, E::ENC_KANJI);
        }
    }
}

TEST(QRCodeTest, AutomaticModesFollowThresholds)
{
    struct TCase { QString Text; int Preferred; QList<TQRSegment> Segments; };
    const TCase cases[] = {
        {"HELLO WORLD", 1, {{E::ENC_ALPHA, 0, 11}}},
        {"12345678", 1, {{E::ENC_NUMERIC, 0, 8}}},
        // digits after letters switch to numeric only from T6 = 13 (15 in versions 10-26)
        {"AB12345678", 1, {{E::ENC_ALPHA, 0, 10}}},
        {"AB123456789012", 1, {{E::ENC_ALPHA, 0, 14}}},
        {"AB1234567890123", 1, {{E::ENC_ALPHA, 0, 2}, {E::ENC_NUMERIC, 2, 13}}},
        {"AB1234567890123", 10, {{E::ENC_ALPHA, 0, 15}}},
        // byte to numeric from T4 = 6 digits
        {"abc12345", 1, {{E::ENC_BYTE, 0, 8}}},
        {"abc123456", 1, {{E::ENC_BYTE, 0, 3}, {E::ENC_NUMERIC, 3, 6}}},
        // byte to alphanumeric from T5 = 11 characters
        {"aBCDEFGHIJK", 1, {{E::ENC_BYTE, 0, 11}}},
        {"aBCDEFGHIJKL", 1, {{E::ENC_BYTE, 0, 1}, {E::ENC_ALPHA, 1, 11}}},
        // a leading letter run shorter than T1 before a byte character starts in byte mode
        {"ABCDEa", 1, {{E::ENC_BYTE, 0, 6}}},
        {"ABCDEFa", 1, {{E::ENC_ALPHA, 0, 6}, {E::ENC_BYTE, 6, 1}}},
        // leading digits: a byte character within T2 gives byte, a letter within T3 alphanumeric
        {"123a", 1, {{E::ENC_BYTE, 0, 4}}},
        {"12345a", 1, {{E::ENC_NUMERIC, 0, 5}, {E::ENC_BYTE, 5, 1}}},
        {"12345A", 1, {{E::ENC_ALPHA, 0, 6}}},
        {QString::fromUtf8("山田abc"), 1, {{E::ENC_KANJI, 0, 2}, {E::ENC_BYTE, 2, 3}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        TQRCode qr;
        qr.code = c.Text;
        qr.PreferredVersion = c.Preferred;
        ASSERT_TRUE(qr.Encode());
        EXPECT_EQ(qr.Segments(), c.Segments);
        const TDecoded d = EncodeAndDecode(qr);
        ASSERT_TRUE(d.Valid);
        EXPECT_EQ(d.Text, c.Text);
    }
}

TEST(QRCodeTest, VersionSearch)
{
    TQRCode qr;
    qr.code = "HELLO WORLD";
    ASSERT_TRUE(qr.Encode());
    EXPECT_EQ(qr.SelectedVersion, 1);
    EXPECT_EQ(qr.Matrix().Size(), 21);

    qr.code = ByteText(17, 1); // 4 + 8 + 136 bits: 19 codewords, just fits version 1
    ASSERT_TRUE(qr.Encode());
    EXPECT_EQ(qr.SelectedVersion, 1);
    qr.code = ByteText(20, 1);
    ASSERT_TRUE(qr.Encode());
    EXPECT_EQ(qr.SelectedVersion, 2);

    qr.PreferredVersion = 5; // the search starts at the preferred version
    ASSERT_TRUE(qr.Encode());
    EXPECT_EQ(qr.SelectedVersion, 5);
    EXPECT_EQ(EncodeAndDecode(qr).Text, qr.code);

    qr.PreferredVersion = 1;
    qr.CorrectionLevel = L::LEVEL_H;
    qr.code = ByteText(1273, 3); // byte capacity of 40-H
    ASSERT_TRUE(qr.Encode());
    EXPECT_EQ(qr.SelectedVersion, 40);
    qr.code += "x";
    EXPECT_FALSE(qr.Encode());
    EXPECT_EQ(qr.SelectedVersion, -1);
    EXPECT_EQ(qr.Matrix().Size(), 0);
}

TEST(QRCodeTest, FixedVersionTooSmallCarriesNoData)
{
    TQRCode qr;
    qr.AutoConfigurate = false;
    qr.PreferredVersion = 3;
    qr.code = ByteText(60, 2); // 55 data codewords in 3-L
    TDecoded d = EncodeAndDecode(qr);
    EXPECT_EQ(qr.SelectedVersion, 3);
    EXPECT_TRUE(d.Valid);
    EXPECT_EQ(d.Text, "");

    qr.code = ByteText(30, 2);
    d = EncodeAndDecode(qr);
    EXPECT_EQ(qr.SelectedVersion, 3);
    EXPECT_EQ(d.Text, qr.code);
}

TEST(QRCodeTest, ForcedModesStopAtFirstCharacterOutsideTheirClass)
{
    struct TCase { TQRCodeEncoding Mode; QString Text; QString Expected; };
    const TCase cases[] = {
        {E::ENC_NUMERIC, "123ABC456", "123"},
        {E::ENC_ALPHA, "ABC 12x34", "ABC 12"},
        {E::ENC_BYTE, "ABC123", "ABC123"},
        {E::ENC_KANJI, QString::fromUtf8("山田abc"), QString::fromUtf8("山田")},
        {E::ENC_BYTE, QString::fromUtf8("Łódź"), QString::fromUtf8("Łódź")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        TQRCode qr;
        qr.encoding = c.Mode;
        qr.code = c.Text;
        const TDecoded d = EncodeAndDecode(qr);
        ASSERT_TRUE(d.Valid);
        EXPECT_EQ(d.Text, c.Expected);
        ASSERT_EQ(qr.Segments().size(), 1);
        EXPECT_EQ(qr.Segments()[0].Mode, c.Mode);
    }
}

TEST(QRCodeTest, HeadersReadBack)
{
    TQRCode qr;
    qr.code = "AB";
    qr.StructuredAppend = true;
    qr.StructuredAppendIndex = 2;
    qr.StructuredAppendCounter = 3;
    TDecoded d = EncodeAndDecode(qr);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.SequenceIndex, 1);
    EXPECT_EQ(d.SequenceSize, 3);
    EXPECT_EQ(d.SequenceId, "3"); // parity 0x41 ^ 0x42
    EXPECT_EQ(d.Text, "AB");

    qr.code = QString::fromUtf8("山A"); // a Kanji value adds both of its bytes: 0x8E ^ 0x52 ^ 0x41
    d = EncodeAndDecode(qr);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.SequenceId, QString::number(0x8E ^ 0x52 ^ 0x41));

    qr = TQRCode();
    qr.code = "abc";
    qr.Eci = 899; // two-byte designator
    d = EncodeAndDecode(qr);
    ASSERT_TRUE(d.Valid);
    EXPECT_TRUE(d.HasEci);
    EXPECT_EQ(d.Bytes, "abc");

    qr = TQRCode();
    qr.code = QString::fromUtf8("Grüße");
    qr.Eci = 26; // UTF-8 as asked, with no second header
    d = EncodeAndDecode(qr);
    ASSERT_TRUE(d.Valid);
    EXPECT_TRUE(d.HasEci);
    EXPECT_EQ(d.Text, qr.code);

    qr = TQRCode();
    qr.code = "0104912345123459";
    qr.Fnc1Mode = TQRCodeFNC1Mode::FIRST;
    d = EncodeAndDecode(qr);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.SymbologyId, "]Q3");
    EXPECT_EQ(d.Text, qr.code);

    qr.Fnc1Mode = TQRCodeFNC1Mode::SECOND;
    qr.ApplicationIndicator = 37;
    d = EncodeAndDecode(qr);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.SymbologyId, "]Q5");
}

TEST(QRCodeTest, BinaryContent)
{
    TQRCode qr;
    qr.code = "ignored";
    qr.SetCodeBinary({0x00, 0x41, 0xFF, 0x10A, 0x30});
    TDecoded d = EncodeAndDecode(qr);
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(d.Bytes, QByteArray("\x00\x41\xFF\x0A\x30", 5)); // above 255: lowest 8 bits
    qr.ClearCodeBinary();
    EXPECT_EQ(EncodeAndDecode(qr).Text, "ignored");
}

TEST(QRCodeTest, TildeEscapes)
{
    struct TCase { QString In; QString Out; };
    const TCase cases[] = {
        {"a~~b", "a~b"},
        {"~d065BC", "ABC"},
        {"~D300", QString(QChar(255))},
        {"~e000026x", "0x"},
        {"~xyz", "xyz"},
        {"abc~", "abc"},
        {"~d12", "d12"},
        {"~d1x3", "d1x3"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TQRCode::ProcessTildes(c.In), c.Out) << c.In.toStdString();

    TQRCode qr;
    qr.code = "~d065~~1";
    qr.ProcessTilde = true;
    EXPECT_EQ(EncodeAndDecode(qr).Text, "A~1");
}

TEST(QRCodeTest, EveryMaskPatternReadsBack)
{
    for (int mask = 0; mask < 8; ++mask) {
        TQRCode qr;
        qr.code = ByteText(120, mask); // version 7 or more: version information present
        qr.CorrectionLevel = L::LEVEL_Q;
        qr.ForcedMask = mask;
        const TDecoded d = EncodeAndDecode(qr);
        EXPECT_GE(qr.SelectedVersion, 7);
        EXPECT_EQ(qr.SelectedMask(), mask);
        ASSERT_TRUE(d.Valid) << mask;
        EXPECT_EQ(d.Text, qr.code);
    }
}

// A reader corrects a few wrong format or version bits silently, so the tables are
// checked against their BCH definition.
TEST(QRCodeTest, FormatAndVersionCodesMatchTheirBchDefinition)
{
    const int levelBits[4] = {1, 0, 3, 2}; // L, M, Q, H
    for (int level = 0; level < 4; ++level)
        for (int mask = 0; mask < 8; ++mask)
            EXPECT_EQ(QRTables::FormatInfo[level][mask], Bch(levelBits[level] << 3 | mask, 0x537, 10) ^ 0x5412);
    for (int v = 7; v <= 40; ++v)
        EXPECT_EQ(int(QRTables::VersionInfo[v - 7]), Bch(v, 0x1F25, 12)) << v;
}

TEST(QRCodeTest, MaskScoreParts)
{
    const int n = 12;
    auto checker = [n] {
        std::vector<quint8> g(n * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                g[y * n + x] = (x + y) % 2;
        return g;
    };
    auto runOf = [&](int ALength) {
        std::vector<quint8> g = checker();
        for (int x = 0; x < ALength; ++x)
            g[3 * n + x] = 1;
        g[3 * n + ALength] = 0;
        return TQRCode::ScoreRuns(g.data(), n);
    };
    EXPECT_EQ(runOf(0), 0);
    EXPECT_EQ(runOf(5), 0);
    EXPECT_EQ(runOf(6), 4);
    EXPECT_EQ(runOf(9), 7);

    auto block = [&](int AWidth, int AHeight) {
        std::vector<quint8> g = checker();
        for (int y = 2; y < 2 + AHeight; ++y)
            for (int x = 2; x < 2 + AWidth; ++x)
                g[y * n + x] = 1;
        return TQRCode::ScoreBlocks(g.data(), n);
    };
    EXPECT_EQ(block(1, 1), 0);
    EXPECT_EQ(block(2, 2), 3);
    EXPECT_EQ(block(3, 2), 6);
    EXPECT_EQ(block(3, 3), 12);
    EXPECT_EQ(block(4, 2), 9);

    // Only the finder-like sequence is dark; four light modules before or after it count.
    auto finder = [&](int AAt, int ADarkBefore, int ADarkAfter) {
        std::vector<quint8> g(n * n, 0);
        for (int k : {0, 2, 3, 4, 6})
            g[5 * n + AAt + k] = 1;
        if (ADarkBefore >= 0)
            g[5 * n + ADarkBefore] = 1;
        if (ADarkAfter >= 0)
            g[5 * n + ADarkAfter] = 1;
        return TQRCode::ScoreFinderLike(g.data(), n);
    };
    EXPECT_EQ(finder(4, -1, -1), 40);
    EXPECT_EQ(finder(0, -1, 10), 40); // the edge counts as light
    EXPECT_EQ(finder(4, 1, -1), 40);  // light after
    EXPECT_EQ(finder(2, 0, 11), 0);   // dark within four on both sides

    EXPECT_EQ(TQRCode::ScoreBalance(50, 100), 0);
    EXPECT_EQ(TQRCode::ScoreBalance(55, 100), 0);
    EXPECT_EQ(TQRCode::ScoreBalance(56, 100), 10);
    EXPECT_EQ(TQRCode::ScoreBalance(45, 100), 0);
    EXPECT_EQ(TQRCode::ScoreBalance(60, 100), 10);
    EXPECT_EQ(TQRCode::ScoreBalance(61, 100), 20);
    EXPECT_EQ(TQRCode::ScoreBalance(559, 1000), 0); // 55.9 % truncates to 55
}

TEST(QRCodeTest, PaintsCentredSquareWithoutQuietZone)
{
    QImage img(300, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    TQRCode qr;
    qr.code = "HELLO WORLD";
    qr.BackColor = 0x00000000;
    qr.BarColor = 0xFFFF0000;
    {
        QPainter p(&img);
        qr.PaintBarcode(p, QRectF(0, 0, 300, 100));
    }
    EXPECT_DOUBLE_EQ(qr.ModuleWidth, 100.0 / 21);
    const double mw = qr.ModuleWidth;
    auto at = [&](double AModX, double AModY) { return img.pixel(int(100 + AModX * mw), int(AModY * mw)); };
    // finder corners touch the square's edges, the square's left edge is at 100
    EXPECT_EQ(at(0.5, 0.5), 0xFFFF0000u);
    EXPECT_EQ(at(20.5, 0.5), 0xFFFF0000u);
    EXPECT_EQ(at(0.5, 20.5), 0xFFFF0000u);
    EXPECT_EQ(at(1.5, 1.5), 0u); // light ring of the finder stays transparent
    EXPECT_EQ(at(7.5, 7.5), 0u); // separator
    EXPECT_EQ(img.pixel(99, 50), 0u);
    EXPECT_EQ(img.pixel(201, 50), 0u);
    EXPECT_EQ(at(8.5, 6.5), 0xFFFF0000u); // timing pattern
    EXPECT_EQ(at(9.5, 6.5), 0u);

    // Modules are crisp even on an antialiasing painter: no half-covered pixels, so no
    // light seams between neighbouring modules.
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        qr.PaintBarcode(p, QRectF(0.3, 0, 299.4, 100));
    }
    for (int y = 0; y < img.height(); ++y)
        for (int x = 101; x < 200; ++x) {
            const QRgb c = img.pixel(x, y);
            ASSERT_TRUE(c == 0u || c == 0xFFFF0000u) << x << "," << y;
        }

    // Content that fits no version leaves the canvas untouched.
    img.fill(Qt::transparent);
    qr.code = ByteText(3000, 5);
    {
        QPainter p(&img);
        qr.PaintBarcode(p, QRectF(0, 0, 300, 100));
    }
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(img.pixel(x, y), 0u);
}
