#pragma once
// What a click on a dashboard link does: a web address opens in the browser (http,
// https and mailto only); "#openrc#NAME" loads one of the embedded example templates
// and "#open#NAME" a layout file inside the program's folder, each after the question
// whether to discard the current document, and then opens the designer in standard
// mode. Anything else does nothing.
#include <QString>
#include <functional>
#include <memory>

class TDocView;
class TuDlg;

class TDashboardLinks
{
public:
    // AView is borrowed.
    explicit TDashboardLinks(TDocView &AView);
    ~TDashboardLinks();

    // Asks the question and reports what the loader could not read (separate windows).
    TuDlg &Dlg() const { return *FDlg; }

    // Opens the designer in standard mode after a template or file was loaded.
    std::function<void()> OnOpenDesigner;
    // Loads a layout file; by default the view's LoadFromFile.
    std::function<void(const QString &APath)> OnOpenFile;
    // Before a template is loaded (the shell forgets the current file name then).
    std::function<void()> OnTemplateLoading;
    // Why a link did nothing (developer panel).
    std::function<void(const QString &ANote)> OnNote;
    // The folder "#open#" names are relative to; the program's folder by default.
    QString AppPath;

    void LinkClick(const QString &AAnchor);

    // The resource of the embedded template ANAME (letter case ignored), or empty.
    static QString TemplateResource(const QString &AName);
    // The file AName inside AFolder, or empty when it would lie outside (by its text
    // or through a symbolic link). A file that does not exist keeps its plain path, so
    // the loader reports it.
    static QString ResolveOpenFile(const QString &AFolder, const QString &AName);

    static const QString CQuestion;

private:
    bool Confirmed();
    void Note(const QString &ANote) const;

    TDocView &FView;
    std::unique_ptr<TuDlg> FDlg;
};
