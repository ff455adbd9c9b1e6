#include "ViewLoaderFuzz.h"

#include "FileReaderFuzz.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutFile.h"

#include <QBuffer>
#include <QStringList>

namespace {

struct TLoad
{
    bool IsV2 = false;
    QStringList Messages;
    QString Text; // the document text after loading
    QString Fault;
};

void Load(TDocView &AView, QIODevice &AStream, TLoad &AResult)
{
    AView.OnMessage = [&](const QString &AMessage, const QString &) { AResult.Messages.append(AMessage); };
    try {
        AResult.IsV2 = AView.LoadFromStream(AStream, QString());
    } catch (...) {
        AResult.Fault = QStringLiteral("the loader let an error escape");
    }
    AView.OnMessage = nullptr;
    AResult.Text = AView.SaveToText(false, false);
}

} // namespace

QString KvFuzzViewLoader(const uint8_t *AData, size_t ASize, int *AMessages)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TDocView view;
    TLoad first;
    Load(view, buffer, first);
    if (AMessages)
        *AMessages = int(first.Messages.size());
    if (!first.Fault.isEmpty())
        return first.Fault;

    qint64 stored = 0;
    for (int i = 0; i < view.FileContainer()->Count(); ++i)
        stored += view.FileContainer()->Items(i)->Stream.size();
    if (stored > qint64(ASize))
        return QStringLiteral("stored files larger than the input");

    // A failed or refused load shows one message and leaves nothing behind.
    if (!first.Messages.isEmpty()) {
        if (first.Messages.size() != 1)
            return QStringLiteral("%1 messages for one load").arg(first.Messages.size());
        if (view.LayerCount() != 0 || view.FileContainer()->Count() != 0)
            return QStringLiteral("layers or stored files left after: ") + first.Messages.first();
    }
    const QString version = TKvLayoutFile::VersionOf(TKvLayoutFile::ReadLayoutText(buffer));
    if (first.IsV2 != (version == TKvLayoutFile::VersionV2))
        return QStringLiteral("v2 result does not match the version \"%1\"").arg(version.left(32));

    // A non-seekable source loads the same.
    TKvSequentialReader sequential(bytes);
    TDocView seqView;
    TLoad seq;
    Load(seqView, sequential, seq);
    if (!seq.Fault.isEmpty() || seq.Messages != first.Messages || seq.IsV2 != first.IsV2 || seq.Text != first.Text)
        return QStringLiteral("sequential load differs");
    if (const QString d = KvFuzzSameItems(*view.FileContainer(), *seqView.FileContainer()); !d.isEmpty())
        return QStringLiteral("sequential load: ") + d;

    if (!first.Messages.isEmpty())
        return QString();

    // What loaded saves, and the saved file loads to the same document and files.
    QByteArray saved;
    {
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        QStringList messages;
        view.OnMessage = [&](const QString &AMessage, const QString &) { messages.append(AMessage); };
        const bool ok = view.SaveToStream(out, QString());
        view.OnMessage = nullptr;
        if (!ok || !messages.isEmpty())
            return QStringLiteral("cannot save what was loaded");
    }
    QBuffer in;
    in.setData(saved);
    in.open(QIODevice::ReadOnly);
    TDocView again;
    TLoad second;
    Load(again, in, second);
    if (!second.Fault.isEmpty() || !second.Messages.isEmpty())
        return QStringLiteral("the saved file does not load: ") + second.Messages.join(u';') + second.Fault;
    if (second.IsV2)
        return QStringLiteral("the saved file is not v3");
    if (second.Text != first.Text)
        return QStringLiteral("the saved file loads to another document");
    if (const QString d = KvFuzzSameItems(*view.FileContainer(), *again.FileContainer()); !d.isEmpty())
        return QStringLiteral("after save: ") + d;
    return QString();
}

QString KvFuzzLayoutFile(const uint8_t *AData, size_t ASize)
{
    const QString fault = KvFuzzFileReader(AData, ASize);
    return fault.isEmpty() ? KvFuzzViewLoader(AData, ASize) : fault;
}
