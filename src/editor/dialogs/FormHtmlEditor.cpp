/*
 * A markup editor widget: a toolbar above a vertical splitter that holds a plain-text memo and a
 * live preview, which paints the text through a private text layer. Toolbar actions read the
 * memo's text and selection into a THtmlEditState, let a TuHtmlMarkup operation rewrite it, and
 * write it back as one edit step through State, Edit and SetState. UpdateButtons runs after each
 * such change and after every key or mouse release in the memo, so Copy and Cut enablement and the
 * checked style and alignment buttons follow the caret. Prepare loads styling, text, preview font
 * size, field and placeholder lists and delimiters in one call. The memo keeps "\n" line ends;
 * HtmlText hands the text out with "\r\n".
 */
#include "editor/dialogs/FormHtmlEditor.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSplitter>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "document/DocLayer.h"
#include "editor/dialogs/Dlg.h"
#include "editor/dialogs/HtmlMarkup.h"
#include "editor/dialogs/PlaceholderChoice.h"
#include "global/Path.h"
#include "global/Str.h"
#include "render/LayerPaint.h"

using namespace TuHtmlMarkup;

namespace {

// Shared by the open and save dialogs in OpenFile and SaveFileAs.
const QString CFileFilter = QStringLiteral("HtmlText files|*.txt");

// The font size choices the property editor offers too.
const QStringList &FontSizes()
{
    // Built once on the first call and returned by reference. A chosen entry is parsed back to a
    // number, so each entry must read as one.
    static const QStringList sizes = {"8",  "9",  "10", "11", "12", "14", "16",  "18",  "20",  "22",  "24",
                                      "26", "28", "36", "48", "72", "96", "128", "164", "192", "256"};
    return sizes;
}

// One preset for the font colour combo: the name is the item text and the colour is stored as item
// data.
struct TNamedColor
{
    const char *Name;
    // ARGB with alpha in the top byte, as QColor::fromRgba reads it in Swatch.
    TAlphaColor Color;
};

// Listed in the colour combo in this order; every entry is fully opaque.
constexpr TNamedColor CPresetColors[] = {
    {"Black", 0xFF000000},  {"Maroon", 0xFF800000}, {"Green", 0xFF008000},  {"Olive", 0xFF808000},
    {"Navy", 0xFF000080},   {"Purple", 0xFF800080}, {"Teal", 0xFF008080},   {"Silver", 0xFFC0C0C0},
    {"Grey", 0xFF808080},   {"Red", 0xFFFF0000},    {"Lime", 0xFF00FF00},   {"Yellow", 0xFFFFFF00},
    {"Blue", 0xFF0000FF},   {"Fuchsia", 0xFFFF00FF}, {"Aqua", 0xFF00FFFF},  {"White", 0xFFFFFFFF},
};

// A 14 by 14 icon filled with the colour and framed in grey. drawRect(0, 0, 13, 13) puts the frame
// on the outermost pixels, so white and silver swatches still show an edge.
QIcon Swatch(TAlphaColor AColor)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(QColor::fromRgba(AColor));
    QPainter p(&pixmap);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

// Gives a toolbar group its own widget and layout, so SetOptions can hide a whole group with one
// setVisible call. The 6 pixel right margin separates it from the next group.
QWidget *NewGroup(QHBoxLayout *ARow)
{
    auto *group = new QWidget;
    auto *box = new QHBoxLayout(group);
    box->setContentsMargins(0, 0, 6, 0);
    box->setSpacing(1);
    ARow->addWidget(group);
    return group;
}

} // namespace

// The markup memo; it reports key and mouse releases once it has handled them, when
// caret and selection are where the user put them.
class THtmlMemo : public QPlainTextEdit
{
public:
    std::function<void()> OnReleased;

protected:
    // The base handler runs first so the caret has already moved when UpdateButtons reads it.
    void keyReleaseEvent(QKeyEvent *AEvent) override
    {
        QPlainTextEdit::keyReleaseEvent(AEvent);
        if (OnReleased)
            OnReleased();
    }
    void mouseReleaseEvent(QMouseEvent *AEvent) override
    {
        QPlainTextEdit::mouseReleaseEvent(AEvent);
        if (OnReleased)
            OnReleased();
    }
};

// The text drawn as on the page: a private text layer with the look of the edited one.
class THtmlPreview : public QWidget
{
public:
    // FLayer starts detached from any document view, with wrapping on and empty text.
    explicit THtmlPreview(QWidget *AParent) : QWidget(AParent), FLayer(NewLayer())
    {
        setObjectName(QStringLiteral("HtmlPreview"));
        setMinimumHeight(64);
    }

    // Only the text changes; every other look of the layer stays as it is.
    void SetText(const QString &AText)
    {
        FLayer->Text = AText;
        update();
    }
    // Takes effect only while no layer is given, because paintEvent copies FFontSize into the
    // layer only in that case.
    void SetFontSize(double ASize)
    {
        FFontSize = ASize;
        update();
    }
    // Copies the edited layer by saving it to text and loading that into a new text layer of the
    // same view. Moving it to the origin keeps its size, and carrying over FLayer->Text keeps the
    // memo's text rather than the layer's. FLayerGiven switches painting to fit-to-area scaling.
    void SetLayer(const TDocLayer &ALayer)
    {
        auto layer = std::make_unique<TDocLayer>(ALayer.DocView, TLayerType::Text);
        layer->LoadFromText(ALayer.SaveToText(true), true);
        layer->SetBounds(0, 0, ALayer.Width(), ALayer.Height());
        layer->Text = FLayer->Text;
        FLayer = std::move(layer);
        FLayerGiven = true;
        update();
    }

protected:
    // Without a given layer, the layer is resized to the inner area on every paint and drawn at
    // scale 1, so text wraps at the preview's width. With a given layer, the layer keeps its own
    // size and is scaled down or up to fit.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(160, 160, 160));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // The area is the widget less an 8 pixel margin; a preview under 16 pixels in either
        // direction paints only its frame.
        const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
        if (area.width() <= 0 || area.height() <= 0)
            return;
        if (!FLayerGiven) {
            FLayer->SetBounds(0, 0, float(area.width()), float(area.height()));
            FLayer->FontSize = float(FFontSize);
        }
        const double w = FLayer->Width(), h = FLayer->Height();
        if (w <= 0 || h <= 0)
            return;
        // Example: area 400x200 and layer 800x200 give scale min(0.5, 1) = 0.5, so the layer is
        // drawn 400x100.
        const double scale = FLayerGiven ? std::min(area.width() / w, area.height() / h) : 1;
        // Centres the scaled layer: in the example above the vertical offset is (200 - 100) / 2 =
        // 50.
        p.translate(area.left() + (area.width() - w * scale) / 2, area.top() + (area.height() - h * scale) / 2);
        p.scale(scale, scale);
        if (FLayerGiven) {
            // The layer's extent, so that the fitting of the text can be judged.
            QPen frame(QColor(200, 200, 200), 0, Qt::DashLine);
            p.setPen(frame);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(0, 0, w, h));
        }
        try {
            TuLayerPaint::PaintContent(*FLayer, p);
        } catch (const std::exception &) {
            // A text layer reads no files; nothing the markup holds can fail here.
        }
    }

private:
    // Top-left alignment and full opacity, so a preview without a given layer reads like the memo.
    static std::unique_ptr<TDocLayer> NewLayer()
    {
        auto layer = std::make_unique<TDocLayer>(nullptr, TLayerType::Text);
        layer->Text.clear();
        layer->TextWordWrap = true;
        layer->TextAlignH = TTextAlign::Leading;
        layer->TextAlignV = TTextAlign::Leading;
        layer->SetOpacity(1);
        return layer;
    }

    std::unique_ptr<TDocLayer> FLayer;
    bool FLayerGiven = false;
    double FFontSize = 12;
};

// Builds the toolbar groups left to right (clipboard, style, font, align, placeholder, file), then
// the splitter, then the connections. It finishes by showing every group but PlainText, with the
// placeholder button hidden until a list arrives.
TFormHtmlEditor::TFormHtmlEditor(QWidget *AParent) : QWidget(AParent), FDlg(std::make_unique<TuDlg>())
{
    setObjectName(QStringLiteral("FormHtmlEditor"));
    resize(858, 566);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    FButtonRow = new QWidget;
    FButtonRow->setObjectName(QStringLiteral("HtmlButtons"));
    FButtonRow->setFixedHeight(32);
    auto *row = new QHBoxLayout(FButtonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    root->addWidget(FButtonRow);

    FGroupClipboard = NewGroup(row);
    FBtnCut = AddButton("BtnCut", "edit-cut", "Cut", "Cut to clipboard", false);
    FBtnPaste = AddButton("BtnPaste", "edit-paste", "Paste", "Paste from clipboard", false);
    FBtnCopy = AddButton("BtnCopy", "edit-copy", "Copy", "Copy to clipboard", false);
    for (QToolButton *b : {FBtnCut, FBtnPaste, FBtnCopy})
        FGroupClipboard->layout()->addWidget(b);

    FGroupStyle = NewGroup(row);
    FBtnBold = AddButton("BtnBold", QString(), "B", "Bold", true);
    FBtnItalic = AddButton("BtnItalic", QString(), "I", "Italic", true);
    FBtnUnderline = AddButton("BtnUnderline", QString(), "U", "Underline", true);
    // One font is copied from the bold button, and each flag is cleared before the next is set, so
    // each button shows only its own style.
    QFont f = FBtnBold->font();
    f.setBold(true);
    FBtnBold->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    FBtnItalic->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    FBtnUnderline->setFont(f);
    for (QToolButton *b : {FBtnBold, FBtnItalic, FBtnUnderline})
        FGroupStyle->layout()->addWidget(b);

    FGroupFont = NewGroup(row);
    FCbFontName = new QComboBox;
    FCbFontName->setObjectName(QStringLiteral("CbFontName"));
    FCbFontName->setFixedWidth(121);
    FCbFontName->setToolTip(QStringLiteral("Font"));
    FCbFontName->addItems(TuDlgFont::GetFonts());
    // No entry is shown until the user picks one. The combos react to activated, so picking the
    // same item again still applies it.
    FCbFontName->setCurrentIndex(-1);
    FCbFontSize = new QComboBox;
    FCbFontSize->setObjectName(QStringLiteral("CbFontSize"));
    FCbFontSize->setToolTip(QStringLiteral("Font size"));
    FCbFontSize->addItems(FontSizes());
    FCbFontSize->setCurrentIndex(-1);
    FCbFontColor = new QComboBox;
    FCbFontColor->setObjectName(QStringLiteral("CbFontColor"));
    FCbFontColor->setToolTip(QStringLiteral("Font color"));
    for (const TNamedColor &c : CPresetColors)
        FCbFontColor->addItem(Swatch(c.Color), QString::fromLatin1(c.Name), c.Color);
    FCbFontColor->setCurrentIndex(-1);
    for (QWidget *w : std::initializer_list<QWidget *>{FCbFontName, FCbFontSize, FCbFontColor})
        FGroupFont->layout()->addWidget(w);

    FGroupAlign = NewGroup(row);
    FBtnLeft = AddButton("BtnAlignLeft", "format-justify-left", "Left", "Align left", true);
    FBtnCenter = AddButton("BtnAlignCenter", "format-justify-center", "Center", "Center", true);
    FBtnRight = AddButton("BtnAlignRight", "format-justify-right", "Right", "Align right", true);
    for (QToolButton *b : {FBtnLeft, FBtnCenter, FBtnRight})
        FGroupAlign->layout()->addWidget(b);

    // Outside every group; only SetPlaceholders decides whether it is visible.
    FBtnPlaceholder = AddButton("BtnPlaceholder", QString(), "Insert Placeholder...", "Insert placeholder", false);
    row->addWidget(FBtnPlaceholder);
    row->addSpacing(6);

    FGroupFile = NewGroup(row);
    // Kept as locals because only the connections at the end of the constructor use them.
    auto *open = AddButton("BtnOpen", "document-open", "Open", "Open text file", false);
    auto *save = AddButton("BtnSaveAs", "document-save-as", "Save as", "Save text file as", false);
    FGroupFile->layout()->addWidget(open);
    FGroupFile->layout()->addWidget(save);
    row->addStretch(1);

    FSplitter = new QSplitter(Qt::Vertical);
    FSplitter->setObjectName(QStringLiteral("HtmlSplitter"));
    FSplitter->setChildrenCollapsible(false);
    auto *memo = new THtmlMemo;
    memo->OnReleased = [this] { UpdateButtons(); };
    FMemo = memo;
    FMemo->setObjectName(QStringLiteral("MemoHtml"));
    FMemo->setMinimumHeight(64);
    // Created without a parent; adding it to the splitter gives it one.
    FPreview = new THtmlPreview(nullptr);
    FSplitter->addWidget(FMemo);
    FSplitter->addWidget(FPreview);
    // Extra height goes to the preview when the window grows; the memo keeps its size.
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({193, 300});
    root->addWidget(FSplitter, 1);

    // Fires on every memo change, including the whole-text replacement in SetState, so the preview
    // follows each button too.
    connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { FPreview->SetText(HtmlText()); });
    // Cut, copy and paste change the selection without a key release, so the buttons are refreshed
    // here.
    connect(FBtnCut, &QToolButton::clicked, this, [this] { FMemo->cut(); UpdateButtons(); });
    connect(FBtnCopy, &QToolButton::clicked, this, [this] { FMemo->copy(); UpdateButtons(); });
    connect(FBtnPaste, &QToolButton::clicked, this, [this] { FMemo->paste(); UpdateButtons(); });
    connect(FBtnBold, &QToolButton::clicked, this, [this] {
        Edit([](THtmlEditState &s) { TogglePair(s, CBoldOpen, CBoldClose); });
    });
    connect(FBtnItalic, &QToolButton::clicked, this, [this] {
        Edit([](THtmlEditState &s) { TogglePair(s, CItalicOpen, CItalicClose); });
    });
    connect(FBtnUnderline, &QToolButton::clicked, this, [this] {
        Edit([](THtmlEditState &s) { TogglePair(s, CUnderlineOpen, CUnderlineClose); });
    });
    connect(FBtnLeft, &QToolButton::clicked, this, [this] { Edit([](THtmlEditState &s) { SetParagraph(s, CLeftOpen); }); });
    connect(FBtnCenter, &QToolButton::clicked, this, [this] {
        Edit([](THtmlEditState &s) { SetParagraph(s, CCenterOpen); });
    });
    connect(FBtnRight, &QToolButton::clicked, this, [this] {
        Edit([](THtmlEditState &s) { SetParagraph(s, CRightOpen); });
    });
    connect(FCbFontName, &QComboBox::activated, this, [this](int AIndex) {
        ApplyFontAttribute(QStringLiteral("face"), FCbFontName->itemText(AIndex));
    });
    connect(FCbFontSize, &QComboBox::activated, this, [this](int AIndex) {
        // An entry that fails to parse falls back to 12; the number is then formatted again for
        // the markup.
        const float size = TuStr::StrToSingleUniversalDef(FCbFontSize->itemText(AIndex), 12);
        ApplyFontAttribute(QStringLiteral("size"), TuStr::FloatToStr(size));
    });
    connect(FCbFontColor, &QComboBox::activated, this, [this](int AIndex) {
        const TAlphaColor color = FCbFontColor->itemData(AIndex).toUInt();
        ApplyFontAttribute(QStringLiteral("color"), QLatin1Char('#') + TuStr::AlphaColorToStr(color, 6, QString()));
    });
    connect(FBtnPlaceholder, &QToolButton::clicked, this, &TFormHtmlEditor::InsertPlaceholder);
    connect(open, &QToolButton::clicked, this, &TFormHtmlEditor::OpenFile);
    connect(save, &QToolButton::clicked, this, &TFormHtmlEditor::SaveFileAs);

    SetOptions({THtmlEditorOption::BtnsClipboard, THtmlEditorOption::BtnsStyle, THtmlEditorOption::BtnsFont,
                THtmlEditorOption::BtnsAlign, THtmlEditorOption::BtnsFile});
    SetPlaceholders({});
    UpdateButtons();
}

TFormHtmlEditor::~TFormHtmlEditor() = default;

// NoFocus keeps the memo focused when a button is clicked, so the selection the operation works on
// survives the click. If the theme has no icon for the name, or the name is empty, the text is
// shown instead.
QToolButton *TFormHtmlEditor::AddButton(const QString &AName, const QString &AIcon, const QString &AText,
                                        const QString &AHint, bool ACheckable)
{
    auto *b = new QToolButton;
    b->setObjectName(AName);
    b->setToolTip(AHint);
    b->setCheckable(ACheckable);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(30, 30);
    const QIcon icon = AIcon.isEmpty() ? QIcon() : QIcon::fromTheme(AIcon);
    if (icon.isNull())
        b->setText(AText);
    else
        b->setIcon(icon);
    return b;
}

QString TFormHtmlEditor::HtmlText() const
{
    QString text = FMemo->toPlainText();
    // Example: "a\nb" is returned as "a\r\nb".
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TFormHtmlEditor::SetHtmlText(const QString &AValue)
{
    QString text = AValue;
    // CRLF must be replaced before a lone CR, otherwise "\r\n" would become "\n\n"; for example
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FMemo->setPlainText(text);
    FPreview->SetText(HtmlText());
    UpdateButtons();
}

void TFormHtmlEditor::SetOptions(THtmlEditorOptions AValue)
{
    FOptions = AValue;
    // PlainText hides the style, font and align groups and the preview even when they are
    // requested; the clipboard and file groups ignore it.
    const bool plain = AValue.Contains(THtmlEditorOption::PlainText);
    FGroupClipboard->setVisible(AValue.Contains(THtmlEditorOption::BtnsClipboard));
    FGroupStyle->setVisible(AValue.Contains(THtmlEditorOption::BtnsStyle) && !plain);
    FGroupFont->setVisible(AValue.Contains(THtmlEditorOption::BtnsFont) && !plain);
    FGroupAlign->setVisible(AValue.Contains(THtmlEditorOption::BtnsAlign) && !plain);
    FGroupFile->setVisible(AValue.Contains(THtmlEditorOption::BtnsFile));
    FPreview->setVisible(!plain);
}

void TFormHtmlEditor::SetPlaceholders(const QStringList &AValue)
{
    FPlaceholders = AValue;
    FBtnPlaceholder->setVisible(!FPlaceholders.isEmpty());
}

void TFormHtmlEditor::Prepare(const QString &AStyleBook, bool ADarkMode, const QString &AHtmlText,
                              double APreviewFontSize, const QString &AFieldsCommaText,
                              const QString &APlaceholdersCommaText, const QString &ALeftDelim,
                              const QString &ARightDelim)
{
    if (!AStyleBook.isEmpty())
        setStyleSheet(AStyleBook);
    QPalette pal = FMemo->palette();
    // Dark mode sets fixed memo colours; otherwise the memo takes the widget's own base and text
    // colours.
    pal.setColor(QPalette::Base, ADarkMode ? QColor(40, 40, 40) : palette().color(QPalette::Base));
    pal.setColor(QPalette::Text, ADarkMode ? QColor(230, 230, 230) : palette().color(QPalette::Text));
    FMemo->setPalette(pal);
    SetHtmlText(AHtmlText);
    FPreview->SetFontSize(APreviewFontSize);
    FieldList = TuPlaceholderChoice::Names(TuStr::CommaTextToList(AFieldsCommaText));
    // An empty comma text gives an empty list, which hides the placeholder button.
    SetPlaceholders(APlaceholdersCommaText.isEmpty() ? QStringList() : TuStr::CommaTextToList(APlaceholdersCommaText));
    FLeftDelim = ALeftDelim;
    FRightDelim = ARightDelim;
    UpdateButtons();
}

void TFormHtmlEditor::SetPreviewLayer(const TDocLayer &ALayer)
{
    FPreview->SetLayer(ALayer);
}

THtmlEditState TFormHtmlEditor::State() const
{
    const QTextCursor c = FMemo->textCursor();
    // The selection is kept as start and length, so which end held the anchor is lost; SetState
    // restores it with the anchor at the start.
    return THtmlEditState{FMemo->toPlainText(), c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void TFormHtmlEditor::SetState(const THtmlEditState &AState)
{
    // One edit step replacing the whole text, so the memo's own undo reverts a button.
    QTextCursor c(FMemo->document());
    c.select(QTextCursor::Document);
    c.insertText(AState.Text);
    c.setPosition(AState.SelStart);
    c.setPosition(AState.SelStart + AState.SelLength, QTextCursor::KeepAnchor);
    FMemo->setTextCursor(c);
    // Focus goes back to the memo, so typing continues at the restored selection.
    FMemo->setFocus();
    UpdateButtons();
}

template <typename F>
void TFormHtmlEditor::Edit(F AOperation)
{
    // Every toolbar markup change goes through here: read, rewrite the copy, write back as one
    // undo step.
    THtmlEditState s = State();
    AOperation(s);
    SetState(s);
}

void TFormHtmlEditor::ApplyFontAttribute(const QString &AName, const QString &AValue)
{
    // AName and AValue are captured by reference and used only while Edit runs within this call.
    Edit([&](THtmlEditState &s) { TuHtmlMarkup::ApplyFontAttribute(s, AName, AValue); });
}

void TFormHtmlEditor::UpdateButtons()
{
    const THtmlEditState s = State();
    // Copy and Cut need a non-empty selection; Paste is left enabled.
    const bool selection = s.SelLength > 0;
    FBtnCopy->setEnabled(selection);
    FBtnCut->setEnabled(selection);
    FBtnBold->setChecked(InsidePair(s, CBoldOpen, CBoldClose));
    FBtnItalic->setChecked(InsidePair(s, CItalicOpen, CItalicClose));
    FBtnUnderline->setChecked(InsidePair(s, CUnderlineOpen, CUnderlineClose));
    // The three alignments share one closing tag, so their checked states depend only on which
    // opening tag surrounds the selection.
    FBtnLeft->setChecked(InsidePair(s, CLeftOpen, CParagraphClose));
    FBtnCenter->setChecked(InsidePair(s, CCenterOpen, CParagraphClose));
    FBtnRight->setChecked(InsidePair(s, CRightOpen, CParagraphClose));
}

void TFormHtmlEditor::InsertPlaceholder()
{
    const QString name = TuPlaceholderChoice::Choose(*FDlg, FPlaceholders);
    // An empty name means the choice was cancelled.
    if (name.isEmpty())
        return;
    // Inserted at the memo's caret, replacing any selected text.
    FMemo->textCursor().insertText(TuPlaceholderChoice::Reference(name));
    FMemo->setFocus();
    UpdateButtons();
}

std::optional<QString> TFormHtmlEditor::DecodeTextFile(const QByteArray &ABytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Strict UTF-8 first; only when it reports an error are the bytes read again one by one.
    QString text = utf8(ABytes);
    if (utf8.hasError()) {
        // Windows' own encoding, in which older snippets were written: Latin-1 with
        // typographic characters in 80-9F, five of which are unused.
        static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
        text.clear();
        text.reserve(ABytes.size());
        for (const char c : ABytes) {
            const auto byte = static_cast<unsigned char>(c);
            // Bytes 80 to 9F go through the table; every other byte becomes the code point of the
            // same number, so 0x41 becomes 'A'.
            const char16_t unit = byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte);
            // A zero entry marks a byte the encoding leaves unused, and the file is rejected.
            if (unit == 0)
                return std::nullopt;
            text.append(QChar(unit));
        }
    }
    // Control characters other than tabs and line ends: a binary file, not text.
    for (const QChar c : std::as_const(text))
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void TFormHtmlEditor::OpenFile()
{
    if (!FDlg->FileOpen(QStringLiteral("Open text"), QString(), CFileFilter, QStringLiteral(".txt")))
        return;
    QFile file(FDlg->ResultStr);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("Could not open %1: %2").arg(FDlg->ResultStr, file.errorString()));
        return;
    }
    // The whole file is read at once and decoded; a nullopt means the file was not taken as text.
    const std::optional<QString> text = DecodeTextFile(file.readAll());
    if (!text) {
        ShowError(QStringLiteral("%1 is not a text file.").arg(FDlg->ResultStr));
        return;
    }
    // setPlainText inside SetHtmlText clears the memo's undo history, unlike toolbar edits.
    SetHtmlText(*text);
}

void TFormHtmlEditor::SaveFileAs()
{
    if (!FDlg->FileSaveAs(QStringLiteral("Save text as"), QString(), CFileFilter, QStringLiteral("txt")))
        return;
    QString name = FDlg->ResultStr;
    // A name with no extension gets ".txt"; one with any extension is kept as typed.
    if (TuPath::ExtractFileExt(name).isEmpty())
        name += QStringLiteral(".txt");
    const QString lines = TuStr::LinesToText(TuStr::TextToLines(FMemo->toPlainText()));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file as it was.
    QSaveFile file(name);
    // The three steps short-circuit, so the error reports the first one that failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.toUtf8()) < 0 || !file.commit())
        ShowError(QStringLiteral("Could not save %1: %2").arg(name, file.errorString()));
}

void TFormHtmlEditor::ShowError(const QString &AMessage)
{
    FDlg->MsgOK(QStringLiteral("Error|") + AMessage).Show();
}
