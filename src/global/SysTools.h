#pragma once
// Stream helpers of the layout file framing. Lengths are 4-byte signed little-endian
// integers. Every reader checks a length against the bytes left before reading, so a
// corrupt length never makes it allocate more than the stream holds.
#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

class TuSysTools
{
public:
    // UTF-8 bytes of AString (no byte order mark), then one byte 0.
    static void WriteUTF8StringToStreamZeroTerminated(QIODevice &AStream, const QString &AString);
    // Bytes up to the first 0 (consumed) or the end of the stream, decoded as UTF-8.
    static QString ReadStringFromStreamZeroTerminated(QIODevice &AStream);

    // Rewinds the source, writes its size as a length, then all its bytes. Returns the size.
    static qint32 WriteStreamToStream(QIODevice &AStreamSrc, QIODevice &AStreamDst);
    static qint32 WriteStreamToStream(const QByteArray &ASrc, QIODevice &AStreamDst);
    // Reads a length L and the next L bytes into the destination (replacing its
    // content; a device destination is rewound afterwards). Returns L. A negative
    // length or a source that ends early is an error.
    static qint32 ReadStreamFromStream(QIODevice &AStreamSrc, QIODevice &AStreamDst);
    static qint32 ReadStreamFromStream(QIODevice &AStreamSrc, QByteArray &ADst);
    // One length-prefixed payload decoded into ABitmap; fewer than 13 bytes give an
    // empty (null) bitmap. Bytes that do not decode are an error. Returns L.
    static qint32 ReadBitmapFromStream(QIODevice &AStream, QImage &ABitmap);

    // Decodes image bytes; throws with the reader's reason when they do not decode.
    static QImage DecodeImage(const QByteArray &ABytes);
    // Writes ABytes fully; throws when the device takes fewer.
    static void WriteBytes(QIODevice &AStream, const QByteArray &ABytes);
};
