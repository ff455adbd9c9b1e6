#pragma once
// A recovery copy: the whole document as a layout file, taken from the view on the
// interface thread and written on any other, plus the small description that travels
// beside it (which file the work belongs to, when it was taken, by which process).
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "document/LayoutFile.h"

class TDocView;

// Who left a copy and what it holds.
struct TRecoveryInfo
{
    QString DocumentFilename; // the file the document belongs to; empty for a new document
    QDateTime Time;           // when the copy was taken (UTC)
    qint64 ProcessId = 0;     // the designer that took it
};

// The layout file's parts as Save writes them (layout text, container header, every
// item's bytes in item order) and the description. The payloads share the container's
// bytes, so taking a copy costs the text, not the images.
struct TRecoverySnapshot
{
    TKvLayoutFile::TParts Parts;
    TRecoveryInfo Info;
};

namespace TuRecoveryCopy {

// The copy of AView as it stands, for ADocumentFilename. Throws EKvError when the
// document cannot be stored (Save would refuse it as well). The container is taken as
// it is, without the cleaning of Save: undo may still need what no layer uses now.
TRecoverySnapshot Take(const TDocView &AView, const QString &ADocumentFilename);

// Writes the layout file (the framing Save writes) to AFilename, replacing it only once
// complete; the payloads go straight from the snapshot to the file. Throws EKvError.
void WriteFile(const TRecoverySnapshot &ASnapshot, const QString &AFilename);

// The description as a small JSON text, and back. FromJson throws EKvError on text that
// is not such a description.
QByteArray InfoToJson(const TRecoveryInfo &AInfo);
TRecoveryInfo InfoFromJson(const QByteArray &AJson);

// Whether AFilename reads as a layout file a designer can restore; the reason when not
// (unreadable, a broken framing, another version). Reads the whole file.
QString CheckFile(const QString &AFilename);

// Reads the copy into AView as layout files are read. Returns the failure (the loader's
// message, and what it found where that tells more; the view is then unchanged), or
// empty on success.
QString Load(TDocView &AView, const QString &AFilename);

} // namespace TuRecoveryCopy
