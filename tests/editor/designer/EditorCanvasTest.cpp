// The editor frame and its canvas driven as a user would: pointer presses, drags and
// the wheel on the real widgets; pixels of the painted frame measured.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "CanvasTestSupport.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/UndoStringList.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/core/DocViewSignals.h"
#include "editor/designer/DocViewEditor.h"

namespace {

// Adds nothing of its own: the tests run on CanvasFixture's editor, document view and pointer
// helpers, with points given in page units and mapped to the viewport by At.
class EditorCanvas : public KvCanvasTest::CanvasFixture
{
};

} // namespace

TEST_F(EditorCanvas, PressesSelectToggleAndFallThroughLockedLayers)
{
    // Rectangles are x, y, width, height: a covers 100..900 by 100..700 and b covers 600..1400 by
    // 400..1000, so they overlap around 700,500.
    TDocLayer *a = Add({100, 100, 800, 600});
    TDocLayer *b = Add({600, 400, 800, 600});
    Click({700, 500}); // where both lie: the top one
    EXPECT_EQ(Selected(), QList<TDocLayer *>{b});
    Click({200, 200}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<TDocLayer *>{a, b}));
    // The frame of a multiple selection is the union of the bounds: left 100, top 100, right 1400,
    // bottom 1000, giving 1300 by 900.
    EXPECT_EQ(FEditor->Selection().Rect(), QRectF(100, 100, 1300, 900));
    // The point 1300,900 is past a's right and bottom edges, so it lies on b alone, and Ctrl takes
    // b out of the selection.
    Click({1300, 900}, Qt::ControlModifier); // inside the frame, on b only
    EXPECT_EQ(Selected(), QList<TDocLayer *>{a});
    Click({2000, 1600}); // the page outside any layer
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_FALSE(FEditor->Selection().Visible());

    // Once b is locked, a press where both layers overlap passes through b to a beneath it.
    b->SetIsLocked(true);
    Click({700, 500});
    EXPECT_EQ(Selected(), QList<TDocLayer *>{a});
    b->SetIsSelected(true);
    EXPECT_FALSE(b->IsSelected()) << "a locked layer is never selected";

    // With mouse events disabled, a press on the empty page no longer clears the selection.
    FEditor->DisableMouseEvents = true;
    Click({2000, 1600});
    EXPECT_EQ(Selected(), QList<TDocLayer *>{a});
}

TEST_F(EditorCanvas, DraggingMovesTheLayersAndEveryReleaseIsOneUndoStep)
{
    TDocLayer *a = Add({100, 100, 400, 300});
    TDocLayer *b = Add({1000, 1000, 200, 200});
    FView.UndoReset();
    Click({200, 200});
    Click({1100, 1100}, Qt::ShiftModifier);
    const int before = FView.UndoList()->UndoCount();
    const double zoom = FEditor->ZoomFactor();
    // Both layers are selected, so dragging a moves b by the same amount.
    Drag({300, 300}, {300 + 120, 300 + 60});
    // Whole viewport pixels at the zoom of the fit.
    const double dx = std::round(120 * zoom) / zoom, dy = std::round(60 * zoom) / zoom;
    // The tolerance of two viewport pixels in page units allows for the rounding above; at zoom
    // 0.33, for example, 120 becomes 39.6, rounds to 40, and gives dx of about 121.2.
    EXPECT_NEAR(a->X(), 100 + dx, 2 / zoom);
    EXPECT_NEAR(b->Y(), 1000 + dy, 2 / zoom);
    // One drag of two layers adds exactly one undo step.
    EXPECT_EQ(FView.UndoList()->UndoCount(), before + 1);
    EXPECT_TRUE(FView.CanUndo());

    // A change made without a snapshot is recorded by the next release on the frame.
    a->SetCaption("renamed");
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, At({a->X() + 50, a->Y() + 50}));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, At({a->X() + 50, a->Y() + 50}));
    EXPECT_EQ(FView.UndoList()->UndoCount(), before + 2) << "a release without movement records too";
    // That click, not a drag, leaves only the clicked layer selected.
    EXPECT_EQ(Selected(), QList<TDocLayer *>{a});

    // The first undo removes the step that recorded the rename, leaving the layer moved; the
    // second undo returns it to its first position.
    FView.Undo();
    EXPECT_NE(FView.GetLayers(0)->Caption(), "renamed");
    EXPECT_NE(FView.GetLayers(0)->X(), 100);
    FView.Undo();
    EXPECT_EQ(FView.GetLayers(0)->X(), 100);
}

TEST_F(EditorCanvas, HandlesResizeAndTheFrameTurnsWithOneLayerOnly)
{
    TDocLayer *a = Add({400, 400, 400, 200});
    TDocLayer *b = Add({1200, 400, 200, 200});
    // A lone selection takes its layer's rotation, and a mixed selection gets an upright frame
    // around the unrotated bounds: 400..800 and 1200..1400 across, 400..600 down.
    a->SetRotationAngle(30);
    b->SetRotationAngle(10);
    Click({600, 500});
    EXPECT_EQ(FEditor->Selection().RotationAngle(), 30);
    Click({1300, 500}, Qt::ShiftModifier);
    EXPECT_EQ(FEditor->Selection().RotationAngle(), 0);
    EXPECT_EQ(FEditor->Selection().Rect(), QRectF(400, 400, 1000, 200));

    // Deselect, straighten b and select it alone, so the handles belong to b's upright 200 by 200
    // frame.
    Click({2000, 1600});
    b->SetRotationAngle(0);
    Click({1300, 500});
    // The bottom-right handle with Alt keeps the frame's proportions.
    Drag({1399.5, 599.5}, {1599.5, 649.5}, Qt::AltModifier);
    // The start is square, so with Alt the ratio stays near 1 while the width grows past 350; the
    // left edge stays at 1200 because the top-left corner holds.
    EXPECT_NEAR(b->Width() / b->Height(), 1.0, 0.02);
    EXPECT_GT(b->Width(), 350);
    EXPECT_EQ(b->X(), 1200);
}

TEST_F(EditorCanvas, FrameHandlesAndPageArePaintedAtScreenSize)
{
    // An opaque black layer spanning 600..1400 across and 600..1000 down, selected by the click at
    // its centre.
    Add({600, 600, 800, 400}, 0xFF000000);
    Click({1000, 800});
    const QImage shot = Canvas()->grab().toImage();
    const QColor grey(0xA9, 0xA9, 0xA9);
    EXPECT_EQ(shot.pixelColor(2, 2), grey) << "viewer background";
    // The point 100,1700 is on the page but outside the layer, so it shows the page's white.
    const QPoint pageIn = At({100, 1700});
    EXPECT_EQ(shot.pixelColor(pageIn), QColor(Qt::white));
    // The bottom-right handle: a white middle inside a blue ring of radius 7.
    const QPoint handle = At({1400 - 0.5, 1000 - 0.5});
    EXPECT_EQ(shot.pixelColor(handle), QColor(Qt::white));
    const QColor ring = shot.pixelColor(handle + QPoint(7, 0));
    EXPECT_GT(ring.blue(), 200);
    EXPECT_LT(ring.red(), 160);
    // A dashed cornflower line on the frame's top edge, over the black layer.
    int blue = 0;
    const QPoint top = At({600, 600});
    // Samples 50 pixels along the top edge, starting 10 pixels in; a solid line would match nearly
    // all of them, while a dash pattern matches between 11 and 44.
    for (int x = top.x() + 10; x < top.x() + 60; ++x) {
        const QColor c = shot.pixelColor(x, top.y());
        blue += c.blue() > 180 && c.red() > 60 && c.red() < 140;
    }
    EXPECT_GT(blue, 10);
    EXPECT_LT(blue, 45) << "dashed, not solid";
}

TEST_F(EditorCanvas, ZoomByWheelAndToolStepsStaysInItsLimits)
{
    FEditor->ControlViewer()->SetControlScale(1);
    // A delta of 240 is two standard wheel notches of 120 each, taking a zoom of 1 to 1.08.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Canvas(), &wheel);
    EXPECT_NEAR(FEditor->ZoomFactor(), 1.08, 1e-9);
    // Thirty zoom-in steps stop at the maximum of 2.
    for (int i = 0; i < 30; ++i)
        FEditor->Zoom(TDocViewEditor::ZoomInStep);
    EXPECT_DOUBLE_EQ(FEditor->ZoomFactor(), 2);
    EXPECT_DOUBLE_EQ(FEditor->Selection().GripSize(), 3.5);
    // A step of 0 fits the page, which here is below 1; a double click on the viewer background at
    // 3,3 leaves that zoom below 1.
    FEditor->Zoom(0);
    EXPECT_LT(FEditor->ZoomFactor(), 1);
    QTest::mouseDClick(Canvas(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_LT(FEditor->ZoomFactor(), 1);
}

TEST_F(EditorCanvas, EditorWaitFitsOnlyTheFirstTime)
{
    // The first EditorWait replaces the set scale with the fit, and the second leaves the scale of
    // 1.5 as it is.
    FEditor->ControlViewer()->SetControlScale(1.5);
    FEditor->EditorWait();
    const double fit = FEditor->ZoomFactor();
    EXPECT_LT(fit, 1);
    FEditor->ControlViewer()->SetControlScale(1.5);
    FEditor->EditorWait();
    EXPECT_DOUBLE_EQ(FEditor->ZoomFactor(), 1.5);
}

TEST_F(EditorCanvas, PanelsComeAndGoWithTheirOptionsAndModesKeepTheDocument)
{
    FEditor->SetOptions({TDocViewOption::Toolbar, TDocViewOption::LayerList, TDocViewOption::PropEditor});
    ASSERT_TRUE(FEditor->FormDocLayer());
    // The QPointer goes null when the panel is destroyed, and that shows the option was cleared.
    QPointer<QWidget> first = FEditor->FormDocLayer();
    FEditor->SetOptions({TDocViewOption::Toolbar, TDocViewOption::PropEditor});
    EXPECT_TRUE(first.isNull()) << "clearing the option destroys the panel";
    FEditor->SetOptions({TDocViewOption::Toolbar, TDocViewOption::LayerList, TDocViewOption::PropEditor});
    ASSERT_TRUE(FEditor->FormDocLayer());
    // Lets the layout settle: the layer list at the left edge, the toolbar at the top and the
    // property editor to the right of the viewer.
    QApplication::processEvents();
    EXPECT_EQ(FEditor->FormDocLayer()->x(), 0);
    EXPECT_EQ(FEditor->FormDocToolbar()->y(), 0);
    EXPECT_GT(FEditor->FormDocProp()->x(), FEditor->ControlViewer()->x());

    TDocLayer *a = Add({100, 100, 400, 300});
    FView.UndoReset();
    Click({200, 200});
    Drag({200, 200}, {400, 400});
    const QString text = FView.SaveToText(false, false);
    const int undo = FView.UndoList()->UndoCount();
    // Switching easy mode on and off must leave the document text, the selection and the undo
    // count exactly as they were.
    TDocViewOptions easy = FEditor->Options();
    easy.Include(TDocViewOption::EasyModeTab);
    FEditor->SetOptions(easy);
    EXPECT_TRUE(FEditor->EasyMode());
    easy.Exclude(TDocViewOption::EasyModeTab);
    FEditor->SetOptions(easy);
    EXPECT_EQ(FView.SaveToText(false, false), text);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(FView.UndoList()->UndoCount(), undo);
}

TEST_F(EditorCanvas, APictureThatNoLongerDecodesShowsAsMissingInsteadOfBreakingTheCanvas)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.png");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(good));
    // The layer covers 200..1000 by 200..800, so its centre is 600,500; the green file is then
    // overwritten with text, and the layer ends up pointing at a name that was never written.
    TDocLayer *image = FView.LayerAdd(TLayerType::Image, 200, 200, 800, 600);
    image->SetFileName(good);
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("broken now");
    }
    image->Bitmap = QImage(); // as if evicted: the next paint reads the file again
    image->SetFileName(dir.filePath("other.png"));
    QImage shot;
    EXPECT_NO_THROW(shot = Canvas()->grab().toImage());
    const QColor centre = shot.pixelColor(At({600, 500}));
    EXPECT_NE(centre, QColor(Qt::green));
}

TEST_F(EditorCanvas, DroppedFilesAreReportedWithThePagePoint)
{
    QStringList got;
    QPointF where;
    // The slot stores the paths and the page point that the signal carries.
    QObject::connect(&FEditor->Signals(), &TDocViewSignals::FilesDropped, [&](const QStringList &APaths, const QPointF &APoint) {
        got = APaths;
        where = APoint;
    });
    QMimeData data;
    // Only local files are reported, so the web address between the two is left out.
    data.setUrls({QUrl::fromLocalFile("/photos/a.jpg"), QUrl("https://example.org/b.jpg"),
                  QUrl::fromLocalFile("/photos/c.png")});
    const QPoint at = At({500, 400});
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Canvas(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Canvas(), &drop);
    EXPECT_EQ(got, (QStringList{"/photos/a.jpg", "/photos/c.png"}));
    // The drop position is mapped back to page units, within a few units of the rounding.
    EXPECT_NEAR(where.x(), 500, 4);
    EXPECT_NEAR(where.y(), 400, 4);
}
