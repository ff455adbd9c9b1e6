#pragma once
// Embedded files of a document: the images a layout needs travel inside the
// layout file, so a layout still shows them on another computer.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;
class TFileContainer;

// One embedded file. Owned by its container.
class TFileItem
{
public:
    explicit TFileItem(TFileContainer *AFileContainer);

    QByteArray Stream; // the file's bytes
    QString Filename;  // full path for image layers, "composite_<hash>.png" for previews
    int Tag = 0;       // free number, 0 when unused
    QString TagStr;    // owner: empty for the document, a composite's Hash for its tile images

    TFileContainer *FileContainer() const { return FFileContainer; }

    // Replaces Stream by the whole content of AStream (read from its start).
    void LoadFileFromStream(QIODevice &AStream);
    // Writes Stream at the current position of AStream.
    void SaveFileToStream(QIODevice &AStream) const;
    // Reads the file and sets Filename; throws when the file cannot be read.
    void LoadFileFromFile(const QString &AFilename);
    // Writes Stream to a file (replaced only once fully written); throws on failure.
    void SaveFileToFile(const QString &AFilename) const;

private:
    TFileContainer *FFileContainer; // not owned
};

// Ordered list of embedded files, least recently used first: every lookup moves the
// item it finds to the end, and MaxCount > 0 trims from the front.
class TFileContainer
{
public:
    TFileContainer();
    ~TFileContainer();
    TFileContainer(const TFileContainer &) = delete;
    TFileContainer &operator=(const TFileContainer &) = delete;

    // New empty item at the end / at AIndex (clamped into 0..Count), then trimmed to
    // MaxCount. The new item itself is never trimmed away.
    TFileItem *Add();
    TFileItem *Insert(int AIndex);
    void Clear();
    void Delete(int AIndex);
    int Count() const { return static_cast<int>(FItems.size()); }
    TFileItem *Items(int AIndex) const; // nullptr when out of range

    int MaxCount() const { return FMaxCount; }
    void SetMaxCount(int AValue);

    // Lookups: the first match is moved to the end and its new index (Count-1) is
    // returned; -1 when none. File names and TagStr compare ASCII letters regardless
    // of case, except the exact TagStr of IndexOfFilenameAndTagStr.
    int IndexOfFilename(const QString &AFilename);
    int IndexOfFilenameAndTagStr(const QString &AFilename, const QString &ATagStr);
    int IndexOfFilenameAndTag(const QString &AFilename, int ATag);
    int IndexOfTag(int ATag);
    int IndexOfTagStr(const QString &ATagStr);
    TFileItem *ItemOfFilename(const QString &AFilename);
    TFileItem *ItemOfFilenameAndTagStr(const QString &AFilename, const QString &ATagStr);
    TFileItem *ItemOfTag(int ATag);
    TFileItem *ItemOfTagStr(const QString &ATagStr);

    // The item of that name, (re)read from disk when new or when AOverwriteExisting.
    // nullptr for an empty name or a missing file, even when an item of that name exists.
    TFileItem *AddFile(const QString &AFilename, bool AOverwriteExisting);
    // AddFile with overwrite for every file of AFolder whose name ends with AFileExt
    // (ASCII letters regardless of case), in directory order; at most AMaxFilesAdd
    // files when that is above 0. Returns the number of files added.
    int AddFiles(const QString &AFolder, const QString &AFileExt, int AMaxFilesAdd);
    // Stores ABitmap as PNG under AFilename with its extension changed to ".png"
    // (a null bitmap stores no bytes). When an item named AFilename exists and not
    // AOverwriteExisting, returns that item unchanged. nullptr for an empty name.
    TFileItem *AddBitmap(const QImage &ABitmap, const QString &AFilename, bool AOverwriteExisting);

    // Deletes, from the last to the first, every item whose TagStr equals ATagStr
    // exactly and whose Filename is not in AKeepFilenames (letter case ignored).
    void DeleteUnlisted(const QString &ATagStr, const QStringList &AKeepFilenames);

    // Whole layout file: AHeaderStr (the layout text), 0, container header, 0, payloads.
    void SaveToStream(QIODevice &AStream, const QString &AHeaderStr) const;
    // Clears, reads from position 0 and returns the layout text. Throws on any framing
    // error; the container is empty afterwards.
    QString LoadFromStream(QIODevice &AStream);
    void SaveToFile(const QString &AFilename, const QString &AHeaderStr) const;
    QString LoadFromFile(const QString &AFilename);

    // The pieces of the framing, for readers and writers that handle the layout
    // text themselves. HeaderText is the "Count=" line list (throws when a name
    // cannot be stored in a line); WritePayloads writes every item's length-prefixed
    // bytes; ReadHeaderAndPayloads clears, then fills the container from a header
    // text and the payloads that follow at the stream's position.
    QString HeaderText() const;
    void WritePayloads(QIODevice &AStream) const;
    void ReadHeaderAndPayloads(const QString &AHeaderText, QIODevice &AStream);

    // Becomes a copy of ASource: its items with their bytes, names and tags, in order.
    void Assign(const TFileContainer &ASource);
    // Whether both hold the same files (bytes, name and tags), whatever their order.
    bool SameFiles(const TFileContainer &AOther) const;

    // Sorts by Filename regardless of letter case: with the user's collation when
    // AUserLocale, else by character codes.
    void SortByFilename(bool AUserLocale);

private:
    void Trim(const TFileItem *AKeep);
    int MoveToEnd(int AIndex);

    std::vector<std::unique_ptr<TFileItem>> FItems;
    int FMaxCount = 0;
};
