/*
 * Loads arbitrary bytes into a document view that already holds one rectangle and one stored file,
 * and checks the loader's contract. A failed load must carry a message and leave the document and
 * its files as they were. A successful load carries no message, stores no more bytes than the
 * input, and flags an older version exactly when the layout text is v2. A sequential source must
 * give the same result, text and files. A successful load must save to a file that loads back, not
 * as an older version, to the same document and files.
 */
#include "ViewLoaderFuzz.h"

#include "FileReaderFuzz.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutFile.h"

#include <QBuffer>

namespace {

// What one load produced: the loader's result, the document saved as text afterwards, and a
// message if an exception escaped.
struct TLoad
{
    TDocLoadResult Result;
    QString Text; // the document text after loading
    QString Fault;
};

// A document that a failed load must leave exactly as it is.
void Prepare(TDocView &AView)
{
    // A 300×200 document with one rectangle layer and one stored file, kept.png; later checks look
    // for that file.
    AView.InitDocument(300, 200, true, false);
    AView.LayerAdd(TLayerType::Rectangle);
    TFileItem *item = AView.FileContainer()->Add();
    item->Filename = QStringLiteral("kept.png");
    item->Stream = QByteArrayLiteral("kept");
}

void Load(TDocView &AView, QIODevice &AStream, TLoad &AResult)
{
    // Any exception is recorded as a fault. The document text is still taken afterwards, so
    // callers can compare it with the state before the load.
    try {
        AResult.Result = AView.LoadFromStream(AStream, QStringLiteral("fuzz.KvLayout"));
    } catch (...) {
        AResult.Fault = QStringLiteral("the loader let an error escape");
    }
    AResult.Text = AView.SaveToText(false, false);
}

bool Same(const TDocLoadResult &A, const TDocLoadResult &B)
{
    // Two results count as equal when their status, failure kind and detail all match.
    return A.Status == B.Status && A.Failure == B.Failure && A.Detail == B.Detail;
}

} // namespace

QString KvFuzzViewLoader(const uint8_t *AData, size_t ASize, bool *AFailed)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TDocView view;
    Prepare(view);
    // A snapshot of the prepared document, compared with the text after a failed load.
    const QString before = view.SaveToText(false, false);
    TLoad first;
    Load(view, buffer, first);
    const bool failed = first.Result.Failed();
    if (AFailed)
        *AFailed = failed;
    if (!first.Fault.isEmpty())
        return first.Fault;
    // An opened file must report an empty message and a failed one a non-empty message; comparing
    // failed with isEmpty catches both mismatches.
    if (failed == first.Result.Message().isEmpty())
        return QStringLiteral("a message for an opened file or none for a failed one");

    qint64 stored = 0;
    for (int i = 0; i < view.FileContainer()->Count(); ++i)
        stored += view.FileContainer()->Items(i)->Stream.size();
    // Files are stored from the input, so their total size may not exceed it.
    if (!failed && stored > qint64(ASize))
        return QStringLiteral("stored files larger than the input");

    // A failed load leaves the document as it was.
    if (failed && (first.Text != before || view.FileContainer()->Count() != 1 ||
                   view.FileContainer()->Items(0)->Filename != QLatin1String("kept.png")))
        return QStringLiteral("the document changed after: ") + first.Result.Message();
    // The version is read from the same buffer the load used. A successful load must flag an older
    // version exactly when that version is v2.
    const QString version = TKvLayoutFile::VersionOf(TKvLayoutFile::ReadLayoutText(buffer));
    if (!failed && first.Result.IsOlderVersion() != (version == TKvLayoutFile::VersionV2))
        return QStringLiteral("v2 result does not match the version \"%1\"").arg(version.left(32));

    // A non-seekable source loads the same.
    TKvSequentialReader sequential(bytes);
    TDocView seqView;
    Prepare(seqView);
    const QString seqBefore = seqView.SaveToText(false, false);
    TLoad seq;
    Load(seqView, sequential, seq);
    // (Each prepared document has layers of its own hash.)
    if (!seq.Fault.isEmpty() || !Same(seq.Result, first.Result) || seq.Text != (failed ? seqBefore : first.Text))
        return QStringLiteral("sequential load differs");
    // The sequential view must end with the same files as the first, whether the load kept the
    // prepared file or replaced it.
    if (const QString d = KvFuzzSameItems(*view.FileContainer(), *seqView.FileContainer()); !d.isEmpty())
        return QStringLiteral("sequential load: ") + d;

    if (failed)
        return QString();

    // What loaded saves, and the saved file loads to the same document and files.
    QByteArray saved;
    {
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        // The save reports failure through its return value. out is closed at the end of this
        // block, before saved is read.
        if (!view.SaveToStream(out, QString()))
            return QStringLiteral("cannot save what was loaded");
    }
    QBuffer in;
    in.setData(saved);
    in.open(QIODevice::ReadOnly);
    // A fresh view, not prepared, so nothing from Prepare can enter the comparison.
    TDocView again;
    TLoad second;
    Load(again, in, second);
    if (!second.Fault.isEmpty() || second.Result.Failed())
        return QStringLiteral("the saved file does not load: ") + second.Result.Message() + second.Fault;
    // The saved file must not count as an older version.
    if (second.Result.IsOlderVersion())
        return QStringLiteral("the saved file is not v3");
    // Compared as text, so the loaded document and the reloaded one must write out identically.
    if (second.Text != first.Text)
        return QStringLiteral("the saved file loads to another document");
    if (const QString d = KvFuzzSameItems(*view.FileContainer(), *again.FileContainer()); !d.isEmpty())
        return QStringLiteral("after save: ") + d;
    return QString();
}

// Runs the container checks first and the view loader only when they pass, returning the first
// fault found.
QString KvFuzzLayoutFile(const uint8_t *AData, size_t ASize)
{
    const QString fault = KvFuzzFileReader(AData, ASize);
    return fault.isEmpty() ? KvFuzzViewLoader(AData, ASize) : fault;
}
