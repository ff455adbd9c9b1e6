// The property editor driven through its controls: what each tab loads from a layer of
// each kind, what each control writes back and whether an undo snapshot follows; the
// tabs per kind, several selected layers, units, the placeholder and font pickers.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <cmath>

#include "FaceFixtures.h"
#include "TilesTestSupport.h"
#include "PropTestSupport.h"
#include "document/LayoutText.h"
#include "editor/core/Browser.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/panels/PropWidgets.h"
#include "global/Path.h"
#include "global/Str.h"
#include "effects/LayerEffects.h"

using namespace KvPropTest;

namespace {

// What a control shows, as text.
QString Shown(QWidget *AWidget)
{
    // A double spin box reports its numeric value, so "12.5" or "75" rather than the formatted
    // text.
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(AWidget))
        return QString::number(spin->value());
    // An editable combo, such as the font size box, reports its text. Any other combo reports its
    // index, which the Loaded column lists as a number.
    if (auto *combo = qobject_cast<QComboBox *>(AWidget))
        return combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
    // A color button reports its color as "#AARRGGBB" text, the form used in the Loaded and
    // Written columns.
    if (auto *color = dynamic_cast<TPropColorButton *>(AWidget))
        return TuStr::AlphaColorToStr(color->Color());
    // A check box or toggle button reports "on" or "off".
    if (auto *button = qobject_cast<QAbstractButton *>(AWidget))
        return button->isChecked() ? "on" : "off";
    if (auto *edit = qobject_cast<QLineEdit *>(AWidget))
        return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(AWidget))
        return memo->toPlainText();
    // An unknown widget type yields "?", which matches no Loaded value, so that row fails.
    return "?";
}

// Effect holds key=value lines, and this reads one key from them.
QString EffectValue(const TDocLayer &L, const QString &AKey)
{
    return TStringList(L.Effect).Value(AKey);
}

// Parses the whole Effect list, changes one key and writes the list back, which keeps the other
// keys.
void SetEffect(TDocLayer &L, const QString &AKey, const QString &AValue)
{
    TStringList e(L.Effect);
    e.SetValue(AKey, AValue);
    L.Effect = e;
}

// Layers whose every field differs from its default, so that loading shows.
void Distinct(TDocLayer &L)
{
    // These values are chosen so that each control shows something other than its default when
    // loaded. The Loaded column depends on them.
    L.SetRotationAngle(12.5f);
    L.SetOpacity(0.75f);
    L.Fill.Kind = TBrushKind::Gradient;
    L.Fill.Gradient.Style = TGradientStyle::Radial;
    L.Fill.Gradient.Points[0].Color = 0xFF102030;
    L.Fill.Gradient.Points[1].Color = 0xFF405060;
    L.Fill.Gradient.SetAngle(30);
    L.Stroke.Kind = TBrushKind::Solid;
    L.Stroke.Color = 0xFF00FF00;
    L.Stroke.Thickness = 3;
    L.Stroke.Dash = TStrokeDash::DashDot;
    L.Stroke.Cap = TStrokeCap::Round;
    L.CornerType = TCornerType::Bevel;
    L.CornerRadiusX = 11;
    L.CornerRadiusY = 9;
    L.Corners = TCorners{TCorner::TopLeft, TCorner::BottomRight};
    L.Sides = TSides{TSide::Left, TSide::Top};
    // The shadow opacity is stored with a decimal comma and loads as 50 percent. Written back, the
    // EdShadowOpacity row expects it with a point, as "0.4".
    SetEffect(L, "ShadowEnabled", "True");
    SetEffect(L, "ShadowOpacity", "0,5");
    SetEffect(L, "ShadowColor", "#FF336699");
    SetEffect(L, "ReflectionOffset", "30");
    // The CRLF in the text shows in the memo as a single \n.
    L.Text = "one\r\ntwo";
    L.FontSize = 18;
    L.FontName = "liberation serif";
    L.FontStyle = TFontStyles{TFontStyle::Italic};
    L.TextAlignH = TTextAlign::Trailing;
    L.TextCaseChange = TDocTextCaseChange::Lower;
    L.TextWordWrap = true;
    L.CodeText = "QR";
    L.CodeKind = TDocCodeKind::Barcode128;
    L.ImagePaintMode = TBmpPaintMode::Scaled;
    L.ImageScale = 1.5f;
    L.FaceAlign = true;
    // The three shares are head height, eye line and face centre, in the order the EdFace rows
    // check them.
    L.FaceParams = {0.6, 0.35, 0.55};
    L.FilenameList = QStringList{"a.jpg", "b.jpg"};
    L.RotationRnd = 7;
    L.SizeRnd = 0.25f;
    L.CompAlignH = TComposerAlign::Justify;
    L.ImageOrder = TDocCompImageOrder::FilenamePart2;
    L.SetTextSeparator("-");
}

// One row of the control table below: the layer kind it runs on, the control's object name, what
// the control shows when loaded, what the test gives it, a check on the layer afterwards, and
// whether exactly one undo snapshot must follow.
struct TRow
{
    TLayerType Kind;
    const char *Control;
    const char *Loaded;  // what the control shows for the Distinct layer
    const char *Written; // the value the test gives the control ("click" toggles)
    std::function<bool(const TDocLayer &)> Field;
    bool Snapshot;
};

// Short names for the layer kinds, so the table rows stay readable.
const TLayerType R = TLayerType::Rectangle, T = TLayerType::Text, C = TLayerType::Code, I = TLayerType::Image,
                 K = TLayerType::Composite, M = TLayerType::Team;

} // namespace

using PropEditor = PropFixture;

// The rows run in order against one layer per kind, so a row's Loaded value includes the writes of
// earlier rows of that kind.
TEST_F(PropEditor, EveryControlLoadsFromItsLayerAndWritesBack)
{
    // Later rows see earlier writes. The second CbFontSize row loads 22.5, and typing "2x" leaves
    // 22.5. BtnItalic loads "on" and, after BtnBold, leaves Bold alone. ChkFaceAlign keeps the
    // 0.42 eye line. An empty separator becomes "_". Snapshot is false for spin boxes, line edits
    // and memos, and true for combos, check boxes and color buttons.
    const TRow rows[] = {
        {R, "EdRotation", "12.5", "30", [](auto &L) { return L.RotationAngle() == 30; }, false},
        {R, "EdOpacity", "75", "40", [](auto &L) { return std::abs(L.Opacity() - 0.4f) < 1e-6; }, false},
        {R, "CbFillKind", "3", "2",
         [](auto &L) { return L.Fill.Kind == TBrushKind::Gradient && L.Fill.Gradient.Style == TGradientStyle::Linear; },
         true},
        {R, "BtnFillColor", "#FF102030", "#FFAA0000",
         [](auto &L) { return L.Fill.Color == 0xFFAA0000 && L.Fill.Gradient.Points[0].Color == 0xFFAA0000; }, true},
        {R, "BtnFillColor2", "#FF405060", "#FF00AA00",
         [](auto &L) { return L.Fill.Gradient.Points[1].Color == 0xFF00AA00; }, true},
        {R, "EdFillAngle", "30", "45", [](auto &L) { return std::abs(L.Fill.Gradient.Angle() - 45) < 1e-4; }, false},
        {R, "EdStrokeThickness", "3", "5", [](auto &L) { return L.Stroke.Thickness == 5; }, false},
        {R, "CbStrokeKind", "1", "0", [](auto &L) { return L.Stroke.Kind == TBrushKind::None; }, true},
        {R, "BtnStrokeColor", "#FF00FF00", "#FF0000FF", [](auto &L) { return L.Stroke.Color == 0xFF0000FF; }, true},
        {R, "CbStrokeDash", "3", "2", [](auto &L) { return L.Stroke.Dash == TStrokeDash::Dot; }, true},
        {R, "CbStrokeCap", "1", "0", [](auto &L) { return L.Stroke.Cap == TStrokeCap::Flat; }, true},
        {R, "CbCornerType", "1", "3", [](auto &L) { return L.CornerType == TCornerType::InnerLine; }, true},
        {R, "EdCornerRadiusX", "11", "20", [](auto &L) { return L.CornerRadiusX == 20; }, false},
        {R, "EdCornerRadiusY", "9", "4", [](auto &L) { return L.CornerRadiusY == 4; }, false},
        {R, "ChkCornerTopLeft", "on", "click", [](auto &L) { return L.Corners == TCorners{TCorner::BottomRight}; }, true},
        {R, "ChkCornerTopRight", "off", "click",
         [](auto &L) { return L.Corners == TCorners{TCorner::TopRight, TCorner::BottomRight}; }, true},
        {R, "ChkSideBottom", "off", "click",
         [](auto &L) { return L.Sides == TSides{TSide::Left, TSide::Top, TSide::Bottom}; }, true},
        {R, "ChkShadow", "on", "click",
         [](auto &L) { return EffectValue(L, "ShadowEnabled") == "False" && !L.Effects().Find(TEffectKind::Shadow); },
         true},
        {R, "EdShadowOpacity", "50", "40", [](auto &L) { return EffectValue(L, "ShadowOpacity") == "0.4"; }, false},
        {R, "BtnShadowColor", "#FF336699", "#80112233", [](auto &L) { return EffectValue(L, "ShadowColor") == "#80112233"; },
         true},
        {R, "ChkReflection", "off", "click",
         [](auto &L) { return EffectValue(L, "ReflectionEnabled") == "True" && L.Effects().Find(TEffectKind::Reflection); },
         true},
        {R, "EdReflectionOffset", "30", "20", [](auto &L) { return EffectValue(L, "ReflectionOffset") == "20"; }, false},
        {R, "EdReflectionOpacity", "100", "25", [](auto &L) { return EffectValue(L, "ReflectionOpacity") == "0.25"; }, false},
        {R, "ChkMonochrome", "off", "click", [](auto &L) { return EffectValue(L, "MonochromeEnabled") == "True"; }, true},

        {T, "MemoText", "one\ntwo", "A\nB", [](auto &L) { return L.Text == "A\r\nB"; }, false},
        {T, "CbFontSize", "18", "22.5", [](auto &L) { return L.FontSize == 22.5f; }, false},
        {T, "CbFontSize", "22.5", "2x", [](auto &L) { return L.FontSize == 22.5f; }, false},
        {T, "BtnBold", "off", "click", [](auto &L) { return L.FontStyle == TFontStyles{TFontStyle::Bold, TFontStyle::Italic}; }, true},
        {T, "BtnItalic", "on", "click", [](auto &L) { return L.FontStyle == TFontStyles{TFontStyle::Bold}; }, true},
        {T, "CbTextAlignH", "2", "1", [](auto &L) { return L.TextAlignH == TTextAlign::Leading; }, true},
        {T, "CbTextAlignV", "0", "2", [](auto &L) { return L.TextAlignV == TTextAlign::Trailing; }, true},
        {T, "CbCaseChange", "2", "3", [](auto &L) { return L.TextCaseChange == TDocTextCaseChange::Proper; }, true},
        {T, "ChkWordWrap", "on", "click", [](auto &L) { return !L.TextWordWrap; }, true},

        {C, "MemoCode", "QR", "x\ny", [](auto &L) { return L.CodeText == "x\r\ny"; }, false},
        {C, "BtnCodeColor", "#FF000000", "#FF0000FF", [](auto &L) { return L.Fill.Color == 0xFF0000FF; }, true},
        {C, "CbCodeKind", "1", "0", [](auto &L) { return L.CodeKind == TDocCodeKind::QRCode; }, true},

        {I, "EdFilename", "", "[Filename]", [](auto &L) { return L.FileName() == "[Filename]"; }, false},
        {I, "MemoImages", "a.jpg\nb.jpg", "c.png", [](auto &L) { return L.FilenameList == QStringList{"c.png"}; }, false},
        {I, "CbPaintMode", "3", "1", [](auto &L) { return L.ImagePaintMode == TBmpPaintMode::Inside; }, true},
        {I, "CbAutoRotate", "1", "2", [](auto &L) { return L.ImageAutoRotateMode == TDocImageAutoRotateMode::Right; }, true},
        {I, "CbAutoCrop", "0", "1", [](auto &L) { return L.ImageCropMode == TDocImageCropMode::Image; }, true},
        {I, "CbImageAlignH", "0", "2", [](auto &L) { return L.ImageAlignH == THorzRectAlign::Right; }, true},
        {I, "CbImageAlignV", "0", "1", [](auto &L) { return L.ImageAlignV == TVertRectAlign::Top; }, true},
        {I, "EdImageScale", "1.5", "2.5", [](auto &L) { return L.ImageScale == 2.5f; }, false},
        {I, "EdImageDeltaX", "0", "-0.5", [](auto &L) { return L.ImageDeltaX == -0.5f; }, false},
        {I, "EdImageDeltaY", "0", "0.3", [](auto &L) { return std::abs(L.ImageDeltaY - 0.3f) < 1e-6; }, false},
        {I, "EdFaceHeadHeight", "0.6", "0.45",
         [](auto &L) { return L.FaceParams == TFaceAlignParams{0.45, 0.35, 0.55}; }, false},
        {I, "EdFaceEyeLine", "0.35", "0.42", [](auto &L) { return L.FaceParams.EyeLine == 0.42; }, false},
        {I, "EdFaceCentre", "0.55", "0.3", [](auto &L) { return L.FaceParams.FaceCentre == 0.3; }, false},
        {I, "ChkFaceAlign", "on", "click", [](auto &L) { return !L.FaceAlign && L.FaceParams.EyeLine == 0.42; }, true},

        {K, "EdRotationRnd", "7", "10", [](auto &L) { return L.RotationRnd == 10; }, false},
        {K, "EdSizeRnd", "25", "20", [](auto &L) { return std::abs(L.SizeRnd - 0.2f) < 1e-6; }, false},
        {K, "CbCompAlignH", "3", "1", [](auto &L) { return L.CompAlignH == TComposerAlign::Leading; }, true},
        {K, "CbCompAlignV", "0", "3", [](auto &L) { return L.CompAlignV == TComposerAlign::Justify; }, true},
        {K, "EdSeparator", "-", "", [](auto &L) { return L.TextSeparator() == "_"; }, false},
        {K, "CbImageOrder", "3", "1", [](auto &L) { return L.ImageOrder == TDocCompImageOrder::Random; }, true},
        {K, "MemoComposite", "a.jpg\nb.jpg", "x.jpg\ny.jpg\n",
         [](auto &L) { return L.FilenameList == QStringList{"x.jpg", "y.jpg"}; }, false},

        {M, "EdTeamScale", "0.6", "0.8", [](auto &L) { return L.kxTB->TeamScale() == 0.8f; }, false},
        {M, "EdTeamHSpace", "-1.15", "2", [](auto &L) { return L.kxTB->TeamHSpace() == 2; }, false},
        {M, "EdTeamVSpace", "1.15", "3", [](auto &L) { return L.kxTB->TeamVSpace() == 3; }, false},
        {M, "EdTeamTilt", "0", "1", [](auto &L) { return L.kxTB->TeamTilt() == 1; }, false},
        {M, "ChkAutoSpaceH", "on", "click", [](auto &L) { return !L.kxTB->AutoSpaceH(); }, true},
        {M, "ChkAutoScale", "on", "click", [](auto &L) { return !L.kxTB->AutoScale(); }, true},
        {M, "CbTeamHAlignment", "1", "2", [](auto &L) { return L.kxTB->TeamHAlignment() == TTeamHAlignment::Right; }, true},
        {M, "CbTeamZOrder", "0", "3", [](auto &L) { return L.kxTB->TeamZOrder() == TTeamZorder::Mirrored; }, true},
        {M, "EdPerspectiveStrength", "0.98", "0.9", [](auto &L) { return L.kxTB->PerspectiveStrength() == 0.9f; }, false},
        {M, "EdPerspectiveSpread", "1", "1.2", [](auto &L) { return L.kxTB->PerspectiveSpread() == 1.2f; }, false},
        {M, "ChkAutoPlacement", "on", "click", [](auto &L) { return !L.kxTB->PresetsAutoActive(); }, true},
        {M, "CbPresets", "0", "2", [](auto &L) { return L.kxTB->Preset_Active() == 2; }, true},
        {M, "EdPresetN", "7", "5", [](auto &L) { return L.kxTB->Preset_N() == 5; }, false},
        {M, "EdTeamText", "HAVE FUN", "GO", [](auto &L) { return L.kxTB->TextModeText() == "GO"; }, false},
    };

    // One layer of each kind, made distinct. UpdateEffects builds the effects from the Effect
    // keys, which the ChkShadow and ChkReflection checks look up through Effects().
    QHash<TLayerType, TDocLayer *> layers;
    for (TLayerType kind : {R, T, C, I, K, M}) {
        layers[kind] = Add(kind);
        Distinct(*layers[kind]);
        layers[kind]->UpdateEffects();
    }
    // The selection changes only when the kind changes, so rows of one kind work on a panel loaded
    // once.
    TLayerType selected = TLayerType::None;
    for (const TRow &row : rows) {
        const std::string name = row.Control;
        TDocLayer &layer = *layers[row.Kind];
        if (selected != row.Kind) {
            Select({&layer});
            selected = row.Kind;
        }
        QWidget *w = Find(row.Control);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(Shown(w), row.Loaded) << name << " loads";
        // The snapshot count before the write, used to check that exactly one or zero snapshots
        // are taken.
        const int before = Snapshots();
        const QString value = row.Written;
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(w)) {
            spin->setValue(value.toDouble());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The editable font size box gets text, so the "2x" row can feed it text that is not a
            // number. Other combos get the index from the Written column.
            if (combo->isEditable())
                combo->setEditText(value);
            else
                combo->setCurrentIndex(value.toInt());
        } else if (auto *color = dynamic_cast<TPropColorButton *>(w)) {
            // The color button opens a color dialog. The scripted answer sets the written color
            // and confirms.
            Answer([value](TuDlgEx &ADlg) {
                ADlg.SetResultColor(TuStr::StrToAlphaColor(value, 0));
                ADlg.ClickButton(mrOk);
            });
            color->click();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            button->click();
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setText(value);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            memo->setPlainText(value);
        }
        // On failure, prints the layer's saved text to show what was actually written.
        EXPECT_TRUE(row.Field(layer)) << name << " writes " << row.Written << "\n" << layer.SaveToText(false).toStdString();
        EXPECT_EQ(Snapshots() - before, row.Snapshot ? 1 : 0) << name << " snapshot";
    }
}

// Typing in a number box records one undo step per visit to the field, and undo keeps the
// selection and reloads the panel.
TEST_F(PropEditor, TypingANumberIsOneUndoStepAndUndoKeepsTheSelection)
{
    TDocLayer *a = Add(TLayerType::Rectangle);
    Select({a});
    FView.UndoReset();
    auto *rotation = Find<QDoubleSpinBox>("EdRotation");
    rotation->setFocus();
    rotation->selectAll();
    // "45" arrives as "4" and then "45", but both keystrokes belong to one snapshot.
    QTest::keyClicks(rotation, "45");
    EXPECT_EQ(a->RotationAngle(), 45);
    EXPECT_EQ(FEditor->Selection().RotationAngle(), 45) << "the frame turns with the layer";
    EXPECT_EQ(Snapshots(), 1) << "\"45\" is one step, recorded as it is typed";
    QTest::keyClick(rotation, Qt::Key_Up); // the arrows go on with the same burst
    QTest::keyClick(rotation, Qt::Key_Up);
    // Two Up presses from 45 give 45.5, so each arrow step is 0.25.
    EXPECT_EQ(a->RotationAngle(), 45.5f);
    EXPECT_EQ(Snapshots(), 1);
    emit rotation->editingFinished(); // the field is left
    EXPECT_EQ(Snapshots(), 1);
    rotation->selectAll();
    // The second visit typing "60" takes a second snapshot, whose saved state is 45.5.
    QTest::keyClicks(rotation, "60");
    EXPECT_EQ(Snapshots(), 2) << "a new visit to the field is a new step";

    // Undo: the value before the burst, the layer still selected, the panel showing it.
    FView.Undo();
    // Undo keeps exactly one layer selected.
    ASSERT_EQ(FView.LayerSelectedCount(), 1);
    EXPECT_EQ(FView.GetLayers(0)->RotationAngle(), 45.5f);
    EXPECT_EQ(rotation->value(), 45.5);
    // The second undo returns to the state before the first burst, with the layer still selected
    // and the frame shown.
    FView.Undo();
    EXPECT_EQ(FView.GetLayers(0)->RotationAngle(), 0);
    EXPECT_EQ(rotation->value(), 0);
    EXPECT_TRUE(FView.GetLayers(0)->IsSelected());
    EXPECT_TRUE(FEditor->Selection().Visible());
    FView.Redo();
    EXPECT_EQ(rotation->value(), 45.5);
}

// Pressing Enter or Tab on a box that was not changed writes nothing to the layer in any unit.
TEST_F(PropEditor, AValueShownAndAppliedUnchangedWritesNothing)
{
    FView.SetDPI(300);
    // The pixel bounds 33, 47, 101 and 77 do not convert to round inches, cm or mm at 300 DPI. Any
    // write-back of the rounded shown value would move or resize the layer.
    TDocLayer *a = Add(R, {33, 47, 101, 77});
    a->SetRotationAngle(10);
    TDocLayer *b = Add(R, {400, 300, 200, 100});
    b->SetRotationAngle(20);
    for (TuUnits units : {TuUnits::Inch, TuUnits::CM, TuUnits::MM, TuUnits::Pixel}) {
        FView.SetUnits(units);
        Select({a});
        // Clears the history for each unit, so CanUndo reflects only that unit's keystrokes.
        FView.UndoReset();
        // Enter, Tab and a released key in every box that was not changed.
        for (const char *name : {"EdW", "EdH", "EdX", "EdY", "EdRotation", "EdOpacity"}) {
            auto *spin = Find<QDoubleSpinBox>(name);
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_Return);
            QTest::keyClick(spin, Qt::Key_Tab);
        }
        EXPECT_EQ(a->BoundsRect(), QRectF(33, 47, 101, 77)) << int(units);
        EXPECT_FALSE(FView.CanUndo()) << int(units);
    }
    // Several layers: Enter in Rotation copies nothing; a typed angle goes to both.
    Select({a, b});
    auto *rotation = Find<QDoubleSpinBox>("EdRotation");
    rotation->setFocus();
    // With two layers whose angles differ, Enter alone must not copy one angle onto the other.
    QTest::keyClick(rotation, Qt::Key_Return);
    EXPECT_EQ(a->RotationAngle(), 10);
    EXPECT_EQ(b->RotationAngle(), 20);
    rotation->selectAll();
    QTest::keyClicks(rotation, "30");
    EXPECT_EQ(a->RotationAngle(), 30);
    EXPECT_EQ(b->RotationAngle(), 30);
    EXPECT_EQ(a->BoundsRect(), QRectF(33, 47, 101, 77)) << "only the edited property is written";
}

TEST_F(PropEditor, WidthAndHeightNeverGoBelowOnePixel)
{
    FView.SetDPI(300);
    FView.SetUnits(TuUnits::Inch);
    TDocLayer *a = Add(R, {30, 30, 300, 600});
    Select({a});
    for (const char *name : {"EdW", "EdH"}) {
        auto *spin = Find<QDoubleSpinBox>(name);
        const QString what = name;
        spin->setFocus();
        spin->selectAll();
        QList<QSizeF> sizes;
        // Types "0.5" one character at a time and records the size after each. The intermediate
        // "0" and "0." must not shrink the layer below one pixel.
        for (const QChar c : QString("0.5")) {
            QTest::keyClicks(spin, c);
            sizes.append(a->BoundsRect().size());
        }
        for (const QSizeF &size : sizes)
            EXPECT_GE(std::min(size.width(), size.height()), 1) << what.toStdString();
        // At 300 DPI, 0.5 inch is 150 pixels.
        EXPECT_EQ(what == "EdW" ? a->Width() : a->Height(), 150) << "0.5 in at 300 DPI";
        spin->selectAll();
        // A typed 0 leaves the size as it was. For EdH, the width is still 150 from the first
        // pass, so the expected size is 150 by 150.
        QTest::keyClicks(spin, "0");
        QTest::keyClick(spin, Qt::Key_Tab);
        EXPECT_EQ(a->BoundsRect().size(), QSizeF(150, what == "EdW" ? 600 : 150));
        EXPECT_EQ(spin->text(), "0.50") << "the box shows the layer again";
    }
}

TEST_F(PropEditor, MemosAndTheFontSizeKeepWhatIsTyped)
{
    TDocLayer *text = Add(T);
    // The text holds a no-break space, a line separator and a CRLF. None of them may be changed on
    // load or when the memo writes back.
    const QString special = QString::fromUtf8("Anna\u00A0Zorn\u2028Klasse\r\n4b");
    text->Text = special;
    Select({text});
    FView.UndoReset();
    EXPECT_EQ(text->Text, special) << "loading writes nothing back";
    auto *memo = Find<QPlainTextEdit>("MemoText");
    memo->setFocus();
    // Puts the caret at the end so that the "!" is appended.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "!");
    EXPECT_EQ(text->Text, special + "!") << "no-break space and line separator stay";

    auto *size = Find<QComboBox>("CbFontSize");
    // Counts the items to check that Enter does not append the typed size to the list.
    const int items = size->count();
    size->setFocus();
    size->lineEdit()->selectAll();
    QTest::keyClicks(size, "7");
    QTest::keyClick(size, Qt::Key_Tab);
    EXPECT_EQ(size->currentText(), "7") << "no completion to 72";
    EXPECT_EQ(text->FontSize, 7);
    size->setFocus();
    size->lineEdit()->selectAll();
    QTest::keyClicks(size, "20");
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(text->FontSize, 20);
    EXPECT_EQ(size->count(), items) << "Enter adds nothing to the choices";
}

// Each layer kind shows its own set of tabs and opens on its first one. The help button then opens
// the property editor page at that tab's anchor.
TEST_F(PropEditor, TabsFollowTheLayerKindAndHelpOpensTheirAnchor)
{
    using P = TPropTab;
    const struct
    {
        TLayerType Kind;
        QList<TPropTab> Shown;
        TPropTab Active;
        const char *Anchor;
    } cases[] = {
        {R, {P::Fill, P::Stroke, P::Corners, P::Effects}, P::Fill, "propfill"},
        {TLayerType::Ellipse, {P::Fill, P::Stroke, P::Effects}, P::Fill, "propfill"},
        {T, {P::Text, P::Fill, P::Stroke, P::Effects}, P::Text, "proptext"},
        {C, {P::Code}, P::Code, "propcode"},
        {I, {P::File, P::Mode, P::Fill, P::Stroke, P::Effects}, P::File, "propimagefile"},
        {K, {P::Composite}, P::Composite, "propcomp"},
        {M, {P::Team}, P::Team, "propbasic"},
    };
    QUrl opened;
    // Records the URL that would be opened in the browser.
    TuBrowser::Override = [&](const QUrl &AUrl) {
        opened = AUrl;
        return true;
    };
    FEditor->HelpUrl = "https://help.example/";
    for (const auto &c : cases) {
        // Uses a fresh panel for each case, because the panel remembers the last chosen tab, as
        // the second half of this test shows.
        NewPanel();
        Select({Add(c.Kind)});
        QList<TPropTab> shown;
        // Collects the visible tabs in enum order, up to Notes.
        for (int t = 0; t <= int(P::Notes); ++t)
            if (FProp->TabVisible(P(t)))
                shown.append(P(t));
        EXPECT_EQ(shown, c.Shown) << TuLayoutText::EnumToStr(c.Kind).toStdString();
        EXPECT_EQ(FProp->ActiveTab(), c.Active) << TuLayoutText::EnumToStr(c.Kind).toStdString();
        Find<QToolButton>("BtnHelp")->click();
        // The help link is the base URL, then "help-kvdesigner-property-editor#", then the tab's
        // anchor.
        EXPECT_EQ(opened.toString(), QString("https://help.example/help-kvdesigner-property-editor#") + c.Anchor);
    }
    // Clears the override so that later tests do not use this lambda.
    TuBrowser::Override = nullptr;

    for (const QLabel *label : FProp->Page(P::Effects)->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains("further versions")) << "no note to ourselves";

    // The open tab stays open for the next layer that has it, also through the moment
    // without a selection that a click from one layer to another passes.
    TDocLayer *rect = Add(R);
    Select({rect});
    auto *tabs = Find<QTabWidget>("TabProps");
    // Effects is chosen while the rectangle is shown. The text layer also has Effects, so that tab
    // stays open. The code layer has only Code.
    tabs->setCurrentWidget(FProp->Page(P::Effects));
    Select({Add(T)});
    EXPECT_EQ(FProp->ActiveTab(), P::Effects);
    Select({Add(C)});
    EXPECT_EQ(FProp->ActiveTab(), P::Code);
    // Back on the rectangle, the panel opens Fill rather than Effects.
    Select({rect});
    EXPECT_EQ(FProp->ActiveTab(), P::Fill) << "the open tab is the one last chosen while it showed";

    // Nothing selected: the notes, only when there are some.
    FView.Notes = "Remember the\r\nschool name";
    // With nothing selected and notes present, the Notes tab shows the notes with \n line breaks,
    // and the size boxes are disabled and show 0.
    Select({});
    EXPECT_TRUE(FProp->TabVisible(P::Notes));
    EXPECT_EQ(FProp->ActiveTab(), P::Notes);
    EXPECT_EQ(Find<QPlainTextEdit>("MemoNotes")->toPlainText(), "Remember the\nschool name");
    EXPECT_FALSE(Find<QDoubleSpinBox>("EdW")->isEnabled());
    EXPECT_EQ(Find<QDoubleSpinBox>("EdW")->value(), 0);
    EXPECT_TRUE(Find<QPlainTextEdit>("MemoInfo")->toPlainText().isEmpty());
    FView.Notes.clear();
    // Selecting and then deselecting with no notes hides the whole tab widget.
    Select({rect});
    Select({});
    EXPECT_FALSE(tabs->isVisible());
}

TEST_F(PropEditor, ImageModeRowsFollowThePaintMode)
{
    TDocLayer *image = Add(I);
    Select({image});
    auto *mode = Find<QComboBox>("CbPaintMode");
    const struct
    {
        TBmpPaintMode Mode;
        bool Alignment, ScaleOffset;
    } cases[] = {
        {TBmpPaintMode::Stretch, false, false},
        {TBmpPaintMode::Inside, true, false},
        {TBmpPaintMode::Outside, true, false},
        {TBmpPaintMode::Scaled, false, true},
    };
    for (const auto &c : cases) {
        // Sets the combo by the enum's integer value, so the list order must match the enum.
        mode->setCurrentIndex(int(c.Mode));
        QWidget *page = FProp->Page(TPropTab::Mode);
        // Stretch shows neither row group. Inside and Outside show the alignment boxes. Scaled
        // shows the scale and offset boxes.
        EXPECT_EQ(Find("CbImageAlignH")->isVisibleTo(page), c.Alignment) << int(c.Mode);
        EXPECT_EQ(Find("EdImageScale")->isVisibleTo(page), c.ScaleOffset) << int(c.Mode);
        EXPECT_EQ(Find("EdImageDeltaY")->isVisibleTo(page), c.ScaleOffset) << int(c.Mode);
    }
}

// With several layers selected, the boxes show the union of their bounds, and a change is mapped
// onto each layer.
TEST_F(PropEditor, TwoLayersShowTheirUnionAndTakeEveryChange)
{
    TDocLayer *a = Add(R, {100, 200, 300, 100});
    TDocLayer *b = Add(R, {600, 250, 200, 400});
    a->Corners = TCorners{TCorner::TopLeft};
    b->Corners = AllCorners;
    b->Sides = TSides{TSide::Top};
    Select({a, b});
    EXPECT_EQ(Find<QDoubleSpinBox>("EdX")->value(), 100);
    EXPECT_EQ(Find<QDoubleSpinBox>("EdY")->value(), 200);
    // The union spans x from 100 to 800 and y from 200 to 650, which gives a width of 700 and a
    // height of 450.
    EXPECT_EQ(Find<QDoubleSpinBox>("EdW")->value(), 700);
    EXPECT_EQ(Find<QDoubleSpinBox>("EdH")->value(), 450);

    // Moving the union's left edge from 100 to 150 shifts both layers by 50.
    Find<QDoubleSpinBox>("EdX")->setValue(150);
    EXPECT_EQ(a->X(), 150);
    EXPECT_EQ(b->X(), 650);
    EXPECT_EQ(a->Y(), 200) << "only the typed coordinate moves";
    EXPECT_EQ(FEditor->Selection().Rect(), QRectF(150, 200, 700, 450));

    // Doubling the union width from 700 to 1400 about its left edge at 150 doubles A's width from
    // 300 to 600. B's offset of 500 becomes 1000, so B's x is 150 + 1000.
    Find<QDoubleSpinBox>("EdW")->setValue(1400);
    EXPECT_EQ(a->Width(), 600);
    EXPECT_EQ(b->X(), 150 + 2 * 500);

    // The opacity box is in percent, so 30 becomes 0.3 on each layer.
    Find<QDoubleSpinBox>("EdOpacity")->setValue(30);
    EXPECT_FLOAT_EQ(a->Opacity(), 0.3f);
    EXPECT_FLOAT_EQ(b->Opacity(), 0.3f);
    // The corner and side boxes still show the last single layer's values; they are
    // written only when one of them is changed, so each layer keeps its own.
    EXPECT_EQ(a->Corners, TCorners{TCorner::TopLeft});
    EXPECT_EQ(b->Corners, AllCorners);
    EXPECT_EQ(b->Sides, TSides{TSide::Top});
    // Clicking one side box writes the box's whole set to both layers, so their sets become equal.
    Find<QCheckBox>("ChkSideLeft")->click();
    EXPECT_EQ(a->Sides, b->Sides) << "a changed box writes the whole set to every selected layer";
}

TEST_F(PropEditor, PositionAndSizeInPageUnits)
{
    FView.SetDPI(300);
    FView.SetUnits(TuUnits::MM);
    // 300 pixels at 300 DPI is 1 inch, which is 25.40 mm.
    TDocLayer *a = Add(R, {118.2, 59.4, 300, 150});
    Select({a});
    auto *w = Find<QDoubleSpinBox>("EdW");
    EXPECT_EQ(w->decimals(), 2);
    EXPECT_EQ(w->text(), "25.40");
    // The shown X uses whole pixels: 118 / 300 × 25.4 ≈ 9.99, whereas 118.2 would give 10.01.
    EXPECT_EQ(Find<QDoubleSpinBox>("EdX")->text(), "9.99") << "118 whole pixels";
    w->setValue(50.8);
    // 50.8 mm is 2 inches, which is 600 pixels.
    EXPECT_EQ(a->Width(), 600);
    Find<QDoubleSpinBox>("EdY")->setValue(10);
    EXPECT_EQ(a->Y(), 118) << "10 mm are 118.11 pixels, taken whole";

    FView.SetUnits(TuUnits::Pixel);
    // In pixels the boxes show no decimals.
    EXPECT_EQ(w->decimals(), 0);
    EXPECT_EQ(w->text(), "600");
}

TEST_F(PropEditor, MemoTypingRepaintsLiveAndCommitsLater)
{
    TDocLayer *text = Add(T, {200, 200, 1200, 400});
    text->Fill.Color = 0xFF000000;
    Select({text});
    FView.UndoReset();
    // Grabs the canvas before typing, to compare it with the one after.
    QWidget *canvas = FEditor->ControlViewer()->viewport();
    const QImage before = canvas->grab().toImage();
    auto *memo = Find<QPlainTextEdit>("MemoText");
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, "WWWWWWWW");
    EXPECT_EQ(text->Text, "WWWWWWWW");
    EXPECT_NE(canvas->grab().toImage(), before) << "the page shows the typed text at once";
    EXPECT_EQ(Snapshots(), 0) << "typing takes no snapshot";
    // Changing a combo takes the snapshot. Undo reverts to the text from before typing, so the
    // typed text was not saved as a separate step.
    Find<QComboBox>("CbTextAlignH")->setCurrentIndex(1);
    EXPECT_EQ(Snapshots(), 1);
    FView.Undo();
    EXPECT_EQ(FView.GetLayers(0)->Text, "Text") << "the typed text went into the committed snapshot, not before it";
}

TEST_F(PropEditor, PlaceholderNamesAreOfferedAndInsertedAtTheCaret)
{
    // Entries with "=" offer the name before it, and entries without one offer the whole line.
    FView.Placeholders = "Class=5b\r\nSchool=Lincoln\r\nFilename\r\n";
    TDocLayer *text = Add(T);
    text->Text = "Group ";
    Select({text});
    auto *memo = Find<QPlainTextEdit>("MemoText");
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::End);
    // Puts the caret at the end, so the placeholder is inserted after "Group ".
    memo->setTextCursor(c);
    QStringList offered;
    // Scripts the list dialog to choose "Class" and records the names it offered.
    AnswerList("Class", &offered);
    const int before = Snapshots();
    Find<QToolButton>("BtnTextPlaceholder")->click();
    EXPECT_EQ(offered, (QStringList{"Class", "School", "Filename"}));
    // The chosen name is inserted in square brackets at the caret, as one undo step.
    EXPECT_EQ(text->Text, "Group [Class]");
    EXPECT_EQ(Snapshots(), before + 1);

    TDocLayer *image = Add(I);
    Select({image});
    // The image file name field takes the placeholder the same way.
    AnswerList("Filename");
    Find<QToolButton>("BtnFilePlaceholder")->click();
    EXPECT_EQ(image->FileName(), "[Filename]");

    Answer([](TuDlgEx &ADlg) { ADlg.ClickButton(mrCancel); });
    Find<QToolButton>("BtnFilePlaceholder")->click();
    EXPECT_EQ(image->FileName(), "[Filename]") << "Cancel inserts nothing";
}

TEST_F(PropEditor, FontPickerSelectsInstalledFontsIgnoringCase)
{
    TDocLayer *text = Add(T);
    text->FontName = "No Such Font";
    Select({text});
    auto *names = Find<QComboBox>("CbFontName");
    // A font name not in the installed list leaves the combo with no current item.
    EXPECT_EQ(names->currentIndex(), -1) << "a font that is not installed selects nothing";
    EXPECT_EQ(text->FontName, "No Such Font") << "loading does not change it";
    Answer([](TuDlgEx &ADlg) {
        // The dialog returns the name in another case. The layer stores the installed font's own
        // spelling.
        ADlg.ResultFontName = "LIBERATION SERIF";
        ADlg.ClickButton(mrOk);
    });
    Find<QToolButton>("BtnChooseFont")->click();
    EXPECT_EQ(text->FontName, "Liberation Serif");
}

TEST_F(PropEditor, BrowseAndImageDropFillTheFileName)
{
    TDocLayer *image = Add(I);
    Select({image});
    TDlgPickerRequest asked;
    // Records the file picker request and answers with a chosen path, so no real dialog is shown.
    TuDlgEx::SetPickerOverride([&](const TDlgPickerRequest &ARequest) {
        asked = ARequest;
        return TDlgPickerAnswer{true, "/photos/new.png"};
    });
    // The file name is set while the layer is selected. Deselecting and reselecting makes the
    // panel load it again.
    image->SetFileName("/photos/old.jpg");
    Select({});
    Select({image});
    Find<QToolButton>("BtnBrowseImage")->click();
    EXPECT_EQ(asked.Title, "Select Image File");
    // The picker receives only the file's base name.
    EXPECT_EQ(asked.FileName, "old.jpg");
    EXPECT_EQ(asked.Filter, "Image Files (*.jpg;*.png)|*.jpg;*.png");
    EXPECT_EQ(image->FileName(), "/photos/new.png");

    // Of the four dropped files, the GIF and the text file are skipped. The extensions match
    // regardless of case. The first accepted file becomes the file name, and all accepted files
    // form the list.
    DropFiles(Find("DropImage"), {"/p/a.GIF", "/p/b.JPEG", "/p/c.png", "/p/d.txt"});
    EXPECT_EQ(image->FileName(), "/p/b.JPEG");
    EXPECT_EQ(image->FilenameList, (QStringList{"/p/b.JPEG", "/p/c.png"}));
}

TEST_F(PropEditor, AnImageFileThatDoesNotDecodeIsReported)
{
    QTemporaryDir dir;
    QFile broken(dir.filePath("Broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A file with a .png name that holds 500 'x' bytes, which the image decoder cannot read.
    broken.write(QByteArray(500, 'x'));
    broken.close();
    TDocLayer *image = Add(I);
    Select({image});
    QString message;
    // Captures the message text and closes the report.
    Answer([&](TuDlgEx &ADlg) {
        message = ADlg.MessageText();
        ADlg.ClickButton(mrOk);
    });
    Find<QLineEdit>("EdFilename")->setText(broken.fileName());
    EXPECT_TRUE(message.contains("Broken.png")) << message.toStdString();
    // The name is kept even though the image cannot be decoded.
    EXPECT_EQ(image->FileName(), broken.fileName());
    FEditor->ControlViewer()->viewport()->repaint(); // the page shows the missing-image drawing
}

TEST_F(PropEditor, EditTilePreparesTheTilesAgainWhenConfirmed)
{
    QTemporaryDir dir;
    TDocLayer *composite = Add(K, {0, 0, 1200, 800});
    // Two photos, so the composite makes two tiles.
    composite->FilenameList = {KvTilesTest::WritePhoto(QDir(dir.path()), "Ann_Lee.jpg", qRgb(200, 30, 30)),
                               KvTilesTest::WritePhoto(QDir(dir.path()), "Bob_Day.jpg", qRgb(30, 30, 200))};
    Select({composite});
    FView.UndoReset();
    WaitForTiles(); // a new composite's tiles come without asking
    ASSERT_EQ(composite->TileBitmapList.size(), 2);
    // Keeps the key of the first tiles for comparison after Cancel and after OK.
    const QByteArray made = composite->TilesKey;
    QString title;
    Answer([&](TuDlgEx &ADlg) {
        title = ADlg.Title();
        ADlg.ClickButton(mrCancel);
    });
    Find<QToolButton>("BtnEditTile")->click();
    EXPECT_EQ(title, "Edit composite item");
    WaitForTiles();
    EXPECT_EQ(composite->TilesKey, made) << "Cancel changes nothing";

    // Selects the composite again before the second edit.
    Select({composite});
    Answer([](TuDlgEx &ADlg) { ADlg.ClickButton(mrOk); });
    Find<QToolButton>("BtnEditTile")->click();
    // Confirming the tile editor is one undo step.
    EXPECT_EQ(Snapshots(), 1);
    WaitForTiles();
    EXPECT_EQ(composite->TileBitmapList.size(), 2);
    EXPECT_FALSE(composite->TilesKey.isEmpty());
    EXPECT_NE(composite->TilesKey, made) << "made again from the edited tile and its preview";
}

TEST_F(PropEditor, AligningTheFaceWritesItsKeysOnlyWhileOnAndEachEditIsOneUndoStep)
{
    TDocLayer *image = Add(I);
    Select({image});
    FView.UndoReset();
    auto *check = Find<QCheckBox>("ChkFaceAlign");
    auto *head = Find<QDoubleSpinBox>("EdFaceHeadHeight");
    auto *eyes = Find<QDoubleSpinBox>("EdFaceEyeLine");
    EXPECT_FALSE(head->isVisibleTo(FProp->Page(TPropTab::Mode))) << "the shares show only while the option is on";
    // While the option is off, the layer's saved text has no Face keys.
    EXPECT_FALSE(image->SaveToText(false).contains("Face"));

    check->click();
    EXPECT_TRUE(head->isVisibleTo(FProp->Page(TPropTab::Mode)));
    EXPECT_EQ(Snapshots(), 1);
    // Turning the option on writes all four keys, with the default shares 0.5, 0.4 and 0.5.
    EXPECT_TRUE(image->SaveToText(false).contains(",FaceAlign=True,FaceHeadHeight=0.5,FaceEyeLine=0.4,FaceCentre=0.5"))
        << image->SaveToText(false).toStdString();
    head->setFocus();
    head->selectAll();
    QTest::keyClicks(head, "0.45");
    EXPECT_DOUBLE_EQ(image->FaceParams.HeadHeight, 0.45);
    EXPECT_EQ(Snapshots(), 2) << "a typed share is one step";
    eyes->setFocus();
    // Enter and Tab on the eye line box, which was not changed.
    QTest::keyClick(eyes, Qt::Key_Return);
    QTest::keyClick(eyes, Qt::Key_Tab);
    EXPECT_EQ(Snapshots(), 2) << "a share left as it was writes nothing";
    EXPECT_DOUBLE_EQ(image->FaceParams.EyeLine, 0.4);

    // The first undo reverts the typed head height. The second undo turns the option off again and
    // removes the Face keys.
    FView.Undo();
    EXPECT_DOUBLE_EQ(FView.GetLayers(0)->FaceParams.HeadHeight, 0.5);
    EXPECT_DOUBLE_EQ(head->value(), 0.5);
    FView.Undo();
    EXPECT_FALSE(FView.GetLayers(0)->FaceAlign);
    EXPECT_FALSE(FView.GetLayers(0)->SaveToText(false).contains("Face"));
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(head->isVisibleTo(FProp->Page(TPropTab::Mode)));
}

TEST_F(PropEditor, TheTilePhotoAlignsItsFaceInTheTileEditorAndTheTilesFollow)
{
    if (KvFaces::Portrait().isNull())
        GTEST_SKIP() << "the test portrait is missing (scripts/setup.sh)";
    KvFaces::TScopedCacheFolder cache;
    QTemporaryDir dir;
    // The face low and right in its photo: framed by it, the tile shows another part.
    const QString photo = dir.filePath("Ann_Lee.jpg");
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A 480 by 720 photo with the face placed off centre, so that framing by the face gives a
    // different tile than the plain crop.
    file.write(KvFaces::Jpeg(KvFaces::PortraitPhoto(QSize(480, 720), 1.2, QPointF(40, 300))));
    file.close();
    TDocLayer *composite = Add(K, {0, 0, 1200, 800});
    composite->FilenameList = {photo};
    Select({composite});
    FView.UndoReset();
    WaitForTiles();
    ASSERT_EQ(composite->TileBitmapList.size(), 1);
    const QImage plain = composite->TileBitmapList.first();

    bool shown = false;
    Answer([&](TuDlgEx &ADlg) {
        // The tile editor dialog contains its own document editor, with its own property panel.
        auto *nested = ADlg.Content()->findChild<TDocViewEditor *>();
        ASSERT_NE(nested, nullptr);
        TDocView &tile = nested->View();
        for (int i = 0; i < tile.LayerCount(); ++i)
            tile.GetLayers(i)->SetIsSelected(tile.GetLayers(i)->LayerType() == I);
        QApplication::processEvents();
        auto *check = nested->FormDocProp()->findChild<QCheckBox *>("ChkFaceAlign");
        auto *eyes = nested->FormDocProp()->findChild<QDoubleSpinBox *>("EdFaceEyeLine");
        ASSERT_TRUE(check && eyes);
        // Counts as offered only when the Mode tab is visible and the check box is visible on its
        // page.
        shown = static_cast<TFormDocProp *>(nested->FormDocProp())->TabVisible(TPropTab::Mode) &&
                check->isVisibleTo(nested->FormDocProp()->findChild<QWidget *>("TabMode"));
        check->click();
        eyes->setValue(0.35);
        ADlg.ClickButton(mrOk);
    });
    Find<QToolButton>("BtnEditTile")->click();
    EXPECT_TRUE(shown) << "the tile's photo offers the option";
    EXPECT_EQ(Snapshots(), 1);
    // The tile's layer text stored in the composite carries the face keys, including the edited
    // eye line of 0.35.
    EXPECT_TRUE(composite->CompositeTile.contains(",FaceAlign=True,FaceHeadHeight=0.5,FaceEyeLine=0.35,FaceCentre=0.5"))
        << composite->CompositeTile.toStdString();
    WaitForTiles();
    ASSERT_EQ(composite->TileBitmapList.size(), 1);
    EXPECT_NE(composite->TileBitmapList.first(), plain) << "the tile is made again, framed by the face";

    // Undo restores the earlier tile description, and the tile is made again the same as the plain
    // one.
    FView.Undo();
    WaitForTiles();
    ASSERT_EQ(FView.GetLayers(0)->TileBitmapList.size(), 1);
    EXPECT_EQ(FView.GetLayers(0)->TileBitmapList.first(), plain);
}

TEST_F(PropEditor, PhotosStoredRotatedAreToldOncePerDropWhileThePageIsNotUpright)
{
    QTemporaryDir dir;
    // Writes a 60 by 90 JPEG, adding an EXIF orientation tag when AExif is positive.
    const auto write = [&](const QString &AName, int AExif) {
        QImage image(60, 90, QImage::Format_RGB32);
        image.fill(qRgb(90, 120, 150));
        QFile file(dir.filePath(AName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray jpeg = KvFaces::Jpeg(image);
        file.write(AExif > 0 ? KvFaces::WithOrientation(jpeg, AExif) : jpeg);
        return file.fileName();
    };
    // Two photos carry tags 6 and 8, which the message must name. The plain photo and the one
    // tagged 1 must not appear in it.
    const QStringList photos{write("IMG_0042.JPG", 6), write("Plain.jpg", 0), write("Upright.jpg", 1),
                             write("IMG_0043.JPG", 8)};
    QStringList messages;
    // Every dialog shown is recorded and confirmed, so a second message in the same drop would
    // also be counted.
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        messages.append(ADlg.MessageText());
        ADlg.ClickButton(mrOk);
    });
    // Expects exactly one message for the drop. It must name the option and the two tagged files
    // and leave out the others. The list is then cleared for the next drop.
    const auto expectNamed = [&](const char *AWhere) {
        ASSERT_EQ(messages.size(), 1) << AWhere << ": one message for the drop";
        const QString &m = messages.first();
        EXPECT_TRUE(m.contains("\"Upright by the camera's tag\"")) << m.toStdString();
        EXPECT_TRUE(m.contains("IMG_0042.JPG (EXIF 6)") && m.contains("IMG_0043.JPG (EXIF 8)")) << m.toStdString();
        EXPECT_FALSE(m.contains("Plain.jpg") || m.contains("Upright.jpg")) << m.toStdString();
        messages.clear();
    };

    FView.AutoOrient = false;
    TDocLayer *composite = Add(K, {0, 0, 1200, 800});
    Select({composite});
    WaitForTiles();
    // Waits for the tiles before and after the drop, so the message raised during tile making is
    // counted.
    DropFiles(Find("DropComposite"), photos);
    WaitForTiles();
    QApplication::processEvents();
    expectNamed("composite");

    TDocLayer *image = Add(I, {1300, 0, 300, 400});
    Select({image});
    // The image layer reports the same files in one message.
    DropFiles(Find("DropImage"), photos);
    expectNamed("image layer");

    // Upright by the tag there is nothing to tell: the tiles are made again upright.
    FView.AutoOrient = true;
    DropFiles(Find("DropImage"), photos);
    Select({composite});
    DropFiles(Find("DropComposite"), photos);
    WaitForTiles();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(PropEditor, InputArrivingDuringTheRepaintIsNotLost)
{
    TDocLayer *text = Add(T);
    TDocLayer *other = Add(R, {1500, 1000, 300, 300});
    Select({text});
    auto *memo = Find<QPlainTextEdit>("MemoText");
    // Queued now, delivered while the first change repaints the page.
    QCoreApplication::postEvent(memo, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, {}, "b"));
    QCoreApplication::postEvent(memo, new QKeyEvent(QEvent::KeyRelease, Qt::Key_B, {}, "b"));
    memo->setPlainText("a");
    QApplication::processEvents();
    // The queued "b" lands at the caret, which is at the start after the text was set, so the
    // result is "ba".
    EXPECT_EQ(memo->toPlainText(), "ba");
    EXPECT_EQ(text->Text, "ba") << "the second keystroke reached the layer too";

    // A click on another layer during the repaint: the panel follows it afterwards.
    QTimer::singleShot(0, FProp, [&] {
        FView.SelectAll(false, false);
        other->SetIsSelected(true);
    });
    memo->setPlainText("c");
    QApplication::processEvents();
    EXPECT_EQ(text->Text, "c");
    // After the text is written, the panel reloads for the rectangle that was selected meanwhile.
    EXPECT_TRUE(FProp->TabVisible(TPropTab::Corners)) << "loaded from the rectangle selected meanwhile";
    EXPECT_EQ(Find<QDoubleSpinBox>("EdX")->value(), 1500);
}

TEST_F(PropEditor, TeamTabActsOnTheBuilder)
{
    QTemporaryDir dir;
    TDocLayer *team = Add(M, {100, 100, 1200, 300});
    Select({team});
    const QDir photos(dir.path());
    const QString a = KvTilesTest::WritePhoto(photos, "Ann.PNG", qRgb(200, 100, 100), QSize(40, 100));
    const QString c = KvTilesTest::WritePhoto(photos, "Cid.jpeg", qRgb(100, 100, 200), QSize(40, 100));
    // "Bob.gif" is skipped, and it was never written. The two photos are stored relative to the
    // program's folder.
    DropFiles(Find("DropTeam"), {a, photos.filePath("Bob.gif"), c});
    const QDir app(TuPath::GetAppPath());
    EXPECT_EQ(team->kxTB->FilenameList(), (QStringList{app.relativeFilePath(a), app.relativeFilePath(c)}))
        << "photos only, relative to the program's folder";
    EXPECT_EQ(team->kxTB->PersonCount(), 2) << "the builder resolves them against that folder";
    EXPECT_EQ(Find<QLabel>("LblPersonCount")->text(), "2");

    auto *presets = Find<QComboBox>("CbPresets");
    // Auto placement starts on, so the presets are disabled until it is switched off.
    EXPECT_FALSE(presets->isEnabled()) << "presets are for manual placement";
    Find<QCheckBox>("ChkAutoPlacement")->click();
    EXPECT_TRUE(presets->isEnabled());
    EXPECT_TRUE(Find<QDoubleSpinBox>("EdPresetN")->isEnabled());

    // Auto scale starts on. The click turns it off so that the slider's value is kept.
    Find<QCheckBox>("ChkAutoScale")->click(); // else the builder picks the scale itself
    // The slider is in hundredths, so 120 gives a scale of 1.2. The number box and the smart scale
    // slider follow it.
    Find<QSlider>("SlTeamScale")->setValue(120);
    EXPECT_FLOAT_EQ(team->kxTB->TeamScale(), 1.2f);
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>("EdTeamScale")->value(), 1.2) << "the editor shows the new scale";
    EXPECT_EQ(Find<QSlider>("SlTeamSmartScale")->value(), 120);

    Find<QToolButton>("BtnTeamFullSize")->click();
    // Full size makes the layer cover the whole page, which is 2400 by 1800.
    EXPECT_EQ(team->BoundsRect(), QRectF(0, 0, 2400, 1800));
    team->SetBounds(0, 0, 1200, 300);
    Find<QToolButton>("BtnTeamResetWH")->click();
    // Reset keeps the width of 1200 and takes the page's ratio, so the height is 1200 × 3/4 = 900.
    EXPECT_FLOAT_EQ(team->Height(), 900) << "the page's 4:3";

    // Clearing empties the file list, the person count and the files memo.
    Find<QToolButton>("BtnTeamClear")->click();
    EXPECT_TRUE(team->kxTB->FilenameList().isEmpty());
    EXPECT_EQ(team->kxTB->PersonCount(), 0);
    EXPECT_TRUE(Find<QPlainTextEdit>("MemoTeamFiles")->toPlainText().isEmpty());
}
