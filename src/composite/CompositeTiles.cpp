/*
 * Plans and drives the preparation of composite-layer tiles. Photos are ordered by path or by a
 * file-name part, or shuffled by a per-layer seed kept in a process-wide table. Each tile gets
 * Name=Value lines made from its photo's file name, plus the page values its tile layout uses.
 * TilesKey hashes every input so that IsStale can tell when a layer must be redone. The update
 * functions build a TTileJob over the view and run it through RunHere, which hands finished tiles
 * to the view at most every 100 ms and rethrows the job's error; TTileView lends the document's
 * container to a private view while one tile layout loads.
 */
#include "composite/CompositeTiles.h"

#include <QCollator>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "composite/TileCache.h"
#include "composite/TileJob.h"
#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "global/Errors.h"
#include "global/Path.h"
#include "global/Str.h"
#include "global/StringList.h"
#include "render/LayerPaint.h"

namespace TuCompositeTiles {

namespace {

// The core count clamped to 1..4, so 8 cores give 4; it is atomic because preparations read it
// from any thread.
std::atomic<int> GDecodeAheadThreads{std::clamp(QThread::idealThreadCount(), 1, 4)};

// The seed of each Random layer's last order, by the layer's hash: preparing again
// after an undo or an edit keeps the order (and so the tiles), only an explicit
// preparation shuffles anew.
std::mutex GSeedMutex;
// Guarded by GSeedMutex; this file only inserts into it, so a layer's seed lasts for the process.
QHash<QString, quint32> GShuffleSeeds;

// An empty separator falls back to '_', and only the first character of a longer one counts, so
// "-+" cuts at '-'.
QChar SeparatorChar(const QString &ASeparator)
{
    return ASeparator.isEmpty() ? QLatin1Char('_') : ASeparator.at(0);
}

// One case-insensitive collation of the current locale for every sort in OrderPhotos, so paths and
// name parts compare alike.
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

QStringList OrderPhotos(const QStringList &APhotos, TDocCompImageOrder AOrder, const QString &ASeparator,
                        quint32 ASeed)
{
    QStringList photos = APhotos;
    const QCollator collator = Collator();
    auto less = [&collator](const QString &A, const QString &B) { return collator.compare(A, B) < 0; };
    switch (AOrder) {
    case TDocCompImageOrder::Sequential:
        std::sort(photos.begin(), photos.end(), less);
        break;
    case TDocCompImageOrder::Random: {
        // n swaps of two random entries.
        const int n = int(photos.size());
        // A zero seed draws a fresh one, forced nonzero by the | 1u; the same nonzero seed and
        // list always give the same order, which ShuffleSeed relies on.
        QRandomGenerator random(ASeed != 0 ? ASeed : QRandomGenerator::global()->generate() | 1u);
        // Both positions are drawn independently, so an entry may swap with itself; lists of 0 or
        // 1 entries stay unchanged.
        for (int k = 0; n >= 2 && k < n; ++k)
            photos.swapItemsAt(int(random.bounded(n)), int(random.bounded(n)));
        break;
    }
    case TDocCompImageOrder::FilenamePart1:
    case TDocCompImageOrder::FilenamePart2:
    case TDocCompImageOrder::FilenamePart3:
    case TDocCompImageOrder::FilenamePart4: {
        // Relies on the four FilenamePart enumerators being consecutive: FilenamePart3 gives part
        // index 2.
        const int part = int(AOrder) - int(TDocCompImageOrder::FilenamePart1);
        // Sorted by "key=path"; the pairs keep the path apart, as a key may hold "=".
        std::vector<std::pair<QString, QString>> keyed;
        keyed.reserve(size_t(photos.size()));
        for (const QString &path : std::as_const(photos)) {
            const QStringList parts = SplitFilename(TuPath::ExtractFileNameWithoutExt(path), ASeparator);
            // For example, part index 2 of "smith_anna" with "_" does not exist, so that photo
            // sorts under "AAA".
            const QString key = part < parts.size() ? parts.at(part) : QStringLiteral("AAA");
            // Appending "=path" breaks ties between equal keys by the path.
            keyed.emplace_back(key + QLatin1Char('=') + path, path);
        }
        // Compares only the combined key; the second element is carried along to rebuild the list.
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
        // Each value is flattened to one line, so the joined text keeps exactly one Name=Value per
        // line.
        lines.append(AName + QLatin1Char('=') + OneLine(AValue));
    };
    add(QStringLiteral("Filename"), APath);
    add(QStringLiteral("FilenameNoPath"), TuPath::ExtractFileName(APath));
    const QString noExt = TuPath::ExtractFileNameWithoutExt(APath);
    add(QStringLiteral("FilenameNoExt"), noExt);
    add(QStringLiteral("FilenameExt"), TuPath::ExtractFileExt(APath));
    add(QStringLiteral("ParentPath"), TuPath::ExtractParentPathname(APath));
    // PlanTiles passes the tile's index, so TileNumber counts from 0.
    add(QStringLiteral("TileNumber"), QString::number(ATileNumber));
    const QStringList parts = SplitFilename(noExt, ASeparator);
    // Parts count from 1: "smith_anna.jpg" with "_" adds FilenamePart1=smith and
    // FilenamePart2=anna.
    for (int k = 0; k < parts.size(); ++k)
        add(QStringLiteral("FilenamePart%1").arg(k + 1), parts.at(k));
    return TuStr::LinesToText(lines);
}

int DecodeAheadThreads()
{
    return GDecodeAheadThreads.load();
}

void SetDecodeAheadThreads(int AThreads)
{
    // A negative count becomes 0, which decodes each photo when its tile renders.
    GDecodeAheadThreads = std::max(0, AThreads);
}

quint32 ShuffleSeed(const QString &AHash, bool ANew)
{
    std::lock_guard<std::mutex> lock(GSeedMutex);
    auto found = GShuffleSeeds.find(AHash);
    // The stored seed is kept unless ANew. ANew or a first call draws a new nonzero seed, which
    // OrderPhotos would otherwise read as "no seed", and stores it over any old one.
    if (found != GShuffleSeeds.end() && !ANew)
        return found.value();
    const quint32 seed = QRandomGenerator::global()->generate() | 1u;
    GShuffleSeeds.insert(AHash, seed);
    return seed;
}

QString ProblemText(const TPhotoProblem &AProblem)
{
    switch (AProblem.Kind) {
    case TPhotoProblem::TKind::Unreadable:
        return QStringLiteral("photo \"%1\" cannot be read (%2)").arg(AProblem.File, AProblem.Reason);
    case TPhotoProblem::TKind::Damaged:
        return QStringLiteral("photo \"%1\" is damaged (%2)").arg(AProblem.File, AProblem.Reason);
    case TPhotoProblem::TKind::Turned:
        return QStringLiteral("photo \"%1\" is stored rotated (EXIF %2)").arg(AProblem.File, AProblem.Reason);
    case TPhotoProblem::TKind::Face:
        return QStringLiteral("photo \"%1\": %2").arg(AProblem.File, AProblem.Reason);
    }
    // Reached only for a Kind value outside the four enumerators.
    return QString();
}

namespace {

// Kept in the order of TPhotoProblem::TKind, because both functions below index it by the
// enumerator's integer value.
const char *const CProblemKeys[] = {"unreadable", "damaged", "turned", "face"};

} // namespace

QString ProblemKindKey(TPhotoProblem::TKind AKind)
{
    // AKind must be one of the four kinds; the index is not checked.
    return QString::fromLatin1(CProblemKeys[int(AKind)]);
}

bool ProblemKindFromKey(const QString &AKey, TPhotoProblem::TKind &AKind)
{
    // An exact, case-sensitive match; AKind is left untouched when no word matches.
    for (int i = 0; i < int(std::size(CProblemKeys)); ++i)
        if (AKey == QLatin1String(CProblemKeys[i])) {
            AKind = TPhotoProblem::TKind(i);
            return true;
        }
    return false;
}

QStringList ProblemFiles(const QList<TPhotoProblem> &AProblems, TPhotoProblem::TKind AKind)
{
    QStringList files;
    for (const TPhotoProblem &problem : AProblems)
        if (problem.Kind == AKind && !files.contains(problem.File))
            files.append(problem.File);
    return files;
}

QString PageValuesFor(const TDocLayer &ALayer, const QString &ALayout)
{
    // A layer without a document has no page values.
    if (!ALayer.DocView)
        return QString();
    QStringList lines;
    for (const QString &line : TuStr::TextToLines(ALayer.DocView->Placeholders)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without a name (no '=' or '=' first) and lines with an empty value, since
        // the renderer's merge would delete a name given empty.
        if (eq <= 0 || eq + 1 >= line.size())
            continue;
        // The layout's use of "[Name]" is matched ignoring case, so "School=Oak" is kept for a
        // layout holding "[school]".
        if (ALayout.contains(QLatin1Char('[') + line.left(eq) + QLatin1Char(']'), Qt::CaseInsensitive))
            lines.append(line);
    }
    return TuStr::LinesToText(lines);
}

} // namespace TuCompositeTiles

namespace {

using namespace TuCompositeTiles;

// ALayout with every name of ANames in its placeholder list, empty: the renderer's
// merge deletes a name given with an empty value, so empty values go into the layout
// once and only the others are merged per tile.
QString WithEmptyValues(const QString &ALayout, const QStringList &ANames)
{
    // With no names the layout text is returned as it came, unparsed.
    if (ANames.isEmpty())
        return ALayout;
    TStringList sl;
    sl.SetText(ALayout);
    // Converted first, as TTileView does before loading, so the Placeholders entry is read from
    // the same form.
    if (TuLayoutText::IsV2(sl))
        TuLayoutText::ConvertV2(sl);
    QStringList empty;
    for (const QString &name : ANames)
        empty.append(name + QLatin1Char('='));
    // The placeholder list is stored escaped inside the layout text; it is unescaped for merging
    // and escaped back.
    const QString list = TuStr::Unescape(sl.Value(QStringLiteral("Placeholders")));
    sl.SetValue(QStringLiteral("Placeholders"),
                TuStr::Escape(TDocHelper::SetPlaceHolders(list, TuStr::LinesToText(empty))));
    return sl.Text();
}

void AddToKey(QCryptographicHash &AHash, const QString &AText)
{
    AHash.addData(AText.toUtf8());
    // A 0x1F separator after each part keeps neighbouring parts apart: "ab" then "c" hashes
    // differently from "a" then "bc".
    AHash.addData(QByteArrayView("\x1F", 1));
}

} // namespace

QString TuCompositeTiles::TileLayoutOf(const TDocLayer &ALayer)
{
    // The tile layout is unchanged unless the page has AutoOrient; then AutoOrient is set in the
    // tile layout too, and TilesKey sees the difference.
    if (!ALayer.DocView || !ALayer.DocView->AutoOrient)
        return ALayer.CompositeTile;
    TStringList sl;
    sl.SetText(ALayer.CompositeTile);
    sl.SetValue(QStringLiteral("AutoOrient"), TuStr::BoolToStr(true));
    return sl.Text();
}

int TuCompositeTiles::SetTileFaceAlign(TDocView &AView, bool AOn, const TFaceAlignParams &AParams)
{
    int photos = 0;
    for (int i = 0; i < AView.LayerCount(); ++i) {
        TDocLayer *layer = AView.GetLayers(i);
        if (layer->LayerType() != TLayerType::Composite)
            continue;
        // An empty tile layout is replaced by the default, and that stays in the layer even when
        // no image changes.
        if (layer->CompositeTile.isEmpty())
            layer->CompositeTile = TuLayoutText::DefaultCompositeTile();
        // Only the text changes: its pictures are neither needed nor touched.
        TDocView tile;
        tile.LoadFromText(layer->CompositeTile, false);
        int changed = 0;
        for (int k = 0; k < tile.LayerCount(); ++k) {
            TDocLayer *image = tile.GetLayers(k);
            // Only image layers whose file name holds '[' count as tile photos, since they read
            // their picture through a placeholder.
            if (image->LayerType() != TLayerType::Image || !image->FileName().contains(QLatin1Char('[')))
                continue;
            ++photos;
            // Every such image is counted. One is rewritten only when its switch or, while on, its
            // parameters differ; turning off also resets the parameters to the defaults.
            if (image->FaceAlign != AOn || (AOn && image->FaceParams != AParams)) {
                image->FaceAlign = AOn;
                image->FaceParams = AOn ? AParams : TFaceAlignParams();
                ++changed;
            }
        }
        // The text is saved back only on a change, so untouched layers keep their exact text and
        // therefore their TilesKey.
        if (changed > 0)
            layer->CompositeTile = tile.SaveToText(false, false);
    }
    return photos;
}

TuCompositeTiles::TTilePlan TuCompositeTiles::PlanTiles(const TDocLayer &ALayer)
{
    TTilePlan tiles;
    tiles.Layout = TileLayoutOf(ALayer);
    tiles.Photos = OrderPhotos(ALayer.FilenameList, ALayer.ImageOrder, ALayer.TextSeparator(),
                               ALayer.ImageOrder == TDocCompImageOrder::Random ? ShuffleSeed(ALayer.Hash, false) : 0);
    // Page values come first in each tile's lines, so that the tile's own file-name values, merged
    // after them, take precedence.
    const QString page = PageValuesFor(ALayer, tiles.Layout);
    for (int i = 0; i < tiles.Photos.size(); ++i)
        tiles.Placeholders.append(page + TilePlaceholders(tiles.Photos.at(i), i, ALayer.TextSeparator()));
    return tiles;
}

TuCompositeTiles::TTilePlan TuCompositeTiles::PlanTiles(const TDocLayer &ALayer, const QList<TTileSource> &ASources)
{
    TTilePlan tiles;
    QStringList names;
    QList<QStringList> filled;
    for (const TTileSource &source : ASources) {
        QStringList lines;
        for (const QString &line : TuStr::TextToLines(source.Values)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Lines without a name are dropped. Each name is collected once across all sources,
            // ignoring case, even when every value of it is empty.
            if (eq <= 0)
                continue;
            const QString name = line.left(eq);
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
            // Only non-empty values are merged per tile; empty ones come from the layout's own
            // list, as WithEmptyValues explains.
            if (eq + 1 < line.size())
                lines.append(line);
        }
        filled.append(lines);
    }
    tiles.Layout = WithEmptyValues(TileLayoutOf(ALayer), names);
    const QString page = PageValuesFor(ALayer, ALayer.CompositeTile);
    for (int i = 0; i < ASources.size(); ++i) {
        tiles.Photos.append(ASources.at(i).Photo);
        // Order per tile: page values, source values, then file-name values; later lines win, so a
        // file-name value overrides a source value of the same name.
        tiles.Placeholders.append(page + TuStr::LinesToText(filled.at(i)) +
                                  TilePlaceholders(ASources.at(i).Photo, i, ALayer.TextSeparator()));
    }
    return tiles;
}

QByteArray TuCompositeTiles::TilesKey(const TDocLayer &ALayer, const QList<TTileSource> *ASources)
{
    // Other layers get an empty key, and IsStale never compares it.
    if (ALayer.LayerType() != TLayerType::Composite)
        return QByteArray();
    QCryptographicHash key(QCryptographicHash::Sha1);
    // A fixed leading tag, so a key built by another scheme with a different tag cannot match.
    AddToKey(key, QStringLiteral("KvTiles1"));
    AddToKey(key, ALayer.Hash);
    AddToKey(key, TileLayoutOf(ALayer));
    AddToKey(key, QString::number(int(ALayer.ImageOrder)) + ALayer.TextSeparator());
    // Nine significant digits, so that any ordinary resize of the layer changes the key.
    AddToKey(key, QString::number(ALayer.Width(), 'g', 9) + QLatin1Char('x') + QString::number(ALayer.Height(), 'g', 9));
    auto addPhoto = [&key](const QString &APhoto) {
        // The photo's stamp stands for its name, size and modification time, so editing a photo on
        // disk makes the layer stale.
        key.addData(TuTileCache::FileStamp(APhoto));
        key.addData(QByteArrayView("\x1F", 1));
    };
    if (ASources) {
        // The "sources" marker keeps a data-driven key apart from a photo-list key over the same
        // photos.
        AddToKey(key, QStringLiteral("sources"));
        for (const TTileSource &source : *ASources) {
            addPhoto(source.Photo);
            AddToKey(key, source.Values);
        }
    } else {
        // The list order is hashed as stored; the order setting itself was added above.
        for (const QString &photo : ALayer.FilenameList)
            addPhoto(photo);
    }
    AddToKey(key, PageValuesFor(ALayer, ALayer.CompositeTile));
    // The pictures kept for the tile layout, and the stored preview that shapes the grid.
    if (const TFileContainer *container = ALayer.DocView ? ALayer.DocView->FileContainer() : nullptr) {
        const QString preview = TuLayerPaint::PreviewName(ALayer);
        for (int i = 0; i < container->Count(); ++i) {
            const TFileItem *item = container->Items(i);
            // Items tagged with the layer's hash, or named as its preview, each add their tag,
            // name, byte size and a qHash of their bytes.
            if (item->TagStr == ALayer.Hash || item->Filename.compare(preview, Qt::CaseInsensitive) == 0) {
                AddToKey(key, item->TagStr + QLatin1Char('/') + item->Filename);
                key.addData(QByteArray::number(item->Stream.size()) + ':' + QByteArray::number(qHash(item->Stream)));
            }
        }
    }
    return key.result();
}

bool TuCompositeTiles::IsStale(const TDocLayer &ALayer)
{
    if (ALayer.LayerType() != TLayerType::Composite)
        return false;
    // An empty stored key (never prepared, or cleared by UpdateCompositeTiles) always counts as
    // stale.
    return ALayer.TilesKey.isEmpty() || ALayer.TilesKey != TilesKey(ALayer);
}

bool TuCompositeTiles::HasStaleTiles(const TDocView &AView)
{
    for (int i = 0; i < AView.LayerCount(); ++i)
        if (IsStale(*AView.GetLayers(i)))
            return true;
    return false;
}

TuCompositeTiles::TTileView::TTileView(TDocView &ADocument, const TDocLayer &ALayer, const QString &ALayout)
    : TTileView(ADocument.FileContainer(), ALayer.Hash, ALayout)
{
}

TuCompositeTiles::TTileView::TTileView(TFileContainer *AContainer, const QString &ATag, const QString &ALayout)
    : FView(std::make_unique<TDocView>())
{
    // Lent before loading, so that the layout's pictures resolve from the document's container
    // under ATag.
    FView->SetBorrowedFileContainer(AContainer);
    FView->FileContainerItemTagStr = ATag;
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
    // Handed back before FView is destroyed, so the view no longer refers to the lent container.
    FView->SetBorrowedFileContainer(nullptr);
}

namespace {

// Runs AJob with ASink and hands its tiles to AView now and then, so that the layers
// fill in while the progress lets repaints run. Errors of the job pass.
TTileOutcome RunHere(TDocView &AView, TTileJob &AJob, IProgressSink *ASink)
{
    QElapsedTimer sinceApply;
    sinceApply.start();
    AJob.Run(ASink, [&] {
        // Tiles go to the view at most once per 100 ms of the job's callbacks, so repaints see
        // progress without applying every tile.
        if (sinceApply.elapsed() >= 100) {
            AJob.Apply(AView);
            sinceApply.restart();
        }
    });
    // A final Apply hands over the tiles finished since the last one, whether the job ended, was
    // cancelled or failed.
    AJob.Apply(AView);
    // The error is thrown after that Apply, so tiles made before it stay in the view.
    if (!AJob.Error().isEmpty())
        throw EKvError(AJob.Error());
    TTileOutcome outcome;
    outcome.Problems = AJob.Problems();
    outcome.Cancelled = AJob.Cancelled();
    return outcome;
}

} // namespace

TuCompositeTiles::TTileOutcome TuCompositeTiles::UpdateCompositeTiles(TDocView &AView, bool ARenderImagePreview,
                                                                        IProgressSink *ASink)
{
    TTileOutcome outcome;
    // Without preview rendering, each composite layer gets the default tile layout if it has none
    // and loses its tiles and key, which leaves it stale.
    if (!ARenderImagePreview) {
        for (int i = 0; i < AView.LayerCount(); ++i) {
            TDocLayer *layer = AView.GetLayers(i);
            if (layer->LayerType() != TLayerType::Composite)
                continue;
            if (layer->CompositeTile.isEmpty())
                layer->CompositeTile = TuLayoutText::DefaultCompositeTile();
            layer->TileBitmapList.clear();
            layer->TilesKey.clear();
        }
    } else {
        TTileJob job(AView, TTileJob::TScope::Refresh);
        outcome = RunHere(AView, job, ASink);
    }
    AView.SelectAll(false, false);
    AView.Repaint();
    return outcome;
}

TuCompositeTiles::TTileOutcome TuCompositeTiles::UpdateCompositeTiles(TDocView &AView,
                                                                        const QList<TTileSource> &ASources,
                                                                        IProgressSink *ASink, bool AAtPrintSize)
{
    // Scope All with the sources: every composite layer is redone, whatever its key.
    TTileJob job(AView, TTileJob::TScope::All, &ASources, AAtPrintSize);
    const TTileOutcome outcome = RunHere(AView, job, ASink);
    AView.Repaint();
    return outcome;
}

TuCompositeTiles::TTileOutcome TuCompositeTiles::PrepareStaleTiles(TDocView &AView, IProgressSink *ASink,
                                                                     bool AAtPrintSize)
{
    TTileJob job(AView, TTileJob::TScope::Stale, nullptr, AAtPrintSize);
    // With no stale layer the function returns without running a job or repainting.
    if (job.LayerCount() == 0)
        return TTileOutcome();
    const TTileOutcome outcome = RunHere(AView, job, ASink);
    AView.Repaint();
    return outcome;
}
