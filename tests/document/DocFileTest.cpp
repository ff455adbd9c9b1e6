// Saving and loading layout files through the document view.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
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

const QString CLoadError = QStringLiteral("Error in procedure TDocView.LoadFromStream");
const QString CSaveError = QStringLiteral("Error in procedure TDocView.SaveToStream");
const QString CVersionMessage = QStringLiteral("This version of layoutfile is not supported.");

QByteArray ReadFile(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    std::sort(items.begin(), items.end(), [](const TItem &A, const TItem &B) { return A.Filename < B.Filename; });
    return items;
}

void PrintTo(const TItem &AItem, std::ostream *AOut)
{
    *AOut << AItem.Filename.toStdString() << " [" << AItem.TagStr.toStdString() << "] " << AItem.Stream.size();
}

} // namespace

TEST(DocFileSave, EmptyDocumentIsTextZeroCountZeroAndNothingMore)
{
    TDocView view;
    TMessages messages(view);
    const QByteArray text = view.SaveToText(false, false).toUtf8();
    ASSERT_TRUE(text.startsWith("Version=KvLayout_v3\r\n"));
    ASSERT_TRUE(text.endsWith("LayerCount=0\r\n"));
    const QByteArray expected = text + '\0' + "Count=0\r\n" + '\0';
    EXPECT_EQ(SaveToBytes(view), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("leer.KvLayout"));
    EXPECT_TRUE(view.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST(DocFileSave, RoundTripKeepsEveryKindNonAsciiNamesAndTheUsedFiles)
{
    TDocView source;
    BuildSample(source);
    source.UndoReset();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Klassenfoto ä.KvLayout"));
    TMessages sourceMessages(source);
    ASSERT_TRUE(source.SaveToFile(path));
    EXPECT_TRUE(sourceMessages.Messages.isEmpty());
    EXPECT_EQ(source.UndoList()->UndoList().size(), 0) << "saving empties the undo list";

    // The cleaning dropped only the item that no layer uses; the tile image of the
    // composite carries the composite's tag and stays.
    const QList<TItem> kept = Items(source);
    QStringList names;
    for (const TItem &item : kept)
        names.append(item.Filename);
    EXPECT_EQ(names, QStringList({CImageName, CTileImageName, "composite_Q1W2.png"}));

    TDocView loaded;
    loaded.UndoReset();
    loaded.UndoAdd();
    TMessages messages(loaded);
    EXPECT_FALSE(loaded.LoadFromFile(path));
    EXPECT_TRUE(messages.Messages.isEmpty()) << qPrintable(messages.Reasons.join('\n'));
    EXPECT_EQ(loaded.UndoList()->UndoList().size(), 0) << "loading empties the undo list";
    EXPECT_EQ(loaded.SaveToText(false, false), source.SaveToText(false, false));
    EXPECT_EQ(Items(loaded), kept);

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
    ASSERT_TRUE(loaded.SaveToFile(again));
    TDocView third;
    third.LoadFromFile(again);
    EXPECT_EQ(third.SaveToText(false, false), source.SaveToText(false, false));
    EXPECT_EQ(Items(third), kept);
}

TEST(DocFileSave, PlaceholderImageEmbedsNothingAndOtherTagsAreLeftAlone)
{
    TDocView view;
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
    view.FileContainerClean();
    QStringList names;
    for (const TItem &item : Items(view))
        names.append(item.Filename);
    names.sort();
    EXPECT_EQ(names, QStringList({"/a/unused.png", "/a/used.png"}));
}

TEST(DocFileSave, AFailedWriteKeepsThePreviousFileAndShowsTheMessage)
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
    QByteArray noise(400 * 1024, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) >> 3);
    bigger.FileContainer()->ItemOfFilename("composite_Q1W2.png")->Stream = noise;
    TMessages messages(bigger);
    {
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = 16 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_FALSE(bigger.SaveToFile(path));
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(messages.Messages, QStringList({CSaveError}));
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"page.KvLayout"})) << "no partial file remains";
    TDocView reread;
    TMessages rereadMessages(reread);
    reread.LoadFromFile(path);
    EXPECT_TRUE(rereadMessages.Messages.isEmpty());
    EXPECT_EQ(reread.LayerCount(), previous.LayerCount());
}

namespace {

// A folder that refuses new files while it lives. Root ignores folder permissions, so
// this thread gives up that right for as long.
class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString &APath) : FPath(APath)
    {
        QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (geteuid() == 0 && syscall(SYS_capget, &FHeader, FSaved) == 0) {
            __user_cap_data_struct reduced[2];
            std::copy(std::begin(FSaved), std::end(FSaved), reduced);
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            FReduced = syscall(SYS_capset, &FHeader, reduced) == 0;
        }
    }
    ~TReadOnlyFolder()
    {
        if (FReduced)
            syscall(SYS_capset, &FHeader, FSaved);
        QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString FPath;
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
    previous.InitDocument(100, 100, true, false);
    ASSERT_TRUE(previous.SaveToFile(path));

    TDocView view;
    BuildSample(view);
    TMessages messages(view);
    {
        TReadOnlyFolder readOnly(dir.path());
        QFile probe(dir.filePath(QStringLiteral("probe")));
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder must refuse new files";
        EXPECT_TRUE(view.SaveToFile(path));
        // A file that does not exist yet still cannot be made.
        EXPECT_THROW(view.SaveToFile(dir.filePath(QStringLiteral("new.KvLayout"))), EKvError);
    }
    EXPECT_TRUE(messages.Messages.isEmpty()) << qPrintable(messages.Reasons.join('\n'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"page.KvLayout"}));
    TDocView reread;
    TMessages rereadMessages(reread);
    reread.LoadFromFile(path);
    EXPECT_TRUE(rereadMessages.Messages.isEmpty());
    EXPECT_EQ(reread.SaveToText(false, false), view.SaveToText(false, false));
}

TEST(DocFileSave, StreamErrorsShowTheMessageAndCreationErrorsReachTheCaller)
{
    TDocView view;
    BuildSample(view);
    TMessages messages(view);
    // A name with a line break cannot be stored in the container header.
    view.FileContainer()->Items(0)->Filename = "two\nlines.png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(view.SaveToStream(buffer, QString()));
    EXPECT_EQ(messages.Messages, QStringList({CSaveError}));

    messages.Messages.clear();
    QTemporaryDir dir;
    EXPECT_THROW(view.SaveToFile(dir.filePath("missing folder/page.KvLayout")), EKvError);
    EXPECT_TRUE(messages.Messages.isEmpty());
    EXPECT_THROW(view.LoadFromFile(dir.filePath("none.KvLayout")), EKvError);
}

TEST(DocFileLoad, V2FileLoadsWithItsImagesAndReportsV2)
{
    TDocView view;
    // A page without layers may still hold items; an old one of the same name must
    // not shadow the image the file brings.
    TFileItem *stale = view.FileContainer()->Add();
    stale->Filename = QStringLiteral("C:\\Bilder\\Schüler 1.jpg");
    stale->Stream = Png(9, 9, Qt::black);
    TMessages messages(view);
    EXPECT_TRUE(LoadFromBytes(view, V2File()));
    EXPECT_TRUE(messages.Messages.isEmpty()) << qPrintable(messages.Reasons.join('\n'));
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
    EXPECT_EQ(image->Hash, QString());
    EXPECT_TRUE(image->Effect.contains("ShadowEnabled=True"));
    EXPECT_EQ(view.GetLayers(1)->Text, "Erste Zeile\r\nZweite Zeile");
    EXPECT_EQ(view.GetLayers(0)->FileName(), "[Filename]");
    ASSERT_EQ(view.FileContainer()->Count(), 1);
    EXPECT_EQ(view.FileContainer()->Items(0)->Filename, image->FileName());
    EXPECT_EQ(view.FileContainer()->Items(0)->Stream, Png(4, 3, Qt::red));

    // Written again it is a v3 file that loads to the same document and image.
    const QByteArray v3 = SaveToBytes(view);
    ASSERT_TRUE(v3.startsWith("Version=KvLayout_v3\r\n"));
    TDocView again;
    TMessages againMessages(again);
    EXPECT_FALSE(LoadFromBytes(again, v3));
    EXPECT_TRUE(againMessages.Messages.isEmpty());
    EXPECT_EQ(again.SaveToText(false, false), view.SaveToText(false, false));
    EXPECT_EQ(Items(again), Items(view));
}

TEST(DocFileLoad, V2ImageLayerWithoutAStoredImageGetsNoItem)
{
    TDocView view;
    TMessages messages(view);
    EXPECT_TRUE(LoadFromBytes(view, V2File(QByteArray())));
    EXPECT_TRUE(messages.Messages.isEmpty());
    EXPECT_EQ(view.LayerCount(), 3);
    EXPECT_EQ(view.FileContainer()->Count(), 0);
    EXPECT_TRUE(view.GetLayers(2)->Bitmap.isNull());
}

// Every kind of bad input shows its message once and leaves an empty document: no
// layers, no stored files, no snapshots. Lengths are checked against the bytes left,
// so a huge length fails at once instead of allocating.
TEST(DocFileLoad, BadInputGivesTheMessageAndAnEmptyDocument)
{
    TDocView sample;
    BuildSample(sample);
    const QByteArray good = SaveToBytes(sample);
    const QByteArray text = sample.SaveToText(false, false).toUtf8();
    QByteArray badValue = text;
    badValue.replace("DPI=254", "DPI=abc");
    const QByteArray v2 = V2Text() + '\0';
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
        QString Message;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), CVersionMessage},
        {"garbage", QByteArray("\x89\x01\xfe garbage \x00\x17 more", 22), CVersionMessage},
        {"unknown version", "Version=KvLayout_v9\r\n" + QByteArray(1, '\0') + "Count=0\r\n" + '\0', CVersionMessage},
        {"truncated", good.left(good.size() - 10), CLoadError},
        {"count exceeds the payloads", text + '\0' + "Count=3\r\n" + '\0' + Payload("abc"), CLoadError},
        {"negative length", text + '\0' + "Count=1\r\n" + '\0' + Len(-5) + "abcdef", CLoadError},
        {"length past the end", text + '\0' + "Count=1\r\n" + '\0' + Len(1000) + "abc", CLoadError},
        {"huge length", text + '\0' + "Count=1\r\n" + '\0' + Len(0x7fffffff) + "abc", CLoadError},
        {"huge count", text + '\0' + "Count=2000000000\r\n" + '\0', CLoadError},
        {"count not a number", text + '\0' + "Count=zwei\r\n" + '\0', CLoadError},
        {"no container header", text + '\0', CLoadError},
        {"malformed layout value", badValue + '\0' + "Count=0\r\n" + '\0', CLoadError},
        {"v2 without its images", v2 + Payload("p1") + Payload("p2"), CLoadError},
        {"v2 image that does not decode", V2File("certainly not a PNG or JPEG file"), CLoadError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TDocView view;
        BuildSample(view);
        view.UndoReset();
        view.LayerAdd(TLayerType::Rectangle);
        view.UndoAdd();
        TMessages messages(view);
        LoadFromBytes(view, c.Bytes);
        EXPECT_EQ(messages.Messages, QStringList({c.Message}));
        EXPECT_EQ(view.LayerCount(), 0);
        EXPECT_EQ(view.FileContainer()->Count(), 0);
        EXPECT_EQ(view.UndoList()->UndoList().size(), 0);
    }
}

TEST(DocFileLoad, V2ResultStaysTrueWhenTheOlderFileFails)
{
    TDocView view;
    TMessages messages(view);
    EXPECT_TRUE(LoadFromBytes(view, V2Text() + '\0'));
    EXPECT_EQ(messages.Messages, QStringList({CLoadError}));
}
