/*
 * Checks TFileContainer, an ordered list of TFileItem entries that each carry a Filename, a
 * TagStr, an integer Tag and a byte Stream, together with the items' own stream and file helpers.
 * The helpers below build containers by hand. AddNamed appends through Add and sets only the
 * lookup keys. Names takes a snapshot of the order, so one comparison shows how a lookup or a trim
 * has moved items. WriteFile puts bytes on disk for AddFile and AddFiles. Every test builds its
 * own container and shares nothing. The order checks rest on lookups moving the found item to the
 * end, which leaves the least recently used item at the front.
 */
#include "document/FileContainer.h"
#include "global/Path.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Collects the filenames in index order, from 0 to Count()-1, so a whole ordering can be compared
// in one EXPECT_EQ.
QStringList Names(const TFileContainer &AContainer)
{
    QStringList names;
    for (int i = 0; i < AContainer.Count(); ++i)
        names << AContainer.Items(i)->Filename;
    return names;
}

// Goes through Add, so any max count set on the container applies here too;
// MaxCountTrimsTheLeastRecentlyUsed depends on that. Stream stays as Add leaves it.
TFileItem *AddNamed(TFileContainer &AContainer, const QString &AName, const QString &ATagStr = {}, int ATag = 0)
{
    TFileItem *item = AContainer.Add();
    item->Filename = AName;
    item->TagStr = ATagStr;
    item->Tag = ATag;
    return item;
}

void WriteFile(const QString &AName, const QByteArray &ABytes)
{
    QFile f(AName);
    // An ASSERT in a helper that returns void only leaves this helper on failure; the calling test
    // carries on with a missing file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
}

} // namespace

TEST(TFileContainer, LookupsMoveTheFoundItemToTheEnd)
{
    TFileContainer c;
    AddNamed(c, "a.png");
    AddNamed(c, "b.png");
    AddNamed(c, "c.png");
    // The lookup ignores ASCII case, so B.PNG finds b.png at index 1. The item then moves to the
    // end, and the returned index is its new position, 2, not the old 1.
    EXPECT_EQ(c.IndexOfFilename("B.PNG"), 2);
    EXPECT_EQ(Names(c), (QStringList{"a.png", "c.png", "b.png"}));
    // A failed lookup returns -1 and leaves the order as it was, as the next check shows.
    EXPECT_EQ(c.IndexOfFilename("missing.png"), -1);
    EXPECT_EQ(Names(c), (QStringList{"a.png", "c.png", "b.png"}));
    TFileItem *a = c.Items(0);
    // This lookup moves a from index 0 to the end, so the pointer taken just before is now
    // Items(2).
    EXPECT_EQ(c.ItemOfFilename("A.png"), a);
    EXPECT_EQ(c.Items(2), a);
    // Each item points back at the container that holds it.
    EXPECT_EQ(a->FileContainer(), &c);
}

TEST(TFileContainer, LookupKeysAndLetterCase)
{
    TFileContainer c;
    TFileItem *tile = AddNamed(c, QString::fromUtf8("/p/Äpfel.png"), "hash1", 3);
    // Same filename as tile but no tag string and Tag 0, so only the tag-aware lookups can tell
    // the two apart.
    TFileItem *doc = AddNamed(c, QString::fromUtf8("/p/Äpfel.png"));
    // Only the letters A-Z compare regardless of case.
    EXPECT_EQ(c.ItemOfFilename(QString::fromUtf8("/P/äPFEL.png")), nullptr);
    // With two items of the same name, the one earlier in the list (tile) is returned. Tile then
    // moves behind doc, and every later hit moves its item to the end in the same way.
    EXPECT_EQ(c.ItemOfFilename(QString::fromUtf8("/P/ÄPFEL.PNG")), tile);
    // The tag string of IndexOfFilenameAndTagStr compares exactly...
    EXPECT_EQ(c.ItemOfFilenameAndTagStr(QString::fromUtf8("/p/Äpfel.png"), ""), doc);
    EXPECT_EQ(c.ItemOfFilenameAndTagStr(QString::fromUtf8("/p/Äpfel.png"), "HASH1"), nullptr);
    EXPECT_EQ(c.ItemOfFilenameAndTagStr(QString::fromUtf8("/p/Äpfel.png"), "hash1"), tile);
    // ...while IndexOfTagStr ignores the case of ASCII letters.
    EXPECT_EQ(c.ItemOfTagStr("HASH1"), tile);
    EXPECT_EQ(c.ItemOfTag(3), tile);
    // A tag that no item has gives nullptr.
    EXPECT_EQ(c.ItemOfTag(7), nullptr);
    // The order is now doc, tile; doc matches name and Tag 0 and moves to the end. The result is
    // therefore 1, its index after the move.
    EXPECT_EQ(c.IndexOfFilenameAndTag(QString::fromUtf8("/p/Äpfel.png"), 0), 1);
    EXPECT_EQ(c.Items(1), doc);
    // Tag 4 matches neither item, so the result is -1.
    EXPECT_EQ(c.IndexOfFilenameAndTag(QString::fromUtf8("/p/Äpfel.png"), 4), -1);
}

TEST(TFileContainer, MaxCountTrimsTheLeastRecentlyUsed)
{
    TFileContainer c;
    for (const char *n : {"a", "b", "c", "d"})
        AddNamed(c, n);
    c.IndexOfFilename("a"); // a becomes the most recent
    // Lowering the limit drops items from the front. The order a,b,c,d with a looked up is
    // b,c,d,a, so trimming to 3 removes b.
    c.SetMaxCount(3);
    EXPECT_EQ(Names(c), (QStringList{"c", "d", "a"}));
    // Adding past the limit trims again: c, now the oldest, goes.
    AddNamed(c, "e");
    EXPECT_EQ(Names(c), (QStringList{"d", "a", "e"}));
    // An item inserted at the front is the one the caller asked for: it stays.
    TFileItem *front = c.Insert(0);
    front->Filename = "f";
    // The order d,a,e with f in front makes four, and the trim removes d, the oldest item behind
    // the new front one.
    EXPECT_EQ(Names(c), (QStringList{"f", "a", "e"}));
    // A limit of 0 turns trimming off, so the fourth item stays.
    c.SetMaxCount(0);
    AddNamed(c, "g");
    EXPECT_EQ(c.Count(), 4);
    // Removes f, the front item.
    c.Delete(0);
    EXPECT_EQ(Names(c), (QStringList{"a", "e", "g"}));
    // Delete throws for an index past the end, while Items returns nullptr for an index out of
    // range on either side.
    EXPECT_THROW(c.Delete(3), std::exception);
    EXPECT_EQ(c.Items(3), nullptr);
    EXPECT_EQ(c.Items(-1), nullptr);
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
}

TEST(TFileContainer, AddBitmapStoresPngUnderThePngName)
{
    TFileContainer c;
    QImage img(6, 4, QImage::Format_ARGB32);
    img.fill(0xFF00FF00);
    // The stored bytes are PNG whatever extension the given name has, and the name's extension is
    // changed to .png to match.
    TFileItem *first = c.AddBitmap(img, "/x/tile.jpg", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Filename, "/x/tile.png");
    // A PNG stream begins with the byte 0x89 followed by the letters PNG.
    EXPECT_TRUE(first->Stream.startsWith("\x89PNG"));
    const QImage back = QImage::fromData(first->Stream);
    EXPECT_EQ(back.size(), QSize(6, 4));
    // Decoding the stream gives back the size and the exact ARGB value of the bottom-right pixel.
    EXPECT_EQ(back.pixel(5, 3), 0xFF00FF00u);

    // The lookup uses the given name, so tile.jpg is not found and a second item appears.
    EXPECT_NE(c.AddBitmap(img, "/x/tile.jpg", false), first);
    EXPECT_EQ(c.Count(), 2);
    // Under its stored name the existing item comes back unchanged...
    const QByteArray stored = c.ItemOfFilename("/x/tile.png")->Stream;
    QImage other(2, 2, QImage::Format_ARGB32);
    other.fill(0xFFFF0000);
    TFileItem *kept = c.AddBitmap(other, "/x/tile.png", false);
    EXPECT_EQ(kept->Stream, stored);
    // ...and with overwrite it is replaced by a new item.
    TFileItem *replaced = c.AddBitmap(other, "/x/tile.png", true);
    // The count stays at 2 because the old tile.png item is gone and the new one takes its place.
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(QImage::fromData(replaced->Stream).size(), QSize(2, 2));
    // An empty name yields nullptr, even with overwrite set.
    EXPECT_EQ(c.AddBitmap(img, QString(), true), nullptr);
}

TEST(TFileContainer, AddFileAndAddFiles)
{
    QTemporaryDir tmp;
    // A space and a non-ASCII letter in the name check that the path reaches the file system
    // unchanged.
    const QString a = tmp.filePath(QString::fromUtf8("Schüler a.jpg"));
    WriteFile(a, "first");
    TFileContainer c;
    TFileItem *item = c.AddFile(a, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Filename, a);
    EXPECT_EQ(item->Stream, "first");

    WriteFile(a, "second");
    EXPECT_EQ(c.AddFile(a, false)->Stream, "first"); // existing item, not re-read
    // With overwrite the file is read again, giving the new content, and the count stays 1, so the
    // item was replaced rather than duplicated.
    EXPECT_EQ(c.AddFile(a, true)->Stream, "second");
    EXPECT_EQ(c.Count(), 1);

    // A missing file gives none, even with an item of that name in the container.
    AddNamed(c, tmp.filePath("gone.jpg"));
    EXPECT_EQ(c.AddFile(tmp.filePath("gone.jpg"), true), nullptr);
    EXPECT_EQ(c.AddFile(QString(), true), nullptr);
    EXPECT_EQ(c.AddFile(tmp.path(), true), nullptr); // a folder is no file

    QTemporaryDir dir;
    WriteFile(dir.filePath("1.jpg"), "1");
    WriteFile(dir.filePath("2.JPG"), "2");
    WriteFile(dir.filePath("3.png"), "3");
    // A folder whose name ends in .jpg, next to two matching files and a .png.
    ASSERT_TRUE(QDir(dir.path()).mkdir("4.jpg"));
    TFileContainer all;
    // The extension filter ignores case, so 2.JPG is taken, and it skips the folder. The return
    // value is the number of items added. A limit of 0 takes every match, while 1 below stops
    // after the first.
    EXPECT_EQ(all.AddFiles(dir.path(), ".jpg", 0), 2);
    EXPECT_EQ(all.Count(), 2);
    for (int i = 0; i < all.Count(); ++i)
        EXPECT_TRUE(all.Items(i)->Filename.endsWith("jpg", Qt::CaseInsensitive));
    TFileContainer one;
    EXPECT_EQ(one.AddFiles(dir.path(), ".jpg", 1), 1);
    EXPECT_EQ(one.Count(), 1);
}

TEST(TFileContainer, DeleteUnlistedKeepsOtherOwners)
{
    TFileContainer c;
    AddNamed(c, "/p/Used.jpg");
    AddNamed(c, "/p/unused.jpg");
    AddNamed(c, "composite_ABC.png");
    AddNamed(c, "/p/tile.jpg", "ABC"); // belongs to a composite's tile layout
    AddNamed(c, "/p/other.jpg", "view2");
    // With an empty tag string, items whose name is in the list are kept. The match ignores case,
    // so /p/used.JPG keeps /p/Used.jpg. Items with a non-empty TagStr are kept too, which leaves
    // /p/unused.jpg as the only one removed.
    c.DeleteUnlisted("", {"/p/used.JPG", "composite_ABC.png"});
    EXPECT_EQ(Names(c), (QStringList{"/p/Used.jpg", "composite_ABC.png", "/p/tile.jpg", "/p/other.jpg"}));
    // Scoped to the tag view2 with an empty list, exactly one of the four items is removed.
    c.DeleteUnlisted("view2", {});
    EXPECT_EQ(c.Count(), 3);
}

TEST(TFileContainer, SortByFilename)
{
    const QStringList names{QString::fromUtf8("b.png"), QString::fromUtf8("_x.png"), QString::fromUtf8("ä.png"),
                            QString::fromUtf8("A.png"), QString::fromUtf8("a1.png")};
    TFileContainer c;
    for (const QString &n : names)
        AddNamed(c, n);
    c.SortByFilename(false);
    // Character codes, a-z taken as A-Z: "_" (0x5F) after the letters, ä (0xE4) last.
    EXPECT_EQ(Names(c), (QStringList{"A.png", "a1.png", "b.png", "_x.png", QString::fromUtf8("ä.png")}));

    // The true argument sorts by the current locale's collation. Under German, ä comes before b,
    // which the character-code order above placed last.
    KvTest::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    c.SortByFilename(true);
    const QStringList sorted = Names(c);
    EXPECT_LT(sorted.indexOf(QString::fromUtf8("ä.png")), sorted.indexOf("b.png"));
    EXPECT_LT(sorted.indexOf("A.png"), sorted.indexOf("b.png"));
}

TEST(TFileItem, StreamsAndFiles)
{
    TFileContainer c;
    TFileItem *item = c.Add();
    QBuffer src;
    src.setData("whole content");
    src.open(QIODevice::ReadOnly);
    src.seek(6);
    item->LoadFileFromStream(src); // from the start, not from the position
    EXPECT_EQ(item->Stream, "whole content");

    QByteArray out("x");
    QBuffer dst(&out);
    // Append mode after "x" shows that SaveFileToStream writes at the device's position and adds
    // to what is there.
    dst.open(QIODevice::WriteOnly | QIODevice::Append);
    item->SaveFileToStream(dst);
    EXPECT_EQ(out, "xwhole content");

    QTemporaryDir tmp;
    // A file name in CJK characters, so saving and loading must pass the path through without
    // losing it.
    const QString name = tmp.filePath(QString::fromUtf8("日本.bin"));
    item->SaveFileToFile(name);
    TFileItem *copy = c.Add();
    // LoadFileFromFile sets Filename as well as Stream.
    copy->LoadFileFromFile(name);
    EXPECT_EQ(copy->Stream, "whole content");
    EXPECT_EQ(copy->Filename, name);
    // A missing file throws and leaves the item's earlier Filename as it was.
    EXPECT_THROW(copy->LoadFileFromFile(tmp.filePath("missing.bin")), std::exception);
    EXPECT_EQ(copy->Filename, name);
}
