#pragma once
// What the application keeps from start to exit: one dialog builder shared by the
// application's own messages (without a host: separate windows) and the options list
// with its file; and where the application keeps its files.
//
// Folders: on Windows and macOS the options and the dashboard cache live in the shared
// documents folder\Kavora. Elsewhere the desktop's conventions hold: the options file
// is $XDG_CONFIG_HOME/Kavora/Kavora.options (~/.config), the cache
// $XDG_CACHE_HOME/Kavora/Kavora.dashboard (~/.cache). Layout pickers start in the
// (shared) documents folder + KvLayout.
#include <QString>

class TStringListEx;
class TuDlg;

class TAppGlobals
{
public:
    TAppGlobals() = delete;

    // Creates the dialog builder and the options list (with its file name), then
    // LoadOpt. Calling it again while the globals exist does nothing.
    static void CreateGlobals();
    // SaveOpt, then frees both; nothing when they do not exist.
    static void DestroyGlobals();
    static bool Exists();
    // Reads the options file; defaults for the keys that are missing. A file that
    // cannot be read is reported and the defaults stay.
    static void LoadOpt();
    // Writes the options file; false after telling the user why it could not.
    static bool SaveOpt();

    static TuDlg &Dlg();
    static TStringListEx &Opt();

    // Option keys.
    static const QString CExportJpgQuality;
    static const QString CDashboardUrl;
    static const QString CRecentFiles;
    static const QString CAutosaveSeconds;
    // "False" leaves team layers off the Layer tab; missing means "True".
    static const QString CShowTeamLayer;
    // The main window's size, position and maximised state (QWidget::saveGeometry, base64).
    static const QString CWindowGeometry;
    // Followed by a hash of the template's name: what "Fill in" entered for it.
    static const QString CFillInPrefix;
    static constexpr int DefaultJpgQuality = 85;
    static constexpr int DefaultAutosaveSeconds = 60;
    static constexpr int MaxAutosaveSeconds = 24 * 3600;

    static QString OptionsFilename();
    static QString DashboardFilename();
    // Pictures of the pages the home screen shows, kept beside the dashboard's cache.
    static QString ThumbnailFolder();
    static QString LayoutFolder();
    // The dashboard's address on the maker's server.
    static QString DefaultDashboardUrl();
    // The option DashboardUrl (empty: no fetching).
    static QString DashboardUrl();
    // The JPEG quality for created images, 10 to 100.
    static int ExportJpgQuality();
    // Seconds between recovery copies of unsaved work, 0 (off) to MaxAutosaveSeconds;
    // text that is no number gives the default.
    static int AutosaveSeconds();
    // What easy mode's "Fill in" entered for ATemplate (Name=Value lines), or empty;
    // kept in the options file.
    static QString FillInValues(const QString &ATemplate);
    static void SetFillInValues(const QString &ATemplate, const QString &AValues);
    static QString FillInKey(const QString &ATemplate);

    // Creates AFolder when missing; false after telling the user (once per folder and
    // run) that it cannot be created or written, with AConsequence.
    static bool EnsureWritableFolder(const QString &AFolder, const QString &AConsequence);
    // Tells the user once per run about AKey (a folder or file) with AMessage (the
    // error presenter), while the globals exist.
    static void ReportOnce(const QString &AKey, const QString &AMessage, const QString &ADetail = QString());
};
