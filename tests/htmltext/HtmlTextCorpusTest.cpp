// Replays the HTML text fuzz corpus with the fuzz target's own checks.
#include "FuzzReplay.h"
#include "HtmlTextFuzz.h"

TEST(HtmlTextCorpus, EveryInputPassesThePainterChecks)
{
    KvTest::ReplayCorpus(QStringLiteral("corpus-html-text"), KvFuzzHtmlText);
}
