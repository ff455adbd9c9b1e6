/*
 * Resolves the folder and file names that class data gives into files below one base folder, and
 * lists the photos no row named. Locate joins the two names, treats "\" as a separator, refuses
 * rooted names and any ".." that climbs above the base, and then walks the path level by level. At
 * each level it takes the name as written if it exists, else the first entry of the cached listing
 * whose case-folded NFC form matches. Each parent folder it finds is recorded in FFolders and each
 * found file in FFound. UnnamedPhotos compares the two, so it covers only the Locate calls made
 * before it.
 */
#include "classdata/PhotoLocator.h"

#include <QDir>
#include <QFileInfo>

#include "global/PhotoFiles.h"

namespace {

// Two names count as the same when they differ only in letter case or in composed versus
// decomposed accents: both sides are brought to NFC and then case-folded.
QString Folded(const QString &AName)
{
    return AName.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// A leading "/" or "\" counts as rooted, which includes UNC "\\server". So does a letter followed
// by a colon, as in "C:\x" or even "c:x.jpg".
bool IsRooted(const QString &APath)
{
    return APath.startsWith(QLatin1Char('/')) || APath.startsWith(QLatin1Char('\\')) ||
           (APath.size() >= 2 && APath.at(1) == QLatin1Char(':') && APath.at(0).isLetter());
}

// An empty folder leaves the file name alone, and a folder that already ends in either separator
// gets no second one: ("ROLL01\", "a.jpg") gives "ROLL01\a.jpg".
QString Joined(const QString &AFolder, const QString &AFile)
{
    if (AFolder.isEmpty())
        return AFile;
    if (AFolder.endsWith(QLatin1Char('/')) || AFolder.endsWith(QLatin1Char('\\')))
        return AFolder + AFile;
    return AFolder + QLatin1Char('/') + AFile;
}

} // namespace

// An empty base means the working folder. The path is made absolute and cleaned, so every joined
// path and every FFolders and FFound key starts from the same spelling.
TPhotoLocator::TPhotoLocator(const QString &ABaseFolder)
    : FBase(QDir::cleanPath(QFileInfo(ABaseFolder.isEmpty() ? QStringLiteral(".") : ABaseFolder).absoluteFilePath()))
{
}

bool TPhotoLocator::IsPhotoName(const QString &AFileName)
{
    return TuPhotoFiles::IsPhoto(AFileName);
}

const QStringList &TPhotoLocator::Entries(const QString &AFolder)
{
    // Each folder is listed once per locator and then reused, with its names sorted. A folder that
    // cannot be read is cached as an empty list.
    auto it = FEntries.find(AFolder);
    if (it == FEntries.end())
        it = FEntries.insert(AFolder, QDir(AFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name));
    return *it;
}

TPhotoLocator::TPhoto TPhotoLocator::Locate(const QString &AFolder, const QString &AFile)
{
    TPhoto photo;
    photo.Given = Joined(AFolder, AFile);
    // A rooted folder, or a rooted file with no folder, is refused before any disk access. Path
    // and Folder stay empty.
    if (IsRooted(AFolder) || (AFolder.isEmpty() && IsRooted(AFile))) {
        photo.Outside = true;
        return photo;
    }
    // "ROLL01/../ROLL01/x.jpg" stays inside: ".." is resolved before the check.
    QStringList parts;
    // Splits on both separators. Empty and "." parts drop out and ".." removes the previous part.
    // A ".." with nothing left to remove marks the photo Outside: "a/../../x.jpg" is outside,
    // while "a/b/../x.jpg" resolves to a/x.jpg.
    for (const QString &part : QString(photo.Given).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'))) {
        if (part == QLatin1String("..")) {
            if (parts.isEmpty())
                photo.Outside = true;
            else
                parts.removeLast();
        } else if (!part.isEmpty() && part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    if (photo.Outside)
        return photo;
    // A name made of nothing but separators or dots is neither Outside nor Found, and its Path
    // stays empty.
    if (parts.isEmpty())
        return photo;
    // Each level as written, else the one entry that differs only in case.
    QString current = FBase;
    bool exists = true;
    // exists turns false at the first level that matches neither exactly nor by folded name. From
    // then on the remaining parts are only appended as written, so Path still shows where the file
    // was expected.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const bool last = i + 1 == parts.size();
        // Folder is taken before the file name is appended, so it is the resolved parent. A parent
        // that was not found leaves Folder empty and is not recorded for UnnamedPhotos.
        if (last) {
            photo.Folder = exists ? current : QString();
            if (exists && !FFolders.contains(current))
                FFolders.append(current);
        }
        QString next = current + QLatin1Char('/') + part;
        if (exists) {
            QFileInfo info(next);
            // The last part must be a file and every other part a folder; a same-named entry of
            // the other kind does not count as a match.
            if (!(last ? info.isFile() : info.isDir())) {
                const QString folded = Folded(part);
                bool matched = false;
                // Folded matches are tried in the listing's name order and the first of the right
                // kind wins. So when two entries differ only in case, the one listed first is
                // taken.
                for (const QString &entry : Entries(current))
                    if (Folded(entry) == folded) {
                        const QFileInfo candidate(current + QLatin1Char('/') + entry);
                        if (last ? candidate.isFile() : candidate.isDir()) {
                            next = candidate.filePath();
                            matched = true;
                            break;
                        }
                    }
                exists = matched;
            }
        }
        current = next;
    }
    photo.Path = current;
    photo.Found = exists;
    // Only found paths are recorded. UnnamedPhotos leaves out a listed photo whose folder + "/" +
    // name equals one of them.
    if (exists)
        FFound.insert(current);
    return photo;
}

QList<TPhotoLocator::TUnnamed> TPhotoLocator::UnnamedPhotos() const
{
    QList<TUnnamed> result;
    // Each recorded folder is read afresh, not through the Entries cache, so files added after
    // Locate are listed too. The relative path uses "/", e.g. "ROLL01/a.jpg".
    const QDir base(FBase);
    for (const QString &folder : FFolders)
        for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            const QString path = folder + QLatin1Char('/') + name;
            if (IsPhotoName(name) && !FFound.contains(path))
                result.append({path, folder, base.relativeFilePath(path)});
        }
    return result;
}
