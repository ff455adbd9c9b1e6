// The view's undo by snapshots and its layer clipboard.
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "DocFileFixtures.h"
#include "document/Clipboard.h"
#include "document/UndoStringList.h"
#include "global/Errors.h"

using namespace KvDocFileTest;

namespace {

// The layer captions in index order, joined by commas; empty when the view has no layers.
QString Captions(const TDocView &AView)
{
    QStringList c;
    for (int i = 0; i < AView.LayerCount(); ++i)
        c.append(AView.GetLayers(i)->Caption());
    return c.join(u',');
}

// Besides caption and bounds, sets Hash, which restoring the selection after undo and pasting with
// new hashes go by.
TDocLayer *Add(TDocView &AView, TLayerType AType, const QString &ACaption, const QString &AHash, QRectF ABounds)
{
    TDocLayer *layer = AView.LayerAdd(AType, ABounds.x(), ABounds.y(), ABounds.width(), ABounds.height());
    layer->SetCaption(ACaption);
    layer->Hash = AHash;
    return layer;
}

// Character code 7, which ends the tag in front of the clipboard content.
const QString CBell(QChar(7));

} // namespace

TEST(DocUndo, UndoAndRedoRestoreSnapshotsAndANewSnapshotCutsTheRedoTail)
{
    TDocView view;
    view.InitDocument(1000, 800, true, false);
    // A container entry added before the first snapshot; later checks show undo and redo leave it
    // in place.
    view.FileContainer()->Add()->Filename = "kept.png";
    view.UndoReset(); // the empty page
    EXPECT_FALSE(view.CanUndo());
    TDocLayer *a = Add(view, TLayerType::Rectangle, "A", "HA", {10, 20, 30, 40});
    a->SetIsSelected(true);
    view.UndoAdd();
    view.UndoAdd(); // the same state again keeps one entry
    // Two entries: the empty page and the state with A.
    EXPECT_EQ(view.UndoList()->UndoList().size(), 2);
    Add(view, TLayerType::Ellipse, "B", "HB", {0, 0, 5, 5});
    view.UndoAdd();

    view.Undo();
    EXPECT_EQ(Captions(view), "A");
    EXPECT_EQ(view.GetLayers(0)->Hash, "HA");
    EXPECT_EQ(view.GetLayers(0)->BoundsRect(), QRectF(10, 20, 30, 40));
    EXPECT_TRUE(view.GetLayers(0)->IsSelected()) << "restored layers are new, selected as before by hash";
    EXPECT_TRUE(view.CanRedo());
    view.Undo();
    EXPECT_EQ(Captions(view), "");
    EXPECT_FALSE(view.CanUndo());
    view.Undo(); // nothing before the first snapshot
    EXPECT_EQ(view.UndoList()->Index(), 0);
    view.Redo();
    EXPECT_EQ(Captions(view), "A");
    EXPECT_EQ(view.FileContainer()->Count(), 1) << "the container is not part of a snapshot";

    // A new snapshot taken after undoing back to A.
    Add(view, TLayerType::Text, "C", "HC", {1, 1, 1, 1});
    view.UndoAdd();
    EXPECT_FALSE(view.CanRedo()) << "the redo tail was cut";
    // With the tail cut, Redo has nothing to go to and C stays.
    view.Redo();
    EXPECT_EQ(Captions(view), "A,C");
    // The entry before C's snapshot is the one with A alone.
    view.Undo();
    EXPECT_EQ(Captions(view), "A");
}

TEST(DocUndo, SingleSnapshotAndUnrecordedChanges)
{
    TDocView view;
    view.InitDocument(100, 100, true, false);
    view.UndoReset();
    Add(view, TLayerType::Rectangle, "unrecorded", "", {0, 0, 1, 1});
    view.Undo(); // a single snapshot: nothing happens, the change stays
    EXPECT_EQ(Captions(view), "unrecorded");

    // This snapshot holds 'unrecorded'; the Undo below goes to the entry before it, the empty
    // page, so that layer and the later one both disappear.
    view.UndoAdd();
    Add(view, TLayerType::Rectangle, "lost", "", {0, 0, 1, 1});
    view.Undo(); // back to the snapshot before the last one: the newest change is gone
    EXPECT_EQ(Captions(view), "");
}

TEST(DocUndo, NoSnapshotsWhileRestoringOrWhileTheSelectionIsDragged)
{
    TDocView view;
    view.InitDocument(100, 100, true, false);
    view.UndoReset();
    Add(view, TLayerType::Rectangle, "A", "", {0, 0, 1, 1});
    view.UndoAdd();
    // A panel that records a snapshot whenever the layer list changes.
    int calls = 0;
    // The handler calls UndoAdd while Undo is restoring; the checks show those calls add no entry
    // and move no index.
    view.OnRefreshLayerList = [&] {
        ++calls;
        view.UndoAdd();
    };
    view.Undo();
    EXPECT_GT(calls, 0);
    EXPECT_EQ(view.UndoList()->UndoList().size(), 2);
    EXPECT_EQ(view.UndoList()->Index(), 0);
    // UndoActive is cleared once Undo is done.
    EXPECT_FALSE(view.UndoActive);
    view.OnRefreshLayerList = nullptr;

    bool dragging = true;
    // While the handler reports dragging, UndoAdd records nothing.
    view.OnSelectionDragging = [&] { return dragging; };
    Add(view, TLayerType::Rectangle, "B", "", {0, 0, 1, 1});
    view.UndoAdd();
    EXPECT_EQ(view.UndoList()->UndoList().size(), 2);
    dragging = false;
    // Dragging has ended: the state with B goes in at Index 1, replacing the redo entry with A, so
    // the count stays 2.
    view.UndoAdd();
    EXPECT_EQ(view.UndoList()->UndoList().size(), 2) << "the redo tail was replaced";
    EXPECT_EQ(view.UndoList()->Index(), 1);

    // With UndoActive set by hand, UndoReset and Undo both do nothing: count 2 and index 1 stay.
    view.UndoActive = true;
    view.UndoReset();
    view.Undo();
    EXPECT_EQ(view.UndoList()->UndoList().size(), 2);
    EXPECT_EQ(view.UndoList()->Index(), 1);
}

TEST(DocUndo, ASnapshotThatDoesNotReadThrowsAndClearsTheFlag)
{
    TDocView view;
    view.InitDocument(100, 100, true, false);
    view.UndoReset();
    // An entry whose DPI is no number, put straight onto the undo list without passing through the
    // view.
    view.UndoList()->AddUndo("Version=KvLayout_v3\r\nDPI=abc\r\n");
    Add(view, TLayerType::Rectangle, "A", "", {0, 0, 1, 1});
    // The list is now the empty page, the bad entry, the state with A; Undo from A goes to the bad
    // entry.
    view.UndoAdd();
    EXPECT_THROW(view.Undo(), EKvError);
    // The flag is cleared even though Undo threw.
    EXPECT_FALSE(view.UndoActive);
    // The failed Undo still moved the index to the bad entry, so one more Undo reaches the empty
    // page without throwing.
    ASSERT_TRUE(view.CanUndo());
    view.Undo();
    EXPECT_EQ(Captions(view), "");
}

// Two views of the same page size sharing one clipboard, for copying between documents or within
// one.
class DocClipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (TDocView *v : {&A, &B}) {
            v->InitDocument(1000, 800, true, false);
            v->LayerClipboard = &Clip;
        }
    }
    // Declared before A and B, Clip is destroyed after both views that point to it.
    TuClipboard Clip{false};
    TDocView A, B;
};

TEST_F(DocClipboard, TwoCopiedLayersArePastedOnTopInOrderAndOnlyTheUpperGetsANewHash)
{
    Add(A, TLayerType::Rectangle, "R", "H0", {10, 20, 30, 40})->SetIsSelected(true);
    Add(A, TLayerType::Ellipse, "E", "H1", {0, 0, 1, 1});
    Add(A, TLayerType::Text, "T", "H2", {300, 40, 50, 60})->SetIsSelected(true);
    Add(B, TLayerType::Rectangle, "X", "HX", {0, 0, 9, 9});

    // The second argument true only checks whether a copy is possible; the clipboard stays empty.
    EXPECT_TRUE(A.ClipboardCopySelected(false, true));
    EXPECT_EQ(Clip.AsString(), "") << "a check changes nothing";
    // With an empty clipboard even the paste check fails.
    EXPECT_FALSE(B.ClipboardPaste(true));
    ASSERT_TRUE(A.ClipboardCopySelected(false, false));
    // The text is the tag, code 7, then the layer list with the lower selected layer R first; the
    // unselected E is left out.
    EXPECT_TRUE(Clip.AsString().startsWith(QStringLiteral("KvLayout_v3False") + CBell + "LayerCount=2\r\n"
                                           "Layer0=LayerType=Rectangle,Hash=H0,"));

    EXPECT_TRUE(B.ClipboardPaste(true));
    EXPECT_EQ(B.LayerCount(), 1);
    ASSERT_TRUE(B.ClipboardPaste(false));
    // The copies go above B's own layer, in their original order.
    EXPECT_EQ(Captions(B), "X,R,T");
    const TDocLayer *r = B.GetLayers(1);
    const TDocLayer *t = B.GetLayers(2);
    EXPECT_EQ(r->BoundsRect(), QRectF(10, 20, 30, 40));
    EXPECT_EQ(t->BoundsRect(), QRectF(300, 40, 50, 60));
    // Only the upper copy gets a new hash; the lower keeps H0.
    EXPECT_EQ(r->Hash, "H0");
    EXPECT_FALSE(t->Hash.isEmpty());
    EXPECT_NE(t->Hash, "H2");
    EXPECT_TRUE(r->IsSelected() && t->IsSelected()) << "the copies are selected";
    // B's own layer is no longer selected.
    EXPECT_FALSE(B.GetLayers(0)->IsSelected());
    // Copying leaves A unchanged.
    EXPECT_EQ(Captions(A), "R,E,T");
}

TEST_F(DocClipboard, PastingInTheSameDocumentOffsetsSelectsAndRenamesTheCopies)
{
    TDocLayer *r = Add(A, TLayerType::Rectangle, "Name", "H0", {10, 20, 30, 40});
    TDocLayer *t = Add(A, TLayerType::Text, "Name (2)", "H1", {300, 40, 50, 60});
    r->SetIsSelected(true);
    t->SetIsSelected(true);
    ASSERT_TRUE(A.ClipboardCopySelected(false, false));

    // Within one document each copy is moved 10 page pixels down and right, renamed with the next
    // free number and given a new hash.
    ASSERT_TRUE(A.ClipboardPaste(false));
    ASSERT_EQ(A.LayerCount(), 4);
    TDocLayer *r2 = A.GetLayers(2), *t2 = A.GetLayers(3);
    EXPECT_EQ(r2->BoundsRect(), QRectF(20, 30, 30, 40)) << "10 page pixels down and right";
    EXPECT_EQ(t2->BoundsRect(), QRectF(310, 50, 50, 60));
    EXPECT_EQ(Captions(A), "Name,Name (2),Name (3),Name (4)");
    EXPECT_FALSE(r->IsSelected() || t->IsSelected()) << "the originals are no longer selected";
    EXPECT_TRUE(r2->IsSelected() && t2->IsSelected());
    QSet<QString> hashes;
    for (int i = 0; i < A.LayerCount(); ++i)
        hashes.insert(A.GetLayers(i)->Hash);
    EXPECT_EQ(hashes.size(), 4) << "no hash twice in a document";

    // Pasting again cascades instead of covering the first copy.
    ASSERT_TRUE(A.ClipboardPaste(false));
    // The second paste lands another 10 further, at 30,40, and takes the next name.
    EXPECT_EQ(A.GetLayers(4)->BoundsRect(), QRectF(30, 40, 30, 40));
    EXPECT_EQ(A.GetLayers(4)->Caption(), "Name (5)");

    // At the pointer: the copies' common top-left corner lands there.
    ASSERT_TRUE(A.ClipboardPaste(false, QPointF(500, 400)));
    EXPECT_EQ(A.GetLayers(6)->BoundsRect(), QRectF(500, 400, 30, 40));
    EXPECT_EQ(A.GetLayers(7)->BoundsRect(), QRectF(790, 420, 50, 60));
    // Only the latest two copies stay selected.
    EXPECT_EQ(A.LayerSelectedCount(), 2);
}

TEST(DocUndo, UndoKeepsTheSelectionAndSurvivesSavingButNotLoading)
{
    TDocView view;
    view.InitDocument(1000, 800, true, false);
    TDocLayer *a = Add(view, TLayerType::Rectangle, "A", "HA", {10, 20, 30, 40});
    Add(view, TLayerType::Rectangle, "B", "HB", {100, 20, 30, 40});
    // The history starts with both layers present and no rotation.
    view.UndoReset();
    view.GetLayers(0)->SetIsSelected(true);
    view.GetLayers(1)->SetIsSelected(true);
    int updates = 0;
    // Counts the calls that tell the panels the selection changed.
    view.OnUpdateSelection = [&] { ++updates; };
    a->SetRotationAngle(30);
    view.UndoAdd();
    view.Undo();
    EXPECT_EQ(view.GetLayers(0)->RotationAngle(), 0);
    EXPECT_TRUE(view.GetLayers(0)->IsSelected() && view.GetLayers(1)->IsSelected());
    EXPECT_GT(updates, 0) << "the panels learn about the restored selection";
    // The selection comes from the layers selected just before restoring, matched by hash, not
    // from the snapshot: after B is deselected, Redo leaves only A selected.
    view.GetLayers(1)->SetIsSelected(false);
    view.Redo();
    EXPECT_EQ(view.GetLayers(0)->RotationAngle(), 30);
    EXPECT_EQ(view.LayerSelectedCount(), 1);
    EXPECT_TRUE(view.GetLayers(0)->IsSelected());

    QTemporaryDir dir;
    const QString path = dir.filePath("a.KvLayout");
    EXPECT_TRUE(view.IsModified());
    ASSERT_TRUE(view.SaveToFile(path));
    // The current entry is marked as saved; undoing away from it makes the view modified again,
    // redoing back clears that.
    view.UndoMarkSaved();
    EXPECT_FALSE(view.IsModified());
    ASSERT_TRUE(view.CanUndo()) << "the history survives saving";
    view.Undo();
    EXPECT_EQ(view.GetLayers(0)->RotationAngle(), 0);
    EXPECT_TRUE(view.IsModified());
    view.Redo();
    EXPECT_FALSE(view.IsModified());

    // Loading a file resets the history.
    view.LoadFromFile(path);
    EXPECT_FALSE(view.CanUndo()) << "loading starts a fresh history";
    EXPECT_FALSE(view.CanRedo());
}

TEST_F(DocClipboard, CutCopiesWholeLayersAndDeletesThem)
{
    Add(A, TLayerType::Rectangle, "R", "H0", {0, 0, 1, 1});
    Add(A, TLayerType::Ellipse, "E", "H1", {0, 0, 1, 1})->SetIsSelected(true);
    // true only checks; nothing is copied or removed.
    EXPECT_TRUE(A.ClipboardCutSelected(true));
    EXPECT_EQ(A.LayerCount(), 2);
    ASSERT_TRUE(A.ClipboardCutSelected(false));
    EXPECT_EQ(Captions(A), "R");
    EXPECT_FALSE(A.ClipboardCutSelected(true)) << "nothing selected";
    EXPECT_FALSE(A.ClipboardCopySelected(false, false));
    // The cut layer can be pasted into B.
    ASSERT_TRUE(B.ClipboardPaste(false));
    EXPECT_EQ(Captions(B), "E");
}

TEST_F(DocClipboard, PasteTakesOnlyTheLayersTagFollowedByCodeSeven)
{
    Add(A, TLayerType::Rectangle, "R", "H0", {0, 0, 1, 1});
    const QString layers = A.LayersSaveToText(false, false, false);
    // Each case must fail both the paste check and the paste: the tag must match exactly in letter
    // case, be followed by code 7 and some content, and only the current layers tag counts, not
    // the properties tag or the older one.
    const struct
    {
        const char *Name;
        QString Text;
    } cases[] = {
        {"empty clipboard", ""},
        {"foreign text", "hello"},
        {"tag without code 7", "KvLayout_v3False" + layers},
        {"tag with a space instead of code 7", "KvLayout_v3False " + layers},
        {"letter case differs", QStringLiteral("kvlayout_v3false") + CBell + layers},
        {"properties tag", QStringLiteral("KvLayout_v3True") + CBell + layers},
        {"older tag", QStringLiteral("KvLayout_v2False") + CBell + layers},
        {"no content", QStringLiteral("KvLayout_v3False") + CBell},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Clip.SetAsString(c.Text);
        EXPECT_FALSE(B.ClipboardPaste(true));
        EXPECT_FALSE(B.ClipboardPaste(false));
        EXPECT_EQ(B.LayerCount(), 0);
    }
    Clip.SetAsString(QStringLiteral("KvLayout_v3False") + CBell + layers);
    EXPECT_TRUE(B.ClipboardPaste(false));
    EXPECT_EQ(Captions(B), "R");
}

TEST_F(DocClipboard, PropertiesOfATextLayerChangeOnlyTheTextLayersOfASelection)
{
    TDocLayer *source = Add(A, TLayerType::Text, "Quelle", "HS", {5, 5, 50, 50});
    source->Text = "Neuer Text";
    source->FontName = "Liberation Serif";
    source->Fill.Color = 0xFFFF0000;
    source->SetIsSelected(true);
    Add(A, TLayerType::Text, "zweite", "", {0, 0, 1, 1})->SetIsSelected(true);
    EXPECT_FALSE(A.ClipboardCopyProperties(true)) << "exactly one layer";
    A.GetLayers(1)->SetIsSelected(false);
    EXPECT_TRUE(A.ClipboardCopyProperties(true));
    ASSERT_TRUE(A.ClipboardCopyProperties(false));
    EXPECT_TRUE(Clip.AsString().startsWith(QStringLiteral("KvLayout_v3True") + CBell + "LayerCount=1\r\n"));
    EXPECT_FALSE(Clip.AsString().contains("Caption=")) << "appearance only";

    TDocLayer *target = Add(B, TLayerType::Text, "Ziel", "HT", {100, 200, 300, 400});
    target->Text = "Alt";
    TDocLayer *image = Add(B, TLayerType::Image, "Bild", "HI", {1, 2, 3, 4});
    EXPECT_FALSE(B.ClipboardPasteProperties(true)) << "nothing selected";
    target->SetIsSelected(true);
    image->SetIsSelected(true);
    // The image layer's text before pasting, to show that pasting leaves it alone.
    const QString imageBefore = image->SaveToText(false);
    EXPECT_FALSE(B.ClipboardPaste(true)) << "properties are not layers";
    // Only a check: the text is still 'Alt'.
    EXPECT_TRUE(B.ClipboardPasteProperties(true));
    EXPECT_EQ(target->Text, "Alt");
    ASSERT_TRUE(B.ClipboardPasteProperties(false));
    EXPECT_EQ(target->Text, "Neuer Text");
    EXPECT_EQ(target->FontName, "Liberation Serif");
    EXPECT_EQ(target->Fill.Color, 0xFFFF0000u);
    // The hash becomes the source's HS, while caption and bounds stay the target's.
    EXPECT_EQ(target->Hash, "HS");
    EXPECT_EQ(target->Caption(), "Ziel");
    EXPECT_EQ(target->BoundsRect(), QRectF(100, 200, 300, 400));
    EXPECT_EQ(image->SaveToText(false), imageBefore);
}

TEST_F(DocClipboard, PastePropertiesRefusesContentOfTwoLayers)
{
    Add(A, TLayerType::Text, "1", "", {0, 0, 1, 1})->SetIsSelected(true);
    Add(A, TLayerType::Text, "2", "", {0, 0, 1, 1})->SetIsSelected(true);
    // true copies only the look, here of two selected layers.
    ASSERT_TRUE(A.ClipboardCopySelected(true, false)); // the look of two layers
    TDocLayer *target = Add(B, TLayerType::Text, "Ziel", "HT", {0, 0, 1, 1});
    target->SetIsSelected(true);
    const QString before = target->SaveToText(false);
    // Pasting properties needs content of a single layer; the target stays as it was.
    EXPECT_FALSE(B.ClipboardPasteProperties(true));
    EXPECT_FALSE(B.ClipboardPasteProperties(false));
    EXPECT_EQ(target->SaveToText(false), before);
}

TEST_F(DocClipboard, AnUnreadableLayerTextThrowsAndKeepsTheLayersBeforeIt)
{
    TDocLayer *good = Add(A, TLayerType::Rectangle, "gut", "HG", {0, 0, 1, 1});
    // Two layers: a readable copy of 'gut' and one whose PosX is no number.
    Clip.SetAsTypedString("KvLayout_v3False", "LayerCount=2\r\nLayer0=" + good->SaveToText(false) +
                                                  "\r\nLayer1=LayerType=Rectangle,PosX=abc\r\n");
    EXPECT_THROW(B.ClipboardPaste(false), EKvError);
    // The layer read before the failing one stays in B.
    ASSERT_GE(B.LayerCount(), 1);
    EXPECT_EQ(B.GetLayers(0)->Caption(), "gut");
}
