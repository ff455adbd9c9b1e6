#pragma once
// What a click on a dashboard link does: a web address opens in the browser (http,
// https and mailto only); "#openrc#NAME" loads one of the embedded example templates
// and "#open#NAME" a layout file inside the program's folder, each once the current
// document may go (the shell asks whether to save its changes), and then opens the
// designer in standard mode. Anything else does nothing.
#include <QString>
#include <functional>

#include "document/DocViewFile.h"

class QIODevice;

class TDashboardLinks
{
public:
    // Whether the current document may be replaced; unset: always.
    std::function<bool()> OnConfirm;
    // Loads an embedded template (AName as the link gave it) or a layout file; each
    // tells the user itself when it fails.
    std::function<TDocLoadResult(QIODevice &AStream, const QString &AName)> OnOpenTemplate;
    std::function<TDocLoadResult(const QString &APath)> OnOpenFile;
    // Opens the designer in standard mode after a template or file was loaded.
    std::function<void()> OnOpenDesigner;
    // Why a link did nothing (developer panel).
    std::function<void(const QString &ANote)> OnNote;
    // The folder "#open#" names are relative to; the program's folder by default.
    QString AppPath = DefaultAppPath();

    void LinkClick(const QString &AAnchor);

    static QString DefaultAppPath();
    // The resource of the embedded template ANAME (letter case ignored), or empty.
    static QString TemplateResource(const QString &AName);
    // The file AName inside AFolder, or empty when it would lie outside (by its text
    // or through a symbolic link). A file that does not exist keeps its plain path, so
    // the loader reports it.
    static QString ResolveOpenFile(const QString &AFolder, const QString &AName);

private:
    bool Confirmed() const;
    void Note(const QString &ANote) const;
};
