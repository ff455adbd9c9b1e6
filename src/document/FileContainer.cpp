/*
 * Keeps a document's embedded files as an ordered list of byte blocks with names and tags, and
 * reads and writes them in the layout file's framing. Each lookup moves the item it finds to the
 * end, so the front holds the least recently used items; Trim removes those first when MaxCount is
 * above 0. Saving writes the layout text and the header text, each zero-terminated, then each
 * item's payload in list order. Loading reads the same three parts and rebuilds the items from the
 * header's Count and numbered lines, so header index N and payload N must describe the same file.
 * Every failure is thrown as EKvError, and a failed read leaves the container empty.
 */
#include "document/FileContainer.h"

#include "document/LayoutFile.h"
#include "global/Errors.h"
#include "global/File.h"
#include "global/Path.h"
#include "global/SysTools.h"

#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// Every failure in this file leaves through here as an EKvError carrying a message that names the
// offending value.
[[noreturn]] void Fail(const QString &AMessage)
{
    throw EKvError(AMessage);
}

// Only A-Z change; every other character, accented letters included, is returned as it is.
// Example: 'Q' (81) becomes 'q' (113).
char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Equal with only the letters A-Z / a-z compared regardless of case.
bool SameTextAscii(const QString &A, const QString &B)
{
    // Characters are compared one for one, so the lengths must match: "photo.PNG" equals
    // "photo.png", but "É" and "é" stay different.
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (AsciiLower(A.at(i).unicode()) != AsciiLower(B.at(i).unicode()))
            return false;
    return true;
}

bool EndsWithAscii(const QString &AText, const QString &ASuffix)
{
    // Example: "a.JPG" ends with ".jpg". An empty suffix matches every name.
    return AText.size() >= ASuffix.size() && SameTextAscii(AText.right(ASuffix.size()), ASuffix);
}

// Decimal digits with an optional leading "-", within the 32-bit range.
bool ParseInteger(const QString &AText, int &AValue)
{
    // At most 10 digits after the sign; v is 64-bit, so even 9999999999 cannot overflow before the
    // range check. Examples: "-2147483648" is accepted, "2147483648" is rejected, and "", "-",
    // "+1" and " 1" are all refused.
    const qsizetype start = AText.startsWith(u'-') ? 1 : 0;
    if (AText.size() == start || AText.size() - start > 10)
        return false;
    qint64 v = 0;
    for (qsizetype i = start; i < AText.size(); ++i) {
        const char16_t c = AText.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    if (start)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    AValue = static_cast<int>(v);
    return true;
}

// The header is a list of lines read back from a zero-terminated string, so a break or a zero
// inside a value would split or cut it; such values are refused rather than written.
void CheckStorableInLine(const QString &AValue, const char *AWhat)
{
    for (QChar c : AValue)
        if (c == u'\r' || c == u'\n' || c == u'\0')
            Fail(QStringLiteral("The %1 \"%2\" holds a line break or a zero character and cannot be stored")
                     .arg(QLatin1String(AWhat), AValue));
}

} // namespace

// ---------------------------------------------------------------------------------
// TFileItem

TFileItem::TFileItem(TFileContainer *AFileContainer) : FFileContainer(AFileContainer) {}

void TFileItem::LoadFileFromStream(QIODevice &AStream)
{
    // A sequential device cannot seek, so it is read from wherever it stands.
    if (!AStream.isSequential() && !AStream.seek(0))
        Fail(QStringLiteral("Stream read error: cannot rewind the source"));
    Stream = AStream.readAll();
}

void TFileItem::SaveFileToStream(QIODevice &AStream) const
{
    TuSysTools::WriteBytes(AStream, Stream);
}

void TFileItem::LoadFileFromFile(const QString &AFilename)
{
    QFile file(AFilename);
    // Stream and Filename are only replaced after a complete read, so a failed open or read leaves
    // the item as it was.
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file \"%1\": %2").arg(AFilename, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Cannot read file \"%1\": %2").arg(AFilename, file.errorString()));
    Stream = std::move(data);
    Filename = AFilename;
}

void TFileItem::SaveFileToFile(const QString &AFilename) const
{
    TKvLayoutFile::SaveBytesToFile(Stream, AFilename);
}

// ---------------------------------------------------------------------------------
// TFileContainer

TFileContainer::TFileContainer() = default;
TFileContainer::~TFileContainer() = default;

TFileItem *TFileContainer::Add()
{
    // The new item is handed to Trim as the one to keep, so it survives even with MaxCount 1.
    FItems.push_back(std::make_unique<TFileItem>(this));
    TFileItem *item = FItems.back().get();
    Trim(item);
    return item;
}

TFileItem *TFileContainer::Insert(int AIndex)
{
    // Example: Insert(-3) puts the item at the front, and Insert(99) on 5 items appends it.
    const int at = std::clamp(AIndex, 0, Count());
    auto it = FItems.insert(FItems.begin() + at, std::make_unique<TFileItem>(this));
    TFileItem *item = it->get();
    Trim(item);
    return item;
}

void TFileContainer::Clear()
{
    // Items are owned through unique_ptr, so pointers returned earlier no longer point to valid
    // items after Clear or Delete.
    FItems.clear();
}

void TFileContainer::Delete(int AIndex)
{
    // Unlike Items, which answers nullptr, a bad index here throws.
    if (AIndex < 0 || AIndex >= Count())
        Fail(QStringLiteral("File container index out of bounds (%1)").arg(AIndex));
    FItems.erase(FItems.begin() + AIndex);
}

TFileItem *TFileContainer::Items(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[AIndex].get() : nullptr;
}

void TFileContainer::SetMaxCount(int AValue)
{
    // A lower limit trims at once, keeping no particular item; 0 or less turns trimming off but
    // does not bring back removed items.
    FMaxCount = AValue;
    Trim(nullptr);
}

void TFileContainer::Trim(const TFileItem *AKeep)
{
    if (FMaxCount <= 0)
        return;
    // The item just made for the caller survives; the least recently used go first.
    auto it = FItems.begin();
    // Example: MaxCount 2, items [A, B, C] with C just added: A is erased, the count reaches 2 and
    // the loop stops, leaving [B, C].
    while (Count() > FMaxCount && it != FItems.end()) {
        if (it->get() == AKeep)
            ++it;
        else
            it = FItems.erase(it);
    }
}

int TFileContainer::MoveToEnd(int AIndex)
{
    // Shifts the items after AIndex down by one and puts the found item last; AIndex must be a
    // valid index, as every caller's loop ensures.
    std::rotate(FItems.begin() + AIndex, FItems.begin() + AIndex + 1, FItems.end());
    return Count() - 1;
}

int TFileContainer::IndexOfFilename(const QString &AFilename)
{
    // Each hit reorders the list, so an index held from before any lookup may now name another
    // item.
    for (int i = 0; i < Count(); ++i)
        if (SameTextAscii(FItems[i]->Filename, AFilename))
            return MoveToEnd(i);
    return -1;
}

int TFileContainer::IndexOfFilenameAndTagStr(const QString &AFilename, const QString &ATagStr)
{
    // TagStr is compared exactly here, while the file name ignores ASCII letter case.
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->TagStr == ATagStr && SameTextAscii(FItems[i]->Filename, AFilename))
            return MoveToEnd(i);
    return -1;
}

int TFileContainer::IndexOfFilenameAndTag(const QString &AFilename, int ATag)
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->Tag == ATag && SameTextAscii(FItems[i]->Filename, AFilename))
            return MoveToEnd(i);
    return -1;
}

int TFileContainer::IndexOfTag(int ATag)
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->Tag == ATag)
            return MoveToEnd(i);
    return -1;
}

int TFileContainer::IndexOfTagStr(const QString &ATagStr)
{
    for (int i = 0; i < Count(); ++i)
        if (SameTextAscii(FItems[i]->TagStr, ATagStr))
            return MoveToEnd(i);
    return -1;
}

// A miss gives -1, for which Items returns nullptr.
TFileItem *TFileContainer::ItemOfFilename(const QString &AFilename)
{
    return Items(IndexOfFilename(AFilename));
}

TFileItem *TFileContainer::ItemOfFilenameAndTagStr(const QString &AFilename, const QString &ATagStr)
{
    return Items(IndexOfFilenameAndTagStr(AFilename, ATagStr));
}

TFileItem *TFileContainer::ItemOfTag(int ATag)
{
    return Items(IndexOfTag(ATag));
}

TFileItem *TFileContainer::ItemOfTagStr(const QString &ATagStr)
{
    return Items(IndexOfTagStr(ATagStr));
}

TFileItem *TFileContainer::AddFile(const QString &AFilename, bool AOverwriteExisting)
{
    if (AFilename.isEmpty() || !TuFile::FileExists(AFilename))
        return nullptr;
    // Finding an existing item also moves it to the end.
    TFileItem *item = ItemOfFilename(AFilename);
    if (item && !AOverwriteExisting)
        return item;
    const bool isNew = item == nullptr;
    if (isNew)
        item = Add();
    // A failed read removes the item only when it was just added; an existing item keeps its old
    // bytes because LoadFileFromFile replaces them only on success. The error is then passed on.
    try {
        item->LoadFileFromFile(AFilename);
    } catch (...) {
        if (isNew) {
            for (int i = 0; i < Count(); ++i)
                if (FItems[i].get() == item) {
                    Delete(i);
                    break;
                }
        }
        throw;
    }
    return item;
}

int TFileContainer::AddFiles(const QString &AFolder, const QString &AFileExt, int AMaxFilesAdd)
{
    const QDir dir(AFolder);
    int added = 0;
    // The listing is unsorted, so which files fall within AMaxFilesAdd follows directory order.
    // Hidden files are included, and the limit is checked before each name.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (AMaxFilesAdd > 0 && added >= AMaxFilesAdd)
            break;
        if (!EndsWithAscii(name, AFileExt))
            continue;
        // Files already in the container count too, since they are read again. A read error thrown
        // by AddFile ends the whole call.
        if (AddFile(TuPath::Combine(AFolder, name), true))
            ++added;
    }
    return added;
}

TFileItem *TFileContainer::AddBitmap(const QImage &ABitmap, const QString &AFilename, bool AOverwriteExisting)
{
    if (AFilename.isEmpty())
        return nullptr;
    const int found = IndexOfFilename(AFilename);
    if (found >= 0 && !AOverwriteExisting)
        return Items(found);
    // The bitmap is encoded before the old item is deleted, so a failed PNG save leaves the
    // existing item in place.
    QByteArray png;
    if (!ABitmap.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!ABitmap.save(&buffer, "PNG"))
            Fail(QStringLiteral("Cannot store the image \"%1\" as PNG").arg(AFilename));
    }
    // The item is deleted and made anew, so it ends up last, and Add may trim others.
    if (found >= 0)
        Delete(found);
    TFileItem *item = Add();
    // Example: "pics/logo.jpg" is stored as "pics/logo.png".
    item->Filename = TuPath::ChangeFileExt(AFilename, QStringLiteral(".png"));
    item->Stream = std::move(png);
    return item;
}

void TFileContainer::DeleteUnlisted(const QString &ATagStr, const QStringList &AKeepFilenames)
{
    // Uses full Unicode case folding here, unlike the ASCII-only comparison the lookups use.
    QSet<QString> keep;
    for (const QString &name : AKeepFilenames)
        keep.insert(name.toCaseFolded());
    // Runs from the end, so a deletion never shifts items not yet visited.
    for (int i = Count() - 1; i >= 0; --i)
        if (FItems[i]->TagStr == ATagStr && !keep.contains(FItems[i]->Filename.toCaseFolded()))
            Delete(i);
}

QString TFileContainer::HeaderText() const
{
    const QString crlf = QStringLiteral("\r\n");
    // Lines end with CR LF. Example: two items, the first tagged 5, give "Count=2", "Filename0=…",
    // "Filename1=…", "Tag0=5". A Tag of 0 and an empty TagStr write no line, and reading maps
    // their absence back to 0 and empty.
    QString text = QStringLiteral("Count=%1").arg(Count()) + crlf;
    for (int i = 0; i < Count(); ++i) {
        // Names are checked while the text is built; SaveToStream builds it before writing, so a
        // bad name throws before any byte reaches the stream.
        CheckStorableInLine(FItems[i]->Filename, "file name");
        text += QStringLiteral("Filename%1=").arg(i) + FItems[i]->Filename + crlf;
    }
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->Tag != 0)
            text += QStringLiteral("Tag%1=%2").arg(i).arg(FItems[i]->Tag) + crlf;
    for (int i = 0; i < Count(); ++i)
        if (!FItems[i]->TagStr.isEmpty()) {
            CheckStorableInLine(FItems[i]->TagStr, "tag");
            text += QStringLiteral("TagStr%1=").arg(i) + FItems[i]->TagStr + crlf;
        }
    return text;
}

void TFileContainer::WritePayloads(QIODevice &AStream) const
{
    // Payloads go out in list order, which must match the header's indexes for
    // ReadHeaderAndPayloads.
    for (const auto &item : FItems)
        TuSysTools::WriteStreamToStream(item->Stream, AStream);
}

void TFileContainer::ReadHeaderAndPayloads(const QString &AHeaderText, QIODevice &AStream)
{
    Clear();
    try {
        const TKvLineValues header(AHeaderText);
        if (!header.Has(QStringLiteral("Count")))
            Fail(QStringLiteral("File container header has no Count"));
        const QString countText = header.Value(QStringLiteral("Count"));
        int n = 0;
        if (!ParseInteger(countText, n) || n < 0)
            Fail(QStringLiteral("File container Count \"%1\" is not a valid number").arg(countText));
        // Every payload takes at least its 4-byte length.
        const qint64 left = AStream.isSequential() ? -1 : AStream.size() - AStream.pos();
        // Example: Count 1000 with 100 bytes left needs at least 4000 bytes, so it is refused
        // before any item is made. When the stream is sequential, left is -1 and the check is
        // skipped.
        if (left >= 0 && qint64(n) * 4 > left)
            Fail(QStringLiteral("File container Count %1 exceeds the stored files").arg(n));
        for (int i = 0; i < n; ++i) {
            TFileItem *item = Add();
            item->Filename = header.Value(QStringLiteral("Filename%1").arg(i));
            const QString tagText = header.Value(QStringLiteral("Tag%1").arg(i));
            // An absent or empty TagN keeps Tag at 0.
            if (!tagText.isEmpty() && !ParseInteger(tagText, item->Tag))
                Fail(QStringLiteral("File container Tag%1 \"%2\" is not a valid number").arg(i).arg(tagText));
            item->TagStr = header.Value(QStringLiteral("TagStr%1").arg(i));
            TuSysTools::ReadStreamFromStream(AStream, item->Stream);
        }
    } catch (...) {
        // Any failure empties the container, so no half-read list remains.
        Clear();
        throw;
    }
}

void TFileContainer::SaveToStream(QIODevice &AStream, const QString &AHeaderStr) const
{
    // AHeaderStr is written zero-terminated, so a zero inside it would end the text early when
    // read back.
    if (AHeaderStr.contains(u'\0'))
        Fail(QStringLiteral("The layout text holds a zero character and cannot be stored"));
    const QString header = HeaderText();
    TuSysTools::WriteUTF8StringToStreamZeroTerminated(AStream, AHeaderStr);
    TuSysTools::WriteUTF8StringToStreamZeroTerminated(AStream, header);
    WritePayloads(AStream);
}

QString TFileContainer::LoadFromStream(QIODevice &AStream)
{
    Clear();
    // Seekable sources are always read from their first byte; sequential ones are read from where
    // they stand.
    if (!AStream.isSequential() && !AStream.seek(0))
        Fail(QStringLiteral("Stream read error: cannot go to the start"));
    const QString text = TuSysTools::ReadStringFromStreamZeroTerminated(AStream);
    const QString header = TuSysTools::ReadStringFromStreamZeroTerminated(AStream);
    ReadHeaderAndPayloads(header, AStream);
    return text;
}

void TFileContainer::SaveToFile(const QString &AFilename, const QString &AHeaderStr) const
{
    TKvSafeFileWriter writer(AFilename);
    SaveToStream(writer.Device(), AHeaderStr);
    // Commit is only reached when SaveToStream returns; a throw skips it.
    writer.Commit();
}

QString TFileContainer::LoadFromFile(const QString &AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file \"%1\": %2").arg(AFilename, file.errorString()));
    return LoadFromStream(file);
}

void TFileContainer::SortByFilename(bool AUserLocale)
{
    if (AUserLocale) {
        // A default QLocale is the application's default locale.
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(FItems.begin(), FItems.end(), [&](const auto &A, const auto &B) {
            return collator.compare(A->Filename, B->Filename) < 0;
        });
    } else {
        // Character codes with a-z taken as A-Z, so "_" sorts after the letters.
        std::stable_sort(FItems.begin(), FItems.end(), [](const auto &A, const auto &B) {
            const QString &a = A->Filename;
            const QString &b = B->Filename;
            const qsizetype n = std::min(a.size(), b.size());
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t ca = AsciiUpper(a.at(i).unicode());
                const char16_t cb = AsciiUpper(b.at(i).unicode());
                if (ca != cb)
                    return ca < cb;
            }
            // When one name is the start of the other, the shorter sorts first. Example: "_a"
            // against "b": '_' (95) is above 'B' (66), so "b" sorts first. stable_sort keeps equal
            // names in their former order.
            return a.size() < b.size();
        });
    }
}

void TFileContainer::Assign(const TFileContainer &ASource)
{
    if (&ASource == this)
        return;
    // The copies are built in a separate vector and moved in at the end, so a failed allocation
    // leaves this container as it was. MaxCount is neither copied nor applied.
    std::vector<std::unique_ptr<TFileItem>> items;
    items.reserve(ASource.FItems.size());
    for (const auto &source : ASource.FItems) {
        auto item = std::make_unique<TFileItem>(this);
        item->Stream = source->Stream;
        item->Filename = source->Filename;
        item->Tag = source->Tag;
        item->TagStr = source->TagStr;
        items.push_back(std::move(item));
    }
    FItems = std::move(items);
}

bool TFileContainer::SameFiles(const TFileContainer &AOther) const
{
    if (FItems.size() != AOther.FItems.size())
        return false;
    // Lookups reorder the items; what is stored does not change by that.
    const auto sorted = [](const TFileContainer &AContainer) {
        std::vector<const TFileItem *> items;
        for (const auto &item : AContainer.FItems)
            items.push_back(item.get());
        // Sorting both lists by the same full key puts equal items at the same positions, so [A,
        // B] and [B, A] compare equal item by item.
        std::sort(items.begin(), items.end(), [](const TFileItem *A, const TFileItem *B) {
            return std::tie(A->TagStr, A->Filename, A->Tag, A->Stream) < std::tie(B->TagStr, B->Filename, B->Tag, B->Stream);
        });
        return items;
    };
    const auto mine = sorted(*this), theirs = sorted(AOther);
    return std::equal(mine.begin(), mine.end(), theirs.begin(), [](const TFileItem *A, const TFileItem *B) {
        return A->TagStr == B->TagStr && A->Filename == B->Filename && A->Tag == B->Tag && A->Stream == B->Stream;
    });
}
