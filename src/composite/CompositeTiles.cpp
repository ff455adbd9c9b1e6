#include "composite/CompositeTiles.h"

#include <QCollator>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <memory>
#include <utility>

#include "grid/Composer.h"
#include "composite/DecodeAhead.h"
#include "global/ProgressSink.h"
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

TTilePlan FilenameTiles(const TDocLayer &ALayer)
{
    TTilePlan tiles;
    tiles.Layout = ALayer.CompositeTile;
    tiles.Photos = OrderPhotos(ALayer.FilenameList, ALayer.ImageOrder, ALayer.TextSeparator());
    for (int i = 0; i < tiles.Photos.size(); ++i)
        tiles.Placeholders.append(TilePlaceholders(tiles.Photos.at(i), i, ALayer.TextSeparator()));
    return tiles;
}

// ALayout with every name of ANames in its placeholder list, empty: the renderer's
// merge deletes a name given with an empty value, so empty values go into the layout
// once and only the others are merged per tile.
QString WithEmptyValues(const QString &ALayout, const QStringList &ANames)
{
    if (ANames.isEmpty())
        return ALayout;
    TStringList sl;
    sl.SetText(ALayout);
    if (TuLayoutText::IsV2(sl))
        TuLayoutText::ConvertV2(sl);
    QStringList empty;
    for (const QString &name : ANames)
        empty.append(name + QLatin1Char('='));
    const QString list = TuStr::Unescape(sl.Value(QStringLiteral("Placeholders")));
    sl.SetValue(QStringLiteral("Placeholders"),
                TuStr::Escape(TDocHelper::SetPlaceHolders(list, TuStr::LinesToText(empty))));
    return sl.Text();
}

} // namespace

TuCompositeTiles::TTilePlan TuCompositeTiles::PlanTiles(const TDocLayer &ALayer, const QList<TTileSource> &ASources)
{
    TTilePlan tiles;
    QStringList names;
    QList<QStringList> filled;
    for (const TTileSource &source : ASources) {
        QStringList lines;
        for (const QString &line : TuStr::TextToLines(source.Values)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString name = line.left(eq);
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
            if (eq + 1 < line.size())
                lines.append(line);
        }
        filled.append(lines);
    }
    tiles.Layout = WithEmptyValues(ALayer.CompositeTile, names);
    for (int i = 0; i < ASources.size(); ++i) {
        tiles.Photos.append(ASources.at(i).Photo);
        tiles.Placeholders.append(TuStr::LinesToText(filled.at(i)) +
                                  TilePlaceholders(ASources.at(i).Photo, i, ALayer.TextSeparator()));
    }
    return tiles;
}

namespace {

// The photos the tiles of ALayer will read, in tile order, with the fit of the image
// layer that reads each, found by loading the tile layout once as every tile does.
// Empty when the layout does not load: the first tile then reports why.
QList<TDecodeAheadQueue::TJob> DecodeJobs(TDocView &AView, const TDocLayer &ALayer, const TTilePlan &ATiles,
                                          int ACount)
{
    QList<TDecodeAheadQueue::TJob> jobs;
    try {
        TTileView tile(AView, ALayer, ATiles.Layout);
        TDocView &scratch = tile.View();
        const double scale =
            TPageCompositor::CaptureScale(scratch.Document()->Width(), scratch.Document()->Height());
        QList<const TDocLayer *> readers;
        for (int i = 0; i < scratch.LayerCount(); ++i) {
            const TDocLayer *layer = scratch.GetLayers(i);
            if (layer->LayerType() == TLayerType::Image && layer->Visible())
                readers.append(layer);
        }
        const int count = std::min(ACount, int(ATiles.Photos.size()));
        for (int i = 0; i < count && !readers.isEmpty(); ++i) {
            const QString placeholders = TDocHelper::MergePlaceHolders(scratch.Placeholders, ATiles.Placeholders.at(i));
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

// Prepares every composite layer: from ASources when given, else from each layer's
// own photos in its order.
void PrepareTiles(TDocView &AView, bool ARenderImagePreview, const QList<TTileSource> *ASources)
{
    QList<TDocLayer *> layers;
    int total = 0;
    for (int i = 0; i < AView.LayerCount(); ++i) {
        TDocLayer *layer = AView.GetLayers(i);
        if (layer->LayerType() != TLayerType::Composite)
            continue;
        if (layer->CompositeTile.isEmpty())
            layer->CompositeTile = TuLayoutText::DefaultCompositeTile();
        if (ASources) {
            layer->FilenameList.clear();
            for (const TTileSource &source : *ASources)
                layer->FilenameList.append(source.Photo);
        }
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
        const TTilePlan tiles = ASources ? PlanTiles(*layer, *ASources) : FilenameTiles(*layer);
        const TComposer &composer = *layer->Composer;
        const int count = composer.Count();
        std::unique_ptr<TDecodeAheadQueue> ahead;
        if (ARenderImagePreview && DecodeAheadThreads() > 0 && !tiles.Photos.isEmpty()) {
            const QList<TDecodeAheadQueue::TJob> jobs = DecodeJobs(AView, *layer, tiles, count);
            if (!jobs.isEmpty())
                ahead = std::make_unique<TDecodeAheadQueue>(jobs, DecodeAheadThreads(), 2 * DecodeAheadThreads());
        }
        TuImageSource::TScopedDecodeAhead aheadScope(ahead.get());
        for (int i = 0; i < count; ++i, --remaining) {
            if (!ARenderImagePreview || progress.Cancelled())
                continue;
            progress.Message(CRemainingTiles.arg(remaining));
            QImage tile;
            if (i < tiles.Photos.size()) {
                renderer.RenderString(tiles.Layout, &tile, AView.FileContainer(), tiles.Placeholders.at(i),
                                      layer->Hash);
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

} // namespace

TuCompositeTiles::TTileView::TTileView(TDocView &ADocument, const TDocLayer &ALayer, const QString &ALayout)
    : FView(std::make_unique<TDocView>())
{
    FView->SetBorrowedFileContainer(ADocument.FileContainer());
    FView->FileContainerItemTagStr = ALayer.Hash;
    try {
        TStringList sl;
        sl.SetText(ALayout);
        if (TuLayoutText::IsV2(sl))
            TuLayoutText::ConvertV2(sl);
        FView->LoadFromSL(sl);
    } catch (...) {
        FView->SetBorrowedFileContainer(nullptr);
        throw;
    }
}

TuCompositeTiles::TTileView::~TTileView()
{
    FView->SetBorrowedFileContainer(nullptr);
}

void TuCompositeTiles::UpdateCompositeTiles(TDocView &AView, bool ARenderImagePreview, bool ASilent)
{
    (void)ASilent;
    PrepareTiles(AView, ARenderImagePreview, nullptr);
}

void TuCompositeTiles::UpdateCompositeTiles(TDocView &AView, const QList<TTileSource> &ASources)
{
    PrepareTiles(AView, true, &ASources);
}
