// Cost of composing one layer through its effects: a 600 x 800 layer (a tile of a
// composite page) at export scale and at 0.35, the zoom of an editor view.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "effects/LayerEffects.h"

namespace {

QImage Layer(double AScale)
{
    // The layer is 600 x 800 times the scale, rounded: at 0.35 it is 210 x 280 pixels.
    QImage img(qRound(600 * AScale), qRound(800 * AScale), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 120, 200));
    p.setPen(Qt::NoPen);
    // Inset by 2 pixels on each side, with a corner radius scaled like the image (14 at 0.35).
    p.drawRoundedRect(QRectF(img.rect()).adjusted(2, 2, -2, -2), 40 * AScale, 40 * AScale);
    return img;
}

QStringList List(std::initializer_list<const char *> AEnabled)
{
    // Every effect's parameters are always listed as Name=Value; only the effects named by the
    // caller also get an Enabled=True entry.
    QStringList l{"ShadowDirection=45", "ShadowDistance=6", "ShadowOpacity=1", "ShadowColor=#FF000000",
                  "ShadowSoftness=0.6", "ContrastContrast=1", "ContrastBrightness=0", "ReflectionLength=0.8",
                  "ReflectionOffset=0", "ReflectionOpacity=1", "BevelDirection=45", "BevelSize=10",
                  "GaussianBlurAmount=1"};
    for (const char *e : AEnabled)
        l << QString::fromLatin1(e) + "=True";
    return l;
}

void Compose(benchmark::State &AState, std::initializer_list<const char *> AEnabled)
{
    // The benchmark argument is a percentage, so 35 becomes a scale of 0.35.
    const double scale = AState.range(0) / 100.0;
    const QImage layer = Layer(scale);
    TLayerEffects fx;
    // The effects are set up and scaled once, outside the timed loop, so each iteration measures
    // only Applied.
    fx.UpdateEffects(List(AEnabled));
    fx.ScaleEffects(scale);
    for (auto _ : AState) {
        QImage out = fx.Applied(layer, scale);
        benchmark::DoNotOptimize(out.constBits());
    }
    // The label records the layer's actual pixel size, such as 210x280 for argument 35.
    AState.SetLabel(QStringLiteral("%1x%2").arg(layer.width()).arg(layer.height()).toStdString());
}

void BM_Shadow(benchmark::State &AState) { Compose(AState, {"ShadowEnabled"}); }
void BM_GaussianBlur(benchmark::State &AState) { Compose(AState, {"GaussianBlurEnabled"}); }
void BM_ShadowAndBlur(benchmark::State &AState) { Compose(AState, {"ShadowEnabled", "GaussianBlurEnabled"}); }
void BM_Bevel(benchmark::State &AState) { Compose(AState, {"BevelEnabled"}); }

} // namespace

// Each effect is timed at export scale (100) and at the editor zoom (35).
BENCHMARK(BM_Shadow)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlur)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowAndBlur)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bevel)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
