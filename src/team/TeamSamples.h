#pragma once
// Sample teams for trying the builder by hand (the property editor's test panel). The
// samples name the builder's sample pictures, "PIC001" to "PIC030"; those are not part
// of the program, so the names add nobody and only removals and settings act.
#include <QString>
#include <QStringList>
#include <functional>

class TkxTB;

namespace TuTeamSamples {

// "PIC" and the number in three digits.
QString PictureName(int ANumber);
// The names of the numbers AFrom to ATo.
QStringList PictureNames(int AFrom, int ATo);

// ACount persons one at a time, each the picture after the team's person count (1 to
// 30, then round again).
void AddNext(TkxTB &ATeam, int ACount);
// The pictures 1 to ACount in one go.
void AddFirst(TkxTB &ATeam, int ACount);
// The last ACount persons out, then a recalculation.
void RemoveLast(TkxTB &ATeam, int ACount, bool AForceRecalc);
// The arrangement on another page shape: automatic placement off and preset 3, then
// AResizePage, then up to 36 persons out and 35 in (the pictures 1 to 30, then 1 to 5
// again), then ALetEventsRun (the page repaints) and a recalculation.
void TryPageShape(TkxTB &ATeam, const std::function<void()> &AResizePage,
                  const std::function<void()> &ALetEventsRun);

} // namespace TuTeamSamples
