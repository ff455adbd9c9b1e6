/*
 * Holds the application-wide dialog builder and options list in two file-local owners.
 * CreateGlobals creates them and DestroyGlobals saves and releases them, and Exists tells which
 * state holds by checking the options pointer alone. LoadOpt reads the options file and fills in
 * defaults for keys that are missing. SaveOpt first proves the folder can be written, then writes
 * the file. The accessors clamp numeric options to their ranges, fill-in entries live under a
 * hashed key, and every read, create or write failure goes through ReportOnce, which speaks once
 * per file or folder per run.
 */
#include "app/AppGlobals.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <memory>

#include "app/StringListEx.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/core/Help.h"
#include "editor/dialogs/Dlg.h"
#include "global/Errors.h"
#include "global/File.h"
#include "global/Path.h"
#include "global/Str.h"

const QString TAppGlobals::CExportJpgQuality = QStringLiteral("ExportJpgQuality");
const QString TAppGlobals::CDashboardUrl = QStringLiteral("DashboardUrl");
const QString TAppGlobals::CRecentFiles = QStringLiteral("RecentFiles");
const QString TAppGlobals::CShowTeamLayer = QStringLiteral("ShowTeamLayer");
const QString TAppGlobals::CAutosaveSeconds = QStringLiteral("AutosaveSeconds");
const QString TAppGlobals::CWindowGeometry = QStringLiteral("WindowGeometry");
const QString TAppGlobals::CFillInPrefix = QStringLiteral("FillIn.");

namespace {

// Set by CreateGlobals and reset by DestroyGlobals; Dlg asserts that it is set.
std::unique_ptr<TuDlg> GDlg;
// Exists checks only this pointer, so the globals count as existing exactly while it is set.
std::unique_ptr<TStringListEx> GOpt;

// A function-local static, built on first use; its keys stay for the whole run, also across
// DestroyGlobals and a later CreateGlobals.
QSet<QString> &Reported()
{
    static QSet<QString> s;
    return s;
}

// On Windows and macOS the XDG location is ignored, so options and cache share one folder under
// shared documents; elsewhere config and cache get separate folders.
QString AppDataFolder(QStandardPaths::StandardLocation AXdgLocation)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    (void)AXdgLocation;
    return TuPath::Combine(TuPath::GetSharedDocumentsPath(), QStringLiteral("Kavora"));
#else
    return TuPath::Combine(QStandardPaths::writableLocation(AXdgLocation), QStringLiteral("Kavora"));
#endif
}

} // namespace

void TAppGlobals::CreateGlobals()
{
    // A second call keeps the options already in memory, so unsaved changes are not replaced by
    // the file's contents.
    if (Exists())
        return;
    GDlg = std::make_unique<TuDlg>(nullptr);
    GOpt = std::make_unique<TStringListEx>();
    // The file name must be set before LoadOpt, which reads from FFilename.
    GOpt->FFilename = OptionsFilename();
    LoadOpt();
}

void TAppGlobals::DestroyGlobals()
{
    if (!Exists())
        return;
    // Saved before the list is released, because nothing is left to save after reset.
    SaveOpt();
    GOpt.reset();
    GDlg.reset();
}

bool TAppGlobals::Exists()
{
    return GOpt != nullptr;
}

TuDlg &TAppGlobals::Dlg()
{
    Q_ASSERT(GDlg);
    return *GDlg;
}

TStringListEx &TAppGlobals::Opt()
{
    Q_ASSERT(GOpt);
    return *GOpt;
}

void TAppGlobals::LoadOpt()
{
    TStringListEx &opt = Opt();
    try {
        opt.LoadFromFile();
    } catch (const EKvError &e) {
        // The file name is the report key, and loading goes on, so the defaults below are applied
        // to whatever the list holds.
        ReportOnce(opt.FFilename,
                   QStringLiteral("The options file cannot be read; the program starts with its default settings."),
                   e.Message());
    }
    // Empty text counts as missing, so a line "ExportJpgQuality=" is replaced with 85.
    if (opt.GetValueStr(CExportJpgQuality).isEmpty())
        opt.SetValueInt(CExportJpgQuality, DefaultJpgQuality);
    if (opt.GetValueStr(CAutosaveSeconds).isEmpty())
        opt.SetValueInt(CAutosaveSeconds, DefaultAutosaveSeconds);
    // Present but empty means no fetching: only a missing line gets the address.
    if (opt.IndexOfName(CDashboardUrl) < 0)
        opt.SetValueStr(CDashboardUrl, DefaultDashboardUrl());
}

bool TAppGlobals::SaveOpt()
{
    TStringListEx &opt = Opt();
    // The folder is checked first, so a missing or read-only folder gets one message naming the
    // folder instead of a save error.
    if (!EnsureWritableFolder(QFileInfo(opt.FFilename).absolutePath(),
                              QStringLiteral("Your settings and recent files are not kept for the next start.")))
        return false;
    try {
        opt.SaveToFile();
        return true;
    } catch (const EKvError &e) {
        ReportOnce(opt.FFilename, QStringLiteral("The options cannot be saved."), e.Message());
        return false;
    }
}

QString TAppGlobals::OptionsFilename()
{
    return TuPath::Combine(AppDataFolder(QStandardPaths::GenericConfigLocation), QStringLiteral("Kavora.options"));
}

QString TAppGlobals::DashboardFilename()
{
    return TuPath::Combine(AppDataFolder(QStandardPaths::GenericCacheLocation), QStringLiteral("Kavora.dashboard"));
}

QString TAppGlobals::ThumbnailFolder()
{
    return TuPath::Combine(AppDataFolder(QStandardPaths::GenericCacheLocation), QStringLiteral("Thumbnails"));
}

QString TAppGlobals::LayoutFolder()
{
    return TuPath::Combine(TuPath::GetSharedDocumentsPath(), QStringLiteral("KvLayout"));
}

QString TAppGlobals::DefaultDashboardUrl()
{
    return TuHelp::MakerSite() + QStringLiteral("/wp-content/uploads/kavora.dashboard");
}

QString TAppGlobals::DashboardUrl()
{
    // Trimmed, so an entry of only spaces is empty and means no fetching.
    return Opt().GetValueStr(CDashboardUrl).trimmed();
}

int TAppGlobals::ExportJpgQuality()
{
    // A stored 5 gives 10 and 150 gives 100; a missing value gives DefaultJpgQuality through
    // GetValueIntDef.
    return qBound(10, Opt().GetValueIntDef(CExportJpgQuality, DefaultJpgQuality), 100);
}

int TAppGlobals::AutosaveSeconds()
{
    // A stored 0 stays 0 (off), a negative value becomes 0, and anything above 86400 becomes
    // 86400.
    return qBound(0, Opt().GetValueIntDef(CAutosaveSeconds, DefaultAutosaveSeconds), MaxAutosaveSeconds);
}

// The key is the prefix plus the first 16 hex digits of the SHA-1 of the UTF-8 path, so
// "A.KvLayout" and "a.KvLayout" get different keys.
QString TAppGlobals::FillInKey(const QString &ATemplate)
{
    // A path may hold "=" and differ from another only in letter case; its hash does not.
    return CFillInPrefix +
           QString::fromLatin1(QCryptographicHash::hash(ATemplate.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString TAppGlobals::FillInValues(const QString &ATemplate)
{
    // An empty template reads nothing, just as SetFillInValues stores nothing for it.
    if (ATemplate.isEmpty())
        return QString();
    try {
        // Undoes the Escape that SetFillInValues applied when storing.
        return TuStr::Unescape(Opt().GetValueStr(FillInKey(ATemplate)));
    } catch (const EKvError &) {
        // An entry edited by hand into nonsense is as good as none.
        return QString();
    }
}

void TAppGlobals::SetFillInValues(const QString &ATemplate, const QString &AValues)
{
    if (!ATemplate.isEmpty())
        Opt().SetValueStr(FillInKey(ATemplate), TuStr::Escape(AValues));
}

bool TAppGlobals::EnsureWritableFolder(const QString &AFolder, const QString &AConsequence)
{
    const QString shown = QDir::toNativeSeparators(AFolder);
    if (!TuFile::ForceDirectories(AFolder)) {
        // Keyed by the folder, so a folder that fails again in the same run is not reported twice.
        ReportOnce(AFolder, QStringLiteral("The folder %1 cannot be created.<BR>%2").arg(shown, AConsequence));
        return false;
    }
    // Permissions alone do not tell (read-only mounts, ACLs): try it.
    QTemporaryFile probe(TuPath::Combine(AFolder, QStringLiteral(".kavora-XXXXXX")));
    if (!probe.open()) {
        ReportOnce(AFolder, QStringLiteral("The folder %1 cannot be written.<BR>%2").arg(shown, AConsequence));
        return false;
    }
    return true;
}

void TAppGlobals::ReportOnce(const QString &AKey, const QString &AMessage, const QString &ADetail)
{
    // The key is marked even when nothing is shown, so a later report for the same key stays
    // silent.
    if (Reported().contains(AKey))
        return;
    Reported().insert(AKey);
    // A window of its own: the main window may not show yet (options read at start).
    if (Exists())
        TuErrorPresenter::Show(nullptr, AMessage, ADetail);
}
