/*
 * Turns text, or a list of raw values, into a QR code symbol and paints it with Qt. Encode runs
 * the pipeline: BuildInput turns the text (after optional tilde escapes) into values,
 * ChooseSegments splits them into mode runs, and BuildBits writes the header and segment bits.
 * With AutoConfigurate set, Encode also looks for the smallest version that fits. BuildMatrix then
 * pads the data, adds Reed-Solomon codewords, interleaves the blocks, lays out the modules and
 * picks a mask using the four score functions. The results go into FMatrix, SelectedVersion,
 * FSelectedMask and FSegments, which Encode resets on every call; PaintBarcode encodes again on
 * each paint.
 */
#include "codes/QRCode.h"

#include "codes/QRTables.h"

#include <QImage>
#include <QPainter>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// ---- character classes -------------------------------------------------------------

// Marks an input value above 255 that has no Kanji code: it belongs to no class but byte,
// where only its lowest 8 bits are written.
constexpr quint32 WideFlag = 0x10000;

// Gives the index in the 45-character alphanumeric set (digits 0-9, capitals 10-35, nine symbols
// 36-44), or -1. Values are compared as raw numbers, so lowercase letters and any value carrying
// WideFlag get -1; for example 'C' gives 12.
int AlnumValue(quint32 v)
{
    if (v >= '0' && v <= '9')
        return int(v - '0');
    if (v >= 'A' && v <= 'Z')
        return int(v - 'A') + 10;
    switch (v) {
    case ' ': return 36;
    case '$': return 37;
    case '%': return 38;
    case '*': return 39;
    case '+': return 40;
    case '-': return 41;
    case '.': return 42;
    case '/': return 43;
    case ':': return 44;
    default: return -1;
    }
}

bool IsNumeric(quint32 v) { return v >= '0' && v <= '9'; }
bool IsAlnum(quint32 v) { return AlnumValue(v) >= 0; }
// Accepts the two Shift JIS double-byte ranges that Kanji mode can hold. In text input, a code
// point in these ranges with no Kanji code carries WideFlag and so lies above both ranges; raw
// binary values are tested as they are.
bool IsKanji(quint32 v) { return (v >= 0x8140 && v <= 0x9FFC) || (v >= 0xE040 && v <= 0xEBBF); }
// Letters and the nine symbols: alphanumeric values that numeric mode cannot carry.
bool IsExclusiveAlnum(quint32 v) { return IsAlnum(v) && !IsNumeric(v); }
// Everything that only byte mode can carry.
bool IsExclusiveByte(quint32 v) { return !IsAlnum(v) && !IsKanji(v); }

// Version groups 1-9, 10-26, 27-40 share count indicator lengths and mode thresholds.
int GroupOf(int AVersion) { return AVersion <= 9 ? 0 : (AVersion <= 26 ? 1 : 2); }
// Last version of a group; Encode searches only up to here, since segments and bit counts are only
// valid within one group.
int GroupEnd(int AGroup) { return AGroup == 0 ? 9 : (AGroup == 1 ? 26 : 40); }

// Length of the character count indicator. Any mode other than numeric, alphanumeric or Kanji gets
// the byte lengths.
int CountBits(TQRCodeEncoding AMode, int AGroup)
{
    static constexpr int Numeric[3] = {10, 12, 14};
    static constexpr int Alpha[3] = {9, 11, 13};
    static constexpr int Byte[3] = {8, 16, 16};
    static constexpr int Kanji[3] = {8, 10, 12};
    switch (AMode) {
    case TQRCodeEncoding::ENC_NUMERIC: return Numeric[AGroup];
    case TQRCodeEncoding::ENC_ALPHA: return Alpha[AGroup];
    case TQRCodeEncoding::ENC_KANJI: return Kanji[AGroup];
    default: return Byte[AGroup];
    }
}

// ---- Shift JIS codes for Kanji mode --------------------------------------------------

// Double-byte Shift JIS codes whose Unicode mapping differs between the JIS and the
// Microsoft tables (wave dash, double bar, minus, cent, pound, not sign, horizontal bar):
// a reader could give back a different character, so these go as UTF-8.
bool IsAmbiguousSjis(quint32 ACode)
{
    switch (ACode) {
    case 0x815C: case 0x8160: case 0x8161: case 0x817C: case 0x8191: case 0x8192: case 0x81CA:
        return true;
    default:
        return false;
    }
}

// Creates the Shift_JIS encoder only on the first lookup of a wide character, so text without such
// characters never builds one. BuildInput makes one instance per call.
class TSjisLookup
{
public:
    // The Kanji-mode code of a character, or 0 when it has none.
    quint32 Code(char32_t ACodePoint)
    {
        // Latin-1 characters go as single bytes, and characters outside the BMP, or surrogates,
        // have no two-byte Shift JIS form.
        if (ACodePoint <= 0xFF || ACodePoint > 0xFFFF || QChar::isSurrogate(ACodePoint))
            return 0;
        if (!FEncoder)
            FEncoder.emplace("Shift_JIS", QStringConverter::Flag::Stateless);
        // If the platform has no Shift_JIS codec, every lookup gives 0: Kanji mode is then never
        // chosen, and wide text goes as UTF-8 or as WideFlag values.
        if (!FEncoder->isValid())
            return 0;
        const QChar ch{char16_t(ACodePoint)};
        // Clears any earlier error so that hasError reflects only this character.
        FEncoder->resetState();
        const QByteArray b = FEncoder->encode(QStringView(&ch, 1));
        // Single-byte results and failed conversions both count as having no Kanji code.
        if (FEncoder->hasError() || b.size() != 2)
            return 0;
        // High byte first; for example, the bytes 0x88 0x9F give 0x889F.
        const quint32 v = (quint32(quint8(b[0])) << 8) | quint8(b[1]);
        return IsKanji(v) && !IsAmbiguousSjis(v) ? v : 0;
    }

private:
    std::optional<QStringEncoder> FEncoder;
};

// ---- Reed-Solomon over GF(256), polynomial 0x11D -------------------------------------

struct TGaloisField
{
    // Doubled to 512 entries so that Exp[Log[a] + Log[b]] needs no modulo 255: the largest index
    // is 254 + 254 = 508.
    std::array<quint8, 512> Exp{};
    // Log[0] stays 0 and has no meaning; every user checks for a zero operand first.
    std::array<int, 256> Log{};
    // Generator polynomials by degree, coefficients below the leading 1, highest first.
    std::array<std::vector<quint8>, 31> Generators;

    TGaloisField()
    {
        // x holds 2 to the power i, reduced by the field polynomial each time it overflows 8 bits.
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            Exp[i] = quint8(x);
            Log[x] = i;
            x <<= 1;
            if (x & 0x100)
                x ^= 0x11D;
        }
        for (int i = 255; i < 512; ++i)
            Exp[i] = Exp[i - 255];
        // Each generator is the product of (x - 2^i) for i from 0 to degree-1. Each outer pass
        // multiplies the stored polynomial by (x + root); for degree 1 this gives [1], that is, x
        // + 1.
        for (int degree = 1; degree <= 30; ++degree) {
            std::vector<quint8> g(degree, 0);
            g[degree - 1] = 1;
            quint8 root = 1;
            for (int i = 0; i < degree; ++i) {
                for (int j = 0; j < degree; ++j) {
                    g[j] = Mul(g[j], root);
                    if (j + 1 < degree)
                        g[j] ^= g[j + 1];
                }
                root = Mul(root, 2);
            }
            // Entry 0 stays empty, so the error-correction count per block must be from 1 to 30.
            Generators[degree] = std::move(g);
        }
    }

    // Multiplies through logarithms; zero has none, hence the guard.
    quint8 Mul(quint8 a, quint8 b) const
    {
        if (a == 0 || b == 0)
            return 0;
        return Exp[Log[a] + Log[b]];
    }
};

// A function-local static, built once on first use; C++ makes that initialisation thread-safe.
const TGaloisField &GF()
{
    static const TGaloisField field;
    return field;
}

// Polynomial long division of the data by the generator, keeping only the remainder in AOut. For
// each data byte, the factor is that byte XOR the leading remainder byte; the remainder shifts
// left one place and factor times the generator is added to it. AEcCount must be 1-30, and AOut
// must hold AEcCount bytes.
void ComputeEcc(const quint8 *AData, int ACount, int AEcCount, quint8 *AOut)
{
    const TGaloisField &gf = GF();
    const std::vector<quint8> &g = gf.Generators[AEcCount];
    std::fill(AOut, AOut + AEcCount, 0);
    for (int i = 0; i < ACount; ++i) {
        const quint8 factor = AData[i] ^ AOut[0];
        std::copy(AOut + 1, AOut + AEcCount, AOut);
        AOut[AEcCount - 1] = 0;
        if (factor == 0)
            continue;
        // Multiplication through logarithms; zero generator coefficients are skipped because
        // Log[0] has no meaning.
        const int lf = gf.Log[factor];
        for (int j = 0; j < AEcCount; ++j)
            if (g[j])
                AOut[j] ^= gf.Exp[gf.Log[g[j]] + lf];
    }
}

// ---- matrix helpers ------------------------------------------------------------------

template <int M>
bool MaskBitT(int x, int y)
{
    // x is the column and y the row; true means the data module is inverted.
    switch (M) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return x * y % 2 + x * y % 3 == 0;
    case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
    default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

// The mask number is a template parameter, so the switch in MaskBitT resolves at compile time for
// each instantiation.
template <int M>
void FlipMasked(quint8 *AGrid, const std::vector<std::pair<int, int>> &ACells, int ASize)
{
    for (auto [x, y] : ACells)
        if (MaskBitT<M>(x, y))
            AGrid[y * ASize + x] ^= 1;
}

// Inverts the data modules that mask AMask selects in a 0/1 grid.
void ApplyMask(int AMask, quint8 *AGrid, const std::vector<std::pair<int, int>> &ACells, int ASize)
{
    // Any value outside 0-6 uses pattern 7; callers pass 0-7.
    switch (AMask) {
    case 0: FlipMasked<0>(AGrid, ACells, ASize); break;
    case 1: FlipMasked<1>(AGrid, ACells, ASize); break;
    case 2: FlipMasked<2>(AGrid, ACells, ASize); break;
    case 3: FlipMasked<3>(AGrid, ACells, ASize); break;
    case 4: FlipMasked<4>(AGrid, ACells, ASize); break;
    case 5: FlipMasked<5>(AGrid, ACells, ASize); break;
    case 6: FlipMasked<6>(AGrid, ACells, ASize); break;
    default: FlipMasked<7>(AGrid, ACells, ASize); break;
    }
}

// Calls ASet(x, y, dark) for the 30 format information modules (both copies).
template <typename F>
void ForEachFormatModule(int ASize, quint16 ABits, F ASet)
{
    // Bit 0 is the lowest bit of the 15-bit word. The first copy wraps the top-left finder down
    // column 8 and then left along row 8, skipping the timing row and column at 6. The second copy
    // puts bits 0-7 on row 8 from the right edge leftward and bits 8-14 on column 8 in the last
    // seven rows; for n = 21 that is rows 14-20.
    auto bit = [ABits](int i) { return ((ABits >> i) & 1) != 0; };
    for (int i = 0; i <= 5; ++i)
        ASet(8, i, bit(i));
    ASet(8, 7, bit(6));
    ASet(8, 8, bit(7));
    ASet(7, 8, bit(8));
    for (int i = 9; i < 15; ++i)
        ASet(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i)
        ASet(ASize - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i)
        ASet(8, ASize - 15 + i, bit(i));
}

// Writes the 18-bit word into two 6x3 blocks: (a, b) near the top-right corner and the mirrored
// (b, a) near the bottom-left. Bit i goes to a = n - 11 + i % 3 and b = i / 3; for n = 45, a runs
// from 34 to 36.
template <typename F>
void ForEachVersionModule(int ASize, quint32 ABits, F ASet)
{
    for (int i = 0; i < 18; ++i) {
        const bool dark = ((ABits >> i) & 1) != 0;
        const int a = ASize - 11 + i % 3;
        const int b = i / 3;
        ASet(a, b, dark);
        ASet(b, a, dark);
    }
}

} // namespace

// ---- TBitString ----------------------------------------------------------------------

void TBitString::addBits(quint32 valueI, int bits)
{
    // Appends the lowest 'bits' bits, highest first, starting a zero byte whenever the size
    // reaches a multiple of 8. A count of zero or less adds nothing.
    for (int i = bits - 1; i >= 0; --i) {
        if ((FSize & 7) == 0)
            FBytes.push_back(0);
        if ((valueI >> i) & 1)
            FBytes.back() |= quint8(0x80 >> (FSize & 7));
        ++FSize;
    }
}

// Reads bits highest first from the read position; past the end it yields 1 bits without
// advancing. BuildMatrix pads to whole bytes first, so it never reads past the end.
quint32 TBitString::getAndRemoveBits(int bits)
{
    quint32 v = 0;
    for (int i = 0; i < bits; ++i) {
        const bool b = FReadPos < FSize ? bit(FReadPos) : true;
        v = (v << 1) | (b ? 1u : 0u);
        if (FReadPos < FSize)
            ++FReadPos;
    }
    return v;
}

// Also resets the read position, so a TBitString reused by Encode's version loop starts fresh.
void TBitString::clear()
{
    FBytes.clear();
    FSize = 0;
    FReadPos = 0;
}

// ---- TQRBitMap -----------------------------------------------------------------------

TQRBitMap::TQRBitMap(int AVersion)
    : FVersion(AVersion), FSize(17 + 4 * AVersion), FCells(size_t(FSize) * FSize, 0)
{
}

// ---- TQRCode -------------------------------------------------------------------------

void TQRCode::SetCodeBinary(const QList<int> &a)
{
    // These values replace the text in BuildInput, skipping tilde processing, Shift JIS lookup and
    // UTF-8; they stay in use until ClearCodeBinary.
    FCodeBinary = a;
    FUseBinary = true;
}

void TQRCode::ClearCodeBinary()
{
    FCodeBinary.clear();
    FUseBinary = false;
}

// Handles the escapes: ~~ gives ~, and ~d with three digits gives that character code, capped at
// 255. A trailing lone ~ is dropped, and ~ before any other character gives that character. For
// example, "a~d065b" becomes "aAb" and "~d300" becomes character 255.
QString TQRCode::ProcessTildes(const QString &AText)
{
    auto digits = [&AText](qsizetype AFrom, int ACount) {
        // Checks the bounds before the digits, so a short tail falls to the plain-character case.
        if (AFrom + ACount > AText.size())
            return false;
        for (int k = 0; k < ACount; ++k)
            if (AText[AFrom + k] < u'0' || AText[AFrom + k] > u'9')
                return false;
        return true;
    };
    QString out;
    out.reserve(AText.size());
    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = AText[i];
        if (c != u'~') {
            out += c;
            ++i;
        } else if (i + 1 >= n) {
            ++i;
        } else {
            const QChar d = AText[i + 1];
            if (d == u'~') {
                out += u'~';
                i += 2;
            } else if ((d == u'd' || d == u'D') && digits(i + 2, 3)) {
                const int v = AText.mid(i + 2, 3).toInt();
                out += QChar(char16_t(std::min(v, 255)));
                i += 5;
            } else if ((d == u'e' || d == u'E') && digits(i + 2, 6)) {
                out += u'0';
                i += 8;
            } else {
                out += d;
                i += 2;
            }
        }
    }
    return out;
}

// Produces values of three kinds: bytes up to 0xFF, Shift JIS codes for Kanji, and code units with
// WideFlag. Otherwise it produces the whole text as UTF-8 bytes with Utf8 set.
TQRCode::TInput TQRCode::BuildInput() const
{
    TInput input;
    if (FUseBinary) {
        input.Values.reserve(FCodeBinary.size());
        for (int v : FCodeBinary)
            input.Values.push_back(quint32(v));
        return input;
    }
    const QString text = ProcessTilde ? ProcessTildes(code) : code;
    // Shift JIS codes are looked up only for the automatic and Kanji modes. UTF-8 is allowed only
    // for the automatic and byte modes, and only with no ECI set or ECI 26.
    const bool kanjiAllowed = encoding == TQRCodeEncoding::ENC_AUTO || encoding == TQRCodeEncoding::ENC_KANJI;
    const bool utf8Allowed = (encoding == TQRCodeEncoding::ENC_AUTO || encoding == TQRCodeEncoding::ENC_BYTE)
                             && (Eci < 0 || Eci == 26);
    TSjisLookup sjis;
    const std::u32string points = text.toStdU32String();

    // UTF-8 is needed as soon as one character above Latin-1 lacks a Kanji code. For example, "é"
    // alone goes as the byte 0xE9, but "é€" goes entirely as UTF-8.
    bool needUtf8 = false;
    for (char32_t cp : points)
        if (cp > 0xFF && !(kanjiAllowed && sjis.Code(cp))) {
            needUtf8 = true;
            break;
        }

    input.Values.reserve(text.size());
    if (utf8Allowed && (needUtf8 || Eci == 26)) {
        // All of it as UTF-8 bytes: common readers apply the ECI to Kanji segments too
        // and give back nothing or only what came before them.
        input.Utf8 = true;
        for (char b : text.toUtf8())
            input.Values.push_back(quint8(b));
    } else {
        // Walks UTF-16 units: each surrogate half fails the Shift JIS lookup and gets WideFlag.
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u <= 0xFF)
                input.Values.push_back(u);
            else if (const quint32 k = kanjiAllowed ? sjis.Code(u) : 0)
                input.Values.push_back(k);
            else
                input.Values.push_back(u | WideFlag);
        }
    }
    return input;
}

// For a fixed mode, one segment covers the longest leading run of values in that class (byte mode
// takes every value). Values after that run are in no segment. In automatic mode, a state machine
// picks a mode for each value, using the thresholds of the version group.
QList<TQRSegment> TQRCode::ChooseSegments(const std::vector<quint32> &AValues, int AGroup) const
{
    using E = TQRCodeEncoding;
    const int n = int(AValues.size());
    QList<TQRSegment> segs;
    // Skips empty runs, so empty input, or a fixed mode that fails on the first value, gives no
    // segments.
    auto add = [&segs](E AMode, int AStart, int ACount) {
        if (ACount > 0)
            segs.append({AMode, AStart, ACount});
    };

    if (encoding != E::ENC_AUTO) {
        int count = 0;
        bool (*inClass)(quint32) = nullptr;
        if (encoding == E::ENC_NUMERIC)
            inClass = IsNumeric;
        else if (encoding == E::ENC_ALPHA)
            inClass = IsAlnum;
        else if (encoding == E::ENC_KANJI)
            inClass = IsKanji;
        if (inClass)
            while (count < n && inClass(AValues[count]))
                ++count;
        else
            count = n;
        add(encoding, 0, count);
        return segs;
    }

    // Lookahead lengths for the state machine, indexed by version group as in CountBits.
    static constexpr int T1[3] = {6, 7, 8}, T2[3] = {4, 4, 5}, T3[3] = {6, 7, 8};
    static constexpr int T4[3] = {6, 8, 9}, T5[3] = {11, 15, 16}, T6[3] = {13, 15, 17};

    // run(): whether the AThreshold values from AFrom all belong to the class (Long), the
    // content ended first (End), or the first value that does not belong.
    enum class TRun { Long, End, Value };
    struct TRunResult { TRun Kind; quint32 Value; };
    auto run = [&](bool (*AClass)(quint32), int AThreshold, int AFrom) -> TRunResult {
        for (int k = 0; k < AThreshold; ++k) {
            if (AFrom + k >= n)
                return {TRun::End, 0};
            if (!AClass(AValues[AFrom + k]))
                return {TRun::Value, AValues[AFrom + k]};
        }
        return {TRun::Long, 0};
    };

    enum class TState { Initial, Byte, Numeric, Alpha, Kanji };
    // One mode per value; these are merged into segments at the end.
    std::vector<E> modes(n);
    TState state = TState::Initial;
    int i = 0;
    // Initial looks ahead to pick the mode of a new run. Every other state writes the mode of one
    // value and then decides the state for the next value.
    while (i < n) {
        switch (state) {
        case TState::Initial: {
            const quint32 v = AValues[i];
            if (IsKanji(v)) {
                state = TState::Kanji;
            } else if (IsExclusiveByte(v)) {
                state = TState::Byte;
            } else if (IsExclusiveAlnum(v)) {
                const TRunResult r = run(IsExclusiveAlnum, T1[AGroup], i);
                // Example for group 0 (threshold 6): in "AB-c", 'c' appears within six values and
                // only byte mode can carry it, so the run starts in byte mode. "ABCDEFc" reaches
                // six letters and starts in alphanumeric mode.
                state = r.Kind == TRun::Value && IsExclusiveByte(r.Value) ? TState::Byte : TState::Alpha;
            } else {
                // A digit: a byte-only value within a short lookahead gives byte mode. Otherwise a
                // letter within a longer lookahead gives alphanumeric mode, and anything else
                // gives numeric mode.
                TRunResult r = run(IsNumeric, T2[AGroup], i);
                if (r.Kind == TRun::Value && IsExclusiveByte(r.Value)) {
                    state = TState::Byte;
                } else {
                    r = run(IsNumeric, T3[AGroup], i);
                    state = r.Kind == TRun::Value && IsAlnum(r.Value) ? TState::Alpha : TState::Numeric;
                }
            }
            break;
        }
        // Later checks override earlier ones, so an alphanumeric run beats a numeric run, which
        // beats Kanji.
        case TState::Byte:
            modes[i++] = E::ENC_BYTE;
            if (i < n) {
                if (IsKanji(AValues[i]))
                    state = TState::Kanji;
                // Only a full-length run switches mode; digits that end the content first (End)
                // stay in byte mode.
                if (run(IsNumeric, T4[AGroup], i).Kind == TRun::Long)
                    state = TState::Numeric;
                if (run(IsExclusiveAlnum, T5[AGroup], i).Kind == TRun::Long)
                    state = TState::Alpha;
            }
            break;
        case TState::Numeric:
            modes[i++] = E::ENC_NUMERIC;
            if (i < n) {
                const quint32 v = AValues[i];
                if (IsKanji(v))
                    state = TState::Kanji;
                else if (IsExclusiveByte(v))
                    state = TState::Byte;
                else if (IsExclusiveAlnum(v))
                    state = TState::Alpha;
            }
            break;
        case TState::Alpha:
            modes[i++] = E::ENC_ALPHA;
            if (i < n) {
                const quint32 v = AValues[i];
                if (IsKanji(v))
                    state = TState::Kanji;
                else if (IsExclusiveByte(v))
                    state = TState::Byte;
                else if (run(IsNumeric, T6[AGroup], i).Kind == TRun::Long)
                    state = TState::Numeric;
            }
            break;
        case TState::Kanji:
            // After each Kanji value the state returns to Initial, so the next value gets a fresh
            // lookahead.
            modes[i++] = E::ENC_KANJI;
            state = TState::Initial;
            break;
        }
    }

    // Merges equal neighbouring modes: Byte, Byte, Numeric, Numeric, Numeric gives (Byte, 0, 2)
    // and (Numeric, 2, 3). With no values, the loop body never runs.
    int start = 0;
    for (int k = 1; k <= n; ++k)
        if (k == n || modes[k] != modes[start]) {
            add(modes[start], start, k - start);
            start = k;
        }
    return segs;
}

// Writes, in order, the structured-append header, the ECI, the FNC1 indicator, and then each
// segment as a mode indicator, a count and its data. Returns false if a segment's count does not
// fit its count indicator.
bool TQRCode::BuildBits(const TInput &AInput, const QList<TQRSegment> &ASegments, int AGroup,
                        TBitString &ABits) const
{
    const std::vector<quint32> &vals = AInput.Values;
    ABits.clear();
    if (StructuredAppend) {
        // The parity is the XOR of one byte per value over all input values: Kanji values fold
        // both their bytes in, and other values give their low byte.
        quint32 parity = 0;
        for (quint32 v : vals)
            parity ^= IsKanji(v) ? ((v >> 8) ^ v) & 0xFF : v & 0xFF;
        ABits.addBits(0x3, 4);
        // Index and counter are written minus one in 4 bits each, so both are expected to be 1-16.
        ABits.addBits(quint32(StructuredAppendIndex - 1), 4);
        ABits.addBits(quint32(StructuredAppendCounter - 1), 4);
        ABits.addBits(parity, 8);
    }
    // A user ECI comes first; UTF-8 content without one gets the UTF-8 assignment (26).
    const int eci = Eci >= 0 ? Eci : (AInput.Utf8 ? 26 : -1);
    if (eci >= 0) {
        ABits.addBits(0x7, 4);
        // The ECI designator takes one, two or three bytes, with the prefixes 0, 10 and 110. For
        // example, 26 is written as 0111 followed by the byte 00011010.
        if (eci < 128) {
            ABits.addBits(quint32(eci), 8);
        } else if (eci <= 16383) {
            ABits.addBits(0x2, 2);
            ABits.addBits(quint32(eci), 14);
        } else {
            ABits.addBits(0x6, 3);
            ABits.addBits(quint32(eci), 21);
        }
    }
    if (Fnc1Mode == TQRCodeFNC1Mode::FIRST) {
        ABits.addBits(0x5, 4);
    } else if (Fnc1Mode == TQRCodeFNC1Mode::SECOND) {
        ABits.addBits(0x9, 4);
        ABits.addBits(quint32(ApplicationIndicator), 8);
    }

    for (const TQRSegment &seg : ASegments) {
        const int countBits = CountBits(seg.Mode, AGroup);
        // For example, byte mode in group 0 has an 8-bit count, so it holds at most 255 values.
        if (seg.Count >= (1 << countBits))
            return false; // the count indicator cannot hold it in this version group
        const quint32 *p = vals.data() + seg.Start;
        switch (seg.Mode) {
        case TQRCodeEncoding::ENC_NUMERIC: {
            ABits.addBits(0x1, 4);
            ABits.addBits(quint32(seg.Count), countBits);
            int k = 0;
            // Three digits go in 10 bits ("123" as 123), two remaining digits in 7 bits, and one
            // in 4 bits.
            for (; k + 3 <= seg.Count; k += 3)
                ABits.addBits((p[k] - '0') * 100 + (p[k + 1] - '0') * 10 + (p[k + 2] - '0'), 10);
            if (seg.Count - k == 2)
                ABits.addBits((p[k] - '0') * 10 + (p[k + 1] - '0'), 7);
            else if (seg.Count - k == 1)
                ABits.addBits(p[k] - '0', 4);
            break;
        }
        case TQRCodeEncoding::ENC_ALPHA: {
            ABits.addBits(0x2, 4);
            ABits.addBits(quint32(seg.Count), countBits);
            int k = 0;
            // Pairs go in 11 bits as first * 45 + second; for example, "AC" gives 10 * 45 + 12 =
            // 462, and a final single character takes 6 bits.
            for (; k + 2 <= seg.Count; k += 2)
                ABits.addBits(quint32(AlnumValue(p[k]) * 45 + AlnumValue(p[k + 1])), 11);
            if (k < seg.Count)
                ABits.addBits(quint32(AlnumValue(p[k])), 6);
            break;
        }
        case TQRCodeEncoding::ENC_KANJI: {
            ABits.addBits(0x8, 4);
            ABits.addBits(quint32(seg.Count), countBits);
            for (int k = 0; k < seg.Count; ++k) {
                // Subtracts the base of its range, then packs high byte * 0xC0 + low byte into 13
                // bits. For example, 0x935F becomes 0x121F, and 18 * 192 + 31 = 3487.
                const quint32 w = p[k] <= 0x9FFC ? p[k] - 0x8140 : p[k] - 0xC140;
                ABits.addBits((w >> 8) * 0xC0 + (w & 0xFF), 13);
            }
            break;
        }
        default:
            ABits.addBits(0x4, 4);
            ABits.addBits(quint32(seg.Count), countBits);
            for (int k = 0; k < seg.Count; ++k)
                ABits.addBits(p[k] & 0xFF, 8);
            break;
        }
    }
    return true;
}

// Segments and bits are rebuilt for each version group, because count lengths and thresholds
// depend on the group. Returns false only in automatic mode, when nothing fits up to version 40; a
// fixed version always yields a symbol.
bool TQRCode::Encode()
{
    FMatrix = TQRBitMap();
    FSegments.clear();
    FSelectedMask = -1;
    SelectedVersion = -1;

    const TInput input = BuildInput();
    const int level = int(CorrectionLevel);
    int v = std::clamp(PreferredVersion, 1, 40);
    TBitString bits;
    int chosen = -1;
    for (;;) {
        const int group = GroupOf(v);
        FSegments = ChooseSegments(input.Values, group);
        const bool built = BuildBits(input, FSegments, group, bits);
        if (!AutoConfigurate) {
            chosen = v;
            if (!built || bits.size() > QRTables::DataCodewords(v, level) * 8) {
                // Too long for the version asked for: the symbol carries no data.
                bits.clear();
                FSegments.clear();
            }
            break;
        }
        // Rounded up to whole codewords: 100 bits need 13.
        const int needed = (bits.size() + 7) / 8;
        // Searches from v to the end of the current group; if the bits failed to build, the whole
        // group is skipped. A PreferredVersion in a later group means earlier groups are never
        // tried.
        for (int w = v; built && w <= GroupEnd(group); ++w)
            if (QRTables::DataCodewords(w, level) >= needed) {
                chosen = w;
                break;
            }
        if (chosen > 0)
            break;
        if (group == 2) {
            FSegments.clear();
            return false;
        }
        // Moves to the first version of the next group. For example, a failure starting from
        // version 5 continues at version 10 with group 1 segments.
        v = GroupEnd(group) + 1;
    }

    SelectedVersion = chosen;
    BuildMatrix(bits, chosen);
    return true;
}

// Expects a version of 1-40 and no more bits than the data capacity, and consumes ABits through
// its read position. Builds the codeword stream, draws the function patterns, places the data and
// applies the chosen mask.
void TQRCode::BuildMatrix(TBitString &ABits, int AVersion)
{
    const int level = int(CorrectionLevel);
    const QRTables::TQRBlockInfo &info = QRTables::BlockInfo[AVersion - 1][level];
    const int capacity = QRTables::DataCodewords(AVersion, level);

    // Terminator, byte boundary, pad codewords.
    ABits.addBits(0, std::min(4, capacity * 8 - ABits.size()));
    ABits.addBits(0, (8 - ABits.size() % 8) % 8);
    std::vector<quint8> data;
    data.reserve(capacity);
    while (ABits.remaining() > 0)
        data.push_back(quint8(ABits.getAndRemoveBits(8)));
    // XOR with 0xEC ^ 0x11 switches the pad byte between 0xEC and 0x11 each time.
    for (quint8 pad = 0xEC; int(data.size()) < capacity; pad ^= 0xEC ^ 0x11)
        data.push_back(pad);

    // Error correction per block, then interleaving.
    const int blocks = info.Blocks1 + info.Blocks2;
    const int ec = info.EcPerBlock;
    std::vector<quint8> eccs(size_t(blocks) * ec);
    std::vector<int> starts(blocks), lengths(blocks);
    // The first-group blocks come first, each holding Data1 codewords; the second-group blocks
    // hold Data2. Every block gets the same number of error-correction codewords.
    for (int b = 0, pos = 0; b < blocks; ++b) {
        starts[b] = pos;
        lengths[b] = b < info.Blocks1 ? info.Data1 : info.Data2;
        ComputeEcc(data.data() + pos, lengths[b], ec, eccs.data() + size_t(b) * ec);
        pos += lengths[b];
    }
    std::vector<quint8> stream;
    stream.reserve(data.size() + eccs.size());
    // Takes the k-th codeword of each block in turn, skipping blocks already used up. For example,
    // two blocks of 15 and two of 16 give 15 rounds of four codewords, then one round of two.
    const int maxLen = info.Blocks2 ? info.Data2 : info.Data1;
    for (int k = 0; k < maxLen; ++k)
        for (int b = 0; b < blocks; ++b)
            if (k < lengths[b])
                stream.push_back(data[starts[b] + k]);
    for (int k = 0; k < ec; ++k)
        for (int b = 0; b < blocks; ++b)
            stream.push_back(eccs[size_t(b) * ec + k]);

    // Function patterns.
    TQRBitMap m(AVersion);
    const int n = m.Size();
    // Marking these modules as function cells makes data placement skip them.
    auto setFn = [&m](int x, int y, bool ADark) {
        m.SetCell(x, y, ADark ? TQRBitMap::FunctionDark : TQRBitMap::FunctionLight);
    };
    // Timing patterns along row and column 6, dark at even indices; the finder patterns drawn next
    // overwrite them where they cross.
    for (int i = 0; i < n; ++i) {
        setFn(6, i, i % 2 == 0);
        setFn(i, 6, i % 2 == 0);
    }
    // Each 9x9 area covers a finder pattern and its separator, clipped at the symbol edge. Rings
    // at distance 2 and 4 are light; the centre square and the ring at distance 3 are dark.
    for (auto [cx, cy] : {std::pair{3, 3}, std::pair{n - 4, 3}, std::pair{3, n - 4}})
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= n || y >= n)
                    continue;
                const int dist = std::max(std::abs(dx), std::abs(dy));
                setFn(x, y, dist != 2 && dist != 4);
            }
    // The table row ends at a zero or after 8 entries; version 1 has no entries. The three
    // positions that would overlap the finder corners are skipped.
    const quint8 *align = QRTables::AlignmentPositions[AVersion - 1];
    int alignCount = 0;
    while (alignCount < 8 && align[alignCount])
        ++alignCount;
    for (int i = 0; i < alignCount; ++i)
        for (int j = 0; j < alignCount; ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == alignCount - 1) || (i == alignCount - 1 && j == 0))
                continue;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    setFn(align[i] + dx, align[j] + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
        }
    // Marks the format modules light for now so that data placement skips them.
    ForEachFormatModule(n, 0, setFn); // reserved; written once the mask is known
    // A single module that is always dark.
    setFn(8, n - 8, true);
    // Version information exists only from version 7 up.
    if (AVersion >= 7)
        ForEachVersionModule(n, QRTables::VersionInfo[AVersion - 7], setFn);

    // Codeword placement: two-column zig-zag from the bottom-right corner, skipping column 6;
    // remainder bits are light.
    const int totalBits = int(stream.size()) * 8;
    std::vector<std::pair<int, int>> dataCells;
    dataCells.reserve(size_t(n) * n);
    int bitIndex = 0;
    // When right reaches 6 it moves to 5, so the pairs 5/4, 3/2 and 1/0 follow. The direction
    // alternates pair by pair; for n = 21, columns 20/19 go up, 18/17 go down, and 5/4 goes down
    // after 8/7 goes up.
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int vert = 0; vert < n; ++vert) {
            const int y = upward ? n - 1 - vert : vert;
            for (int j = 0; j < 2; ++j) {
                const int x = right - j;
                if (m.IsSet(x, y))
                    continue;
                // Bits are taken highest first; data cells past the end of the stream are the
                // remainder bits, left light.
                const bool dark = bitIndex < totalBits && ((stream[bitIndex >> 3] >> (7 - (bitIndex & 7))) & 1);
                ++bitIndex;
                m.SetCell(x, y, dark ? TQRBitMap::DataDark : TQRBitMap::DataLight);
                // Records every data module in placement order; masking uses this list.
                dataCells.emplace_back(x, y);
            }
        }
    }

    // Mask choice on copies with the format information of each mask written in.
    std::vector<quint8> base(size_t(n) * n), grid(size_t(n) * n);
    // Counts a cell as dark when any of its upper four bits is set.
    for (int k = 0; k < n * n; ++k)
        base[k] = (m.Cells()[k] & 0xF0) ? 1 : 0;
    // A ForcedMask of 0-7 skips scoring entirely.
    int best = ForcedMask >= 0 && ForcedMask <= 7 ? ForcedMask : -1;
    if (best < 0) {
        int bestScore = 0;
        for (int mask = 0; mask < 8; ++mask) {
            grid = base;
            ApplyMask(mask, grid.data(), dataCells, n);
            // Format bits are written into each trial so that the score covers them as the final
            // symbol will have them.
            ForEachFormatModule(n, QRTables::FormatInfo[level][mask],
                                [&grid, n](int x, int y, bool d) { grid[y * n + x] = d ? 1 : 0; });
            int dark = 0;
            for (quint8 c : grid)
                dark += c;
            const int score = ScoreRuns(grid.data(), n) + ScoreBlocks(grid.data(), n)
                              + ScoreFinderLike(grid.data(), n) + ScoreBalance(dark, n * n);
            // The lowest total wins; because the comparison is strict, a tie keeps the lower mask
            // number.
            if (best < 0 || score < bestScore) {
                best = mask;
                bestScore = score;
            }
        }
    }

    // grid is reused as a flip map: zeroed, then set to 1 where the chosen mask inverts a data
    // module.
    std::fill(grid.begin(), grid.end(), 0);
    ApplyMask(best, grid.data(), dataCells, n);
    for (auto [x, y] : dataCells)
        if (grid[y * n + x])
            m.SetCell(x, y, m.IsDark(x, y) ? TQRBitMap::DataLight : TQRBitMap::DataDark);
    // Overwrites the reserved format modules with the bits for the level and chosen mask.
    ForEachFormatModule(n, QRTables::FormatInfo[level][best], setFn);
    FSelectedMask = best;
    FMatrix = std::move(m);
}

// ---- mask score parts ----------------------------------------------------------------

// The score loops avoid data-dependent branches: module colours are close to random, and
// mispredicted branches would cost more than the arithmetic.
int TQRCode::ScoreRuns(const quint8 *ADark, int ASize)
{
    // A run longer than five adds its length - 2: its sixth module adds 4, each further 1.
    const int n = ASize;
    int score = 0;
    for (int y = 0; y < n; ++y) {
        const quint8 *row = ADark + y * n;
        int run = 1;
        for (int x = 1; x < n; ++x) {
            // The run counter restarts at 1 at the start of each row.
            run = row[x] == row[x - 1] ? run + 1 : 1;
            score += (run == 6) * 4 + (run > 6);
        }
    }
    // Columns are followed row by row, one run counter per column.
    std::vector<int> runs(n, 1);
    // Row 0 only sets up the counters; each later row extends or resets its column's run.
    for (int y = 1; y < n; ++y) {
        const quint8 *row = ADark + y * n;
        const quint8 *above = row - n;
        for (int x = 0; x < n; ++x) {
            const int run = row[x] == above[x] ? runs[x] + 1 : 1;
            runs[x] = run;
            score += (run == 6) * 4 + (run > 6);
        }
    }
    return score;
}

// Grows each unused same-colour 2x2 start greedily into a rectangle and marks its cells used so
// they are not counted again. Each rectangle adds 3 * (w-1) * (h-1); a 3x3 area gives 12, the same
// as its four overlapping 2x2 blocks.
int TQRCode::ScoreBlocks(const quint8 *ADark, int ASize)
{
    const int n = ASize;
    std::vector<quint8> usedCells(size_t(n) * n, 0);
    quint8 *used = usedCells.data();
    int score = 0;
    for (int y = 0; y + 1 < n; ++y) {
        const quint8 *r0 = ADark + y * n;
        const quint8 *r1 = r0 + n;
        const quint8 *u0 = used + y * n;
        const quint8 *u1 = u0 + n;
        for (int x = 0; x + 1 < n; ++x) {
            const quint8 c = r0[x];
            // All seven tests are ORed into one value: a block starts only where all four cells
            // match and none is used.
            const int differs = (r0[x + 1] ^ c) | (r1[x] ^ c) | (r1[x + 1] ^ c) | u0[x] | u0[x + 1] | u1[x] | u1[x + 1];
            if (differs)
                continue;
            int w = 2, h = 2;
            // Tries to add a column, then a row, and stops when neither grows or an edge is
            // reached.
            while (x + w < n && y + h < n) {
                bool col = true;
                for (int r = y; r < y + h && col; ++r)
                    col = ADark[r * n + x + w] == c && !used[r * n + x + w];
                if (col)
                    ++w;
                // A column just added may reach the edge; testing the row would then read past the
                // line.
                if (x + w >= n)
                    break;
                bool row = true;
                const int below = (y + h) * n;
                for (int q = x; q < x + w && row; ++q)
                    row = ADark[below + q] == c && !used[below + q];
                if (row)
                    ++h;
                if (!col && !row)
                    break;
            }
            for (int r = y; r < y + h; ++r)
                std::fill(used + r * n + x, used + r * n + x + w, 1);
            score += 3 * (w - 1) * (h - 1);
        }
    }
    return score;
}

// Adds 40 for each window position where the core pattern has four light modules on at least one
// side.
int TQRCode::ScoreFinderLike(const quint8 *ADark, int ASize)
{
    // A 15-module window: four before, the seven of 1:1:3:1:1, four after. Lines are read
    // with four light modules beyond each end, so the symbol edge counts as light.
    const int n = ASize;
    int score = 0;
    auto scan = [&score, n](const quint8 *ALine, int AStride) {
        quint32 w = 0;
        auto step = [&](quint32 ABit) {
            // w holds the last 15 modules, the newest at bit 0. 0x5D is 1011101, that is dark,
            // light, three dark, light, dark, found in bits 4-10.
            w = ((w << 1) | ABit) & 0x7FFF;
            const bool core = ((w >> 4) & 0x7F) == 0x5D;
            const bool light = ((w >> 11) & 0xF) == 0 || (w & 0xF) == 0;
            score += 40 * (core && light);
        };
        // w starts at zero, which supplies the four light modules before the first one.
        for (int k = 0; k < n; ++k)
            step(ALine[k * AStride]);
        // Four trailing light steps let a pattern ending at the edge be tested.
        for (int k = 0; k < 4; ++k)
            step(0);
    };
    for (int y = 0; y < n; ++y)
        scan(ADark + y * n, 1);
    for (int x = 0; x < n; ++x)
        scan(ADark + x, n);
    return score;
}

// The dark percentage is truncated to a whole number, and its distance from 50 earns 10 points for
// each full step of 5. An exact multiple counts one step less: 55% gives 0, 60% gives 10 and 57%
// gives 10.
int TQRCode::ScoreBalance(int ADarkCount, int ATotal)
{
    if (ATotal <= 0)
        return 0;
    int k = std::abs(ADarkCount * 100 / ATotal - 50);
    if (k > 0 && k % 5 == 0)
        --k;
    return 10 * (k / 5);
}

// ---- painting ------------------------------------------------------------------------

void TQRCode::PaintBarcode(QPainter &canvas, const QRectF &ARectF)
{
    // Encodes again on every paint; if encoding fails, nothing is drawn.
    if (!Encode())
        return;
    // The symbol fills the largest square centred in the rectangle; no quiet zone is added here.
    const double side = std::min(ARectF.width(), ARectF.height());
    if (side <= 0)
        return;
    const QRectF square(ARectF.left() + (ARectF.width() - side) / 2,
                        ARectF.top() + (ARectF.height() - side) / 2, side, side);
    const int n = FMatrix.Size();
    // ModuleWidth is fractional: side divided by the number of modules.
    ModuleWidth = side / n;

    canvas.save();
    canvas.fillRect(square, QColor::fromRgba(BackColor));
    // The modules go through an N x N image scaled with nearest-neighbour sampling: each
    // module is a square of ModuleWidth snapped to whole pixels, with no light seams
    // between neighbouring modules that an antialiased fill of single squares would leave.
    QImage modules(n, n, QImage::Format_ARGB32_Premultiplied);
    modules.fill(Qt::transparent);
    // The image format is premultiplied, so the colour must be premultiplied to match.
    const QRgb bar = qPremultiply(BarColor);
    for (int y = 0; y < n; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(modules.scanLine(y));
        for (int x = 0; x < n; ++x)
            if (FMatrix.IsDark(x, y))
                line[x] = bar;
    }
    // Turning off smooth transforms makes the scaling use nearest-neighbour sampling; restore
    // brings back the painter's earlier hints.
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(square, modules);
    canvas.restore();
}
