// Snapping, guides and rulers on the real canvas: a layer dragged near another snaps to
// it and the smart guide shows while the button is held; Alt and the toggle let it move
// freely; the grid draws edges when shown; a guide pulled from a ruler catches layers
// and goes when dragged back; the rulers follow zoom, scroll and the units.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "CanvasTestSupport.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/canvas/Rulers.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocCommands.h"
#include "editor/core/EditorSettings.h"
#include "editor/designer/DocViewEditor.h"

namespace {

class SnapGuides : public KvCanvasTest::CanvasFixture
{
protected:
    double Zoom() const { return FEditor->ZoomFactor(); }

    void Mouse(QEvent::Type AType, QWidget *AWidget, QPoint AAt, Qt::KeyboardModifiers AMods = {})
    {
        const Qt::MouseButton button = AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(AType, QPointF(AAt), QPointF(AWidget->mapToGlobal(AAt)), button,
                      AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, AMods);
        QApplication::sendEvent(AWidget, &e);
    }
    // Presses at AFrom, moves to ATo in two steps holding AMods, and leaves the button
    // held (Release ends it).
    void DragTo(QPointF AFrom, QPointF ATo, Qt::KeyboardModifiers AMods = {})
    {
        Mouse(QEvent::MouseButtonPress, Canvas(), At(AFrom));
        Mouse(QEvent::MouseMove, Canvas(), At((AFrom + ATo) / 2), AMods);
        Mouse(QEvent::MouseMove, Canvas(), At(ATo), AMods);
    }
    void Release(QPointF AAt) { Mouse(QEvent::MouseButtonRelease, Canvas(), At(AAt)); }
    void Select(TDocLayer *ALayer)
    {
        FView.SelectAll(false, false);
        ALayer->SetIsSelected(true);
    }
    // Pixels of the smart guides' colour in the canvas's picture, along x = APageX.
    int GuidePixelsAt(double APageX)
    {
        const QImage shot = Canvas()->grab().toImage();
        const int x = At({APageX, 0}).x();
        int count = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int y = 0; y < shot.height(); ++y) {
                const QColor c = shot.pixelColor(x + dx, y);
                count += c.red() > 200 && c.green() < 90 && c.blue() > 100;
            }
        return count;
    }
};

} // namespace

TEST_F(SnapGuides, ALayerDraggedNearAnotherSnapsAndShowsTheGuideWhileDragged)
{
    TDocLayer *fixed = Add({1000, 200, 400, 300});
    TDocLayer *moving = Add({200, 750, 300, 200});
    Select(moving);
    // Left edge dragged to 3 screen pixels right of the other's right edge (1400).
    const double gap = 3 / Zoom();
    DragTo({350, 850}, {350 + 1200 + gap, 850});
    EXPECT_DOUBLE_EQ(moving->X(), 1400) << "edge to edge";
    EXPECT_GT(GuidePixelsAt(1400), 20) << "the smart guide shows while the button is held";
    ASSERT_EQ(FEditor->SnapLines().size(), 1);
    EXPECT_EQ(FEditor->SnapLines()[0].From, 200) << "from the other layer";
    Release({350 + 1200 + gap, 850});
    EXPECT_TRUE(FEditor->SnapLines().isEmpty());
    EXPECT_EQ(GuidePixelsAt(1400), 0) << "and goes with the release";

    // Alt held: free.
    Select(moving);
    DragTo({1550, 850}, {1550 + 2 / Zoom(), 850}, Qt::AltModifier);
    Release({1550 + 2 / Zoom(), 850});
    EXPECT_NEAR(moving->X(), 1400 + 2 / Zoom(), 1.5 / Zoom());
    EXPECT_NE(moving->X(), 1400);

    // Centre to centre, and the toggle switches it off.
    Select(moving);
    const double start = moving->X() + 150;
    DragTo({start, 850}, {1200 + 2 / Zoom(), 850});
    Release({1200 + 2 / Zoom(), 850});
    EXPECT_DOUBLE_EQ(moving->X() + 150, 1200) << "centre to centre";
    FEditor->Commands().Table().Execute("ActionViewSnap");
    EXPECT_FALSE(FEditor->Settings().Snapping());
    Select(moving);
    DragTo({1200, 850}, {1200 + 2 / Zoom(), 850});
    Release({1200 + 2 / Zoom(), 850});
    EXPECT_NE(moving->X() + 150, 1200);
    EXPECT_EQ(fixed->X(), 1000) << "the other stays";
}

TEST_F(SnapGuides, TheGridDrawsEdgesWhenShownAndResizingSnapsTheDraggedEdge)
{
    TDocLayer *layer = Add({203, 303, 300, 200});
    FEditor->SetShowPlotGrid(true); // every 10 pixels on a Pixel page
    Select(layer);
    DragTo({350, 400}, {350 + 40, 400 + 40});
    Release({350 + 40, 400 + 40});
    EXPECT_EQ(std::fmod(layer->X(), 10.0), 0) << layer->X();
    EXPECT_EQ(std::fmod(layer->Y(), 10.0), 0) << layer->Y();
    FEditor->SetShowPlotGrid(false);

    // The right handle dragged near the page's right edge: only that edge moves there.
    Add({1500, 1200, 100, 100});
    Select(layer);
    const double left = layer->X();
    const QPointF handle(layer->X() + layer->Width() - 0.5, layer->Y() + layer->Height() / 2);
    DragTo(handle, {2400 - 4 / Zoom(), handle.y()});
    Release({2400 - 4 / Zoom(), handle.y()});
    EXPECT_DOUBLE_EQ(layer->X() + layer->Width(), 2400);
    EXPECT_EQ(layer->X(), left);
}

TEST_F(SnapGuides, AGuidePulledFromARulerCatchesLayersAndGoesWhenDraggedBack)
{
    TuRuler *top = FEditor->Ruler(Qt::Horizontal);
    ASSERT_NE(top, nullptr);
    // From the top ruler down onto the page: a horizontal guide where the button is let go.
    const QPoint onRuler(top->width() / 2, top->height() / 2);
    const QPoint target = At({1000, 600});
    const QPoint targetOnRuler = top->mapFromGlobal(Canvas()->mapToGlobal(target));
    Mouse(QEvent::MouseButtonPress, top, onRuler);
    Mouse(QEvent::MouseMove, top, targetOnRuler);
    Mouse(QEvent::MouseButtonRelease, top, targetOnRuler);
    ASSERT_EQ(FEditor->Guides().Items.size(), 1);
    EXPECT_EQ(FEditor->Guides().Items[0].Orientation, Qt::Horizontal);
    EXPECT_NEAR(FEditor->Guides().Items[0].Pos, 600, 1 / Zoom());
    const double guide = FEditor->Guides().Items[0].Pos;

    // A layer's top edge meets it.
    TDocLayer *layer = Add({200, 200, 300, 200});
    Select(layer);
    DragTo({350, 300}, {350, 300 + (guide - 200) + 3 / Zoom()});
    Release({350, 300 + (guide - 200) + 3 / Zoom()});
    EXPECT_DOUBLE_EQ(layer->Y(), guide);

    // Released over the ruler, a pull makes no guide; a guide dragged off the page's
    // viewport goes.
    Mouse(QEvent::MouseButtonPress, top, onRuler);
    Mouse(QEvent::MouseButtonRelease, top, onRuler);
    EXPECT_EQ(FEditor->Guides().Items.size(), 1);
    FView.SelectAll(false, false);
    const QPoint onGuide = At({1800, guide});
    Mouse(QEvent::MouseButtonPress, Canvas(), onGuide);
    Mouse(QEvent::MouseMove, Canvas(), QPoint(onGuide.x(), -5));
    Mouse(QEvent::MouseButtonRelease, Canvas(), QPoint(onGuide.x(), -5));
    EXPECT_TRUE(FEditor->Guides().Items.isEmpty());
    EXPECT_EQ(layer->Y(), guide) << "the layer beneath stays";
}

TEST_F(SnapGuides, RulersFollowZoomScrollAndUnits)
{
    TuRuler *top = FEditor->Ruler(Qt::Horizontal);
    auto labelAt = [&](double APageX) {
        // The labelled tick nearest to that page place, as the ruler draws it.
        const double origin = top->mapFromGlobal(Canvas()->mapToGlobal(At({0, 0}))).x();
        const double at = origin + APageX * Zoom();
        for (const TuRulerScale::TTick &t :
             TuRulerScale::Ticks(origin, Zoom(), top->width(), FView.Units(), FView.DPI()))
            if (t.Labelled && std::abs(t.Screen - at) < 1)
                return TuRulerScale::Label(t.Value);
        return QString();
    };
    EXPECT_EQ(labelAt(0), "0");
    EXPECT_EQ(FEditor->findChild<QLabel *>("RulerUnit")->text(), "px");
    // Millimetres: 25.4 mm at 300 pixels.
    FView.SetUnits(TuUnits::MM);
    FEditor->InitView(false);
    EXPECT_EQ(FEditor->findChild<QLabel *>("RulerUnit")->text(), "mm");
    EXPECT_EQ(labelAt(TuRulerScale::ToPixels(100, TuUnits::MM, 300)), "100");
    // Zoomed in and scrolled: the label 0 leaves the ruler, others stay where their
    // page place is.
    FEditor->Zoom(4);
    FEditor->ControlViewer()->horizontalScrollBar()->setValue(400);
    QApplication::processEvents();
    EXPECT_LT(top->mapFromGlobal(Canvas()->mapToGlobal(At({0, 0}))).x(), 0);
    const double fiftyMm = TuRulerScale::ToPixels(50, TuUnits::MM, 300);
    EXPECT_EQ(labelAt(fiftyMm), "50");
    // The rulers can be switched off.
    FEditor->Commands().Table().Execute("ActionViewRulers");
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(FEditor->ShowRulers());
}
