/*
 * Encodes text as Code 128 and paints it. EncodeCode128 walks the text, chooses among sets A, B
 * and C, appends the values with a weighted check, and maps each value to module widths. Layout
 * sums those widths and measures the text line, PlaceText positions the line, and Draw fills the
 * bars and the text. paintBarcode draws at x pixels per module in place, while
 * paintBarcodeAutoSize draws into a bitmap and scales it into Width by Height. Both fix the bar
 * height through PrepareBarHeight, which keeps any nonzero BarHeightPixels.
 */
#include "codes/Barcode1D.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Module widths of the Code 128 values 0..105 (bar, space, bar, space, bar, space).
const char *const Code128Patterns[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232",
};
// Appended after the check character; it has seven widths and is not in the value table.
const char *const Code128Stop = "2331112";

// The order matters: 103 + int(set) gives the start value, so A gives 103, B gives 104 and C gives
// 105.
enum TCodeSet { SetA, SetB, SetC };

constexpr char16_t ForceSetC = 0x00C7; // "Ç"

// Input characters that stand for the function values 96, 97, 100, 101 and 102 of a set.
int SpecialValue(char16_t ch)
{
    switch (ch) {
    case 0x00C4: return 96;
    case 0x00C5: return 97;
    case 0x00C8: return 100;
    case 0x00C9: return 101;
    case 0x00CA: return 102;
    default: return -1;
    }
}

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// Returns ch's value in ASet, or -1 when the set cannot hold it. Set A maps 0..31 to 64..95 and
// 32..95 to 0..63, and set B maps 32..127 to 0..95. Set C holds no single character except the
// mapped function values of 100 and above.
int ValueIn(TCodeSet ASet, char16_t ch)
{
    switch (ASet) {
    case SetA:
        if (ch < 32)
            return ch + 64;
        if (ch <= 95)
            return ch - 32;
        return SpecialValue(ch);
    case SetB:
        if (ch >= 32 && ch <= 127)
            return ch - 32;
        return SpecialValue(ch);
    case SetC: {
        const int v = SpecialValue(ch);
        return v >= 100 ? v : -1;
    }
    }
    return -1;
}

// A control character before the first lower-case letter from AFrom on asks for set A.
bool ControlBeforeLower(const QString &AText, qsizetype AFrom)
{
    for (qsizetype j = AFrom; j < AText.size(); ++j) {
        const char16_t ch = AText[j].unicode();
        if (ch < 32)
            return true;
        if (ch >= u'a' && ch <= u'z')
            return false;
    }
    // With neither kind of character left, the answer is set B.
    return false;
}

int RoundEven(double AValue) { return int(std::nearbyint(AValue)); }

} // namespace

TBarcode1D::TBarcode1D()
{
    Font.setPixelSize(10);
}

TCode128Symbol TBarcode1D::EncodeCode128(const QString &AText) const
{
    TCode128Symbol sym;
    TCodeSet set = SetB;
    // Any Code128Set other than "A" or "C", case ignored, starts in set B.
    if (Code128Set.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        set = SetA;
    else if (Code128Set.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        set = SetC;

    // The start value counts with weight 1, and each later value counts with its position. For
    // example, "AB" in set B gives values 104, 33, 34 and checksum 104 + 33*1 + 34*2 = 205, so the
    // check is 205 % 103 = 102.
    int checksum = 103 + int(set);
    int weight = 1;
    sym.Values.append(103 + int(set));
    auto put = [&](int AValue) {
        sym.Values.append(AValue);
        checksum += AValue * weight;
        ++weight;
    };
    // A function value that means a set change in the current set changes it for the
    // following characters too, so that reader and encoder stay in the same set.
    auto follow = [&set](int AValue) {
        if (set != SetC && AValue == 99)
            set = SetC;
        else if ((set == SetA && AValue == 100) || (set == SetC && AValue == 100))
            set = SetB;
        else if ((set == SetB && AValue == 101) || (set == SetC && AValue == 101))
            set = SetA;
    };

    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t ch = AText[i].unicode();
        if (set != SetC) {
            if (ch == ForceSetC) {
                put(99);
                set = SetC;
                ++i;
                continue;
            }
            // Four digits in a row, with i + 3 < n ensuring all four exist, switch to set C
            // without consuming any, so the next passes pack them two per value. Three or fewer
            // digits stay in the current set.
            if (i + 3 < n && IsDigit(ch) && IsDigit(AText[i + 1].unicode()) && IsDigit(AText[i + 2].unicode())
                && IsDigit(AText[i + 3].unicode())) {
                put(99);
                set = SetC;
                continue;
            }
            int v = ValueIn(set, ch);
            const TCodeSet other = set == SetA ? SetB : SetA;
            // A character missing from this set but present in the other switches for good, with
            // 100 from A or 101 from B. A character neither set holds is dropped.
            if (v < 0 && ValueIn(other, ch) >= 0) {
                put(set == SetA ? 100 : 101);
                set = other;
                v = ValueIn(set, ch);
            }
            if (v >= 0) {
                put(v);
                // Function characters go into the values but never into the human-readable text.
                if (SpecialValue(ch) >= 0)
                    follow(v);
                else
                    sym.Text += QChar(ch);
            }
            ++i;
        } else {
            if (IsDigit(ch) && i + 1 < n && IsDigit(AText[i + 1].unicode())) {
                put((ch - u'0') * 10 + (AText[i + 1].unicode() - u'0'));
                sym.Text += AText.mid(i, 2);
                i += 2;
            } else if (const int v = ValueIn(SetC, ch); v >= 0) {
                put(v);
                follow(v);
                ++i;
            } else {
                // Leaving set C for a lone digit or a character C lacks: the look-ahead skips that
                // digit and picks A if a control character comes before any lowercase letter, else
                // B. A digit is written at once in the new set. Any other character is not
                // consumed, so the next pass encodes it in the new set.
                const bool toA = ControlBeforeLower(AText, IsDigit(ch) ? i + 1 : i);
                put(toA ? 101 : 100);
                set = toA ? SetA : SetB;
                if (IsDigit(ch)) {
                    put(ValueIn(set, ch));
                    sym.Text += QChar(ch);
                    ++i;
                }
            }
        }
    }
    // The check follows the data, so with checkCharacter off only the start and data values are
    // widened.
    if (checkCharacter)
        sym.Values.append(checksum % 103);

    // Every value in Values is 0..105, so each one indexes the table and adds six widths; the stop
    // adds seven.
    for (int v : sym.Values)
        sym.Widths += QLatin1String(Code128Patterns[v]);
    sym.Widths += QLatin1String(Code128Stop);
    return sym;
}

// "~~" becomes "~". Otherwise the character after "~" is skipped and the next three digits give a
// character code: "~d065" gives "A", and codes above 255 become 255. A "~" without enough room or
// digits is dropped and the rest stays text.
QString TBarcode1D::ProcessTildes(const QString &AText)
{
    QString out;
    out.reserve(AText.size());
    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = AText[i];
        if (c != u'~') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && AText[i + 1] == u'~') {
            out += u'~';
            i += 2;
            continue;
        }
        if (n - i - 1 < 3) { // too short for an escape: the "~" goes
            ++i;
            continue;
        }
        const QString digits = AText.mid(i + 2, 3);
        bool ok = std::all_of(digits.begin(), digits.end(), [](QChar d) { return d >= u'0' && d <= u'9'; });
        if (!ok) { // not a number: the "~" goes, the rest is text
            ++i;
            continue;
        }
        out += QChar(char16_t(std::min(digits.toInt(), 255)));
        i += 2 + digits.size();
    }
    return out;
}

void TBarcode1D::PrepareBarHeight()
{
    // The height is computed once; after changing code or the set, set BarHeightPixels back to 0
    // to derive it anew.
    if (BarHeightPixels != 0)
        return;
    const int k = int(code.size()) + (checkCharacter ? 1 : 0);
    // For example, seven characters with the check give k = 8, so the length is 123 * x; at x = 1
    // the height is RoundEven(55.35) = 55. In set C the length is RoundEven(79) = 79, giving a
    // height of 36.
    double length = (k * 11 + 35) * x;
    if (Code128Set.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        length = RoundEven((k * 5.5 + 35) * x);
    BarHeightPixels = RoundEven(length * 0.45);
}

TBarcode1D::TLayout TBarcode1D::Layout() const
{
    TLayout lay;
    lay.Symbol = EncodeCode128(ProcessTilde ? ProcessTildes(code) : code);
    double modules = 0;
    for (QChar w : lay.Symbol.Widths)
        modules += w.unicode() - u'0';
    // The right end of the stop pattern, measured from the painter's origin.
    lay.EndOfCode = LeftMargin + offsetX + modules * x;
    // The text line comes from codeText if set, else the encoded data characters, else the raw
    // code when nothing encoded.
    lay.HumanText = !codeText.isEmpty() ? codeText : (!lay.Symbol.Text.isEmpty() ? lay.Symbol.Text : code);
    lay.TextHeight = RoundEven(QFontMetricsF(Font).height());
    lay.ExtentY = BarHeightPixels + lay.TextHeight + TopMargin + offsetY + 1;
    return lay;
}

void TBarcode1D::PlaceText(TLayout &ALayout) const
{
    ALayout.TextWidth = RoundEven(QFontMetricsF(Font).horizontalAdvance(ALayout.HumanText));
    // The text is centred under the bars but never starts left of them. For example, with 150
    // pixels of bars and a 50-pixel line it starts 50 pixels in, and a line wider than the bars
    // starts at the left edge.
    ALayout.TextLeft = LeftMargin + offsetX
                       + std::max(0, int(ALayout.EndOfCode - LeftMargin - offsetX - ALayout.TextWidth) / 2);
    // Above the bars, the line's top sits one and a half line heights over them. Below, it sits
    // half a line height under them (integer half: 13 gives 6).
    ALayout.TextTop = textOnTop ? TopMargin + offsetY - ALayout.TextHeight / 2 - ALayout.TextHeight
                                : TopMargin + offsetY + BarHeightPixels + ALayout.TextHeight / 2;
}

void TBarcode1D::ClearBackground(QPainter &c) const
{
    c.save();
    // Source mode writes BackColor as is, so a transparent background replaces the pixels beneath
    // instead of blending with them.
    c.setCompositionMode(QPainter::CompositionMode_Source);
    c.fillRect(QRectF(offsetX, offsetY, Width, Height), QColor::fromRgba(BackColor));
    c.restore();
}

void TBarcode1D::Draw(QPainter &c, const TLayout &ALayout)
{
    ClearBackground(c);
    c.save();
    c.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const QColor bar = QColor::fromRgba(BarColor);
    double pos = LeftMargin + offsetX;
    const double top = TopMargin + offsetY;
    // Widths alternate bar, space, starting with a bar, so only even indexes are filled.
    for (qsizetype k = 0; k < ALayout.Symbol.Widths.size(); ++k) {
        const double w = (ALayout.Symbol.Widths[k].unicode() - u'0') * x;
        if (k % 2 == 0)
            c.fillRect(QRectF(pos, top, w, BarHeightPixels), bar);
        pos += w;
    }

    c.setFont(Font);
    c.setPen(bar);
    // The fixed 300 by 300 box with TextDontClip only anchors the top-left corner, so longer text
    // is not cut.
    c.drawText(QRectF(ALayout.TextLeft, ALayout.TextTop, 300, 300),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, ALayout.HumanText);
    c.restore();

    // Records the extent of this drawing for callers reading CurrentX and CurrentY.
    CurrentX = ALayout.EndOfCode;
    CurrentY = ALayout.ExtentY;
}

void TBarcode1D::paintBarcode(QPainter &c)
{
    // Other symbologies only clear the area and report an empty extent.
    if (!Supported()) {
        ClearBackground(c);
        CurrentX = CurrentY = 0;
        return;
    }
    PrepareBarHeight();
    TLayout lay = Layout();
    PlaceText(lay);
    Draw(c, lay);
}

void TBarcode1D::paintBarcodeAutoSize(QPainter &c)
{
    if (!Supported())
        return;
    PrepareBarHeight();
    TLayout lay = Layout();
    // The left margin is counted on both sides, and 3 extra rows lie under the extent.
    const int w = RoundEven(lay.EndOfCode + LeftMargin);
    const int h = RoundEven(lay.ExtentY + 3 + TopMargin);
    // A non-positive size or a bitmap over MaxBitmapPixels draws nothing, not even the background.
    if (w <= 0 || h <= 0 || Width <= 0 || Height <= 0 || qint64(w) * h > MaxBitmapPixels)
        return;
    PlaceText(lay);
    // The bitmap keeps the size that sets the fit; the line moves up into its last rows
    // instead, so that its descenders are not cut off.
    if (!textOnTop)
        lay.TextTop = std::min(lay.TextTop, h - std::ceil(QFontMetricsF(Font).height()));

    QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return;
    bitmap.fill(Qt::transparent);
    {
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::TextAntialiasing);
        Draw(p, lay);
    }

    // The uniform scale keeps bar proportions and centres the bitmap. For example, a 200 by 100
    // bitmap in a 400 by 100 area gets scale min(2, 1) = 1 and starts at x = 100.
    const double scale = std::min(Width / w, Height / h);
    const QRectF target((Width - w * scale) / 2, (Height - h * scale) / 2, w * scale, h * scale);
    c.save();
    c.fillRect(target, QColor::fromRgba(BackColor));
    // Without smoothing, bar edges stay sharp when scaled rather than blurring into grey.
    c.setRenderHint(QPainter::SmoothPixmapTransform, false);
    c.drawImage(target, bitmap);
    c.restore();
}
