#pragma once
// Stateless text value helpers: numbers that read with either decimal separator,
// Boolean and colour text, the \u escape scheme, short hashes, case-insensitive
// replacement, proper case, the line and comma list forms.
#include <QString>
#include <QStringList>

#include "global/Types.h"

class TuStr
{
public:
    TuStr() = delete;

    // The decimal separator numbers are written with: the current locale's (QLocale())
    // unless a program chose one.
    static QChar DecimalSeparator();
    // A QChar() gives the choice back to the locale.
    static void SetDecimalSeparator(QChar ASeparator);

    // Fixed notation with exactly ADecimalDigitCount digits, locale separator, no grouping.
    static QString SingleToStrUniversal(float ASingle, int ADecimalDigitCount);
    // Reads "3,5", "3.5", " 3.5E0 " alike. Throws EKvConvertError when unreadable
    // (also when the value does not fit a float).
    static float StrToSingleUniversal(const QString &AString);
    static float StrToSingleUniversalDef(const QString &AString, float ADefaultValue);
    // Tries the universal reader; false when unreadable.
    static bool TryStrToSingleUniversal(const QString &AString, float &AValue);

    // The layout number form: at most 15 significant digits (ties to even on the
    // exact binary value), fixed for 1E-4 <= |v| < 1E15, else "1.5E20" / "1E-5";
    // trailing zeros dropped; the locale decimal separator.
    static QString FloatToStr(double AValue);
    // Decimal integer with optional "-"; throws EKvConvertError otherwise.
    static int StrToInt(const QString &AString);
    static QString IntToStr(qint64 AValue) { return QString::number(AValue); }

    // "True"/"False" in any case, or a number in the locale format (non-zero = true).
    static bool StrToBool(const QString &S, bool ADefault);
    static bool StrToBoolDef(const QString &S, bool Default) { return StrToBool(S, Default); }
    // The same, but anything else (also the empty text) throws EKvConvertError.
    static bool StrToBool(const QString &S);
    static bool TryStrToBool(const QString &S, bool &AValue);
    static QString BoolToStr(bool AValue) { return AValue ? QStringLiteral("True") : QStringLiteral("False"); }

    static QChar StrToChar(const QString &AStr);
    // With AIgnoreCase only the ASCII letters fold.
    static bool IsSame(const QString &AStr1, const QString &AStr2, bool AIgnoreCase);
    static QString Concat(const QString &AString1, const QString &AString2, const QString &ASeparator);
    // Every match (case-insensitive, non-overlapping, left to right) replaced.
    static QString ReplaceText(const QString &AText, const QString &AFromText, const QString &AToText);
    static bool Contains(const QString &AText, const QString &ASubText);
    static bool ContainsText(const QString &AText, const QString &ASubText);
    static QString ProperCase(const QString &AString);
    // Without the spaces and control characters at either end.
    static QString TrimBlanks(const QString &S);

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
    static QString NewGUID();
    // Rotate-xor hash written in base 36 (1 to 7 characters).
    static QString HashShort32(const QString &AString);
    static QString HashShort32NewGuid() { return HashShort32(NewGUID()); }

    // Hex ("#", "x", "$", "0x") or decimal. With ADefaultColor 0 an unreadable text
    // throws EKvConvertError; otherwise it yields ADefaultColor. No colour names.
    static TAlphaColor StrToAlphaColor(const QString &AString, TAlphaColor ADefaultColor);
    static TAlphaColor StrToAlphaColorDef(const QString &AString, TAlphaColor ADefaultColor)
    {
        return StrToAlphaColor(AString, ADefaultColor);
    }
    static QString AlphaColorToStr(TAlphaColor AColor, int ADigits = 8, const QString &APrefix = QStringLiteral("#"));

    // \uXXXX for the seven specials, NUL and every code unit >= 128.
    static QString Escape(const QString &AValue);
    // Throws EKvConvertError "Unexpected end of string" / "Invalid code at position %s".
    static QString Unescape(const QString &AValue);

    // Line list: every line followed by CR LF on writing; on reading a line ends at
    // CR, LF or CR LF, a NUL ends the text, a final break adds no empty line.
    static QStringList TextToLines(const QString &AText);
    static QString LinesToText(const QStringList &ALines);
    // Comma list: items holding the delimiter or the quote are quoted (quotes doubled);
    // a single empty item is written as two quotes.
    static QStringList CommaTextToList(const QString &AValue, QChar ADelimiter = QLatin1Char(','),
                                       QChar AQuoteChar = QLatin1Char('"'));
    static QString ListToCommaText(const QStringList &AItems, QChar ADelimiter = QLatin1Char(','),
                                   QChar AQuoteChar = QLatin1Char('"'));
    // The items of a comma list as a line list (each item followed by CR LF).
    static QString FromCommaText(const QString &AValue, QChar ADelimiter = QLatin1Char(','),
                                 QChar AQuoteChar = QLatin1Char('"'));

    // Shuffles the first n items (all when AIntensity is 0 or too large) in place.
    static void ShuffleStrings(QStringList &ASL, int AIntensity);
};
