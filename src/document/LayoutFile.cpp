#include "document/LayoutFile.h"

#include "document/FileContainer.h"
#include "global/Errors.h"
#include "global/SysTools.h"

#include <QBuffer>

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
        const QString name = eq < 0 ? QString() : line.left(eq).toString().toCaseFolded();
        if (!FValues.contains(name))
            FValues.insert(name, eq < 0 ? QString() : line.mid(eq + 1).toString());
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
        Fail(QStringLiteral("Cannot create file \"%1\": %2").arg(AFilename, FFile.errorString()));
}

TKvSafeFileWriter::~TKvSafeFileWriter()
{
    if (FFile.isOpen())
        FFile.cancelWriting();
}

void TKvSafeFileWriter::Commit()
{
    if (!FFile.commit())
        Fail(QStringLiteral("Cannot write file \"%1\": %2").arg(FFile.fileName(), FFile.errorString()));
}

// ---------------------------------------------------------------------------------

QString TKvLayoutFile::ReadLayoutText(QIODevice &AStream)
{
    if (!AStream.isSequential() && !AStream.seek(0))
        Fail(QStringLiteral("Stream read error: cannot go to the start"));
    return TuSysTools::ReadStringFromStreamZeroTerminated(AStream);
}

QString TKvLayoutFile::VersionOf(const QString &ALayoutText)
{
    return TKvLineValues(ALayoutText).Value(QStringLiteral("Version"));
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
    TuSysTools::WriteBytes(writer.Device(), ABytes);
    writer.Commit();
}
