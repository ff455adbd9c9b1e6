// What each effect does to a painted layer, measured on the pixels of the buffer
// the effects return (layer at its origin, margins around it).
#include <QtMath>
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "effects/LayerEffects.h"

using namespace KvEffectsTest;

namespace {

// Measures what each layer effect does to actual pixels. RunEffects feeds a settings list to
// UpdateEffects, sizes the effects for the render scale with ScaleEffects, then calls Applied,
// which returns a larger buffer and reports where the layer sits inside it. TRun keeps that buffer
// and the layer's rectangle, so shadow, reflection and margin pixels can be read relative to the
// layer. Every run calls the three methods in that order. The two-argument overload starts from a
// fresh effect set, while the other reuses one, so the creation order from earlier calls carries
// over. Checks use the support header's ink bounds, alpha sums and grey levels.
struct TRun
{
    QImage Image;
    QRect Layer; // where the layer lies in Image
};

TRun RunEffects(TLayerEffects &AEffects, const QStringList &AList, const QImage &ALayer, double AScale)
{
    AEffects.UpdateEffects(AList);
    // The same scale goes to ScaleEffects and to Applied.
    AEffects.ScaleEffects(AScale);
    QPoint origin;
    // Applied writes the layer's offset inside the returned buffer through the pointer.
    QImage out = AEffects.Applied(ALayer, AScale, &origin);
    return {out, QRect(origin, ALayer.size())};
}

TRun RunEffects(const QStringList &AList, const QImage &ALayer, double AScale = 1.0)
{
    TLayerEffects fx;
    return RunEffects(fx, AList, ALayer, AScale);
}

// The top half is ATop and the bottom half is ABottom. For odd heights the bottom band gets the
// extra row; with AH = 5 it covers rows 2 to 4.
QImage TwoBands(int AW, int AH, QRgb ATop, QRgb ABottom)
{
    QImage img = Filled(AW, AH, ATop);
    for (int y = AH / 2; y < AH; ++y)
        for (int x = 0; x < AW; ++x)
            img.setPixel(x, y, qPremultiply(ABottom));
    return img;
}

} // namespace

TEST(EffectPixels, ShadowFallsInItsDirectionUnderTheLayer)
{
    // Softness 0 gives hard shadow edges, so individual pixels can be compared exactly.
    const QStringList crisp = With(DefaultList(), {{"ShadowEnabled", "True"}, {"ShadowSoftness", "0"}});
    struct Case { double Direction; double Scale; int Dx; int Dy; };
    // Distance 20 at 45° moves 20 × cos 45° ≈ 14.1, so 14 on each axis. At scale 0.35 the distance
    // is 7 and the offset 4.95, so 5. Direction 90 points down and 270 up, because y grows
    // downward.
    const Case cases[] = {
        {45, 1, 14, 14}, {0, 1, 20, 0}, {90, 1, 0, 20}, {180, 1, -20, 0}, {270, 1, 0, -20},
        {45, 0.35, 5, 5}, {0, 0.35, 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.Direction << " scale " << c.Scale);
        const int side = qRound(40 * c.Scale);
        const TRun r = RunEffects(With(crisp, {{"ShadowDirection", QString::number(c.Direction)},
                                        {"ShadowDistance", "20"}}),
                           Filled(side, side, 0xFFFFFFFF), c.Scale);
        const QRect shadow = r.Layer.translated(c.Dx, c.Dy);
        // The ink is expected to cover exactly the layer plus the shifted shadow, with no stray
        // margin pixels.
        EXPECT_EQ(InkBounds(r.Image), r.Layer.united(shadow));
        int shadowOnly = 0;
        // Shadow pixels that the layer does not cover must be the default opaque black.
        for (int y = shadow.top(); y <= shadow.bottom(); ++y)
            for (int x = shadow.left(); x <= shadow.right(); ++x)
                if (!r.Layer.contains(x, y)) {
                    ++shadowOnly;
                    ASSERT_EQ(r.Image.pixel(x, y), 0xFF000000u) << x << "," << y;
                }
        EXPECT_GT(shadowOnly, 0);
        // The white layer is drawn over its own shadow and keeps every pixel.
        for (int y = r.Layer.top(); y <= r.Layer.bottom(); ++y)
            for (int x = r.Layer.left(); x <= r.Layer.right(); ++x)
                ASSERT_EQ(r.Image.pixel(x, y), 0xFFFFFFFFu) << "the layer stays on top";
    }
}

TEST(EffectPixels, ShadowColourOpacityAndSoftness)
{
    // A half-transparent white layer over a blue shadow at half opacity: the shadow
    // takes the layer's alpha, so it ends at a quarter.
    const QStringList list = With(DefaultList(), {{"ShadowEnabled", "True"}, {"ShadowDirection", "0"},
                                                  {"ShadowDistance", "10"}, {"ShadowSoftness", "0"},
                                                  {"ShadowOpacity", "0.5"}, {"ShadowColor", "#FF0000FF"}});
    const TRun r = RunEffects(list, Filled(40, 40, qRgba(255, 255, 255, 128)));
    const QPoint mid = r.Layer.center();
    const QRgb alone = r.Image.pixel(r.Layer.right() + 5, mid.y());
    // The 0.5 opacity times the layer's alpha of 128 / 255 gives about 64. The blue channel, being
    // premultiplied, is also 64.
    EXPECT_NEAR(qAlpha(alone), 64, 1);
    EXPECT_NEAR(qBlue(alone), 64, 1);
    EXPECT_EQ(qRed(alone), 0);
    // Layer over shadow: (128,128,128,128) + (0,0,64,64) * (1 - 128/255).
    const QRgb both = r.Image.pixel(r.Layer.right() - 5, mid.y());
    EXPECT_NEAR(qRed(both), 128, 2);
    EXPECT_NEAR(qBlue(both), 160, 2);
    EXPECT_NEAR(qAlpha(both), 160, 2);
    // The shadow is offset 10 pixels to the right, so the strip at the layer's left edge shows the
    // layer alone.
    EXPECT_EQ(r.Image.pixel(r.Layer.left() + 5, mid.y()), qRgba(128, 128, 128, 128)) << "no shadow left of the offset";

    // Softness blurs the shadow's edge beyond the crisp outline.
    const TRun soft = RunEffects(With(list, {{"ShadowSoftness", "1"}}), Filled(40, 40, qRgba(255, 255, 255, 128)));
    const QRect crispInk = InkBounds(r.Image);
    // The soft run can have different margins, so its bounds are moved into the crisp run's
    // coordinates before comparing.
    const QRect softInk = InkBounds(soft.Image).translated(r.Layer.topLeft() - soft.Layer.topLeft());
    EXPECT_TRUE(softInk.contains(crispInk) && softInk != crispInk);
    // With distance 10 at direction 0, this column is the hard shadow's last column. With softness
    // it should drop from 64 to a partial alpha between 15 and 50.
    const int edge = qAlpha(soft.Image.pixel(soft.Layer.right() + 10, soft.Layer.center().y()));
    EXPECT_GT(edge, 15);
    EXPECT_LT(edge, 50);
}

TEST(EffectPixels, MonochromeTurnsColoursGreyAndKeepsAlpha)
{
    QImage layer(4, 1, QImage::Format_ARGB32_Premultiplied);
    // Pure red, green and blue, plus red at half alpha.
    const QRgb in[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgba(255, 0, 0, 128)};
    for (int x = 0; x < 4; ++x)
        layer.setPixel(x, 0, qPremultiply(in[x]));
    const TRun r = RunEffects(With(DefaultList(), {{"MonochromeEnabled", "True"}}), layer);
    ASSERT_EQ(r.Image.size(), layer.size());
    for (int x = 0; x < 4; ++x) {
        const QRgb p = r.Image.pixel(x, 0);
        EXPECT_EQ(qRed(p), qGreen(p));
        EXPECT_EQ(qGreen(p), qBlue(p));
        EXPECT_EQ(qAlpha(p), qAlpha(in[x]));
    }
    const int red = Grey(r.Image.pixel(0, 0)), green = Grey(r.Image.pixel(1, 0)), blue = Grey(r.Image.pixel(2, 0));
    EXPECT_GT(green, red);
    EXPECT_GT(red, blue);
    // 76 is 255 × 0.299 rounded. The expected ordering green > red > blue fits weights of that
    // kind.
    EXPECT_NEAR(red, 76, 3);
    // Half-alpha red must give the same grey as opaque red, so the grey is taken from the straight
    // colour.
    EXPECT_NEAR(Grey(r.Image.pixel(3, 0)), red, 3) << "grey of the colour, not of the premultiplied value";
}

TEST(EffectPixels, ContrastScalesAboutMiddleGreyAndAddsBrightness)
{
    struct Case { const char *Brightness; const char *Contrast; int Alpha; int In; int Out; };
    // Contrast scales about 128 and brightness adds brightness × 255, clamped. For example, 64 at
    // contrast 2 gives 128 + (64 - 128) × 2 = 0, and 160 gives 192. Contrast 0 gives 128.
    // Brightness 0.2 gives 128 + 51 = 179. Brightness "0,5" is read with a comma decimal, and 200
    // + 127.5 clamps to 255. At alpha 128 the straight colour 200 at contrast 0.5 gives 164.
    const Case cases[] = {
        {"0", "1", 255, 77, 77},    {"0", "2", 255, 64, 0},     {"0", "2", 255, 191, 254},
        {"0", "2", 255, 160, 192},  {"0", "0", 255, 30, 128},   {"0.2", "1", 255, 128, 179},
        {"-1", "1", 255, 200, 0},   {"0,5", "1", 255, 200, 255}, {"0", "2", 128, 64, 0},
        {"0", "0.5", 128, 200, 164},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Brightness << " " << c.Contrast << " alpha " << c.Alpha << " in " << c.In);
        const TRun r = RunEffects(With(DefaultList(), {{"ContrastEnabled", "True"}, {"ContrastBrightness", c.Brightness},
                                                {"ContrastContrast", c.Contrast}}),
                           Filled(2, 2, qRgba(c.In, c.In, c.In, c.Alpha)));
        const QRgb p = r.Image.pixel(1, 1);
        EXPECT_EQ(qAlpha(p), c.Alpha);
        EXPECT_NEAR(Grey(p), c.Out, 2);
    }
    // A fully transparent layer must stay all zero, even with brightness added.
    const TRun clear = RunEffects(With(DefaultList(), {{"ContrastEnabled", "True"}, {"ContrastBrightness", "0.5"}}),
                           Filled(2, 2, 0));
    EXPECT_EQ(clear.Image.pixel(0, 0), 0u) << "transparent stays transparent";
}

TEST(EffectPixels, ReflectionMirrorsTheLowerPartBelowTheLayerAndFades)
{
    struct Case { const char *Length; int Offset; double Opacity; double Scale; };
    const Case cases[] = {
        {"0.5", 0, 1, 1}, {"0.5", 5, 0.5, 1}, {"1", 0, 1, 1}, {"0.5", -10, 1, 1}, {"0.5", 20, 1, 0.35},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Length << " offset " << c.Offset << " opacity " << c.Opacity
                                        << " scale " << c.Scale);
        const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
        // A red top half over a blue bottom half, so the mirroring can be seen in the colours.
        const QImage layer = TwoBands(qRound(20 * c.Scale), qRound(40 * c.Scale), red, blue);
        const TRun r = RunEffects(With(DefaultList(), {{"ReflectionEnabled", "True"}, {"ReflectionLength", c.Length},
                                                {"ReflectionOffset", QString::number(c.Offset)},
                                                {"ReflectionOpacity", QString::number(c.Opacity)}}),
                           layer, c.Scale);
        const int h = layer.height();
        // The reflection's height in rows. For example, 0.5 × 40 = 20.
        const int len = qRound(QString(c.Length).toDouble() * h);
        // The offset is scaled with the view: 20 × 0.35 = 7.
        const int gap = qRound(c.Offset * c.Scale);
        EXPECT_EQ(r.Layer.topLeft(), QPoint(0, 0));
        // The buffer grows by gap plus length and never shrinks. An offset of -10 with 20 rows
        // adds only 10 rows, because the reflection starts under the layer.
        EXPECT_EQ(r.Image.height(), h + std::max(0, gap + len));
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(r.Image.pixel(1, y), layer.pixel(1, y)) << "the reflection lies under the layer";
        int seen = 0;
        for (int y = h; y < r.Image.height(); ++y) {
            const int k = y - h - gap; // rows counted from the layer's bottom edge
            const QRgb p = r.Image.pixel(1, y);
            if (k < 0) {
                // Rows in the gap between the layer and its reflection stay transparent.
                EXPECT_EQ(p, 0u) << "gap row " << y;
                continue;
            }
            ++seen;
            // Alpha fades linearly from 255 × opacity at the first reflected row. For example,
            // opacity 0.5 at k = 10 with len = 20 gives 63.75.
            EXPECT_NEAR(qAlpha(p), 255 * c.Opacity * (1.0 - double(k) / len), 2) << "row " << y;
            // Reflected row k copies layer row h - 1 - k, so the first reflected row shows the
            // layer's bottom row.
            const QRgb source = layer.pixel(1, h - 1 - k);
            if (qAlpha(p) > 0) {
                // Only which colour dominates is compared, because alpha changes the stored
                // channels.
                EXPECT_EQ(qRed(p) > qBlue(p), qRed(source) > qBlue(source)) << "row " << y << " mirrors row " << h - 1 - k;
            }
        }
        EXPECT_GT(seen, 0);
    }
}

TEST(EffectPixels, GaussianBlurSpreadsTheLayerMoreWithTheAmount)
{
    auto spread = [](const char *AAmount, double AScale) {
        const int side = qRound(40 * AScale);
        const TRun r = RunEffects(With(DefaultList(), {{"GaussianBlurEnabled", "True"}, {"GaussianBlurAmount", AAmount}}),
                           Filled(side, side, 0xFFFFFFFF), AScale);
        // The blur may move alpha around, but its total must stay within 1 % of the original.
        EXPECT_NEAR(AlphaSum(r.Image), side * side * 255.0, side * side * 255.0 * 0.01) << "blur keeps the ink";
        const QRgb edge = r.Image.pixel(r.Layer.left(), r.Layer.center().y());
        // At the layer's own edge, roughly half of the spread falls outside, so alpha is expected
        // to be near 128.
        EXPECT_NEAR(qAlpha(edge), 128, 35);
        EXPECT_EQ(qRed(qUnpremultiply(edge)), 255) << "colour kept";
        // How far ink with alpha above 8 reaches beyond the layer's width.
        return InkBounds(r.Image, 8).width() - side;
    };
    const int one = spread("1", 1), two = spread("2", 1), zoomedOut = spread("1", 0.35);
    EXPECT_GT(one, 8);
    EXPECT_GT(two, one + 8);
    // A zoomed-out view shows the same blur, smaller.
    EXPECT_GT(zoomedOut, 0);
    // The spread in a zoomed-out view should shrink roughly by the render scale.
    EXPECT_NEAR(double(zoomedOut) / one, 0.35, 0.12);
}

TEST(EffectPixels, BevelLightsTheSideFacingTheLightAndDarkensTheOther)
{
    enum Shade { Dark = -1, Same = 0, Light = 1 };
    struct Case { const char *Direction; double Scale; Shade Top, Bottom, Left, Right; };
    const Case cases[] = {
        {"45", 1, Light, Dark, Light, Dark},    {"225", 1, Dark, Light, Dark, Light},
        {"0", 1, Light, Dark, Same, Same},      {"90", 1, Same, Same, Light, Dark},
        {"45", 0.35, Light, Dark, Light, Dark},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.Direction << " scale " << c.Scale);
        const int side = qRound(60 * c.Scale);
        const QImage layer = Filled(side, side, qRgb(128, 128, 128));
        const TRun r = RunEffects(With(DefaultList(), {{"BevelEnabled", "True"}, {"BevelSize", "4"},
                                                {"BevelDirection", c.Direction}}),
                           layer, c.Scale);
        ASSERT_GE(r.Layer.left(), 1) << "room around the layer";
        EXPECT_EQ(InkBounds(r.Image), r.Layer) << "no pixel changes its alpha";
        // Sample two pixels in from each edge, or one at the small scale, where the bevel is
        // narrower.
        const int in = c.Scale < 0.5 ? 1 : 2;
        const int mid = side / 2;
        auto shade = [&](int x, int y) {
            const int g = Grey(r.Image.pixel(r.Layer.left() + x, r.Layer.top() + y)) - 128;
            // Values between 3 and 10 away from 128 map to an out-of-range Shade, so an unclear
            // shading fails every comparison.
            return g > 10 ? Light : g < -10 ? Dark : std::abs(g) <= 3 ? Same : Shade(99);
        };
        EXPECT_EQ(shade(mid, in), c.Top);
        EXPECT_EQ(shade(mid, side - 1 - in), c.Bottom);
        EXPECT_EQ(shade(in, mid), c.Left);
        EXPECT_EQ(shade(side - 1 - in, mid), c.Right);
        // The bevel band is narrower than half the side, so the centre keeps its original grey.
        EXPECT_EQ(r.Image.pixel(r.Layer.center()), qPremultiply(qRgb(128, 128, 128))) << "flat middle unchanged";
    }

    // Size 0 leaves every pixel as painted.
    const QImage layer = Filled(30, 30, qRgb(200, 100, 50));
    const TRun none = RunEffects(With(DefaultList(), {{"BevelEnabled", "True"}, {"BevelSize", "0"}}), layer);
    EXPECT_EQ(none.Image.copy(none.Layer), layer);
}

TEST(EffectPixels, EffectsApplyInTheOrderTheyWereCreated)
{
    // Both the shadow and monochrome are enabled in one list. The shadow is red and offset 10
    // pixels to the right.
    const QStringList both = With(DefaultList(), {{"MonochromeEnabled", "True"}, {"ShadowEnabled", "True"},
                                                  {"ShadowDirection", "0"}, {"ShadowDistance", "10"},
                                                  {"ShadowSoftness", "0"}, {"ShadowColor", "#FFFF0000"}});
    const QImage layer = Filled(20, 20, qRgb(0, 0, 255));

    // Read together on a new layer the shadow comes first: monochrome greys it too.
    const TRun shadowFirst = RunEffects(both, layer);
    const QRgb greyShadow = shadowFirst.Image.pixel(shadowFirst.Layer.right() + 5, 10);
    EXPECT_EQ(qRed(greyShadow), qBlue(greyShadow));
    // The red shadow greys to the same 76 as red does in the monochrome test.
    EXPECT_NEAR(qRed(greyShadow), 76, 3);

    // Monochrome created earlier runs first: the shadow added later stays red.
    TLayerEffects fx;
    // Monochrome is created by an earlier update, so it stays first when the shadow is enabled
    // later.
    fx.UpdateEffects(With(DefaultList(), {{"MonochromeEnabled", "True"}}));
    const TRun monoFirst = RunEffects(fx, both, layer, 1.0);
    // The shadow comes after monochrome here, so it keeps its pure opaque red.
    EXPECT_EQ(monoFirst.Image.pixel(monoFirst.Layer.right() + 5, 10), 0xFFFF0000u);
    const QRgb body = monoFirst.Image.pixel(monoFirst.Layer.center());
    EXPECT_EQ(qRed(body), qBlue(body));
}

TEST(EffectPixels, AbsurdSettingsStayBounded)
{
    const QImage layer = Filled(40, 40, 0xFFFFFFFF);
    // Huge distances, softness, blur and reflection offsets, and a huge bevel size.
    const QStringList lists[] = {
        With(DefaultList(), {{"ShadowEnabled", "True"}, {"ShadowDistance", "1E30"}, {"ShadowDirection", "0"}}),
        With(DefaultList(), {{"ShadowEnabled", "True"}, {"ShadowSoftness", "1E30"}}),
        With(DefaultList(), {{"GaussianBlurEnabled", "True"}, {"GaussianBlurAmount", "1E30"}}),
        With(DefaultList(), {{"ReflectionEnabled", "True"}, {"ReflectionOffset", "2000000000"}}),
        With(DefaultList(), {{"BevelEnabled", "True"}, {"BevelSize", "2000000000"}}),
    };
    for (const QStringList &list : lists) {
        const TRun r = RunEffects(list, layer);
        EXPECT_FALSE(r.Image.isNull());
        // Whatever the setting, the margin is expected to stay within 5000 pixels on each side.
        EXPECT_LE(r.Image.width(), 40 + 2 * 5000);
        EXPECT_LE(r.Image.height(), 40 + 2 * 5000);
    }
}
