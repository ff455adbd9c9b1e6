// How a team layer's builder follows the document: sizes on adding, a new arrangement
// when the frame it is scaled with changes noticeably.
#include <gtest/gtest.h>

#include "TeamLayerFixtures.h"

using namespace KvTeamLayerTest;

TEST(TeamLayerReaction, LayerAddHandsTheBuilderTheLayerAndPageSizes)
{
    auto view = MakeView(1600, 900);
    const TkxTB &tb = *view->LayerAdd(TLayerType::Team, 10, 20, 640, 360)->kxTB;
    EXPECT_EQ(QSizeF(tb.LayerWidth(), tb.LayerHeight()), QSizeF(640, 360));
    EXPECT_EQ(QSizeF(tb.DocumentWidth(), tb.DocumentHeight()), QSizeF(1600, 900));
}

TEST(TeamLayerReaction, AdjustLayerRecalculatesOnlyBeyondAFifthOfAPixel)
{
    QTemporaryDir dir;
    const QStringList paths = WritePersons(dir, 4);
    struct TCase
    {
        const char *Name;
        QRectF OldFrame; // empty: the layer's own bounds
        double GrowW, GrowH;
        bool Recalculates;
    };
    const QRectF page(0, 0, 1000, 800);
    const std::vector<TCase> cases{
        {"0.1 in width and height", {}, 0.1, 0.1, false},
        {"0.19 in width, 0.15 in height", {}, 0.19, 0.15, false},
        {"0.3 in width", {}, 0.3, 0, true},
        {"0.3 in height", {}, 0, 0.3, true},
        {"a moved frame", {}, 0, 0, false},
        // The layer itself grows by a tenth of that only.
        {"the page frame by 0.3", page, 0.3, 0, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto view = MakeView(1000, 800);
        TDocLayer *layer = view->LayerAdd(TLayerType::Team, 100, 100, 100, 80);
        TkxTB &tb = *layer->kxTB;
        tb.SetFilenameList(paths);
        ASSERT_EQ(tb.PersonCount(), 4);
        // A spacing the automatic search would never keep shows whether it ran.
        tb.fTeamHSpace = 7;
        const QRectF old = c.OldFrame.isEmpty() ? layer->BoundsRect() : c.OldFrame;
        const QRectF now = QRectF(old.left() + 5, old.top(), old.width() + c.GrowW, old.height() + c.GrowH);
        view->AdjustLayer(layer, old, now);
        EXPECT_EQ(tb.fTeamHSpace != 7, c.Recalculates);
    }
}
