// The document file workflow end to end, the pickers and questions answered through
// the dialog builder's seams: new, save, reopen, the discard question, the recent list,
// older and unreadable files, failed saves, dropping and the page image export.
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

#include "DocFileFixtures.h"
#include "DesignerTestSupport.h"
#include "document/UndoStringList.h"
#include "editor/files/Mru.h"

using namespace KvDesignerTest;

namespace {

using FileWorkflow = Designer;

QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &APath, const QByteArray &AData)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
}

TEST_F(FileWorkflow, NewAddSaveReopenWritesTheSameBytes)
{
    QSignalSpy title(&Files(), &TuFileDialog::DocumentStateChanged);
    Answer(mrOk); // the page settings of the new document
    Trigger("ActionFileNew");
    EXPECT_EQ(FShown.at(0).Title, "Document settings");
    Trigger("ActionLayerAddRectangle");
    Trigger("ActionLayerAddText");
    FView.GetLayers(1)->SetCaption(QStringLiteral("Überschrift"));
    EXPECT_TRUE(Files().IsModified());
    EXPECT_FALSE(Enabled("ActionFileSave")) << "no file name yet";

    const QString a = Path("first.KvLayout");
    Pick(a);
    Trigger("ActionFileSaveAs");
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

TEST_F(FileWorkflow, DiscardQuestionOnlyWhenThereAreChanges)
{
    Answer(mrCancel);
    Trigger("ActionFileNew");
    ASSERT_EQ(FShown.size(), 1);
    EXPECT_EQ(FShown.at(0).Title, "Document settings");

    Trigger("ActionLayerAddRectangle");
    Answer(mrCancel, [](TuDlgEx &ADlg) {
        EXPECT_EQ(ADlg.FindButton(mrOk)->text(), "Discard");
        EXPECT_EQ(ADlg.FindButton(mrCancel)->text(), "Don't discard");
    });
    Trigger("ActionFileNew");
    EXPECT_EQ(FShown.last().Title, "Confirmation");
    EXPECT_EQ(FShown.last().Message, "Some changes are not saved. Do you really want to discard changes?");
    EXPECT_EQ(FView.LayerCount(), 1) << "kept";

    Answer(mrOk); // discard
    Answer(mrOk); // page settings
    Trigger("ActionFileNew");
    EXPECT_EQ(FView.LayerCount(), 0);
    EXPECT_FALSE(FView.CanUndo());
    EXPECT_TRUE(Files().OpenFilename().isEmpty());

    // After saving nothing is asked.
    Trigger("ActionLayerAddRectangle");
    Pick(Path("saved.KvLayout"));
    Trigger("ActionFileSaveAs");
    const int shown = FShown.size();
    Answer(mrCancel);
    Trigger("ActionFileNew");
    EXPECT_EQ(FShown.size(), shown + 1);
    EXPECT_EQ(FShown.last().Title, "Document settings");
}

TEST(RecentList, KeepsOneEntryPerFileNewestFirstAndAtMostFifty)
{
    TuMru mru;
    mru.AddToTop("/data/a.KvLayout");
    mru.AddToTop("/data/b.KvLayout");
    mru.AddToTop("/data/a.KvLayout");
    EXPECT_EQ(mru.DataList(), QStringList({"/data/a.KvLayout", "/data/b.KvLayout"}));
    EXPECT_EQ(mru.DisplayList(), QStringList({"a", "b"}));
    mru.AddToTop("/data/A.KvLayout"); // another file for the list: letter case counts
    EXPECT_EQ(mru.Count(), 3);

    mru.Clear();
    for (int i = 1; i <= 51; ++i)
        mru.AddToTop(QString("/data/%1.KvLayout").arg(i));
    EXPECT_EQ(mru.Count(), 50);
    EXPECT_EQ(mru.DataList().first(), "/data/51.KvLayout");
    EXPECT_EQ(mru.DataList().last(), "/data/2.KvLayout");

    TuMru copy;
    copy.SetCommaText(mru.CommaText());
    EXPECT_EQ(copy.DataList(), mru.DataList());
    copy.SetCommaText("\"/data/with, comma.KvLayout\",/data/x.KvLayout");
    EXPECT_EQ(copy.DataList(), QStringList({"/data/with, comma.KvLayout", "/data/x.KvLayout"}));
}

TEST_F(FileWorkflow, AVanishedRecentFileIsOfferedForRemovalAndCannotBeOpened)
{
    const QString kept = Path("kept.KvLayout");
    ASSERT_TRUE(FView.SaveToFile(kept));
    const QString gone = Path("gone.KvLayout");
    TuMru &mru = Files().Mru();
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
        list->setCurrentRow(0);
        QTRY_COMPARE(list->count(), 2);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        Answer(mrNo);
        list->setCurrentRow(1); // gone
        QTRY_VERIFY(list->selectedItems().isEmpty());
        EXPECT_EQ(list->count(), 2);
        list->setCurrentRow(0); // kept
        QTRY_COMPARE(label->text(), kept);
    });
    Trigger("ActionFileOpenMru");
    EXPECT_EQ(Files().OpenFilename(), kept);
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
    EXPECT_TRUE(Commands().OpenLayout(path, false));
    EXPECT_EQ(FShown.last().Title, "Important");
    EXPECT_EQ(FShown.last().Message,
              QString("\"%1\" was created with an older version of the designer. An edited version can not be "
                      "opened again in the older version. Please use \"Save as...\" to leave the original file "
                      "usable to the older version.  ")
                  .arg(path));
    EXPECT_EQ(FView.LayerCount(), 3);
    EXPECT_EQ(Files().OpenFilename(), path);
}

TEST_F(FileWorkflow, AFileThatDoesNotLoadLeavesNoFileNameToOverwrite)
{
    const QString path = Path("broken.KvLayout");
    Write(path, QByteArray("Version=KvLayout_v3\r\n") + '\0' + "Count=2\r\n" + '\0' + KvDocFileTest::Len(1000));
    QSignalSpy messages(&FEditor->Signals(), &TDocViewSignals::MessageRaised);
    Answer(mrOk); // the loader's message
    EXPECT_FALSE(Commands().OpenLayout(path, false));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(FShown.last().Message, "Error in procedure TDocView.LoadFromStream");
    EXPECT_TRUE(Files().OpenFilename().isEmpty());
    Trigger("ActionLayerAddRectangle");
    EXPECT_FALSE(Enabled("ActionFileSave"));
    EXPECT_EQ(ReadAll(path).size(), 21 + 1 + 9 + 1 + 4) << "the file stays as it was";

    // A file that is not there: the message says so, the current file stays.
    Answer(mrOk); // discard the rectangle
    Pick(Path("nowhere.KvLayout"));
    Answer(mrOk, [](TuDlgEx &ADlg) { EXPECT_EQ(ADlg.Title(), "Error"); });
    Trigger("ActionFileOpen");
    EXPECT_TRUE(FShown.last().Message.contains("nowhere.KvLayout"));
    EXPECT_EQ(FView.LayerCount(), 1);
}

TEST_F(FileWorkflow, AFailedSaveKeepsTheChanges)
{
    Trigger("ActionLayerAddRectangle");
    Trigger("ActionLayerAddEllipse");
    Pick(Path("no/such/folder/x.KvLayout"));
    Answer(mrOk, [](TuDlgEx &ADlg) { EXPECT_EQ(ADlg.Title(), "Error"); });
    Trigger("ActionFileSaveAs");
    EXPECT_TRUE(Files().IsModified());
    Trigger("ActionUndo");
    EXPECT_EQ(FView.LayerCount(), 1) << "the history survived";
}

TEST_F(FileWorkflow, DroppedAndCommandLineFilesCountAsOpened)
{
    const QString path = Path("dropped.KvLayout");
    Add(TLayerType::Rectangle, {10, 10, 100, 100});
    ASSERT_TRUE(FView.SaveToFile(path));
    FView.Clear(false, true, true);
    Trigger("ActionLayerAddText"); // a change to discard

    Answer(mrOk);
    emit FEditor->Signals().FilesDropped({Path("photo.jpg"), path}, QPointF(5, 5));
    QTRY_COMPARE(Files().OpenFilename(), path);
    ASSERT_EQ(FView.LayerCount(), 1);
    EXPECT_EQ(FView.GetLayers(0)->LayerType(), TLayerType::Rectangle);
    EXPECT_EQ(Files().Mru().DataList(), QStringList{path});

    // As from the command line: Ctrl+S writes the file it came from.
    FView.Clear(false, true, true);
    ASSERT_TRUE(Commands().OpenLayout(path, false));
    Trigger("ActionLayerAddEllipse");
    QTest::keyClick(FEditor->ControlViewer(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Files().IsModified());
    TDocView check;
    check.LoadFromFile(path);
    EXPECT_EQ(check.LayerCount(), 2);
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
        const QColor inside = image.pixelColor(200, 150);
        EXPECT_GT(inside.red(), 240);
        EXPECT_LT(inside.green(), 20);
        // Neither the selection frame nor the grid is in the picture.
        EXPECT_GT(image.pixelColor(100, 50).lightness(), 245);
        EXPECT_GT(image.pixelColor(95, 150).lightness(), 230);
    }
}

} // namespace
