// Saving and loading layout files through the document view.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "DocFileFixtures.h"
#include "document/UndoStringList.h"
#include "global/Errors.h"

using namespace KvDocFileTest;

namespace {

// Returns the whole file, or empty bytes when it cannot be opened, so a missing file never equals
// a non-empty expectation.
QByteArray ReadFile(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds a copy of one container item. The defaulted == lets EXPECT_EQ compare whole lists of
// items.
struct TItem
{
    QString Filename, TagStr;
    QByteArray Stream;
    bool operator==(const TItem &) const = default;
};

// The container's items by name: lookups reorder them (least recently used first).
QList<TItem> Items(const TDocView &AView)
{
    QList<TItem> items;
    for (int i = 0; i < AView.FileContainer()->Count(); ++i) {
        const TFileItem *item = AView.FileContainer()->Items(i);
        items.append({item->Filename, item->TagStr, item->Stream});
    }
    // Sorting by name makes two snapshots comparable whatever order earlier lookups left the items
    // in.
    std::sort(items.begin(), items.end(), [](const TItem &A, const TItem &B) { return A.Filename < B.Filename; });
    return items;
}

// gtest finds this printer by argument-dependent lookup. It prints the name, the tag and the byte
// count, but not the bytes.
void PrintTo(const TItem &AItem, std::ostream *AOut)
{
    *AOut << AItem.Filename.toStdString() << " [" << AItem.TagStr.toStdString() << "] " << AItem.Stream.size();
}

} // namespace

TEST(DocFileSave, EmptyDocumentIsTextZeroCountZeroAndNothingMore)
{
    TDocView view;
    const QByteArray text = view.SaveToText(false, false).toUtf8();
    ASSERT_TRUE(text.startsWith("Version=KvLayout_v3\r\n"));
    ASSERT_TRUE(text.endsWith("LayerCount=0\r\n"));
    // A saved file is the layout text, a NUL, the container header and another NUL; with Count=0
    // no payload follows.
    const QByteArray expected = text + '\0' + "Count=0\r\n" + '\0';
    EXPECT_EQ(SaveToBytes(view), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("leer.KvLayout"));
    EXPECT_TRUE(view.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), expected);
}

TEST(DocFileSave, RoundTripKeepsEveryKindNonAsciiNamesAndTheUsedFiles)
{
    TDocView source;
    BuildSample(source);
    // After UndoReset the list holds one entry, and the save below must leave that entry in place.
    source.UndoReset();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Klassenfoto ä.KvLayout"));
    ASSERT_TRUE(source.SaveToFile(path));
    EXPECT_EQ(source.UndoList()->UndoList().size(), 1) << "saving keeps the history";

    // The cleaning dropped only the item that no layer uses; the tile image of the
    // composite carries the composite's tag and stays.
    const QList<TItem> kept = Items(source);
    QStringList names;
    for (const TItem &item : kept)
        names.append(item.Filename);
    // The names come out sorted, because Items sorts them.
    EXPECT_EQ(names, QStringList({CImageName, CTileImageName, "composite_Q1W2.png"}));

    TDocView loaded;
    loaded.UndoReset();
    // Gives the loaded view a history, so the check below can show that loading empties it.
    loaded.UndoAdd();
    const TDocLoadResult result = loaded.LoadFromFile(path);
    EXPECT_EQ(result.Status, TDocLoadStatus::Opened) << qPrintable(result.Message() + result.Detail);
    EXPECT_EQ(loaded.UndoList()->UndoList().size(), 0) << "loading empties the undo list";
    EXPECT_EQ(loaded.SaveToText(false, false), source.SaveToText(false, false));
    EXPECT_EQ(Items(loaded), kept);

    // Layer indices count from the bottom layer up.
    ASSERT_EQ(loaded.LayerCount(), 8);
    EXPECT_EQ(loaded.GetLayers(0)->Caption(), QStringLiteral("Rechteck – ö"));
    EXPECT_EQ(loaded.GetLayers(2)->FontName, QStringLiteral("Schrift Ü"));
    EXPECT_EQ(loaded.GetLayers(2)->Text, QStringLiteral("Grüße, \"Freunde\"\r\n<b>[Name]</b>"));
    EXPECT_EQ(loaded.GetLayers(4)->FileName(), CImageName);
    EXPECT_EQ(loaded.Placeholders, QStringLiteral("Name=Jürgen\r\nKlasse=4b\r\n"));
    // The composite's preview comes back from the container without rendering tiles.
    EXPECT_EQ(loaded.GetLayers(5)->FilenameContainer, QStringLiteral("composite_Q1W2.png"));
    EXPECT_EQ(loaded.GetLayers(5)->Bitmap.size(), QSize(3, 2));

    // Saved again after the lookups reordered the items, it loads to the same.
    const QString again = dir.filePath(QStringLiteral("again.KvLayout"));
    // Items() and the earlier lookups have reordered the container, so this save writes the items
    // in a different order than the first one.
    ASSERT_TRUE(loaded.SaveToFile(again));
    TDocView third;
    third.LoadFromFile(again);
    EXPECT_EQ(third.SaveToText(false, false), source.SaveToText(false, false));
    EXPECT_EQ(Items(third), kept);
}

TEST(DocFileSave, PlaceholderImageEmbedsNothingAndOtherTagsAreLeftAlone)
{
    TDocView view;
    // Only items that carry this tag are candidates for cleaning.
    view.FileContainerItemTagStr = QStringLiteral("TILE");
    TFileContainer &c = *view.FileContainer();
    auto add = [&](const QString &AName, const QString &ATag) {
        TFileItem *item = c.Add();
        item->Filename = AName;
        item->TagStr = ATag;
        item->Stream = Png(1, 1, Qt::white);
    };
    add("/a/used.png", "TILE");
    add("/a/UNUSED.png", "TILE");
    add("/a/unused.png", "");         // another owner's item
    add("/a/Photo_Anna.png", "TILE"); // what the placeholder resolves to
    view.LayerAdd(TLayerType::Image)->SetFileName("/A/USED.png"); // letter case does not matter
    view.LayerAdd(TLayerType::Image)->SetFileName("/a/Photo_[Name].png");
    view.Placeholders = "Name=Anna\r\n";
    view.SetReplacePlaceHolders(true);
    ASSERT_EQ(view.GetLayers(1)->FilenameReplaced(), "/a/Photo_Anna.png");
    // Cleaning drops the tagged items that no layer refers to: UNUSED.png, and also the item the
    // placeholder name resolves to, because a placeholder layer does not count as using it. The
    // untagged item stays, although no layer names it.
    view.FileContainerClean();
    QStringList names;
    for (const TItem &item : Items(view))
        names.append(item.Filename);
    names.sort();
    EXPECT_EQ(names, QStringList({"/a/unused.png", "/a/used.png"}));
}

TEST(DocFileSave, AFailedWriteKeepsThePreviousFileAndTheHistoryAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.KvLayout"));
    TDocView previous;
    BuildSample(previous);
    ASSERT_TRUE(previous.SaveToFile(path));
    const QByteArray before = ReadFile(path);

    // A larger document whose write stops part-way: the process may write no more
    // than 16 KB into any file, as when the disk fills up.
    TDocView bigger;
    BuildSample(bigger);
    // 400 KB of varying bytes, so the file is far larger than the 16 KB limit set below.
    QByteArray noise(400 * 1024, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) >> 3);
    bigger.FileContainer()->ItemOfFilename("composite_Q1W2.png")->Stream = noise;
    // One recorded change after the reset makes CanUndo true; a failed save must leave that state
    // as it is.
    bigger.UndoReset();
    bigger.LayerAdd(TLayerType::Rectangle);
    bigger.UndoAdd();
    TDocSaveResult result;
    {
        // RLIMIT_FSIZE caps the size of any file this process writes. Going past it would raise
        // SIGXFSZ, which ends the process by default, so the signal is ignored while the cap
        // holds. The cap and the handler are both restored straight after the save, before the
        // checks run.
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = 16 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        result = bigger.SaveToFile(path);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.Message().startsWith("page.KvLayout cannot be saved: ")) << qPrintable(result.Message());
    EXPECT_TRUE(bigger.CanUndo()) << "the changes are not saved";
    // The old file's bytes are unchanged, and no temporary file is left beside it.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"page.KvLayout"})) << "no partial file remains";
    TDocView reread;
    EXPECT_TRUE(reread.LoadFromFile(path).Opened());
    EXPECT_EQ(reread.LayerCount(), previous.LayerCount());
}

namespace {

// A folder that refuses new files while it lives. Root ignores folder permissions, so
// this thread gives up that right for as long.
class TReadOnlyFolder
{
public:
    // Removes the owner's write bit from the folder. When running as root it also clears
    // CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the effective set, since with them root can
    // still create files.
    explicit TReadOnlyFolder(const QString &APath) : FPath(APath)
    {
        QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (geteuid() == 0 && syscall(SYS_capget, &FHeader, FSaved) == 0) {
            __user_cap_data_struct reduced[2];
            std::copy(std::begin(FSaved), std::end(FSaved), reduced);
            // Both capabilities have numbers below 32, so they sit in the first of the two data
            // words.
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            FReduced = syscall(SYS_capset, &FHeader, reduced) == 0;
        }
    }
    // Puts the capabilities back only if they were reduced. It then restores owner write, so
    // QTemporaryDir can delete the folder.
    ~TReadOnlyFolder()
    {
        if (FReduced)
            syscall(SYS_capset, &FHeader, FSaved);
        QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString FPath;
    // A version 3 header goes with two data structs, which together hold 64 capability bits. A pid
    // of 0 means the calling thread.
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FReduced = false;
};

} // namespace

TEST(DocFileSave, AWritableFileInAFolderWithoutRoomForNewFilesIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.KvLayout"));
    TDocView previous;
    // Writes a small first file that already exists and can be written, so the save below has a
    // file to overwrite in place.
    previous.InitDocument(100, 100, true, false);
    ASSERT_TRUE(previous.SaveToFile(path));

    TDocView view;
    BuildSample(view);
    {
        TReadOnlyFolder readOnly(dir.path());
        QFile probe(dir.filePath(QStringLiteral("probe")));
        // Makes sure the folder really refuses new files; otherwise the check would prove nothing.
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder must refuse new files";
        const TDocSaveResult inPlace = view.SaveToFile(path);
        EXPECT_TRUE(inPlace) << qPrintable(inPlace.Message());
        // A file that does not exist yet still cannot be made.
        const TDocSaveResult refused = view.SaveToFile(dir.filePath(QStringLiteral("new.KvLayout")));
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.Message(), "new.KvLayout cannot be saved: permission denied.");
    }
    // Once the folder is writable again, only the original file is there, and no helper file was
    // made.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"page.KvLayout"}));
    TDocView reread;
    EXPECT_TRUE(reread.LoadFromFile(path).Opened());
    EXPECT_EQ(reread.SaveToText(false, false), view.SaveToText(false, false));
}

TEST(DocFileSave, WhatCannotBeWrittenOrOpenedFailsWithItsReason)
{
    TDocView view;
    BuildSample(view);
    // A name with a line break cannot be stored in the container header.
    view.FileContainer()->Items(0)->Filename = "two\nlines.png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The name given to SaveToStream appears in the message, because a stream has no path of its
    // own.
    const TDocSaveResult stream = view.SaveToStream(buffer, QStringLiteral("page.KvLayout"));
    EXPECT_FALSE(stream);
    EXPECT_TRUE(stream.Message().startsWith("page.KvLayout cannot be saved: the file name")) << qPrintable(stream.Message());

    QTemporaryDir dir;
    // The parent folder does not exist, so the file cannot be created.
    const TDocSaveResult folder = view.SaveToFile(dir.filePath("missing folder/page.KvLayout"));
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.Message(), "page.KvLayout cannot be saved: no such file or directory.");

    // For the folder, only the end of the message is checked, because it begins with the folder's
    // own temporary name.
    const struct
    {
        QString Path;
        const char *Message;
    } opens[] = {
        {dir.filePath("none.KvLayout"), "none.KvLayout cannot be opened: the file does not exist."},
        {dir.path(), "cannot be opened: it is a folder."},
    };
    for (const auto &o : opens) {
        const TDocLoadResult result = view.LoadFromFile(o.Path);
        EXPECT_EQ(result.Failure, TDocLoadFailure::CannotOpen);
        EXPECT_TRUE(result.Message().endsWith(QLatin1String(o.Message))) << qPrintable(result.Message());
    }
    // Neither the failed saves nor the failed opens changed the eight layers BuildSample made.
    EXPECT_EQ(view.LayerCount(), 8) << "the document stays";
}

TEST(DocFileLoad, V2FileLoadsWithItsImagesAndReportsV2)
{
    TDocView view;
    // A page without layers may still hold items; an old one of the same name must
    // not shadow the image the file brings.
    TFileItem *stale = view.FileContainer()->Add();
    stale->Filename = QStringLiteral("C:\\Bilder\\Schüler 1.jpg");
    stale->Stream = Png(9, 9, Qt::black);
    // A v2 file still opens, but its status reports the older version.
    EXPECT_EQ(LoadFromBytes(view, V2File()).Status, TDocLoadStatus::OpenedOlderVersion);
    EXPECT_EQ(view.Document()->Width(), 1000);
    EXPECT_EQ(view.Units(), TuUnits::Inch);
    EXPECT_EQ(view.OutputFormat, ".png");
    EXPECT_EQ(view.Notes, "Alte Notiz");
    EXPECT_EQ(view.Placeholders, "Name\r\nKlasse\r\n");
    ASSERT_EQ(view.LayerCount(), 3);
    // The first layer line is the top-most layer.
    const TDocLayer *image = view.GetLayers(2);
    EXPECT_EQ(image->Caption(), QStringLiteral("Foto ä"));
    EXPECT_EQ(image->FileName(), QStringLiteral("C:\\Bilder\\Schüler 1.jpg"));
    EXPECT_EQ(image->Bitmap.size(), QSize(4, 3));
    EXPECT_EQ(image->Bitmap.pixelColor(1, 1), QColor(Qt::red));
    // An image loaded from v2 has no stored hash.
    EXPECT_EQ(image->Hash, QString());
    EXPECT_TRUE(image->Effect.contains("ShadowEnabled=True"));
    EXPECT_EQ(view.GetLayers(1)->Text, "Erste Zeile\r\nZweite Zeile");
    EXPECT_EQ(view.GetLayers(0)->FileName(), "[Filename]");
    // Only one item remains: the file's red 4×3 image has replaced the stale black 9×9 item of the
    // same name.
    ASSERT_EQ(view.FileContainer()->Count(), 1);
    EXPECT_EQ(view.FileContainer()->Items(0)->Filename, image->FileName());
    EXPECT_EQ(view.FileContainer()->Items(0)->Stream, Png(4, 3, Qt::red));

    // Written again it is a v3 file that loads to the same document and image.
    const QByteArray v3 = SaveToBytes(view);
    ASSERT_TRUE(v3.startsWith("Version=KvLayout_v3\r\n"));
    TDocView again;
    EXPECT_EQ(LoadFromBytes(again, v3).Status, TDocLoadStatus::Opened);
    EXPECT_EQ(again.SaveToText(false, false), view.SaveToText(false, false));
    EXPECT_EQ(Items(again), Items(view));
}

TEST(DocFileLoad, V2ImageLayerWithoutAStoredImageGetsNoItem)
{
    TDocView view;
    // With empty image data, the image layer loads without a bitmap and no container item is made.
    EXPECT_EQ(LoadFromBytes(view, V2File(QByteArray())).Status, TDocLoadStatus::OpenedOlderVersion);
    EXPECT_EQ(view.LayerCount(), 3);
    EXPECT_EQ(view.FileContainer()->Count(), 0);
    EXPECT_TRUE(view.GetLayers(2)->Bitmap.isNull());
}

// Every kind of bad input fails with its reason in plain words, naming the file, and
// leaves the document exactly as it was: layers, stored files, history. Lengths are
// checked against the bytes left, so a huge length fails at once instead of allocating.
TEST(DocFileLoad, BadInputFailsWithItsReasonAndLeavesTheDocumentAsItWas)
{
    TDocView sample;
    BuildSample(sample);
    const QByteArray good = SaveToBytes(sample);
    const QByteArray text = sample.SaveToText(false, false).toUtf8();
    QByteArray badValue = text;
    // Turns one numeric setting into text that cannot be parsed, which gives the BadValue case.
    badValue.replace("DPI=254", "DPI=abc");
    // The v2 layout text and its separator, with none of the images that should follow.
    const QByteArray v2 = V2Text() + '\0';
    // What a photo renamed to .KvLayout starts with.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01", 18);
    const QString notALayout = QStringLiteral("page.KvLayout is not a Kavora layout.");
    const QString endsEarly = QStringLiteral("page.KvLayout is damaged: it ends early.");
    using F = TDocLoadFailure;
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
        TDocLoadFailure Failure;
        QString Message;
    };
    // Each case names the failure kind and the exact message. A huge length or count ends as
    // EndsEarly, because it is checked against the bytes left. A negative length or a count that
    // is not a number is BadContainer instead.
    const Case cases[] = {
        {"empty file", QByteArray(), F::NotALayout, notALayout},
        {"a JPEG", jpeg + QByteArray(2000, 'x'), F::NotALayout, notALayout},
        {"garbage", QByteArray("\x89\x01\xfe garbage \x00\x17 more", 22), F::NotALayout, notALayout},
        {"another version", "Version=Kv_v1\r\n" + QByteArray(1, '\0') + "Count=0\r\n" + '\0', F::NotALayout,
         notALayout},
        {"newer version", "Version=KvLayout_v9\r\n" + QByteArray(1, '\0') + "Count=0\r\n" + '\0', F::NewerVersion,
         "page.KvLayout was made by a newer version of Kavora."},
        {"truncated", good.left(good.size() - 10), F::EndsEarly, endsEarly},
        {"cut in the layout text", good.left(200), F::EndsEarly, endsEarly},
        {"no container header", text + '\0', F::EndsEarly, endsEarly},
        {"count exceeds the payloads", text + '\0' + "Count=3\r\n" + '\0' + Payload("abc"), F::EndsEarly, endsEarly},
        {"length past the end", text + '\0' + "Count=1\r\n" + '\0' + Len(1000) + "abc", F::EndsEarly, endsEarly},
        {"huge length", text + '\0' + "Count=1\r\n" + '\0' + Len(0x7fffffff) + "abc", F::EndsEarly, endsEarly},
        {"huge count", text + '\0' + "Count=2000000000\r\n" + '\0', F::EndsEarly, endsEarly},
        {"v2 without its images", v2 + Payload("p1") + Payload("p2"), F::EndsEarly, endsEarly},
        {"v2 text only", v2, F::EndsEarly, endsEarly},
        {"negative length", text + '\0' + "Count=1\r\n" + '\0' + Len(-5) + "abcdef", F::BadContainer,
         "page.KvLayout is damaged: its list of embedded files cannot be read."},
        {"count not a number", text + '\0' + "Count=zwei\r\n" + '\0', F::BadContainer,
         "page.KvLayout is damaged: its list of embedded files cannot be read."},
        {"malformed layout value", badValue + '\0' + "Count=0\r\n" + '\0', F::BadValue,
         "page.KvLayout is damaged: a setting in it cannot be read."},
        {"v2 image that does not decode", V2File("certainly not a PNG or JPEG file"), F::BadImage,
         "page.KvLayout is damaged: an embedded picture cannot be read."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TDocView view;
        // Every case starts from the sample plus one recorded extra layer, so layers, items and
        // history all have something that a load could lose.
        BuildSample(view);
        view.UndoReset();
        view.LayerAdd(TLayerType::Rectangle);
        view.UndoAdd();
        const QString document = view.SaveToText(false, false);
        const QList<TItem> items = Items(view);
        const QStringList history = view.UndoList()->UndoList();
        const TDocLoadResult result = LoadFromBytes(view, c.Bytes);
        EXPECT_EQ(result.Status, TDocLoadStatus::Failed);
        EXPECT_EQ(result.Failure, c.Failure);
        EXPECT_EQ(result.Message(), c.Message);
        EXPECT_EQ(view.SaveToText(false, false), document);
        EXPECT_EQ(Items(view), items);
        EXPECT_EQ(view.UndoList()->UndoList(), history);
    }
}

TEST(DocFileSave, AViewThatBorrowsAContainerNeverClearsRefillsOrCleansIt)
{
    TDocView owner;
    BuildSample(owner);
    TFileContainer before;
    before.Assign(*owner.FileContainer());
    TFileItem *spare = owner.FileContainer()->Add();
    spare->Filename = "unused-by-the-tile.png";
    spare->TagStr = "TILE";
    spare->Stream = "png";
    // The copy is taken after the spare item is added. That item is tagged but used by no layer,
    // so cleaning would remove it.
    before.Assign(*owner.FileContainer());
    ASSERT_TRUE(before.SameFiles(*owner.FileContainer()));

    TDocView tile;
    // From here on the tile view works on the owner's container instead of its own.
    tile.SetBorrowedFileContainer(owner.FileContainer());
    tile.FileContainerItemTagStr = "TILE";
    tile.LayerAdd(TLayerType::Rectangle);
    // New document, cleaning before a save, and opening a file.
    EXPECT_TRUE(tile.Clear(false, true, true));
    tile.FileContainerClean();
    QTemporaryDir dir;
    EXPECT_TRUE(tile.SaveToFile(dir.filePath("tile.KvLayout")));
    QByteArray other = SaveToBytes(owner);
    QBuffer in(&other);
    in.open(QIODevice::ReadOnly);
    // A view that borrows a container refuses to load a file, because loading would refill the
    // owner's container.
    const TDocLoadResult opened = tile.LoadFromStream(in, "other.KvLayout");
    EXPECT_TRUE(opened.Failed());
    EXPECT_EQ(opened.Message(), "other.KvLayout cannot be opened: this layout uses another document's files.");
    // After clearing, cleaning, saving and the refused load, the owner's items are the same as
    // before.
    EXPECT_TRUE(before.SameFiles(*owner.FileContainer()));
    EXPECT_EQ(owner.FileContainer()->Count(), before.Count());

    // Its own container again: the same calls act on it.
    tile.SetBorrowedFileContainer(nullptr);
    tile.FileContainer()->Add()->Filename = "own.png";
    tile.LayerAdd(TLayerType::Rectangle);
    tile.Clear(false, true, true);
    EXPECT_EQ(tile.FileContainer()->Count(), 0);
}

TEST(FileContainerCopy, AssignCopiesInOrderAndSameFilesIgnoresTheOrder)
{
    TFileContainer a;
    for (const char *name : {"one.png", "two.png"}) {
        TFileItem *item = a.Add();
        item->Filename = name;
        item->TagStr = "T";
        item->Stream = QByteArray(name) + "-bytes";
    }
    TFileContainer b;
    b.Add()->Filename = "gone.png";
    // Assign replaces what b held before, so gone.png is no longer there.
    b.Assign(a);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.Items(0)->Filename, "one.png");
    // The copied items belong to b, not to a.
    EXPECT_EQ(b.Items(1)->FileContainer(), &b);
    EXPECT_TRUE(b.SameFiles(a));
    b.ItemOfFilename("one.png"); // a lookup moves it to the end
    EXPECT_EQ(b.Items(0)->Filename, "two.png");
    EXPECT_TRUE(b.SameFiles(a));
    const struct
    {
        const char *Name;
        std::function<void(TFileItem &)> Change;
    } changes[] = {
        {"bytes", [](TFileItem &I) { I.Stream.append('x'); }},
        {"name", [](TFileItem &I) { I.Filename = "three.png"; }},
        {"tag", [](TFileItem &I) { I.TagStr.clear(); }},
    };
    // Each change is made on a fresh copy. Bytes, name and tag each count for SameFiles.
    for (const auto &c : changes) {
        TFileContainer changed;
        changed.Assign(a);
        c.Change(*changed.Items(1));
        EXPECT_FALSE(changed.SameFiles(a)) << c.Name;
    }
    TFileContainer more;
    more.Assign(a);
    // A single extra item is enough to make the two containers differ.
    more.Add();
    EXPECT_FALSE(more.SameFiles(a));
}
