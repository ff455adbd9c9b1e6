/*
 * Keeps the JSON manifest of what school runs wrote into an out folder. Read and Write map it to
 * and from a root object tagged with CKind, Write going through QSaveFile so the old file stays
 * until the new one is complete. Update wraps a read, a change and a write in a QLockFile so runs
 * sharing the folder take turns. Files is keyed by file name through Put and Find; Sweep deletes
 * listed files no longer wanted, and FilesWritten gathers the names from every matching manifest
 * in a folder.
 */
#include "school/SchoolManifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>

#include "global/Errors.h"

namespace {

const QString CKind = QStringLiteral("kavora-render school manifest");

// Rejects empty names, "." and "..", and any name containing a forward or back slash; Read drops
// entries with such names.
bool IsPlainName(const QString &AName)
{
    return !AName.isEmpty() && AName != QLatin1String(".") && AName != QLatin1String("..") &&
           !AName.contains(QLatin1Char('/')) && !AName.contains(QLatin1Char('\\'));
}

} // namespace

QString TSchoolManifest::FileName(const QString &APattern)
{
    return APattern.isEmpty() ? QStringLiteral("kavora-school.json")
                              : QStringLiteral("kavora-school.%1.json").arg(APattern);
}

TSchoolManifest TSchoolManifest::Read(const QString &APath)
{
    TSchoolManifest manifest;
    QFile file(APath);
    // A missing manifest is not an error: the caller starts from an empty one.
    if (!file.exists())
        return manifest;
    if (!file.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("Cannot read \"%1\": %2").arg(APath, file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject root = doc.object();
    // doc.object() is empty for a document that is not an object, so such a file fails the kind
    // check and throws too.
    if (error.error != QJsonParseError::NoError || root.value(QStringLiteral("kind")).toString() != CKind)
        throw EKvError(QStringLiteral("\"%1\" is not a manifest of kavora-render school").arg(APath));
    manifest.Run = root.value(QStringLiteral("run")).toObject();
    manifest.OtherFindings = root.value(QStringLiteral("otherFindings")).toArray();
    for (const QJsonValue &v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        TFile f;
        f.Name = o.value(QStringLiteral("file")).toString();
        f.Sha256 = o.value(QStringLiteral("sha256")).toString();
        f.Inputs = o.value(QStringLiteral("inputs")).toString();
        f.Groups = o.value(QStringLiteral("groups")).toArray();
        // Entries go through Put, so a later duplicate name replaces the earlier entry in place.
        if (IsPlainName(f.Name))
            manifest.Put(f);
    }
    return manifest;
}

void TSchoolManifest::Write(const QString &APath) const
{
    QJsonArray files;
    for (const TFile &f : Files)
        files.append(QJsonObject{{QStringLiteral("file"), f.Name},
                                 {QStringLiteral("sha256"), f.Sha256},
                                 {QStringLiteral("inputs"), f.Inputs},
                                 {QStringLiteral("groups"), f.Groups}});
    const QJsonObject root{{QStringLiteral("kind"), CKind},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("run"), Run},
                           {QStringLiteral("files"), files},
                           {QStringLiteral("otherFindings"), OtherFindings}};
    QSaveFile file(APath);
    // The chain stops at the first failing step; without commit, QSaveFile discards what was
    // written and the old manifest stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 ||
        !file.commit())
        throw EKvError(QStringLiteral("Cannot write \"%1\": %2").arg(APath, file.errorString()));
}

void TSchoolManifest::Update(const QString &APath, const std::function<void(TSchoolManifest &)> &AChange)
{
    QLockFile lock(APath + QStringLiteral(".lock"));
    // A run holds the lock for a moment; one that died leaves it to be taken over.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(60000))
        throw EKvError(QStringLiteral("Cannot lock \"%1.lock\" (another run keeps it)").arg(APath));
    // Reading only after the lock is held lets AChange see what any earlier run wrote; if Read,
    // AChange or Write throws, the lock is released as it goes out of scope.
    TSchoolManifest manifest = Read(APath);
    AChange(manifest);
    manifest.Write(APath);
}

const TSchoolManifest::TFile *TSchoolManifest::Find(const QString &AName) const
{
    for (const TFile &f : Files)
        if (f.Name == AName)
            return &f;
    return nullptr;
}

void TSchoolManifest::Put(const TFile &AFile)
{
    // Linear search by exact name; the list keeps its order, a new name going to the end.
    for (TFile &f : Files)
        if (f.Name == AFile.Name) {
            f = AFile;
            return;
        }
    Files.append(AFile);
}

bool TSchoolManifest::IsOfData(const QString &ADataFile, const QString &ADataSha256) const
{
    if (Files.isEmpty())
        return true;
    return Run.value(QStringLiteral("dataFile")).toString() == ADataFile ||
           Run.value(QStringLiteral("dataSha256")).toString() == ADataSha256;
}

TSchoolManifest::TSweep TSchoolManifest::Sweep(const QString &AFolder, const QSet<QString> &AWanted)
{
    TSweep sweep;
    QList<TFile> kept;
    const QDir folder(AFolder);
    // A listed file that is no longer on disk is dropped silently; one whose hash differs or that
    // cannot be removed is reported as Changed and left on disk.
    for (const TFile &f : std::as_const(Files)) {
        if (AWanted.contains(f.Name)) {
            kept.append(f);
            continue;
        }
        const QString path = folder.filePath(f.Name);
        if (!QFileInfo::exists(path))
            continue;
        if (Sha256OfFile(path) == f.Sha256 && QFile::remove(path))
            sweep.Removed.append(f.Name);
        else
            sweep.Changed.append(f.Name);
    }
    // Only wanted entries survive, so files reported as Changed are no longer tracked by this
    // manifest.
    Files = kept;
    return sweep;
}

QSet<QString> TSchoolManifest::FilesWritten(const QString &AFolder, const QString &ADataFile,
                                            const QString &ADataSha256)
{
    QSet<QString> files;
    const QDir folder(AFolder);
    for (const QString &name :
         folder.entryList({QStringLiteral("kavora-school.json"), QStringLiteral("kavora-school.*.json")}, QDir::Files)) {
        TSchoolManifest manifest;
        // A file that cannot be read or is not a manifest is skipped rather than failing the whole
        // scan.
        try {
            manifest = Read(folder.filePath(name));
        } catch (const EKvError &) {
            continue;
        }
        if (!manifest.IsOfData(ADataFile, ADataSha256))
            continue;
        for (const TFile &f : std::as_const(manifest.Files))
            files.insert(f.Name);
    }
    return files;
}

QString TSchoolManifest::Sha256OfFile(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData fails when reading the file fails partway; an empty string is returned then as well.
    if (!hash.addData(&file))
        return QString();
    // Lowercase hexadecimal of the 32-byte digest: 64 characters.
    return QString::fromLatin1(hash.result().toHex());
}
