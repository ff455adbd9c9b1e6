#pragma once
// Splits one fuzz input into option bytes and the text that follows them.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

class TKvFuzzInput
{
public:
    TKvFuzzInput(const uint8_t *AData, size_t ASize) : FData(AData), FSize(ASize) {}

    // The next byte, 0 once the input is used up.
    quint8 Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    // The rest as UTF-8, or with AUtf16 as UTF-16 code units (lone surrogates included).
    QString Text(bool AUtf16 = false) const
    {
        const char *rest = reinterpret_cast<const char *>(FData + FPos);
        const qsizetype n = qsizetype(FSize - FPos);
        if (!AUtf16)
            return QString::fromUtf8(rest, n);
        QString s(n / 2, Qt::Uninitialized); // copied: the rest may start at an odd address
        memcpy(s.data(), rest, size_t(s.size()) * 2);
        return s;
    }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};
