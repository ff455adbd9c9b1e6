#include "ContainerTestSupport.h"
#include "FileReaderFuzz.h"
#include "global/Errors.h"
#include "global/SysTools.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#ifdef Q_OS_LINUX
#include <QFile>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace KvContainerTest;

namespace {

QBuffer *Reader(const QByteArray &ABytes, QObject *AParent = nullptr)
{
    auto *b = new QBuffer(AParent);
    b->setData(ABytes);
    b->open(QIODevice::ReadOnly);
    return b;
}

QByteArray PngBytes(int AWidth, int AHeight)
{
    QImage img(AWidth, AHeight, QImage::Format_ARGB32);
    img.fill(0xFF3366CC);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

} // namespace

TEST(TuSysTools, ZeroTerminatedText)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    TuSysTools::WriteUTF8StringToStreamZeroTerminated(out, QString::fromUtf8("Grüße 日本"));
    TuSysTools::WriteUTF8StringToStreamZeroTerminated(out, QString());
    EXPECT_EQ(bytes, QByteArray("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC") + '\0' + '\0'); // no BOM

    QObject owner;
    QBuffer *in = Reader(bytes + "tail", &owner);
    EXPECT_EQ(TuSysTools::ReadStringFromStreamZeroTerminated(*in), QString::fromUtf8("Grüße 日本"));
    EXPECT_EQ(TuSysTools::ReadStringFromStreamZeroTerminated(*in), QString());
    // The last text runs to the end when no 0 follows.
    EXPECT_EQ(TuSysTools::ReadStringFromStreamZeroTerminated(*in), QString("tail"));
    EXPECT_TRUE(in->atEnd());

    // A text longer than one read chunk, through a seekable and a non-seekable device.
    const QByteArray big = QByteArray(300 * 1024 + 7, 'x') + '\0' + "next";
    TKvSequentialReader seq(big);
    QBuffer *buf = Reader(big, &owner);
    for (QIODevice *dev : {static_cast<QIODevice *>(&seq), static_cast<QIODevice *>(buf)}) {
        EXPECT_EQ(TuSysTools::ReadStringFromStreamZeroTerminated(*dev).size(), 300 * 1024 + 7);
        EXPECT_EQ(TuSysTools::ReadStringFromStreamZeroTerminated(*dev), QString("next"));
    }
}

TEST(TuSysTools, LengthPrefixedPayloads)
{
    QBuffer src;
    src.setData("abc\0def", 7);
    src.open(QIODevice::ReadOnly);
    src.seek(5); // the source is rewound before copying
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(TuSysTools::WriteStreamToStream(src, out), 7);
    EXPECT_EQ(TuSysTools::WriteStreamToStream(QByteArray(), out), 0);
    EXPECT_EQ(bytes, Len(7) + QByteArray("abc\0def", 7) + Len(0));

    QObject owner;
    QBuffer *in = Reader(bytes, &owner);
    QBuffer dst;
    dst.open(QIODevice::ReadWrite);
    dst.write("old content that is longer");
    EXPECT_EQ(TuSysTools::ReadStreamFromStream(*in, dst), 7);
    EXPECT_EQ(dst.data(), QByteArray("abc\0def", 7));
    EXPECT_EQ(dst.pos(), 0); // rewound
    QByteArray second("x");
    EXPECT_EQ(TuSysTools::ReadStreamFromStream(*in, second), 0);
    EXPECT_TRUE(second.isEmpty());
}

TEST(TuSysTools, CorruptLengthsAreErrors)
{
    const QByteArray cases[] = {
        Len(-1) + "abc",              // negative length
        Len(10) + "abc",              // runs past the end
        Len(0x7FFFFFFF) + "abc",      // huge, must not be allocated
        QByteArray("\x01\x00", 2),    // the length itself is cut off
        QByteArray(),                 // nothing at all
    };
    for (const QByteArray &c : cases) {
        QObject owner;
        QByteArray out;
        EXPECT_THROW(TuSysTools::ReadStreamFromStream(*Reader(c, &owner), out), EKvError) << c.toHex().constData();
        TKvSequentialReader seq(c);
        EXPECT_THROW(TuSysTools::ReadStreamFromStream(seq, out), EKvError) << c.toHex().constData();
    }
}

// Not under AddressSanitizer, whose shadow memory needs far more address space.
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__)
// A corrupt length is refused before any buffer of that size exists: with the address
// space capped well below 2 GB, reading must fail with the reader's own error.
TEST(TuSysTools, ClaimedLengthIsNotAllocated)
{
    QFile statm("/proc/self/statm");
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    const rlim_t used = statm.readAll().split(' ').value(0).toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
    ASSERT_GT(used, 0u);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit capped = saved;
    capped.rlim_cur = std::min<rlim_t>(saved.rlim_max, used + (rlim_t(512) << 20));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    QString error;
    try {
        QObject owner;
        QByteArray out;
        TuSysTools::ReadStreamFromStream(*Reader(Len(0x7FFFFFF0) + QByteArray(1000, 'x'), &owner), out);
    } catch (const std::bad_alloc &) {
        error = "bad_alloc";
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_TRUE(error.contains("past the end")) << qPrintable(error);
}
#endif

TEST(TuSysTools, ReadBitmap)
{
    const QByteArray png = PngBytes(7, 5);
    QObject owner;
    QBuffer *in = Reader(Payload(png) + Payload("123456789012") + Payload(QByteArray(40, 'z')), &owner);
    QImage img(3, 3, QImage::Format_ARGB32);
    EXPECT_EQ(TuSysTools::ReadBitmapFromStream(*in, img), png.size());
    EXPECT_EQ(img.size(), QSize(7, 5));
    EXPECT_EQ(img.pixel(3, 2), 0xFF3366CCu);
    // Below 13 bytes: an empty bitmap, no error.
    EXPECT_EQ(TuSysTools::ReadBitmapFromStream(*in, img), 12);
    EXPECT_TRUE(img.isNull());
    // Bytes that are no image are an error.
    EXPECT_THROW(TuSysTools::ReadBitmapFromStream(*in, img), EKvError);
}
