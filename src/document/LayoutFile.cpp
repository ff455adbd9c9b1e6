/*
 * Frames a layout file as zero-terminated layout text, a zero-terminated container header and
 * length-prefixed payloads, and saves bytes through a temporary file. Check walks the raw bytes
 * and reports the first framing problem as a value rather than an exception. Split parses the same
 * framing through the file container, and Join writes the parts back in the order Split reads
 * them. Check uses TKvLineValues for the Version and Count lines, and SaveBytesToFile stages its
 * output in a TKvSafeFileWriter that replaces the target only at Commit.
 */
#include "document/LayoutFile.h"

#include "document/FileContainer.h"
#include "global/SysTools.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {

[[noreturn]] void Fail(const QString &AMessage)
{
    throw EKvError(AMessage);
}

} // namespace

// ---------------------------------------------------------------------------------

TKvLineValues::TKvLineValues(const QString &AText)
{
    qsizetype i = 0;
    const qsizetype n = AText.size();
    while (i < n) {
        qsizetype e = i;
        while (e < n && AText.at(e) != u'\r' && AText.at(e) != u'\n')
            ++e;
        const QStringView line = QStringView(AText).mid(i, e - i);
        const qsizetype eq = line.indexOf(u'=');
        // A line without '=' is stored under the empty name with an empty value. Folding the name
        // here, and the query in Has and Value, makes lookups ignore case. For example,
        // "Version=a" then "VERSION=b" both fold to "version", and the contains check keeps "a".
        const QString name = eq < 0 ? QString() : line.left(eq).toString().toCaseFolded();
        if (!FValues.contains(name))
            FValues.insert(name, eq < 0 ? QString() : line.mid(eq + 1).toString());
        // Treats CR LF as one break; without this the LF would start an empty line of its own.
        if (e + 1 < n && AText.at(e) == u'\r' && AText.at(e + 1) == u'\n')
            ++e;
        i = e + 1;
    }
}

bool TKvLineValues::Has(const QString &AName) const
{
    return FValues.contains(AName.toCaseFolded());
}

QString TKvLineValues::Value(const QString &AName) const
{
    return FValues.value(AName.toCaseFolded());
}

// ---------------------------------------------------------------------------------

TKvSafeFileWriter::TKvSafeFileWriter(const QString &AFilename) : FFile(AFilename)
{
    // Only where the folder refuses the temporary file but the file itself may be
    // written, it is written in place.
    FFile.setDirectWriteFallback(true);
    if (!FFile.open(QIODevice::WriteOnly))
        throw EKvFileError(QStringLiteral("Cannot create file \"%1\": %2").arg(AFilename, FFile.errorString()),
                           FFile.errorString());
}

TKvSafeFileWriter::~TKvSafeFileWriter()
{
    // A successful Commit closes the file, so only an uncommitted writer is still open here, and
    // cancelling drops its temporary file.
    if (FFile.isOpen())
        FFile.cancelWriting();
}

void TKvSafeFileWriter::Commit()
{
    if (!FFile.commit())
        throw EKvFileError(QStringLiteral("Cannot write file \"%1\": %2").arg(FFile.fileName(), FFile.errorString()),
                           FFile.errorString());
}

// ---------------------------------------------------------------------------------

QString TKvLayoutFile::ReadLayoutText(QIODevice &AStream)
{
    // Random-access devices are rewound so the text is read from the first byte; a sequential
    // stream is read from where it stands.
    if (!AStream.isSequential() && !AStream.seek(0))
        Fail(QStringLiteral("Stream read error: cannot go to the start"));
    return TuSysTools::ReadStringFromStreamZeroTerminated(AStream);
}

QString TKvLayoutFile::VersionOf(const QString &ALayoutText)
{
    return TKvLineValues(ALayoutText).Value(QStringLiteral("Version"));
}

TKvLayoutFile::TCheck TKvLayoutFile::Check(const QByteArray &ABytes)
{
    TCheck check;
    auto fail = [&check](TDocLoadFailure AFailure, const QString &ADetail) {
        check.Failure = AFailure;
        check.Detail = ADetail;
        return check;
    };
    if (ABytes.isEmpty())
        return fail(TDocLoadFailure::NotALayout, QStringLiteral("the file is empty"));
    const qsizetype textEnd = ABytes.indexOf('\0');
    check.Version = VersionOf(QString::fromUtf8(textEnd < 0 ? ABytes : ABytes.left(textEnd)));
    if (check.Version != VersionV2 && check.Version != VersionV3) {
        // The nine-digit cap keeps toInt from overflowing. "KvLayout_v7" is reported as newer,
        // while "KvLayout_v1", "KvLayout_v03" or any other text counts as no layout.
        static const QRegularExpression numbered(QStringLiteral("^KvLayout_v(\\d{1,9})$"));
        const QRegularExpressionMatch m = numbered.match(check.Version);
        if (m.hasMatch() && m.captured(1).toInt() > 3)
            return fail(TDocLoadFailure::NewerVersion, QStringLiteral("its version is %1").arg(check.Version));
        return fail(TDocLoadFailure::NotALayout,
                    check.Version.isEmpty() ? QStringLiteral("the file names no layout version")
                                            : QStringLiteral("its version is \"%1\"").arg(check.Version.left(64)));
    }
    // Checked after the version, so a file naming no known version is reported as such even when
    // it also has no zero byte.
    if (textEnd < 0)
        return fail(TDocLoadFailure::EndsEarly, QStringLiteral("the layout text has no end"));
    if (check.Version == VersionV2)
        return check;

    const qsizetype headerEnd = ABytes.indexOf('\0', textEnd + 1);
    if (headerEnd < 0)
        return fail(TDocLoadFailure::EndsEarly, QStringLiteral("the list of embedded files has no end"));
    const TKvLineValues header(QString::fromUtf8(ABytes.mid(textEnd + 1, headerEnd - textEnd - 1)));
    const QString countText = header.Value(QStringLiteral("Count"));
    // As the container reads it: decimal digits, within the 32-bit range.
    bool ok = !countText.isEmpty() && countText.size() <= 10 &&
              std::all_of(countText.begin(), countText.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    // Ten digits can still exceed the 32-bit range, hence toLongLong and the range test.
    // "4294967295" passes the digit rule but fails as BadContainer, while "+5" or " 5" fail
    // through count -1. A Count of 0 means no payloads.
    const qint64 count = ok ? countText.toLongLong() : -1;
    if (count < 0 || count > std::numeric_limits<qint32>::max())
        return fail(TDocLoadFailure::BadContainer, QStringLiteral("the list of embedded files has no valid Count"));
    qint64 pos = headerEnd + 1;
    // Each payload is a 4-byte little-endian signed length followed by that many bytes. Both
    // bounds tests subtract from the size rather than add to pos, so a huge length cannot
    // overflow. For example, with 20 bytes, pos 10 and length 7, the test is 7 > 20 - 10 - 4 = 6,
    // so the payload is cut off. Bytes after the last payload are not examined.
    for (qint64 i = 0; i < count; ++i) {
        if (ABytes.size() - pos < 4)
            return fail(TDocLoadFailure::EndsEarly,
                        QStringLiteral("embedded file %1 of %2 is missing").arg(i + 1).arg(count));
        const qint32 length = qFromLittleEndian<qint32>(ABytes.constData() + pos);
        if (length < 0)
            return fail(TDocLoadFailure::BadContainer,
                        QStringLiteral("embedded file %1 has the length %2").arg(i + 1).arg(length));
        if (length > ABytes.size() - pos - 4)
            return fail(TDocLoadFailure::EndsEarly, QStringLiteral("embedded file %1 of %2 is cut off").arg(i + 1).arg(count));
        pos += 4 + length;
    }
    return check;
}

TKvLayoutFile::TParts TKvLayoutFile::Split(const QByteArray &ABytes)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    TParts parts;
    parts.LayoutText = TuSysTools::ReadStringFromStreamZeroTerminated(buffer);
    parts.ContainerHeader = TuSysTools::ReadStringFromStreamZeroTerminated(buffer);
    TFileContainer container;
    container.ReadHeaderAndPayloads(parts.ContainerHeader, buffer);
    // Each item's Stream is moved out, so the container no longer holds the payload bytes
    // afterwards.
    for (int i = 0; i < container.Count(); ++i)
        parts.Payloads.append(std::move(container.Items(i)->Stream));
    return parts;
}

QByteArray TKvLayoutFile::Join(const TParts &AParts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TuSysTools::WriteUTF8StringToStreamZeroTerminated(buffer, AParts.LayoutText);
    TuSysTools::WriteUTF8StringToStreamZeroTerminated(buffer, AParts.ContainerHeader);
    for (const QByteArray &payload : AParts.Payloads)
        TuSysTools::WriteStreamToStream(payload, buffer);
    buffer.close();
    return bytes;
}

void TKvLayoutFile::SaveBytesToFile(const QByteArray &ABytes, const QString &AFilename)
{
    TKvSafeFileWriter writer(AFilename);
    // Should the write throw, the writer's destructor cancels the temporary file and Commit is
    // never reached.
    TuSysTools::WriteBytes(writer.Device(), ABytes);
    writer.Commit();
}
