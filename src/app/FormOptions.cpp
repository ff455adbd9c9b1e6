/*
 * Builds the settings page once, and ShowDialog then copies the options list into its controls,
 * shows the page in a dialog the caller supplies, and writes the controls back only when the user
 * confirms. The options list is held by reference, so it must outlive this widget. Each ShowDialog
 * reloads every control from the list, so edits left in a cancelled dialog do not come back the
 * next time.
 */
#include "app/FormOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StringListEx.h"
#include "editor/core/EditorSettings.h"
#include "editor/dialogs/Dlg.h"

namespace {

// Passed as the default when the quality option is read; the constructor's value is replaced by
// the stored or default value before each display.
constexpr int CJpgQualityFallback = 90;

} // namespace

TFormOptions::TFormOptions(TStringListEx &AOpt, QWidget *AParent) : QWidget(AParent), FOpt(AOpt)
{
    setObjectName(QStringLiteral("FormOptions"));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("OptionsTabs"));
    auto *common = new QWidget;
    common->setObjectName(QStringLiteral("TabCommon"));
    tabs->addTab(common, QStringLiteral("Common"));

    auto *grid = new QGridLayout(common);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    auto *label = new QLabel(QStringLiteral("Jpeg Quality (10-100)"));
    FSpinJpgQuality = new QSpinBox;
    FSpinJpgQuality->setObjectName(QStringLiteral("SpinJpgQuality"));
    FSpinJpgQuality->setRange(10, 100);
    // This value holds only until the first ShowDialog, which reloads it from the options.
    FSpinJpgQuality->setValue(TAppGlobals::DefaultJpgQuality);
    // Lays out one spin-box row: the label goes in column 0 and is made the spin box's buddy, so
    // its mnemonic focuses the box; the spin box goes in column 1; a grey, word-wrapped
    // explanation goes in column 2.
    auto addRow = [grid](int ARow, QLabel *ALabel, QSpinBox *ASpin, const QString &AExplanation,
                         const QString &AExplanationName) {
        ASpin->setMinimumWidth(90);
        ALabel->setBuddy(ASpin);
        auto *explanation = new QLabel(AExplanation);
        explanation->setObjectName(AExplanationName);
        explanation->setWordWrap(true);
        QPalette pal = explanation->palette();
        pal.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
        explanation->setPalette(pal);
        grid->addWidget(ALabel, ARow, 0);
        grid->addWidget(ASpin, ARow, 1);
        grid->addWidget(explanation, ARow, 2);
    };
    addRow(0, label, FSpinJpgQuality, QStringLiteral("Quality setting for created images, 100=best, 85=recommended"),
           QStringLiteral("LabelJpgQualityInfo"));
    FSpinAutosaveSeconds = new QSpinBox;
    FSpinAutosaveSeconds->setObjectName(QStringLiteral("SpinAutosaveSeconds"));
    FSpinAutosaveSeconds->setRange(0, TAppGlobals::MaxAutosaveSeconds);
    FSpinAutosaveSeconds->setValue(TAppGlobals::DefaultAutosaveSeconds);
    // At the minimum, 0, the box shows "Off" instead of the number.
    FSpinAutosaveSeconds->setSpecialValueText(QStringLiteral("Off"));
    addRow(1, new QLabel(QStringLiteral("Autosave (seconds, 0=off)")), FSpinAutosaveSeconds,
           QStringLiteral("How often unsaved work is copied for recovery after a crash, 60=recommended"),
           QStringLiteral("LabelAutosaveInfo"));
    FCheckTeamLayer = new QCheckBox(QStringLiteral("Offer team layers on the Layer tab"));
    FCheckTeamLayer->setObjectName(QStringLiteral("CheckTeamLayer"));
    grid->addWidget(FCheckTeamLayer, 2, 0, 1, 3);
    FCheckSnapping = new QCheckBox(QStringLiteral("Snap while moving"));
    FCheckSnapping->setObjectName(QStringLiteral("CheckSnapping"));
    auto *snapping = new QLabel(QStringLiteral("Layers snap to the page, other layers, guides and the grid; Alt held "
                                               "moves freely"));
    snapping->setWordWrap(true);
    QPalette muted = snapping->palette();
    muted.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    snapping->setPalette(muted);
    // Built by hand because addRow takes only a spin box; the check box spans columns 0 and 1, and
    // its explanation stays in column 2.
    grid->addWidget(FCheckSnapping, 3, 0, 1, 2);
    grid->addWidget(snapping, 3, 2);
    // Column 2 takes the spare width so explanations wrap there, and the stretch in row 4 keeps
    // the rows packed at the top.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
}

bool TFormOptions::ShowDialog(TuDlgEx &ADlg)
{
    // QSpinBox::setValue clamps to the range, so a stored 150 shows as 100 and, if confirmed, is
    // written back as 100.
    FSpinJpgQuality->setValue(FOpt.GetValueIntDef(TAppGlobals::CExportJpgQuality, CJpgQualityFallback));
    FSpinAutosaveSeconds->setValue(
        FOpt.GetValueIntDef(TAppGlobals::CAutosaveSeconds, TAppGlobals::DefaultAutosaveSeconds));
    FCheckTeamLayer->setChecked(FOpt.GetValueBoolDef(TAppGlobals::CShowTeamLayer, true));
    // Kept so that the comparison after OK uses the value that was shown.
    const bool snapping = FOpt.GetValueBoolDef(TEditorSettings::CSnapping, true);
    FCheckSnapping->setChecked(snapping);
    ADlg.MsgCancelOK(QStringLiteral("Application Settings|")).Embed(this, 1, 1, 1, 1).SizeToMainForm(80);
    // Cancel leaves every option untouched.
    if (!ADlg.Show())
        return false;
    // Both numbers are written on every confirm, even when unchanged.
    FOpt.SetValueInt(TAppGlobals::CExportJpgQuality, FSpinJpgQuality->value());
    FOpt.SetValueInt(TAppGlobals::CAutosaveSeconds, FSpinAutosaveSeconds->value());
    // Written only once it differs from what is in force, like a setting not yet touched.
    if (FCheckTeamLayer->isChecked() != FOpt.GetValueBoolDef(TAppGlobals::CShowTeamLayer, true))
        FOpt.SetValueBool(TAppGlobals::CShowTeamLayer, FCheckTeamLayer->isChecked());
    if (FCheckSnapping->isChecked() != snapping)
        FOpt.SetValueBool(TEditorSettings::CSnapping, FCheckSnapping->isChecked());
    return true;
}
