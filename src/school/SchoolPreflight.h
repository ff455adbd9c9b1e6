#pragma once
// The checks a school's pages get before anything is written: photos missing or named
// by no row, persons listed twice, photos with too few pixels for their frame in
// print, names shrunk far below their font size to fit, groups of one. Each finding
// names the person and the photo file as the data gives them.
#include <QJsonObject>
#include <QList>
#include <QString>

class TDocView;
class TSchool;

enum class TSchoolFindingKind { MissingPhoto, UnnamedPhoto, DuplicatePerson, LowResolution, ShrunkName, SinglePerson };

struct TSchoolFinding
{
    TSchoolFindingKind Kind = TSchoolFindingKind::MissingPhoto;
    int Group = -1;   // index into TSchool::Groups; -1 when the finding belongs to none
    int Line = 0;     // the person's row; 0 without a person
    QString Person;   // "First Last" as in the data
    QString Photo;    // the photo file as the data names it (an unnamed photo: below the data's folder)
    double Value = 0; // LowResolution: the effective DPI; ShrunkName: percent of the font size
    int OtherLine = 0; // DuplicatePerson: the row listed first

    // What was found, in a few words ("photo file not found", "142 DPI in print" ...).
    QString Text() const;
    // "missingPhoto", "unnamedPhoto", "duplicatePerson", "lowResolution", "shrunkName",
    // "singlePerson".
    static QString KindKey(TSchoolFindingKind AKind);
    static constexpr int KindCount = 6;
};

class TSchoolPreflight
{
public:
    TSchoolPreflight() = delete;

    // Below this, a photo has too few pixels for its frame in print.
    static constexpr double MinDpi = 200;
    // Below this part of its font size, a shrunk name is reported.
    static constexpr double MinTextScale = 0.6;

    // Checks ASchool's groups against the template ATemplate (loaded, with composite
    // layers; their photo lists change, nothing else): the resolution of every photo in
    // the photo frame of its tile at the page's DPI, each text of a tile that uses
    // placeholders with the person's values. Findings are ordered by group (those of
    // no group last), kind and line. Photo files are read only as far as their size.
    // Throws EKvError naming a photo whose size cannot be read.
    static QList<TSchoolFinding> Run(TDocView &ATemplate, const TSchool &ASchool);

    // The report as JSON: the data file, its groups with their page files (AFileSuffix
    // appended), persons and findings, the findings of no group, the skipped rows and
    // the totals per kind.
    static QJsonObject ReportJson(const TSchool &ASchool, const QList<TSchoolFinding> &AFindings,
                                  const QString &AFileSuffix);
};
