#pragma once
// The checks a school's pages get before anything is written: photos missing, unreadable,
// shared by two rows or named by no row; persons listed twice in a group or in two
// groups; staff without a group; rows whose cell count differs from the rest of the
// file; photos with too few pixels for their frame in print; names printed small or
// shrunk far below their font size; groups of one; placeholders of the template that
// nothing fills; UTF-16 data without a byte-order mark. Each finding names the person
// and the photo file as the data gives them. Drawing the pages adds the photos that do
// not decode or decode only in part.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class TDocView;
class TSchool;

enum class TSchoolFindingKind {
    MissingPhoto,
    UnreadablePhoto,
    DamagedPhoto,
    SharedPhoto,
    UnnamedPhoto,
    DuplicatePerson,
    PersonInTwoGroups,
    StaffWithoutGroup,
    CellCount,
    LowResolution,
    SmallName,
    ShrunkName,
    SinglePerson,
    UnfilledPlaceholder,
    Utf16WithoutBom,
    TurnedPhoto,
    FaceFraming
};

struct TSchoolFinding
{
    TSchoolFindingKind Kind = TSchoolFindingKind::MissingPhoto;
    int Group = -1;   // index into TSchool::Groups; -1 when the finding belongs to none
    int Person = -1;  // index into TSchool::Data.Persons; -1 without a person
    int Line = 0;     // the person's row; 0 without a person
    QString Name;     // "First Last" as in the data
    QString Photo;    // the photo file as the data names it (an unnamed photo: below the data's folder)
    // LowResolution: the effective DPI; ShrunkName: percent of the font size;
    // SmallName: the printed size in points; CellCount: the row's cells.
    double Value = 0;
    int OtherLine = 0; // DuplicatePerson, SharedPhoto, PersonInTwoGroups: the row listed first
    int Expected = 0;  // CellCount: the cells of the other rows
    // PersonInTwoGroups: the other group; UnfilledPlaceholder: the placeholder;
    // StaffWithoutGroup: the grouping column; photo findings: the decoder's words;
    // CellCount: "header" or "index", what the rows are compared with; TurnedPhoto: the
    // orientation tag; FaceFraming: what framing by the face found, in words.
    QString Detail;
    QStringList Pages; // UnfilledPlaceholder: the page files that print it as written

    // What was found, in a few words ("photo file not found", "142 DPI in print" ...).
    QString Text() const;
    // "missingPhoto", "unreadablePhoto", ... "utf16WithoutBom", "turnedPhoto", "faceFraming".
    static QString KindKey(TSchoolFindingKind AKind);
    static constexpr int KindCount = 17;
    // The finding as a report entry, and back (Group, Person and Pages aside: the
    // report keeps a finding under its group).
    QJsonObject ToJson() const;
    static TSchoolFinding FromJson(const QJsonObject &AObject);
};

class TSchoolPreflight
{
public:
    TSchoolPreflight() = delete;

    // Below this, a photo has too few pixels for its frame in print.
    static constexpr double MinDpi = 200;
    // Below this part of its font size, a shrunk name is reported.
    static constexpr double MinTextScale = 0.6;
    // Below this printed size in points, a name is reported.
    static constexpr double MinPrintedPoints = 6;

    // Checks ASchool (read, grouped, photo headers read) against the template ATemplate
    // (loaded, with composite layers; their photo lists change, nothing else): photos
    // stored rotated while the template is not upright by the camera's tag, the
    // resolution of every photo in the photo frame of its tile at the page's DPI, each
    // text of a tile that uses placeholders with the person's values, the placeholders
    // the page values, ASets (Name=Value lines) and the data leave open. APageFiles
    // names each group's page file. Findings are ordered by group (those of no group
    // last), kind and line.
    static QList<TSchoolFinding> Run(TDocView &ATemplate, const TSchool &ASchool, const QString &ASets,
                                     const QStringList &APageFiles);

    // Whether any person of AGroups (indexes into ASchool.Groups) has a photo to show.
    static bool AnyPhoto(const TSchool &ASchool, const QList<int> &AGroups);
};
