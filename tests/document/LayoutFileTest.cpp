/*
 * Checks the KvLayout file that TFileContainer writes and reads: the layout text, a NUL byte, a
 * header of Name=Value lines that starts with Count, another NUL, and then one length-prefixed
 * payload per item. Save and Load wrap SaveToStream and LoadFromStream around in-memory buffers.
 * Frame, Payload and Len build the expected bytes by hand. The tests cover the exact byte form,
 * tolerant reading, rejection of malformed input with the container left empty, refusal of names
 * that cannot be stored, and saves through TKvSafeFileWriter, where a failed or killed write
 * leaves the earlier file in place.
 */
#include "ContainerTestSupport.h"
#include "FileReaderFuzz.h"
#include "document/FileContainer.h"
#include "document/LayoutFile.h"
#include "global/Errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace KvContainerTest;

namespace {

// The smallest layout text that reads; it is 35 bytes and is the text part of most frames below.
const QByteArray CText = "Version=KvLayout_v3\r\nLayerCount=0\r\n";

// Returns exactly the bytes SaveToStream writes, with no file involved.
QByteArray Save(const TFileContainer &AContainer, const QString &AText)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    AContainer.SaveToStream(out, AText);
    return bytes;
}

// Returns the layout text that LoadFromStream hands back; the items go into AContainer.
QString Load(TFileContainer &AContainer, const QByteArray &ABytes)
{
    QBuffer in;
    in.setData(ABytes);
    in.open(QIODevice::ReadOnly);
    return AContainer.LoadFromStream(in);
}

// Gives a marker when the file can't be opened, so a missing file shows up as a mismatch and not
// as empty content.
QByteArray ReadAll(const QString &AName)
{
    QFile f(AName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Three items with every header field in use, names outside ASCII, binary payloads.
void Fill(TFileContainer &AContainer)
{
    TFileItem *a = AContainer.Add();
    // The = inside this name must survive as part of the value when the header is read back.
    a->Filename = QString::fromUtf8("C:\\Bilder\\Schüler Ä=1.jpg");
    a->TagStr = "1UOMW4A";
    a->Stream = QByteArray("\x00\x01\x00\xFF", 4);
    TFileItem *b = AContainer.Add();
    b->Filename = "composite_1UOMW4A.png";
    // A negative tag, which the header must write with its sign.
    b->Tag = -5;
    TFileItem *c = AContainer.Add();
    c->Filename = QString::fromUtf8("/fotos/日本.png");
    c->Tag = 12;
    c->TagStr = QString::fromUtf8("tägé");
    // A payload of 3000 bytes, large enough that a write limit placed 100 bytes before the end
    // falls inside it.
    c->Stream = QByteArray(3000, '\x7F');
}

} // namespace

TEST(KvLayoutFile, EmptyDocumentFraming)
{
    TFileContainer c;
    // Even with no items both NUL bytes are written, and Count=0 stands alone in the header.
    EXPECT_EQ(Save(c, QString::fromUtf8(CText)), CText + '\0' + "Count=0\r\n" + '\0');
}

TEST(KvLayoutFile, HeaderAndPayloadsRoundTrip)
{
    TFileContainer c;
    Fill(c);
    const QString text = QString::fromUtf8("Version=KvLayout_v3\r\nNotes=Grüße\r\n");
    const QByteArray bytes = Save(c, text);
    // Keys are grouped by field and then by index. A zero Tag and an empty TagStr are left out, so
    // there is no Tag0 and no TagStr1.
    const QByteArray header = QString::fromUtf8("Count=3\r\n"
                                                "Filename0=C:\\Bilder\\Schüler Ä=1.jpg\r\n"
                                                "Filename1=composite_1UOMW4A.png\r\n"
                                                "Filename2=/fotos/日本.png\r\n"
                                                "Tag1=-5\r\n"
                                                "Tag2=12\r\n"
                                                "TagStr0=1UOMW4A\r\n"
                                                "TagStr2=tägé\r\n")
                                  .toUtf8();
    EXPECT_EQ(bytes, Frame(text.toUtf8(), header,
                           Payload(QByteArray("\x00\x01\x00\xFF", 4)) + Payload({}) + Payload(QByteArray(3000, '\x7F'))));

    TFileContainer back;
    back.Add(); // loading starts from an empty container
    EXPECT_EQ(Load(back, bytes), text);
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Items(i)->Filename, c.Items(i)->Filename);
        EXPECT_EQ(back.Items(i)->Tag, c.Items(i)->Tag);
        EXPECT_EQ(back.Items(i)->TagStr, c.Items(i)->TagStr);
        EXPECT_EQ(back.Items(i)->Stream, c.Items(i)->Stream);
    }

    // Split / Join see the same pieces and give the bytes back.
    const TKvLayoutFile::TParts parts = TKvLayoutFile::Split(bytes);
    // Split separates the three sections that the reader uses.
    EXPECT_EQ(parts.LayoutText, text);
    EXPECT_EQ(parts.ContainerHeader.toUtf8(), header);
    ASSERT_EQ(parts.Payloads.size(), 3);
    EXPECT_EQ(parts.Payloads.at(2), QByteArray(3000, '\x7F'));
    // Join rebuilds identical bytes from the pieces.
    EXPECT_EQ(TKvLayoutFile::Join(parts), bytes);
}

TEST(KvLayoutFile, ReaderAcceptsWhatOtherWritersProduce)
{
    // Any letter case in names, first line of a name wins, LF / CR line ends, no
    // final line end, an absent Filename, trailing bytes after the last payload.
    TFileContainer c;
    // FILENAME0 matches in any case and wins over the later Filename0=b.png. Item 1 has no
    // Filename and reads as empty. The lower-case tag1 sets Tag -7, and the junk after the second
    // payload is ignored.
    const QByteArray bytes = Frame("Version=KvLayout_v3", "count=2\nFILENAME0=a.png\rFilename0=b.png\r\ntag1=-7",
                                   Payload("A") + Payload("BB") + "junk");
    EXPECT_EQ(Load(c, bytes), "Version=KvLayout_v3");
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Items(0)->Filename, "a.png");
    EXPECT_EQ(c.Items(1)->Filename, "");
    EXPECT_EQ(c.Items(1)->Tag, -7);
    EXPECT_EQ(c.Items(1)->Stream, "BB");
}

TEST(KvLayoutFile, BadInputIsAnErrorAndLeavesTheContainerEmpty)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
    };
    // Each case breaks a single rule. Count=4294967297 is 2^32+1, which cut to 32 bits would read
    // as 1 and match the one payload, so it must be refused outright. Count= 1 fails because the
    // value is not trimmed.
    const TCase cases[] = {
        {"empty file", {}},
        {"garbage", QByteArray("\x13\x37\xFF\xFEnot a layout", 16)},
        {"text only", CText + '\0'},
        {"no Count", Frame(CText, "Filename0=a.png\r\n")},
        {"Count not a number", Frame(CText, "Count=abc\r\n")},
        {"Count empty", Frame(CText, "Count=\r\n")},
        {"Count with spaces", Frame(CText, "Count= 1\r\n", Payload("x"))},
        {"Count negative", Frame(CText, "Count=-1\r\n")},
        {"Count past 32 bits", Frame(CText, "Count=4294967297\r\n", Payload("x"))},
        {"Count exceeds payloads", Frame(CText, "Count=2\r\n", Payload("x"))},
        {"Count huge", Frame(CText, "Count=2147483647\r\n", Payload("x"))},
        {"Tag not a number", Frame(CText, "Count=1\r\nTag0=1x\r\n", Payload("x"))},
        {"negative length", Frame(CText, "Count=1\r\n", Len(-4) + "abcd")},
        {"length past the end", Frame(CText, "Count=1\r\n", Len(100) + "abc")},
        {"length of 2 GB", Frame(CText, "Count=1\r\n", Len(0x7FFFFFFF) + "abc")},
        {"length cut off", Frame(CText, "Count=1\r\n", QByteArray("\x05\x00", 2))},
        {"truncated payload", Frame(CText, "Count=2\r\n", Payload("abc") + Len(10) + "12345")},
    };
    for (const TCase &t : cases) {
        TFileContainer c;
        // The extra item shows that a failed load leaves the container empty, including what was
        // in it before.
        c.Add();
        try {
            Load(c, t.Bytes);
            ADD_FAILURE() << t.Name << ": no error";
        } catch (const EKvError &e) {
            // Every refusal carries a message.
            EXPECT_FALSE(e.Message().isEmpty()) << t.Name;
        }
        EXPECT_EQ(c.Count(), 0) << t.Name;
        // A non-seekable source fails the same way.
        TKvSequentialReader seq(t.Bytes);
        EXPECT_THROW(c.LoadFromStream(seq), EKvError) << t.Name;
        // Split refuses the same input.
        EXPECT_THROW(TKvLayoutFile::Split(t.Bytes), EKvError) << t.Name;
    }
}

TEST(KvLayoutFile, NamesThatCannotBeStoredInALineAreRefused)
{
    // A line break in a name would shift every later header line and lose the item.
    TFileContainer c;
    c.Add()->Filename = "a\nb.png";
    EXPECT_THROW(Save(c, QString::fromUtf8(CText)), std::exception);
    c.Items(0)->Filename = "ok.png";
    c.Items(0)->TagStr = "x\ry";
    // A lone CR counts as a line break too, just as the reader accepts CR line ends.
    EXPECT_THROW(Save(c, QString::fromUtf8(CText)), std::exception);
    c.Items(0)->TagStr.clear();
    // A zero character would end the layout text early.
    EXPECT_THROW(Save(c, QString("Caption=a") + QChar(0) + "b"), std::exception);
}

TEST(KvLayoutFile, VersionAndLayoutText)
{
    // The key matches in any case and the first occurrence wins, so version=KvLayout_v2 beats the
    // later Version=other.
    EXPECT_EQ(TKvLayoutFile::VersionOf("Notes=x\r\nversion=KvLayout_v2\r\nVersion=other\r\n"), "KvLayout_v2");
    // Without a Version key the result is empty.
    EXPECT_EQ(TKvLayoutFile::VersionOf("Notes=x"), "");
    QBuffer b;
    b.setData(Frame("Version=KvLayout_v3", "Count=0"));
    b.open(QIODevice::ReadOnly);
    b.seek(4);
    // Reading starts at the beginning of the device and not at the seek position 4.
    EXPECT_EQ(TKvLayoutFile::ReadLayoutText(b), "Version=KvLayout_v3");
}

TEST(KvLayoutFile, FilesWithNamesOutsideAscii)
{
    QTemporaryDir tmp;
    // Non-ASCII letters and a space in the path must reach the file system unchanged.
    const QString name = tmp.filePath(QString::fromUtf8("Klasse 5ä 日本.KvLayout"));
    TFileContainer c;
    Fill(c);
    c.SaveToFile(name, QString::fromUtf8(CText));
    TFileContainer back;
    EXPECT_EQ(back.LoadFromFile(name), QString::fromUtf8(CText));
    EXPECT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Items(0)->Filename, c.Items(0)->Filename);
    // A file that does not exist throws.
    EXPECT_THROW(back.LoadFromFile(tmp.filePath("missing.KvLayout")), std::exception);
}

TEST(KvLayoutFile, FailedSaveLeavesThePreviousFileIntact)
{
    QTemporaryDir tmp;
    const QString name = tmp.filePath("layout.KvLayout");
    TFileContainer old;
    old.SaveToFile(name, "Version=KvLayout_v3\r\nNotes=old\r\n");
    const QByteArray before = ReadAll(name);

    TFileContainer c;
    Fill(c);
    const QByteArray full = Save(c, QString::fromUtf8(CText));
    // The write fails part-way: in the text, in the header, inside a payload.
    for (qint64 limit : {qint64(5), qint64(CText.size() + 20), qint64(full.size() - 100)}) {
        try {
            // Until Commit runs, the target must stay untouched. When the throw skips Commit,
            // leaving this scope has to discard the partial write.
            TKvSafeFileWriter writer(name);
            // Wraps the writer's device so that writing fails once limit bytes have gone through.
            TFailAfter failing(writer.Device(), limit);
            c.SaveToStream(failing, QString::fromUtf8(CText));
            writer.Commit();
            ADD_FAILURE() << "no error at " << limit;
        } catch (const std::exception &) {
        }
        EXPECT_EQ(ReadAll(name), before) << limit;
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"layout.KvLayout"}); // no leftovers

    // A file that cannot be created is reported before anything is touched.
    EXPECT_THROW(c.SaveToFile(tmp.filePath("no/such/folder/x.KvLayout"), "x"), std::exception);

    c.SaveToFile(name, QString::fromUtf8(CText));
    // A save that succeeds writes exactly what SaveToStream gives in memory.
    EXPECT_EQ(ReadAll(name), full);
}

#ifdef Q_OS_UNIX
TEST(KvLayoutFile, ProcessKilledDuringSaveLeavesThePreviousFileReadable)
{
    QTemporaryDir tmp;
    const QString name = tmp.filePath("layout.KvLayout");
    TFileContainer old;
    old.Add()->Filename = "kept.png";
    old.SaveToFile(name, "Version=KvLayout_v3\r\nNotes=old\r\n");
    const QByteArray before = ReadAll(name);

    // The child writes half of the old bytes through the writer, flushes, and ends with _exit.
    // _exit never returns, so the writer's destructor does not run. The parent then checks that
    // the target is unchanged.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Half of a new file written, then the process dies without finishing.
        TKvSafeFileWriter writer(name);
        writer.Device().write(before.left(before.size() / 2));
        writer.Device().waitForBytesWritten(-1);
        static_cast<QFileDevice &>(writer.Device()).flush();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(ReadAll(name), before);
    TFileContainer back;
    EXPECT_EQ(back.LoadFromFile(name), "Version=KvLayout_v3\r\nNotes=old\r\n");
    // The old file's single item comes back, so the file is whole and readable.
    EXPECT_EQ(back.Count(), 1);
}
#endif
