#pragma once
// Fixed tables of the QR code symbology (ISO/IEC 18004), written out as published.
#include <QtGlobal>

namespace QRTables {

// Error-correction block structure of one version and level: Blocks1 blocks of Data1 data
// codewords followed by Blocks2 blocks of Data2 (= Data1 + 1); every block carries
// EcPerBlock error-correction codewords.
struct TQRBlockInfo
{
    quint8 EcPerBlock;
    quint8 Blocks1;
    quint8 Data1;
    quint8 Blocks2;
    quint8 Data2;
};

// Indexed [version - 1][level], levels in the order L, M, Q, H.
extern const TQRBlockInfo BlockInfo[40][4];

// Row/column centres of the alignment patterns; 0 ends a list. Version 1 has none.
extern const quint8 AlignmentPositions[40][8];

// 15-bit format information with the fixed mask applied, indexed [level][mask],
// levels in the order L, M, Q, H.
extern const quint16 FormatInfo[4][8];

// 18-bit version information for versions 7 to 40, indexed [version - 7].
extern const quint32 VersionInfo[34];

int DataCodewords(int AVersion, int ALevel);
int TotalCodewords(int AVersion);

} // namespace QRTables
