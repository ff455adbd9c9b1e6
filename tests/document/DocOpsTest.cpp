// Document operations: adding, stacking, aligning, distributing, rescaling, selecting.
#include <gtest/gtest.h>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "placement/BmpTools.h"

namespace {

// A 2400×1800 page whose layers are captioned with their index, so Order() reads as a string such
// as "0123".
struct Page
{
    TDocView View;
    Page(int ALayers = 0)
    {
        View.InitDocument(2400, 1800, true, false);
        for (int i = 0; i < ALayers; ++i)
            View.LayerAdd(TLayerType::Rectangle)->SetCaption(QString::number(i));
    }
    // Captions from the bottom up, to read the stacking order.
    QString Order() const
    {
        QString s;
        for (int i = 0; i < View.LayerCount(); ++i)
            s += View.GetLayers(i)->Caption();
        return s;
    }
    void Select(std::initializer_list<int> AIndices)
    {
        for (int i : AIndices)
            View.GetLayers(i)->SetIsSelected(true);
    }
};

} // namespace

TEST(DocOps, LayerAddPlacesAQuarterPageAtThreeEighths)
{
    Page p;
    TDocLayer *l = p.View.LayerAdd(TLayerType::Text);
    // A new layer is a quarter of the page in each direction, 600×450, placed at 3/8 of the page:
    // 2400·3/8 = 900 and 1800·3/8 = 675.
    EXPECT_EQ(l->BoundsRect(), QRectF(900, 675, 600, 450));
    EXPECT_EQ(l->Opacity(), 1.0f);
    EXPECT_FALSE(l->IsSelected());
    // The new layer goes on top, at the last index.
    EXPECT_EQ(p.View.GetLayers(p.View.LayerCount() - 1), l);
}

TEST(DocOps, StackMoves)
{
    struct Case
    {
        const char *name;
        std::initializer_list<int> selected;
        bool up, outermost;
        bool possible;
        const char *order;
    };
    // With outermost, the selected layers go to the end of the stack. For {1, 3} moved down, the
    // result is "3102": the two end up at the bottom in the reverse of their old order.
    const Case cases[] = {
        {"bottom layer cannot go down", {0}, false, false, false, "0123"},
        {"block one step down keeps its order", {1, 2}, false, false, true, "1203"},
        {"block on the bottom stays in order", {0, 1, 3}, false, false, true, "0132"},
        {"two to the bottom end reversed", {1, 3}, false, true, true, "3102"},
        {"top layer cannot go up", {3}, true, false, false, "0123"},
        {"one step up", {1}, true, false, true, "0213"},
        {"two to the top: the lower one ends on top", {1, 3}, true, true, true, "0231"},
        {"block under the top stays in order", {0, 2, 3}, true, false, true, "1023"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page p(4);
        p.Select(c.selected);
        auto move = [&](bool check) {
            return c.up ? p.View.LayerMoveSelectedUp(c.outermost, check)
                        : p.View.LayerMoveSelectedDown(c.outermost, check);
        };
        // With check set to true, the move only reports whether it is possible.
        EXPECT_EQ(move(true), c.possible);
        EXPECT_EQ(p.Order(), "0123") << "check only must not move";
        EXPECT_EQ(move(false), c.possible);
        EXPECT_EQ(p.Order(), c.order);
    }
}

TEST(DocOps, AlignAndDistribute)
{
    Page p(3);
    const float widths[] = {100, 100, 100};
    const float xs[] = {50, 10, 300};
    for (int i = 0; i < 3; ++i)
        p.View.GetLayers(i)->SetBounds(xs[i], 20.f * i, widths[i], 40);

    // Counts: two to align, three to distribute, one less against the page.
    p.Select({0});
    // A single selected layer cannot be aligned to the others, but it can be aligned to the page.
    // Distributing against the page still needs two layers.
    EXPECT_FALSE(p.View.LayerSelectedAlign(TLayerAlign::Left, false, true));
    EXPECT_TRUE(p.View.LayerSelectedAlign(TLayerAlign::Left, true, true));
    EXPECT_FALSE(p.View.LayerSelectedAlign(TLayerAlign::DistributeH, true, true));

    p.Select({1});
    // The layers align to the leftmost selected one, layer 1 at x = 10.
    EXPECT_TRUE(p.View.LayerSelectedAlign(TLayerAlign::Left, false, false));
    EXPECT_EQ(p.View.GetLayers(0)->X(), 10);
    EXPECT_EQ(p.View.GetLayers(1)->X(), 10);
    EXPECT_EQ(p.View.GetLayers(2)->X(), 300) << "unselected layers stay";

    EXPECT_TRUE(p.View.LayerSelectedAlign(TLayerAlign::Bottom, true, false));
    // Against the page, the bottom edge goes to 1800, so y = 1800 − 40 = 1760.
    EXPECT_EQ(p.View.GetLayers(0)->Y(), 1760);
    EXPECT_TRUE(p.View.LayerSelectedAlign(TLayerAlign::CenterH, true, false));
    // Centred on the page: (2400 − 100) / 2 = 1150.
    EXPECT_EQ(p.View.GetLayers(1)->X(), 1150);

    // Three layers of width 100 spread over 0 ... 500.
    Page d(3);
    for (int i = 0; i < 3; ++i)
        d.View.GetLayers(i)->SetBounds(float(400 - 150 * i), 0, 100, 10);
    d.View.GetLayers(0)->SetX(400);
    d.View.GetLayers(2)->SetX(0);
    d.Select({0, 1, 2});
    EXPECT_TRUE(d.View.LayerSelectedAlign(TLayerAlign::DistributeH, false, false));
    EXPECT_EQ(d.View.GetLayers(2)->X(), 0);
    EXPECT_EQ(d.View.GetLayers(1)->X(), 200);
    EXPECT_EQ(d.View.GetLayers(0)->X(), 400);
}

TEST(DocOps, AdjustLayerMapsBoundsAndGuardsEmptyFrames)
{
    Page p(1);
    TDocLayer *l = p.View.GetLayers(0);
    l->SetBounds(110, 220, 50, 60);
    // The mapping scales x by 200/100 = 2 and y by 50/100 = 0.5. That gives x = (110 − 100)·2 =
    // 20, y = (220 − 200)·0.5 = 10, and a size of 100×30.
    p.View.AdjustLayer(l, QRectF(100, 200, 100, 100), QRectF(0, 0, 200, 50));
    EXPECT_EQ(l->BoundsRect(), QRectF(20, 10, 100, 30));
    // A source frame with zero width leaves the bounds unchanged, so no division by zero occurs.
    p.View.AdjustLayer(l, QRectF(0, 0, 0, 100), QRectF(0, 0, 10, 10));
    EXPECT_EQ(l->BoundsRect(), QRectF(20, 10, 100, 30));
}

TEST(DocOps, InitDocumentScalesLayersOnlyWhenTheSizeChanges)
{
    Page p(1);
    TDocLayer *l = p.View.GetLayers(0);
    const QRectF before = l->BoundsRect();
    p.View.InitDocument(2400, 1800, false, true);
    EXPECT_EQ(l->BoundsRect(), before);
    // The width halves and the height doubles, so the default 900, 675, 600, 450 becomes 450,
    // 1350, 300, 900.
    p.View.InitDocument(1200, 3600, false, true);
    EXPECT_EQ(l->BoundsRect(), QRectF(450, 1350, 300, 900));
    // With the first flag true, the layers are removed.
    p.View.InitDocument(600, 600, true, true);
    EXPECT_EQ(p.View.LayerCount(), 0);
}

TEST(DocOps, SelectAllFullSizeDeleteAndClear)
{
    Page p(3);
    p.View.GetLayers(1)->SetIsLocked(true);
    EXPECT_TRUE(p.View.SelectAll(true, false));
    EXPECT_EQ(p.View.LayerSelectedCount(), 2) << "a locked layer refuses the selection";
    EXPECT_TRUE(p.View.SelectAll(true, true)) << "not all are selected yet";
    EXPECT_EQ(p.View.LayerFirstSelected(), p.View.GetLayers(0));
    EXPECT_EQ(p.View.LayerLastSelected(), p.View.GetLayers(2));

    // Only the selected, unlocked layers are resized to the page; locked layer 1 keeps its bounds.
    p.View.LayerFullSize();
    EXPECT_EQ(p.View.GetLayers(2)->BoundsRect(), QRectF(0, 0, 2400, 1800));
    EXPECT_NE(p.View.GetLayers(1)->BoundsRect(), QRectF(0, 0, 2400, 1800));

    // Layers 0 and 2 are deleted, so only layer 1 is left.
    p.View.LayerDeleteSelected();
    EXPECT_EQ(p.Order(), "1");
    EXPECT_FALSE(p.View.SelectAll(false, false));

    EXPECT_TRUE(p.View.Clear(false, true, true));
    p.View.FileContainer()->Add();
    // On an empty document Clear returns false and leaves the container as it is.
    EXPECT_FALSE(p.View.Clear(false, true, true));
    EXPECT_EQ(p.View.FileContainer()->Count(), 1) << "an empty document keeps its container";
}

TEST(DocOps, UnitConversions)
{
    // 10 cm at 300 dpi is 10 / 2.54 · 300 ≈ 1181.1 pixels, which rounds to 1181.
    EXPECT_EQ(TuBmpTools::UnitsToPixel(10, 300, TuUnits::CM), 1181);
    // Pixel values round half to even: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(TuBmpTools::UnitsToPixel(2.5f, 300, TuUnits::Pixel), 2);
    EXPECT_EQ(TuBmpTools::UnitsToPixel(3.5f, 300, TuUnits::Pixel), 4);
    EXPECT_EQ(TuBmpTools::UnitsToPixel(1, 300, TuUnits::Inch), 300);
    // 254 mm is 10 inches, which at 100 dpi is 1000 pixels.
    EXPECT_EQ(TuBmpTools::UnitsToPixel(254, 100, TuUnits::MM), 1000);
    EXPECT_FLOAT_EQ(TuBmpTools::PixelToUnits(600, 300, TuUnits::Inch), 2.0f);
    EXPECT_FLOAT_EQ(TuBmpTools::ConvertUnits(1, 300, 150, TuUnits::Inch, TuUnits::Inch), 2.0f);
    // 2480 pixels at 300 dpi is about 8.267 inches, or about 209.97 mm.
    EXPECT_NEAR(TuBmpTools::ConvertUnits(2480, 300, 300, TuUnits::Pixel, TuUnits::MM), 209.97, 0.01);
}
