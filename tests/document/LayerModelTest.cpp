// Layer creation defaults, captions, selection and lock rules, the view's page
// state and the element's child order.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "global/Str.h"

namespace {

// Each test gets a fresh view with a 2400 by 1800 page. The third InitDocument argument clears the
// layers and the fourth, off here, would rescale them. The quarter-page placement and the
// rescaling checks depend on these sizes.
class LayerModel : public ::testing::Test
{
protected:
    void SetUp() override { View.InitDocument(2400, 1800, true, false); }
    TDocView View;
};

} // namespace

TEST_F(LayerModel, DefaultsOfEveryKind)
{
    // One row per layer type, holding the defaults that differ between kinds. The loop also checks
    // the defaults every kind shares: stroke colour, dash, cap, effects, font and gradient.
    struct Case
    {
        TLayerType Type;
        const char *Caption;
        TBrushKind FillKind;
        TAlphaColor FillColor;
        TBrushKind StrokeKind;
        float StrokeThickness;
    };
    // The row for TLayerType::None has no type word, so its caption is only the number.
    const Case cases[] = {
        {TLayerType::Rectangle, "Rectangle0", TBrushKind::Solid, 0xFFE0E0E0, TBrushKind::None, 2},
        {TLayerType::Ellipse, "Ellipse0", TBrushKind::Solid, 0xFFE0E0E0, TBrushKind::None, 2},
        {TLayerType::Text, "Text0", TBrushKind::Solid, 0xFF000000, TBrushKind::None, 1},
        {TLayerType::Code, "Code0", TBrushKind::Solid, 0xFF000000, TBrushKind::None, 1},
        {TLayerType::Image, "Image0", TBrushKind::None, 0xFFE0E0E0, TBrushKind::None, 1},
        {TLayerType::Composite, "Composite0", TBrushKind::Solid, 0xFFE0E0E0, TBrushKind::None, 1},
        {TLayerType::Team, "Team0", TBrushKind::None, 0xFFE0E0E0, TBrushKind::Solid, 1},
        {TLayerType::None, "0", TBrushKind::Solid, 0xFFE0E0E0, TBrushKind::None, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Caption);
        // Built directly on the view instead of through LayerAdd, so the page has no layers and
        // every caption ends in 0.
        TDocLayer layer(&View, c.Type);
        EXPECT_EQ(layer.LayerType(), c.Type);
        EXPECT_EQ(layer.Caption(), c.Caption);
        EXPECT_EQ(layer.Fill.Kind, c.FillKind);
        EXPECT_EQ(layer.Fill.Color, c.FillColor);
        EXPECT_EQ(layer.Stroke.Kind, c.StrokeKind);
        EXPECT_EQ(layer.Stroke.Color, 0xFF000000u);
        EXPECT_EQ(layer.Stroke.Thickness, c.StrokeThickness);
        EXPECT_EQ(layer.Stroke.Dash, TStrokeDash::Solid);
        EXPECT_EQ(layer.Stroke.Cap, TStrokeCap::Flat);
        EXPECT_EQ(layer.Effect, TDocLayer::DefaultEffects());
        // A layer constructed directly has opacity 0; LayerAdd sets 1, as
        // LayerAddPlacesAQuarterOfThePage checks.
        EXPECT_EQ(layer.Opacity(), 0.0f);
        // Every kind gets a non-empty hash of at most 7 characters.
        EXPECT_FALSE(layer.Hash.isEmpty());
        EXPECT_LE(layer.Hash.size(), 7);
        EXPECT_EQ(layer.FontName, "Arial");
        EXPECT_EQ(layer.FontSize, 24.0f);
        EXPECT_EQ(layer.Fill.Gradient, TGradient());
    }
}

TEST_F(LayerModel, KindSpecificDefaults)
{
    TDocLayer rect(&View, TLayerType::Rectangle);
    EXPECT_EQ(rect.CornerType, TCornerType::Round);
    EXPECT_EQ(rect.Corners, AllCorners);
    EXPECT_EQ(rect.Sides, AllSides);
    TDocLayer ellipse(&View, TLayerType::Ellipse);
    // Ellipses have no corners or sides, unlike the rectangle, which has all of them.
    EXPECT_TRUE(ellipse.Corners.IsEmpty());
    EXPECT_TRUE(ellipse.Sides.IsEmpty());

    TDocLayer text(&View, TLayerType::Text);
    EXPECT_EQ(text.Text, "Text"); // the bare word, not the caption
    EXPECT_EQ(text.TextAlignH, TTextAlign::Center);
    EXPECT_TRUE(text.FontStyle.IsEmpty());
    EXPECT_FALSE(text.TextWordWrap);

    TDocLayer code(&View, TLayerType::Code);
    EXPECT_EQ(code.CodeText, "01234");
    EXPECT_EQ(code.CodeKind, TDocCodeKind::QRCode);

    TDocLayer image(&View, TLayerType::Image);
    EXPECT_EQ(image.ImagePaintMode, TBmpPaintMode::Outside);
    EXPECT_EQ(image.ImageAutoRotateMode, TDocImageAutoRotateMode::Left);
    EXPECT_EQ(image.ImageScale, 1.0f);
    EXPECT_TRUE(image.FilenameContainer.isEmpty());
    // The rectangle's ImageScale is 0; only an image layer starts at 1.
    EXPECT_EQ(rect.ImageScale, 0.0f);

    TDocLayer comp(&View, TLayerType::Composite);
    // Composites start with a rotation randomness of 3 and no size randomness.
    EXPECT_EQ(comp.RotationRnd, 3.0f);
    EXPECT_EQ(comp.SizeRnd, 0.0f);
    EXPECT_EQ(comp.TextSeparator(), "_");
    EXPECT_EQ(comp.ImageOrder, TDocCompImageOrder::Sequential);
    ASSERT_TRUE(comp.Composer);
    // The default tile is itself a complete v3 layout text.
    EXPECT_TRUE(comp.CompositeTile.startsWith("Version=KvLayout_v3\r\n"));
    EXPECT_TRUE(comp.CompositeTile.contains("[FilenamePart1] [FilenamePart2]")) << "a name under the photo";
    // Layers other than composites have an empty separator; composites default to _.
    EXPECT_TRUE(rect.TextSeparator().isEmpty());

    TDocLayer team(&View, TLayerType::Team);
    ASSERT_TRUE(team.kxTB);
    // The team layer owns a builder whose ParentControl points back at the layer through its
    // TkxTBParentControl base.
    EXPECT_EQ(team.kxTB->ParentControl, static_cast<TkxTBParentControl *>(&team));
    EXPECT_FALSE(team.ShowEditorTeam());
}

TEST_F(LayerModel, CaptionsCountTheLayersOfThePage)
{
    EXPECT_EQ(View.LayerAdd(TLayerType::Rectangle)->Caption(), "Rectangle0");
    // Numbers come from the page's layer count before the add and are not counted per type, so the
    // second layer is Text1 although it is the first text layer.
    EXPECT_EQ(View.LayerAdd(TLayerType::Text)->Caption(), "Text1");
    EXPECT_EQ(View.LayerAdd(TLayerType::Text)->Caption(), "Text2");
    TDocLayer *text3 = View.LayerAdd(TLayerType::Text);
    EXPECT_EQ(text3->Caption(), "Text3");
    EXPECT_EQ(text3->Text, "Text");
    // Deleting "Text1" and adding another text layer gives a second "Text3".
    View.LayerDelete(1);
    // Four layers less the deleted one leaves three, so the new layer is numbered 3 again and two
    // layers now share the caption Text3.
    EXPECT_EQ(View.LayerAdd(TLayerType::Text)->Caption(), "Text3");
    EXPECT_EQ(View.LayerCount(), 4);
}

TEST_F(LayerModel, LayerAddPlacesAQuarterOfThePage)
{
    TDocLayer *layer = View.LayerAdd(TLayerType::Ellipse);
    // The default bounds are a quarter of each side, centred on the page: 2400/4 = 600 wide and
    // 1800/4 = 450 high, placed at (2400-600)/2 = 900 and (1800-450)/2 = 675.
    EXPECT_EQ(layer->BoundsRect(), QRectF(900, 675, 600, 450));
    EXPECT_EQ(layer->Opacity(), 1.0f);
    EXPECT_FALSE(layer->IsSelected());
    EXPECT_EQ(View.GetLayers(0), layer);
    EXPECT_EQ(View.GetLayers(1), nullptr);
    EXPECT_EQ(View.GetLayers(-1), nullptr);
    // With explicit bounds, the team builder learns both the layer size and the page size.
    TDocLayer *team = View.LayerAdd(TLayerType::Team, 10, 20, 300, 200);
    EXPECT_EQ(team->kxTB->LayerWidth(), 300.0f);
    EXPECT_EQ(team->kxTB->LayerHeight(), 200.0f);
    EXPECT_EQ(team->kxTB->DocumentWidth(), 2400.0f);
    EXPECT_EQ(team->kxTB->DocumentHeight(), 1800.0f);
    // The team layer was added second, so it sits at index 1 in the document.
    EXPECT_EQ(View.Document()->IndexOfLayer(team), 1);
}

TEST_F(LayerModel, SelectionLockAndSeparatorWrites)
{
    int selectionUpdates = 0, listRefreshes = 0;
    View.OnUpdateSelection = [&] { ++selectionUpdates; };
    View.OnRefreshLayerList = [&] { ++listRefreshes; };
    TDocLayer *layer = View.LayerAdd(TLayerType::Rectangle);
    // LayerAdd fires OnRefreshLayerList once.
    EXPECT_EQ(listRefreshes, 1);

    layer->SetIsSelected(true);
    layer->SetIsSelected(true); // unchanged: nothing to update
    EXPECT_EQ(selectionUpdates, 1);
    layer->SetIsLocked(true); // a selected layer stays selected when locked
    EXPECT_TRUE(layer->IsSelected());
    EXPECT_TRUE(layer->Locked());
    // A locked layer takes no hits.
    EXPECT_FALSE(layer->HitTest());
    layer->SetIsSelected(false);
    layer->SetIsSelected(true); // locked layers refuse selection
    EXPECT_FALSE(layer->IsSelected());
    // The count of 2 means neither locking nor the refused selection sent an update; only the two
    // real changes did.
    EXPECT_EQ(selectionUpdates, 2);
    layer->SetIsLocked(false);
    EXPECT_TRUE(layer->HitTest());
    EXPECT_FALSE(layer->Locked());

    layer->SetCaption("Back");
    // A caption change refreshes the layer list.
    EXPECT_EQ(listRefreshes, 2);
    layer->SetTextSeparator("");
    // An empty separator reads back as _.
    EXPECT_EQ(layer->TextSeparator(), "_");
    layer->SetTextSeparator("-");
    EXPECT_EQ(layer->TextSeparator(), "-");
}

TEST_F(LayerModel, ClearAndInitDocument)
{
    // An empty page has nothing to clear, so the result is false.
    EXPECT_FALSE(View.Clear(false, true, true)); // empty document: nothing to clear
    View.LayerAdd(TLayerType::Rectangle, 100, 100, 200, 100);
    View.LayerAdd(TLayerType::Text, 0, 0, 10, 10);
    // The result is true because the page has layers; with the first argument set, none are
    // removed.
    EXPECT_TRUE(View.Clear(true, false, false));
    EXPECT_EQ(View.LayerCount(), 2); // check only
    // Same size with resizing: nothing moves.
    View.InitDocument(2400, 1800, false, true);
    // Resizing to the same size scales by 1, so nothing moves.
    EXPECT_EQ(View.GetLayers(0)->BoundsRect(), QRectF(100, 100, 200, 100));
    View.InitDocument(4800, 900, false, true);
    // Going from 2400x1800 to 4800x900 scales x by 2 and y by 0.5, so (100,100,200,100) becomes
    // (200,50,400,50).
    EXPECT_EQ(View.GetLayers(0)->BoundsRect(), QRectF(200, 50, 400, 50));
    View.InitDocument(1000, 1000, false, false);
    // With the fourth argument false the page size changes but the layers keep their bounds.
    EXPECT_EQ(View.GetLayers(0)->BoundsRect(), QRectF(200, 50, 400, 50));
    EXPECT_EQ(View.Document()->Width(), 1000.0f);
    View.InitDocument(1000, 1000, true, false);
    // With the third argument true, all layers are removed.
    EXPECT_EQ(View.LayerCount(), 0);
}

TEST_F(LayerModel, ViewStateAndPlaceholderDefaults)
{
    TDocView fresh;
    // A view built without InitDocument has these defaults: pixel units, 300 DPI, a grey page
    // colour and a solid 1-pixel document stroke.
    EXPECT_EQ(fresh.Units(), TuUnits::Pixel);
    EXPECT_EQ(fresh.DPI(), 300.0f);
    EXPECT_EQ(fresh.DocumentColor(), 0xFFE0E0E0u);
    EXPECT_EQ(fresh.Document()->Stroke.Kind, TBrushKind::Solid);
    EXPECT_EQ(fresh.Document()->Stroke.Thickness, 1.0f);
    EXPECT_FALSE(fresh.ReplacePlaceHolders());
    ASSERT_NE(fresh.FileContainer(), nullptr);
    ASSERT_NE(fresh.UndoList(), nullptr);
    fresh.SetDocumentColor(0xFFFFFFFF);
    // SetDocumentColor writes through to the document's fill colour.
    EXPECT_EQ(fresh.Document()->Fill.Color, 0xFFFFFFFFu);

    fresh.DefaultPlaceholders = "A\r\nB\r\n";
    // InitView(true) copies DefaultPlaceholders into Placeholders.
    fresh.InitView(true);
    EXPECT_EQ(fresh.Placeholders, "A\r\nB\r\n");
    fresh.Placeholders = "X=1\r\n";
    // InitView(false) keeps the current placeholders.
    fresh.InitView(false);
    EXPECT_EQ(fresh.Placeholders, "X=1\r\n");

    TDocView lender;
    fresh.SetBorrowedFileContainer(lender.FileContainer());
    // Borrowing makes the view use another view's container in place of its own.
    EXPECT_EQ(fresh.FileContainer(), lender.FileContainer());
    fresh.SetBorrowedFileContainer(nullptr);
    // Passing nullptr ends the borrowing, and the view no longer uses the lender's container.
    EXPECT_NE(fresh.FileContainer(), lender.FileContainer());
}

TEST(DocElement, ChildOrder)
{
    TDocElement parent;
    std::vector<TDocElement *> kids;
    for (int i = 0; i < 4; ++i)
        kids.push_back(parent.AddChild(std::make_unique<TDocElement>()));
    // Each child knows its index and its parent from AddChild.
    EXPECT_EQ(kids[2]->Index(), 2);
    EXPECT_EQ(kids[2]->Parent(), &parent);
    EXPECT_TRUE(parent.MoveChild(0, 3)); // others keep their relative order
    EXPECT_EQ(parent.Children(0), kids[1]);
    EXPECT_EQ(parent.Children(2), kids[3]);
    EXPECT_EQ(parent.Children(3), kids[0]);
    // Moving to the same index, from a negative index or to an index past the end returns false
    // and changes nothing.
    EXPECT_FALSE(parent.MoveChild(1, 1));
    EXPECT_FALSE(parent.MoveChild(-1, 0));
    EXPECT_FALSE(parent.MoveChild(0, 4));
    // RemoveChild gives up ownership and detaches the child: no parent and index -1.
    std::unique_ptr<TDocElement> taken = parent.RemoveChild(0);
    EXPECT_EQ(taken.get(), kids[1]);
    EXPECT_EQ(taken->Parent(), nullptr);
    EXPECT_EQ(taken->Index(), -1);
    // An index out of range gives nullptr.
    EXPECT_EQ(parent.RemoveChild(7), nullptr);
    // Only three children remain, at indices 0 to 2, so index 3 fails.
    EXPECT_FALSE(parent.DeleteChild(3));
    EXPECT_EQ(parent.ChildrenCount(), 3);
}
