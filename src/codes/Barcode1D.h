#pragma once
// One-dimensional bar code painter. Code 128 is built; the encoder first computes the
// symbol values and module widths, painting then draws them.
#include "global/Types.h"

#include <QFont>
#include <QList>
#include <QString>

class QPainter;

enum class TSymbology {
    CODE39, CODE39EXT, INTERLEAVED25, CODE11, CODABAR, MSI, UPCA, IND25, MAT25, CODE93,
    EAN13, EAN8, UPCE, CODE128, CODE93EXT, POSTNET, EAN128
};

// An encoded Code 128 symbol.
struct TCode128Symbol
{
    QList<int> Values; // start, data and function values, check character (when on)
    QString Widths;    // module widths, bar first, alternating bar and space, with the stop
    QString Text;      // the data characters (human-readable line)
};

class TBarcode1D
{
public:
    TBarcode1D();

    QString code = QStringLiteral("1234567");
    TSymbology barType = TSymbology::CODE39;
    QString Code128Set = QStringLiteral("B");
    bool checkCharacter = true;
    bool ProcessTilde = false;
    double x = 1; // narrow module width in pixels
    double N = 2;
    int BarHeightPixels = 0; // 0: derived from the symbol length on the next paint
    int TopMargin = 20;
    int LeftMargin = 20;
    int offsetX = 0;
    int offsetY = 0;
    TAlphaColor BackColor = 0xFFFFFFFF;
    TAlphaColor BarColor = 0xFF000000;
    bool textOnTop = false;
    QString codeText; // empty: the encoded data characters
    QFont Font;
    bool AutoFit = true;
    bool guardBars = true;
    // The painter's own size, the area paintBarcodeAutoSize fits the drawing into.
    double Width = 0;
    double Height = 0;
    // Extent of the last drawing.
    double CurrentX = 0;
    double CurrentY = 0;

    // Encodes AText (already tilde-processed) with the current start set and check setting.
    TCode128Symbol EncodeCode128(const QString &AText) const;

    // Draws bars and text at the margins, one module = x pixels.
    void paintBarcode(QPainter &c);
    // Draws the symbol scaled uniformly into (0, 0, Width, Height), centred. A symbol
    // whose bitmap would exceed MaxBitmapPixels draws nothing.
    void paintBarcodeAutoSize(QPainter &c);

    // 128 MB of ARGB pixels, Qt's own default limit for a decoded image: at one pixel per
    // module about 780 letters, far beyond what any reader takes in one symbol.
    static constexpr qint64 MaxBitmapPixels = 32 * 1024 * 1024;

    static QString ProcessTildes(const QString &AText);

private:
    struct TLayout
    {
        TCode128Symbol Symbol;
        QString HumanText;
        double EndOfCode = 0;
        double ExtentY = 0;
        int TextWidth = 0;
        int TextHeight = 0;
        double TextLeft = 0;
        double TextTop = 0;
    };
    bool Supported() const { return barType == TSymbology::CODE128; }
    void PrepareBarHeight();
    // The symbol and the drawing's extent; PlaceText then measures the text line.
    TLayout Layout() const;
    void PlaceText(TLayout &ALayout) const;
    void ClearBackground(QPainter &c) const;
    void Draw(QPainter &c, const TLayout &ALayout);
};
