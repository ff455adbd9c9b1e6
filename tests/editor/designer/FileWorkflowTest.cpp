// The document file workflow end to end, the pickers and questions answered through
// the dialog builder's seams: new, save, reopen, the "save the changes?" question, the
// recent list, older and unreadable files, failed saves, easy mode's templates,
// dropping and the page image export.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

#include "DocFileFixtures.h"
#include "DesignerTestSupport.h"
#include "PdfInfo.h"
#include "document/UndoStringList.h"
#include "editor/files/Mru.h"

using namespace KvDesignerTest;

namespace {

using FileWorkflow = Designer;

// An unreadable or absent file reads as an empty array, so two absent files compare equal.
QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// If the open fails, ASSERT_TRUE records the failure and returns from this helper only; the
// calling test goes on.
void Write(const QString &APath, const QByteArray &AData)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
}

TEST_F(FileWorkflow, NewAddSaveReopenWritesTheSameBytes)
{
    // Each emission carries the file name and the modified flag, and both are checked after the
    // save.
    QSignalSpy title(&Files(), &TuFileDialog::DocumentStateChanged);
    // Answers are queued before the command that shows the dialog; the queued answer confirms the
    // page settings of the new document.
    Answer(mrOk); // the page settings of the new document
    Trigger("ActionFileNew");
    EXPECT_EQ(FShown.at(0).Title, "Document settings");
    Trigger("ActionLayerAddRectangle");
    Trigger("ActionLayerAddText");
    FView.GetLayers(1)->SetCaption(QStringLiteral("Überschrift"));
    EXPECT_TRUE(Files().IsModified());

    // Ctrl+S on a document without a name asks for one.
    const QString a = Path("first.KvLayout");
    // Pick queues the name that the next file picker returns.
    Pick(a);
    // Lets the editor update its command states, as idle time does, before the shortcut is
    // pressed.
    Idle();
    QTest::keyClick(FEditor->ControlViewer(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(FPickers.size(), 1) << "Ctrl+S did nothing";
    EXPECT_EQ(FPickers.last().Title, "Save layout");
    EXPECT_EQ(FPickers.last().Filter, "Layout file|*.KvLayout");
    EXPECT_EQ(FPickers.last().DefaultExt, ".KvLayout");
    ASSERT_TRUE(QFile::exists(a));
    EXPECT_FALSE(Files().IsModified());
    EXPECT_FALSE(Enabled("ActionFileSave"));
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(title.last().at(0).toString(), a);
    EXPECT_FALSE(title.last().at(1).toBool());

    // A change after saving counts, and Save writes it to the same file.
    Trigger("ActionLayerAddEllipse");
    EXPECT_TRUE(Enabled("ActionFileSave"));
    EXPECT_TRUE(title.last().at(1).toBool());
    Trigger("ActionFileSave");
    EXPECT_FALSE(Files().IsModified());

    // Reopened without a question (nothing changed), then saved under another name.
    Pick(a);
    Trigger("ActionFileOpen");
    EXPECT_EQ(FPickers.last().Title, "Open layout");
    EXPECT_EQ(FPickers.last().Dir, FTemp.path() + "/");
    ASSERT_EQ(FView.LayerCount(), 3);
    EXPECT_EQ(FView.GetLayers(1)->Caption(), QStringLiteral("Überschrift"));
    const QString b = Path("second.KvLayout");
    Pick(b);
    Trigger("ActionFileSaveAs");
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    // The recent list puts the newest first, so b comes before a.
    EXPECT_EQ(Files().Mru().DataList(), QStringList({b, a}));
    EXPECT_EQ(FShown.size(), 1) << "only the page settings were asked";

    // The first change after opening counts as a change too.
    Pick(a);
    Trigger("ActionFileOpen");
    FView.GetLayers(0)->SetIsSelected(true);
    Trigger("ActionLayerDelete");
    EXPECT_TRUE(Files().IsModified());
    EXPECT_TRUE(Enabled("ActionFileSave"));
}

// Saving leaves the undo history in place, so undoing past the saved state counts as a change
// again and redoing back clears it.
TEST_F(FileWorkflow, UndoSurvivesSavingAndOpeningStartsAFreshHistory)
{
    Answer(mrOk);
    Trigger("ActionFileNew");
    Trigger("ActionLayerAddRectangle");
    Trigger("ActionLayerAddText");
    const QString a = Path("undo.KvLayout");
    Pick(a);
    Trigger("ActionFileSaveAs");
    EXPECT_FALSE(Files().IsModified());
    EXPECT_TRUE(Enabled("ActionUndo")) << "the history is still there after saving";

    Trigger("ActionUndo");
    EXPECT_EQ(FView.LayerCount(), 1);
    EXPECT_TRUE(Files().IsModified()) << "undone past the save: a change";
    EXPECT_TRUE(Enabled("ActionFileSave"));
    Trigger("ActionRedo");
    EXPECT_EQ(FView.LayerCount(), 2);
    EXPECT_FALSE(Files().IsModified()) << "back at the saved state";

    Pick(a);
    Trigger("ActionFileOpen");
    EXPECT_FALSE(Enabled("ActionUndo")) << "an opened file starts a fresh history";
    EXPECT_FALSE(Files().IsModified());
}

// Every way to another document asks the desktop's question, only with changes:
// Save (the default; Enter) saves first, Don't save goes on, Cancel (Escape) stays.
TEST_F(FileWorkflow, LeavingChangesAsksWhetherToSaveThem)
{
    // A second file with a single ellipse on a 300 by 200 page, which each way below goes to.
    const QString other = Path("other.KvLayout");
    {
        TDocView view;
        view.InitDocument(300, 200, true, false);
        view.LayerAdd(TLayerType::Ellipse);
        ASSERT_TRUE(view.SaveToFile(other));
    }
    // Save As gives the document a name, so the question can name mine.KvLayout.
    const QString mine = Path("mine.KvLayout");
    Pick(mine);
    Trigger("ActionFileSaveAs");
    // Puts the other file on the recent list, so the Recent way can choose it.
    Files().Mru().AddToTop(other);

    // Each way in: what it needs after the question (a picker, the recent list's
    // choice, a page settings dialog), and what happens then.
    const struct
    {
        // Go starts the way; After queues whatever the way needs once the question is answered,
        // and it is queued after the question's own answer because answers are used in order.
        const char *Name;
        std::function<void()> Go;
        std::function<void()> After;
    } ways[] = {
        {"New", [this] { Trigger("ActionFileNew"); }, [this] { Answer(mrOk); }},
        {"Open", [this] { Trigger("ActionFileOpen"); }, [this, other] { Pick(other); }},
        {"Recent",
         [this] { Trigger("ActionFileOpenMru"); },
         [this] {
             // Blocking the list's signals sets the choice without running the chooser's selection
             // handling.
             Answer(mrOk, [](TuDlgEx &ADlg) {
                 auto *list = ADlg.Content()->findChild<QListWidget *>("MruList");
                 const QSignalBlocker block(list);
                 list->setCurrentItem(list->findItems("other", Qt::MatchExactly).value(0));
             });
         }},
        {"Drop",
         [this, other] {
             // The drop is emitted straight from the editor's signals, and the short wait lets it
             // be handled before the checks.
             emit FEditor->Signals().FilesDropped({other}, QPointF());
             QTest::qWait(20);
         },
         [] {}},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Name);
        // Each round starts from mine saved empty and opened again, plus one rectangle, so a saved
        // file holds exactly one layer.
        ASSERT_TRUE(TDocView().SaveToFile(mine));
        Commands().Session().Open(mine);
        Trigger("ActionLayerAddRectangle");
        const QString changed = FView.SaveToText(false, false);

        // Cancel: nothing happens.
        Answer(mrNone, [](TuDlgEx &ADlg) {
            EXPECT_EQ(ADlg.Title(), "Confirmation");
            EXPECT_EQ(ADlg.MessageText(), "Save the changes to mine.KvLayout?");
            EXPECT_EQ(ADlg.FindButton(mrYes)->text(), "Save");
            EXPECT_EQ(ADlg.FindButton(mrNo)->text(), "Don't save");
            EXPECT_EQ(ADlg.FindButton(mrCancel)->text(), "Cancel");
            QTest::keyClick(ADlg.Content(), Qt::Key_Escape);
            EXPECT_EQ(ADlg.ModalResult(), mrCancel);
        });
        way.Go();
        EXPECT_EQ(FView.SaveToText(false, false), changed);
        EXPECT_TRUE(Files().IsModified());

        // Save (Enter): the changes are written, then the way goes on.
        Answer(mrNone, [](TuDlgEx &ADlg) {
            QTest::keyClick(ADlg.Content(), Qt::Key_Return);
            EXPECT_EQ(ADlg.ModalResult(), mrYes);
        });
        // Queued after the Save answer, so the way's own picker or dialog comes second.
        way.After();
        way.Go();
        TDocView saved;
        ASSERT_TRUE(saved.LoadFromFile(mine).Opened());
        EXPECT_EQ(saved.LayerCount(), 1) << "the rectangle was saved";
        EXPECT_NE(FView.SaveToText(false, false), changed) << "and the way went on";
        EXPECT_FALSE(Files().IsModified());

        // Don't save: the way goes on, the file keeps what it had.
        Commands().Session().Open(mine);
        Trigger("ActionLayerAddEllipse");
        Answer(mrNo);
        way.After();
        way.Go();
        ASSERT_TRUE(saved.LoadFromFile(mine).Opened());
        EXPECT_EQ(saved.LayerCount(), 1);
        EXPECT_FALSE(Files().IsModified());
    }
}

TEST_F(FileWorkflow, SavingForTheQuestionAsksForANameWhereThereIsNone)
{
    // The document has no name yet, so answering Save opens the name picker.
    Trigger("ActionLayerAddRectangle");
    Answer(mrYes, [](TuDlgEx &ADlg) { EXPECT_EQ(ADlg.MessageText(), "Save the changes to Untitled?"); });
    // An empty pick stands for a cancelled picker: the save and the new document are both dropped.
    Pick(QString()); // the name is not given: nothing is lost, nothing happens
    Trigger("ActionFileNew");
    EXPECT_EQ(FView.LayerCount(), 1);
    EXPECT_TRUE(Files().IsModified());

    // Three answers in order: Save, the file name, then the new document's page settings.
    Answer(mrYes);
    Pick(Path("named.KvLayout"));
    Answer(mrOk); // the page settings of the new document
    Trigger("ActionFileNew");
    EXPECT_EQ(FView.LayerCount(), 0);
    TDocView saved;
    ASSERT_TRUE(saved.LoadFromFile(Path("named.KvLayout")).Opened());
    EXPECT_EQ(saved.LayerCount(), 1);
}

TEST(RecentList, KeepsOneEntryPerFileNewestFirstAndAtMostFifty)
{
    TuMru mru;
    // Adding a path already on the list moves it to the top rather than adding it twice, and the
    // display list shows the name without folder or extension.
    mru.AddToTop("/data/a.KvLayout");
    mru.AddToTop("/data/b.KvLayout");
    mru.AddToTop("/data/a.KvLayout");
    EXPECT_EQ(mru.DataList(), QStringList({"/data/a.KvLayout", "/data/b.KvLayout"}));
    EXPECT_EQ(mru.DisplayList(), QStringList({"a", "b"}));
    mru.AddToTop("/data/A.KvLayout"); // another file for the list: letter case counts
    EXPECT_EQ(mru.Count(), 3);

    mru.Clear();
    // After 51 additions the oldest entry, 1, has fallen off, leaving 51 down to 2.
    for (int i = 1; i <= 51; ++i)
        mru.AddToTop(QString("/data/%1.KvLayout").arg(i));
    EXPECT_EQ(mru.Count(), 50);
    EXPECT_EQ(mru.DataList().first(), "/data/51.KvLayout");
    EXPECT_EQ(mru.DataList().last(), "/data/2.KvLayout");

    TuMru copy;
    copy.SetCommaText(mru.CommaText());
    EXPECT_EQ(copy.DataList(), mru.DataList());
    // Entries are comma separated, and a quoted entry may contain a comma.
    copy.SetCommaText("\"/data/with, comma.KvLayout\",/data/x.KvLayout");
    EXPECT_EQ(copy.DataList(), QStringList({"/data/with, comma.KvLayout", "/data/x.KvLayout"}));
}

TEST_F(FileWorkflow, AVanishedRecentFileIsOfferedForRemovalAndCannotBeOpened)
{
    const QString kept = Path("kept.KvLayout");
    ASSERT_TRUE(FView.SaveToFile(kept));
    const QString gone = Path("gone.KvLayout");
    TuMru &mru = Files().Mru();
    // Added in this order, the list reads missing, kept, gone from the top.
    mru.AddToTop(gone);
    mru.AddToTop(kept);
    const QString missing = Path("missing.KvLayout");
    mru.AddToTop(missing);

    // The chooser: selecting the vanished entries asks; Yes removes, No keeps it.
    Answer(mrOk, [&](TuDlgEx &ADlg) {
        EXPECT_EQ(ADlg.Title(), "Select");
        auto *list = ADlg.Content()->findChild<QListWidget *>("MruList");
        auto *label = ADlg.Content()->findChild<QLabel *>("MruFile");
        ASSERT_TRUE(list && label);
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), "missing");
        Answer(mrYes, [&](TuDlgEx &AQuestion) {
            EXPECT_EQ(AQuestion.Title(), "Confirmation");
            EXPECT_EQ(AQuestion.MessageText(),
                      QString("Selected file \"%1\" does not exist. Do you want to remove this entry from list?")
                          .arg(missing));
        });
        // Choosing the absent file asks the question; Yes removes it and clears the selection, and
        // the QTRY macros wait for that to be handled.
        list->setCurrentRow(0);
        QTRY_COMPARE(list->count(), 2);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        Answer(mrNo);
        // After the removal, row 1 is gone; answering No keeps it on the list but still clears the
        // selection.
        list->setCurrentRow(1); // gone
        QTRY_VERIFY(list->selectedItems().isEmpty());
        EXPECT_EQ(list->count(), 2);
        list->setCurrentRow(0); // kept
        QTRY_COMPARE(label->text(), kept);
    });
    Trigger("ActionFileOpenMru");
    EXPECT_EQ(Files().OpenFilename(), kept);
    // Opening kept leaves it at the top, ahead of gone.
    EXPECT_EQ(mru.DataList(), QStringList({kept, gone}));

    // OK on the vanished entry opens nothing.
    Answer(mrOk, [&](TuDlgEx &ADlg) {
        auto *list = ADlg.Content()->findChild<QListWidget *>("MruList");
        const QSignalBlocker block(list);
        list->setCurrentRow(1);
    });
    Trigger("ActionFileOpenMru");
    EXPECT_EQ(Files().OpenFilename(), kept);
}

TEST_F(FileWorkflow, AnOlderFileOpensWithItsNote)
{
    const QString path = Path("old.KvLayout");
    Write(path, KvDocFileTest::V2File());
    Answer(mrOk);
    EXPECT_EQ(Commands().Session().Open(path).Status, TDocLoadStatus::OpenedOlderVersion);
    // The note about an older version is shown and the file still opens, with its three layers.
    EXPECT_EQ(FShown.last().Title, "Important");
    EXPECT_EQ(FShown.last().Message,
              QString("\"%1\" was created with an older version of the designer. An edited version can not be "
                      "opened again in the older version. Please use \"Save as...\" to leave the original file "
                      "usable to the older version.  ")
                  .arg(path));
    EXPECT_EQ(FView.LayerCount(), 3);
    EXPECT_EQ(Files().OpenFilename(), path);
}

// A file that does not open says why, naming it, and changes nothing: the page, its
// background and notes, the layers, the file name, the recent list, the history.
TEST_F(FileWorkflow, AFileThatDoesNotOpenLeavesEverythingAsItWas)
{
    // The state to protect: a page with colour, notes and a layer, saved and opened, then an
    // ellipse added, so every case is first asked about saving.
    const QString mine = Path("mine.KvLayout");
    FView.InitDocument(800, 600, true, false);
    FView.SetDocumentColor(0xFF336699);
    FView.Notes = "my notes";
    Add(TLayerType::Rectangle, {10, 10, 100, 100}, "kept");
    ASSERT_TRUE(FView.SaveToFile(mine));
    ASSERT_TRUE(Commands().Session().Open(mine).Opened());
    Trigger("ActionLayerAddEllipse");
    const QString document = FView.SaveToText(false, false);
    const QStringList history = FView.UndoList()->UndoList();
    const QStringList recent = Files().Mru().DataList();

    QByteArray layout;
    {
        TDocView sample;
        KvDocFileTest::BuildSample(sample);
        layout = KvDocFileTest::SaveToBytes(sample);
    }
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::green);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPG");
    }
    const struct
    {
        const char *File;
        QByteArray Bytes;
        const char *Message;
    } cases[] = {
        {"photo.KvLayout", jpeg, "photo.KvLayout is not a Kavora layout."},
        {"empty.KvLayout", QByteArray(), "empty.KvLayout is not a Kavora layout."},
        {"cut.KvLayout", layout.chopped(100), "cut.KvLayout is damaged: it ends early."},
        {"future.KvLayout", QByteArray("Version=KvLayout_v4\r\n") + '\0' + "Count=0\r\n" + '\0',
         "future.KvLayout was made by a newer version of Kavora."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        const QString path = Path(c.File);
        Write(path, c.Bytes);
        Pick(path);
        // Two answers per case: Don't save to the question, then OK on the error message.
        Answer(mrNo); // don't save the ellipse
        Answer(mrOk, [](TuDlgEx &ADlg) { EXPECT_EQ(ADlg.Title(), "Error"); });
        Trigger("ActionFileOpen");
        EXPECT_EQ(FShown.last().Message, QString::fromLatin1(c.Message));
        EXPECT_EQ(FView.SaveToText(false, false), document);
        EXPECT_EQ(FView.UndoList()->UndoList(), history);
        EXPECT_EQ(Files().OpenFilename(), mine);
        EXPECT_EQ(Files().Mru().DataList(), recent);
        EXPECT_EQ(ReadAll(path), c.Bytes) << "the file stays as it was";
    }
    // From the recent list the same: the message, and nothing changes.
    const QString cut = Path("cut.KvLayout");
    Files().Mru().AddToTop(cut);
    // Three answers in order: Don't save, the chooser set to the damaged file at the top, then OK
    // on the error.
    Answer(mrNo);
    Answer(mrOk, [](TuDlgEx &ADlg) {
        auto *list = ADlg.Content()->findChild<QListWidget *>("MruList");
        const QSignalBlocker block(list);
        list->setCurrentRow(0);
    });
    Answer(mrOk);
    Trigger("ActionFileOpenMru");
    EXPECT_EQ(FShown.last().Message, "cut.KvLayout is damaged: it ends early.");
    EXPECT_EQ(FView.SaveToText(false, false), document);
    EXPECT_EQ(Files().OpenFilename(), mine);
}

TEST_F(FileWorkflow, AFailedSaveKeepsTheChanges)
{
    Trigger("ActionLayerAddRectangle");
    Trigger("ActionLayerAddEllipse");
    // The folder does not exist, so writing fails; the document keeps its changes, gets no name
    // and keeps its history.
    Pick(Path("no/such/folder/x.KvLayout"));
    Answer(mrOk, [](TuDlgEx &ADlg) {
        EXPECT_EQ(ADlg.Title(), "Error");
        EXPECT_EQ(ADlg.MessageText(), "x.KvLayout cannot be saved: no such file or directory.");
    });
    Trigger("ActionFileSaveAs");
    EXPECT_TRUE(Files().IsModified());
    EXPECT_TRUE(Files().OpenFilename().isEmpty());
    Trigger("ActionUndo");
    EXPECT_EQ(FView.LayerCount(), 1) << "the history survived";
}

TEST_F(FileWorkflow, DroppedAndCommandLineFilesCountAsOpened)
{
    const QString path = Path("dropped.KvLayout");
    Add(TLayerType::Rectangle, {10, 10, 100, 100});
    ASSERT_TRUE(FView.SaveToFile(path));
    FView.Clear(false, true, true);
    Trigger("ActionLayerAddText"); // a change to leave

    Answer(mrNo); // don't save
    // Of the two dropped files, only the layout is opened; the photo is passed over, and the
    // opening finishes after the emit, which QTRY_COMPARE waits for.
    emit FEditor->Signals().FilesDropped({Path("photo.jpg"), path}, QPointF(5, 5));
    QTRY_COMPARE(Files().OpenFilename(), path);
    ASSERT_EQ(FView.LayerCount(), 1);
    EXPECT_EQ(FView.GetLayers(0)->LayerType(), TLayerType::Rectangle);
    EXPECT_EQ(Files().Mru().DataList(), QStringList{path});

    // As from the command line: Ctrl+S writes the file it came from.
    FView.Clear(false, true, true);
    // A file opened through the session has a name, so Ctrl+S writes it without a picker and it
    // then holds two layers.
    ASSERT_TRUE(Commands().Session().Open(path).Opened());
    Trigger("ActionLayerAddEllipse");
    QTest::keyClick(FEditor->ControlViewer(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Files().IsModified());
    TDocView check;
    check.LoadFromFile(path);
    EXPECT_EQ(check.LayerCount(), 2);
}

TEST_F(FileWorkflow, ALayoutOpensFittedIntoTheWindow)
{
    const QString path = Path("large.KvLayout");
    {
        TDocView large;
        large.InitDocument(6000, 4000, true, false);
        ASSERT_TRUE(large.SaveToFile(path));
    }
    FEditor->Zoom(0);
    // Zoomed in beforehand, so the fit on opening is seen to replace the earlier zoom.
    FEditor->Zoom(2); // a close look at the empty page before
    ASSERT_TRUE(Commands().Session().Open(path).Opened());
    const QSize viewport = FEditor->ControlViewer()->viewport()->size();
    const double zoom = FEditor->ZoomFactor();
    // The whole page must fit in the viewport while filling at least 90% of its width; in an 800
    // by 500 viewport, for example, the height limits zoom to 0.125, giving a width of 750, which
    // is at least 720.
    EXPECT_LE(6000 * zoom, viewport.width() + 1);
    EXPECT_LE(4000 * zoom, viewport.height() + 1);
    EXPECT_GE(6000 * zoom, viewport.width() * 0.9) << "fitted, not merely small";
}

// Easy mode works on templates: Save proposes the template's name with the class of
// the photos, and the template itself is never overwritten.
TEST_F(FileWorkflow, EasyModeSavesTheTemplateUnderANameWithTheClass)
{
    // The proposed name joins the template's name and the photos' folder: "Class composite - Class
    // 4b".
    const QString templ = Path("Class composite.KvLayout");
    {
        TDocView view;
        view.InitDocument(1200, 800, true, false);
        view.LayerAdd(TLayerType::Composite, 100, 100, 800, 500);
        ASSERT_TRUE(view.SaveToFile(templ));
    }
    const QByteArray original = ReadAll(templ);
    TDocViewOptions options = FEditor->Options();
    options.Include(TDocViewOption::EasyModeTab);
    FEditor->SetOptions(options);
    ASSERT_TRUE(Commands().Session().Open(templ).Opened());
    // In easy mode, Save is enabled on an unchanged template, so it can ask for a new name.
    EXPECT_TRUE(Enabled("ActionFileSave")) << "Save asks for a name even without changes";
    // The photos are names only: no tiles are made of them, whose message about files
    // that cannot be read would come whenever the worker is done.
    FEditor->Tiles().SetShowTiles(false);
    FView.GetLayers(0)->FilenameList = {Path("Class 4b/Anna_Meier.jpg"), Path("Class 4b/Ben_Kurz.jpg")};
    // Records the photo list as an undo step, which also marks the document as changed.
    FView.UndoAdd();

    // Picking the template itself is refused; the picker comes again.
    const QString proposed = Path("Class composite - Class 4b.KvLayout");
    // The first pick names the template and is refused with the error below; the second pick, the
    // proposed name, is the one saved.
    Pick(templ);
    Answer(mrOk, [](TuDlgEx &ADlg) {
        EXPECT_EQ(ADlg.Title(), "Error");
        EXPECT_EQ(ADlg.MessageText(),
                  "Class composite.KvLayout is the template and stays as it is in easy mode. Please choose another "
                  "name.");
    });
    Pick(proposed);
    QTest::keyClick(FEditor->ControlViewer(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(FPickers.size(), 2);
    // The first picker already offered the proposed name in the template's folder.
    EXPECT_EQ(QDir(FPickers.at(0).Dir).filePath(FPickers.at(0).FileName), proposed);
    EXPECT_EQ(ReadAll(templ), original);
    TDocView saved;
    ASSERT_TRUE(saved.LoadFromFile(proposed).Opened());
    EXPECT_EQ(saved.GetLayers(0)->FilenameList.size(), 2);
    EXPECT_EQ(Files().OpenFilename(), proposed);

    // The question before leaving changes saves the same way.
    FView.LayerAdd(TLayerType::Rectangle);
    FView.UndoAdd();
    const QString final = Path("Class 4b final.KvLayout");
    Answer(mrYes);
    Pick(final);
    // OpenAsked asks the question first; Save then offers the current name, and the pick of a
    // different name is saved.
    EXPECT_TRUE(Commands().Session().OpenAsked(templ).Opened());
    EXPECT_EQ(QDir(FPickers.last().Dir).filePath(FPickers.last().FileName), proposed) << "the current name proposed";
    EXPECT_TRUE(QFile::exists(final));
    EXPECT_EQ(ReadAll(templ), original);
}

TEST_F(FileWorkflow, SavesThePageImageByTheChosenExtension)
{
    FView.InitDocument(600, 400, true, false);
    FView.SetDocumentColor(0xFFFFFFFF);
    TDocLayer *layer = Add(TLayerType::Rectangle, {100, 100, 200, 100});
    layer->Fill = TBrush(TBrushKind::Solid, 0xFFFF0000);
    layer->Stroke = TStrokeBrush(TBrushKind::None, 0xFF000000);
    layer->SetIsSelected(true);
    FEditor->SetShowPlotGrid(true);
    // The picker always defaults to .jpg, but the written format follows the extension chosen.
    for (const char *name : {"page.png", "page.jpg"}) {
        const QString path = Path(name);
        Pick(path);
        Trigger("ActionFileSaveImage");
        EXPECT_EQ(FPickers.last().Title, "Save Image");
        EXPECT_EQ(FPickers.last().DefaultExt, ".jpg");
        EXPECT_TRUE(FPickers.last().Filter.startsWith("Jpeg Image (*.jpg)|"));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(path.endsWith("png") ? "png" : "jpeg"));
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), QSize(600, 400)) << name;
        // The red rectangle covers 100..300 by 100..200, so 200,150 lies inside it.
        const QColor inside = image.pixelColor(200, 150);
        EXPECT_GT(inside.red(), 240);
        EXPECT_LT(inside.green(), 20);
        // Neither the selection frame nor the grid is in the picture.
        EXPECT_GT(image.pixelColor(100, 50).lightness(), 245);
        EXPECT_GT(image.pixelColor(95, 150).lightness(), 230);
    }
}

TEST_F(FileWorkflow, APdfAndAPrintHaveThePagesPhysicalSize)
{
    // 8 x 6 in at 300 DPI, and a page in millimetres at 150 DPI (A5 landscape).
    struct
    {
        float Width, Height, Dpi;
        QSizeF Points;
    } pages[] = {{2400, 1800, 300, {576, 432}}, {1240, 874, 150, {595.2, 419.5}}};
    for (const auto &page : pages) {
        SCOPED_TRACE(page.Width);
        FView.InitDocument(page.Width, page.Height, true, false);
        FView.SetDPI(page.Dpi);
        Add(TLayerType::Rectangle, {100, 100, 200, 100});
        // A picture named by a placeholder: printed with its value, though the canvas
        // shows the names.
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(Path("red.png")));
        Add(TLayerType::Image, {400, 400, 400, 300})->SetFileName("[Photo]");
        // The placeholder resolves to red.png while the canvas keeps showing the name, so only the
        // output holds the red picture.
        FView.Placeholders = "Photo=" + Path("red.png") + "\r\n";
        FView.SetReplacePlaceHolders(false);
        const QString pdf = Path("page.pdf");
        Pick(pdf);
        Trigger("ActionFileSaveImage");
        EXPECT_TRUE(FPickers.last().Filter.contains("PDF Document (*.pdf)"));
        KvTest::TPdfInfo info = KvTest::ReadPdfInfo(pdf);
        ASSERT_TRUE(info.Valid);
        ASSERT_EQ(info.PageSizes.size(), 1);
        EXPECT_NEAR(info.PageSizes[0].width(), page.Points.width(), 1);
        EXPECT_NEAR(info.PageSizes[0].height(), page.Points.height(), 1);
        ASSERT_EQ(info.Images.size(), 1);
        // The PDF holds one image, the page rendered at full pixel size.
        EXPECT_EQ(info.Images[0], QSize(int(page.Width), int(page.Height))) << "the page at full resolution";

        // Printed on the PDF printer the dialog offers.
        const QString printed = Path("printed.pdf");
        QFile::remove(printed);
        QString docName;
        // Stands in for the print dialog: it records the document name, points the printer at a
        // PDF file and confirms.
        Commands().PrintDialog = [&](QPrinter &APrinter) {
            docName = APrinter.docName();
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            APrinter.setOutputFileName(printed);
            return true;
        };
        Trigger("ActionFilePrint");
        info = KvTest::ReadPdfInfo(printed);
        ASSERT_TRUE(info.Valid);
        ASSERT_EQ(info.PageSizes.size(), 1);
        EXPECT_NEAR(info.PageSizes[0].width(), page.Points.width(), 1.5);
        EXPECT_NEAR(info.PageSizes[0].height(), page.Points.height(), 1.5);
        ASSERT_EQ(info.Images.size(), 1);
        // The page image is placed at the document's DPI, within 2.
        EXPECT_NEAR(info.ImagePpi[0], page.Dpi, 2);
        EXPECT_FALSE(docName.isEmpty());
        KvTest::RunPoppler("pdfimages", {"-png", printed, Path("printed")});
        const QImage printedPage(Path("printed-000.png"));
        ASSERT_EQ(printedPage.size(), QSize(int(page.Width), int(page.Height)));
        // The image layer covers 400..800 by 400..700, and 520,560 falls inside it.
        const QColor photo = printedPage.pixelColor(520, 560); // off the missing-image cross
        EXPECT_TRUE(photo.red() > 200 && photo.green() < 60) << photo.name().toStdString();
        EXPECT_FALSE(FView.ReplacePlaceHolders()) << "the canvas shows the names again";
    }
    // Cancelled, nothing is printed.
    Commands().PrintDialog = [](QPrinter &) { return false; };
    QFile::remove(Path("printed.pdf"));
    Trigger("ActionFilePrint");
    EXPECT_FALSE(QFile::exists(Path("printed.pdf")));
}

} // namespace
