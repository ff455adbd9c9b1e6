// Saving and loading layout files: the layout text followed by the file container.
#include "document/DocViewFile.h"

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutFile.h"
#include "document/LayoutText.h"
#include "document/UndoStringList.h"
#include "global/Errors.h"
#include "global/Str.h"
#include "global/SysTools.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <exception>

namespace {

// Payloads shorter than this hold no image (the older writers stored empty bitmaps so).
constexpr qsizetype CMinImageBytes = 13;

} // namespace

// --- results ----------------------------------------------------------------------

QString TuDocFileText::ShownName(const QString &AFilename)
{
    const QString name = QFileInfo(AFilename).fileName();
    return name.isEmpty() ? AFilename : name;
}

QString TuDocFileText::AsClause(const QString &AReason)
{
    QString clause = AReason.simplified();
    while (clause.endsWith(QLatin1Char('.')))
        clause.chop(1);
    // "Permission denied" reads on as "permission denied"; "PNG ..." stays.
    if (clause.size() > 1 && clause.at(0).isUpper() && !clause.at(1).isUpper())
        clause[0] = clause.at(0).toLower();
    return clause;
}

QString TDocLoadResult::Message() const
{
    const QString name = TuDocFileText::ShownName(Filename);
    switch (Failure) {
    case TDocLoadFailure::None: return QString();
    case TDocLoadFailure::CannotOpen:
        return QStringLiteral("%1 cannot be opened: %2.").arg(name, TuDocFileText::AsClause(Detail));
    case TDocLoadFailure::NotALayout: return QStringLiteral("%1 is not a Kavora layout.").arg(name);
    case TDocLoadFailure::EndsEarly: return QStringLiteral("%1 is damaged: it ends early.").arg(name);
    case TDocLoadFailure::NewerVersion: return QStringLiteral("%1 was made by a newer version of Kavora.").arg(name);
    case TDocLoadFailure::BadValue: return QStringLiteral("%1 is damaged: a setting in it cannot be read.").arg(name);
    case TDocLoadFailure::BadContainer:
        return QStringLiteral("%1 is damaged: its list of embedded files cannot be read.").arg(name);
    case TDocLoadFailure::BadImage:
        return QStringLiteral("%1 is damaged: an embedded picture cannot be read.").arg(name);
    }
    return QString();
}

bool TDocLoadResult::DetailHelps() const
{
    return !Detail.isEmpty() && (Failure == TDocLoadFailure::BadValue || Failure == TDocLoadFailure::BadContainer ||
                                 Failure == TDocLoadFailure::BadImage);
}

TDocLoadResult TDocLoadResult::Fail(const QString &AFilename, TDocLoadFailure AFailure, const QString &ADetail)
{
    return {TDocLoadStatus::Failed, AFailure, AFilename, ADetail};
}

QString TDocSaveResult::Message() const
{
    if (Saved || Cancelled)
        return QString();
    return QStringLiteral("%1 cannot be saved: %2.")
        .arg(TuDocFileText::ShownName(Filename), TuDocFileText::AsClause(Detail));
}

TDocSaveResult TDocSaveResult::Fail(const QString &AFilename, const QString &ADetail)
{
    return {false, AFilename, ADetail};
}

// --- saving -----------------------------------------------------------------------

void TDocView::FileContainerClean()
{
    // Another document's files: what its other layers use is unknown here.
    if (FileContainerBorrowed())
        return;
    QStringList keep;
    for (int i = 0; i < LayerCount(); ++i) {
        const TDocLayer *layer = GetLayers(i);
        switch (layer->LayerType()) {
        case TLayerType::Image: {
            // A name made by placeholders is read from disk and never embedded.
            const QString replaced = layer->FilenameReplaced();
            if (TuStr::IsSame(replaced, layer->FileName(), true))
                keep.append(replaced);
            break;
        }
        case TLayerType::Composite:
            keep.append(QStringLiteral("composite_%1.png").arg(layer->Hash));
            break;
        default:
            break;
        }
    }
    FileContainer()->DeleteUnlisted(FileContainerItemTagStr, keep);
}

TDocSaveResult TDocView::SaveToFile(const QString &AFilename)
{
    FileContainerClean();
    // The file is made in memory first: where the writer has to write in place, only a
    // failing write may then spoil the previous file.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (TDocSaveResult result = SaveToStream(buffer, AFilename); !result)
            return result;
    }
    // Only a complete file replaces the previous one; the writer discards the rest.
    try {
        TKvLayoutFile::SaveBytesToFile(bytes, AFilename);
    } catch (const EKvFileError &e) {
        return TDocSaveResult::Fail(AFilename, e.SystemReason());
    } catch (...) {
        return TDocSaveResult::Fail(AFilename, EKvError::CurrentReason());
    }
    return {true, AFilename, {}};
}

TDocSaveResult TDocView::SaveToStream(QIODevice &AStream, const QString &AFilename)
{
    try {
        const QString text = SaveToText(false, false);
        FileContainer()->SaveToStream(AStream, text);
        return {true, AFilename, {}};
    } catch (...) {
        return TDocSaveResult::Fail(AFilename, EKvError::CurrentReason());
    }
}

// --- loading ----------------------------------------------------------------------

TDocLoadResult TDocView::LoadFromFile(const QString &AFilename)
{
    const QFileInfo info(AFilename);
    if (!info.exists())
        return TDocLoadResult::Fail(AFilename, TDocLoadFailure::CannotOpen, QStringLiteral("the file does not exist"));
    if (info.isDir())
        return TDocLoadResult::Fail(AFilename, TDocLoadFailure::CannotOpen, QStringLiteral("it is a folder"));
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return TDocLoadResult::Fail(AFilename, TDocLoadFailure::CannotOpen, file.errorString());
    const TDocLoadResult result = LoadFromStream(file, AFilename);
    if (!result.Failed())
        UndoClear();
    return result;
}

namespace {

// The stages of reading a file, for what a failure in each means.
enum class TReadStage { Text, Container, Images };

// One length-prefixed payload of an older file; data that stops short ends early.
void ReadV2Payload(QIODevice &AStream, QByteArray &AData)
{
    const QByteArray length = AStream.peek(4);
    if (length.size() < 4 || qFromLittleEndian<qint32>(length.constData()) > AStream.bytesAvailable() - 4)
        throw EKvEndsEarly(QStringLiteral("an image of the older format is cut off"));
    TuSysTools::ReadStreamFromStream(AStream, AData);
}

// The images stored after a KvLayout_v2 text: two page images, then one payload per
// layer from the top-most down. Image layers with a plain file name keep theirs in
// the container under that name.
void ReadV2Images(TDocView &AView, QIODevice &AStream)
{
    QByteArray data;
    ReadV2Payload(AStream, data);
    ReadV2Payload(AStream, data);
    for (int i = AView.LayerCount() - 1; i >= 0; --i) {
        TDocLayer *layer = AView.GetLayers(i);
        ReadV2Payload(AStream, data);
        if (layer->LayerType() != TLayerType::Image || layer->FileName().contains(QLatin1Char('[')))
            continue;
        // An item without an image would only fail at the next paint: the layer then
        // looks for its file instead, as a layer whose image was never stored.
        if (data.size() < CMinImageBytes)
            continue;
        layer->Bitmap = TuSysTools::DecodeImage(data);
        TFileItem *item = AView.FileContainer()->Add();
        item->TagStr = AView.FileContainerItemTagStr;
        item->Filename = layer->FileName();
        item->Stream = data;
    }
}

// Reads a checked file into AView (its layers are replaced); throws on what cannot be
// read, telling in AStage where.
void ReadLayout(TDocView &AView, const QByteArray &ABytes, const QString &AVersion, TReadStage &AStage)
{
    QBuffer stream;
    stream.setData(ABytes);
    stream.open(QIODevice::ReadOnly);
    AStage = TReadStage::Text;
    AView.Clear(false, true, true);
    const QString text = TuSysTools::ReadStringFromStreamZeroTerminated(stream);
    if (AVersion == TKvLayoutFile::VersionV2) {
        // Items left from before (a page whose layers were all deleted) would be
        // found first under the names the v2 images get.
        AView.FileContainer()->Clear();
        TStringList sl;
        sl.SetText(text);
        TuLayoutText::ConvertV2(sl);
        AView.LoadFromSL(sl);
        AStage = TReadStage::Images;
        ReadV2Images(AView, stream);
    } else {
        // The container first: composite layers take their previews from it.
        AStage = TReadStage::Container;
        const QString header = TuSysTools::ReadStringFromStreamZeroTerminated(stream);
        AView.FileContainer()->ReadHeaderAndPayloads(header, stream);
        AStage = TReadStage::Text;
        AView.LoadFromText(text, false);
    }
}

TDocLoadResult ReadFailure(const QString &AFilename, TReadStage AStage)
{
    TDocLoadFailure failure = TDocLoadFailure::BadValue;
    try {
        throw;
    } catch (const EKvEndsEarly &) {
        failure = TDocLoadFailure::EndsEarly;
    } catch (...) {
        failure = AStage == TReadStage::Container ? TDocLoadFailure::BadContainer
                  : AStage == TReadStage::Images  ? TDocLoadFailure::BadImage
                                                  : TDocLoadFailure::BadValue;
    }
    return TDocLoadResult::Fail(AFilename, failure, EKvError::CurrentReason());
}

} // namespace

TDocLoadResult TDocView::LoadFromStream(QIODevice &AStream, const QString &AFilename)
{
    // A file brings its own container; the lender's files are not this view's to replace.
    if (FileContainerBorrowed())
        return TDocLoadResult::Fail(AFilename, TDocLoadFailure::CannotOpen,
                                    QStringLiteral("this layout uses another document's files"));
    QByteArray bytes;
    try {
        if (!AStream.isSequential() && !AStream.seek(0))
            throw EKvError(QStringLiteral("cannot go to the start"));
        bytes = AStream.readAll();
    } catch (...) {
        return TDocLoadResult::Fail(AFilename, TDocLoadFailure::CannotOpen, EKvError::CurrentReason());
    }
    const TKvLayoutFile::TCheck check = TKvLayoutFile::Check(bytes);
    if (check.Failure != TDocLoadFailure::None)
        return TDocLoadResult::Fail(AFilename, check.Failure, check.Detail);

    // A trial on a view of its own first: a file that does not read leaves this
    // document exactly as it was.
    TReadStage stage = TReadStage::Text;
    try {
        TDocView trial;
        trial.FileContainerItemTagStr = FileContainerItemTagStr;
        trial.DefaultPlaceholders = DefaultPlaceholders;
        ReadLayout(trial, bytes, check.Version, stage);
    } catch (...) {
        return ReadFailure(AFilename, stage);
    }
    const TDocLoadResult opened{check.Version == TKvLayoutFile::VersionV2 ? TDocLoadStatus::OpenedOlderVersion
                                                                           : TDocLoadStatus::Opened,
                                TDocLoadFailure::None, AFilename, {}};
    try {
        ReadLayout(*this, bytes, check.Version, stage);
        InitView(false);
        return opened;
    } catch (...) {
        // What read once and not again (memory ran out): nothing half-read stays.
        const TDocLoadResult failed = ReadFailure(AFilename, stage);
        Clear(false, false, false);
        UndoList()->Clear();
        FileContainer()->Clear();
        InitView(false);
        return failed;
    }
}
