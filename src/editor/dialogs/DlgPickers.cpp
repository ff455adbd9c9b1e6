// The colour picker and the font picker of the dialog builder.
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/dialogs/Dlg.h"
#include "editor/dialogs/DlgColorPanel.h"
#include "editor/dialogs/DlgWidgets.h"
#include "global/Str.h"

namespace {

// A picker's frame: its controls side by side, 8 from the content's edges.
QWidget *NewPicker(const QString &AName, int ASpacing, QHBoxLayout *&ARow)
{
    auto *picker = new QWidget;
    picker->setObjectName(AName);
    // ARow hands the row layout back so the caller can add its controls; the layout is owned by
    // picker.
    ARow = new QHBoxLayout(picker);
    ARow->setContentsMargins(8, 8, 8, 8);
    ARow->setSpacing(ASpacing);
    return picker;
}

} // namespace

// --- colour ---

const QList<TAlphaColor> &TuDlgColor::PresetColors()
{
    // Built once on first call and shared; each entry's index gives its swatch's object name in
    // CreateColorPicker.
    static const QList<TAlphaColor> presets = {
        0xFF000000, 0xFF003399, 0xFF003333, 0xFF003300, 0xFF663300, 0xFF000080, 0xFF353333, 0xFF333333,
        0xFF800000, 0xFFFF6600, 0xFF808000, 0xFF008000, 0xFF008080, 0xFF0000FF, 0xFF666699, 0xFF808080,
        0xFFFF0000, 0xFFFF9900, 0xFF99CC00, 0xFF339966, 0xFF33CCCC, 0xFF3366FF, 0xFF800080, 0xFF999999,
        0xFFFF00FF, 0xFFFFCC00, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF00CCFF, 0xFF993366, 0xFFC0C0C0,
        0xFFFF99CC, 0xFFFFCC99, 0xFFFFFF99, 0xFFCCFFCC, 0xFFCCFFFF, 0xFF99CCFF, 0xFFCC99FF, 0xFFFFFFFF,
    };
    return presets;
}

// Keeps hex digits, and a '#' only while nothing has been kept yet: "x#1g2#" gives "#12".
QString TuDlgColor::HexFieldText(const QString &AText)
{
    QString text;
    text.reserve(AText.size());
    for (QChar c : AText)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || (c == QLatin1Char('#') && text.isEmpty()))
            text.append(c);
    return text;
}

TAlphaColor TuDlgColor::HexTextToColor(const QString &AText)
{
    const QString digits = AText.startsWith(QLatin1Char('#')) ? AText.mid(1) : AText;
    // An empty field gives 0.
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    // More digits than 64 bits hold.
    if (!ok)
        return 0xFFFFFFFF;
    // Exactly six digits are RGB and get full alpha; any other count is taken as ARGB and keeps
    // the low 32 bits, so "123456789" gives 0x23456789 and "FFF" gives 0x00000FFF.
    if (digits.size() == 6)
        return TAlphaColor(0xFF000000u | value);
    return TAlphaColor(value & 0xFFFFFFFFu);
}

void TuDlgColor::SetResultColor(TAlphaColor AColor)
{
    // Updates preview, hex field and panel alike; used for the initial colour and for swatch
    // clicks.
    ApplyColor(AColor, true, true);
}

// The flags leave out the view that caused the change: the panel's own picks do not move the
// panel, and hex typing does not rewrite the field, so the typed text and cursor stay put.
void TuDlgColor::ApplyColor(TAlphaColor AColor, bool AWriteHex, bool AMovePanel)
{
    // FResultColor is the picker's result; the view pointers are checked because they are null
    // until CreateColorPicker stores them.
    FResultColor = AColor;
    if (FColorPreview)
        FColorPreview->SetColor(AColor);
    // setText does not emit textEdited, and SetColor does not report back.
    if (AWriteHex && FColorHex)
        FColorHex->setText(TuStr::AlphaColorToStr(AColor, 8, QStringLiteral("#")));
    if (AMovePanel && FColorPanel)
        FColorPanel->SetColor(AColor);
}

QWidget *TuDlgColor::CreateColorPicker(TAlphaColor AValueColor, const QString &AHexColorText,
                                       const QString &APresetColorText)
{
    QHBoxLayout *row;
    QWidget *picker = NewPicker(QStringLiteral("DlgColorPicker"), 12, row);

    auto *panel = new TDlgColorPanel;
    row->addWidget(panel);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    auto *preview = new TDlgColorPreview;
    column->addWidget(preview);
    column->addSpacing(8);
    auto *hexLabel = new QLabel(AHexColorText.isEmpty() ? QStringLiteral("Hex color with opacity") : AHexColorText);
    hexLabel->setObjectName(QStringLiteral("DlgColorHexLabel"));
    column->addWidget(hexLabel);
    column->addSpacing(4);
    auto *hex = new QLineEdit;
    hex->setObjectName(QStringLiteral("DlgColorHex"));
    column->addWidget(hex);
    column->addSpacing(8);
    auto *presetLabel =
        new QLabel(APresetColorText.isEmpty() ? QStringLiteral("Color presets") : APresetColorText);
    presetLabel->setObjectName(QStringLiteral("DlgColorPresetLabel"));
    column->addWidget(presetLabel);
    column->addSpacing(4);
    auto *flow = new TDlgSwatchFlow;
    flow->setObjectName(QStringLiteral("DlgColorPresets"));
    // Swatches are children of flow; each lambda captures its colour by value, and the swatch as
    // context object drops the connection when the swatch goes.
    for (int i = 0; i < PresetColors().size(); ++i) {
        auto *swatch = new TDlgSwatch(PresetColors()[i], flow);
        swatch->setObjectName(QStringLiteral("DlgColorSwatch%1").arg(i));
        QObject::connect(swatch, &QAbstractButton::clicked, swatch,
                         [this, color = swatch->Color()] { SetResultColor(color); });
    }
    column->addWidget(flow);
    column->addStretch(1);

    // Stored before the callbacks are hooked and before SetResultColor, which writes through them.
    FColorPreview = preview;
    FColorHex = hex;
    FColorPanel = panel;
    panel->OnColorChange = [this](TAlphaColor AColor) { ApplyColor(AColor, true, false); };
    QObject::connect(hex, &QLineEdit::textEdited, hex, [this, hex](const QString &AText) {
        const QString kept = HexFieldText(AText);
        if (kept != AText) {
            // Stripped characters are removed in place and the cursor moves back by those removed
            // before it: typing 'z' after "#12" at cursor 4 gives "#12" with the cursor at 3.
            const int cursor = hex->cursorPosition();
            const int removedBefore = int(cursor - HexFieldText(AText.left(cursor)).size());
            hex->setText(kept);
            hex->setCursorPosition(cursor - removedBefore);
        }
        // Every keystroke updates preview and panel, even for partial input; HexTextToColor
        // decides what partial text means.
        ApplyColor(HexTextToColor(kept), false, true);
    });
    SetResultColor(AValueColor);
    return picker;
}

// --- font ---

QStringList TuDlgFont::GetFonts()
{
    QStringList fonts;
    // Private families are skipped, and a name equal, ignoring case, to the one just appended is
    // dropped; only neighbours are compared, and the list is then sorted case-insensitively.
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (fonts.isEmpty() || fonts.constLast().compare(family, Qt::CaseInsensitive) != 0)
            fonts.append(family);
    }
    std::sort(fonts.begin(), fonts.end(),
              [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    return fonts;
}

QWidget *TuDlgFont::CreateFontPicker(const QString &AValueFontName)
{
    QHBoxLayout *row;
    QWidget *picker = NewPicker(QStringLiteral("DlgFontPicker"), 8, row);

    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("DlgFontList"));
    list->setFixedWidth(200);
    list->addItems(GetFonts());
    row->addWidget(list);

    auto *preview = new QPlainTextEdit;
    preview->setObjectName(QStringLiteral("DlgFontPreview"));
    preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog");
    preview->setPlainText(QStringList{sample, sample.toUpper(), sample.toLower(),
                                      QStringLiteral("0123456789!\"\u00A7$%&/()=?")}
                              .join(QLatin1Char('\n')));
    QFont font = preview->font();
    // The sample text is shown at twice the application's point size.
    font.setPointSizeF(QApplication::font().pointSizeF() * 2);
    preview->setFont(font);
    row->addWidget(preview, 1);

    FFontList = list;
    FFontPreview = preview;
    // MatchFixedString compares the whole name, ignoring case.
    const QList<QListWidgetItem *> found = list->findItems(AValueFontName, Qt::MatchFixedString);
    if (!AValueFontName.isEmpty() && !found.isEmpty()) {
        list->setCurrentItem(found.constFirst());
        // Scrolled once the list has its size.
        QTimer::singleShot(0, list, [list] {
            if (list->currentItem())
                list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
        });
    }
    // Connected after the initial selection, so setCurrentItem does not reach the handler; the
    // direct call then sets ResultFontName and the preview once.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { FontSelectionChanged(); });
    FontSelectionChanged();
    return picker;
}

void TuDlgFont::FontSelectionChanged()
{
    // Does nothing before CreateFontPicker has stored both widgets.
    if (!FFontList || !FFontPreview)
        return;
    const QList<QListWidgetItem *> selected = FFontList->selectedItems();
    // With nothing selected the preview is hidden and the result name emptied.
    FFontPreview->setVisible(!selected.isEmpty());
    if (selected.isEmpty()) {
        ResultFontName.clear();
        return;
    }
    ResultFontName = selected.constFirst()->text();
    QFont font = FFontPreview->font();
    // Only the family changes; the doubled size from creation stays.
    font.setFamily(ResultFontName);
    FFontPreview->setFont(font);
}
