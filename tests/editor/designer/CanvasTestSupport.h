/*
 * Sets up one designer canvas with no panels, sized 900 x 700, over its own document. Layers are
 * added by hand. Clicks and drags are given in page points, mapped through the control viewer, and
 * sent to its viewport with the left button. Selected reads the result back from the layers' own
 * flags, in stack order. FView is declared before FEditor, so the editor is destroyed first.
 */
#pragma once
// A designer's canvas alone (no panels), 900 x 700, the page fitted, for tests that
// press, drag and look at it.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/designer/DocViewEditor.h"

namespace KvCanvasTest {

class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FEditor = std::make_unique<TDocViewEditor>(FView);
        FEditor->resize(900, 700);
        FEditor->InitGui(nullptr);
        FEditor->show();
        // Handles the events from show before zooming, so the zoom works on the shown widget.
        QApplication::processEvents();
        FEditor->Zoom(0);
    }

    TDocLayer *Add(QRectF ARect, TAlphaColor AColor = 0xFF336699)
    {
        TDocLayer *layer = FView.LayerAdd(TLayerType::Rectangle, ARect.x(), ARect.y(), ARect.width(), ARect.height());
        layer->Fill = TBrush(TBrushKind::Solid, AColor);
        return layer;
    }

    QWidget *Canvas() const { return FEditor->ControlViewer()->viewport(); }
    QPoint At(QPointF APagePoint) const { return FEditor->ControlViewer()->PageToViewport(APagePoint).toPoint(); }
    void Click(QPointF APagePoint, Qt::KeyboardModifiers AMods = {})
    {
        QTest::mouseClick(Canvas(), Qt::LeftButton, AMods, At(APagePoint));
    }
    void Drag(QPointF AFrom, QPointF ATo, Qt::KeyboardModifiers AMods = {})
    {
        QTest::mousePress(Canvas(), Qt::LeftButton, AMods, At(AFrom));
        // Gives the drag one middle step: from (100, 100) to (300, 200) it passes through (200,
        // 150) before the release.
        QTest::mouseMove(Canvas(), At((AFrom + ATo) / 2));
        QTest::mouseMove(Canvas(), At(ATo));
        QTest::mouseRelease(Canvas(), Qt::LeftButton, AMods, At(ATo));
    }
    QList<TDocLayer *> Selected() const
    {
        QList<TDocLayer *> list;
        // Walks the whole stack from index 0, so the list comes back bottom to top.
        for (int i = 0; i < FView.LayerCount(); ++i)
            if (FView.GetLayers(i)->IsSelected())
                list.append(FView.GetLayers(i));
        return list;
    }

    TDocView FView;
    std::unique_ptr<TDocViewEditor> FEditor;
};

} // namespace KvCanvasTest
