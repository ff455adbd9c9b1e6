/*
 * Builds, writes and checks recovery copies and their descriptions. Take gathers the layout text,
 * the container header and every item's stream from the view, adding file name, UTC time and
 * process id. WriteFile writes these parts with the layout framing through a writer that replaces
 * the target only on Commit. InfoToJson and InfoFromJson carry the description as JSON under three
 * fixed keys. CheckFile reads a copy back only to test its framing and version, and Load reads it
 * into a view.
 */
#include "recovery/RecoveryCopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <exception>

#include "document/DocView.h"
#include "document/FileContainer.h"
#include "global/Errors.h"
#include "global/SysTools.h"

namespace {

// Key names of the description; copies already on disk are read with these same names, so renaming
// one makes older descriptions lose that value.
const QString CDocument = QStringLiteral("document");
const QString CTime = QStringLiteral("time");
const QString CProcess = QStringLiteral("process");

} // namespace

TRecoverySnapshot TuRecoveryCopy::Take(const TDocView &AView, const QString &ADocumentFilename)
{
    TRecoverySnapshot snapshot;
    snapshot.Parts.LayoutText = AView.SaveToText(false, false);
    // The text is written zero-terminated, so an embedded zero would cut it short when read back;
    // refusing here keeps such a copy from being written at all.
    if (snapshot.Parts.LayoutText.contains(u'\0'))
        throw EKvError(QStringLiteral("The layout text holds a zero character and cannot be stored"));
    const TFileContainer &container = *AView.FileContainer();
    snapshot.Parts.ContainerHeader = container.HeaderText();
    snapshot.Parts.Payloads.reserve(container.Count());
    // Each item's Stream is appended as it is; QByteArray's implicit sharing keeps the image bytes
    // undoubled, and SameAsLast relies on that sharing.
    for (int i = 0; i < container.Count(); ++i)
        snapshot.Parts.Payloads.append(container.Items(i)->Stream);
    snapshot.Info.DocumentFilename = ADocumentFilename;
    // Stored in UTC, so InfoToJson and the newest-first sorting of DeadCopies do not depend on the
    // time zone.
    snapshot.Info.Time = QDateTime::currentDateTimeUtc();
    snapshot.Info.ProcessId = QCoreApplication::applicationPid();
    return snapshot;
}

void TuRecoveryCopy::WriteFile(const TRecoverySnapshot &ASnapshot, const QString &AFilename)
{
    TKvSafeFileWriter writer(AFilename);
    QIODevice &device = writer.Device();
    TuSysTools::WriteUTF8StringToStreamZeroTerminated(device, ASnapshot.Parts.LayoutText);
    TuSysTools::WriteUTF8StringToStreamZeroTerminated(device, ASnapshot.Parts.ContainerHeader);
    for (const QByteArray &payload : ASnapshot.Parts.Payloads)
        TuSysTools::WriteStreamToStream(payload, device);
    // Only Commit replaces AFilename; an exception from any write above skips it and leaves the
    // former file in place.
    writer.Commit();
}

QByteArray TuRecoveryCopy::InfoToJson(const TRecoveryInfo &AInfo)
{
    QJsonObject object;
    object.insert(CDocument, AInfo.DocumentFilename);
    object.insert(CTime, AInfo.Time.toUTC().toString(Qt::ISODateWithMs));
    object.insert(CProcess, AInfo.ProcessId);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

TRecoveryInfo TuRecoveryCopy::InfoFromJson(const QByteArray &AJson)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(AJson, &error);
    if (error.error != QJsonParseError::NoError)
        throw EKvError(QStringLiteral("The description does not read: %1").arg(error.errorString()));
    if (!json.isObject())
        throw EKvError(QStringLiteral("The description is no JSON object"));
    const QJsonObject object = json.object();
    TRecoveryInfo info;
    info.DocumentFilename = object.value(CDocument).toString();
    info.Time = QDateTime::fromString(object.value(CTime).toString(), Qt::ISODateWithMs);
    // A missing or non-numeric process id reads as 0; only a missing or unparsable time makes the
    // description fail.
    info.ProcessId = object.value(CProcess).toInteger();
    if (!info.Time.isValid())
        throw EKvError(QStringLiteral("The description names no time"));
    return info;
}

QString TuRecoveryCopy::CheckFile(const QString &AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read: %1").arg(file.errorString());
    try {
        const TKvLayoutFile::TParts parts = TKvLayoutFile::Split(file.readAll());
        const QString version = TKvLayoutFile::VersionOf(parts.LayoutText);
        // Only VersionV3 can be restored; a foreign version is quoted with at most 64 characters,
        // so a corrupted header cannot swell the message.
        if (version != TKvLayoutFile::VersionV3)
            return version.isEmpty() ? QStringLiteral("it names no layout version")
                                     : QStringLiteral("its version is \"%1\"").arg(version.left(64));
    } catch (...) {
        // Split and VersionOf report a broken framing by throwing; that reason becomes the
        // returned damage text.
        return EKvError::CurrentReason();
    }
    return QString();
}

QString TuRecoveryCopy::Load(TDocView &AView, const QString &AFilename)
{
    const TDocLoadResult result = AView.LoadFromFile(AFilename);
    if (!result.Failed())
        return QString();
    // The loader's detail is added in parentheses only when DetailHelps says it tells more than
    // the message.
    return result.DetailHelps() ? result.Message() + QStringLiteral(" (") + result.Detail + QLatin1Char(')')
                                : result.Message();
}
