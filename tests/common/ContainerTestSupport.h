#pragma once
// Byte builders for layout files written by hand in the tests.
#include <QByteArray>
#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

namespace KvContainerTest {

inline QByteArray Len(qint32 ALength)
{
    char b[4];
    qToLittleEndian<qint32>(ALength, b);
    return QByteArray(b, 4);
}

inline QByteArray Payload(const QByteArray &AData)
{
    return Len(qint32(AData.size())) + AData;
}

// Layout text, 0, header, 0, then ATail as given.
inline QByteArray Frame(const QByteArray &AText, const QByteArray &AHeader, const QByteArray &ATail = {})
{
    return AText + '\0' + AHeader + '\0' + ATail;
}

// Passes the first ALimit bytes to the target, then fails every write: a disk that
// fills up or a process that dies in the middle of a save.
class TFailAfter : public QIODevice
{
public:
    TFailAfter(QIODevice &ATarget, qint64 ALimit) : FTarget(ATarget), FLeft(ALimit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ASize) override
    {
        const qint64 n = std::min(ASize, FLeft);
        if (n <= 0)
            return -1;
        FLeft -= n;
        return FTarget.write(AData, n);
    }

private:
    QIODevice &FTarget;
    qint64 FLeft;
};

} // namespace KvContainerTest
