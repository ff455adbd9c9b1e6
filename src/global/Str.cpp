/*
 * Converts between text and numbers, Booleans, colours, escaped strings and line or comma lists.
 * Numbers are read by a strict private scanner and written with to_chars, so the C library's
 * locale never affects them. The decimal separator that gets written comes from DecimalSeparator:
 * a process-wide choice held in an atomic, with the current QLocale as the fallback. Most readers
 * come as a Try form that reports failure, plus forms built on it that either throw
 * EKvConvertError or return a default.
 */
#include "global/Str.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

#include "global/Errors.h"

namespace {

bool IsBlank(QChar c)
{
    // Only space and tab count as blank here; TrimBlanks, by contrast, strips every code unit up
    // to the space.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString Trimmed(const QString &AString)
{
    int b = 0, e = AString.size();
    while (b < e && IsBlank(AString[b]))
        ++b;
    while (e > b && IsBlank(AString[e - 1]))
        --e;
    return AString.mid(b, e - b);
}

// Reads [sign] digits [. digits] [(E|e) [sign] digits] where ASep is the only
// accepted decimal separator. No blanks, no grouping.
bool ParseDecimal(const QString &AText, QChar ASep, double &AValue)
{
    if (AText.isEmpty())
        return false;
    // The text is rebuilt as plain ASCII with "." and "e" because from_chars knows only that form;
    // anything outside the grammar fails before conversion. For example, "-3,5E2" with ASep ','
    // becomes "-3.5e2".
    std::string s;
    s.reserve(size_t(AText.size()));
    int i = 0;
    const int n = AText.size();
    // A leading "+" is consumed but not copied, since from_chars accepts no sign.
    if (AText[i] == QLatin1Char('+') || AText[i] == QLatin1Char('-')) {
        if (AText[i] == QLatin1Char('-'))
            s.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && AText[i] >= QLatin1Char('0') && AText[i] <= QLatin1Char('9')) {
        s.push_back(char(AText[i].unicode()));
        ++i;
        ++mantissaDigits;
    }
    if (i < n && AText[i] == ASep) {
        s.push_back('.');
        ++i;
        while (i < n && AText[i] >= QLatin1Char('0') && AText[i] <= QLatin1Char('9')) {
            s.push_back(char(AText[i].unicode()));
            ++i;
            ++mantissaDigits;
        }
    }
    // A lone separator or "E5" has no mantissa digits and fails, while ".5" passes with one digit.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (AText[i] == QLatin1Char('E') || AText[i] == QLatin1Char('e'))) {
        s.push_back('e');
        ++i;
        if (i < n && (AText[i] == QLatin1Char('+') || AText[i] == QLatin1Char('-'))) {
            s.push_back(char(AText[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        while (i < n && AText[i] >= QLatin1Char('0') && AText[i] <= QLatin1Char('9')) {
            s.push_back(char(AText[i].unicode()));
            ++i;
            ++expDigits;
        }
        // "1E" and "1E+" fail rather than reading as 1.
        if (expDigits == 0)
            return false;
    }
    // Any trailing character fails the whole text, including a second separator or a blank.
    if (i != n)
        return false;
    double v = 0;
    const char *first = s.data();
    if (*first == '-')
        ++first; // from_chars takes no sign of its own for "-.5" forms; apply it below
    auto res = std::from_chars(first, s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is unreadable.
        const auto epos = s.find('e');
        // Out of range with a minus sign after the 'e' means underflow: "1e-400" reads as 0, but
        // "1e400" fails.
        if (epos == std::string::npos || s.find('-', epos) == std::string::npos)
            return false;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
        return false;
    }
    // The sign is applied last, so "-1e-400" gives negative zero.
    AValue = s[0] == '-' ? -v : v;
    return true;
}

// Number as a float, narrowed first: only what single precision rounds to infinity is
// unreadable. The writer's 15 digits of the largest float lie just above it and must
// come back as that float.
bool ToSingle(double AValue, float &AResult)
{
    constexpr double CMax = std::numeric_limits<float>::max();
    constexpr double CRoundsToInfinity = 0x1.ffffffp127; // halfway between the largest float and 2^128
    if (!(std::fabs(AValue) < CRoundsToInfinity)) // also NaN
        return false;
    // Clamping pins values between the largest float and the halfway point to the largest float,
    // so the narrowing cannot produce infinity.
    AResult = float(std::clamp(AValue, -CMax, CMax));
    return true;
}

bool IsHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // Callers check IsHexDigit first; for any other character the result is meaningless.
    return u - 'a' + 10;
}

bool ParseUInt32(const QString &AText, bool AHex, quint32 &AValue)
{
    // Empty digits fail, so "$" or "0x" alone is unreadable; no sign or blank is accepted.
    if (AText.isEmpty())
        return false;
    // The value accumulates in 64 bits and is checked after each digit, so overflow is caught
    // before wrapping: "4294967296" fails at its last digit.
    quint64 v = 0;
    for (QChar c : AText) {
        if (AHex) {
            if (!IsHexDigit(c))
                return false;
            v = v * 16 + quint64(HexValue(c));
        } else {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            v = v * 10 + quint64(c.unicode() - '0');
        }
        if (v > 0xFFFFFFFFull)
            return false;
    }
    AValue = quint32(v);
    return true;
}

QString Quoted(const QString &AText)
{
    return QLatin1Char('\'') + AText + QLatin1Char('\'');
}

// 0: the locale's.
std::atomic<char16_t> GDecimalSeparator{0};

} // namespace

QChar TuStr::DecimalSeparator()
{
    // Code 0 means no choice was made. Relaxed ordering is enough because only this single value
    // is shared.
    if (const char16_t chosen = GDecimalSeparator.load(std::memory_order_relaxed))
        return QChar(chosen);
    const QString dp = QLocale().decimalPoint();
    // Falls back to '.' if the locale reports an empty decimal point.
    return dp.isEmpty() ? QLatin1Char('.') : dp[0];
}

void TuStr::SetDecimalSeparator(QChar ASeparator)
{
    // Storing QChar() stores code 0, which returns the choice to the locale.
    GDecimalSeparator.store(ASeparator.unicode(), std::memory_order_relaxed);
}

QString TuStr::SingleToStrUniversal(float ASingle, int ADecimalDigitCount)
{
    // A negative digit count is treated as 0.
    if (ADecimalDigitCount < 0)
        ADecimalDigitCount = 0;
    // NaN and the infinities go through FloatToStr and come out as "NAN", "INF" or "-INF".
    if (!std::isfinite(ASingle))
        return FloatToStr(double(ASingle));
    // to_chars, unlike printf, ignores the C library's locale, which Qt sets from the
    // environment: a German one would put a comma in.
    char buf[400];
    // Precision is capped at 60 digits. The largest float has 39 integer digits, so 400 chars hold
    // any result.
    const auto res = std::to_chars(buf, buf + sizeof buf, double(ASingle), std::chars_format::fixed,
                                   qMin(ADecimalDigitCount, 60));
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    // For example, -0.004f with 2 digits gives "-0.00", which becomes "0.00".
    if (s.startsWith(QLatin1Char('-'))) {
        // A value that rounds to zero is written without sign.
        bool allZero = true;
        for (int i = 1; i < s.size(); ++i)
            if (s[i] != QLatin1Char('0') && s[i] != QLatin1Char('.'))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    // to_chars always writes '.', which is then swapped for the chosen separator.
    s.replace(QLatin1Char('.'), DecimalSeparator());
    return s;
}

bool TuStr::TryStrToSingleUniversal(const QString &AString, float &AValue)
{
    // Both separators stand for the decimal separator; a second one makes the text
    // unreadable, so grouping is never taken for a fraction.
    QString t = Trimmed(AString);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.replace(DecimalSeparator(), QLatin1Char('.')); // a locale whose separator is neither
    double d = 0;
    // The text is read as a double first, then narrowed: "1e39" scans fine, but ToSingle rejects
    // it.
    return ParseDecimal(t, QLatin1Char('.'), d) && ToSingle(d, AValue);
}

float TuStr::StrToSingleUniversal(const QString &AString)
{
    float v = 0;
    if (!TryStrToSingleUniversal(AString, v))
        throw EKvConvertError(Quoted(AString) + QStringLiteral(" is not a valid floating point value"));
    return v;
}

float TuStr::StrToSingleUniversalDef(const QString &AString, float ADefaultValue)
{
    float v = 0;
    // Any unreadable text yields the default, including empty or blank-only text.
    return TryStrToSingleUniversal(AString, v) ? v : ADefaultValue;
}

QString TuStr::FloatToStr(double AValue)
{
    // Special values and zero are handled before digit extraction; -0.0 compares equal to 0 and
    // prints "0".
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (AValue == 0)
        return QStringLiteral("0");
    // 15 significant digits, correctly rounded (ties to even on the exact value).
    char buf[64];
    // Scientific form with 14 decimals gives 15 significant digits; 0.1 yields
    // "1.00000000000000e-01".
    const auto res = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const bool negative = s[0] == '-';
    const size_t start = negative ? 1 : 0;
    std::string digits;
    // The mantissa digits are collected without the point, and the exponent is read after the 'e'.
    size_t i = start;
    for (; i < s.size() && s[i] != 'e'; ++i)
        if (s[i] != '.')
            digits.push_back(s[i]);
    const int exponent = std::atoi(s.c_str() + i + 1);
    // Trailing zeros are dropped, keeping at least one digit: 1E14 leaves just "1" with exponent
    // 14.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const QChar sep = DecimalSeparator();
    QString out;
    if (negative)
        out += QLatin1Char('-');
    const int nd = int(digits.size());
    // For 0.015 (digits "15", exponent -2) this gives "0" sep "0" "15". For 1500 (exponent 3) it
    // gives "15" plus "00". For 12.5 (digits "125", exponent 1) it gives "12" sep "5".
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += QLatin1Char('0');
            out += sep;
            out += QString(-exponent - 1, QLatin1Char('0'));
            out += QString::fromLatin1(digits.c_str());
        } else if (nd <= exponent + 1) {
            out += QString::fromLatin1(digits.c_str());
            out += QString(exponent + 1 - nd, QLatin1Char('0'));
        } else {
            out += QString::fromLatin1(digits.c_str(), exponent + 1);
            out += sep;
            out += QString::fromLatin1(digits.c_str() + exponent + 1);
        }
    } else {
        // 1.5E20 yields "1.5E20" and 1E-5 yields "1E-5"; a positive exponent gets no plus sign.
        out += QLatin1Char(digits[0]);
        if (nd > 1) {
            out += sep;
            out += QString::fromLatin1(digits.c_str() + 1);
        }
        out += QLatin1Char('E');
        out += QString::number(exponent);
    }
    return out;
}

int TuStr::StrToInt(const QString &AString)
{
    bool ok = !AString.isEmpty();
    qint64 v = 0;
    int i = 0;
    // Only "-" is accepted as a sign. A lone "-" fails through the index check below; a plus sign
    // or blanks fail as non-digits.
    const bool negative = ok && AString[0] == QLatin1Char('-');
    if (negative)
        i = 1;
    if (i >= AString.size())
        ok = false;
    for (; ok && i < AString.size(); ++i) {
        const QChar c = AString[i];
        // Reading stops once v exceeds 2^31, so the 64-bit accumulation cannot overflow. The range
        // is checked after negation, so "-2147483648" passes and "2147483648" fails.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || v > 0x80000000LL) {
            ok = false;
            break;
        }
        v = v * 10 + (c.unicode() - '0');
    }
    if (negative)
        v = -v;
    if (!ok || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw EKvConvertError(Quoted(AString) + QStringLiteral(" is not a valid integer value"));
    return int(v);
}

bool TuStr::TryStrToBool(const QString &S, bool &AValue)
{
    // True/False are compared untrimmed, and " True" then also fails the numeric reading.
    if (S.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        AValue = true;
        return true;
    }
    if (S.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        AValue = false;
        return true;
    }
    // A number in the locale's format: non-zero is true.
    double d = 0;
    // Only the chosen separator is accepted here, unlike the universal reader: " 0 " reads as
    // false, but "0,5" fails when the separator is '.'.
    if (ParseDecimal(Trimmed(S), DecimalSeparator(), d)) {
        AValue = d != 0;
        return true;
    }
    return false;
}

bool TuStr::StrToBool(const QString &S, bool ADefault)
{
    bool v = false;
    return TryStrToBool(S, v) ? v : ADefault;
}

bool TuStr::StrToBool(const QString &S)
{
    bool v = false;
    if (!TryStrToBool(S, v))
        throw EKvConvertError(Quoted(S) + QStringLiteral(" is not a valid boolean value"));
    return v;
}

QChar TuStr::StrToChar(const QString &AStr)
{
    // Empty text gives QChar(0).
    return AStr.isEmpty() ? QChar(0) : AStr[0];
}

bool TuStr::IsSame(const QString &AStr1, const QString &AStr2, bool AIgnoreCase)
{
    if (AStr1.size() != AStr2.size())
        return false;
    if (!AIgnoreCase)
        return AStr1 == AStr2;
    for (int i = 0; i < AStr1.size(); ++i) {
        ushort a = AStr1[i].unicode(), b = AStr2[i].unicode();
        // Only a-z are folded, so "é" and "É" differ.
        if (a >= 'a' && a <= 'z')
            a = ushort(a - 32);
        if (b >= 'a' && b <= 'z')
            b = ushort(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

QString TuStr::Concat(const QString &AString1, const QString &AString2, const QString &ASeparator)
{
    // The separator appears only between two non-empty parts; two empty parts give empty text.
    if (!AString1.isEmpty() && !AString2.isEmpty())
        return AString1 + ASeparator + AString2;
    return AString1.isEmpty() ? AString2 : AString1;
}

QString TuStr::ReplaceText(const QString &AText, const QString &AFromText, const QString &AToText)
{
    // An empty pattern or text returns the text unchanged.
    if (AFromText.isEmpty() || AText.isEmpty())
        return AText;
    const QLocale locale;
    const QString pattern = locale.toUpper(AFromText);
    const QString upper = locale.toUpper(AText);
    QString result;
    // When lengths agree, a hit at an index of the upper-cased copy is taken to mark the same
    // slice of AText.
    if (upper.size() == AText.size()) {
        // Upper-casing kept every position: search the upper-cased copy.
        int pos = 0;
        for (;;) {
            const int hit = upper.indexOf(pattern, pos, Qt::CaseSensitive);
            if (hit < 0)
                break;
            result += QStringView(AText).mid(pos, hit - pos);
            result += AToText;
            pos = hit + pattern.size();
        }
        result += QStringView(AText).mid(pos);
        return result;
    }
    // Rare texts whose upper case changes length: compare piece by piece.
    int pos = 0;
    int copied = 0;
    while (pos < AText.size()) {
        bool matched = false;
        // Each slice starting at pos, up to three times the pattern length and shortest first, is
        // upper-cased and compared; the first match wins. For example, "ß" upper-cases to "SS" and
        // so matches a pattern "ss".
        for (int len = 1; len <= AText.size() - pos && len <= pattern.size() * 3; ++len) {
            if (locale.toUpper(AText.mid(pos, len)) == pattern) {
                result += QStringView(AText).mid(copied, pos - copied);
                result += AToText;
                pos += len;
                copied = pos;
                matched = true;
                break;
            }
        }
        // With no match here, the scan moves one code unit on and the text before stays pending in
        // the copy.
        if (!matched)
            ++pos;
    }
    result += QStringView(AText).mid(copied);
    return result;
}

bool TuStr::Contains(const QString &AText, const QString &ASubText)
{
    // An empty ASubText gives false, where QString::contains alone would give true; ContainsText
    // inherits this.
    return !ASubText.isEmpty() && AText.contains(ASubText, Qt::CaseSensitive);
}

bool TuStr::ContainsText(const QString &AText, const QString &ASubText)
{
    const QLocale locale;
    return Contains(locale.toUpper(AText), locale.toUpper(ASubText));
}

QString TuStr::ProperCase(const QString &AString)
{
    // The whole text is lower-cased, then the first character and any character after a non-letter
    // are upper-cased: "o'neil 3rd" becomes "O'Neil 3Rd".
    QString s = QLocale().toLower(AString);
    for (int i = 0; i < s.size(); ++i)
        if (i == 0 || !s[i - 1].isLetter())
            s[i] = s[i].toUpper();
    return s;
}

QString TuStr::TrimBlanks(const QString &S)
{
    qsizetype b = 0, e = S.size();
    // Every code unit up to the space counts, including NUL and the other control characters.
    while (b < e && S.at(b).unicode() <= ' ')
        ++b;
    while (e > b && S.at(e - 1).unicode() <= ' ')
        --e;
    return S.mid(b, e - b);
}

QString TuStr::NewGUID()
{
    // toUpper affects only the hex letters; braces and dashes are untouched.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString TuStr::HashShort32(const QString &AString)
{
    quint32 h = 0;
    // Each code unit is mixed in after rotating the hash left by 5 bits.
    for (QChar c : AString)
        h = ((h << 5) | (h >> 27)) ^ quint32(c.unicode());
    // The signed value plus 2^31 is the unsigned value with the top bit flipped.
    quint32 v = h ^ 0x80000000u;
    static const char CDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // v is zero only for a hash of 0x80000000; the loop below writes nothing for zero.
    if (v == 0)
        return QStringLiteral("0");
    QString out;
    // Digits are produced lowest first and prepended. For "A", h is 65, v is 2147483713, and the
    // result is "ZIK11D".
    while (v > 0) {
        out.prepend(QLatin1Char(CDigits[v % 36]));
        v /= 36;
    }
    return out;
}

TAlphaColor TuStr::StrToAlphaColor(const QString &AString, TAlphaColor ADefaultColor)
{
    // Empty text reads as the value 0 instead of failing.
    QString s = AString.isEmpty() ? QStringLiteral("$0") : AString;
    // '#' and 'x' become '$' so that "#FF0000" and "xFF0000" share the hex branch; "0x" is checked
    // separately because it starts with a digit.
    if (s[0] == QLatin1Char('#') || s[0] == QLatin1Char('x'))
        s[0] = QLatin1Char('$');
    quint32 v = 0;
    bool ok;
    if (s.startsWith(QLatin1Char('$')))
        ok = ParseUInt32(s.mid(1), true, v);
    else if (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X")))
        ok = ParseUInt32(s.mid(2), true, v);
    else
        ok = ParseUInt32(s, false, v);
    // The value is taken as written: six hex digits leave the top byte 0.
    if (ok)
        return v;
    // A default of 0 cannot serve as a fallback, so 0 selects throwing.
    if (ADefaultColor != 0)
        return ADefaultColor;
    throw EKvConvertError(Quoted(AString) + QStringLiteral(" is not a valid colour value"));
}

QString TuStr::AlphaColorToStr(TAlphaColor AColor, int ADigits, const QString &APrefix)
{
    // The hex is padded with zeros to ADigits, then the rightmost ADigits are kept. 0xFF00FF00
    // with 6 digits gives "#00FF00", dropping the top byte; ADigits <= 0 leaves only the prefix.
    QString hex = QString::number(AColor, 16).toUpper();
    if (hex.size() < ADigits)
        hex = QString(ADigits - hex.size(), QLatin1Char('0')) + hex;
    return APrefix + hex.right(qMax(ADigits, 0));
}

QString TuStr::Escape(const QString &AValue)
{
    QString out;
    out.reserve(AValue.size());
    for (QChar c : AValue) {
        const ushort u = c.unicode();
        // NUL too: it ends the layout text in a file.
        const bool special =
            u == '"' || u == '\\' || u == 8 || u == 12 || u == 10 || u == 13 || u == 9 || u == 0;
        if (u < 128 && !special) {
            out += c;
        } else {
            out += QLatin1String("\\u");
            out += QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString TuStr::Unescape(const QString &AValue)
{
    QString out;
    out.reserve(AValue.size());
    const int n = AValue.size();
    int i = 0;
    while (i < n) {
        const QChar c = AValue[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            ++i;
            continue;
        }
        // A backslash as the last character cannot start an escape.
        if (i == n - 1)
            throw EKvConvertError(QStringLiteral("Unexpected end of string"));
        const ushort next = AValue[i + 1].unicode();
        switch (next) {
        case '\\': out += QLatin1Char('\\'); i += 2; continue;
        case '/': out += QLatin1Char('/'); i += 2; continue;
        case 'b': out += QChar(8); i += 2; continue;
        case 'f': out += QChar(12); i += 2; continue;
        case 'n': out += QChar(10); i += 2; continue;
        case 'r': out += QChar(13); i += 2; continue;
        case 't': out += QChar(9); i += 2; continue;
        case '"': out += QLatin1Char('"'); i += 2; continue;
        default: break;
        }
        if (next == 'u' && i + 5 < n && IsHexDigit(AValue[i + 2]) && IsHexDigit(AValue[i + 3]) &&
            IsHexDigit(AValue[i + 4]) && IsHexDigit(AValue[i + 5])) {
            const int code = (HexValue(AValue[i + 2]) << 12) | (HexValue(AValue[i + 3]) << 8) |
                             (HexValue(AValue[i + 4]) << 4) | HexValue(AValue[i + 5]);
            out += QChar(ushort(code));
            i += 6;
            continue;
        }
        // The position reported is 1-based and points at the backslash.
        throw EKvConvertError(QStringLiteral("Invalid code at position %1").arg(i + 1));
    }
    return out;
}

QStringList TuStr::TextToLines(const QString &AText)
{
    QStringList lines;
    const int n = AText.size();
    int start = 0;
    int i = 0;
    while (i < n) {
        const ushort u = AText[i].unicode();
        // Text after a NUL is ignored.
        if (u == 0)
            break;
        if (u == 13 || u == 10) {
            lines.append(AText.mid(start, i - start));
            // CR LF counts as one break, but LF CR counts as two and yields an empty line.
            if (u == 13 && i + 1 < n && AText[i + 1].unicode() == 10)
                ++i;
            ++i;
            start = i;
            continue;
        }
        ++i;
    }
    // A last line without a break is kept only if non-empty: "a\r\n" gives ["a"], and "a\r\n\r\n"
    // gives ["a", ""].
    if (i > start)
        lines.append(AText.mid(start, i - start));
    return lines;
}

QString TuStr::LinesToText(const QStringList &ALines)
{
    QString out;
    for (const QString &line : ALines) {
        out += line;
        // The last line gets CR LF too; an empty list gives empty text.
        out += QLatin1String("\r\n");
    }
    return out;
}

QStringList TuStr::CommaTextToList(const QString &AValue, QChar ADelimiter, QChar AQuoteChar)
{
    QStringList items;
    const int n = AValue.size();
    // Empty text gives no items, which is why ListToCommaText writes a single empty item as two
    // quotes.
    if (n == 0)
        return items;
    int i = 0;
    for (;;) {
        QString item;
        // Inside quotes, a doubled quote yields one quote; without a closing quote the item runs
        // to the end.
        if (i < n && AValue[i] == AQuoteChar) {
            ++i;
            while (i < n) {
                if (AValue[i] == AQuoteChar) {
                    if (i + 1 < n && AValue[i + 1] == AQuoteChar) {
                        item += AQuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += AValue[i];
                ++i;
            }
            // Characters after the closing quote up to the delimiter form their own item.
            if (i < n && AValue[i] != ADelimiter) {
                // For example, "\"a\"b,c" yields ["a", "b", "c"].
                items.append(item);
                item.clear();
                const int start = i;
                while (i < n && AValue[i] != ADelimiter)
                    ++i;
                item = AValue.mid(start, i - start);
            }
        } else {
            // Unquoted items are kept verbatim, blanks included, and a quote inside them is
            // ordinary text.
            const int start = i;
            while (i < n && AValue[i] != ADelimiter)
                ++i;
            item = AValue.mid(start, i - start);
        }
        items.append(item);
        if (i >= n)
            break;
        ++i; // the delimiter; a final one adds an empty item
        if (i == n) {
            items.append(QString());
            break;
        }
    }
    return items;
}

QString TuStr::ListToCommaText(const QStringList &AItems, QChar ADelimiter, QChar AQuoteChar)
{
    if (AItems.size() == 1 && AItems[0].isEmpty())
        return QString(2, AQuoteChar);
    QString out;
    for (int k = 0; k < AItems.size(); ++k) {
        if (k > 0)
            out += ADelimiter;
        const QString &item = AItems[k];
        // Items are quoted only when they contain the delimiter or the quote: ["a,b", "x"] gives
        // "\"a,b\",x"; blanks alone never cause quoting.
        if (item.contains(ADelimiter) || item.contains(AQuoteChar)) {
            QString q = item;
            q.replace(AQuoteChar, QString(2, AQuoteChar));
            out += AQuoteChar;
            out += q;
            out += AQuoteChar;
        } else {
            out += item;
        }
    }
    return out;
}

QString TuStr::FromCommaText(const QString &AValue, QChar ADelimiter, QChar AQuoteChar)
{
    // For example, "a,b" becomes "a\r\nb\r\n".
    return LinesToText(CommaTextToList(AValue, ADelimiter, AQuoteChar));
}

void TuStr::ShuffleStrings(QStringList &ASL, int AIntensity)
{
    int n = AIntensity;
    // A zero, negative or too large AIntensity covers the whole list.
    if (n <= 0 || n > ASL.size())
        n = int(ASL.size());
    // Fewer than two items leave the list untouched.
    if (n < 2)
        return;
    // The seed mixes the clock with the global generator, so every call differs.
    QRandomGenerator rng(quint32(QDateTime::currentMSecsSinceEpoch()) ^ QRandomGenerator::global()->generate());
    // This makes n swaps of two random positions below n (i may equal j); items at n and beyond
    // never move.
    for (int k = 0; k < n; ++k) {
        const int i = int(rng.bounded(n));
        const int j = int(rng.bounded(n));
        ASL.swapItemsAt(i, j);
    }
}
