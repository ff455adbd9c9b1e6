// Cost of composing a page: an example page of 2400 x 1800 with ten layers (texts, two
// codes, a photo, a shadowed rectangle, a composite ...) at export scale and at 0.35,
// the zoom of an editor view, fresh and with the layers' kept buffers; and the export
// of an A3 page at 300 DPI (4961 x 3508) to JPEG.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "render/ImageExport.h"
#include "render/PageCompositor.h"

namespace {

// One directory for the whole process, holding photo.jpg and a3.jpg; being static, it is removed
// only at exit.
QTemporaryDir &WorkDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A camera-like photo: smooth shading with noise, 3000 x 2000, written once as JPEG.
QString Photo()
{
    // Empty until the first call, so the photo is made and written only once and later calls
    // return the same path.
    static QString path;
    if (path.isEmpty()) {
        QImage img(3000, 2000, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 3000, 2000);
        g.setColorAt(0, QColor(60, 110, 160));
        g.setColorAt(1, QColor(220, 180, 120));
        p.fillRect(img.rect(), g);
        p.end();
        // A fixed seed gives the same noise, and so the same JPEG size and decode cost, on every
        // run.
        QRandomGenerator rnd(7);
        for (int y = 0; y < img.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                // bounded(24) gives 0 to 23, so n runs from -12 to 11; each channel is then
                // clamped to 0..255.
                const int n = int(rnd.bounded(24)) - 12;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
            }
        }
        path = WorkDir().filePath("photo.jpg");
        img.save(path, "JPEG", 90);
    }
    return path;
}

void SetEffect(TDocLayer &ALayer, const QString &AName, const QString &AValue)
{
    // Only lines whose key before '=' equals AName are rewritten; a name that has no line is not
    // added.
    for (QString &line : ALayer.Effect)
        if (line.section('=', 0, 0) == AName)
            line = AName + '=' + AValue;
}

// The example page, laid out on a page of AWidth x AHeight (positions in fractions).
std::unique_ptr<TDocView> ExamplePage(float AWidth, float AHeight)
{
    auto view = std::make_unique<TDocView>();
    view->InitDocument(AWidth, AHeight, true, false);
    view->SetDocumentColor(0xFFFFFFFF);
    view->Placeholders = "School=Lincoln Elementary\r\nYear=2025\r\n";
    view->SetReplacePlaceHolders(true);
    // Takes fractions of the page: x 0.05 on a 2400-wide page places the layer at 120.
    auto at = [&](TLayerType AType, double x, double y, double w, double h) {
        return view->LayerAdd(AType, float(x * AWidth), float(y * AHeight), float(w * AWidth), float(h * AHeight));
    };
    TDocLayer *back = at(TLayerType::Rectangle, 0, 0, 1, 1);
    back->Fill.Kind = TBrushKind::Gradient;
    back->Fill.Gradient.Points[0].Color = 0xFFE8F0FF;
    back->Corners = TCorners();
    TDocLayer *title = at(TLayerType::Text, 0.05, 0.03, 0.9, 0.12);
    title->Text = "<b>[School]</b> Class of [Year]";
    title->FontSize = 40;
    title->Fill.Color = 0xFF203060;
    TDocLayer *body = at(TLayerType::Text, 0.55, 0.2, 0.4, 0.3);
    body->Text = "Our <i>wonderful</i> class<br>with <b>Mrs. Smith</b> and <font color=\"#C00000\">friends</font>";
    body->FontSize = 18;
    body->TextWordWrap = true;
    TDocLayer *photo = at(TLayerType::Image, 0.05, 0.2, 0.45, 0.45);
    photo->SetFileName(Photo());
    TDocLayer *card = at(TLayerType::Rectangle, 0.55, 0.55, 0.2, 0.2);
    card->Fill.Color = 0xFF3080C0;
    card->CornerRadiusX = card->CornerRadiusY = 30;
    SetEffect(*card, "ShadowEnabled", "True");
    TDocLayer *qr = at(TLayerType::Code, 0.8, 0.55, 0.15, 0.2);
    qr->CodeText = "https://example.org/[School]/[Year]";
    TDocLayer *bars = at(TLayerType::Code, 0.55, 0.8, 0.4, 0.12);
    bars->CodeKind = TDocCodeKind::Barcode128;
    bars->CodeText = "KV-[Year]-0042";
    TDocLayer *comp = at(TLayerType::Composite, 0.05, 0.68, 0.45, 0.3);
    comp->CompositeTile.clear();
    TDocLayer *badge = at(TLayerType::Ellipse, 0.4, 0.12, 0.12, 0.12);
    badge->Fill.Kind = TBrushKind::Gradient;
    badge->SetRotationAngle(20);
    SetEffect(*badge, "BevelEnabled", "True");
    TDocLayer *stamp = at(TLayerType::Text, 0.75, 0.42, 0.2, 0.08);
    stamp->Text = "<b>APPROVED</b>";
    stamp->Fill.Color = 0xFFC00000;
    stamp->SetRotationAngle(-12);
    stamp->SetOpacity(0.8f);
    return view;
}

void Compose(benchmark::State &AState, bool AKeep, bool ADrag)
{
    // The argument is a percentage: Arg(100) gives scale 1.0 and Arg(35) gives 0.35.
    const double scale = AState.range(0) / 100.0;
    auto view = ExamplePage(2400, 1800);
    TPageRenderOptions options;
    options.Scale = scale;
    options.UseCache = AKeep;
    QImage target = TPageCompositor::Render(*view, options); // pictures decoded, buffers kept
    // With ADrag set, the layer at index 4 moves 3 units per pass (x+3, x+6, ...), so every pass
    // paints a changed position.
    TDocLayer *moving = view->GetLayers(4);
    float x = moving->X();
    for (auto _ : AState) {
        if (ADrag)
            moving->SetX(x += 3);
        // Cleared each pass so Paint draws on an empty image, not over the last pass's result.
        target.fill(Qt::transparent);
        QPainter p(&target);
        TPageCompositor::Paint(*view, p, options);
        p.end();
        // Keeps the painted pixels in use so the paint is not removed as dead work.
        benchmark::DoNotOptimize(target.constBits());
    }
    // Reports the composed size, e.g. a smaller image at Arg 35 than at Arg 100.
    AState.SetLabel(QStringLiteral("%1 x %2").arg(target.width()).arg(target.height()).toStdString());
}

// Fresh composes without keeping layer buffers; Kept keeps them; KeptDragging keeps them while one
// layer moves every pass.
void BM_ComposeFresh(benchmark::State &AState) { Compose(AState, false, false); }
void BM_ComposeKept(benchmark::State &AState) { Compose(AState, true, false); }
void BM_ComposeKeptDragging(benchmark::State &AState) { Compose(AState, true, true); }

// Each iteration writes the whole page again to the same a3.jpg.
void BM_ExportA3Jpeg(benchmark::State &AState)
{
    auto view = ExamplePage(4961, 3508);
    const QString out = WorkDir().filePath("a3.jpg");
    for (auto _ : AState)
        TuImageExport::ExportPage(*view, out);
    AState.SetLabel("4961 x 3508, quality 85");
}

void BM_CaptureA3(benchmark::State &AState)
{
    auto view = ExamplePage(4961, 3508);
    for (auto _ : AState) {
        // A new image each pass, so allocating the page is part of the measured time.
        QImage page;
        TPageCompositor::ScreenShot(*view, page);
        benchmark::DoNotOptimize(page.constBits());
    }
}

} // namespace

// Fresh and Kept run at both scales; dragging is measured only at the editor zoom.
BENCHMARK(BM_ComposeFresh)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeKept)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeKeptDragging)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureA3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportA3Jpeg)->Unit(benchmark::kMillisecond);
