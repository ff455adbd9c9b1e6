// The property editor's controls, tab by tab, each bound to the layer field it shows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <exception>
#include <utility>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/LayoutText.h"
#include "editor/core/EditorServices.h"
#include "editor/dialogs/Dlg.h"
#include "editor/panels/FormDocProp.h"
#include "editor/panels/PropWidgets.h"
#include "global/Str.h"

namespace {

using TCap = TPropRows;

// Memo text and layer text: the painter breaks lines at CR LF, a memo gives LF. Every
// other character stays, line separators and no-break spaces included; a paragraph
// separator, which a memo can only hold as a line break, shows as one.
QString ToLayerText(const QString &AMemoText)
{
    // Works on a copy, because QString::replace changes the string it is called on. Each LF
    // becomes CR LF: "a\nb" (3 characters) comes back as "a\r\nb" (4 characters).
    QString text = AMemoText;
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString ToMemoText(const QString &ALayerText)
{
    // The order of the three passes matters. CR LF is folded first, so the lone-CR pass cannot
    // turn each "\r\n" into two breaks. For example, "a\r\nb\rc" becomes "a\nb\rc" and then
    // "a\nb\nc". An order the other way round would give "a\n\nb\nc".
    QString text = ALayerText;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString LinesToMemo(const QStringList &ALines)
{
    // Joins the lines with LF and adds no trailing break. An empty list gives an empty memo, and a
    // single line comes back unchanged.
    return ALines.join(QLatin1Char('\n'));
}

// A memo written to a layer only when it says something new, so that its own echo does
// not count as a change.
void SetMemo(QPlainTextEdit *AMemo, const QString &AText)
{
    // Besides the echo, equal text is skipped because setPlainText resets the cursor and clears
    // the undo history. Reloading while the user types would otherwise throw the caret back and
    // lose undo.
    if (TFormDocProp::MemoText(AMemo) != AText)
        AMemo->setPlainText(AText);
}

void SetEdit(QLineEdit *AEdit, const QString &AText)
{
    // QLineEdit::setText moves the cursor to the end and clears undo. Skipping equal text keeps
    // both intact when a layer is reloaded with what the edit already holds.
    if (AEdit->text() != AText)
        AEdit->setText(AText);
}

const QStringList &FontSizes()
{
    // These are only the presets of the editable size box. Any other number can be typed, and
    // because the box does not insert, typed sizes never join this list.
    static const QStringList sizes = {"8",  "9",  "10", "11", "12", "14", "16",  "18",  "20",  "22",  "24",
                                      "26", "28", "36", "48", "72", "96", "128", "164", "192", "256"};
    return sizes;
}

} // namespace

// The combo's row number is the enum's integer value, read and written by plain casts. The item
// list passed to Choice must therefore follow the enum's declaration order: with
// "Stretch,Fit,Crop,Scaled", row 2 is stored as the value 2.
template <typename E, typename C>
void TFormDocProp::BindChoice(QComboBox *ACombo, E C::*AField)
{
    // The first lambda fills the control from a layer. The second writes the control back into a
    // layer. Both capture the combo pointer and the member pointer by value.
    Bind(
        ACombo, [=](const TDocLayer &L) { ACombo->setCurrentIndex(int(L.*AField)); },
        [=](TDocLayer &L) { L.*AField = E(ACombo->currentIndex()); });
}

// The control shows the stored value times AFactor, and the store divides by it again. With
// AFactor 100, a stored 0.25 shows as 25, and typing 30 stores 0.3. The division happens in double
// and is then narrowed to the float field.
template <typename C>
void TFormDocProp::BindNumber(QDoubleSpinBox *ASpin, float C::*AField, double AFactor)
{
    Bind(
        ASpin, [=](const TDocLayer &L) { ASpin->setValue(L.*AField * AFactor); },
        [=](TDocLayer &L) { L.*AField = float(ASpin->value() / AFactor); });
}

template <typename C>
void TFormDocProp::BindFlag(QCheckBox *ACheck, bool C::*AField)
{
    Bind(
        ACheck, [=](const TDocLayer &L) { ACheck->setChecked(L.*AField); },
        [=](TDocLayer &L) { L.*AField = ACheck->isChecked(); });
}

// The page is recorded in FPages under its tab enum and also appended to FTabProps. The tab order
// on screen therefore follows the order in which the Build methods call AddPage, not the enum. The
// caller fills the returned rows.
TPropRows *TFormDocProp::AddPage(TPropTab ATab, const QString &ACaption, const QString &AName)
{
    auto *page = new TPropPage(AName);
    FPages[int(ATab)] = page;
    FTabProps->addTab(page, ACaption);
    return page->Rows();
}

// --- Basic and Info ------------------------------------------------------------------------

void TFormDocProp::BuildBasic()
{
    // The Basic and Info tabs sit in their own tab widget, FTabBasic, separate from the FTabProps
    // pages built by AddPage.
    FTabBasic = new QTabWidget;
    FTabBasic->setObjectName(QStringLiteral("TabBasic"));
    FTabBasic->setDocumentMode(true);
    auto *basic = new TPropRows;
    basic->setObjectName(QStringLiteral("PageBasic"));
    FEdW = Spin(QStringLiteral("EdW"), 0, 99999, 1, 0);
    FEdH = Spin(QStringLiteral("EdH"), 0, 99999, 1, 0);
    FEdX = Spin(QStringLiteral("EdX"), -99999, 99999, 1, 0);
    FEdY = Spin(QStringLiteral("EdY"), -99999, 99999, 1, 0);
    FEdRotation = Spin(QStringLiteral("EdRotation"), -359, 359, 0.25, 2);
    FEdOpacity = Spin(QStringLiteral("EdOpacity"), 0, 100, 1, 0);
    // The four size and position spins are grouped in FPositionControls. Unlike rotation and
    // opacity, they get no Bind in this builder.
    FPositionControls = {FEdW, FEdH, FEdX, FEdY};
    basic->Row(QStringLiteral("Size"), {TCap::Caption("W"), FEdW, TCap::Caption("H"), FEdH});
    basic->Row(QStringLiteral("Position"), {TCap::Caption("X"), FEdX, TCap::Caption("Y"), FEdY});
    basic->Row(QStringLiteral("Rotation"), {FEdRotation});
    basic->Row(QStringLiteral("Opacity"), {FEdOpacity});
    // Rotation goes through the layer's accessor pair, not a field. It is one of only two binds in
    // this file that pass a TAfter value: this one passes Selection, and the shadow colour passes
    // Effects.
    Bind(
        FEdRotation, [this](const TDocLayer &L) { FEdRotation->setValue(L.RotationAngle()); },
        [this](TDocLayer &L) { L.SetRotationAngle(float(FEdRotation->value())); }, TAfter::Selection);
    // The layer keeps opacity as a fraction from 0 to 1, while the spin shows percent from 0 to
    // 100. A stored 0.35 shows as 35, and typing 50 stores 0.5.
    Bind(
        FEdOpacity, [this](const TDocLayer &L) { FEdOpacity->setValue(L.Opacity() * 100); },
        [this](TDocLayer &L) { L.SetOpacity(float(FEdOpacity->value() / 100)); });
    FTabBasic->addTab(basic, QStringLiteral("Basic"));

    // The Info memo is read-only, unwrapped and set in 9-point type. No Bind is made for it here.
    FMemoInfo = new QPlainTextEdit;
    FMemoInfo->setObjectName(QStringLiteral("MemoInfo"));
    FMemoInfo->setReadOnly(true);
    FMemoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f = FMemoInfo->font();
    f.setPointSize(9);
    FMemoInfo->setFont(f);
    FTabBasic->addTab(FMemoInfo, QStringLiteral("Info"));
    FTabBasic->setCurrentIndex(0);
    // The height is fixed to the tab bar plus the Basic page's size hint plus 4 pixels. The Info
    // tab therefore gets exactly the space the Basic rows need; with a 24-pixel bar and a
    // 120-pixel page, that is 148.
    FTabBasic->setFixedHeight(FTabBasic->tabBar()->sizeHint().height() + basic->sizeHint().height() + 4);

    FBtnHelp = new QToolButton;
    FBtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    FBtnHelp->setToolTip(QStringLiteral("Help"));
    FBtnHelp->setAutoRaise(true);
    // Themes that lack "help-contents" yield a null icon, so the button then falls back to a "?"
    // label.
    const QIcon help = QIcon::fromTheme(QStringLiteral("help-contents"));
    if (help.isNull())
        FBtnHelp->setText(QStringLiteral("?"));
    else
        FBtnHelp->setIcon(help);
    // HelpAnchor() is evaluated at each click, not once at build time.
    connect(FBtnHelp, &QToolButton::clicked, this, [this] { FEditor.HelpOpen(HelpAnchor()); });
    FTabBasic->setCornerWidget(FBtnHelp, Qt::TopRightCorner);
}

// --- image ------------------------------------------------------------------------------------

void TFormDocProp::BuildFile()
{
    TPropRows *rows = AddPage(TPropTab::File, QStringLiteral("File"), QStringLiteral("TabFile"));
    FEdFilename = Edit(QStringLiteral("EdFilename"));
    rows->Row(QStringLiteral("Filename"), {FEdFilename});
    // The placeholder button targets FEdFilename. The Text and Code tabs pass their own memos to
    // the same InsertPlaceholder.
    rows->Line({Button(QStringLiteral("BtnFilePlaceholder"), QStringLiteral("Insert Placeholder..."),
                       [this] { InsertPlaceholder(FEdFilename); }),
                Button(QStringLiteral("BtnBrowseImage"), QStringLiteral("Browse for Image File..."),
                       [this] { BrowseImageFile(); })});
    auto *drop = new TPropDropArea(QStringLiteral("DropImage"),
                                   QStringLiteral("Drag and drop image file here (png or jpg)"));
    // Dropped paths go to DropImageFiles through Guarded, the same way the composite drop area
    // below hands its files on.
    connect(drop, &TPropDropArea::FilesDropped, this, [this](const QStringList &APaths) {
        Guarded([&] { DropImageFiles(APaths); });
    });
    rows->Wide(drop);
    FMemoImages = Memo(QStringLiteral("MemoImages"), false, true);
    FMemoImages->setMinimumHeight(90);
    rows->Wide(new QLabel(QStringLiteral("Images")));
    rows->Wide(FMemoImages);
    Bind(
        FEdFilename, [this](const TDocLayer &L) { SetEdit(FEdFilename, L.FileName()); },
        [this](TDocLayer &L) { L.SetFileName(FEdFilename->text()); });
    // The Images memo shows one file name per line, joined with LF. Its store splits the text back
    // into lines with TuStr::TextToLines. The Composite memo binds the same FilenameList, so both
    // tabs edit one list.
    Bind(
        FMemoImages, [this](const TDocLayer &L) { SetMemo(FMemoImages, LinesToMemo(L.FilenameList)); },
        [this](TDocLayer &L) { L.FilenameList = TuStr::TextToLines(MemoText(FMemoImages)); });
}

void TFormDocProp::BuildMode()
{
    // Unlike the other pages, the Mode rows and the rows for alignment, scale, offset and the face
    // shares are kept in members, so they stay reachable after this builder returns.
    FModeRows = AddPage(TPropTab::Mode, QStringLiteral("Mode"), QStringLiteral("TabMode"));
    FCbPaintMode = Choice(QStringLiteral("CbPaintMode"), QStringLiteral("Stretch,Fit,Crop,Scaled"));
    auto *rotate = Choice(QStringLiteral("CbAutoRotate"), QStringLiteral("None,Left,Right"));
    auto *crop = Choice(QStringLiteral("CbAutoCrop"), QStringLiteral("None,Image"));
    auto *alignH = Choice(QStringLiteral("CbImageAlignH"), QStringLiteral("Center,Left,Right"));
    auto *alignV = Choice(QStringLiteral("CbImageAlignV"), QStringLiteral("Center,Top,Bottom"));
    auto *scale = Spin(QStringLiteral("EdImageScale"), 1, 5, 0.1, 2);
    auto *dx = Spin(QStringLiteral("EdImageDeltaX"), -1, 1, 0.1, 2);
    auto *dy = Spin(QStringLiteral("EdImageDeltaY"), -1, 1, 0.1, 2);
    FModeRows->Row(QStringLiteral("Paintmode"), {FCbPaintMode});
    FModeRows->Row(QStringLiteral("Autorotation"), {rotate});
    FModeRows->Row(QStringLiteral("Autocropping"), {crop});
    FRowImageAlign = FModeRows->Row(QStringLiteral("Alignment"), {TCap::Caption("H"), alignH, TCap::Caption("V"), alignV});
    FRowImageScale = FModeRows->Row(QStringLiteral("Scale"), {scale});
    FRowImageOffset = FModeRows->Row(QStringLiteral("Offset"), {TCap::Caption("X"), dx, TCap::Caption("Y"), dy});
    // Each list passed to Choice above must follow its enum's order, since BindChoice casts the
    // row number directly.
    BindChoice(FCbPaintMode, &TDocLayer::ImagePaintMode);
    BindChoice(rotate, &TDocLayer::ImageAutoRotateMode);
    BindChoice(crop, &TDocLayer::ImageCropMode);
    BindChoice(alignH, &TDocLayer::ImageAlignH);
    BindChoice(alignV, &TDocLayer::ImageAlignV);
    // No factor is given, so the scale and offset spins show the stored float values as they are.
    BindNumber(scale, &TDocLayer::ImageScale);
    BindNumber(dx, &TDocLayer::ImageDeltaX);
    BindNumber(dy, &TDocLayer::ImageDeltaY);

    // Framing by the face; its three shares show only while it is on.
    FChkFaceAlign = Check(QStringLiteral("ChkFaceAlign"), QStringLiteral("Align the face"));
    FChkFaceAlign->setToolTip(QStringLiteral("Scale and place the photo so that the face found in it sits as set below"));
    auto *head = Spin(QStringLiteral("EdFaceHeadHeight"), 0.05, 1, 0.01, 2);
    head->setToolTip(QStringLiteral("Chin to crown, as a share of the frame's height"));
    auto *eyes = Spin(QStringLiteral("EdFaceEyeLine"), 0, 1, 0.01, 2);
    eyes->setToolTip(QStringLiteral("The eye line below the frame's top, as a share of its height"));
    auto *centre = Spin(QStringLiteral("EdFaceCentre"), 0, 1, 0.01, 2);
    centre->setToolTip(QStringLiteral("The face's middle right of the frame's left, as a share of its width"));
    FModeRows->Row(QStringLiteral("Face"), {FChkFaceAlign});
    FRowFaceParams = {FModeRows->Row(QStringLiteral("Head height"), {head}),
                      FModeRows->Row(QStringLiteral("Eye line"), {eyes}),
                      FModeRows->Row(QStringLiteral("Face centre"), {centre})};
    BindFlag(FChkFaceAlign, &TDocLayer::FaceAlign);
    const auto bindShare = [this](QDoubleSpinBox *ASpin, double TFaceAlignParams::*AField) {
        Bind(
            ASpin, [=](const TDocLayer &L) { ASpin->setValue(L.FaceParams.*AField); },
            [=](TDocLayer &L) { L.FaceParams.*AField = ASpin->value(); });
    };
    bindShare(head, &TFaceAlignParams::HeadHeight);
    bindShare(eyes, &TFaceAlignParams::EyeLine);
    bindShare(centre, &TFaceAlignParams::FaceCentre);
}

// --- text and code -------------------------------------------------------------------------

void TFormDocProp::BuildText()
{
    TPropRows *rows = AddPage(TPropTab::Text, QStringLiteral("Text"), QStringLiteral("TabText"));
    FMemoText = Memo(QStringLiteral("MemoText"), true, false);
    FMemoText->setMinimumHeight(110);
    rows->Wide(FMemoText);
    auto *placeholder = Button(QStringLiteral("BtnTextPlaceholder"), QStringLiteral("Insert Placeholder..."),
                               [this] { InsertPlaceholder(FMemoText); });
    auto *editor = Button(QStringLiteral("BtnTextEditor"), QStringLiteral("Editor..."), [this] { OpenTextEditor(); });
    rows->Line({placeholder, editor});

    // The size box is built by hand rather than through Choice. It is editable, and its text, not
    // its row, carries the value.
    FCbFontSize = new QComboBox;
    FCbFontSize->setObjectName(QStringLiteral("CbFontSize"));
    FCbFontSize->setEditable(true);
    FCbFontSize->addItems(FontSizes());
    // A number is typed as it is: completion would turn "20" into the first size
    // beginning with it.
    FCbFontSize->setCompleter(nullptr);
    // NoInsert keeps typed sizes out of the list. A typed 13 is stored, but the presets stay as
    // FontSizes gave them.
    FCbFontSize->setInsertPolicy(QComboBox::NoInsert);
    FCbFontSize->setFixedWidth(62);
    // Each keystroke reports Changed with false. Picking an entry, or leaving the edit field,
    // reports Committed with true. One edit can therefore reach both the Changed and the Committed
    // paths.
    connect(FCbFontSize, &QComboBox::editTextChanged, this, [this] { Changed(FCbFontSize, false); });
    connect(FCbFontSize, &QComboBox::activated, this, [this] { Committed(FCbFontSize, true); });
    connect(FCbFontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { Committed(FCbFontSize, true); });
    FCbFontName = new QComboBox;
    FCbFontName->setObjectName(QStringLiteral("CbFontName"));
    FCbFontName->addItems(TuDlgFont::GetFonts());
    FCbFontName->setMinimumWidth(60);
    FCbFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The font name box is not editable. Its value is always one of the names from
    // TuDlgFont::GetFonts, or no selection at all.
    connect(FCbFontName, &QComboBox::currentIndexChanged, this, [this] { Changed(FCbFontName, true); });
    rows->Row(QStringLiteral("Font"), {FCbFontSize, FCbFontName});

    auto *bold = new QToolButton;
    bold->setObjectName(QStringLiteral("BtnBold"));
    bold->setText(QStringLiteral("B"));
    auto *italic = new QToolButton;
    italic->setObjectName(QStringLiteral("BtnItalic"));
    italic->setText(QStringLiteral("I"));
    for (QToolButton *b : {bold, italic}) {
        b->setCheckable(true);
        b->setFixedSize(26, 24);
        QFont f = b->font();
        f.setBold(b == bold);
        f.setItalic(b == italic);
        b->setFont(f);
        // The clicked signal fires only on user action, not on setChecked, so loading a layer into
        // these buttons does not report a change.
        connect(b, &QToolButton::clicked, this, [this, b] { Changed(b, true); });
    }
    auto *choose = Button(QStringLiteral("BtnChooseFont"), QStringLiteral("Choose Font..."), [this] { ChooseFont(); });
    rows->Line({bold, italic, choose});
    auto *alignH = Choice(QStringLiteral("CbTextAlignH"), QStringLiteral("Center,Left,Right"));
    auto *alignV = Choice(QStringLiteral("CbTextAlignV"), QStringLiteral("Center,Top,Bottom"));
    rows->Row(QStringLiteral("Text Alignment"), {TCap::Caption("H"), alignH, TCap::Caption("V"), alignV});
    auto *caseChange = Choice(QStringLiteral("CbCaseChange"), QStringLiteral("None,Uppercase,Lowercase,Capitalize"));
    rows->Row(QStringLiteral("Case change"), {caseChange});
    auto *wrap = Check(QStringLiteral("ChkWordWrap"), QStringLiteral("Wordwrap"));
    rows->Row(QString(), {wrap});

    Bind(
        FMemoText, [this](const TDocLayer &L) { SetMemo(FMemoText, ToMemoText(L.Text)); },
        [this](TDocLayer &L) { L.Text = ToLayerText(MemoText(FMemoText)); });
    Bind(
        FCbFontSize, [this](const TDocLayer &L) { FCbFontSize->setEditText(QLocale().toString(L.FontSize)); },
        // Text that is no number (an emptied box while typing) keeps the size.
        [this](TDocLayer &L) { L.FontSize = TuStr::StrToSingleUniversalDef(FCbFontSize->currentText(), L.FontSize); });
    Bind(
        FCbFontName,
        [this](const TDocLayer &L) {
            // A font that is not installed leaves no selection; its name still shows.
            FCbFontName->setCurrentIndex(FCbFontName->findText(L.FontName, Qt::MatchFixedString));
            FCbFontName->setPlaceholderText(L.FontName);
        },
        [this](TDocLayer &L) {
            // The font name is stored only while an entry is selected. An uninstalled font shown
            // as placeholder text is therefore not overwritten with an empty name.
            if (FCbFontName->currentIndex() >= 0)
                L.FontName = FCbFontName->currentText();
        });
    // Each button maps to one TFontStyle flag. The store includes or excludes only that flag, so
    // any other flag in FontStyle is kept.
    for (const auto &[button, style] : {std::pair{bold, TFontStyle::Bold}, std::pair{italic, TFontStyle::Italic}}) {
        Bind(
            button, [button, style](const TDocLayer &L) { button->setChecked(L.FontStyle.Contains(style)); },
            [button, style](TDocLayer &L) {
                if (button->isChecked())
                    L.FontStyle.Include(style);
                else
                    L.FontStyle.Exclude(style);
            });
    }
    BindChoice(alignH, &TDocLayer::TextAlignH);
    BindChoice(alignV, &TDocLayer::TextAlignV);
    BindChoice(caseChange, &TDocLayer::TextCaseChange);
    BindFlag(wrap, &TDocLayer::TextWordWrap);
}

void TFormDocProp::BuildCode()
{
    TPropRows *rows = AddPage(TPropTab::Code, QStringLiteral("Code"), QStringLiteral("TabCode"));
    FMemoCode = Memo(QStringLiteral("MemoCode"), true, false);
    FMemoCode->setMinimumHeight(110);
    rows->Wide(FMemoCode);
    rows->Line({Button(QStringLiteral("BtnCodePlaceholder"), QStringLiteral("Insert Placeholder..."),
                       [this] { InsertPlaceholder(FMemoCode); })});
    // The code colour is read from and written to L.Fill.Color, which the Fill tab also edits.
    // Unlike the Fill tab's colour, this store leaves the gradient points alone.
    auto *color = ColorButton(QStringLiteral("BtnCodeColor"));
    rows->Row(QStringLiteral("Color"), {color});
    // The item order must match the CodeKind values, because BindChoice casts the row number.
    auto *kind = Choice(QStringLiteral("CbCodeKind"), QStringLiteral("QR Code,Barcode 128"));
    rows->Row(QStringLiteral("Type"), {kind});
    Bind(
        FMemoCode, [this](const TDocLayer &L) { SetMemo(FMemoCode, ToMemoText(L.CodeText)); },
        [this](TDocLayer &L) { L.CodeText = ToLayerText(MemoText(FMemoCode)); });
    Bind(
        color, [color](const TDocLayer &L) { color->SetColor(L.Fill.Color); },
        [color](TDocLayer &L) { L.Fill.Color = color->Color(); });
    BindChoice(kind, &TDocLayer::CodeKind);
}

// --- fill and stroke ----------------------------------------------------------------------------

TFormDocProp::TBrushControls TFormDocProp::BuildBrush(TPropRows *ARows, const QString &APrefix,
                                                      const std::function<TBrush &(TDocLayer &)> &ABrush)
{
    // One builder serves both Fill and Stroke. ABrush selects the brush inside the layer, and
    // APrefix keeps the object names apart, as in "CbFillKind" and "CbStrokeKind".
    TBrushControls c;
    c.Kind = Choice(QStringLiteral("Cb%1Kind").arg(APrefix), QStringLiteral("None,Solid,Gradient Linear,Gradient Radial"));
    c.Color = ColorButton(QStringLiteral("Btn%1Color").arg(APrefix));
    c.Color2 = ColorButton(QStringLiteral("Btn%1Color2").arg(APrefix));
    c.Angle = Spin(QStringLiteral("Ed%1Angle").arg(APrefix), -359, 359, 1, 2);
    ARows->Row(QStringLiteral("Fill"), {c.Kind});
    ARows->Row(QStringLiteral("Color"), {c.Color});
    ARows->Row(QStringLiteral("Gradient Color"), {c.Color2});
    ARows->Row(QStringLiteral("Gradient Angle"), {c.Angle});
    // The load lambdas reach the brush through the same selector, but hold it through a const
    // reference and only read it.
    const auto brush = [ABrush](const TDocLayer &L) -> const TBrush & { return ABrush(const_cast<TDocLayer &>(L)); };
    Bind(
        c.Kind,
        [c, brush](const TDocLayer &L) {
            const TBrush &b = brush(L);
            int index = -1;
            // None maps to row 0 and Solid to row 1. A linear gradient maps to row 2 and any other
            // gradient style to row 3. Any other brush kind leaves the index at -1, which clears
            // the selection.
            switch (b.Kind) {
            case TBrushKind::None: index = 0; break;
            case TBrushKind::Solid: index = 1; break;
            case TBrushKind::Gradient: index = b.Gradient.Style == TGradientStyle::Linear ? 2 : 3; break;
            default: break;
            }
            c.Kind->setCurrentIndex(index);
        },
        [c, ABrush](TDocLayer &L) {
            TBrush &b = ABrush(L);
            const int index = c.Kind->currentIndex();
            // While no row is selected, the store leaves the brush exactly as it was.
            if (index < 0)
                return;
            // Row 3, for example, gives Kind Gradient with Style Radial. Rows 0 and 1 leave the
            // gradient style untouched.
            b.Kind = index == 0 ? TBrushKind::None : index == 1 ? TBrushKind::Solid : TBrushKind::Gradient;
            if (index >= 2)
                b.Gradient.Style = index == 2 ? TGradientStyle::Linear : TGradientStyle::Radial;
            // The kind store also copies both colour buttons into the brush, so switching from
            // Solid to a gradient starts with the colours already shown.
            b.Color = c.Color->Color();
            b.Gradient.Points[0].Color = c.Color->Color();
            b.Gradient.Points[1].Color = c.Color2->Color();
        });
    Bind(
        c.Color,
        [c, brush](const TDocLayer &L) {
            const TBrush &b = brush(L);
            // A gradient shows its first stop, while other kinds show the plain colour. The store
            // writes both, so the two stay equal once edited here.
            c.Color->SetColor(b.Kind == TBrushKind::Gradient ? b.Gradient.Points[0].Color : b.Color);
        },
        [c, ABrush](TDocLayer &L) {
            TBrush &b = ABrush(L);
            b.Color = c.Color->Color();
            b.Gradient.Points[0].Color = c.Color->Color();
        });
    Bind(
        c.Color2, [c, brush](const TDocLayer &L) { c.Color2->SetColor(brush(L).Gradient.Points[1].Color); },
        [c, ABrush](TDocLayer &L) { ABrush(L).Gradient.Points[1].Color = c.Color2->Color(); });
    // The angle goes through the gradient's Angle and SetAngle accessors, not a field.
    Bind(
        c.Angle, [c, brush](const TDocLayer &L) { c.Angle->setValue(brush(L).Gradient.Angle()); },
        [c, ABrush](TDocLayer &L) { ABrush(L).Gradient.SetAngle(c.Angle->value()); });
    return c;
}

void TFormDocProp::BuildFill()
{
    TPropRows *rows = AddPage(TPropTab::Fill, QStringLiteral("Fill"), QStringLiteral("TabFill"));
    // The returned controls are not kept; the bindings made inside BuildBrush are all that is
    // needed.
    BuildBrush(rows, QStringLiteral("Fill"), [](TDocLayer &L) -> TBrush & { return L.Fill; });
}

void TFormDocProp::BuildStroke()
{
    TPropRows *rows = AddPage(TPropTab::Stroke, QStringLiteral("Stroke"), QStringLiteral("TabStroke"));
    auto *thickness = Spin(QStringLiteral("EdStrokeThickness"), 0, 99999, 1, 2);
    rows->Row(QStringLiteral("Thickness"), {thickness});
    // The brush rows land between Thickness and the dash rows, because rows appear in the order
    // they are added.
    BuildBrush(rows, QStringLiteral("Stroke"), [](TDocLayer &L) -> TBrush & { return L.Stroke; });
    auto *dash = Choice(QStringLiteral("CbStrokeDash"), QStringLiteral("Solid,Dash,Dot,Dash Dot,Dash Dot Dot"));
    auto *cap = Choice(QStringLiteral("CbStrokeCap"), QStringLiteral("Flat,Round"));
    rows->Row(QStringLiteral("Dash Type"), {dash});
    rows->Row(QStringLiteral("Dash Contour"), {cap});
    Bind(
        thickness, [thickness](const TDocLayer &L) { thickness->setValue(L.Stroke.Thickness); },
        [thickness](TDocLayer &L) { L.Stroke.Thickness = float(thickness->value()); });
    Bind(
        dash,
        [dash](const TDocLayer &L) {
            // A Custom dash has no entry in the list, so it shows as no selection. The store below
            // then skips, and Custom survives until the user picks a row. The other rows must
            // follow the TStrokeDash order.
            dash->setCurrentIndex(L.Stroke.Dash == TStrokeDash::Custom ? -1 : int(L.Stroke.Dash));
        },
        [dash](TDocLayer &L) {
            if (dash->currentIndex() >= 0)
                L.Stroke.Dash = TStrokeDash(dash->currentIndex());
        });
    Bind(
        cap, [cap](const TDocLayer &L) { cap->setCurrentIndex(int(L.Stroke.Cap)); },
        [cap](TDocLayer &L) { L.Stroke.Cap = TStrokeCap(cap->currentIndex()); });
}

// --- corners ------------------------------------------------------------------------------------------

void TFormDocProp::BuildCorners()
{
    TPropRows *rows = AddPage(TPropTab::Corners, QStringLiteral("Corners"), QStringLiteral("TabCorners"));
    auto *type = Choice(QStringLiteral("CbCornerType"), QStringLiteral("Round,Bevel,Inner Round,Inner Line"));
    auto *rx = Spin(QStringLiteral("EdCornerRadiusX"), 0, 99999, 1, 2);
    auto *ry = Spin(QStringLiteral("EdCornerRadiusY"), 0, 99999, 1, 2);
    rows->Row(QStringLiteral("Corner Type"), {type});
    rows->Row(QStringLiteral("Corner Radius"), {TCap::Caption("X"), rx, TCap::Caption("Y"), ry});
    // The three corner arrays are parallel: entry i gives the enum value, the caption and the
    // object name of one box.
    const TCorner corners[] = {TCorner::TopLeft, TCorner::TopRight, TCorner::BottomRight, TCorner::BottomLeft};
    const char *cornerCaptions[] = {"Top/Left", "Top/Right", "Bottom/Right", "Bottom/Left"};
    const char *cornerNames[] = {"ChkCornerTopLeft", "ChkCornerTopRight", "ChkCornerBottomRight", "ChkCornerBottomLeft"};
    for (int i = 0; i < 4; ++i)
        FCornerChecks.append(Check(QString::fromLatin1(cornerNames[i]), QString::fromLatin1(cornerCaptions[i])));
    // The side arrays are parallel in the same way. Each side box's object name is built as
    // "ChkSide" followed by its caption.
    const TSide sides[] = {TSide::Left, TSide::Right, TSide::Top, TSide::Bottom};
    const char *sideCaptions[] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i)
        FSideChecks.append(Check(QStringLiteral("ChkSide") + QString::fromLatin1(sideCaptions[i]),
                                 QString::fromLatin1(sideCaptions[i])));
    // Boxes are given in the order 0, 1, 3, 2 to a two-column grid. Top/Left and Top/Right form
    // the first row, and Bottom/Left and Bottom/Right the second, matching where the corners sit.
    rows->Row(QStringLiteral("Corners"), {TPropRows::Grid({FCornerChecks[0], FCornerChecks[1], FCornerChecks[3], FCornerChecks[2]}, 2)});
    rows->Row(QStringLiteral("Sides"), {TPropRows::Grid({FSideChecks[0], FSideChecks[1], FSideChecks[2], FSideChecks[3]}, 2)});

    BindChoice(type, &TDocLayer::CornerType);
    BindNumber(rx, &TDocLayer::CornerRadiusX);
    BindNumber(ry, &TDocLayer::CornerRadiusY);
    // A box writes the whole set it belongs to.
    for (int i = 0; i < 4; ++i) {
        // The load reads only this box's own member. The store rebuilds the set from all four
        // boxes. With Top/Left and Bottom/Right checked, ticking Top/Right stores {TopLeft,
        // TopRight, BottomRight}.
        Bind(
            FCornerChecks[i],
            [this, i, corner = corners[i]](const TDocLayer &L) { FCornerChecks[i]->setChecked(L.Corners.Contains(corner)); },
            [this, corners](TDocLayer &L) {
                TCorners set;
                for (int k = 0; k < 4; ++k)
                    if (FCornerChecks[k]->isChecked())
                        set.Include(corners[k]);
                L.Corners = set;
            });
        Bind(
            FSideChecks[i],
            [this, i, side = sides[i]](const TDocLayer &L) { FSideChecks[i]->setChecked(L.Sides.Contains(side)); },
            [this, sides](TDocLayer &L) {
                TSides set;
                for (int k = 0; k < 4; ++k)
                    if (FSideChecks[k]->isChecked())
                        set.Include(sides[k]);
                L.Sides = set;
            });
    }
}

// --- effects --------------------------------------------------------------------------------------

void TFormDocProp::BuildEffects()
{
    TPropRows *rows = AddPage(TPropTab::Effects, QStringLiteral("Effects"), QStringLiteral("TabEffects"));

    // Each effect is a section with its own enable box and a body of rows. Monochrome's body holds
    // only a label.
    auto *shadow = new TPropSection(QStringLiteral("SecShadow"), QStringLiteral("Shadow enabled"));
    shadow->Check()->setObjectName(QStringLiteral("ChkShadow"));
    auto *distance = Spin(QStringLiteral("EdShadowDistance"), -359, 359, 1, 2);
    auto *opacity = Spin(QStringLiteral("EdShadowOpacity"), 0, 100, 1, 0);
    auto *softness = Spin(QStringLiteral("EdShadowSoftness"), 0, 9, 0.1, 2);
    auto *color = ColorButton(QStringLiteral("BtnShadowColor"));
    auto *direction = Spin(QStringLiteral("EdShadowDirection"), -359, 359, 1, 2);
    shadow->Body()->Row(QStringLiteral("Distance"), {distance});
    shadow->Body()->Row(QStringLiteral("Opacity"), {opacity});
    shadow->Body()->Row(QStringLiteral("Softness"), {softness});
    shadow->Body()->Row(QStringLiteral("Color"), {color});
    shadow->Body()->Row(QStringLiteral("Direction"), {direction});
    rows->Wide(shadow);

    auto *mono = new TPropSection(QStringLiteral("SecMonochrome"), QStringLiteral("Monochrome enabled"));
    mono->Check()->setObjectName(QStringLiteral("ChkMonochrome"));
    mono->Body()->Wide(new QLabel(QStringLiteral("No settings")));
    rows->Wide(mono);

    auto *reflection = new TPropSection(QStringLiteral("SecReflection"), QStringLiteral("Reflection enabled"));
    reflection->Check()->setObjectName(QStringLiteral("ChkReflection"));
    auto *length = Spin(QStringLiteral("EdReflectionLength"), 0.1, 1, 0.1, 2);
    auto *offset = Spin(QStringLiteral("EdReflectionOffset"), 0, 500, 10, 0);
    auto *rOpacity = Spin(QStringLiteral("EdReflectionOpacity"), 0, 100, 1, 0);
    reflection->Body()->Row(QStringLiteral("Length"), {length});
    reflection->Body()->Row(QStringLiteral("Offset"), {offset});
    reflection->Body()->Row(QStringLiteral("Opacity"), {rOpacity});
    rows->Wide(reflection);

    // The toggled signal also fires when a load calls setChecked, unlike the clicked signal used
    // for bold and italic.
    for (TPropSection *section : {shadow, mono, reflection}) {
        QCheckBox *check = section->Check();
        connect(check, &QCheckBox::toggled, this, [this, check] { Changed(check, true); });
    }
    // The effect settings are not layer fields. They are named values kept in the L.Effect text,
    // each bound through its key, such as "ShadowEnabled" or "ReflectionLength".
    BindEffectCheck(shadow->Check(), QStringLiteral("ShadowEnabled"));
    BindEffectNumber(distance, QStringLiteral("ShadowDistance"), 1, false, 6);
    BindEffectNumber(opacity, QStringLiteral("ShadowOpacity"), 100, false, 1);
    BindEffectNumber(softness, QStringLiteral("ShadowSoftness"), 1, false, 0.6);
    BindEffectNumber(direction, QStringLiteral("ShadowDirection"), 1, false, 45);
    Bind(
        color,
        [color](const TDocLayer &L) {
            // A stored colour that does not read shows as 0 (transparent black).
            try {
                // The colour is read as the ShadowColor value of the list built from L.Effect. If
                // that value does not read, the fallback 0 is passed.
                color->SetColor(TuStr::StrToAlphaColor(TStringList(L.Effect).Value(QStringLiteral("ShadowColor")), 0));
            } catch (const std::exception &) {
                color->SetColor(0);
            }
        },
        [color](TDocLayer &L) {
            // The store rewrites only the ShadowColor entry, formatted with 8 digits and a "#"
            // prefix. It then assigns the whole list back, so every other effect key is kept.
            TStringList effect(L.Effect);
            effect.SetValue(QStringLiteral("ShadowColor"), TuStr::AlphaColorToStr(color->Color(), 8, QStringLiteral("#")));
            L.Effect = effect;
        },
        TAfter::Effects);
    BindEffectCheck(mono->Check(), QStringLiteral("MonochromeEnabled"));
    BindEffectCheck(reflection->Check(), QStringLiteral("ReflectionEnabled"));
    BindEffectNumber(length, QStringLiteral("ReflectionLength"), 1, false, 0.8);
    BindEffectNumber(offset, QStringLiteral("ReflectionOffset"), 1, true, 0);
    BindEffectNumber(rOpacity, QStringLiteral("ReflectionOpacity"), 100, false, 1);
}

// --- composite ---------------------------------------------------------------------------------------

void TFormDocProp::BuildComposite()
{
    TPropRows *rows = AddPage(TPropTab::Composite, QStringLiteral("Composite"), QStringLiteral("TabComposite"));
    auto *rotation = Spin(QStringLiteral("EdRotationRnd"), 0, 45, 1, 2);
    auto *size = Spin(QStringLiteral("EdSizeRnd"), 0, 50, 1, 2);
    auto *alignH = Choice(QStringLiteral("CbCompAlignH"), QStringLiteral("Center,Left,Right,Justify"));
    auto *alignV = Choice(QStringLiteral("CbCompAlignV"), QStringLiteral("Center,Top,Bottom,Justify"));
    auto *separator = Edit(QStringLiteral("EdSeparator"));
    // The separator is limited to one character. The "_" set here only shows until a layer's
    // TextSeparator is loaded into the edit.
    separator->setMaxLength(1);
    separator->setText(QStringLiteral("_"));
    separator->setFixedWidth(40);
    // The two adjacent literals join into one string, so the item in the middle reads "Filename
    // Part 2". The list order must match the ImageOrder values.
    auto *order = Choice(QStringLiteral("CbImageOrder"), QStringLiteral("Sequential,Random,Filename Part 1,Filename "
                                                                        "Part 2,Filename Part 3,Filename Part 4"));
    rows->Row(QStringLiteral("Random rotation range ° "), {rotation});
    rows->Row(QStringLiteral("Random tile size change %"), {size});
    rows->Row(QStringLiteral("Alignment"), {TCap::Caption("H"), alignH, TCap::Caption("V"), alignV});
    rows->Row(QStringLiteral("Filename part separator"), {separator});
    rows->Row(QStringLiteral("Image order"), {order});
    rows->Line({Button(QStringLiteral("BtnEditTile"), QStringLiteral("Edit tile..."), [this] { EditTile(); })});
    auto *drop = new TPropDropArea(QStringLiteral("DropComposite"),
                                   QStringLiteral("Drag and drop image files for composite here (png or jpg)"));
    connect(drop, &TPropDropArea::FilesDropped, this, [this](const QStringList &APaths) {
        Guarded([&] { DropCompositeFiles(APaths); });
    });
    // Commands are looked up by name in the editor. A name that finds no action is skipped, so the
    // drop area gets from zero to two commands.
    for (const char *command : {"ActionCompositeAddPhotos", "ActionCompositeAddFolder"})
        if (QAction *action = FEditor.Command(QLatin1String(command)))
            drop->AddCommand(action);
    rows->Wide(drop);
    rows->Wide(new QLabel(QStringLiteral("Composite Images")));
    FMemoComposite = Memo(QStringLiteral("MemoComposite"), false, true);
    FMemoComposite->setMinimumHeight(120);
    rows->Wide(FMemoComposite);

    BindNumber(rotation, &TDocLayer::RotationRnd);
    // The layer keeps SizeRnd as a fraction. A stored 0.1 shows as 10 in the percent spin.
    BindNumber(size, &TDocLayer::SizeRnd, 100);
    BindChoice(alignH, &TDocLayer::CompAlignH);
    BindChoice(alignV, &TDocLayer::CompAlignV);
    Bind(
        separator, [separator](const TDocLayer &L) { SetEdit(separator, L.TextSeparator()); },
        [separator](TDocLayer &L) { L.SetTextSeparator(separator->text()); });
    BindChoice(order, &TDocLayer::ImageOrder);
    Bind(
        FMemoComposite, [this](const TDocLayer &L) { SetMemo(FMemoComposite, LinesToMemo(L.FilenameList)); },
        [this](TDocLayer &L) {
            // Unlike the Images memo on the File tab, which binds the same FilenameList, this
            // store assigns the list only when the lines differ from it.
            const QStringList lines = TuStr::TextToLines(MemoText(FMemoComposite));
            if (lines != L.FilenameList)
                L.FilenameList = lines;
        });
}

// --- notes ----------------------------------------------------------------------------------------

void TFormDocProp::BuildNotes()
{
    TPropRows *rows = AddPage(TPropTab::Notes, QStringLiteral("Notes"), QStringLiteral("TabNotes"));
    // The Notes memo is read-only, and no Bind is made for it here.
    FMemoNotes = new QPlainTextEdit;
    FMemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    FMemoNotes->setReadOnly(true);
    FMemoNotes->setMinimumHeight(200);
    rows->Wide(FMemoNotes);
}
