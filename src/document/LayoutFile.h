#pragma once
// The KvLayout file framing: layout text, 0, container header, 0, length-prefixed
// payloads; and the save primitive that replaces a file only once it is complete.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QString>

#include "document/DocViewFile.h"
#include "global/Errors.h"

class QIODevice;

// A file that cannot be created, written or read, with the system's reason apart (for
// the messages that name the file themselves).
class EKvFileError : public EKvError
{
public:
    EKvFileError(const QString &AMessage, const QString &ASystemReason)
        : EKvError(AMessage), FSystemReason(ASystemReason)
    {
    }
    const QString &SystemReason() const noexcept { return FSystemReason; }

private:
    QString FSystemReason;
};

// The data ends before what it announces (a layout file cut off).
class EKvEndsEarly : public EKvError
{
public:
    using EKvError::EKvError;
};

// Name=value lines (a line ends at CR, LF or CR LF; the first "=" splits). Names are
// looked up regardless of case; the first line of a name wins; absent reads empty.
class TKvLineValues
{
public:
    explicit TKvLineValues(const QString &AText);
    bool Has(const QString &AName) const;
    QString Value(const QString &AName) const;

private:
    QHash<QString, QString> FValues;
};

// Writes a file through a temporary file in the same folder that replaces the target
// only at Commit, so a failed or interrupted save leaves the previous file intact. In a
// folder where no new file can be made, an existing writable file is written in place.
class TKvSafeFileWriter
{
public:
    // Throws EKvFileError when the file cannot be created (for example a new file in a
    // read-only folder).
    explicit TKvSafeFileWriter(const QString &AFilename);
    ~TKvSafeFileWriter(); // discards everything written unless committed
    TKvSafeFileWriter(const TKvSafeFileWriter &) = delete;
    TKvSafeFileWriter &operator=(const TKvSafeFileWriter &) = delete;

    QIODevice &Device() { return FFile; }
    // Replaces the target with what was written; throws EKvFileError when that fails.
    void Commit();

private:
    QSaveFile FFile;
};

class TKvLayoutFile
{
public:
    static inline const QString VersionV2 = QStringLiteral("KvLayout_v2");
    static inline const QString VersionV3 = QStringLiteral("KvLayout_v3");

    struct TParts
    {
        QString LayoutText;
        QString ContainerHeader;   // the "Count=" line list as stored
        QList<QByteArray> Payloads; // Count payloads, in item order
    };

    // The first zero-terminated text, read from position 0.
    static QString ReadLayoutText(QIODevice &AStream);
    // The Version value of a layout text (empty when absent).
    static QString VersionOf(const QString &ALayoutText);

    // What the framing of a whole file says before anything is read from it: its
    // version, and whether it is no layout, of a newer version, cut off, or has an
    // unreadable list of embedded files. A KvLayout_v2 file's images follow its layers,
    // so only reading it tells whether they are all there.
    struct TCheck
    {
        QString Version;
        TDocLoadFailure Failure = TDocLoadFailure::None;
        QString Detail;
    };
    static TCheck Check(const QByteArray &ABytes);

    // Splits the bytes of a KvLayout_v3 file. Throws on a missing or malformed Count, a
    // negative length, a payload running past the end, or fewer payloads than Count.
    static TParts Split(const QByteArray &ABytes);
    static QByteArray Join(const TParts &AParts);

    // Writes ABytes to AFilename through TKvSafeFileWriter; throws on failure.
    static void SaveBytesToFile(const QByteArray &ABytes, const QString &AFilename);
};
