#pragma once
// The checks the file-reader fuzz target runs on one input. Shared with the test
// suite, which replays the corpus through the same function.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>

// Reads bytes as a non-seekable device, so the chunked read path gets exercised.
class TKvSequentialReader : public QIODevice
{
public:
    explicit TKvSequentialReader(const QByteArray &ABytes) : FBytes(ABytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return FBytes.size() - FPos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *AData, qint64 AMaxSize) override
    {
        // Small steps on purpose: readers must cope with partial reads.
        const qint64 n = std::min<qint64>({AMaxSize, FBytes.size() - FPos, 4099});
        if (n <= 0)
            return 0;
        memcpy(AData, FBytes.constData() + FPos, size_t(n));
        FPos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FBytes;
    qint64 FPos = 0;
};

class TFileContainer;

// Empty when both containers hold the same items in the same order, else what differs.
QString KvFuzzSameItems(const TFileContainer &A, const TFileContainer &B);

// Empty when the reader behaved on this input; otherwise a description of the fault
// (a crash or sanitizer report ends the run before this returns).
QString KvFuzzFileReader(const uint8_t *AData, size_t ASize);
