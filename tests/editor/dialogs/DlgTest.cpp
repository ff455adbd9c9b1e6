// The dialog builder's content: the title rule, buttons and keys, inputs, lists, the
// colour and font pickers, progress and the file pickers.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "DlgTestSupport.h"
#include "editor/dialogs/DlgColorPanel.h"

using namespace KvDlgTest;

namespace {

struct TTitleCase
{
    const char *Name;
    QString Title, Text, DefaultTitle;
    QString ExpectedTitle, ExpectedMessage;
};

void PrintTo(const TTitleCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class DlgTitleRule : public DlgFixture, public ::testing::WithParamInterface<TTitleCase>
{
};

TEST_P(DlgTitleRule, SplitsTitleAndMessage)
{
    const TTitleCase &c = GetParam();
    TuDlg dlg;
    dlg.DefaultTitleText = c.DefaultTitle;
    dlg.MsgOK(c.Title, c.Text);
    EXPECT_EQ(dlg.Title(), c.ExpectedTitle);
    EXPECT_EQ(dlg.MessageText(), c.ExpectedMessage);
    // The label breaks lines at LF and shows markup as typed.
    auto *label = Find<QLabel>(dlg, "DlgMessage");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString(c.ExpectedMessage).replace("\r\n", "\n"));
    // With plain text format, the lowercase "<br>" of the LowerBRStays case appears literally
    // instead of being rendered as a break.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// The cases trace these rules. With Text empty, Title splits at its first bar only, so "A|B|C"
// gives "A" and "B|C". With no bar the title is empty unless a default is set. A non-empty Text
// keeps Title whole, bar included. Only uppercase <BR> becomes CRLF, in either part.
INSTANTIATE_TEST_SUITE_P(
    Cases, DlgTitleRule,
    ::testing::Values(
        TTitleCase{"Bar", "Confirmation|Start new file?", "", "", "Confirmation", "Start new file?"},
        TTitleCase{"TitleOnly", "Application Settings|", "", "", "Application Settings", ""},
        TTitleCase{"TwoBars", "A|B|C", "", "", "A", "B|C"},
        TTitleCase{"NoBar", "Just a message", "", "", "", "Just a message"},
        TTitleCase{"NoBarDefaultTitle", "Just a message", "", "Kavora", "Kavora", "Just a message"},
        TTitleCase{"TextGivenKeepsBar", "Keep|this", "Message", "", "Keep|this", "Message"},
        TTitleCase{"UpperBR", "T|Line 1<BR>Line 2", "", "", "T", "Line 1\r\nLine 2"},
        TTitleCase{"LowerBRStays", "T|a<br>b", "", "", "T", "a<br>b"},
        TTitleCase{"BRInTitle", "Two<BR>lines", "x", "", "Two\r\nlines", "x"}),
    [](const ::testing::TestParamInfo<TTitleCase> &AInfo) { return std::string(AInfo.param.Name); });

using DlgButtons = DlgFixture;

TEST_F(DlgButtons, ButtonOKDefaultsToA120WideGreenOK)
{
    TuDlg dlg;
    // An empty caption, -1 and 0 must fall back to the OK defaults checked below: caption "OK",
    // 120 by 32 pixels and the OK colour.
    dlg.Msg("T|M").ButtonOK("", -1, 0);
    auto *ok = dlg.FindButton(mrOk);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->objectName(), "DlgButtonOK");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->width(), 120);
    EXPECT_EQ(ok->height(), 32);
    // The point 6 pixels in, at half the 32-pixel height, lies in the fill clear of the caption,
    // so it samples the button colour; Near allows a small tolerance.
    EXPECT_TRUE(Near(PixelAt(ok, {6, 16}), 0xFF52B250));
    // Caption in white: the brightest pixel of the button is white.
    const QImage image = ok->grab().toImage();
    // Only row 16, the vertical middle of the button, is scanned, since that row crosses the
    // caption; qGray gives each pixel's grey level from 0 to 255.
    int brightest = 0;
    for (int x = 0; x < image.width(); ++x)
        brightest = std::max(brightest, qGray(image.pixel(x, 16)));
    EXPECT_GE(brightest, 250);
}

// A dialog with two standard buttons, a checkable list and one custom button is laid out at 1000
// by 400, so the geometry of the bar can be measured.
TEST_F(DlgButtons, BarLayoutTintsAndWidths)
{
    TuDlg dlg;
    dlg.MsgCancelOK("T|M");
    // The checkable list, even with nothing checked, is what brings the All, None and Invert
    // buttons into the bar.
    dlg.InputList("a,b", true, -1).CheckedItems(QStringList());
    // The last argument, 42, ends up in the object name checked near the end of this test.
    QPushButton *longCaption = dlg.Button("A caption far too long for a standard button", -1, 0xFF6485C3, 42);
    QWidget *content = dlg.Content();
    content->resize(1000, 400);
    content->show();
    // Processing events lets the show and resize run the layout before any geometry is read.
    QApplication::processEvents();

    auto *bar = Find(dlg, "DlgButtonBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 44);
    // The bar's bottom edge must meet the content's bottom edge, so nothing lies below it.
    EXPECT_EQ(bar->y() + bar->height(), content->height());
    EXPECT_TRUE(Near(PixelAt(bar, {bar->width() / 2, 0}), 0xFFA9A9A9));

    auto *cancel = dlg.FindButton(mrCancel);
    auto *ok = dlg.FindButton(mrOk);
    auto *all = Find<QPushButton>(dlg, "DlgButtonSelectAll");
    auto *none = Find<QPushButton>(dlg, "DlgButtonSelectNone");
    auto *invert = Find<QPushButton>(dlg, "DlgButtonSelectInverse");
    ASSERT_TRUE(cancel && ok && all && none && invert);
    EXPECT_TRUE(Near(PixelAt(cancel, {6, 16}), 0xFFCB525D));
    EXPECT_TRUE(Near(PixelAt(all, {6, 16}), 0xFF7B7B7B));
    // At the right end in the platform's order (below), 16 apart, the last 8 from the
    // edge; selection buttons half wide at the left.
    auto left = [bar](QWidget *AButton) { return AButton->mapTo(bar, QPoint(0, 0)).x(); };
    QList<QPushButton *> row = {cancel, ok, longCaption};
    // Sorting by x puts the three right-hand buttons in on-screen order, whatever order the
    // platform chose, so the spacing checks hold on every platform.
    std::sort(row.begin(), row.end(), [&](QWidget *A, QWidget *B) { return left(A) < left(B); });
    EXPECT_EQ(left(row[2]) + row[2]->width(), bar->width() - 8);
    // Gap between neighbours: the left edge of the second minus the right edge of the first must
    // be exactly 16.
    EXPECT_EQ(left(row[1]) - (left(row[0]) + row[0]->width()), 16);
    EXPECT_EQ(left(all), 8);
    // The selection group must end before the first right-hand button starts, so the two groups
    // never overlap.
    EXPECT_LT(left(invert) + invert->width(), left(row[0]));
    EXPECT_EQ(all->width(), 60);
    EXPECT_EQ(all->text(), "All");
    EXPECT_EQ(none->text(), "None");
    EXPECT_EQ(invert->text(), "Invert");
    // A 32-high button at y 4 in the 44-high bar leaves 44 - 32 - 4 = 8 pixels below it.
    EXPECT_EQ(ok->mapTo(bar, QPoint(0, 0)).y(), 4);
    // A caption never clips: the button grows instead.
    EXPECT_GE(longCaption->width(), longCaption->fontMetrics().horizontalAdvance(longCaption->text()) + 16);
    EXPECT_EQ(longCaption->objectName(), "DlgButton42");
    content->hide();
}

// One key case: whether the dialog gets a host parent, the key sent and the modal result expected.
struct TKeyCase
{
    const char *Name;
    bool Hosted;
    int Key;
    int Expected;
};

void PrintTo(const TKeyCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class DlgKeys : public DlgFixture, public ::testing::WithParamInterface<TKeyCase>
{
};

TEST_P(DlgKeys, EnterPressesYesEscapePressesNo)
{
    const TKeyCase &c = GetParam();
    // With a host the dialog is built with it as parent, otherwise with none, so both ways of
    // showing it are covered.
    std::unique_ptr<QWidget> host = c.Hosted ? MakeHost() : nullptr;
    TuDlg dlg(host.get());
    dlg.MsgYesNo("Confirmation|Start new file?");
    const int result = ShowWith(dlg, [&](TuDlgEx &ADlg) {
        // The key goes to the focused widget if that lies inside the dialog content, otherwise to
        // the content itself, so it always reaches the dialog.
        QWidget *target = QApplication::focusWidget();
        if (!target || !ADlg.Content()->isAncestorOf(target))
            target = ADlg.Content();
        QTest::keyClick(target, Qt::Key(c.Key));
    });
    EXPECT_EQ(result, c.Expected);
}

// Return is tried with a host and keypad Enter without one; both must answer Yes.
INSTANTIATE_TEST_SUITE_P(Cases, DlgKeys,
                         ::testing::Values(TKeyCase{"OverlayEnter", true, Qt::Key_Return, mrYes},
                                           TKeyCase{"OverlayEscape", true, Qt::Key_Escape, mrNo},
                                           TKeyCase{"WindowEnter", false, Qt::Key_Enter, mrYes},
                                           TKeyCase{"WindowEscape", false, Qt::Key_Escape, mrNo}),
                         [](const ::testing::TestParamInfo<TKeyCase> &AInfo) { return std::string(AInfo.param.Name); });

// Whatever order a dialog adds its buttons in, they stand as the platform orders them
// (QDialogButtonBox): OK and Cancel the same way round in every dialog.
TEST_F(DlgButtons, ButtonsStandInThePlatformsOrder)
{
    // A stand-alone QDialogButtonBox with the same four roles gives the platform's reference order
    // for the comparison below.
    QDialogButtonBox reference;
    const QMap<QString, QPushButton *> roles = {
        {"OK", reference.addButton("OK", QDialogButtonBox::AcceptRole)},
        {"Cancel", reference.addButton("Cancel", QDialogButtonBox::RejectRole)},
        {"Yes", reference.addButton("Yes", QDialogButtonBox::YesRole)},
        {"No", reference.addButton("No", QDialogButtonBox::NoRole)},
    };
    reference.resize(800, 40);
    reference.show();
    QApplication::processEvents();
    // Returns the captions sorted by left edge in global coordinates, so buttons in different
    // parents can be compared.
    auto order = [](const QList<QPushButton *> &AButtons) {
        QList<QPushButton *> sorted = AButtons;
        std::sort(sorted.begin(), sorted.end(), [](QPushButton *A, QPushButton *B) {
            return A->mapToGlobal(QPoint(0, 0)).x() < B->mapToGlobal(QPoint(0, 0)).x();
        });
        QStringList texts;
        for (QPushButton *b : sorted)
            texts.append(b->text());
        return texts;
    };
    const QStringList okCancel = order({roles["OK"], roles["Cancel"]});
    const QStringList threeWay = order({roles["Yes"], roles["No"], roles["Cancel"]});

    TuDlg dlg;
    // Two passes, OK added before Cancel and then after it; both must give the reference order.
    for (int i = 0; i < 2; ++i) {
        i == 0 ? dlg.MsgOKCancel("T|M") : dlg.MsgCancelOK("T|M");
        QWidget *content = dlg.Content();
        content->resize(800, 200);
        content->show();
        QApplication::processEvents();
        EXPECT_EQ(order({dlg.FindButton(mrOk), dlg.FindButton(mrCancel)}), okCancel) << i;
        content->hide();
    }
    // Added in the reverse of Yes, No, Cancel, yet they must stand as the reference box places
    // them.
    dlg.Msg("T|M").ButtonCancel().ButtonNo().ButtonYes();
    dlg.Content()->resize(800, 200);
    dlg.Content()->show();
    QApplication::processEvents();
    QStringList shown = order({dlg.FindButton(mrYes), dlg.FindButton(mrNo), dlg.FindButton(mrCancel)});
    EXPECT_EQ(shown, threeWay);
    dlg.Content()->hide();
}

// With Cancel and No in one dialog, Escape is Cancel (in "Save the changes?" No is
// "Don't save").
TEST_F(DlgButtons, EscapeTakesCancelBeforeNo)
{
    TuDlg dlg;
    // The three-way set of a "Save the changes?" question, where both Cancel and No are present.
    dlg.Msg("T|M").ButtonYes().ButtonNo().ButtonCancel();
    const int result = ShowWith(dlg, [](TuDlgEx &ADlg) { QTest::keyClick(ADlg.Content(), Qt::Key_Escape); });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(DlgButtons, ShowIsTrueOnlyForOKAndYes)
{
    TuDlg dlg;
    // Each pair is the button clicked and the value Show must return for it.
    for (const auto &[result, shown] : {std::pair{mrYes, true}, std::pair{mrOk, true}, std::pair{mrNo, false},
                                        std::pair{mrCancel, false}, std::pair{mrClose, false}}) {
        // All five buttons are present on every pass, so only the clicked one decides the result.
        dlg.Msg("T|M").ButtonYesNo().ButtonOKCancel().ButtonClose();
        // The result is copied into its own capture because C++17 does not allow a lambda to
        // capture a structured binding directly.
        TuDlgEx::SetShownHook([result = result](TuDlgEx &ADlg) { ADlg.ClickButton(result); });
        EXPECT_EQ(dlg.Show(), shown) << result;
    }
}

TEST_F(DlgButtons, EnterInTheEditConfirmsWithTheTypedText)
{
    TuDlg dlg;
    // SelectText selects "old" so that typing replaces it, which is why the result is "Kavora" and
    // not "oldKavora".
    dlg.MsgOKCancel("Rename|New name:").InputEdit("old").SelectText();
    const int result = ShowWith(dlg, [](TuDlgEx &ADlg) {
        auto *edit = Find<QLineEdit>(ADlg, "DlgEdit");
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->hasSelectedText());
        // Right below the message, not pushed down by the space left over.
        auto *label = Find<QLabel>(ADlg, "DlgMessage");
        EXPECT_EQ(label->y(), 0);
        // geometry().bottom() is the label's last pixel row, so + 1 is the first row under it and
        // + 4 the gap above the edit.
        EXPECT_EQ(edit->y(), label->geometry().bottom() + 1 + 4);
        EXPECT_EQ(edit->x(), 8);
        QTest::keyClicks(edit, "Kavora");
        // Return inside the edit acts as OK and closes the dialog with the typed text.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(dlg.ResultStr, "Kavora");
}

TEST_F(DlgButtons, ConstructorCaptionsAndCreateDlgCopies)
{
    auto host = MakeHost();
    TuDlgEx::SetAppMainForm(host.get());
    // The third argument lists captions in the order OK, Cancel, Yes, No; captions it does not
    // list, like Close, keep their defaults.
    TuDlg base(nullptr, "", "Okay,Abbrechen,Ja,Nein");
    EXPECT_EQ(base.ButtonYesText, "Ja");
    EXPECT_EQ(base.ButtonCloseText, "Close");
    base.DefaultTitleText = "Kavora";
    base.ButtonOKColor = 0xFF112233;
    base.AllowResize();

    // Without a template, CreateDlg takes the registered main form as MainForm.
    const std::unique_ptr<TuDlg> plain = TuDlgEx::CreateDlg();
    EXPECT_EQ(plain->MainForm, host.get());
    // With a template, captions, colours, default title and resizing are copied, and MainForm
    // matches base's null parent rather than the registered main form.
    const std::unique_ptr<TuDlg> copy = TuDlgEx::CreateDlg(&base);
    EXPECT_EQ(copy->MainForm, nullptr);
    EXPECT_EQ(copy->ButtonOKText, "Okay");
    EXPECT_EQ(copy->ButtonNoText, "Nein");
    EXPECT_EQ(copy->ButtonOKColor, 0xFF112233u);
    EXPECT_EQ(copy->DefaultTitleText, "Kavora");
    EXPECT_TRUE(copy->ResizeAllowed());
    copy->MsgOK("x");
    EXPECT_EQ(copy->Title(), "Kavora");
    EXPECT_EQ(copy->FindButton(mrOk)->text(), "Okay");
}

using DlgInputs = DlgFixture;

TEST_F(DlgInputs, MemoLinesAndCommaText)
{
    TuDlg dlg;
    // As in the title rule, only uppercase <BR> breaks a line, so "a<BR>b<br>c" gives two lines.
    dlg.MsgOK("Notes|").InputMemo("a<BR>b<br>c");
    auto *memo = Find<QPlainTextEdit>(dlg, "DlgMemo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(dlg.ResultStringList, QStringList({"a", "b<br>c"}));
    EXPECT_EQ(dlg.ResultStr, "a,b<br>c");
    // A memo dialog gets a 560 by 400 content area.
    EXPECT_EQ(dlg.Content()->size(), QSize(560, 400));
    // A final line break adds no empty line; an item with a comma is quoted.
    memo->setPlainText("x, y\nz\n");
    EXPECT_EQ(dlg.ResultStringList, QStringList({"x, y", "z"}));
    // In the comma text an item holding a comma is quoted, so "x, y" becomes "\"x, y\"".
    EXPECT_EQ(dlg.ResultStr, "\"x, y\",z");

    // The quoted form is parsed back, one item per memo line, with quotes removed.
    dlg.MsgOK("Names|").InputMemoCommaText("Anna,\"Doe, Jane\",Ben");
    EXPECT_EQ(Find<QPlainTextEdit>(dlg, "DlgMemo")->toPlainText(), "Anna\nDoe, Jane\nBen");
    EXPECT_EQ(dlg.ResultStringList, QStringList({"Anna", "Doe, Jane", "Ben"}));
}

TEST_F(DlgInputs, CheckBoxesAllNoneInvert)
{
    TuDlg dlg;
    // The third argument, 1, becomes ResultItemIndex; the check list gives Ben and Dora, while
    // "dora" and "Zed" match nothing.
    dlg.MsgOKCancel("Pick|").InputList("Anna,Ben,Carl,Dora", true, 1).CheckedItems("Ben,Dora,dora,Zed");
    EXPECT_EQ(dlg.ResultItemIndex, 1);
    // Exact, case-sensitive matches only; names not in the list check nothing.
    EXPECT_EQ(dlg.ResultStringList, QStringList({"Ben", "Dora"}));
    EXPECT_EQ(dlg.ResultStr, "Ben,Dora");

    // Invert turns {Ben, Dora} into {Anna, Carl}, All checks all four and None clears them; none
    // of these closes the dialog.
    const int result = ShowWith(dlg, [](TuDlgEx &ADlg) {
        auto click = [&](const char *AName) { Find<QPushButton>(ADlg, AName)->click(); };
        click("DlgButtonSelectInverse");
        EXPECT_EQ(ADlg.ResultStringList, QStringList({"Anna", "Carl"}));
        click("DlgButtonSelectAll");
        EXPECT_EQ(ADlg.ResultStr, "Anna,Ben,Carl,Dora");
        click("DlgButtonSelectNone");
        EXPECT_TRUE(ADlg.ResultStringList.isEmpty());
        EXPECT_EQ(ADlg.ModalResult(), mrNone); // still open
        // A check made straight on the list widget is picked up too, so after None the result is
        // only Carl.
        Find<QListWidget>(ADlg, "DlgList")->item(2)->setCheckState(Qt::Checked);
        ADlg.ClickButton(mrOk);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(dlg.ResultStringList, QStringList({"Carl"}));
}

TEST_F(DlgInputs, SearchBoxSelectsFirstMatchIgnoringCase)
{
    TuDlg dlg;
    // Here the items are separated by LF rather than by commas.
    dlg.MsgOK("Field|Select field from list").InputList("Filename\nFirstName\nLastName\nTileNumber", false, -1);
    dlg.ShowSearchBox("Search");
    auto *search = Find<QLineEdit>(dlg, "DlgSearch");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->placeholderText(), "Search");
    // Two 200-pixel parts plus 30 for the search box.
    EXPECT_EQ(dlg.Content()->height(), 200 + 200 + 30);
    EXPECT_EQ(dlg.ResultItemIndex, -1);
    // Each typed text with the index expected: the first item that contains it, ignoring case.
    // "name" hits Filename (0) before FirstName, "UMB" hits TileNumber (3), and no match or empty
    // text gives -1.
    const struct
    {
        const char *Typed;
        int Index;
    } cases[] = {{"name", 0}, {"FIRST", 1}, {"last", 2}, {"UMB", 3}, {"xyz", -1}, {"", -1}};
    for (const auto &c : cases) {
        search->clear();
        QTest::keyClicks(search, c.Typed);
        EXPECT_EQ(dlg.ResultItemIndex, c.Index) << c.Typed;
    }
}

TEST_F(DlgInputs, HexFieldKeepsALeadingHashAndHexDigits)
{
    TuDlg dlg;
    // A colour dialog gets a 560 by 360 content area, and the hex field shows the alpha byte
    // first.
    dlg.MsgCancelOK("Change color|").InputColor(0xFF112233);
    auto *hex = Find<QLineEdit>(dlg, "DlgColorHex");
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->text(), "#FF112233");
    EXPECT_EQ(dlg.ResultColor(), 0xFF112233u);
    EXPECT_EQ(dlg.Content()->size(), QSize(560, 360));

    // Only hex digits and a single leading hash are kept. Six digits give an opaque colour, while
    // fewer do not: "12" is 0x00000012. Extra digits keep the low 32 bits, and more than 16 digits
    // give 0xFFFFFFFF.
    const struct
    {
        const char *Typed;
        const char *Shown;
        TAlphaColor Color;
    } cases[] = {
        {"#1A4D8F", "#1A4D8F", 0xFF1A4D8F},       // six digits: an opaque web colour
        {"ff0000", "ff0000", 0xFFFF0000},
        {"#80FF0000", "#80FF0000", 0x80FF0000},   // eight: with the alpha first
        {"#", "#", 0x00000000},                    // empty: transparent black
        {"", "", 0x00000000},
        {"x-y 12 z#", "12", 0x00000012},           // a hash only in front
        {"##12", "#12", 0x00000012},
        {"1FF000000", "1FF000000", 0xFF000000},    // the low 32 bits
        {"12345678901234567", "12345678901234567", 0xFFFFFFFF}, // more than 16 digits
    };
    for (const auto &c : cases) {
        // The field is cleared through key events, so its filter sees each typed character as it
        // would from a user.
        hex->selectAll();
        QTest::keyClick(hex, Qt::Key_Backspace);
        QTest::keyClicks(hex, c.Typed);
        EXPECT_EQ(hex->text(), c.Shown) << c.Typed;
        EXPECT_EQ(dlg.ResultColor(), c.Color) << c.Typed;
    }
}

TEST_F(DlgInputs, PresetsAndPanelGoThroughTheOneSetter)
{
    auto host = MakeHost();
    TuDlg dlg(host.get());
    // The extra arguments are the captions for the hex label and for the presets.
    dlg.MsgCancelOK("Change color|").InputColor(0xFF808080, "Hex", "Presets");
    const int result = ShowWith(dlg, [](TuDlgEx &ADlg) {
        // Pending layout runs before the swatches are measured.
        QApplication::processEvents();
        EXPECT_EQ(Find<QLabel>(ADlg, "DlgColorHexLabel")->text(), "Hex");
        auto *hex = Find<QLineEdit>(ADlg, "DlgColorHex");
        // The 40 presets in order, 21 x 21 with a gap of 2.
        auto *first = Find(ADlg, "DlgColorSwatch0");
        auto *second = Find(ADlg, "DlgColorSwatch1");
        auto *last = Find<QAbstractButton>(ADlg, "DlgColorSwatch39");
        ASSERT_TRUE(first && second && last);
        EXPECT_EQ(first->size(), QSize(21, 21));
        // 23 is the 21-pixel swatch plus the 2-pixel gap.
        EXPECT_EQ(second->x() - first->x(), 23);
        EXPECT_EQ(Find(ADlg, "DlgColorSwatch40"), nullptr);
        Find<QAbstractButton>(ADlg, "DlgColorSwatch1")->click();
        // A preset sets both the result and the hex field.
        EXPECT_EQ(ADlg.ResultColor(), 0xFF003399u);
        EXPECT_EQ(hex->text(), "#FF003399");
        last->click();
        EXPECT_EQ(ADlg.ResultColor(), 0xFFFFFFFFu);

        auto *panel = Find<TDlgColorPanel>(ADlg, "DlgColorPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->width(), panel->height());
        EXPECT_GT(panel->height(), 200);
        // Top right of the square: the hue at full saturation and value. White has no
        // hue: the panel kept the one of #FF003399 (220 degrees).
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->SquareRect().topRight());
        EXPECT_EQ(ADlg.ResultColor(), 0xFF0055FFu);
        EXPECT_EQ(hex->text(), "#FF0055FF");
        // The left end of the alpha strip sets alpha to 0 while keeping the RGB part 0055FF.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->AlphaRect().left(), panel->AlphaRect().center().y()));
        EXPECT_EQ(ADlg.ResultColor(), 0x000055FFu);
        ADlg.ClickButton(mrOk);
    });
    EXPECT_EQ(result, mrOk);
    // The colour chosen in the panel is still the result after the dialog closes with OK.
    EXPECT_EQ(dlg.ResultColor(), 0x000055FFu);
}

TEST_F(DlgInputs, FontPickerSelectsAndPreviews)
{
    const QStringList fonts = TuDlgFont::GetFonts();
    ASSERT_TRUE(fonts.contains("Liberation Sans"));
    // A strictly increasing, case-insensitive order also means no two names differ only in case.
    for (int i = 1; i < fonts.size(); ++i)
        EXPECT_LT(fonts[i - 1].compare(fonts[i], Qt::CaseInsensitive), 0) << fonts[i].toStdString();

    TuDlg dlg;
    // The lookup ignores case, and ResultFontName takes the list's own spelling.
    dlg.MsgCancelOK("Select font|").InputFontName("liberation sans");
    auto *list = Find<QListWidget>(dlg, "DlgFontList");
    auto *preview = Find<QPlainTextEdit>(dlg, "DlgFontPreview");
    ASSERT_TRUE(list && preview);
    EXPECT_EQ(list->count(), fonts.size());
    EXPECT_EQ(dlg.ResultFontName, "Liberation Sans");
    EXPECT_EQ(preview->font().family(), "Liberation Sans");
    EXPECT_EQ(preview->toPlainText().split('\n').value(1), "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
    // The preview uses twice the application font size.
    EXPECT_DOUBLE_EQ(preview->font().pointSizeF(), 2 * QApplication::font().pointSizeF());

    list->setCurrentRow(fonts.indexOf("Liberation Mono"));
    EXPECT_EQ(dlg.ResultFontName, "Liberation Mono");
    // Clearing the selection empties the result and hides the preview.
    list->clearSelection();
    EXPECT_TRUE(dlg.ResultFontName.isEmpty());
    EXPECT_TRUE(preview->isHidden());

    // A name not in the list selects nothing and leaves the result empty.
    dlg.MsgOK("Select font|").InputFontName("No Such Font");
    EXPECT_TRUE(Find<QListWidget>(dlg, "DlgFontList")->selectedItems().isEmpty());
    EXPECT_TRUE(dlg.ResultFontName.isEmpty());
}

TEST_F(DlgInputs, RemainingTimeFromTheProgress)
{
    TuDlg dlg;
    // The range is 0 to 10, starting at 0, so after one step 9 remain.
    dlg.MsgCancel("Preparing tiles...", "...").ProgressBar(0, 10, 0);
    // With no progress yet there is no estimate: the time is 0 and the text "...".
    EXPECT_EQ(dlg.ProgressRemainingTime(), 0.0);
    EXPECT_EQ(dlg.ProgressRemainingTimeAsStr(), "...");
    QTest::qSleep(30);
    dlg.ProgressInc("Remaining time ...", 1);
    EXPECT_EQ(dlg.ProgressValue(), 1);
    EXPECT_EQ(dlg.ProgressText(), "Remaining time ...");
    EXPECT_EQ(Find<QLabel>(dlg, "DlgProgressText")->text(), "Remaining time ...");
    // At least 30 ms per step so far, 9 steps to go.
    EXPECT_GE(dlg.ProgressRemainingTime() * 86400000.0, 9 * 30 - 1);
    // An estimate under one second shows as 00:00:00.
    EXPECT_EQ(dlg.ProgressRemainingTimeAsStr(), "00:00:00");
    // Going back to 0 drops the estimate again.
    dlg.SetProgressValue(0);
    EXPECT_EQ(dlg.ProgressRemainingTimeAsStr(), "...");
}

using DlgPickers = DlgFixture;

TEST_F(DlgPickers, FilterBecomesQtNameFilters)
{
    // Description and pattern alternate between bars, and semicolons become spaces. A lone
    // description gets "(*)", and an empty filter gives no entries.
    EXPECT_EQ(TuDlgIO::FilterToNameFilters("Image Files (*.jpg;*.png)|*.jpg;*.png"),
              QStringList({"Image Files (*.jpg *.png)"}));
    EXPECT_EQ(TuDlgIO::FilterToNameFilters("Layout file|*.KvLayout|All|*.*"),
              QStringList({"Layout file (*.KvLayout)", "All (*.*)"}));
    EXPECT_EQ(TuDlgIO::FilterToNameFilters("Text"), QStringList({"Text (*)"}));
    EXPECT_TRUE(TuDlgIO::FilterToNameFilters("").isEmpty());
}

TEST_F(DlgPickers, OverrideAnswersInsteadOfTheDialog)
{
    QList<TDlgPickerRequest> requests;
    TDlgPickerAnswer answer{true, "photos/class5/chosen.jpg"};
    // The override answers in place of the real picker. It records each request and returns the
    // current answer, which is captured by reference so later changes to it apply.
    TuDlgIO::SetPickerOverride([&](const TDlgPickerRequest &ARequest) {
        requests.append(ARequest);
        return answer;
    });
    TuDlg dlg;
    EXPECT_TRUE(dlg.FileOpen("Select Image File", "photos/class5/img01.jpg", "Images|*.jpg", ".jpg"));
    EXPECT_EQ(dlg.ResultStr, "photos/class5/chosen.jpg");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Kind, TDlgPickerKind::FileOpen);
    EXPECT_EQ(requests[0].Title, "Select Image File");
    // The initial path is split into Dir and FileName for the picker.
    EXPECT_EQ(requests[0].Dir, "photos/class5");
    EXPECT_EQ(requests[0].FileName, "img01.jpg");
    EXPECT_EQ(requests[0].Filter, "Images|*.jpg");
    EXPECT_EQ(requests[0].DefaultExt, ".jpg");

    EXPECT_TRUE(dlg.FileSaveAs("Save layout", "layouts/page.KvLayout", "Layout file|*.KvLayout", ".KvLayout"));
    EXPECT_EQ(requests[1].Kind, TDlgPickerKind::FileSave);
    EXPECT_EQ(requests[1].Dir, "layouts");
    EXPECT_EQ(requests[1].FileName, "page.KvLayout");

    // A cancelled folder picker leaves the current folder; the edit only changes on OK.
    answer = {false, QString()};
    QLineEdit edit("photos");
    // A cancelled picker returns false, ResultStr keeps the edit's current text and the edit stays
    // as it was.
    EXPECT_FALSE(dlg.DirSelect("Folder", "root", &edit, true));
    EXPECT_EQ(dlg.ResultStr, "photos");
    EXPECT_EQ(edit.text(), "photos");
    EXPECT_EQ(requests[2].Kind, TDlgPickerKind::Dir);
    EXPECT_EQ(requests[2].Root, "root");
    EXPECT_TRUE(requests[2].AllowNewFolder);
    answer = {true, "photos/class6"};
    // Here the last argument, false, is passed on as AllowNewFolder, and OK writes the chosen
    // folder into the edit.
    EXPECT_TRUE(dlg.DirSelect("Folder", "", &edit, false));
    EXPECT_EQ(edit.text(), "photos/class6");
}

} // namespace
