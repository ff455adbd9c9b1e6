#pragma once
// What opening or saving a layout file came to: opened (perhaps an older version),
// saved, or failed for a reason the user can be told in plain words, naming the file.
// The view's file operations return these instead of reporting through a hook, so the
// designer and the batch tool each say it their way.
#include <QString>

// Cancelled: the user kept the current document (the designer's questions and pickers).
enum class TDocLoadStatus { Opened, OpenedOlderVersion, Failed, Cancelled };

enum class TDocLoadFailure {
    None,
    CannotOpen,   // missing, a folder, no permission
    NotALayout,   // empty, another kind of file, an unknown version
    EndsEarly,    // cut off: the framing promises more than the file holds
    NewerVersion, // KvLayout_v4 and later
    // Complete, but a part cannot be read: a value of the layout text, the list of
    // embedded files, an embedded picture (older files decode theirs on reading).
    BadValue,
    BadContainer,
    BadImage,
};

struct TDocLoadResult
{
    TDocLoadStatus Status = TDocLoadStatus::Opened;
    TDocLoadFailure Failure = TDocLoadFailure::None;
    // The path (or a template's name) as the caller gave it.
    QString Filename;
    // What the reader found: the system's reason a file cannot be opened, the value
    // that cannot be read and the like.
    QString Detail;

    bool Failed() const { return Status == TDocLoadStatus::Failed; }
    bool Opened() const { return Status == TDocLoadStatus::Opened || Status == TDocLoadStatus::OpenedOlderVersion; }
    bool IsOlderVersion() const { return Status == TDocLoadStatus::OpenedOlderVersion; }
    // "NAME is not a Kavora layout." and the like; NAME without its folder. Empty when
    // the file opened.
    QString Message() const;
    // Whether Detail tells the user more than Message (which value, which picture).
    bool DetailHelps() const;

    static TDocLoadResult Fail(const QString &AFilename, TDocLoadFailure AFailure, const QString &ADetail = QString());
};

struct TDocSaveResult
{
    bool Saved = true;
    QString Filename;
    QString Detail; // why it failed
    bool Cancelled = false; // the user chose no file (the designer's picker)

    explicit operator bool() const { return Saved; }
    // "NAME cannot be saved: DETAIL." Empty when saved or cancelled.
    QString Message() const;

    static TDocSaveResult Fail(const QString &AFilename, const QString &ADetail);
};

namespace TuDocFileText {

// The name a message uses: the file name without its folder (a template's name as is).
QString ShownName(const QString &AFilename);
// A reader's or the system's reason as the end of a sentence: first letter in lower
// case (unless the word is all capitals, "PNG"), no full stop.
QString AsClause(const QString &AReason);

} // namespace TuDocFileText
