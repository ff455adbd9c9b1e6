// Replays the QR code and Code 128 fuzz corpora with the fuzz targets' own checks.
#include "Code128Fuzz.h"
#include "FuzzReplay.h"
#include "QRCodeFuzz.h"

TEST(CodesCorpus, EveryQRCodeInputPassesTheEncoderChecks)
{
    KvTest::ReplayCorpus(QStringLiteral("corpus-qr-code"), KvFuzzQRCode);
}

TEST(CodesCorpus, EveryCode128InputPassesThePainterChecks)
{
    KvTest::ReplayCorpus(QStringLiteral("corpus-code128"), KvFuzzCode128);
}
