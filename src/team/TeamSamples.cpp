/*
 * Adds and removes sample persons named after the embedded pictures PIC001 to PIC030. TryPageShape
 * sets a fixed preset, lets the caller resize the page, swaps persons, lets events run and then
 * recalculates.
 */
#include "team/TeamSamples.h"

#include "team/TeamBuilder.h"

namespace {

constexpr int CPictureCount = 30;
constexpr int CShapePreset = 3;
constexpr int CShapeRemoved = 36;

} // namespace

QString TuTeamSamples::PictureName(int ANumber)
{
    // 7 gives "PIC007", a name LoadBitMap reads from the resources.
    return QStringLiteral("PIC%1").arg(ANumber, 3, 10, QLatin1Char('0'));
}

QStringList TuTeamSamples::PictureNames(int AFrom, int ATo)
{
    QStringList names;
    for (int i = AFrom; i <= ATo; ++i)
        names.append(PictureName(i));
    return names;
}

void TuTeamSamples::AddNext(TkxTB &ATeam, int ACount)
{
    for (int i = 0; i < ACount; ++i)
        ATeam.AddPerson(PictureName(ATeam.PersonCount() % CPictureCount + 1));
}

void TuTeamSamples::AddFirst(TkxTB &ATeam, int ACount)
{
    ATeam.AddPersons(PictureNames(1, ACount));
}

void TuTeamSamples::RemoveLast(TkxTB &ATeam, int ACount, bool AForceRecalc)
{
    for (int i = 0; i < ACount; ++i)
        ATeam.RemovePerson(0);
    ATeam.ReCalc(true, AForceRecalc);
}

void TuTeamSamples::TryPageShape(TkxTB &ATeam, const std::function<void()> &AResizePage,
                                 const std::function<void()> &ALetEventsRun)
{
    // Preset 3 is "Even : n : [r+0]". Then 36 removals are followed by 35 additions: PIC001 to
    // PIC030, then PIC001 to PIC005.
    ATeam.SetPresetsAutoActive(false);
    ATeam.SetPreset_Active(CShapePreset);
    AResizePage();
    for (int i = 0; i < CShapeRemoved; ++i)
        ATeam.RemovePerson(0);
    ATeam.AddPersons(PictureNames(1, CPictureCount) + PictureNames(1, 5));
    ALetEventsRun();
    ATeam.ReCalc(true, false);
}
