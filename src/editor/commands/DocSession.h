#pragma once
// The one document session of a designer: opening a layout (picker, recent list, drop,
// command line, dashboard link), starting from a template the program carries, and
// saving all go through here and return what came of it. A failure is told by the
// error presenter in plain words naming the file; a file that does not open leaves the
// document, the current file name and the recent list exactly as they were.
//
// Easy mode works on templates: the file opened there is never overwritten; Save is
// Save as, proposing the template's name with the class of the photos.
#include <QString>
#include <functional>

#include "document/DocViewFile.h"

class QIODevice;
class IEditorControls;
class TDocView;
class TuFileDialog;

class TDocSession
{
public:
    // Both are borrowed; the session answers the file controller's Save question.
    TDocSession(IEditorControls &AEditor, TuFileDialog &AFiles);

    // Runs before a question or a save: pending changes are recorded first.
    std::function<void()> OnSync;
    // Runs after the document, its file or its saved state changed.
    std::function<void()> OnChanged;

    // Without changes true at once; otherwise "Save the changes to NAME?": Save saves
    // (and is true only when it did), Don't save is true, Cancel false.
    bool ConfirmSaveChanges();
    // Reads APath without asking: on success it is the current file, the top of the
    // recent list and the start of the history, fitted into the window; an older file
    // shows its note.
    TDocLoadResult Open(const QString &APath);
    // The question first (Cancelled when the user keeps the document), then Open.
    TDocLoadResult OpenAsked(const QString &APath);
    // The open picker after the question, then Open.
    TDocLoadResult OpenPicked();
    // The recent list after the question, then Open.
    TDocLoadResult OpenRecent();
    // A template the program carries, read from AStream: the document has no file name
    // afterwards, so Save asks for one.
    TDocLoadResult OpenTemplate(QIODevice &AStream, const QString &AName);

    // To the current file; Save as where there is none, and always in easy mode.
    TDocSaveResult Save();
    // The save picker, then SaveTo; Cancelled when no file was chosen.
    TDocSaveResult SaveAs();
    // Writes APath; on success it is the current file, the top of the recent list and
    // the saved state of the history, which stays.
    TDocSaveResult SaveTo(const QString &APath);

    // The file opened in easy mode, or empty.
    QString TemplateFilename() const { return FTemplateFilename; }
    // What the document was made from, for what is remembered per template: the file
    // opened in easy mode, else the current file, else the name of the template the
    // program carries it was loaded from; empty for a new document.
    QString TemplateName() const;
    // A new empty document: it comes from no template the program carries.
    void NewStarted() { FLoadedName.clear(); }
    // What Save as proposes for the template: "NAME - CLASS.KvLayout" beside it, CLASS
    // the folder of the first composite photo ("NAME copy" without photos).
    QString TemplateSaveProposal() const;

    static const QString CMessageOlderVersion;
    static const QString CMessageTemplateKept;

private:
    bool EasyMode() const;
    void Sync() const;
    void Changed() const;
    TDocLoadResult Opened(const TDocLoadResult &AResult, const QString &AFilename);
    void ShowError(const QString &AMessage, const QString &ADetail = QString()) const;

    IEditorControls &FEditor;
    TDocView &FView;
    TuFileDialog &FFiles;
    QString FTemplateFilename;
    QString FLoadedName;
};
