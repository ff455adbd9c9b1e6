#pragma once
// The KvLayout file framing: layout text, 0, container header, 0, length-prefixed
// payloads; and the save primitive that replaces a file only once it is complete.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QString>

class QIODevice;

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
    // Throws when the file cannot be created (for example a new file in a read-only folder).
    explicit TKvSafeFileWriter(const QString &AFilename);
    ~TKvSafeFileWriter(); // discards everything written unless committed
    TKvSafeFileWriter(const TKvSafeFileWriter &) = delete;
    TKvSafeFileWriter &operator=(const TKvSafeFileWriter &) = delete;

    QIODevice &Device() { return FFile; }
    // Replaces the target with what was written; throws when that fails.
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

    // Splits the bytes of a KvLayout_v3 file. Throws on a missing or malformed Count, a
    // negative length, a payload running past the end, or fewer payloads than Count.
    static TParts Split(const QByteArray &ABytes);
    static QByteArray Join(const TParts &AParts);

    // Writes ABytes to AFilename through TKvSafeFileWriter; throws on failure.
    static void SaveBytesToFile(const QByteArray &ABytes, const QString &AFilename);
};
