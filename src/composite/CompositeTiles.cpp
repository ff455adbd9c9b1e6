#include "composite/CompositeTiles.h"

#include <QCollator>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <memory>
#include <utility>

#include "composite/grid/Composer.h"
#include "composite/DecodeAhead.h"
#include "composite/ProgressSink.h"
#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/ImageSource.h"
#include "document/LayoutText.h"
#include "global/Path.h"
#include "global/Str.h"
#include "render/DocRenderer.h"
#include "render/LayerPaint.h"
#include "render/PageCompositor.h"

namespace TuCompositeTiles {

namespace {

int GDecodeAheadThreads = std::clamp(QThread::idealThreadCount(), 1, 4);

QChar SeparatorChar(const QString &ASeparator)
{
    return ASeparator.isEmpty() ? QLatin1Char('_') : ASeparator.at(0);
}

QCollator Collator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// A line list cannot carry line breaks; a file name holding one would add lines.
QString OneLine(QString AValue)
{
    AValue.replace(QLatin1Char('\r'), QLatin1Char(' '));
    AValue.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return AValue;
}

} // namespace

QStringList SplitFilename(const QString &AName, const QString &ASeparator)
{
    return TuStr::CommaTextToList(AName, SeparatorChar(ASeparator), QLatin1Char('"'));
}

QStringList OrderPhotos(const QStringList &APhotos, TDocCompImageOrder AOrder, const QString &ASeparator)
{
    QStringList photos = APhotos;
    const QCollator collator = Collator();
    auto less = [&collator](const QString &A, const QString &B) { return collator.compare(A, B) < 0; };
    switch (AOrder) {
    case TDocCompImageOrder::Sequential:
        std::sort(photos.begin(), photos.end(), less);
        break;
    case TDocCompImageOrder::Random:
        TuStr::ShuffleStrings(photos, 0);
        break;
    case TDocCompImageOrder::FilenamePart1:
    case TDocCompImageOrder::FilenamePart2:
    case TDocCompImageOrder::FilenamePart3:
    case TDocCompImageOrder::FilenamePart4: {
        const int part = int(AOrder) - int(TDocCompImageOrder::FilenamePart1);
        // Sorted by "key=path"; the pairs keep the path apart, as a key may hold "=".
        std::vector<std::pair<QString, QString>> keyed;
        keyed.reserve(size_t(photos.size()));
        for (const QString &path : std::as_const(photos)) {
            const QStringList parts = SplitFilename(TuPath::ExtractFileNameWithoutExt(path), ASeparator);
            const QString key = part < parts.size() ? parts.at(part) : QStringLiteral("AAA");
            keyed.emplace_back(key + QLatin1Char('=') + path, path);
        }
        std::sort(keyed.begin(), keyed.end(), [&less](const auto &A, const auto &B) { return less(A.first, B.first); });
        photos.clear();
        for (const auto &entry : keyed)
            photos.append(entry.second);
        break;
    }
    }
    return photos;
}

QString TilePlaceholders(const QString &APath, int ATileNumber, const QString &ASeparator)
{
    QStringList lines;
    auto add = [&lines](const QString &AName, const QString &AValue) {
        lines.append(AName + QLatin1Char('=') + OneLine(AValue));
    };
    add(QStringLiteral("Filename"), APath);
    add(QStringLiteral("FilenameNoPath"), TuPath::ExtractFileName(APath));
    const QString noExt = TuPath::ExtractFileNameWithoutExt(APath);
    add(QStringLiteral("FilenameNoExt"), noExt);
    add(QStringLiteral("FilenameExt"), TuPath::ExtractFileExt(APath));
    add(QStringLiteral("ParentPath"), TuPath::ExtractParentPathname(APath));
    add(QStringLiteral("TileNumber"), QString::number(ATileNumber));
    const QStringList parts = SplitFilename(noExt, ASeparator);
    for (int k = 0; k < parts.size(); ++k)
        add(QStringLiteral("FilenamePart%1").arg(k + 1), parts.at(k));
    return TuStr::LinesToText(lines);
}

int DecodeAheadThreads()
{
    return GDecodeAheadThreads;
}

void SetDecodeAheadThreads(int AThreads)
{
    GDecodeAheadThreads = std::max(0, AThreads);
}

} // namespace TuCompositeTiles

namespace {

using namespace TuCompositeTiles;

// Ends the progress on every way out, also when a tile's error passes.
class TProgressScope
{
public:
    TProgressScope(IProgressSink *ASink, int ATotal) : FSink(ASink)
    {
        if (FSink)
            FSink->Start(CTitle, QStringLiteral("..."), std::max(1, ATotal));
    }
    ~TProgressScope()
    {
        if (FSink)
            FSink->Finish();
    }
    // Hides the progress and lets pending events run.
    void Finish()
    {
        if (IProgressSink *sink = std::exchange(FSink, nullptr)) {
            sink->Finish();
            sink->ProcessEvents();
        }
    }
    TProgressScope(const TProgressScope &) = delete;
    TProgressScope &operator=(const TProgressScope &) = delete;

    bool Cancelled() const { return FSink && FSink->Cancelled(); }
    void Message(const QString &AText) const
    {
        if (FSink) {
            FSink->SetMessage(AText);
            FSink->ProcessEvents();
        }
    }
    void Step() const
    {
        if (FSink) {
            FSink->Step(CRemainingTime.arg(FSink->RemainingTimeText()));
            FSink->ProcessEvents();
        }
    }

private:
    IProgressSink *FSink;
};

// The photos the tiles of ALayer will read, in tile order, with the fit of the image
// layer that reads each, found by loading the tile layout once as every tile does.
// Empty when the layout does not load: the first tile then reports why.
QList<TDecodeAheadQueue::TJob> DecodeJobs(TDocView &AView, const TDocLayer &ALayer, const QStringList &APhotos)
{
    QList<TDecodeAheadQueue::TJob> jobs;
    TDocView scratch;
    // The document's container is only lent, also when loading fails.
    struct TLend
    {
        TDocView &View;
        ~TLend() { View.SetBorrowedFileContainer(nullptr); }
    } lend{scratch};
    try {
        scratch.SetBorrowedFileContainer(AView.FileContainer());
        scratch.FileContainerItemTagStr = ALayer.Hash;
        TStringList sl;
        sl.SetText(ALayer.CompositeTile);
        if (TuLayoutText::IsV2(sl))
            TuLayoutText::ConvertV2(sl);
        scratch.LoadFromSL(sl);
        const double scale =
            TPageCompositor::CaptureScale(scratch.Document()->Width(), scratch.Document()->Height());
        QList<const TDocLayer *> readers;
        for (int i = 0; i < scratch.LayerCount(); ++i) {
            const TDocLayer *layer = scratch.GetLayers(i);
            if (layer->LayerType() == TLayerType::Image && layer->Visible())
                readers.append(layer);
        }
        for (int i = 0; i < APhotos.size() && !readers.isEmpty(); ++i) {
            const QString placeholders = TDocHelper::MergePlaceHolders(
                scratch.Placeholders, TilePlaceholders(APhotos.at(i), i, ALayer.TextSeparator()));
            for (const TDocLayer *layer : std::as_const(readers)) {
                const QString resolved = TDocHelper::ReplacePlaceHoldersIn(placeholders, layer->FileName());
                // Only names made by placeholders are read from disk per tile.
                if (!resolved.isEmpty() && !TuImageSource::SameTextAscii(resolved, layer->FileName()))
                    jobs.append({resolved, TuImageSource::TImageFit::Of(*layer, scale)});
            }
        }
    } catch (...) {
        jobs.clear();
    }
    return jobs;
}

} // namespace

void TuCompositeTiles::UpdateCompositeTiles(TDocView &AView, bool ARenderImagePreview, bool ASilent)
{
    (void)ASilent;
    QList<TDocLayer *> layers;
    int total = 0;
    for (int i = 0; i < AView.LayerCount(); ++i) {
        TDocLayer *layer = AView.GetLayers(i);
        if (layer->LayerType() != TLayerType::Composite)
            continue;
        if (layer->CompositeTile.isEmpty())
            layer->CompositeTile = TuLayoutText::DefaultCompositeTile();
        // The grid as the layer's next paint computes it, so that a file list changed
        // since the last paint already counts.
        TuLayerPaint::UpdateCompositeGrid(*layer);
        total += layer->Composer->Count();
        layers.append(layer);
    }

    TProgressScope progress(AView.ProgressSink, total);
    TDocRenderer renderer;
    int remaining = total;
    for (TDocLayer *layer : std::as_const(layers)) {
        layer->TileBitmapList.clear();
        const QStringList photos = OrderPhotos(layer->FilenameList, layer->ImageOrder, layer->TextSeparator());
        const TComposer &composer = *layer->Composer;
        const int count = composer.Count();
        std::unique_ptr<TDecodeAheadQueue> ahead;
        if (ARenderImagePreview && DecodeAheadThreads() > 0 && !photos.isEmpty()) {
            const QList<TDecodeAheadQueue::TJob> jobs = DecodeJobs(AView, *layer, photos.mid(0, count));
            if (!jobs.isEmpty())
                ahead = std::make_unique<TDecodeAheadQueue>(jobs, DecodeAheadThreads(), 2 * DecodeAheadThreads());
        }
        TuImageSource::TScopedDecodeAhead aheadScope(ahead.get());
        for (int i = 0; i < count; ++i, --remaining) {
            if (!ARenderImagePreview || progress.Cancelled())
                continue;
            progress.Message(CRemainingTiles.arg(remaining));
            QImage tile;
            if (i < photos.size()) {
                renderer.RenderString(layer->CompositeTile, &tile, AView.FileContainer(),
                                      TilePlaceholders(photos.at(i), i, layer->TextSeparator()), layer->Hash);
            } else {
                tile = QImage(std::max(1, TPageCompositor::RoundEven(composer.TileW())),
                              std::max(1, TPageCompositor::RoundEven(composer.TileH())),
                              QImage::Format_ARGB32_Premultiplied);
                tile.fill(QColor::fromRgba(CSilver));
            }
            layer->TileBitmapList.append(tile);
            progress.Step();
        }
        AView.SelectAll(false, false);
        layer->SetIsSelected(true);
    }
    progress.Finish();
    AView.SelectAll(false, false);
    AView.Repaint();
}
