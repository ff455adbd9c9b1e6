// The property editor's Team tab: the team builder's settings, its picture list, the
// size buttons and the test panel. The builder arranges and the team library sizes
// and makes the samples; the tab only sets values.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QToolButton>
#include <cmath>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/core/EditorServices.h"
#include "editor/panels/FormDocProp.h"
#include "editor/panels/PropWidgets.h"
#include "global/Path.h"
#include "global/Str.h"
#include "placement/BmpTools.h"
#include "team/TeamSamples.h"
#include "team/TeamSizing.h"

namespace {

// Slider positions are the team scale times CSliderSteps, so scale 0.8 sits at 80. The sliders'
// range of 1 to 250 matches the scale spin box's 0.01 to 2.5.
constexpr int CSliderSteps = 100; // slider units per scale unit

} // namespace

// Builds the Team page's widgets, lays them out in rows, then binds each value control to a getter
// and setter pair of the team builder. Buttons, sliders and the test panel instead go through
// TeamButton, which acts on the first selected team layer only and adds an undo step.
void TFormDocProp::BuildTeam()
{
    TPropRows *rows = AddPage(TPropTab::Team, QStringLiteral("Team"), QStringLiteral("TabTeam"));
    auto *scale = Spin(QStringLiteral("EdTeamScale"), 0.01, 2.5, 0.01, 2);
    auto *spaceH = Spin(QStringLiteral("EdTeamHSpace"), -20, 20, 0.02, 2);
    auto *spaceV = Spin(QStringLiteral("EdTeamVSpace"), 0, 10, 0.02, 2);
    auto *tilt = Spin(QStringLiteral("EdTeamTilt"), -5, 5, 0.02, 2);
    auto *autoH = Check(QStringLiteral("ChkAutoSpaceH"), QStringLiteral("H-Spacing"));
    auto *autoV = Check(QStringLiteral("ChkAutoSpaceV"), QStringLiteral("V-Spacing"));
    auto *autoScale = Check(QStringLiteral("ChkAutoScale"), QStringLiteral("Scaling"));
    FTeam.AutoPlacement = Check(QStringLiteral("ChkAutoPlacement"), QStringLiteral("Auto Placement"));
    FTeam.Presets = new QComboBox;
    FTeam.Presets->setObjectName(QStringLiteral("CbPresets"));
    FTeam.Presets->setMinimumWidth(60);
    FTeam.Presets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    {
        // A temporary builder is made here only to read its preset list. Combo index i is later
        // passed to SetPreset_Active, so the item order must stay the order of PresetNames.
        TkxTB names; // the preset names are the builder's
        names.InitializePresets();
        FTeam.Presets->addItems(names.PresetNames);
    }
    // The preset combo is built by hand instead of through Choice, so its change signal is wired
    // to Changed here.
    connect(FTeam.Presets, &QComboBox::currentIndexChanged, this, [this] { Changed(FTeam.Presets, true); });
    auto *alignment = Choice(QStringLiteral("CbTeamHAlignment"), QStringLiteral("Left,Center,Right"));
    auto *zorder = Choice(QStringLiteral("CbTeamZOrder"), QStringLiteral("Alternating,RowLeft,RowRight,Mirrored"));
    // The upper limit follows the builder's MaxLoadedPersons. The setter below still rounds the
    // spin's double value to a whole number.
    FTeam.PresetN = Spin(QStringLiteral("EdPresetN"), 1, TkxTB::MaxLoadedPersons, 1, 0);
    auto *strength = Spin(QStringLiteral("EdPerspectiveStrength"), 0.75, 1, 0.01, 2);
    auto *spread = Spin(QStringLiteral("EdPerspectiveSpread"), 0.1, 1.5, 0.01, 2);

    rows->Row(QStringLiteral("Scale"), {scale});
    rows->Row(QStringLiteral("Spacing"), {TPropRows::Caption("H"), spaceH, TPropRows::Caption("V"), spaceV});
    rows->Row(QStringLiteral("Tilt"), {tilt});
    rows->Row(QStringLiteral("Automatic:"), {TPropRows::Grid({autoH, autoV, autoScale}, 2)});
    rows->Line({FTeam.AutoPlacement, FTeam.Presets});
    rows->Row(QStringLiteral("Horizontal alignment"), {alignment});
    rows->Row(QStringLiteral("Z-Order"), {zorder});
    rows->Row(QStringLiteral("Number of persons in 1st Row"), {FTeam.PresetN});
    rows->Row(QStringLiteral("Perspective Strength"), {strength});
    rows->Row(QStringLiteral("Perspective Spread"), {spread});

    // Sets the layer to the document's full width and height. UpdateSelection then makes the
    // selection frame follow the new bounds before TeamButton refreshes the controls and records
    // undo.
    auto *fullSize = Button(QStringLiteral("BtnTeamFullSize"), QStringLiteral("Full Size"), [this] {
        TeamButton([this](TDocLayer &L) {
            L.SetBounds(0, 0, View().Document()->Width(), View().Document()->Height());
            FEditor.UpdateSelection(false);
        });
    });
    auto *resetWH = Button(QStringLiteral("BtnTeamResetWH"), QStringLiteral("Reset W/H "), [this] {
        TeamButton([this](TDocLayer &L) {
            const TDocument &page = *View().Document();
            // The new layer size is computed by TuTeamSizing from the layer's current size and the
            // page size. The builder is then recalculated so the persons fit the resized layer.
            const QSizeF size = TuTeamSizing::PageRatioSize(QSizeF(L.Width(), L.Height()),
                                                            QSizeF(page.Width(), page.Height()));
            L.SetWidth(float(size.width()));
            L.SetHeight(float(size.height()));
            FEditor.UpdateSelection(false);
            L.kxTB->ReCalc(true, false);
        });
    });
    auto *fitH = Button(QStringLiteral("BtnTeamFitH"), QStringLiteral("Fit H"), [this] {
        TeamButton([](TDocLayer &L) {
            // Only the horizontal flag is passed, so only horizontal spacing is refitted. Fit V
            // below does the same for vertical spacing.
            L.kxTB->DoAutoSpace(true, false);
            L.kxTB->ReCalc(true, false);
        });
    });
    auto *fitV = Button(QStringLiteral("BtnTeamFitV"), QStringLiteral("Fit V"), [this] {
        TeamButton([](TDocLayer &L) {
            L.kxTB->DoAutoSpace(false, true);
            L.kxTB->ReCalc(true, false);
        });
    });
    auto *count = new QLabel;
    count->setObjectName(QStringLiteral("LblPersonCount"));
    // AdjustTeamControls static_casts FTeam.Count back to QLabel, so this field must keep holding
    // the QLabel made here.
    FTeam.Count = count;
    rows->Line({fullSize, resetWH, fitH, fitV});
    rows->Row(QStringLiteral("Persons"), {count});

    FTeam.Scale = new QSlider(Qt::Horizontal);
    FTeam.Scale->setObjectName(QStringLiteral("SlTeamScale"));
    FTeam.SmartScale = new QSlider(Qt::Horizontal);
    FTeam.SmartScale->setObjectName(QStringLiteral("SlTeamSmartScale"));
    // Both sliders share one range and one handler. The handler returns while FFromViewActive or
    // FToViewActive is set, so positions the code writes (in AdjustTeamControls or the Bind
    // getter) are not sent back as edits with their own undo steps.
    for (QSlider *slider : {FTeam.Scale, FTeam.SmartScale}) {
        // int(2.5 * 100) gives 250. The minimum of 1 keeps the scale at 0.01 or above, never 0.
        slider->setRange(1, int(2.5 * CSliderSteps));
        connect(slider, &QSlider::valueChanged, this, [this, slider](int AValue) {
            if (FFromViewActive || FToViewActive)
                return;
            // The smart slider also runs automatic spacing in both directions after setting the
            // scale. For example, position 120 sets scale 1.2 and then refits both spacings before
            // ReCalc.
            const bool smart = slider == FTeam.SmartScale;
            TeamButton([AValue, smart](TDocLayer &L) {
                L.kxTB->SetTeamScale(float(AValue) / CSliderSteps);
                if (smart)
                    L.kxTB->DoAutoSpace(true, true);
                L.kxTB->ReCalc(true, false);
            });
        });
    }
    rows->Row(QStringLiteral("Scale"), {FTeam.Scale});
    rows->Row(QStringLiteral("Smart scale"), {FTeam.SmartScale});

    FTeam.TextMode = Check(QStringLiteral("ChkTeamText"), QStringLiteral("Text:"));
    FTeam.Text = Edit(QStringLiteral("EdTeamText"));
    // The 25-letter limit is enforced here, and the placeholder text states the same limit.
    FTeam.Text->setMaxLength(25);
    FTeam.Text->setPlaceholderText(QStringLiteral("<type your Text here, max 25 letters>"));
    rows->Line({FTeam.TextMode, FTeam.Text});

    auto *drop = new TPropDropArea(QStringLiteral("DropTeam"),
                                   QStringLiteral("Drag and drop team member image files here (png or jpg)"));
    drop->setToolTip(TuPath::GetAppPath());
    connect(drop, &TPropDropArea::FilesDropped, this, [this](const QStringList &APaths) {
        // Dropped paths are handled inside Guarded, as TeamButton's actions are.
        Guarded([&] { DropTeamFiles(APaths); });
    });
    rows->Wide(drop);
    FTeam.Files = Memo(QStringLiteral("MemoTeamFiles"), false, true);
    FTeam.Files->setMinimumHeight(90);
    rows->Wide(FTeam.Files);
    // Unlike TeamButton, Clear acts on every selected team layer and skips other layer types. It
    // then empties the memo, redraws the view, refreshes the enabled states and count, and
    // commits.
    rows->Wide(Button(QStringLiteral("BtnTeamClear"), QStringLiteral("Clear"), [this] {
        for (TDocLayer *layer : SelectedLayers()) {
            if (layer->LayerType() != TLayerType::Team)
                continue;
            layer->kxTB->ClearFilenameList();
            layer->kxTB->RemoveAllPersons();
        }
        FTeam.Files->clear();
        FEditor.UpdateDocView();
        AdjustTeamControls();
        Committed();
    }));

    // The test panel acts on the first selected team layer.
    auto *tests = new QGroupBox(QStringLiteral("Test"));
    tests->setObjectName(QStringLiteral("GrpTeamTests"));
    auto *grid = new QGridLayout(tests);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    // Each test button is named "BtnTeamTest_" plus its caption, for example "BtnTeamTest_add 1".
    // It runs its action through TeamButton, so it affects only the first selected team layer.
    const auto test = [this](const char *ACaption, std::function<void(TDocLayer &)> AAction) {
        const QString caption = QString::fromLatin1(ACaption);
        return Button(QStringLiteral("BtnTeamTest_") + caption, caption,
                      [this, AAction] { TeamButton(AAction); });
    };
    // Returns an action that hands TryPageShape two callbacks. The first re-initialises the
    // document at AWidth by AHeight, converted from the view's units to pixels at its DPI. The
    // second processes pending events. For example, shape(4000, 1000) gives a 4:1 page.
    const auto shape = [this](float AWidth, float AHeight) {
        return [this, AWidth, AHeight](TDocLayer &L) {
            TuTeamSamples::TryPageShape(
                *L.kxTB,
                [&] {
                    const float dpi = View().DPI();
                    View().InitDocument(float(TuBmpTools::UnitsToPixel(AWidth, dpi, View().Units())),
                                        float(TuBmpTools::UnitsToPixel(AHeight, dpi, View().Units())), false, true);
                },
                [] { QCoreApplication::processEvents(); });
        };
    };
    QWidget *buttons[] = {
        test("add 1", [](TDocLayer &L) { TuTeamSamples::AddNext(*L.kxTB, 1); }),
        test("add 25", [](TDocLayer &L) { TuTeamSamples::AddFirst(*L.kxTB, 25); }),
        test("add 50", [](TDocLayer &L) { TuTeamSamples::AddNext(*L.kxTB, 50); }),
        test("del 1", [](TDocLayer &L) { TuTeamSamples::RemoveLast(*L.kxTB, 1, false); }),
        test("del 25", [](TDocLayer &L) { TuTeamSamples::RemoveLast(*L.kxTB, 25, true); }),
        test("del all", [](TDocLayer &L) { L.kxTB->RemoveAllPersons(); }),
        test("4:1", shape(4000, 1000)),
        test("1:4", shape(1000, 4000)),
        test("1:1", shape(1000, 1000)),
        test("ReCalc", [](TDocLayer &L) { L.kxTB->ReCalc(true, true); }),
    };
    // Buttons fill a five-column grid: index i goes to row i / 5, column i % 5. So "4:1" (i = 6)
    // lands in row 1, column 1, and the ten buttons fill rows 0 and 1.
    int i = 0;
    for (QWidget *b : buttons) {
        grid->addWidget(b, i / 5, i % 5);
        ++i;
    }
    FTeam.HiRes = new QCheckBox(QStringLiteral("HiRes"));
    FTeam.HiRes->setObjectName(QStringLiteral("ChkTeamHiRes"));
    FTeam.Normalize = new QCheckBox(QStringLiteral("Normalize"));
    FTeam.Normalize->setObjectName(QStringLiteral("ChkTeamNormalize"));
    // Normalize starts checked before any layer is read; the HiRes Bind getter overwrites it from
    // the first layer.
    FTeam.Normalize->setChecked(true);
    // Row 2 sits below the two button rows. HiRes spans columns 0–1 and Normalize spans columns
    // 2–4.
    grid->addWidget(FTeam.HiRes, 2, 0, 1, 2);
    grid->addWidget(FTeam.Normalize, 2, 2, 1, 3);
    // These handlers check only FFromViewActive, so the Bind getter's setChecked calls during
    // FromView do not push values back into the builder.
    connect(FTeam.HiRes, &QCheckBox::toggled, this, [this](bool AOn) {
        if (!FFromViewActive)
            TeamButton([AOn](TDocLayer &L) { L.kxTB->SetHires(AOn); });
    });
    connect(FTeam.Normalize, &QCheckBox::toggled, this, [this](bool AOn) {
        if (!FFromViewActive)
            TeamButton([AOn](TDocLayer &L) { L.kxTB->SetNormalizeSize(AOn); });
    });
    rows->Wide(tests);

    // Every control acts on every selected team layer; the builder recalculates itself.
    const auto team = [](TDocLayer &L) -> TkxTB * { return L.LayerType() == TLayerType::Team ? L.kxTB.get() : nullptr; };
    // Binds a spin box through two member pointers. The getter copies the builder's float into the
    // spin, and the setter narrows the spin's double to float for each team layer.
    const auto bindSpin = [this, team](QDoubleSpinBox *ASpin, float (TkxTB::*AGet)() const, void (TkxTB::*ASet)(float)) {
        Bind(
            ASpin, [ASpin, AGet](const TDocLayer &L) { ASpin->setValue((L.kxTB.get()->*AGet)()); },
            [ASpin, ASet, team](TDocLayer &L) {
                if (TkxTB *tb = team(L))
                    (tb->*ASet)(float(ASpin->value()));
            });
    };
    bindSpin(scale, &TkxTB::TeamScale, &TkxTB::SetTeamScale);
    bindSpin(spaceH, &TkxTB::TeamHSpace, &TkxTB::SetTeamHSpace);
    bindSpin(spaceV, &TkxTB::TeamVSpace, &TkxTB::SetTeamVSpace);
    bindSpin(tilt, &TkxTB::TeamTilt, &TkxTB::SetTeamTilt);
    bindSpin(strength, &TkxTB::PerspectiveStrength, &TkxTB::SetPerspectiveStrength);
    bindSpin(spread, &TkxTB::PerspectiveSpread, &TkxTB::SetPerspectiveSpread);
    // Same as bindSpin for check boxes, but also passes a TAfter value. The automatic-spacing and
    // scaling checks use Nothing, while AutoPlacement uses Reload.
    const auto bindCheck = [this, team](QCheckBox *ACheck, bool (TkxTB::*AGet)() const, void (TkxTB::*ASet)(bool),
                                        TAfter AAfter) {
        Bind(
            ACheck, [ACheck, AGet](const TDocLayer &L) { ACheck->setChecked((L.kxTB.get()->*AGet)()); },
            [ACheck, ASet, team](TDocLayer &L) {
                if (TkxTB *tb = team(L))
                    (tb->*ASet)(ACheck->isChecked());
            },
            AAfter);
    };
    bindCheck(autoH, &TkxTB::AutoSpaceH, &TkxTB::SetAutoSpaceH, TAfter::Nothing);
    bindCheck(autoV, &TkxTB::AutoSpaceV, &TkxTB::SetAutoSpaceV, TAfter::Nothing);
    bindCheck(autoScale, &TkxTB::AutoScale, &TkxTB::SetAutoScale, TAfter::Nothing);
    bindCheck(FTeam.AutoPlacement, &TkxTB::PresetsAutoActive, &TkxTB::SetPresetsAutoActive, TAfter::Reload);
    // The box is checked exactly when the mode is Text. Unchecking it always writes Normal.
    Bind(
        FTeam.TextMode, [this](const TDocLayer &L) { FTeam.TextMode->setChecked(L.kxTB->TeamMode() == TTeamMode::Text); },
        [this, team](TDocLayer &L) {
            if (TkxTB *tb = team(L))
                tb->SetTeamMode(FTeam.TextMode->isChecked() ? TTeamMode::Text : TTeamMode::Normal);
        },
        TAfter::Reload);
    Bind(
        FTeam.Presets, [this](const TDocLayer &L) { FTeam.Presets->setCurrentIndex(L.kxTB->Preset_Active()); },
        [this, team](TDocLayer &L) {
            // An index of -1 (an empty combo or no current item) is skipped, so no negative preset
            // index reaches the builder.
            if (TkxTB *tb = team(L); tb && FTeam.Presets->currentIndex() >= 0)
                tb->SetPreset_Active(FTeam.Presets->currentIndex());
        });
    Bind(
        FTeam.PresetN, [this](const TDocLayer &L) { FTeam.PresetN->setValue(L.kxTB->Preset_N()); },
        [this, team](TDocLayer &L) {
            if (TkxTB *tb = team(L))
                tb->SetPreset_N(int(std::nearbyint(FTeam.PresetN->value())));
        });
    // The combo index maps directly onto the enum, so the item order Left, Center, Right must
    // match TTeamHAlignment's order. The Z-order combo below relies on the same rule.
    Bind(
        alignment, [alignment](const TDocLayer &L) { alignment->setCurrentIndex(int(L.kxTB->TeamHAlignment())); },
        [alignment, team](TDocLayer &L) {
            if (TkxTB *tb = team(L))
                tb->SetTeamHAlignment(TTeamHAlignment(alignment->currentIndex()));
        });
    Bind(
        zorder, [zorder](const TDocLayer &L) { zorder->setCurrentIndex(int(L.kxTB->TeamZOrder())); },
        [zorder, team](TDocLayer &L) {
            if (TkxTB *tb = team(L))
                tb->SetTeamZOrder(TTeamZorder(zorder->currentIndex()));
        });
    Bind(
        FTeam.Text,
        [this](const TDocLayer &L) {
            // Comparing first avoids calling setText while the user types. QLineEdit::setText
            // moves the cursor to the end and clears the undo history.
            if (FTeam.Text->text() != L.kxTB->TextModeText())
                FTeam.Text->setText(L.kxTB->TextModeText());
        },
        [this, team](TDocLayer &L) {
            // The first selected layer only.
            if (SelectedLayers().value(0) == &L)
                if (TkxTB *tb = team(L))
                    tb->SetTextModeText(FTeam.Text->text());
        });
    Bind(
        FTeam.Files,
        [this](const TDocLayer &L) {
            // The file list is shown one name per line. Setting the text only when it differs
            // keeps the caret and scroll position while the memo is being edited.
            const QString text = L.kxTB->FilenameList().join(QLatin1Char('\n'));
            if (MemoText(FTeam.Files) != text)
                FTeam.Files->setPlainText(text);
        },
        [this, team](TDocLayer &L) {
            // The memo is split back into lines, and the builder is written only when the list
            // actually differs.
            const QStringList lines = TuStr::TextToLines(MemoText(FTeam.Files));
            if (TkxTB *tb = team(L); tb && lines != tb->FilenameList())
                tb->SetFilenameList(lines);
        });
    // The setter is null, so this binding only reads from the layer; the sliders write through
    // their own handler. Both sliders show the same scale, so 1.25 puts both at 125.
    Bind(FTeam.Scale, [this](const TDocLayer &L) {
        FTeam.Scale->setValue(int(std::lround(L.kxTB->TeamScale() * CSliderSteps)));
        FTeam.SmartScale->setValue(int(std::lround(L.kxTB->TeamScale() * CSliderSteps)));
    }, nullptr);
    // One binding refreshes both test-panel checks; they write through their own toggled handlers.
    Bind(FTeam.HiRes, [this](const TDocLayer &L) {
        FTeam.HiRes->setChecked(L.kxTB->Hires());
        FTeam.Normalize->setChecked(L.kxTB->NormalizeSize());
    }, nullptr);
}

// The preset combo and count are enabled only while auto placement is off. The person count and
// slider positions come from the first selected layer. If that layer is not a team layer, they
// keep their old values.
void TFormDocProp::AdjustTeamControls()
{
    const bool manual = !FTeam.AutoPlacement->isChecked();
    FTeam.Presets->setEnabled(manual);
    FTeam.PresetN->setEnabled(manual);
    const TDocLayer *first = SelectedLayers().value(0);
    if (!first || first->LayerType() != TLayerType::Team)
        return;
    static_cast<QLabel *>(FTeam.Count)->setText(QString::number(first->kxTB->PersonCount()));
    // The sliders follow the scale; their own change handling ignores this.
    const bool wasActive = FFromViewActive;
    FFromViewActive = true;
    FTeam.Scale->setValue(int(std::lround(first->kxTB->TeamScale() * CSliderSteps)));
    FTeam.SmartScale->setValue(int(std::lround(first->kxTB->TeamScale() * CSliderSteps)));
    FFromViewActive = wasActive;
}

// Picks the first selected layer that is a team layer, which need not be the first selected layer.
// With none selected, nothing runs and no undo step is added. Otherwise, inside Guarded, it
// applies the action, reloads the controls with FromView, redraws, and records undo.
void TFormDocProp::TeamButton(const std::function<void(TDocLayer &)> &AAction)
{
    TDocLayer *first = nullptr;
    for (TDocLayer *layer : SelectedLayers())
        if (layer->LayerType() == TLayerType::Team) {
            first = layer;
            break;
        }
    if (!first)
        return;
    Guarded([&] {
        // The action runs before FromView so the controls show its result. UndoAdd comes last so
        // it records the finished state.
        AAction(*first);
        FromView();
        FEditor.UpdateDocView();
        View().UndoAdd();
    });
}
