// The page settings dialog filled in as a user would, through the dialog builder's
// seam: unit conversion with its decimals, orientation, rescaling or not, the new
// document, Cancel, and pages beyond the boxes' range.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "DesignerTestSupport.h"
#include "document/FileContainer.h"
#include "document/UndoStringList.h"

using namespace KvDesignerTest;

namespace {

using PageSettings = Designer;

// Finds a named widget inside the dialog's content and yields null when there is no content. When
// nothing is found, the test failure names the widget.
template <typename T>
T *In(TuDlgEx &ADlg, const char *AName)
{
    T *widget = ADlg.Content() ? ADlg.Content()->findChild<T *>(QLatin1String(AName)) : nullptr;
    EXPECT_NE(widget, nullptr) << AName;
    return widget;
}

TEST_F(PageSettings, ConvertsTheSizeBetweenUnitsWithTheirDecimals)
{
    // Answer scripts the next dialog: the lambda inspects and edits it, and the dialog then ends
    // with the given result.
    Answer(mrCancel, [](TuDlgEx &ADlg) {
        EXPECT_EQ(ADlg.Title(), "Document settings");
        auto *units = In<QComboBox>(ADlg, "EditUnits");
        auto *width = In<QDoubleSpinBox>(ADlg, "EditWidth");
        auto *height = In<QDoubleSpinBox>(ADlg, "EditHeight");
        EXPECT_EQ(In<QSpinBox>(ADlg, "EditDPI")->value(), 300);
        EXPECT_EQ(In<QComboBox>(ADlg, "EditOrientation")->currentText(), "Landscape");
        // The default page is 2400 by 1800 pixels at 300 DPI, shown in pixels.
        EXPECT_EQ(width->text(), "2400");
        units->setCurrentText("Inch");
        // 2400 / 300 = 8 inches and 1800 / 300 = 6, each shown with two decimals.
        EXPECT_EQ(width->text(), "8.00");
        EXPECT_EQ(height->text(), "6.00");
        units->setCurrentText("MM");
        // In millimetres, 8 × 25.4 = 203.2 and 6 × 25.4 = 152.4, shown with one decimal.
        EXPECT_EQ(width->text(), "203.2");
        EXPECT_EQ(height->text(), "152.4");
        units->setCurrentText("CM");
        EXPECT_EQ(width->text(), "20.32");
        // The DPI only changes how units map to pixels when applying.
        In<QSpinBox>(ADlg, "EditDPI")->setValue(150);
        EXPECT_EQ(width->text(), "20.32");
        units->setCurrentText("Pixel");
        // Back to pixels at the new DPI: 20.32 cm is 8 inches, and 8 × 150 = 1200.
        EXPECT_EQ(width->text(), "1200");
    });
    Trigger("ActionDocProperties");
    // The units stay Pixel and the width stays 2400, because cancelling writes nothing back.
    EXPECT_EQ(FView.Units(), TuUnits::Pixel) << "Cancel changes nothing";
    EXPECT_EQ(FView.Document()->Width(), 2400);
}

TEST_F(PageSettings, OrientationSwapsAndRescalingIsTheUsersChoice)
{
    TDocLayer *layer = Add(TLayerType::Rectangle, {300, 300, 600, 450});
    // Switching to portrait swaps width and height, and rescaling is checked by default.
    Answer(mrOk, [](TuDlgEx &ADlg) { In<QComboBox>(ADlg, "EditOrientation")->setCurrentText("Portrait"); });
    Trigger("ActionDocProperties");
    EXPECT_EQ(FView.Document()->BoundsRect().size(), QSizeF(1800, 2400));
    layer = FView.GetLayers(0);
    // Each axis is scaled by its own ratio. Across, 1800/2400 gives 300 → 225 and 600 → 450. Down,
    // 2400/1800 gives 300 → 400 and 450 → 600.
    EXPECT_EQ(layer->BoundsRect(), QRectF(225, 400, 450, 600));

    Answer(mrOk, [](TuDlgEx &ADlg) {
        auto *orientation = In<QComboBox>(ADlg, "EditOrientation");
        EXPECT_EQ(orientation->currentText(), "Portrait");
        In<QDoubleSpinBox>(ADlg, "EditWidth")->setValue(2400);
        // Typing a width equal to the height makes the page square, and the orientation box then
        // follows to Landscape.
        EXPECT_EQ(orientation->currentText(), "Landscape") << "a square counts as landscape";
        // With rescaling off, the page changes but the layers keep their pixel bounds.
        In<QCheckBox>(ADlg, "CheckRescale")->setChecked(false);
    });
    Trigger("ActionDocProperties");
    EXPECT_EQ(FView.Document()->BoundsRect().size(), QSizeF(2400, 2400));
    EXPECT_EQ(FView.GetLayers(0)->BoundsRect(), QRectF(225, 400, 450, 600));
    // Each change is one undo step.
    Trigger("ActionUndo");
    // One undo reverts only the second change, so the page is back to portrait 1800 by 2400.
    EXPECT_EQ(FView.Document()->BoundsRect().size(), QSizeF(1800, 2400));
}

TEST_F(PageSettings, ANewDocumentKeepsTheSettingsShownButNoLayersOrHistory)
{
    // The default placeholders are written with CRLF line ends.
    FView.DefaultPlaceholders = "Filename\r\nParentPath\r\n";
    FEditor->HelpUrl = "https://help.example";
    Trigger("ActionLayerAddEllipse");
    Pick(Path("before.KvLayout"));
    Trigger("ActionFileSaveAs");
    ASSERT_FALSE(Files().OpenFilename().isEmpty());
    // Adds a layer after the save, so the document is modified again and New asks whether to save
    // it.
    Trigger("ActionLayerAddText");
    // An embedded file of another owner, which saving keeps.
    FView.FileContainer()->AddBitmap(QImage(4, 4, QImage::Format_ARGB32), "tile.png", false)->TagStr = "X1";

    // The answers are consumed in order: No for the save question first, then OK for the settings
    // dialog that New opens.
    Answer(mrNo); // don't save
    Answer(mrOk, [this](TuDlgEx &ADlg) {
        In<QComboBox>(ADlg, "EditUnits")->setCurrentText("Inch");
        In<QSpinBox>(ADlg, "EditDPI")->setValue(600);
        In<QComboBox>(ADlg, "EditOutputFormat")->setCurrentText(".png");
        In<QPlainTextEdit>(ADlg, "MemoNotes")->setPlainText("Class 5b\nRoom 12");
        auto *placeholders = In<QPlainTextEdit>(ADlg, "MemoPlaceholders");
        placeholders->setPlainText("School=Lincoln");
        QTest::mouseClick(In<QPushButton>(ADlg, "ButtonResetPlaceholders"), Qt::LeftButton);
        // Reset replaces the memo with the defaults, shown with \n line breaks and without a
        // trailing one.
        EXPECT_EQ(placeholders->toPlainText(), "Filename\nParentPath");
        placeholders->appendPlainText("School=Lincoln");
        // A nested answer for the color dialog that the background button opens inside the
        // settings dialog.
        Answer(mrOk, [](TuDlgEx &AColor) {
            EXPECT_EQ(AColor.Title(), "Change color");
            AColor.SetResultColor(0xFF008000);
        });
        In<QPushButton>(ADlg, "ButtonBackgroundColor")->click();
        In<QToolButton>(ADlg, "ButtonHelp")->click();
    });
    Trigger("ActionFileNew");
    EXPECT_EQ(FView.Units(), TuUnits::Inch);
    EXPECT_EQ(FView.DPI(), 600);
    EXPECT_EQ(FView.OutputFormat, ".png");
    // Memo text is stored with CRLF line ends and a closing line end, so "Class 5b\nRoom 12"
    // becomes "Class 5b\r\nRoom 12\r\n".
    EXPECT_EQ(FView.Notes, "Class 5b\r\nRoom 12\r\n");
    EXPECT_EQ(FView.Placeholders, "Filename\r\nParentPath\r\nSchool=Lincoln\r\n");
    EXPECT_EQ(FView.DocumentColor(), 0xFF008000u);
    // 8 x 6 inches, now at 600 DPI.
    EXPECT_EQ(FView.Document()->BoundsRect().size(), QSizeF(4800, 3600));
    EXPECT_EQ(FView.LayerCount(), 0);
    // The new document drops every embedded file, including the bitmap tagged for another owner.
    EXPECT_EQ(FView.FileContainer()->Count(), 0);
    EXPECT_FALSE(FView.CanUndo());
    EXPECT_FALSE(FView.CanRedo());
    EXPECT_TRUE(Files().OpenFilename().isEmpty());
    // The help link is the configured help base, followed by "/help-kvdesigner-page-dialog".
    EXPECT_EQ(FOpenedUrls, QStringList{"https://help.example/help-kvdesigner-page-dialog"});
}

TEST_F(PageSettings, CancelKeepsEverythingAndOddStoredValuesShowSafely)
{
    FView.OutputFormat = ".bmp";
    FView.Notes = "kept\r\n";
    Answer(mrCancel, [this](TuDlgEx &ADlg) {
        EXPECT_EQ(In<QComboBox>(ADlg, "EditOutputFormat")->currentText(), ".jpg");
        // With no default placeholders set, the reset button is hidden.
        EXPECT_FALSE(In<QWidget>(ADlg, "ButtonResetPlaceholders")->isVisibleTo(ADlg.Content()))
            << "no default placeholders, no reset";
        // A color picked inside a dialog that is then cancelled does not reach the document, so
        // the color stays white.
        Answer(mrOk, [](TuDlgEx &AColor) { AColor.SetResultColor(0xFF000080); });
        In<QPushButton>(ADlg, "ButtonBackgroundColor")->click();
    });
    Trigger("ActionDocProperties");
    EXPECT_EQ(FView.DocumentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(FView.OutputFormat, ".bmp");

    // OK writes the format shown; untouched notes stay byte for byte.
    Answer(mrOk);
    Trigger("ActionDocProperties");
    EXPECT_EQ(FView.OutputFormat, ".jpg");
    EXPECT_EQ(FView.Notes, "kept\r\n");
}

TEST_F(PageSettings, UprightByTheCameraTagIsOneUndoStepAndOnForANewPage)
{
    FView.AutoOrient = false;
    // Clears the history so that the dialog's change is the only step to undo.
    FView.UndoReset();
    Answer(mrOk, [](TuDlgEx &ADlg) {
        auto *check = In<QCheckBox>(ADlg, "CheckAutoOrient");
        EXPECT_EQ(check->text(), "Upright by the camera's tag");
        EXPECT_FALSE(check->isChecked());
        check->setChecked(true);
    });
    Trigger("ActionDocProperties");
    EXPECT_TRUE(FView.AutoOrient);
    // When the option is on, the saved text gains an AutoOrient=True line. When it is off, the key
    // is left out entirely.
    EXPECT_TRUE(FView.SaveToText(false, false).contains("\r\nAutoOrient=True\r\n"));
    Trigger("ActionUndo");
    EXPECT_FALSE(FView.AutoOrient) << "one step, undone alone";
    EXPECT_FALSE(FView.SaveToText(false, false).contains("AutoOrient"));

    // A new page starts with it on; the user may leave it off there.
    Answer(mrOk, [](TuDlgEx &ADlg) { EXPECT_TRUE(In<QCheckBox>(ADlg, "CheckAutoOrient")->isChecked()); });
    Trigger("ActionFileNew");
    EXPECT_TRUE(FView.AutoOrient);
    Answer(mrOk, [](TuDlgEx &ADlg) { In<QCheckBox>(ADlg, "CheckAutoOrient")->setChecked(false); });
    Trigger("ActionFileNew");
    EXPECT_FALSE(FView.AutoOrient);
}

TEST_F(PageSettings, APageBeyondTheBoxRangeKeepsItsSize)
{
    // A4 at 600 DPI is wider than the 4000 the boxes accept for typing.
    FView.InitDocument(4961, 7016, true, false);
    Add(TLayerType::Rectangle, {100, 100, 4000, 6000});
    // The box shows the full 7016 even though typing in it is limited to 4000.
    Answer(mrOk, [](TuDlgEx &ADlg) { EXPECT_EQ(In<QDoubleSpinBox>(ADlg, "EditHeight")->text(), "7016"); });
    Trigger("ActionDocProperties");
    // OK with the untouched box keeps both the page size and the layer, with no clamping or
    // rescale.
    EXPECT_EQ(FView.Document()->BoundsRect().size(), QSizeF(4961, 7016));
    EXPECT_EQ(FView.GetLayers(0)->BoundsRect(), QRectF(100, 100, 4000, 6000));
}

TEST_F(PageSettings, PaperSizesFillTheSizeInTheUnitAndOrientationShown)
{
    Answer(mrOk, [](TuDlgEx &ADlg) {
        auto *paper = In<QComboBox>(ADlg, "EditPaperSize");
        auto *width = In<QDoubleSpinBox>(ADlg, "EditWidth");
        auto *height = In<QDoubleSpinBox>(ADlg, "EditHeight");
        // The paper box shows "Custom" when the page size matches none of its entries.
        EXPECT_EQ(paper->currentText(), "Custom") << "2400 x 1800 is no paper size";
        In<QComboBox>(ADlg, "EditUnits")->setCurrentText("MM");
        paper->setCurrentText(QString::fromUtf8("A4 (210 × 297 mm)"));
        // The A4 entry fills 297 by 210 mm because the current page is landscape.
        EXPECT_EQ(width->text(), "297.0") << "the landscape page stays landscape";
        EXPECT_EQ(height->text(), "210.0");
        In<QComboBox>(ADlg, "EditOrientation")->setCurrentText("Portrait");
        EXPECT_EQ(width->text(), "210.0");
        // A4 still matches after the swap to portrait, because entries match in either
        // orientation.
        EXPECT_EQ(paper->currentText(), QString::fromUtf8("A4 (210 × 297 mm)")) << "either orientation";
        width->setValue(211);
        // A width of 211 mm matches no entry, so the box falls back to Custom.
        EXPECT_EQ(paper->currentText(), "Custom");
        paper->setCurrentText(QString::fromUtf8("8 × 10 in"));
        // 8 × 10 inches in millimetres: 8 × 25.4 = 203.2 and 10 × 25.4 = 254.0.
        EXPECT_EQ(width->text(), "203.2");
        EXPECT_EQ(height->text(), "254.0");
        In<QComboBox>(ADlg, "EditUnits")->setCurrentText("Pixel");
        EXPECT_EQ(width->text(), "2400");
        // Changing units converts the numbers but keeps the chosen paper.
        EXPECT_EQ(paper->currentText(), QString::fromUtf8("8 × 10 in"));
        paper->setCurrentText(QString::fromUtf8("A3 (297 × 420 mm)"));
        // A3 at 300 DPI: 420 / 25.4 × 300 ≈ 4960.6, rounded to 4961, and 297 gives 3508.
        EXPECT_EQ(height->text(), "4961") << "beyond what the box takes typed";
    });
    Trigger("ActionDocProperties");
    // OK writes the portrait A3 size in pixels.
    EXPECT_EQ(FView.Document()->BoundsRect().size(), QSizeF(3508, 4961));
    // Shown again, the page is A3.
    Answer(mrCancel, [](TuDlgEx &ADlg) {
        // Reopened, the dialog recognises the stored pixel size as A3.
        EXPECT_EQ(In<QComboBox>(ADlg, "EditPaperSize")->currentText(), QString::fromUtf8("A3 (297 × 420 mm)"));
    });
    Trigger("ActionDocProperties");
}

} // namespace
