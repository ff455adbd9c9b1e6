// The HTML text editor as a user drives it: buttons on a selection, button states after
// keys and clicks, the options, placeholders, the preview drawn by the text painter,
// .txt files, and the property editor's "Editor..." round trip.
#include <QFile>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>

#include "PropTestSupport.h"
#include "editor/dialogs/FormHtmlEditor.h"

using namespace KvPropTest;

namespace {

// Fixture that adds a TFormHtmlEditor, shown on its own, to the designer that PropFixture sets up.
// The tests reach the editor's parts through child widgets found by object name.
class HtmlEditor : public PropFixture
{
protected:
    void SetUp() override
    {
        // Runs first so the designer, its property editor and the dialog hooks that TearDown
        // clears exist before the editor is made.
        PropFixture::SetUp();
        FHtml = std::make_unique<TFormHtmlEditor>();
        // Shown because Qt reports isVisible() as false for any child of a hidden window, and the
        // option tests check visibility.
        FHtml->show();
        FMemo = FHtml->findChild<QPlainTextEdit *>("MemoHtml");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // memo.
        ASSERT_NE(FMemo, nullptr);
    }
    template <typename T = QToolButton>
    T *Button(const char *AName) const
    {
        return FHtml->findChild<T *>(AName);
    }
    using PropFixture::Select;
    void Select(int AStart, int ALength)
    {
        // The anchor goes to AStart and the position to AStart + ALength, so a length of 0 only
        // places the caret. For example, Select(4, 3) on "one two" selects "two".
        QTextCursor c = FMemo->textCursor();
        c.setPosition(AStart);
        c.setPosition(AStart + ALength, QTextCursor::KeepAnchor);
        FMemo->setTextCursor(c);
    }
    // QTextCursor::selectedText reports line breaks as U+2029, so a compared text should stay on
    // one line.
    QString Selected() const { return FMemo->textCursor().selectedText(); }

    std::unique_ptr<TFormHtmlEditor> FHtml;
    // Not owned; it points into FHtml's children and lives as long as FHtml does.
    QPlainTextEdit *FMemo = nullptr;
};

// The colours of a widget's pixels (opaque ones), to see what a preview drew.
bool Shows(QWidget *AWidget, QRgb AColor)
{
    // Each colour channel must lie within 7 levels of AColor, and alpha is not compared. For
    // 0xFFD01010 this accepts red from 201 to 215 and green and blue from 9 to 23.
    const QImage image = AWidget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAbs(qRed(image.pixel(x, y)) - qRed(AColor)) < 8 && qAbs(qGreen(image.pixel(x, y)) - qGreen(AColor)) < 8 &&
                qAbs(qBlue(image.pixel(x, y)) - qBlue(AColor)) < 8)
                return true;
    // Also reached when the grab has no pixels at all.
    return false;
}

} // namespace

TEST_F(HtmlEditor, BoldWrapsTheSelectionAndTheButtonsFollowTheCaret)
{
    FHtml->SetHtmlText("one two");
    // Characters 4 to 6 of "one two" are "two".
    Select(4, 3);
    Button("BtnBold")->click();
    // The tag is written in upper case around the selection, and the selection stays on the inner
    // text.
    EXPECT_EQ(FHtml->HtmlText(), "one <B>two</B>");
    EXPECT_EQ(Selected(), "two");
    EXPECT_TRUE(Button("BtnBold")->isChecked());
    EXPECT_TRUE(Button("BtnCopy")->isEnabled());
    // A second click on a selection that is already bold takes the pair away again.
    Button("BtnBold")->click();
    EXPECT_EQ(FHtml->HtmlText(), "one two");
    EXPECT_EQ(Selected(), "two");
    EXPECT_FALSE(Button("BtnBold")->isChecked());

    // Keys and clicks in the memo bring the buttons up to date.
    FHtml->SetHtmlText("<i>ab</i> cd");
    FMemo->setFocus();
    QTest::keyClick(FMemo, Qt::Key_Home);
    // From Home, four steps pass "<i>a", so the caret sits between "a" and "b", inside the italic
    // pair.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(FMemo, Qt::Key_Right);
    EXPECT_TRUE(Button("BtnItalic")->isChecked()) << "lower-case tags count";
    // With a bare caret there is nothing to copy or cut.
    EXPECT_FALSE(Button("BtnCopy")->isEnabled());
    EXPECT_FALSE(Button("BtnCut")->isEnabled());
    QTest::keyClick(FMemo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(), "<i>ab</i> cd");
    EXPECT_TRUE(Button("BtnCut")->isEnabled());
    // A cursor at the start of the last block gives that line's y. Clicking near the viewport's
    // right edge on that line puts the caret at the end of the line, after "</i> cd".
    const QRect end = FMemo->cursorRect(QTextCursor(FMemo->document()->lastBlock()));
    QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, QPoint(FMemo->viewport()->width() - 5, end.center().y()));
    EXPECT_FALSE(Button("BtnItalic")->isChecked()) << "the click moved the caret behind the pair";
    EXPECT_FALSE(Button("BtnCopy")->isEnabled());
}

TEST_F(HtmlEditor, FontAndParagraphButtonsRewriteTheTags)
{
    FHtml->SetHtmlText("<FONT face=\"Liberation Serif\">big</FONT>");
    // The opening tag `<FONT face="Liberation Serif">` is 30 characters long, so offset 30 starts
    // "big".
    Select(30, 3);
    auto *sizes = Button<QComboBox>("CbFontSize");
    sizes->setCurrentIndex(sizes->findText("24"));
    // QComboBox emits activated only on a user's choice, not on setCurrentIndex, so the signal is
    // emitted by hand.
    emit sizes->activated(sizes->currentIndex());
    EXPECT_EQ(FHtml->HtmlText(), "<FONT size=\"24\" face=\"Liberation Serif\">big</FONT>");
    EXPECT_EQ(Selected(), "big");
    EXPECT_EQ(FHtml->focusWidget(), FMemo) << "focus returns to the memo";

    auto *colors = Button<QComboBox>("CbFontColor");
    // findText gives the index straight to activated; the colour is written as a hex attribute in
    // front of the existing ones.
    emit colors->activated(colors->findText("Red"));
    EXPECT_EQ(FHtml->HtmlText(), "<FONT color=\"#FF0000\" size=\"24\" face=\"Liberation Serif\">big</FONT>");

    FHtml->SetHtmlText("<P align=\"right\">line</P>");
    // `<P align="right">` is 17 characters long, so the selection covers "line".
    Select(17, 4);
    // Called directly so the button states reflect the new selection before they are checked.
    FHtml->UpdateButtons();
    EXPECT_TRUE(Button("BtnAlignRight")->isChecked());
    // The alignment buttons act as one exclusive group: "right" is replaced by "center" in the
    // same attribute, not added as a second one.
    Button("BtnAlignCenter")->click();
    EXPECT_EQ(FHtml->HtmlText(), "<P align=\"center\">line</P>");
    EXPECT_TRUE(Button("BtnAlignCenter")->isChecked());
    EXPECT_FALSE(Button("BtnAlignRight")->isChecked());

    // Line breaks reach the painter as CR LF.
    FHtml->SetHtmlText("a\r\nb");
    // The memo holds plain LF, and HtmlText converts back to CR LF, so the text comes out as it
    // went in.
    EXPECT_EQ(FMemo->toPlainText(), "a\nb");
    EXPECT_EQ(FHtml->HtmlText(), "a\r\nb");
}

TEST_F(HtmlEditor, OptionsShowTheirButtonGroups)
{
    using O = THtmlEditorOption;
    // The default options include the alignment group.
    EXPECT_TRUE(Button("BtnAlignLeft")->isVisible());
    // Only the clipboard and style groups are kept; the font name combo, alignment and file
    // buttons go, while the preview remains.
    FHtml->SetOptions({O::BtnsClipboard, O::BtnsStyle});
    EXPECT_TRUE(Button("BtnCut")->isVisible());
    EXPECT_TRUE(Button("BtnBold")->isVisible());
    EXPECT_FALSE(Button<QComboBox>("CbFontName")->isVisible());
    EXPECT_FALSE(Button("BtnAlignLeft")->isVisible());
    EXPECT_FALSE(Button("BtnOpen")->isVisible());
    EXPECT_TRUE(FHtml->findChild<QWidget *>("HtmlPreview")->isVisible());
    // PlainText overrides BtnsStyle and also hides the preview.
    FHtml->SetOptions({O::BtnsStyle, O::BtnsFile, O::PlainText});
    EXPECT_FALSE(Button("BtnBold")->isVisible()) << "plain text has no style";
    EXPECT_TRUE(Button("BtnOpen")->isVisible());
    EXPECT_FALSE(FHtml->findChild<QWidget *>("HtmlPreview")->isVisible());

    EXPECT_FALSE(Button("BtnPlaceholder")->isVisible()) << "no placeholders, no button";
    // The text argument "Dear " becomes the memo text. The placeholders are comma-separated, and
    // an entry may carry "=value".
    FHtml->Prepare(QString(), false, "Dear ", 12, QString(), "Class=5b,School", QString(), QString());
    EXPECT_TRUE(Button("BtnPlaceholder")->isVisible());
    // Five characters in, this is a bare caret behind "Dear ".
    Select(5, 0);
    QStringList offered;
    // AnswerList only queues the answer for the next dialog, so it must be set before the click
    // opens the list.
    AnswerList("School", &offered);
    Button("BtnPlaceholder")->click();
    // Only names are offered; the "=5b" part of "Class=5b" is dropped.
    EXPECT_EQ(offered, (QStringList{"Class", "School"}));
    EXPECT_EQ(FHtml->HtmlText(), "Dear [School]");
}

TEST_F(HtmlEditor, PreviewIsDrawnByTheTextPainter)
{
    TDocLayer *layer = Add(TLayerType::Text, {0, 0, 1000, 200});
    layer->Fill = TBrush(TBrushKind::Solid, 0xFFD01010);
    // The preview paints with this layer's style, so the fill decides the text colour.
    FHtml->SetPreviewLayer(*layer);
    // Sized so the preview has room to draw.
    FHtml->resize(700, 500);
    QWidget *preview = FHtml->findChild<QWidget *>("HtmlPreview");
    FHtml->SetHtmlText("");
    // With no text nothing is painted in the fill colour, so the fill does not tint the
    // background.
    EXPECT_FALSE(Shows(preview, 0xFFD01010));
    FHtml->SetHtmlText("Red <FONT color=\"#1040E0\">blue</FONT>");
    EXPECT_TRUE(Shows(preview, 0xFFD01010)) << "the layer's fill colours the text";
    EXPECT_TRUE(Shows(preview, 0xFF1040E0)) << "the markup's colour";
}

TEST_F(HtmlEditor, TextFilesOpenAndSave)
{
    QTemporaryDir dir;
    QString answer;
    TDlgPickerRequest asked;
    // The lambda captures answer by reference, so each click returns whatever path was assigned
    // just before it; true means the picker was accepted.
    TuDlgEx::SetPickerOverride([&](const TDlgPickerRequest &ARequest) {
        asked = ARequest;
        return TDlgPickerAnswer{true, answer};
    });
    FHtml->SetHtmlText("Grüße\n<B>x</B>");
    // The path is given without an extension.
    answer = dir.filePath("snippet");
    Button("BtnSaveAs")->click();
    // The filter takes the form "description|pattern".
    EXPECT_EQ(asked.Filter, "HtmlText files|*.txt");
    QFile saved(dir.filePath("snippet.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "a name without extension gets .txt";
    // The file holds UTF-8 text with CR LF line ends and a trailing CR LF.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), "Grüße\r\n<B>x</B>\r\n");

    FHtml->SetHtmlText("");
    answer = saved.fileName();
    Button("BtnOpen")->click();
    // The opened text keeps the trailing CR LF written on save.
    EXPECT_EQ(FHtml->HtmlText(), "Grüße\r\n<B>x</B>\r\n");

    QFile binary(dir.filePath("photo.txt"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    // These bytes are not text, even though the file name ends in .txt.
    binary.write(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 13));
    binary.close();
    answer = binary.fileName();
    QString message;
    // Queued so that the error message box records its text and is confirmed, which stops the test
    // from waiting on the dialog.
    Answer([&](TuDlgEx &ADlg) {
        message = ADlg.MessageText();
        ADlg.ClickButton(mrOk);
    });
    Button("BtnOpen")->click();
    EXPECT_TRUE(message.contains("photo.txt")) << message.toStdString();
    EXPECT_EQ(FHtml->HtmlText(), "Grüße\r\n<B>x</B>\r\n") << "a file that is no text leaves the memo as it was";

    // Text from Windows that is not UTF-8 reads as Windows-1252.
    QFile windows(dir.filePath("windows.txt"));
    ASSERT_TRUE(windows.open(QIODevice::WriteOnly));
    // These bytes are not valid UTF-8; the expectation below gives their Windows-1252 reading.
    windows.write(QByteArray("Gr\xFC\xDF""e \x84Klasse 4b\x93 \x96 5\x80\r\n"));
    windows.close();
    answer = windows.fileName();
    // Cleared so that text left from the previous message cannot satisfy the isEmpty check.
    message.clear();
    // Expected never to run: a decodable file should raise no message, which leaves message empty.
    Answer([&](TuDlgEx &ADlg) {
        message = ADlg.MessageText();
        ADlg.ClickButton(mrOk);
    });
    Button("BtnOpen")->click();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(FHtml->HtmlText(), QString::fromUtf8("Grüße „Klasse 4b“ – 5€\r\n"));
}

TEST_F(HtmlEditor, PropertyEditorOpensItOnTheTextAndTakesItBackOnOK)
{
    // The view's placeholders are CR LF separated; the editor receives a single entry with no
    // empty trailing item.
    FView.Placeholders = "Class=5b\r\n";
    TDocLayer *text = Add(TLayerType::Text);
    text->Text = "one\r\ntwo";
    Select({text});
    // This starts the undo count at zero, so accepting the dialog should add exactly one snapshot.
    FView.UndoReset();
    bool sawPlaceholders = false;
    Answer([&](TuDlgEx &ADlg) {
        auto *editor = ADlg.Content()->findChild<TFormHtmlEditor *>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(ADlg.Title(), "Edit Text");
        EXPECT_EQ(editor->HtmlText(), "one\r\ntwo");
        // The property editor opens the dialog with only the clipboard and style groups.
        EXPECT_EQ(editor->Options(), (THtmlEditorOptions{THtmlEditorOption::BtnsClipboard, THtmlEditorOption::BtnsStyle}));
        sawPlaceholders = editor->Placeholders() == QStringList{"Class=5b"};
        editor->SetHtmlText("<B>one</B>\r\ntwo");
        ADlg.ClickButton(mrOk);
    });
    // The dialog runs inside this click, and the queued answer acts on it while it is shown.
    Find<QToolButton>("BtnTextEditor")->click();
    EXPECT_TRUE(sawPlaceholders);
    EXPECT_EQ(text->Text, "<B>one</B>\r\ntwo");
    EXPECT_EQ(Snapshots(), 1);

    Answer([](TuDlgEx &ADlg) {
        ADlg.Content()->findChild<TFormHtmlEditor *>()->SetHtmlText("dropped");
        ADlg.ClickButton(mrCancel);
    });
    Find<QToolButton>("BtnTextEditor")->click();
    EXPECT_EQ(text->Text, "<B>one</B>\r\ntwo") << "Cancel keeps the text";
}
