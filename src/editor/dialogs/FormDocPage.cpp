/*
 * A page of document settings that is embedded in a TuDlg and edited against a TDocView.
 * ShowDocDialog loads the view into the controls, shows the dialog and, on OK only, writes the
 * values back through ApplyToDocument. Width and height live in FWidthUnits and FHeightUnits,
 * expressed in FSaveUnits, the units shown at the moment. The units, paper, orientation and size
 * handlers change those two values and call ShowSize, which refreshes the boxes, the orientation
 * and the paper preset under signal blockers or FUpdating, so that programmatic changes do not
 * re-enter the handlers. The memos are compared with the text they first showed, so untouched text
 * is never rewritten.
 */
#include "editor/dialogs/FormDocPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "document/DocView.h"
#include "document/FileContainer.h"
#include "editor/dialogs/Dlg.h"
#include "editor/dialogs/Icons.h"
#include "editor/dialogs/PaperSizes.h"
#include "global/Str.h"
#include "placement/BmpTools.h"

namespace {

// The combo index is cast straight to TuUnits, so this order has to follow the enum's.
const QStringList CUnitNames{QStringLiteral("Pixel"), QStringLiteral("Inch"), QStringLiteral("CM"),
                             QStringLiteral("MM")};
// Index 0 is landscape and 1 portrait, as UpdateOrientation, PaperChosen and OrientationChanged
// assume.
const QStringList COrientations{QStringLiteral("Landscape"), QStringLiteral("Portrait")};
// Matched against the view's OutputFormat by exact text; an unknown format falls back to index 0.
const QStringList COutputFormats{QStringLiteral(".jpg"), QStringLiteral(".png")};
// The normal range of the size boxes, in whatever units are shown; ShowSize widens it for pages
// outside it.
constexpr double CSizeMin = 1;
constexpr double CSizeMax = 4000;

QLabel *Heading(const QString &AText)
{
    auto *label = new QLabel(AText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Memo text as the document keeps it: every line followed by CR LF.
QString MemoText(const QPlainTextEdit *AMemo)
{
    return TuStr::LinesToText(TuStr::TextToLines(AMemo->toPlainText()));
}

QString ShownText(const QString &AText)
{
    // Lines joined with LF, the form the memos display; ApplyToDocument compares the memo text
    // with this to tell whether it was edited.
    return TuStr::TextToLines(AText).join(QLatin1Char('\n'));
}

QIcon ColorSwatch(TAlphaColor AColor)
{
    // 40 by 18 matches the icon size set on the colour button.
    QPixmap pix(40, 18);
    QPainter p(&pix);
    // Transparency shows over a checkerboard.
    for (int y = 0; y < pix.height(); y += 6)
        for (int x = 0; x < pix.width(); x += 6)
            p.fillRect(x, y, 6, 6, ((x + y) / 6) % 2 ? QColor(0xCC, 0xCC, 0xCC) : Qt::white);
    p.fillRect(pix.rect(), QColor::fromRgba(AColor));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(pix.rect().adjusted(0, 0, -1, -1));
    return QIcon(pix);
}

} // namespace

TFormDocPage::TFormDocPage(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FormDocPage"));
    BuildContent();
    resize(818, 577);
}

TFormDocPage::~TFormDocPage() = default;

// Pixel shows whole numbers, MM one decimal, and Inch, CM and any other unit two.
int TFormDocPage::DecimalsOf(TuUnits AUnits)
{
    switch (AUnits) {
    case TuUnits::Pixel: return 0;
    case TuUnits::MM: return 1;
    default: return 2;
    }
}

void TFormDocPage::BuildContent()
{
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(24);

    auto *left = new QGridLayout;
    left->setHorizontalSpacing(12);
    left->setVerticalSpacing(6);
    left->setColumnMinimumWidth(0, 110);
    int row = 0;
    left->addWidget(Heading(QStringLiteral("Page settings")), row++, 0, 1, 2);
    // Puts the caption in column 0 and the control in column 1, makes the caption the control's
    // buddy, and moves to the next row.
    auto addRow = [&](const QString &ACaption, QWidget *AControl) {
        auto *label = new QLabel(ACaption);
        label->setBuddy(AControl);
        left->addWidget(label, row, 0);
        left->addWidget(AControl, row++, 1);
    };

    FUnits = new QComboBox;
    FUnits->setObjectName(QStringLiteral("EditUnits"));
    FUnits->addItems(CUnitNames);
    addRow(QStringLiteral("Units"), FUnits);
    FDPI = new QSpinBox;
    FDPI->setObjectName(QStringLiteral("EditDPI"));
    FDPI->setRange(50, 2400);
    addRow(QStringLiteral("DPI"), FDPI);
    FPaper = new QComboBox;
    FPaper->setObjectName(QStringLiteral("EditPaperSize"));
    // Item 0 is Custom, so preset i sits at index i + 1; UpdatePaper and PaperChosen rely on that
    // offset.
    FPaper->addItem(QStringLiteral("Custom"));
    for (const TPaperSize &paper : TuPaperSizes::Presets())
        FPaper->addItem(TuPaperSizes::Caption(paper));
    addRow(QStringLiteral("Paper size"), FPaper);
    FOrientation = new QComboBox;
    FOrientation->setObjectName(QStringLiteral("EditOrientation"));
    FOrientation->addItems(COrientations);
    addRow(QStringLiteral("Orientation"), FOrientation);
    FWidth = new QDoubleSpinBox;
    FWidth->setObjectName(QStringLiteral("EditWidth"));
    FWidth->setRange(CSizeMin, CSizeMax);
    addRow(QStringLiteral("Width"), FWidth);
    FHeight = new QDoubleSpinBox;
    FHeight->setObjectName(QStringLiteral("EditHeight"));
    FHeight->setRange(CSizeMin, CSizeMax);
    addRow(QStringLiteral("Height"), FHeight);
    FColorButton = new QPushButton;
    FColorButton->setObjectName(QStringLiteral("ButtonBackgroundColor"));
    FColorButton->setIconSize(QSize(40, 18));
    addRow(QStringLiteral("Background color"), FColorButton);
    FRescale = new QCheckBox(QStringLiteral("Rescale layers according to the size parameters set above"));
    FRescale->setObjectName(QStringLiteral("CheckRescale"));
    left->addWidget(FRescale, row++, 0, 1, 2);
    left->setRowMinimumHeight(row++, 8);
    left->addWidget(Heading(QStringLiteral("Photos")), row++, 0, 1, 2);
    FAutoOrient = new QCheckBox(QStringLiteral("Upright by the camera's tag"));
    FAutoOrient->setObjectName(QStringLiteral("CheckAutoOrient"));
    FAutoOrient->setToolTip(QStringLiteral("Photos are turned as the orientation their camera stored with them says"));
    left->addWidget(FAutoOrient, row++, 0, 1, 2);
    left->setRowMinimumHeight(row++, 8);
    left->addWidget(Heading(QStringLiteral("Default output format")), row++, 0, 1, 2);
    FOutputFormat = new QComboBox;
    FOutputFormat->setObjectName(QStringLiteral("EditOutputFormat"));
    FOutputFormat->addItems(COutputFormats);
    addRow(QStringLiteral("File extension"), FOutputFormat);
    left->setRowMinimumHeight(row++, 8);
    left->addWidget(Heading(QStringLiteral("Notes")), row++, 0, 1, 2);
    FNotes = new QPlainTextEdit;
    FNotes->setObjectName(QStringLiteral("MemoNotes"));
    // The stretch on this row gives the notes memo the height left over.
    left->addWidget(FNotes, row, 0, 1, 2);
    left->setRowStretch(row, 1);
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(Heading(QStringLiteral("Placeholders")));
    head->addStretch(1);
    auto *help = new QToolButton;
    help->setObjectName(QStringLiteral("ButtonHelp"));
    help->setIcon(TuIcons::Get(QStringLiteral("help-contents")));
    help->setIconSize(QSize(22, 22));
    help->setAutoRaise(true);
    help->setToolTip(QStringLiteral("Help"));
    head->addWidget(help);
    right->addLayout(head);
    auto *note = new QLabel(QStringLiteral("During editing a placeholder can be replaced with a value (e.g. LastName=Miller)"));
    note->setWordWrap(true);
    right->addWidget(note);
    FPlaceholders = new QPlainTextEdit;
    FPlaceholders->setObjectName(QStringLiteral("MemoPlaceholders"));
    right->addWidget(FPlaceholders, 1);
    FResetRow = new QWidget;
    auto *resetLayout = new QHBoxLayout(FResetRow);
    resetLayout->setContentsMargins(0, 0, 0, 0);
    auto *reset = new QPushButton(QStringLiteral("Reset Placeholders"));
    reset->setObjectName(QStringLiteral("ButtonResetPlaceholders"));
    reset->setStyleSheet(QStringLiteral("QPushButton { background-color: #909090; color: white; border: none;"
                                        " border-radius: 3px; padding: 6px 16px; }"
                                        " QPushButton:hover { background-color: #a0a0a0; }"));
    resetLayout->addWidget(reset);
    resetLayout->addStretch(1);
    right->addWidget(FResetRow);
    columns->addLayout(right, 1);

    connect(FUnits, &QComboBox::currentIndexChanged, this, &TFormDocPage::UnitsChanged);
    connect(FOrientation, &QComboBox::currentIndexChanged, this, &TFormDocPage::OrientationChanged);
    connect(FPaper, &QComboBox::currentIndexChanged, this, &TFormDocPage::PaperChosen);
    // A DPI change only re-matches the paper preset; the sizes keep their numbers in the current
    // units.
    connect(FDPI, &QSpinBox::valueChanged, this, &TFormDocPage::UpdatePaper);
    connect(FWidth, &QDoubleSpinBox::valueChanged, this, [this] { SizeEdited(true); });
    connect(FHeight, &QDoubleSpinBox::valueChanged, this, [this] { SizeEdited(false); });
    connect(FColorButton, &QPushButton::clicked, this, &TFormDocPage::ChooseColor);
    // The defaults now differ from the text first shown, so ApplyToDocument writes them unless
    // they happen to match it.
    connect(reset, &QPushButton::clicked, this, [this] {
        if (FDocView)
            FPlaceholders->setPlainText(ShownText(FDocView->DefaultPlaceholders));
    });
    connect(help, &QToolButton::clicked, this, [this] {
        // The other help anchors begin with the delimiter; this one is written without.
        if (OnHelp)
            OnHelp(QStringLiteral("/help-kvdesigner-page-dialog"));
    });
}

TuUnits TFormDocPage::ChosenUnits() const
{
    // The clamp turns an index of -1 (no selection) into 0.
    return static_cast<TuUnits>(std::clamp(FUnits->currentIndex(), 0, 3));
}

void TFormDocPage::LoadFromDocument()
{
    if (!FDocView)
        return;
    const TDocView &view = *FDocView;
    FResetRow->setVisible(!view.DefaultPlaceholders.isEmpty());
    // With FUpdating set, the handlers that check it return early while the boxes are filled;
    // UnitsChanged, for one, must not convert the sizes here.
    FUpdating = true;
    FUnits->setCurrentIndex(static_cast<int>(view.Units()));
    FDPI->setValue(qRound(view.DPI()));
    // The sizes below are in these units until the user picks others.
    FSaveUnits = view.Units();
    const TDocument &page = *view.Document();
    // The page size is rounded to whole pixels before conversion into the view's units.
    FWidthUnits = TuBmpTools::PixelToUnits(std::round(page.Width()), view.DPI(), FSaveUnits);
    FHeightUnits = TuBmpTools::PixelToUnits(std::round(page.Height()), view.DPI(), FSaveUnits);
    FUpdating = false;
    // The first showing has two decimals for every unit but Pixel.
    ShowSize(FSaveUnits == TuUnits::Pixel ? 0 : 2);
    SetColor(view.DocumentColor());
    FNotesShown = ShownText(view.Notes);
    FNotes->setPlainText(FNotesShown);
    FPlaceholdersShown = ShownText(view.Placeholders);
    FPlaceholders->setPlainText(FPlaceholdersShown);
    // An unknown format (index -1) selects the first entry.
    FOutputFormat->setCurrentIndex(std::max<qsizetype>(0, COutputFormats.indexOf(view.OutputFormat)));
    // Rescaling is switched on at every load.
    FRescale->setChecked(true);
    FAutoOrient->setChecked(view.AutoOrient);
}

void TFormDocPage::ShowSize(int ADecimals)
{
    // The blockers keep the value changes from reaching SizeEdited.
    const QSignalBlocker w(FWidth), h(FHeight);
    FUpdating = true;
    // Rounding to fewer decimals must not pass for an edit.
    if (ADecimals >= 0) {
        FWidth->setDecimals(ADecimals);
        FHeight->setDecimals(ADecimals);
    }
    // A page loaded beyond the boxes' range still shows its true size.
    FWidth->setRange(std::min(CSizeMin, FWidthUnits), std::max(CSizeMax, std::ceil(FWidthUnits)));
    FHeight->setRange(std::min(CSizeMin, FHeightUnits), std::max(CSizeMax, std::ceil(FHeightUnits)));
    FWidth->setValue(FWidthUnits);
    FHeight->setValue(FHeightUnits);
    FUpdating = false;
    UpdateOrientation();
}

void TFormDocPage::UpdateOrientation()
{
    const QSignalBlocker block(FOrientation);
    // Width equal to height counts as landscape.
    FOrientation->setCurrentIndex(FWidthUnits >= FHeightUnits ? 0 : 1);
    UpdatePaper();
}

void TFormDocPage::UpdatePaper()
{
    const double dpi = FDPI->value();
    // Both sizes go to pixels at the current DPI, so the match does not depend on the units shown.
    const int preset = TuPaperSizes::Match(TuBmpTools::ConvertUnits(FWidthUnits, dpi, dpi, FSaveUnits, TuUnits::Pixel),
                                           TuBmpTools::ConvertUnits(FHeightUnits, dpi, dpi, FSaveUnits, TuUnits::Pixel),
                                           dpi);
    // Blocked so that PaperChosen does not reapply the matched preset.
    const QSignalBlocker block(FPaper);
    FPaper->setCurrentIndex(preset + 1);
}

void TFormDocPage::PaperChosen()
{
    const int preset = FPaper->currentIndex() - 1;
    // Custom or an index out of range leaves the sizes as they are.
    if (FUpdating || preset < 0 || preset >= TuPaperSizes::Presets().size())
        return;
    // The orientation shown stays; a square page counts as landscape.
    const QSizeF size = TuPaperSizes::SizeIn(TuPaperSizes::Presets()[preset], FSaveUnits, FDPI->value(),
                                             FOrientation->currentIndex() == 0);
    FWidthUnits = size.width();
    FHeightUnits = size.height();
    ShowSize();
}

void TFormDocPage::UnitsChanged()
{
    if (FUpdating)
        return;
    const TuUnits units = ChosenUnits();
    const float dpi = FDPI->value();
    // Converted from the old units, so FSaveUnits must change only after both conversions.
    FWidthUnits = TuBmpTools::ConvertUnits(FWidthUnits, dpi, dpi, FSaveUnits, units);
    FHeightUnits = TuBmpTools::ConvertUnits(FHeightUnits, dpi, dpi, FSaveUnits, units);
    FSaveUnits = units;
    ShowSize(DecimalsOf(units));
}

void TFormDocPage::OrientationChanged()
{
    if (FUpdating)
        return;
    const bool landscape = FOrientation->currentIndex() == 0;
    // The sizes swap only when the chosen orientation disagrees with them; choosing landscape for
    // a square page changes nothing.
    if (landscape != (FWidthUnits >= FHeightUnits))
        std::swap(FWidthUnits, FHeightUnits);
    ShowSize();
}

void TFormDocPage::SizeEdited(bool AWidth)
{
    if (FUpdating)
        return;
    // The box's value, rounded to its decimals, becomes the held size.
    if (AWidth)
        FWidthUnits = FWidth->value();
    else
        FHeightUnits = FHeight->value();
    UpdateOrientation();
}

void TFormDocPage::SetColor(TAlphaColor AColor)
{
    FColor = AColor;
    FColorButton->setIcon(ColorSwatch(AColor));
    // The colour in text form sits next to the swatch.
    FColorButton->setText(TuStr::AlphaColorToStr(AColor));
}

void TFormDocPage::ChooseColor()
{
    TuDlg dlg;
    // The colour changes only when the dialog returns true.
    if (dlg.MsgCancelOK(QStringLiteral("Change color|")).InputColor(FColor).Show())
        SetColor(dlg.ResultColor());
}

bool TFormDocPage::ShowDocDialog(bool ANewDocument)
{
    if (!FDocView)
        return false;
    // Reloaded at every showing, so edits left by a cancelled showing are dropped.
    LoadFromDocument();
    // A new page is upright by the camera's tag unless the user says otherwise here.
    if (ANewDocument)
        FAutoOrient->setChecked(true);
    TuDlg dlg;
    dlg.OnShow = [this](TuDlgEx &) { FUnits->setFocus(); };
    // The page is embedded with an 8-pixel margin on each side.
    dlg.MsgCancelOK(QStringLiteral("Document settings|")).Embed(this, 8, 8, 8, 8);
    if (!dlg.Show())
        return false;
    ApplyToDocument(ANewDocument);
    return true;
}

void TFormDocPage::ApplyToDocument(bool ANewDocument)
{
    // FDocView is not null here; ShowDocDialog returns before this when it is.
    TDocView &view = *FDocView;
    const TuUnits units = ChosenUnits();
    const float dpi = FDPI->value();
    // Units and DPI are set before InitDocument receives the pixel size.
    view.SetUnits(units);
    view.SetDPI(dpi);
    view.SetDocumentColor(FColor);
    // Untouched memos keep the document's text as it was.
    if (FNotes->toPlainText() != FNotesShown)
        view.Notes = MemoText(FNotes);
    if (FPlaceholders->toPlainText() != FPlaceholdersShown)
        view.Placeholders = MemoText(FPlaceholders);
    view.OutputFormat = FOutputFormat->currentText();
    if (ANewDocument) {
        view.Clear(false, true, true);
        // An empty page keeps its history and embedded files through Clear; a new
        // document must not inherit them.
        view.UndoClear();
        view.FileContainer()->Clear();
    }
    // The held sizes go to pixels in the chosen units; std::max keeps a size that rounds to zero
    // at one pixel.
    const int width = TuBmpTools::UnitsToPixel(FWidthUnits, dpi, units);
    const int height = TuBmpTools::UnitsToPixel(FHeightUnits, dpi, units);
    view.InitDocument(std::max(1, width), std::max(1, height), ANewDocument, FRescale->isChecked());
    // After InitDocument, which gives a new page the option on.
    view.AutoOrient = FAutoOrient->isChecked();
    view.InitView(true);
    // For a new document the history is reset only after the page and the view have been set up.
    if (ANewDocument)
        view.UndoReset();
}
