/*
 * Checks the layout file container reader on arbitrary bytes. The input is read once from a
 * seekable buffer and once from a sequential device that hands out small chunks, and the two
 * outcomes, texts and items must match. TKvLayoutFile::Split must agree with the container on
 * success or failure, and on the text and the payloads. What was read is saved and read again to
 * the same text and items, then saved a second time, which must give identical bytes.
 */
#include "FileReaderFuzz.h"

#include "document/FileContainer.h"
#include "document/LayoutFile.h"

#include <QBuffer>
#include <exception>

namespace {

// The outcome of one read: on success Text holds the layout text, and on failure Error holds the
// exception's message.
struct TReadResult
{
    bool Ok = false;
    QString Text;
    QString Error;
};

// Turns a std::exception thrown by LoadFromStream into a failed result, so callers can compare
// outcomes instead of unwinding.
TReadResult Read(QIODevice &AStream, TFileContainer &AContainer)
{
    TReadResult r;
    try {
        r.Text = AContainer.LoadFromStream(AStream);
        r.Ok = true;
    } catch (const std::exception &e) {
        r.Error = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace

// Compares items pairwise by index, so the same items in another order count as different. The
// first index that differs is reported.
QString KvFuzzSameItems(const TFileContainer &A, const TFileContainer &B)
{
    if (A.Count() != B.Count())
        return QStringLiteral("item counts differ: %1 / %2").arg(A.Count()).arg(B.Count());
    for (int i = 0; i < A.Count(); ++i) {
        const TFileItem *a = A.Items(i);
        const TFileItem *b = B.Items(i);
        if (a->Filename != b->Filename || a->Tag != b->Tag || a->TagStr != b->TagStr || a->Stream != b->Stream)
            return QStringLiteral("item %1 differs").arg(i);
    }
    return QString();
}

QString KvFuzzFileReader(const uint8_t *AData, size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TFileContainer container;
    const TReadResult r = Read(buffer, container);
    // A failed read must not leave partial items behind, and it must explain itself.
    if (!r.Ok && container.Count() != 0)
        return QStringLiteral("container not empty after a failed read");
    if (!r.Ok && r.Error.isEmpty())
        return QStringLiteral("read failed without a message");

    // The sizes are summed as qint64 so that many items cannot overflow an int. Payloads are taken
    // out of the input, so their total may not exceed its size.
    qint64 payloadBytes = 0;
    for (int i = 0; i < container.Count(); ++i)
        payloadBytes += container.Items(i)->Stream.size();
    if (payloadBytes > qint64(ASize))
        return QStringLiteral("payloads larger than the input");

    // A non-seekable source must read the same.
    TKvSequentialReader sequential(bytes);
    TFileContainer seqContainer;
    const TReadResult rs = Read(sequential, seqContainer);
    // The outcome and the text must both match. On a mismatch the message carries both error
    // strings.
    if (rs.Ok != r.Ok || rs.Text != r.Text)
        return QStringLiteral("sequential read differs: %1 / %2").arg(r.Error, rs.Error);
    if (const QString d = KvFuzzSameItems(container, seqContainer); !d.isEmpty())
        return QStringLiteral("sequential read: ") + d;

    // The byte splitter agrees with the container reader.
    bool splitOk = false;
    TKvLayoutFile::TParts parts;
    try {
        // Split works on the raw bytes. A throw from it counts as a failure, just as a throw from
        // the container read does.
        parts = TKvLayoutFile::Split(bytes);
        splitOk = true;
    } catch (const std::exception &) {
    }
    if (splitOk != r.Ok)
        return QStringLiteral("split and container reader disagree");
    TKvLayoutFile::VersionOf(r.Text);
    // After a failed read there is nothing left to compare or save.
    if (!r.Ok)
        return QString();
    // Split must give the same layout text, and as many payloads in the same order as the
    // container holds items.
    if (parts.LayoutText != r.Text || parts.Payloads.size() != container.Count())
        return QStringLiteral("split differs from the container reader");
    for (int i = 0; i < container.Count(); ++i)
        if (parts.Payloads.at(i) != container.Items(i)->Stream)
            return QStringLiteral("split payload %1 differs").arg(i);

    // What was read writes and reads back unchanged, and writing is stable.
    QByteArray saved;
    {
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        try {
            // The save writes into saved through out, and out is destroyed at the end of this
            // block before saved is read back.
            container.SaveToStream(out, r.Text);
        } catch (const std::exception &e) {
            return QStringLiteral("cannot save what was read: ") + QString::fromUtf8(e.what());
        }
    }
    QBuffer in;
    in.setData(saved);
    in.open(QIODevice::ReadOnly);
    TFileContainer again;
    const TReadResult r2 = Read(in, again);
    if (!r2.Ok || r2.Text != r.Text)
        return QStringLiteral("saved file does not read back: ") + r2.Error;
    if (const QString d = KvFuzzSameItems(container, again); !d.isEmpty())
        return QStringLiteral("after save: ") + d;
    QByteArray savedAgain;
    {
        QBuffer out(&savedAgain);
        out.open(QIODevice::WriteOnly);
        // Saving the container that was read back must reproduce the first saved bytes exactly.
        again.SaveToStream(out, r2.Text);
    }
    if (savedAgain != saved)
        return QStringLiteral("second save differs from the first");
    return QString();
}
