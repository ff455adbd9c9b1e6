// Placing layers on the page: order, visibility, rotation, opacity, effects, scale
// and the kept buffers.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "render/LayerRenderCache.h"

using namespace KvRenderTest;

namespace {

void SetEffect(TDocLayer &ALayer, const QString &AName, const QString &AValue)
{
    for (QString &line : ALayer.Effect)
        if (line.section('=', 0, 0) == AName)
            line = AName + '=' + AValue;
}

} // namespace

TEST(Compositor, StackingVisibilityAndOpacity)
{
    auto view = MakeView(300, 200, 0);
    AddRect(*view, 0, 0, 200, 200, 0xFFFF0000);
    TDocLayer *blue = AddRect(*view, 100, 0, 200, 200, 0xFF0000FF);
    blue->SetOpacity(0.5f);
    TDocLayer *hidden = AddRect(*view, 0, 0, 300, 200, 0xFF00FF00);
    hidden->SetVisible(false);
    hidden->SetIsSelected(true); // selection does not show in the page
    QImage page = Render(*view);
    EXPECT_TRUE(Near(At(page, 50, 100), 0xFFFF0000));
    EXPECT_TRUE(Near(At(page, 150, 100), 0xFF800080, 2)); // half blue over red
    EXPECT_TRUE(Near(At(page, 250, 100), 0x800000FF, 2)); // half blue over nothing

    view->Document()->MoveChild(0, 1); // red on top now
    page = Render(*view);
    EXPECT_TRUE(Near(At(page, 150, 100), 0xFFFF0000));
    EXPECT_TRUE(Near(At(page, 250, 100), 0x800000FF, 2));
}

TEST(Compositor, RotationIsAboutTheLayerCentre)
{
    for (double scale : {1.0, 0.35}) {
        auto view = MakeView(400, 400, 0);
        TDocLayer *bar = AddRect(*view, 100, 150, 200, 100, 0xFF000000);
        bar->SetRotationAngle(90);
        // The same with an effect goes through a buffer; it must land in the same place.
        TDocLayer *copy = AddRect(*view, 100, 150, 200, 100, 0xFF000000);
        copy->SetRotationAngle(90);
        copy->SetVisible(false);
        const QRect direct = Bounds(Render(*view, scale), [](QRgb p) { return qAlpha(p) > 128; });
        bar->SetVisible(false);
        copy->SetVisible(true);
        SetEffect(*copy, "ContrastEnabled", "True");
        const QRect buffered = Bounds(Render(*view, scale), [](QRgb p) { return qAlpha(p) > 128; });
        const QRectF expected(150 * scale, 100 * scale, 100 * scale, 200 * scale);
        for (const QRect &r : {direct, buffered}) {
            EXPECT_NEAR(r.left(), expected.left(), 1) << scale;
            EXPECT_NEAR(r.top(), expected.top(), 1) << scale;
            EXPECT_NEAR(r.right() + 1, expected.right(), 1) << scale;
            EXPECT_NEAR(r.bottom() + 1, expected.bottom(), 1) << scale;
        }
    }
}

TEST(Compositor, PageWithoutFillStaysTransparentAndScalesBySize)
{
    auto view = MakeView(2400, 1800, 0);
    AddRect(*view, 200, 200, 400, 400, 0xFF00FF00);
    const QImage full = Render(*view);
    EXPECT_EQ(full.size(), QSize(2400, 1800));
    EXPECT_EQ(qAlpha(full.pixel(1000, 1000)), 0);
    const QImage small = Render(*view, 0.35);
    EXPECT_EQ(small.size(), QSize(840, 630));
    EXPECT_EQ(Bounds(small, [](QRgb p) { return qAlpha(p) > 128; }), QRect(70, 70, 140, 140));

    view->SetDocumentColor(0xFFFFFF00);
    view->Document()->Fill.Kind = TBrushKind::Solid;
    EXPECT_TRUE(Near(At(Render(*view), 1000, 1000), 0xFFFFFF00));
}

struct TEffectCase
{
    const char *Name;
    QList<QPair<QString, QString>> Settings;
    // The page (200 x 200, white) with a red 100 x 100 square at (50, 50) under the effect.
    std::function<void(const QImage &)> Check;
};

TEST(Compositor, EachEffectChangesTheLayerAsItsRowSays)
{
    const TEffectCase cases[] = {
        {"shadow", {{"ShadowEnabled", "True"}, {"ShadowDistance", "10"}, {"ShadowSoftness", "0"}},
         [](const QImage &p) {
             // Down and to the right by 10 * cos 45 and 10 * sin 45: about 7 units.
             EXPECT_TRUE(IsDark(p.pixel(153, 153)));
             EXPECT_TRUE(Near(At(p, 45, 45), 0xFFFFFFFF));
             EXPECT_TRUE(Near(At(p, 153, 54), 0xFFFFFFFF)); // not above the moved shape
             EXPECT_TRUE(Near(At(p, 100, 100), 0xFFFF0000));
         }},
        {"monochrome", {{"MonochromeEnabled", "True"}},
         [](const QImage &p) {
             const QColor c = At(p, 100, 100);
             EXPECT_EQ(c.red(), c.green());
             EXPECT_EQ(c.green(), c.blue());
             EXPECT_LT(c.red(), 200);
         }},
        {"contrast", {{"ContrastEnabled", "True"}, {"ContrastBrightness", "0.5"}},
         [](const QImage &p) { EXPECT_TRUE(Near(At(p, 100, 100), 0xFFFF8080, 3)); }},
        {"reflection", {{"ReflectionEnabled", "True"}, {"ReflectionLength", "0.4"}},
         [](const QImage &p) {
             // Below the layer, fading: reddish right under it, white further down.
             const QColor near = At(p, 100, 152);
             EXPECT_GT(near.red(), 240);
             EXPECT_LT(near.green(), 200);
             EXPECT_TRUE(Near(At(p, 100, 195), 0xFFFFFFFF, 8));
         }},
        {"blur", {{"GaussianBlurEnabled", "True"}, {"GaussianBlurAmount", "1"}},
         [](const QImage &p) {
             // The edge spreads over several pixels: pink just outside, not pure red inside.
             const QColor outside = At(p, 47, 100), inside = At(p, 52, 100);
             EXPECT_LT(outside.green(), 250);
             EXPECT_GT(inside.green(), 10);
             EXPECT_TRUE(Near(At(p, 100, 100), 0xFFFF0000, 3));
         }},
        {"bevel", {{"BevelEnabled", "True"}, {"BevelSize", "4"}},
         [](const QImage &p) {
             // Lit from one side, shaded on the other; the middle keeps its colour.
             const int a = qGray(p.pixel(55, 100)), b = qGray(p.pixel(144, 100));
             EXPECT_GT(std::abs(a - b), 30);
             EXPECT_TRUE(Near(At(p, 100, 100), 0xFFFF0000, 8));
         }},
    };
    for (const TEffectCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto view = MakeView(200, 200);
        TDocLayer *square = AddRect(*view, 50, 50, 100, 100, 0xFFFF0000);
        for (const auto &[name, value] : c.Settings)
            SetEffect(*square, name, value);
        c.Check(Render(*view));
    }
}

TEST(Compositor, EffectsFollowTheRenderScale)
{
    auto shadowExtent = [](double AScale) {
        auto view = MakeView(400, 400, 0);
        TDocLayer *square = AddRect(*view, 100, 100, 100, 100, 0xFF000000);
        SetEffect(*square, "ShadowEnabled", "True");
        SetEffect(*square, "ShadowDistance", "40");
        SetEffect(*square, "ShadowDirection", "0");
        SetEffect(*square, "ShadowSoftness", "0");
        return Bounds(Render(*view, AScale), [](QRgb p) { return qAlpha(p) > 128; }).width();
    };
    EXPECT_NEAR(shadowExtent(1), 140, 1);
    EXPECT_NEAR(shadowExtent(0.35), 140 * 0.35, 1);

    // A first bevel is sized by BevelSize * 5 * scale, so its shading keeps its extent in
    // page units; at export scale it reaches 50 units into a 200 unit square.
    auto bevelProfile = [](double AScale) {
        auto view = MakeView(400, 400);
        TDocLayer *square = AddRect(*view, 100, 100, 200, 200, 0xFF808080);
        SetEffect(*square, "BevelEnabled", "True");
        const QImage page = Render(*view, AScale);
        // Units from the left edge until the colour is back to the middle's.
        const int y = int(200 * AScale);
        const int mid = qGray(page.pixel(int(200 * AScale), y));
        int x = int(100 * AScale) + 1;
        while (x < int(200 * AScale) && std::abs(qGray(page.pixel(x, y)) - mid) > 3)
            ++x;
        return (x - 100 * AScale) / AScale;
    };
    const double atExport = bevelProfile(1);
    EXPECT_GT(atExport, 20);
    EXPECT_NEAR(bevelProfile(0.5), atExport, atExport * 0.2);
}

TEST(Compositor, FirstEffectThatReplacesTheImageKeepsTheOpacity)
{
    // Monochrome first: painted at the square root and placed at it again.
    for (const char *effect : {"MonochromeEnabled", "ContrastEnabled"}) {
        SCOPED_TRACE(effect);
        auto view = MakeView(100, 100, 0);
        TDocLayer *square = AddRect(*view, 0, 0, 100, 100, 0xFF000000);
        square->SetOpacity(0.25f);
        SetEffect(*square, effect, "True");
        EXPECT_NEAR(qAlpha(Render(*view).pixel(50, 50)), 64, 2);
        EXPECT_EQ(square->Opacity(), 0.25f); // the layer keeps its value
    }
}

TEST(Compositor, KeptBuffersNeverShowAnOldState)
{
    auto view = MakeView(400, 300, 0);
    view->Placeholders = "Who=A\r\n";
    view->SetReplacePlaceHolders(true);
    TDocLayer *square = AddRect(*view, 20, 20, 100, 100, 0xFFFF0000);
    SetEffect(*square, "ShadowEnabled", "True");
    TDocLayer *text = view->LayerAdd(TLayerType::Text, 200, 0, 200, 300);
    text->Text = "[Who]";
    text->FontSize = 40;

    const QImage first = Render(*view, 0.5, true);
    const TLayerRenderCache &kept = TLayerRenderCache::Of(*square);
    const qint64 buffer = kept.Buffer.cacheKey();
    ASSERT_NE(buffer, 0);
    EXPECT_EQ(MaxDifference(Render(*view, 0.5, true), first), 0);
    EXPECT_EQ(kept.Buffer.cacheKey(), buffer); // reused, not painted again

    square->SetX(40); // moving reuses the buffer at the new place
    QImage page = Render(*view, 0.5, true);
    EXPECT_EQ(kept.Buffer.cacheKey(), buffer);
    EXPECT_TRUE(Near(At(page, 25, 30), 0xFFFF0000));
    EXPECT_EQ(qAlpha(page.pixel(12, 30)), 0);

    square->Fill.Color = 0xFF00FF00;
    page = Render(*view, 0.5, true);
    EXPECT_TRUE(Near(At(page, 30, 30), 0xFF00FF00));

    SetEffect(*square, "ShadowEnabled", "False");
    SetEffect(*square, "MonochromeEnabled", "True");
    page = Render(*view, 0.5, true);
    const QColor grey = At(page, 30, 30);
    EXPECT_EQ(grey.red(), grey.green());

    const QRect before = Bounds(page.copy(100, 0, 100, 150), IsDark);
    view->Placeholders = "Who=A much longer name\r\n";
    page = Render(*view, 0.5, true);
    EXPECT_GT(Bounds(page.copy(100, 0, 100, 150), IsDark).width(), before.width() + 20);

    // Kept and fresh renders agree.
    EXPECT_LE(MaxDifference(page, Render(*view, 0.5, false)), 8);
}
