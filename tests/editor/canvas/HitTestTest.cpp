// Which layer lies under a page point: what a press selects and where dropped photos go.
#include "editor/canvas/HitTest.h"

#include <gtest/gtest.h>

#include "document/DocLayer.h"
#include "document/DocView.h"

namespace {

class HitTest : public ::testing::Test
{
protected:
    void SetUp() override { FView.InitDocument(2000, 1000, true, false); }

    TDocLayer *Add(TLayerType AType, QRectF ARect)
    {
        return FView.LayerAdd(AType, ARect.x(), ARect.y(), ARect.width(), ARect.height());
    }

    TDocView FView;
};

} // namespace

TEST_F(HitTest, APressTakesTheTopmostFreeLayerAndADropTheTopmostComposite)
{
    TDocLayer *lower = Add(TLayerType::Composite, {0, 0, 1000, 1000});
    TDocLayer *upper = Add(TLayerType::Composite, {100, 100, 400, 400});
    TDocLayer *text = Add(TLayerType::Text, {200, 200, 100, 100});
    const QPointF onAll(250, 250);
    EXPECT_EQ(TuHitTest::LayerAt(FView, onAll), text);
    EXPECT_EQ(TuHitTest::CompositeAt(FView, onAll), upper);

    // A locked layer lets a press fall through, but still takes dropped photos.
    text->SetIsLocked(true);
    upper->SetIsLocked(true);
    EXPECT_EQ(TuHitTest::LayerAt(FView, onAll), lower);
    EXPECT_EQ(TuHitTest::CompositeAt(FView, onAll), upper);
    // A hidden one takes neither.
    upper->SetVisible(false);
    EXPECT_EQ(TuHitTest::CompositeAt(FView, onAll), lower);
    EXPECT_EQ(TuHitTest::CompositeAt(FView, {1500, 500}), nullptr) << "only the page is there";
}

TEST_F(HitTest, TheTestFollowsTheLayersRotation)
{
    TDocLayer *bar = Add(TLayerType::Composite, {400, 450, 1000, 100});
    EXPECT_EQ(TuHitTest::CompositeAt(FView, {500, 500}), bar);
    bar->SetRotationAngle(90); // now upright about its centre (900, 500)
    EXPECT_EQ(TuHitTest::CompositeAt(FView, {500, 500}), nullptr);
    EXPECT_EQ(TuHitTest::CompositeAt(FView, {900, 100}), bar);
    EXPECT_EQ(TuHitTest::LayerAt(FView, {900, 100}), bar);
}
