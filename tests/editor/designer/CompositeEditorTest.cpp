// The composite tile editor: a nested designer in a dialog over the main window; OK
// writes the tile layout and its preview back, Cancel leaves both, every path cleans up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "DlgTestSupport.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "editor/designer/CompositeEditor.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocCommands.h"
#include "editor/panels/FormDocLayer.h"
#include "editor/panels/FormDocToolbar.h"
#include "global/Errors.h"
#include "render/PageCompositor.h"

namespace {

// The discard question's Discard button.
constexpr int CDiscard = 100;

// The container's files as stored: tag, name and bytes of each, in a fixed order.
QList<QStringList> Files(const TFileContainer &AContainer)
{
    // Each item becomes {tag, name, hex of its bytes}, so two snapshots compare as plain strings.
    QList<QStringList> files;
    for (int i = 0; i < AContainer.Count(); ++i) {
        const TFileItem *item = AContainer.Items(i);
        files.append({item->TagStr, item->Filename, QString::fromLatin1(item->Stream.toHex())});
    }
    // Sorting compares tag first, then name, then bytes, so a snapshot does not depend on the
    // order items were added in.
    std::sort(files.begin(), files.end());
    return files;
}

// An 8 x 8 image of one colour, encoded as PNG into memory, for files whose bytes must differ by
// colour.
QByteArray PngBytes(QColor AColor)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(AColor);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

// A 1000 x 750 host window becomes the dialogs' main form, the editor's GUI is built under it, and
// one 2400 x 1800 composite layer is added whose tile the tests open.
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
        // Destroys the editor, built under the host window, before the base teardown runs and
        // before FHostWindow, declared first, is destroyed.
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
    QString question;
    // The hook runs for every dialog shown, so the nested editor and the discard question both
    // come through it and are told apart by the Discard button.
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        // Cancel after a change asks first.
        if (ADlg.FindButton(CDiscard)) {
            question = ADlg.Title() + "|" + ADlg.MessageText();
            ADlg.ClickButton(CDiscard);
            return;
        }
        // Counts only the editor dialogs, so a second editor dialog would show up as a count of 2.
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
        // Both views point to the same container, and the nested view is tagged with the layer's
        // hash.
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
    // Cancel makes ShowEditor return false.
    EXPECT_FALSE(TCompositeEditor::ShowEditor(*FLayer, *FEditor));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(question, "Edit composite item|Discard the changes to this tile?");
    // The new layer's tile, without the layer added while editing.
    EXPECT_TRUE(FLayer->CompositeTile.contains("LayerCount=2\r\n"));
    EXPECT_TRUE(FLayer->CompositeTile.contains("FileName=[Filename]"));
    EXPECT_TRUE(FLayer->FilenameContainer.isEmpty());
    // No preview was stored on Cancel, so the lent container stays empty.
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
    // OK makes ShowEditor return true.
    ASSERT_TRUE(TCompositeEditor::ShowEditor(*FLayer, *FEditor));
    EXPECT_TRUE(FLayer->CompositeTile.contains("[FilenameNoExt]"));
    EXPECT_FALSE(FLayer->CompositeTile.startsWith("Version=3,")) << "line form, not comma text";
    // The preview's name comes from the layer's hash, so each composite layer gets its own file.
    const QString preview = "composite_" + FLayer->Hash + ".png";
    EXPECT_EQ(FLayer->FilenameContainer, preview);
    TFileItem *item = FView.FileContainer()->ItemOfFilename(preview);
    ASSERT_TRUE(item);
    QImage stored = QImage::fromData(item->Stream, "PNG");
    EXPECT_EQ(stored.size(), QSize(600, 800));
    // The photo's place shows the missing-image drawing: red lines.
    int red = 0;
    // Samples a diagonal over the image area above the text layer at y 700: x runs from 20 to 579
    // and y = x * 700 / 600. For example, x = 300 gives y = 350.
    for (int i = 20; i < 580; ++i) {
        const QColor c = stored.pixelColor(i, i * 700 / 600);
        red += c.red() > 200 && c.green() < 80;
    }
    // More than 20 strongly red samples out of 560.
    EXPECT_GT(red, 20);

    // Saved and read again, the preview fills every tile of the layer.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // Saves to memory and loads again, so the preview must come from the saved layout, not from
    // this view's state.
    ASSERT_TRUE(FView.SaveToStream(out, "tiles.KvLayout"));
    TDocView reread;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    reread.LoadFromStream(in, "tiles.KvLayout");
    ASSERT_EQ(reread.LayerCount(), 1);
    QImage page;
    TPageCompositor::ScreenShot(reread, page);
    int tilesWithRed = 0;
    // The 2400 x 1800 layer split 6 x 4 gives cells of 400 x 450, where tiles are expected.
    const int cols = 6, rows = 4;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            bool hit = false;
            const QRect cell(c * 2400 / cols, r * 1800 / rows, 2400 / cols, 1800 / rows);
            // Every third pixel of a cell, stopping at the first red, green-poor and blue-poor
            // one.
            for (int y = cell.top(); y < cell.bottom() && !hit; y += 3)
                for (int x = cell.left(); x < cell.right() && !hit; x += 3) {
                    const QColor px = page.pixelColor(x, y);
                    hit = px.red() > 200 && px.green() < 80 && px.blue() < 80;
                }
            tilesWithRed += hit;
        }
    // At least 20 of the 24 cells have to show the preview.
    EXPECT_GE(tilesWithRed, 20);
}

TEST_F(CompositeEditor, ATileLayoutThatDoesNotReadFailsAfterCleaningUp)
{
    // PositionX cannot be read as a number, so loading the tile fails before the dialog is shown.
    FLayer->CompositeTile = "Version=3\r\nLayerCount=1\r\nLayer0.LayerType=Rectangle\r\nLayer0.PositionX=oops\r\n";
    int shown = 0;
    TuDlgEx::SetShownHook([&](TuDlgEx &) { ++shown; });
    EXPECT_THROW(TCompositeEditor::ShowEditor(*FLayer, *FEditor), EKvError);
    EXPECT_EQ(shown, 0);
    // The lent container was handed back, not freed: the document still uses it.
    TFileItem *item = FView.FileContainer()->Add();
    item->Filename = "still-here.png";
    EXPECT_EQ(FView.FileContainer()->Count(), 1);
    // Only the main editor is left under the host window, so the nested editor was removed when
    // the error was thrown.
    EXPECT_TRUE(FHostWindow->findChildren<TDocViewEditor *>().size() == 1);
}

TEST_F(CompositeEditor, TheTileEditorNeverTouchesWhatItBorrows)
{
    // The document's own image, an image of the tile (the tile's layout names it) and
    // the tile's preview.
    QTemporaryDir dir;
    const QString tileImage = dir.filePath("logo.png");
    {
        QFile f(tileImage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PngBytes(Qt::red));
    }
    // Three files: the page's image without a tag, the tile's image tagged with the layer's hash,
    // and the tile's preview without a tag.
    const struct
    {
        QString Name, Tag;
        QByteArray Bytes;
    } stored[] = {
        {dir.filePath("page.png"), "", PngBytes(Qt::green)},
        {tileImage, FLayer->Hash, PngBytes(Qt::red)},
        {"composite_" + FLayer->Hash + ".png", "", PngBytes(Qt::blue)},
    };
    for (const auto &file : stored) {
        TFileItem *item = FView.FileContainer()->Add();
        item->Filename = file.Name;
        item->TagStr = file.Tag;
        item->Stream = file.Bytes;
    }
    {
        TDocView tile;
        // Rewrites the tile so that its first layer names the tile's image. This makes a reference
        // the editor could otherwise drop.
        tile.LoadFromText(FLayer->CompositeTile, false);
        tile.GetLayers(0)->SetFileName(tileImage);
        FLayer->CompositeTile = tile.SaveToText(false, false);
    }
    const QString tileBefore = FLayer->CompositeTile;
    // Snapshots are taken after setup, so the check at the end compares against exactly these
    // three files.
    const QList<QStringList> filesBefore = Files(*FView.FileContainer());
    // Another layout to open, and where Save as would write.
    const QString other = dir.filePath("other.KvLayout");
    {
        TDocView otherView;
        otherView.LayerAdd(TLayerType::Text);
        ASSERT_TRUE(otherView.SaveToFile(other));
    }
    // Every picker is answered as confirmed: Open gets the other layout, and any other kind gets
    // saved.KvLayout inside the temporary directory.
    TuDlgEx::SetPickerOverride([&](const TDlgPickerRequest &ARequest) {
        return TDlgPickerAnswer{true, ARequest.Kind == TDlgPickerKind::FileOpen ? other : dir.filePath("saved.KvLayout")};
    });

    QStringList hidden;
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        if (ADlg.FindButton(CDiscard)) {
            ADlg.ClickButton(CDiscard);
            return;
        }
        // New's page settings and any message are accepted with OK, so the file commands run all
        // the way through.
        if (ADlg.Title() != "Edit composite item") { // the page settings of New, a message
            ADlg.ClickButton(mrOk);
            return;
        }
        TDocViewEditor *nested = Nested(ADlg);
        ASSERT_TRUE(nested);
        auto *toolbar = dynamic_cast<TFormDocToolbar *>(nested->FormDocToolbar());
        ASSERT_TRUE(toolbar);
        TDocCommands &commands = nested->Commands();
        const char *fileActions[] = {"ActionFileNew", "ActionFileOpen", "ActionFileOpenMru", "ActionFileSave",
                                     "ActionFileSaveAs", "ActionFileSaveImage"};
        // An action counts as hidden only when it is invisible and none of its toolbar buttons is
        // visible.
        for (const char *name : fileActions) {
            bool shown = commands.Action(name)->isVisible();
            for (QToolButton *button : toolbar->Buttons(name))
                shown = shown || button->isVisibleTo(toolbar);
            if (!shown)
                hidden.append(name);
        }
        TDocView &v = nested->View();
        // The tile no longer names its image, then every file command runs anyway (as
        // its shortcut would): nothing may clean, clear or refill the lent files.
        v.LayerDelete(0);
        // Executing by name runs the commands even though they are hidden.
        for (const char *name : {"ActionFileSaveAs", "ActionFileNew", "ActionFileOpen", "ActionFileSave"})
            commands.Table().Execute(name);
        // A new image embedded while editing, then Cancel.
        TDocLayer *image = v.LayerAdd(TLayerType::Image);
        const QString added = dir.filePath("added.png");
        QFile f(added);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PngBytes(Qt::yellow));
        f.close();
        image->SetFileName(added);
        // The new image goes into the lent container while editing. The final comparison therefore
        // needs it to be gone again after Cancel.
        EXPECT_TRUE(FView.FileContainer()->ItemOfFilename(added)) << "embedded in the document while editing";
        ADlg.ClickButton(mrCancel);
    });
    EXPECT_FALSE(TCompositeEditor::ShowEditor(*FLayer, *FEditor));
    // All six file actions must be hidden in the nested editor.
    EXPECT_EQ(hidden.size(), 6) << hidden.join(",").toStdString();
    EXPECT_EQ(Files(*FView.FileContainer()), filesBefore) << "the lent files are byte for byte as before";
    EXPECT_EQ(FLayer->CompositeTile, tileBefore);
    // Save As never wrote to the path its picker answered.
    EXPECT_FALSE(QFile::exists(dir.filePath("saved.KvLayout")));
}

TEST_F(CompositeEditor, EnterCommitsAFieldAndEscapeAsksOnlyWhenSomethingChanged)
{
    const QString tileBefore = FLayer->CompositeTile;
    // Unchanged: Escape closes at once.
    int questions = 0;
    // First pass: Escape on an unchanged canvas has to close without any discard question.
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        if (ADlg.FindButton(CDiscard)) {
            ++questions;
            return;
        }
        TDocViewEditor *nested = Nested(ADlg);
        ASSERT_TRUE(nested);
        QTest::keyClick(nested->Canvas(), Qt::Key_Escape);
    });
    EXPECT_FALSE(TCompositeEditor::ShowEditor(*FLayer, *FEditor));
    EXPECT_EQ(questions, 0);

    // A typed position: Enter applies it and the editor stays; Escape asks, Escape on
    // the question keeps editing, Discard throws the tile's changes away.
    int step = 0;
    float typedX = -1;
    bool openAfterEnter = false, openAfterKeep = false;
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        if (ADlg.FindButton(CDiscard)) {
            ++questions;
            // The first question is dismissed with Escape, which keeps editing. The second is
            // answered with Discard.
            if (questions == 1)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                ADlg.ClickButton(CDiscard);
            return;
        }
        if (step++ > 0)
            return;
        TDocViewEditor *nested = Nested(ADlg);
        ASSERT_TRUE(nested);
        TDocLayer *photo = nested->View().GetLayers(0);
        photo->SetIsSelected(true);
        // Lets the property panel catch up with the new selection so that its EdX field is there.
        QApplication::processEvents();
        auto *x = nested->FormDocProp()->findChild<QDoubleSpinBox *>("EdX");
        ASSERT_TRUE(x);
        x->setFocus();
        // Selecting all first makes the typed "40" replace the old X rather than add to it.
        x->selectAll();
        QTest::keyClicks(x, "40");
        QTest::keyClick(x, Qt::Key_Return);
        typedX = nested->View().GetLayers(0)->X();
        // mrNone means the dialog has not closed, so Return only committed the field.
        openAfterEnter = ADlg.ModalResult() == mrNone;
        // The first Escape after the change raises question 1, which is answered with Escape. The
        // second Escape raises question 2, which is answered with Discard.
        QTest::keyClick(x, Qt::Key_Escape);
        openAfterKeep = ADlg.ModalResult() == mrNone;
        QTest::keyClick(x, Qt::Key_Escape);
    });
    EXPECT_FALSE(TCompositeEditor::ShowEditor(*FLayer, *FEditor));
    EXPECT_EQ(typedX, 40);
    EXPECT_TRUE(openAfterEnter) << "Enter in a field does not close the tile editor";
    EXPECT_TRUE(openAfterKeep) << "Escape on the question keeps editing";
    EXPECT_EQ(questions, 2);
    // Discarding leaves the layer's tile text exactly as it was, even though X was applied while
    // editing.
    EXPECT_EQ(FLayer->CompositeTile, tileBefore);
}
