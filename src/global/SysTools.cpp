/*
 * Reads and writes length-framed payloads and zero-terminated UTF-8 strings on Qt devices, and
 * throws EKvError on any short read or write. A framed payload is a 4-byte little-endian signed
 * length followed by that many bytes. The writers emit it through WriteBytes, and the readers take
 * it apart with ReadLength and ReadExactly. Image payloads use the same framing and are decoded
 * from memory.
 */
#include "global/SysTools.h"

#include "global/Errors.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {

// Bounds each peek when reading strings and each read from a sequential device, so memory grows
// with the bytes actually delivered rather than with a claimed length.
constexpr qint64 CChunk = 64 * 1024;

[[noreturn]] void Fail(const QString &AMessage)
{
    throw EKvError(AMessage);
}

// Bytes left in a random-access device, or -1 when the device cannot tell.
qint64 Remaining(const QIODevice &AStream)
{
    if (AStream.isSequential())
        return -1;
    // Clamped at 0, so a position past the end reads as nothing left.
    return std::max<qint64>(0, AStream.size() - AStream.pos());
}

qint32 ReadLength(QIODevice &AStream)
{
    char buf[4];
    if (AStream.read(buf, 4) != 4)
        Fail(QStringLiteral("Stream read error: the length of a stored file is cut off"));
    const qint32 len = qFromLittleEndian<qint32>(buf);
    if (len < 0)
        Fail(QStringLiteral("Stream read error: negative length %1 of a stored file").arg(len));
    return len;
}

// Reads exactly ALength bytes, never holding more than the source really delivers.
QByteArray ReadExactly(QIODevice &AStream, qint32 ALength)
{
    const qint64 left = Remaining(AStream);
    // Example: a length of 1000 with 12 bytes left fails here, before anything is allocated.
    // Sequential devices report -1 and skip this check.
    if (left >= 0 && ALength > left)
        Fail(QStringLiteral("Stream read error: a stored file of %1 bytes runs past the end (%2 bytes left)")
                 .arg(ALength)
                 .arg(left));
    QByteArray data;
    if (left >= 0) {
        data.resize(ALength);
        if (AStream.read(data.data(), ALength) != ALength)
            Fail(QStringLiteral("Stream read error: a stored file is cut off"));
        return data;
    }
    // Sequential source: the data grows in 64 KiB parts, so a huge length on a short pipe fails at
    // the first empty read instead of being allocated up front.
    while (data.size() < ALength) {
        const QByteArray part = AStream.read(std::min<qint64>(CChunk, ALength - data.size()));
        if (part.isEmpty())
            Fail(QStringLiteral("Stream read error: a stored file is cut off"));
        data.append(part);
    }
    return data;
}

} // namespace

void TuSysTools::WriteBytes(QIODevice &AStream, const QByteArray &ABytes)
{
    qint64 done = 0;
    while (done < ABytes.size()) {
        const qint64 n = AStream.write(ABytes.constData() + done, ABytes.size() - done);
        // A device that accepts nothing (0) or reports an error (-1) would otherwise loop forever.
        // Partial writes just advance done.
        if (n <= 0)
            Fail(QStringLiteral("Stream write error: %1").arg(AStream.errorString()));
        done += n;
    }
}

void TuSysTools::WriteUTF8StringToStreamZeroTerminated(QIODevice &AStream, const QString &AString)
{
    QByteArray bytes = AString.toUtf8();
    bytes.append('\0');
    WriteBytes(AStream, bytes);
}

QString TuSysTools::ReadStringFromStreamZeroTerminated(QIODevice &AStream)
{
    QByteArray bytes;
    for (;;) {
        // Peeking rather than reading lets exactly the string and its terminator be consumed,
        // leaving the following bytes in the device.
        const QByteArray part = AStream.peek(CChunk);
        if (part.isEmpty())
            break;
        const qsizetype zero = part.indexOf('\0');
        if (zero >= 0) {
            bytes.append(part.constData(), zero);
            AStream.skip(zero + 1);
            break;
        }
        bytes.append(part);
        AStream.skip(part.size());
    }
    return QString::fromUtf8(bytes);
}

qint32 TuSysTools::WriteStreamToStream(const QByteArray &ASrc, QIODevice &AStreamDst)
{
    // The length field is a signed 32-bit integer, so larger payloads cannot be framed.
    if (ASrc.size() > std::numeric_limits<qint32>::max())
        Fail(QStringLiteral("Stream write error: a stored file of %1 bytes is too large").arg(ASrc.size()));
    const qint32 len = static_cast<qint32>(ASrc.size());
    char buf[4];
    qToLittleEndian<qint32>(len, buf);
    WriteBytes(AStreamDst, QByteArray(buf, 4));
    WriteBytes(AStreamDst, ASrc);
    return len;
}

qint32 TuSysTools::WriteStreamToStream(QIODevice &AStreamSrc, QIODevice &AStreamDst)
{
    // Rewinds so the whole content is written whatever the current position. A sequential source
    // is read from where it stands.
    if (!AStreamSrc.isSequential() && !AStreamSrc.seek(0))
        Fail(QStringLiteral("Stream read error: cannot rewind the source"));
    return WriteStreamToStream(AStreamSrc.readAll(), AStreamDst);
}

qint32 TuSysTools::ReadStreamFromStream(QIODevice &AStreamSrc, QByteArray &ADst)
{
    const qint32 len = ReadLength(AStreamSrc);
    ADst = len > 0 ? ReadExactly(AStreamSrc, len) : QByteArray();
    return len;
}

qint32 TuSysTools::ReadStreamFromStream(QIODevice &AStreamSrc, QIODevice &AStreamDst)
{
    QByteArray data;
    const qint32 len = ReadStreamFromStream(AStreamSrc, data);
    // A QBuffer destination is emptied first, so a shorter payload leaves no old bytes behind the
    // new ones.
    if (auto *buffer = qobject_cast<QBuffer *>(&AStreamDst)) {
        buffer->buffer().clear();
        buffer->seek(0);
    }
    WriteBytes(AStreamDst, data);
    if (!AStreamDst.isSequential())
        AStreamDst.seek(0);
    return len;
}

QImage TuSysTools::DecodeImage(const QByteArray &ABytes)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        Fail(QStringLiteral("Image cannot be decoded: %1").arg(reader.errorString()));
    return image;
}

qint32 TuSysTools::ReadBitmapFromStream(QIODevice &AStream, QImage &ABitmap)
{
    QByteArray data;
    const qint32 len = ReadStreamFromStream(AStream, data);
    // Payloads under 13 bytes count as no image and are not decoded; a length of 0 gives a null
    // bitmap.
    ABitmap = len < 13 ? QImage() : DecodeImage(data);
    return len;
}
