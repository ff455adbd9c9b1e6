/*
 * Mediates between the designer's selection and the property controls in both directions. FromView
 * loads the controls from the selected layers while FFromViewActive is set, so the signals the
 * controls emit during the load apply nothing. ToView writes only the control that changed to
 * every selected layer while FToViewActive is set. The control factories send each control's
 * signals to Changed (apply, maybe snapshot) or Committed (snapshot, end of a burst), and FShown
 * holds what each control showed after the last load so that an unchanged value writes nothing.
 * Changes and reload requests that arrive while ToView runs are queued and replayed once it
 * returns.
 */
#include "editor/panels/FormDocProp.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/LayoutText.h"
#include "editor/canvas/HitTest.h"
#include "editor/core/DocViewSignals.h"
#include "editor/core/EditorServices.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/core/TilePreparation.h"
#include "editor/core/TileScheduler.h"
#include "editor/dialogs/Dlg.h"
#include "editor/dialogs/FormHtmlEditor.h"
#include "editor/dialogs/PlaceholderChoice.h"
#include "global/PhotoFiles.h"
#include "editor/panels/PropWidgets.h"
#include "global/Path.h"
#include "global/Str.h"
#include "placement/BmpTools.h"

namespace {

// Sets a flag for the life of the object, also when an error passes.
class TFlagGuard
{
public:
    // The destructor writes false rather than the earlier value, so two guards on one flag must
    // not nest: the inner one would clear the flag while the outer one still holds it.
    explicit TFlagGuard(bool &AFlag) : FFlag(AFlag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    // A reference: the guard must not outlive the object that owns the flag.
    bool &FFlag;
};

// HelpAnchor appends one fragment per tab to this prefix.
const QString CHelpPage = QStringLiteral("help-kvdesigner-property-editor#");

} // namespace

TFormDocProp::TFormDocProp(IEditorServices &AEditor, QWidget *AParent)
    : QWidget(AParent), FEditor(AEditor), FDlg(std::make_unique<TuDlg>())
{
    setObjectName(QStringLiteral("FormDocProp"));
    setFixedWidth(CWidth);
    // Controls report their first values while they are made; nothing is applied.
    std::optional<TFlagGuard> building(std::in_place, FFromViewActive);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    // BuildBasic creates FTabBasic, so it has to run before the widget is added to the column.
    BuildBasic();
    column->addWidget(FTabBasic);
    FTabProps = new QTabWidget;
    FTabProps->setObjectName(QStringLiteral("TabProps"));
    FTabProps->setUsesScrollButtons(true);
    FTabProps->setDocumentMode(true);
    column->addWidget(FTabProps, 1);
    column->addStretch(0);
    BuildFile();
    BuildMode();
    BuildText();
    BuildCode();
    BuildFill();
    BuildStroke();
    BuildCorners();
    BuildEffects();
    BuildComposite();
    BuildTeam();
    BuildNotes();
    FTabProps->setCurrentIndex(0);
    // Records the user's tab choice so ShowTabs can reopen it later. Switches made during a load
    // (FFromViewActive) and the Notes page are not recorded.
    connect(FTabProps, &QTabWidget::currentChanged, this, [this] {
        if (!FFromViewActive && ActiveTab() != TPropTab::Notes)
            FLastTab = ActiveTab();
    });
    // Clears FFromViewActive; otherwise the FromView call below would return at its own guard
    // check.
    building.reset();

    TDocViewSignals &hub = FEditor.Signals();
    // Both signals lead to a full reload. FromView refuses while either direction runs; during
    // ToView it only marks the reload as pending.
    connect(&hub, &TDocViewSignals::PropFromViewRequested, this, &TFormDocProp::FromView);
    connect(&hub, &TDocViewSignals::PropertiesChanged, this, &TFormDocProp::FromView);
    // Guarded turns a thrown std::exception from the drop into a message. The bool result of
    // DropOnCanvas is dropped here.
    connect(&hub, &TDocViewSignals::FilesDropped, this,
            [this](const QStringList &APaths, const QPointF &APoint) { Guarded([&] { DropOnCanvas(APaths, APoint); }); });
    FromView();
}

TFormDocProp::~TFormDocProp() = default;

TDocView &TFormDocProp::View() const
{
    return FEditor.View();
}

// Scans every layer in index order, so the list follows the view's layer order and first() is the
// lowest selected index. The list is empty when nothing is selected.
QList<TDocLayer *> TFormDocProp::SelectedLayers() const
{
    QList<TDocLayer *> layers;
    for (int i = 0; i < View().LayerCount(); ++i)
        if (View().GetLayers(i)->IsSelected())
            layers.append(View().GetLayers(i));
    return layers;
}

// --- tabs ----------------------------------------------------------------------------------

bool TFormDocProp::TabVisible(TPropTab ATab) const
{
    return FTabProps->isTabVisible(FTabProps->indexOf(Page(ATab)));
}

TPropTab TFormDocProp::ActiveTab() const
{
    // Loops over all tabs, Notes included. A current page that is hidden does not count. When
    // nothing matches, the result is Notes, the same as when the Notes page itself is current.
    for (int t = 0; t <= int(TPropTab::Notes); ++t)
        if (FTabProps->currentWidget() == FPages[t] && TabVisible(TPropTab(t)))
            return TPropTab(t);
    return TPropTab::Notes;
}

QString TFormDocProp::HelpAnchor() const
{
    // Corners, Team, Notes and any other tab share the basic anchor; for example Corners yields
    // the prefix followed by "propbasic".
    switch (ActiveTab()) {
    case TPropTab::File: return CHelpPage + QStringLiteral("propimagefile");
    case TPropTab::Mode: return CHelpPage + QStringLiteral("propimagemode");
    case TPropTab::Text: return CHelpPage + QStringLiteral("proptext");
    case TPropTab::Code: return CHelpPage + QStringLiteral("propcode");
    case TPropTab::Fill: return CHelpPage + QStringLiteral("propfill");
    case TPropTab::Stroke: return CHelpPage + QStringLiteral("propstroke");
    case TPropTab::Effects: return CHelpPage + QStringLiteral("propeffects");
    case TPropTab::Composite: return CHelpPage + QStringLiteral("propcomp");
    default: return CHelpPage + QStringLiteral("propbasic");
    }
}

void TFormDocProp::ShowTabs(const TDocLayer &ALayer)
{
    const TLayerType kind = ALayer.LayerType();
    // The four kinds that share the Effects, Stroke and Fill tabs.
    const bool shape = kind == TLayerType::Rectangle || kind == TLayerType::Ellipse || kind == TLayerType::Text ||
                       kind == TLayerType::Image;
    // The order matters: among tabs that go from hidden to shown, the last one in this list
    // becomes the candidate. Example: from nothing selected to an Image layer, Effects, Stroke,
    // Fill, Mode and File are newly shown, so File is the candidate.
    const struct
    {
        TPropTab Tab;
        bool Shown;
    } order[] = {
        {TPropTab::Effects, shape},
        {TPropTab::Corners, kind == TLayerType::Rectangle},
        {TPropTab::Stroke, shape},
        {TPropTab::Fill, shape},
        {TPropTab::Mode, kind == TLayerType::Image},
        {TPropTab::File, kind == TLayerType::Image},
        {TPropTab::Text, kind == TLayerType::Text},
        {TPropTab::Code, kind == TLayerType::Code},
        {TPropTab::Composite, kind == TLayerType::Composite},
        {TPropTab::Team, kind == TLayerType::Team},
    };
    // The tab last open stays open when the new kind has it too (a click from one layer
    // to another passes through "nothing selected", which hides every tab).
    QWidget *active = nullptr;
    // Notes is hidden first because it is shown only when nothing is selected.
    FTabProps->setTabVisible(FTabProps->indexOf(Page(TPropTab::Notes)), false);
    for (const auto &o : order) {
        const int index = FTabProps->indexOf(Page(o.Tab));
        const bool wasShown = FTabProps->isTabVisible(index);
        FTabProps->setTabVisible(index, o.Shown);
        if (o.Shown && !wasShown)
            active = Page(o.Tab);
    }
    // The remembered tab beats the newly shown candidate whenever the new kind also has it.
    if (FTabProps->isTabVisible(FTabProps->indexOf(Page(FLastTab))))
        active = Page(FLastTab);
    bool any = false;
    for (const auto &o : order)
        any = any || o.Shown;
    // A kind with no tab in the list hides the whole tab widget.
    FTabProps->setVisible(any);
    // When no tab was newly shown and the remembered one is hidden, active stays null and the
    // current page is left to QTabWidget.
    if (active && FTabProps->isTabVisible(FTabProps->indexOf(active))) {
        FTabProps->setCurrentWidget(active);
        // ShowTabs runs under FFromViewActive from FromView, so the currentChanged handler skipped
        // this switch; the remembered tab is updated here instead.
        FLastTab = ActiveTab();
    }
}

// --- the two directions ------------------------------------------------------------------------

void TFormDocProp::ShowNothingSelected()
{
    // Resetting the boxes below emits valueChanged; the guard keeps those signals from reaching
    // ToView.
    TFlagGuard guard(FFromViewActive);
    // The help icon in the tab bar's corner stays usable.
    for (int i = 0; i < FTabBasic->count(); ++i)
        FTabBasic->widget(i)->setEnabled(false);
    for (QDoubleSpinBox *spin : {FEdW, FEdH, FEdX, FEdY, FEdRotation, FEdOpacity})
        spin->setValue(0);
    FMemoInfo->clear();
    // The loop stops before Notes, so every property tab except Notes is hidden here.
    for (int t = 0; t < int(TPropTab::Notes); ++t)
        FTabProps->setTabVisible(FTabProps->indexOf(FPages[t]), false);
    // The Notes tab, and with it the whole tab widget, shows only when the view has notes.
    const bool notes = !View().Notes.isEmpty();
    FMemoNotes->setPlainText(View().Notes);
    FTabProps->setTabVisible(FTabProps->indexOf(Page(TPropTab::Notes)), notes);
    if (notes)
        FTabProps->setCurrentWidget(Page(TPropTab::Notes));
    FTabProps->setVisible(notes);
    RememberShown();
}

// The order of the checks matters. TPropColorButton is tested before QAbstractButton, so a color
// button is compared by its color and not by its checked state. An editable combo is compared by
// its text, a fixed one by its index.
QVariant TFormDocProp::Shown(const QObject *AControl)
{
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(AControl))
        return spin->value();
    if (const auto *combo = qobject_cast<const QComboBox *>(AControl))
        return combo->isEditable() ? QVariant(combo->currentText()) : QVariant(combo->currentIndex());
    if (const auto *color = dynamic_cast<const TPropColorButton *>(AControl))
        return color->Color();
    if (const auto *button = qobject_cast<const QAbstractButton *>(AControl))
        return button->isChecked();
    if (const auto *edit = qobject_cast<const QLineEdit *>(AControl))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(AControl))
        return MemoText(memo);
    if (const auto *slider = qobject_cast<const QSlider *>(AControl))
        return slider->value();
    // Any other control gives an invalid QVariant. Two invalid values compare equal, so such a
    // control with a remembered entry counts as unchanged.
    return {};
}

// Keys are every bound control plus the position boxes. Called at the end of each load so the next
// ToView compares against the loaded values.
void TFormDocProp::RememberShown()
{
    FShown.clear();
    for (auto it = FBindings.cbegin(); it != FBindings.cend(); ++it)
        FShown.insert(it.key(), Shown(it.key()));
    for (const QObject *control : std::as_const(FPositionControls))
        FShown.insert(control, Shown(control));
}

// Example: typing "a", Enter, "b" gives the raw text "a", U+2029, "b", which is returned as
// "a\nb".
QString TFormDocProp::MemoText(const QPlainTextEdit *AMemo)
{
    // The plain text would turn no-break spaces into spaces and line separators into
    // line feeds; the raw text keeps them and separates paragraphs by U+2029.
    QString text = AMemo->document()->toRawText();
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TFormDocProp::FromView()
{
    // A selection changed while ToView let pending events run is loaded afterwards.
    if (FToViewActive)
        FFromViewPending = true;
    if (FFromViewActive || FToViewActive)
        return;
    const QList<TDocLayer *> layers = SelectedLayers();
    if (layers.isEmpty()) {
        ShowNothingSelected();
        return;
    }
    {
        // The guard's scope ends before AdjustImageModeRows and AdjustTeamControls, which run with
        // both flags cleared.
        TFlagGuard guard(FFromViewActive);
        for (int i = 0; i < FTabBasic->count(); ++i)
            FTabBasic->widget(i)->setEnabled(true);
        SetDecimals();
        LoadPosition();
        // With several layers selected, only the enabled state and position are reloaded. The info
        // memo, the tabs and the bound controls keep what the previous load left, and
        // RememberShown records those values.
        if (layers.size() == 1) {
            const TDocLayer &layer = *layers.first();
            TStringList text;
            layer.SaveToSL(text, false);
            FMemoInfo->setPlainText(text.join(QLatin1Char('\n')));
            ShowTabs(layer);
            // Bindings without a Load function are skipped.
            for (const TBinding &b : std::as_const(FBindings))
                if (b.Load)
                    b.Load(layer);
        }
        RememberShown();
    }
    AdjustImageModeRows();
    AdjustTeamControls();
}

void TFormDocProp::ToView(QObject *ASender)
{
    if (FFromViewActive || FToViewActive)
        return;
    // The follow-up is decided inside the guard and acted on after it. A Reload run inside the
    // guard would be refused by FromView's own flag check.
    TAfter after = TAfter::Nothing;
    {
        TFlagGuard guard(FToViewActive);
        const QList<TDocLayer *> layers = SelectedLayers();
        // A control that shows what it was loaded with (Enter in an untouched box, a
        // rounded value in inches) writes nothing: only a change is applied, and only
        // the changed property, also to several layers.
        const auto shown = FShown.constFind(ASender);
        // A control with no remembered value always counts as changed. Example: width loaded as
        // 2.00 in, the user types 2.00 again, the variants are equal and nothing is written.
        const bool changed = shown == FShown.constEnd() || *shown != Shown(ASender);
        if (!layers.isEmpty() && changed) {
            // Stored before applying. A refused position value removes the entry again, so the
            // next value typed in that box is compared as new.
            FShown.insert(ASender, Shown(ASender));
            if (FPositionControls.contains(ASender) && !ApplyPosition(ASender))
                FShown.remove(ASender);
            const auto binding = FBindings.constFind(ASender);
            if (binding != FBindings.constEnd()) {
                after = binding->After;
                // Each selected layer gets the same Apply. Effects-type bindings also refresh the
                // effects of each layer.
                for (TDocLayer *layer : layers) {
                    if (binding->Apply)
                        binding->Apply(*layer);
                    if (after == TAfter::Effects)
                        layer->UpdateEffects();
                }
                // The selection is refreshed once, after all layers have been changed.
                if (after == TAfter::Selection)
                    FEditor.UpdateSelection(false);
            }
            FEditor.UpdateDocView();
        }
    }
    AdjustImageModeRows();
    AdjustTeamControls();
    // std::exchange clears the pending flag in every case; a Reload binding and a queued reload
    // lead to a single FromView.
    if (after == TAfter::Reload || std::exchange(FFromViewPending, false))
        FromView();
}

void TFormDocProp::SetDecimals()
{
    // Pixel units get whole numbers and every other unit two decimals; only the position and size
    // boxes follow this setting.
    const int decimals = View().Units() == TuUnits::Pixel ? 0 : 2;
    for (QDoubleSpinBox *spin : {FEdW, FEdH, FEdX, FEdY})
        spin->setDecimals(decimals);
}

void TFormDocProp::LoadPosition()
{
    const QRectF r = View().SelectionBounds();
    const auto units = [this](double APixels) {
        // Pixels are rounded before conversion; for example a left edge at 10.4 px loads as 10 in
        // pixel units.
        return TuBmpTools::PixelToUnits(float(std::nearbyint(APixels)), View().DPI(), View().Units());
    };
    FEdX->setValue(units(r.left()));
    FEdY->setValue(units(r.top()));
    FEdW->setValue(units(r.width()));
    FEdH->setValue(units(r.height()));
}

bool TFormDocProp::ApplyPosition(QObject *ASender)
{
    const QRectF old = View().SelectionBounds();
    QRectF r = old;
    // The static_cast relies on ToView calling this only for members of FPositionControls. Any box
    // other than X, Y or W is treated as the height.
    const auto *spin = static_cast<QDoubleSpinBox *>(ASender);
    const int pixels = TuBmpTools::UnitsToPixel(float(spin->value()), View().DPI(), View().Units());
    // A size under one pixel is a number still being typed ("0" of "0.5").
    if ((spin == FEdW || spin == FEdH) && pixels < 1)
        return false;
    // moveLeft and moveTop keep the size, while setWidth and setHeight keep the top-left corner.
    // Example: X from 10 to 12 px moves the rectangle by 2 px at the same width.
    if (spin == FEdX)
        r.moveLeft(pixels);
    else if (spin == FEdY)
        r.moveTop(pixels);
    else if (spin == FEdW)
        r.setWidth(pixels);
    else
        r.setHeight(pixels);
    // The layers are adjusted only when the rectangle actually changed; a value that converts to
    // the same pixels does nothing.
    if (r != old) {
        View().AdjustLayers(old, r, true);
        FEditor.UpdateSelection(false);
    }
    return true;
}

void TFormDocProp::AdjustImageModeRows()
{
    // The combo's index is taken as the paint mode value. The align row shows for Inside and
    // Outside, the scale and offset rows for Scaled, and the face rows follow the check box.
    const auto mode = TBmpPaintMode(FCbPaintMode->currentIndex());
    FModeRows->SetRowVisible(FRowImageAlign, mode == TBmpPaintMode::Inside || mode == TBmpPaintMode::Outside);
    FModeRows->SetRowVisible(FRowImageScale, mode == TBmpPaintMode::Scaled);
    FModeRows->SetRowVisible(FRowImageOffset, mode == TBmpPaintMode::Scaled);
    for (QWidget *row : std::as_const(FRowFaceParams))
        FModeRows->SetRowVisible(row, FChkFaceAlign->isChecked());
}

// --- change handling ------------------------------------------------------------------------

void TFormDocProp::Guarded(const std::function<void()> &AAction)
{
    // A file that does not decode or a stored effect value that does not read reaches
    // the user as a message, never the event loop.
    try {
        // Only std::exception is caught; anything else still propagates.
        AAction();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TFormDocProp::ShowError(const QString &AMessage)
{
    TuErrorPresenter::Show(this, AMessage);
}

// ASnapshot is false for per-keystroke signals (number boxes, line edits, memos) and true for
// discrete choices such as combos, check boxes and colors.
void TFormDocProp::Changed(QObject *ASender, bool ASnapshot)
{
    if (FFromViewActive)
        return;
    // The repaint of ToView lets pending input run; a control changed meanwhile is
    // applied once ToView is done instead of being lost to the guard.
    if (FToViewActive) {
        // Queued together with its snapshot flag and replayed in arrival order by the loop below.
        FPendingChanges.append({ASender, ASnapshot});
        return;
    }
    Guarded([&] {
        ToView(ASender);
        if (ASnapshot)
            Snapshot(ASender);
        // The loop drains changes queued while earlier replays ran. If one throws, Guarded stops
        // the loop and the clear below drops the rest.
        while (!FPendingChanges.isEmpty()) {
            const auto [sender, snapshot] = FPendingChanges.takeFirst();
            ToView(sender);
            if (snapshot)
                Snapshot(sender);
        }
    });
    FPendingChanges.clear();
}

void TFormDocProp::Snapshot(QObject *ASender)
{
    // Keystrokes and arrow clicks in one number box on one selection are one step.
    if (!qobject_cast<QAbstractSpinBox *>(ASender)) {
        View().UndoAdd();
        return;
    }
    // Key example: box EdW with two selected layers gives "EdW|" followed by both layers' Hash
    // values joined by "|". Another box or another selection gives a different key.
    QStringList key{ASender->objectName()};
    for (const TDocLayer *layer : SelectedLayers())
        key.append(layer->Hash);
    View().UndoAdd(key.join(QLatin1Char('|')));
}

void TFormDocProp::Committed(QObject *ASender, bool AEndBurst)
{
    // Skipped while either direction runs, so a load or a write never adds undo steps.
    if (FFromViewActive || FToViewActive)
        return;
    // A size left under one pixel was never applied: the box shows the layers again.
    if ((ASender == FEdW || ASender == FEdH) &&
        TuBmpTools::UnitsToPixel(float(static_cast<QDoubleSpinBox *>(ASender)->value()), View().DPI(), View().Units()) < 1) {
        // The position boxes are reloaded from the selection under the guard, so the reset does
        // not re-enter ToView, and the reloaded values are remembered for the next comparison.
        TFlagGuard guard(FFromViewActive);
        LoadPosition();
        RememberShown();
    }
    Snapshot(ASender);
    // Only editingFinished passes true. Arrow clicks and key releases leave the burst open.
    if (AEndBurst)
        View().UndoEndMerge();
}

void TFormDocProp::keyPressEvent(QKeyEvent *AEvent)
{
    // Enter in a field commits the field (its own handling did that); it does not
    // reach a dialog around the designer, which would close (the tile editor).
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        AEvent->accept();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

bool TFormDocProp::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The wheel scrolls the page; it changes a value only in the control being edited.
    if (AEvent->type() == QEvent::Wheel) {
        // Only an unfocused control loses the wheel; returning true keeps the event from reaching
        // it.
        if (auto *w = qobject_cast<QWidget *>(AWatched); w && !w->hasFocus()) {
            AEvent->ignore();
            return true;
        }
    }
    // Spin boxes: a released key applies and commits; so does a click on the arrows.
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(AWatched)) {
        // After a typed digit, valueChanged has already applied without a snapshot. This second
        // call finds the shown value unchanged, writes nothing and only adds the keyed snapshot.
        if (AEvent->type() == QEvent::KeyRelease)
            Changed(spin, true);
        else if (AEvent->type() == QEvent::MouseButtonRelease)
            Committed(spin);
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TFormDocProp::Bind(QObject *AControl, std::function<void(const TDocLayer &)> ALoad,
                        std::function<void(TDocLayer &)> AApply, TAfter AAfter)
{
    // QHash::insert replaces an earlier binding for the same control.
    FBindings.insert(AControl, TBinding{std::move(ALoad), std::move(AApply), AAfter});
}

void TFormDocProp::BindEffectCheck(QCheckBox *ACheck, const QString &AKey)
{
    Bind(
        ACheck,
        [ACheck, AKey](const TDocLayer &L) { ACheck->setChecked(TuStr::StrToBool(TStringList(L.Effect).Value(AKey), false)); },
        [ACheck, AKey](TDocLayer &L) {
            // Only AKey is rewritten; the other entries of the Effect text are kept.
            TStringList effect(L.Effect);
            effect.SetValue(AKey, TuStr::BoolToStr(ACheck->isChecked()));
            L.Effect = effect;
        },
        TAfter::Effects);
}

void TFormDocProp::BindEffectNumber(QDoubleSpinBox *ASpin, const QString &AKey, double AFactor, bool AInteger,
                                    double ADefault)
{
    Bind(
        ASpin,
        [=](const TDocLayer &L) {
            // A missing or unreadable value loads as ADefault. Example: a non-integer value 0.5
            // with AFactor 100 shows as 50, and a typed 40 is stored as 0.4.
            const double v = TuStr::StrToSingleUniversalDef(TStringList(L.Effect).Value(AKey), float(ADefault));
            ASpin->setValue(AInteger ? std::nearbyint(v) : v * AFactor);
        },
        [=](TDocLayer &L) {
            TStringList effect(L.Effect);
            const double v = ASpin->value() / AFactor;
            effect.SetValue(AKey, AInteger ? TuStr::IntToStr(qRound64(v)) : TuStr::FloatToStr(v));
            L.Effect = effect;
        },
        TAfter::Effects);
}

// --- controls -------------------------------------------------------------------------------------

QDoubleSpinBox *TFormDocProp::Spin(const QString &AName, double AMin, double AMax, double AStep, int ADecimals)
{
    auto *spin = new QDoubleSpinBox;
    spin->setObjectName(AName);
    spin->setRange(AMin, AMax);
    spin->setSingleStep(AStep);
    spin->setDecimals(ADecimals);
    // Keyboard tracking makes valueChanged fire on each keystroke, and each one applies through
    // Changed without a snapshot.
    spin->setKeyboardTracking(true);
    spin->setMinimumWidth(60);
    // StrongFocus keeps the wheel from focusing the box, so the event filter's focus test stops
    // wheel changes on unfocused boxes.
    spin->setFocusPolicy(Qt::StrongFocus);
    spin->installEventFilter(this);
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, spin] { Changed(spin, false); });
    connect(spin, &QDoubleSpinBox::editingFinished, this, [this, spin] { Committed(spin, true); });
    return spin;
}

QComboBox *TFormDocProp::Choice(const QString &AName, const QString &AItemsCommaText)
{
    auto *choice = new QComboBox;
    choice->setObjectName(AName);
    choice->addItems(TuStr::CommaTextToList(AItemsCommaText));
    choice->setMinimumWidth(60);
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setFocusPolicy(Qt::StrongFocus);
    choice->installEventFilter(this);
    // Every index change applies at once and adds a snapshot.
    connect(choice, &QComboBox::currentIndexChanged, this, [this, choice] { Changed(choice, true); });
    return choice;
}

QCheckBox *TFormDocProp::Check(const QString &AName, const QString &ACaption)
{
    auto *check = new QCheckBox(ACaption);
    check->setObjectName(AName);
    connect(check, &QCheckBox::toggled, this, [this, check] { Changed(check, true); });
    return check;
}

QLineEdit *TFormDocProp::Edit(const QString &AName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(AName);
    // Each keystroke applies without a snapshot; Return adds an unkeyed snapshot through
    // Committed.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { Changed(edit, false); });
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { Committed(edit); });
    return edit;
}

QPlainTextEdit *TFormDocProp::Memo(const QString &AName, bool AWordWrap, bool ASmallFont)
{
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(AName);
    memo->setLineWrapMode(AWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (ASmallFont) {
        QFont f = memo->font();
        f.setPointSize(9);
        memo->setFont(f);
    }
    // Memos apply on every text change and have no commit signal of their own; the actions that
    // fill them call Committed afterwards.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { Changed(memo, false); });
    return memo;
}

TPropColorButton *TFormDocProp::ColorButton(const QString &AName)
{
    auto *button = new TPropColorButton(AName);
    // The color changes only through ChooseColor, which applies with a snapshot; a cancelled
    // dialog changes nothing.
    connect(button, &QToolButton::clicked, this, [this, button] { ChooseColor(button); });
    return button;
}

QToolButton *TFormDocProp::Button(const QString &AName, const QString &ACaption, std::function<void()> AOnClick)
{
    auto *button = new QToolButton;
    button->setObjectName(AName);
    button->setText(ACaption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The action runs inside Guarded, so a thrown std::exception becomes a message.
    connect(button, &QToolButton::clicked, this, [this, AOnClick] { Guarded(AOnClick); });
    return button;
}

// --- actions ---------------------------------------------------------------------------------------

void TFormDocProp::ChooseColor(TPropColorButton *AButton)
{
    if (!FDlg->MsgCancelOK(QStringLiteral("Change color|")).InputColor(AButton->Color()).Show())
        return;
    AButton->SetColor(FDlg->ResultColor());
    Changed(AButton, true);
}

void TFormDocProp::InsertPlaceholder(QWidget *ATarget)
{
    // An empty name means nothing was chosen, and nothing is inserted.
    const QString name = TuPlaceholderChoice::Choose(*FDlg, TuStr::TextToLines(View().Placeholders));
    if (name.isEmpty())
        return;
    const QString reference = TuPlaceholderChoice::Reference(name);
    // The insertion emits a text change that applies the new text; Committed then adds an unkeyed
    // snapshot.
    if (auto *edit = qobject_cast<QLineEdit *>(ATarget))
        edit->insert(reference);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(ATarget))
        memo->insertPlainText(reference);
    ATarget->setFocus();
    Committed();
}

void TFormDocProp::BrowseImageFile()
{
    if (!FDlg->FileOpen(QStringLiteral("Select Image File"), FEdFilename->text(),
                        QStringLiteral("Image Files (*.jpg;*.png)|*.jpg;*.png"), QStringLiteral(".jpg")))
        return;
    // setText already applies through the line edit's textChanged; Committed adds the snapshot
    // before the orientation message.
    FEdFilename->setText(FDlg->ResultStr);
    Committed();
    TellTurned({FDlg->ResultStr});
}

void TFormDocProp::TellTurned(const QStringList &APhotos)
{
    // Said once for the photos given together, and only while it can be helped.
    if (View().AutoOrient)
        return;
    const QString message = TuTilePreparation::TurnedMessage(TuTilePreparation::TurnedPhotos(APhotos));
    if (!message.isEmpty())
        ShowError(message);
}

void TFormDocProp::ChooseFont()
{
    if (!FDlg->MsgCancelOK(QStringLiteral("Select font|")).InputFontName(FCbFontName->currentText()).Show())
        return;
    // The font name is matched case-insensitively; a name not in the list leaves the combo
    // unchanged.
    const int index = FCbFontName->findText(FDlg->ResultFontName, Qt::MatchFixedString);
    if (index >= 0)
        FCbFontName->setCurrentIndex(index);
}

void TFormDocProp::OpenTextEditor()
{
    auto editor = std::make_unique<TFormHtmlEditor>();
    editor->SetOptions({THtmlEditorOption::BtnsClipboard, THtmlEditorOption::BtnsStyle});
    QString text = MemoText(FMemoText);
    // The editor gets CRLF line ends, and its result is converted back to LF below.
    editor->Prepare(QString(), false, text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")), 12, QString(),
                    TuStr::ListToCommaText(TuStr::TextToLines(View().Placeholders)), QString(), QString());
    const QList<TDocLayer *> layers = SelectedLayers();
    // The preview shows only when the first selected layer is a text layer.
    if (!layers.isEmpty() && layers.first()->LayerType() == TLayerType::Text)
        editor->SetPreviewLayer(*layers.first());
    if (!FDlg->MsgOKCancel(QStringLiteral("Edit Text|"))
             .Embed(editor.get(), 1, 1, 1, 1)
             .InfoText(QString())
             .SizeToMainForm(80)
             .Show())
        return;
    FMemoText->setPlainText(editor->HtmlText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Committed();
}

void TFormDocProp::EditTile()
{
    // Only the first selected composite layer is edited, and the loop returns after it whatever
    // the result. The snapshot is added only when the edit reports a change.
    for (TDocLayer *layer : SelectedLayers()) {
        if (layer->LayerType() != TLayerType::Composite)
            continue;
        // The new tile layout makes the tiles stale: the designer prepares them.
        if (FEditor.EditCompositeTile(*layer))
            View().UndoAdd();
        return;
    }
}

void TFormDocProp::DropImageFiles(const QStringList &APaths)
{
    const QStringList photos = TuPhotoFiles::Accepted(APaths);
    if (photos.isEmpty())
        return;
    // The filename field gets the first accepted photo and the images memo all of them; both
    // setters apply through their controls' change signals.
    FEdFilename->setText(photos.first());
    FMemoImages->setPlainText(photos.join(QLatin1Char('\n')));
    Committed();
    TellTurned(photos);
}

void TFormDocProp::DropCompositeFiles(const QStringList &APaths)
{
    // Nothing usable dropped leaves the layer's photos as they are.
    const QStringList photos = TuPhotoFiles::Accepted(APaths);
    if (photos.isEmpty())
        return;
    FMemoComposite->setPlainText(photos.join(QLatin1Char('\n')));
    // A null layer sends the photos to every selected layer.
    FillComposite(photos, nullptr);
}

bool TFormDocProp::DropOnCanvas(const QStringList &APaths, const QPointF &APagePoint)
{
    // Only the composite layer under the drop point is filled. The result is false when there is
    // none or when no photos come out of the paths, and then nothing changes.
    TDocLayer *target = TuHitTest::CompositeAt(View(), APagePoint);
    if (!target)
        return false;
    const QStringList photos = TuPhotoFiles::Expanded(APaths);
    if (photos.isEmpty())
        return false;
    FillComposite(photos, target);
    return true;
}

void TFormDocProp::FillComposite(const QStringList &APhotos, TDocLayer *ALayer)
{
    // With no ALayer, FilenameList is set on every selected layer whatever its kind. The snapshot
    // and the reload follow, so the controls show the new list.
    if (ALayer)
        ALayer->FilenameList = APhotos;
    else
        for (TDocLayer *layer : SelectedLayers())
            layer->FilenameList = APhotos;
    View().UndoAdd();
    FromView();
    // Prepared behind the interface; the photos that would not read are told then.
    FEditor.Tiles().PhotosChanged();
}

void TFormDocProp::DropTeamFiles(const QStringList &APaths)
{
    const QDir app(TuPath::GetAppPath());
    // Existing lines are kept and the new photos are appended, written relative to the application
    // folder with native separators; for example "<app>/team/a.jpg" becomes "team/a.jpg" with the
    // platform's separators. Photos outside that folder get ".." parts.
    QStringList lines = TuStr::TextToLines(MemoText(FTeam.Files));
    for (const QString &photo : TuPhotoFiles::Accepted(APaths))
        lines.append(QDir::toNativeSeparators(app.relativeFilePath(photo)));
    FTeam.Files->setPlainText(lines.join(QLatin1Char('\n')));
    Committed();
}
