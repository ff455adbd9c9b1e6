// Saving and loading layout files: the layout text followed by the file container.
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
#include <exception>

namespace {

const QString CSaveError = QStringLiteral("Error in procedure TDocView.SaveToStream");
const QString CLoadError = QStringLiteral("Error in procedure TDocView.LoadFromStream");
const QString CVersionMessage = QStringLiteral("This version of layoutfile is not supported.");

// Payloads shorter than this hold no image (the older writers stored empty bitmaps so).
constexpr qsizetype CMinImageBytes = 13;

void Notify(const TDocView &AView, const QString &AMessage, const QString &AReason)
{
    if (AView.OnMessage)
        AView.OnMessage(AMessage, AReason);
}

} // namespace

void TDocView::FileContainerClean()
{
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

bool TDocView::SaveToFile(const QString &AFilename)
{
    UndoClear();
    FileContainerClean();
    // The file is made in memory first: where the writer has to write in place, only a
    // failing write may then spoil the previous file.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!SaveToStream(buffer, AFilename))
            return false;
    }
    // Only a complete file replaces the previous one; the writer discards the rest.
    TKvSafeFileWriter writer(AFilename);
    try {
        TuSysTools::WriteBytes(writer.Device(), bytes);
        writer.Commit();
    } catch (...) {
        Notify(*this, CSaveError, EKvError::CurrentReason());
        return false;
    }
    return true;
}

bool TDocView::SaveToStream(QIODevice &AStream, const QString &AFilename)
{
    try {
        const QString text = SaveToText(false, false);
        FileContainer()->SaveToStream(AStream, text);
        return true;
    } catch (...) {
        const QString reason = EKvError::CurrentReason();
        Notify(*this, CSaveError, AFilename.isEmpty() ? reason : AFilename + QStringLiteral(": ") + reason);
        return false;
    }
}

bool TDocView::LoadFromFile(const QString &AFilename)
{
    UndoClear();
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("Cannot open file \"%1\": %2").arg(AFilename, file.errorString()));
    return LoadFromStream(file, AFilename);
}

namespace {

// The images stored after a KvLayout_v2 text: two page images, then one payload per
// layer from the top-most down. Image layers with a plain file name keep theirs in
// the container under that name.
void ReadV2Images(TDocView &AView, QIODevice &AStream)
{
    QByteArray data;
    TuSysTools::ReadStreamFromStream(AStream, data);
    TuSysTools::ReadStreamFromStream(AStream, data);
    for (int i = AView.LayerCount() - 1; i >= 0; --i) {
        TDocLayer *layer = AView.GetLayers(i);
        TuSysTools::ReadStreamFromStream(AStream, data);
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

} // namespace

bool TDocView::LoadFromStream(QIODevice &AStream, const QString &AFilename)
{
    bool result = false;
    try {
        Clear(false, true, true);
        const QString text = TKvLayoutFile::ReadLayoutText(AStream);
        const QString version = TKvLayoutFile::VersionOf(text);
        if (version == TuLayoutText::CVersionV2) {
            result = true;
            // Items left from before (a page whose layers were all deleted) would be
            // found first under the names the v2 images get.
            FileContainer()->Clear();
            TStringList sl;
            sl.SetText(text);
            TuLayoutText::ConvertV2(sl);
            LoadFromSL(sl);
            ReadV2Images(*this, AStream);
        } else if (version == TuLayoutText::CVersion) {
            // The container first: composite layers take their previews from it.
            const QString header = TuSysTools::ReadStringFromStreamZeroTerminated(AStream);
            FileContainer()->ReadHeaderAndPayloads(header, AStream);
            LoadFromText(text, false);
        } else {
            const QString reason = version.isEmpty()
                                       ? QStringLiteral("the file names no layout version")
                                       : QStringLiteral("the file's version is \"%1\"").arg(version.left(64));
            Notify(*this, CVersionMessage, AFilename.isEmpty() ? reason : AFilename + QStringLiteral(": ") + reason);
        }
        InitView(false);
    } catch (...) {
        const QString reason = EKvError::CurrentReason();
        // Nothing half-read stays: no layers, no snapshots, no stored files.
        Clear(false, false, false);
        UndoList()->Clear();
        FileContainer()->Clear();
        InitView(false);
        Notify(*this, CLoadError, AFilename.isEmpty() ? reason : AFilename + QStringLiteral(": ") + reason);
    }
    return result;
}
