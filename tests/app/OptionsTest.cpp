// The options file across a run: created at the first exit, the settings dialog with
// its fallback, cancel and OK, and folders that cannot be written.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QStandardPaths>

#include "AppTestSupport.h"
#include "app/AppGlobals.h"
#include "app/FormOptions.h"
#include "app/StringListEx.h"
#include "editor/core/Help.h"

using KvAppTest::AppFixture;

namespace {

// Shows the settings dialog and answers it, after setting the spin box to ASetTo
// (when not 0); returns what the dialog showed first.
int RunSettings(TFormOptions &AForm, int AAnswer, int ASetTo, bool *AConfirmed)
{
    int shown = -1;
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        shown = AForm.SpinJpgQuality()->value();
        if (ASetTo)
            AForm.SpinJpgQuality()->setValue(ASetTo);
        QTimer::singleShot(0, &ADlg, [&ADlg, AAnswer] { ADlg.ClickButton(AAnswer); });
    });
    *AConfirmed = AForm.ShowDialog(TAppGlobals::Dlg());
    TuDlgEx::SetShownHook({});
    return shown;
}

} // namespace

class Options : public AppFixture
{
};

TEST_F(Options, FirstStartCreatesTheFileWithItsDefaultsAtExit)
{
    TAppGlobals::CreateGlobals();
    EXPECT_EQ(TAppGlobals::Opt().FFilename, OptionsFile());
    EXPECT_EQ(TAppGlobals::Opt().GetValueInt("ExportJpgQuality"), 85);
    EXPECT_EQ(TAppGlobals::DashboardFilename(), CacheFile());
    EXPECT_FALSE(QFile::exists(OptionsFile()));

    TFormOptions form(TAppGlobals::Opt());
    bool confirmed = true;
    EXPECT_EQ(RunSettings(form, mrCancel, 40, &confirmed), 85);
    EXPECT_FALSE(confirmed);
    // Cancel writes nothing, not even into the list.
    EXPECT_EQ(TAppGlobals::Opt().GetValueInt("ExportJpgQuality"), 85);
    EXPECT_FALSE(QFile::exists(OptionsFile()));

    TAppGlobals::DestroyGlobals();
    const QByteArray text = ReadAll(OptionsFile());
    EXPECT_TRUE(text.contains("ExportJpgQuality=85\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("DashboardUrl=" + TAppGlobals::DefaultDashboardUrl().toUtf8() + "\r\n"));
}

TEST_F(Options, SettingsShowNinetyForTextThatIsNoNumberAndStoreOnOK)
{
    WriteAll(OptionsFile(), "ExportJpgQuality=high\r\nDashboardUrl=\r\nOther=kept\r\n");
    TAppGlobals::CreateGlobals();
    // A present but empty address turns fetching off and stays so.
    EXPECT_EQ(TAppGlobals::DashboardUrl(), QString());
    TFormOptions form(TAppGlobals::Opt());
    bool confirmed = false;
    EXPECT_EQ(RunSettings(form, mrOk, 64, &confirmed), 90);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(TAppGlobals::Opt().GetValueStr("ExportJpgQuality"), "64");
    EXPECT_EQ(TAppGlobals::ExportJpgQuality(), 64);
    TAppGlobals::DestroyGlobals();
    EXPECT_EQ(ReadAll(OptionsFile()),
              "ExportJpgQuality=64\r\nDashboardUrl=\r\nOther=kept\r\nAutosaveSeconds=60\r\n");
}

TEST_F(Options, AutosaveSecondsReadWithTheirDefaultAndLimitsAndSetInTheSettings)
{
    const struct
    {
        QByteArray Line;
        int Seconds;
    } cases[] = {
        {"", 60}, {"AutosaveSeconds=15", 15}, {"AutosaveSeconds=0", 0}, {"AutosaveSeconds=-5", 0},
        {"AutosaveSeconds=often", 60}, {"AutosaveSeconds=999999", TAppGlobals::MaxAutosaveSeconds},
    };
    for (const auto &c : cases) {
        WriteAll(OptionsFile(), c.Line + "\r\n");
        TAppGlobals::CreateGlobals();
        EXPECT_EQ(TAppGlobals::AutosaveSeconds(), c.Seconds) << c.Line.constData();
        TAppGlobals::DestroyGlobals();
    }

    WriteAll(OptionsFile(), "AutosaveSeconds=15\r\n");
    TAppGlobals::CreateGlobals();
    TFormOptions form(TAppGlobals::Opt());
    int shown = -1;
    TuDlgEx::SetShownHook([&](TuDlgEx &ADlg) {
        shown = form.SpinAutosaveSeconds()->value();
        form.SpinAutosaveSeconds()->setValue(0);
        QTimer::singleShot(0, &ADlg, [&ADlg] { ADlg.ClickButton(mrOk); });
    });
    EXPECT_TRUE(form.ShowDialog(TAppGlobals::Dlg()));
    EXPECT_EQ(shown, 15);
    EXPECT_EQ(form.SpinAutosaveSeconds()->text(), "Off");
    EXPECT_EQ(TAppGlobals::AutosaveSeconds(), 0);
}

TEST_F(Options, AFolderThatCannotBeMadeIsReportedAndTheProgramGoesOn)
{
    // The configuration folder's parent is a file: nothing can be created below it.
    WriteAll(ConfigDir(), "not a folder");
    AnswerDialogs(mrOk);
    TAppGlobals::CreateGlobals();
    EXPECT_EQ(TAppGlobals::Opt().GetValueInt("ExportJpgQuality"), 85);
    EXPECT_FALSE(TAppGlobals::SaveOpt());
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("cannot be created")) << qPrintable(Asked[0]);
    // Reported once per run; the exit saves again without asking again.
    TAppGlobals::DestroyGlobals();
    EXPECT_EQ(Asked.size(), 1);
}

TEST_F(Options, LayoutPickersStartInTheDocumentsFolder)
{
    EXPECT_EQ(TAppGlobals::LayoutFolder(), DocumentsDir() + "/KvLayout");
    TuPath::SetSharedDocumentsPath(QString());
    EXPECT_TRUE(TAppGlobals::DefaultDashboardUrl().startsWith(TuHelp::MakerSite() + "/wp-content/uploads/"));
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    EXPECT_TRUE(TAppGlobals::LayoutFolder().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
#endif
}
