// The composite tile editor: a nested designer in a dialog over the main window; OK
// writes the tile layout and its preview back, Cancel leaves both, every path cleans up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>

#include "DlgTestSupport.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "editor/designer/CompositeEditor.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/panels/FormDocLayer.h"
#include "global/Errors.h"
#include "render/PageCompositor.h"

namespace {

class CompositeEditor : public KvDlgTest::DlgFixture
{
protected:
    void SetUp() override
    {
        FHostWindow = MakeHost(QSize(1000, 750));
        TuDlgEx::SetAppMainForm(FHostWindow.get());
        FEditor = std::make_unique<TDocViewEditor>(FView);
        FEditor->InitGui(FHostWindow.get());
        FView.DefaultPlaceholders = "Filename\r\nFilenameNoExt\r\n";
        FLayer = FView.LayerAdd(TLayerType::Composite, 0, 0, 2400, 1800);
    }
    void TearDown() override
    {
        FEditor.reset();
        KvDlgTest::DlgFixture::TearDown();
    }

    // The nested designer inside the dialog that is up.
    static TDocViewEditor *Nested(TuDlgEx &ADlg) { return ADlg.Content()->findChild<TDocViewEditor *>(); }

    std::unique_ptr<QWidget> FHostWindow;
    TDocView FView;
    std::unique_ptr<TDocViewEditor> FEditor;
    TDocLayer *FLayer = nullptr;
};

} // namespace

TEST_F(CompositeEditor, NewLayerShowsTheDefaultTileAndCancelKeepsLayerAndContainer)
{
    int shown = 0;
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        ++shown;
        EXPECT_EQ(ADlg.Title(), "Edit composite item");
        TDocViewEditor *nested = Nested(ADlg);
        ASSERT_TRUE(nested);
        TDocView &v = nested->View();
        EXPECT_EQ(v.Document()->Width(), 600);
        EXPECT_EQ(v.Document()->Height(), 800);
        EXPECT_EQ(v.LayerCount(), 2);
        EXPECT_EQ(v.GetLayers(0)->LayerType(), TLayerType::Image);
        const TDocLayer *name = v.GetLayers(1);
        EXPECT_TRUE(name && name->Text == "[FilenamePart1] [FilenamePart2]");
        EXPECT_TRUE(v.Placeholders.endsWith("TileNumber"));
        EXPECT_EQ(v.FileContainer(), FView.FileContainer()) << "the document's container is lent";
        EXPECT_EQ(v.FileContainerItemTagStr, FLayer->Hash);
        // The nested designer is complete, its layer list shows captions only.
        ASSERT_TRUE(nested->FormDocToolbar() && nested->FormDocLayer() && nested->FormDocProp());
        auto *layers = dynamic_cast<TFormDocLayer *>(nested->FormDocLayer());
        ASSERT_TRUE(layers);
        EXPECT_TRUE(layers->CaptionsOnly());
        // About 90 % of the main window.
        EXPECT_NEAR(ADlg.Box()->width(), 900, 20);
        v.LayerAdd(TLayerType::Text); // changed, then cancelled
        ADlg.ClickButton(mrCancel);
    });
    EXPECT_FALSE(TCompositeEditor::ShowEditor(*FLayer, *FEditor));
    EXPECT_EQ(shown, 1);
    // The new layer's tile, without the layer added while editing.
    EXPECT_TRUE(FLayer->CompositeTile.contains("LayerCount=2\r\n"));
    EXPECT_TRUE(FLayer->CompositeTile.contains("FileName=[Filename]"));
    EXPECT_TRUE(FLayer->FilenameContainer.isEmpty());
    EXPECT_EQ(FView.FileContainer()->Count(), 0);
}

TEST_F(CompositeEditor, OkStoresTheTileAndAPreviewThatTheDocumentKeeps)
{
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        TDocView &v = Nested(ADlg)->View();
        TDocLayer *name = v.LayerAdd(TLayerType::Text, 0, 700, 600, 100);
        name->Text = "[FilenameNoExt]";
        ADlg.ClickButton(mrOk);
    });
    ASSERT_TRUE(TCompositeEditor::ShowEditor(*FLayer, *FEditor));
    EXPECT_TRUE(FLayer->CompositeTile.contains("[FilenameNoExt]"));
    EXPECT_FALSE(FLayer->CompositeTile.startsWith("Version=3,")) << "line form, not comma text";
    const QString preview = "composite_" + FLayer->Hash + ".png";
    EXPECT_EQ(FLayer->FilenameContainer, preview);
    TFileItem *item = FView.FileContainer()->ItemOfFilename(preview);
    ASSERT_TRUE(item);
    QImage stored = QImage::fromData(item->Stream, "PNG");
    EXPECT_EQ(stored.size(), QSize(600, 800));
    // The photo's place shows the missing-image drawing: red lines.
    int red = 0;
    for (int i = 20; i < 580; ++i) {
        const QColor c = stored.pixelColor(i, i * 700 / 600);
        red += c.red() > 200 && c.green() < 80;
    }
    EXPECT_GT(red, 20);

    // Saved and read again, the preview fills every tile of the layer.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(FView.SaveToStream(out, "tiles.KvLayout"));
    TDocView reread;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    reread.LoadFromStream(in, "tiles.KvLayout");
    ASSERT_EQ(reread.LayerCount(), 1);
    QImage page;
    TPageCompositor::ScreenShot(reread, page);
    int tilesWithRed = 0;
    const int cols = 6, rows = 4;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            bool hit = false;
            const QRect cell(c * 2400 / cols, r * 1800 / rows, 2400 / cols, 1800 / rows);
            for (int y = cell.top(); y < cell.bottom() && !hit; y += 3)
                for (int x = cell.left(); x < cell.right() && !hit; x += 3) {
                    const QColor px = page.pixelColor(x, y);
                    hit = px.red() > 200 && px.green() < 80 && px.blue() < 80;
                }
            tilesWithRed += hit;
        }
    EXPECT_GE(tilesWithRed, 20);
}

TEST_F(CompositeEditor, ATileLayoutThatDoesNotReadFailsAfterCleaningUp)
{
    FLayer->CompositeTile = "Version=3\r\nLayerCount=1\r\nLayer0.LayerType=Rectangle\r\nLayer0.PositionX=oops\r\n";
    int shown = 0;
    TuDlgEx::SetShownHook([&](TuDlgEx &) { ++shown; });
    EXPECT_THROW(TCompositeEditor::ShowEditor(*FLayer, *FEditor), EKvError);
    EXPECT_EQ(shown, 0);
    // The lent container was handed back, not freed: the document still uses it.
    TFileItem *item = FView.FileContainer()->Add();
    item->Filename = "still-here.png";
    EXPECT_EQ(FView.FileContainer()->Count(), 1);
    EXPECT_TRUE(FHostWindow->findChildren<TDocViewEditor *>().size() == 1);
}
