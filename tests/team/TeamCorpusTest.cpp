// Replays the formation preset and text formation fuzz corpora with the fuzz targets'
// own checks.
#include "FuzzReplay.h"
#include "TeamFuzz.h"

TEST(TeamCorpus, EveryPresetInputPassesTheFormationChecks)
{
    KvTest::ReplayCorpus(QStringLiteral("corpus-team-preset"), KvFuzzTeamPreset);
}

TEST(TeamCorpus, EveryTeamTextInputPassesTheFormationChecks)
{
    KvTest::ReplayCorpus(QStringLiteral("corpus-text-formation"), KvFuzzTextFormation);
}
