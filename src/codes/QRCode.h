#pragma once
// QR code encoder: turns a text into a module matrix, then paints that matrix.
#include "global/Types.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

enum class TQRCodeEncoding { ENC_ALPHA, ENC_BYTE, ENC_NUMERIC, ENC_KANJI, ENC_AUTO };
enum class TQRCodeECLevel { LEVEL_L, LEVEL_M, LEVEL_Q, LEVEL_H };
enum class TQRCodeFNC1Mode { NO, FIRST, SECOND };

// Append-only bit sequence, most significant bit of each added value first.
class TBitString
{
public:
    void addBits(quint32 valueI, int bits);
    // Takes bits from the front; a remainder shorter than asked is padded with 1 bits.
    quint32 getAndRemoveBits(int bits);
    int size() const { return FSize; }
    int remaining() const { return FSize - FReadPos; }
    bool bit(int AIndex) const { return (FBytes[AIndex >> 3] >> (7 - (AIndex & 7))) & 1; }
    void clear();

private:
    std::vector<quint8> FBytes;
    int FSize = 0;
    int FReadPos = 0;
};

// N x N symbol modules, addressed (column x, row y). Each cell is unset (0), a function
// pattern value or a data value; a set cell is dark when its value has any bit of 0xF0.
class TQRBitMap
{
public:
    static constexpr quint8 FunctionLight = 0x01;
    static constexpr quint8 FunctionDark = 0x11;
    static constexpr quint8 DataLight = 0x02;
    static constexpr quint8 DataDark = 0x12;

    TQRBitMap() = default;
    explicit TQRBitMap(int AVersion);

    int Version() const { return FVersion; }
    int Size() const { return FSize; }
    quint8 Cell(int x, int y) const { return FCells[y * FSize + x]; }
    void SetCell(int x, int y, quint8 AValue) { FCells[y * FSize + x] = AValue; }
    bool IsSet(int x, int y) const { return Cell(x, y) != 0; }
    bool IsDark(int x, int y) const { return (Cell(x, y) & 0xF0) != 0; }
    bool IsFunction(int x, int y) const { return (Cell(x, y) & 0x01) != 0; }
    const std::vector<quint8> &Cells() const { return FCells; }

private:
    int FVersion = 0;
    int FSize = 0;
    std::vector<quint8> FCells;
};

// One stretch of the content written in one data mode (positions in the input values).
struct TQRSegment
{
    TQRCodeEncoding Mode;
    int Start;
    int Count;
    bool operator==(const TQRSegment &) const = default;
};

class TQRCode
{
public:
    TQRCode() = default;

    QString code;
    TQRCodeEncoding encoding = TQRCodeEncoding::ENC_AUTO;
    TQRCodeECLevel CorrectionLevel = TQRCodeECLevel::LEVEL_L;
    int PreferredVersion = 1;
    int SelectedVersion = -1;
    bool AutoConfigurate = true;
    bool StructuredAppend = false;
    int StructuredAppendIndex = 1;
    int StructuredAppendCounter = 1;
    int Eci = -1;
    TQRCodeFNC1Mode Fnc1Mode = TQRCodeFNC1Mode::NO;
    int ApplicationIndicator = 0;
    bool ProcessTilde = false;
    TAlphaColor BarColor = 0xFF000000;
    TAlphaColor BackColor = 0xFFFFFFFF;
    double ModuleWidth = 4;
    int MarginPixels = 30;
    int OffsetX = 0;
    int OffsetY = 0;
    int CurrentX = 0;
    int CurrentY = 0;
    // 0..7 uses that mask pattern instead of the scored choice (to exercise every pattern).
    int ForcedMask = -1;

    // Binary content: the values replace `code` until ClearCodeBinary.
    void SetCodeBinary(const QList<int> &a);
    void ClearCodeBinary();

    // Builds the symbol from the current properties; false when the content fits no
    // version (the matrix is then empty).
    bool Encode();
    // Encodes and draws the symbol as the largest square centred in ARectF, without quiet
    // zone. Content that fits no version draws nothing.
    void PaintBarcode(QPainter &canvas, const QRectF &ARectF);

    // Results of the last Encode.
    const TQRBitMap &Matrix() const { return FMatrix; }
    const QList<TQRSegment> &Segments() const { return FSegments; }
    int SelectedMask() const { return FSelectedMask; }

    // "~" escapes of the content.
    static QString ProcessTildes(const QString &AText);

    // Mask score parts on a row-major dark (1) / light (0) grid of ASize x ASize modules.
    static int ScoreRuns(const quint8 *ADark, int ASize);
    static int ScoreBlocks(const quint8 *ADark, int ASize);
    static int ScoreFinderLike(const quint8 *ADark, int ASize);
    static int ScoreBalance(int ADarkCount, int ATotal);

private:
    struct TInput
    {
        std::vector<quint32> Values;
        bool Utf8 = false; // non-Latin-1 characters carried as UTF-8 bytes
    };
    TInput BuildInput() const;
    QList<TQRSegment> ChooseSegments(const std::vector<quint32> &AValues, int AGroup) const;
    bool BuildBits(const TInput &AInput, const QList<TQRSegment> &ASegments, int AGroup,
                   TBitString &ABits) const;
    void BuildMatrix(TBitString &ABits, int AVersion);

    QList<int> FCodeBinary;
    bool FUseBinary = false;
    TQRBitMap FMatrix;
    QList<TQRSegment> FSegments;
    int FSelectedMask = -1;
};
