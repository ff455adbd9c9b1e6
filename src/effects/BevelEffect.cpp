/*
 * Shades an image as if its alpha were a height field lit from one side. Process makes a smoothed
 * alpha map with HeightMap, which runs two stack-blur passes; from three neighbouring heights it
 * takes each pixel's surface normal, and shifts the pixel's HSL lightness by the light's cosine
 * with that normal times a gain from the size. Colours are unpremultiplied for the HSL round trip
 * and premultiplied again with the pixel's own alpha. Apply calls Process with the Direction and
 * Size members, and Margins widens the buffer so the blur has room.
 */
#include "effects/BevelEffect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "effects/EffectFilters.h"

namespace {

struct THsl { double H, S, L; };

// Channels are in 0..1; the result has H in [0, 1). Example: pure red (1, 0, 0) gives L 0.5, S 1
// and H 0.
THsl RgbToHsl(double AR, double AG, double AB)
{
    const double mx = std::max({AR, AG, AB});
    const double mn = std::min({AR, AG, AB});
    const double l = (mx + mn) / 2;
    // A grey has no hue or saturation, only lightness.
    if (mx == mn)
        return {0, 0, l};
    const double d = mx - mn;
    const double s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    // When red is the largest and green is below blue, the offset of 6 keeps the hue positive, in
    // the upper part of the circle.
    if (mx == AR)
        h = (AG - AB) / d + (AG < AB ? 6 : 0);
    else if (mx == AG)
        h = (AB - AR) / d + 2;
    else
        h = (AR - AG) / d + 4;
    return {h / 6, s, l};
}

double HueToChannel(double AP, double AQ, double AT)
{
    // One wrap is enough: HslToRgb passes H plus or minus one third with H in [0, 1), so AT lies
    // in (-1/3, 4/3).
    if (AT < 0)
        AT += 1;
    if (AT > 1)
        AT -= 1;
    if (AT < 1.0 / 6)
        return AP + (AQ - AP) * 6 * AT;
    if (AT < 0.5)
        return AQ;
    if (AT < 2.0 / 3)
        return AP + (AQ - AP) * (2.0 / 3 - AT) * 6;
    return AP;
}

QRgb HslToRgb(const THsl &AHsl, int AAlpha)
{
    double r, g, b;
    if (AHsl.S == 0) {
        r = g = b = AHsl.L;
    } else {
        const double q = AHsl.L < 0.5 ? AHsl.L * (1 + AHsl.S) : AHsl.L + AHsl.S - AHsl.L * AHsl.S;
        const double p = 2 * AHsl.L - q;
        r = HueToChannel(p, q, AHsl.H + 1.0 / 3);
        g = HueToChannel(p, q, AHsl.H);
        b = HueToChannel(p, q, AHsl.H - 1.0 / 3);
    }
    // Rounds each channel to the nearest of 0..255 after clamping out any drift past 0 or 1.
    auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return qRgba(byte(r), byte(g), byte(b), AAlpha);
}

// Stack blur along rows and then along columns (edges repeat). Sums are kept
// unnormalised: with integer alpha input they stay exact in doubles.
template <typename T>
void StackPassRows(const T *ASrc, double *ADst, int AW, int AH, int ARadius)
{
    const int last = AW - 1;
    for (int y = 0; y < AH; ++y) {
        const T *src = ASrc + size_t(y) * AW;
        double *dst = ADst + size_t(y) * AW;
        // Indices past either end read the end pixel, so edges repeat instead of darkening.
        auto at = [&](int i) { return double(src[std::clamp(i, 0, last)]); };
        double sum = 0, sumIn = 0, sumOut = 0;
        // The window has triangular weights: the centre weighs ARadius + 1, falling to 1 at
        // distance ARadius. With radius 1 they are 1, 2, 1. sumOut holds the centre and the pixels
        // left of it, sumIn those to the right.
        for (int i = -ARadius; i <= ARadius; ++i) {
            const double p = at(i);
            sum += p * (ARadius + 1 - std::abs(i));
            (i <= 0 ? sumOut : sumIn) += p;
        }
        // Moving one step lowers the weight of every pixel in sumOut by one and raises those in
        // sumIn by one; the pixel leaving on the left and the one entering on the right are
        // swapped in, and the new centre moves from sumIn to sumOut. On an all-ones row with
        // radius 1 each sum stays 4.
        for (int x = 0; x < AW; ++x) {
            dst[x] = sum;
            sum -= sumOut;
            sumOut -= at(x - ARadius);
            sumIn += at(x + ARadius + 1);
            sum += sumIn;
            const double next = at(x + 1);
            sumOut += next;
            sumIn -= next;
        }
    }
}

// Writes the normalised result (sum * AScale) as floats.
void StackPassColumns(const double *ASrc, float *ADst, int AW, int AH, int ARadius, double AScale)
{
    const int last = AH - 1;
    auto row = [&](int i) { return ASrc + size_t(std::clamp(i, 0, last)) * AW; };
    // The same recurrence as the row pass, run for all columns at once with one running sum per
    // column.
    std::vector<double> sum(AW, 0.0), sumIn(AW, 0.0), sumOut(AW, 0.0);
    for (int i = -ARadius; i <= ARadius; ++i) {
        const double *p = row(i);
        const double weight = ARadius + 1 - std::abs(i);
        std::vector<double> &side = i <= 0 ? sumOut : sumIn;
        for (int x = 0; x < AW; ++x) {
            sum[x] += p[x] * weight;
            side[x] += p[x];
        }
    }
    for (int y = 0; y < AH; ++y) {
        float *dst = ADst + size_t(y) * AW;
        const double *leaving = row(y - ARadius);
        const double *entering = row(y + ARadius + 1);
        const double *next = row(y + 1);
        for (int x = 0; x < AW; ++x) {
            // Scaling here normalises both passes together; the clamp keeps the stored height in
            // 0..1.
            dst[x] = float(std::clamp(sum[x] * AScale, 0.0, 1.0));
            sum[x] -= sumOut[x];
            sumOut[x] += next[x] - leaving[x];
            sumIn[x] += entering[x];
            sum[x] += sumIn[x];
            sumIn[x] -= next[x];
        }
    }
}

} // namespace

QMargins TuBevelEffect::Margins(const QSize &, double AScale) const
{
    // A scale that is not finite or not positive gives no margin; otherwise the margin rounds up,
    // so a product of 7.5 becomes 8 pixels on each side.
    const int m = std::isfinite(AScale) && AScale > 0 ? int(std::ceil(MarginUnits * AScale)) : 0;
    return QMargins(m, m, m, m);
}

void TuBevelEffect::Apply(QImage &ABuffer, const QRect &, double) const
{
    Process(ABuffer, Direction, Size);
}

std::vector<float> TuBevelEffect::HeightMap(const QImage &AImage, int ARadius)
{
    const int w = AImage.width();
    const int h = AImage.height();
    const size_t n = size_t(w) * h;
    std::unique_ptr<uchar[]> alpha(new uchar[n]);
    std::unique_ptr<double[]> rows(new double[n]);
    for (int y = 0; y < h; ++y) {
        // Each pixel is read as 32 bits, so the image must already be in a 32-bit format, as
        // Process ensures before calling.
        const auto *line = reinterpret_cast<const quint32 *>(AImage.constScanLine(y));
        uchar *dst = alpha.get() + size_t(y) * w;
        for (int x = 0; x < w; ++x)
            dst[x] = uchar(qAlpha(line[x]));
    }
    // A negative radius acts as 0, where each weight is 1 and the map is just alpha over 255.
    const int r = std::max(0, ARadius);
    StackPassRows(alpha.get(), rows.get(), w, h, r);
    // Each pass's weights add up to (r + 1) squared, so two passes multiply by its square;
    // dividing by that and by 255 maps full alpha to 1. With radius 2 the divisor is 9 * 9 * 255 =
    // 20655.
    const double div = double(r + 1) * (r + 1);
    std::vector<float> heights(n);
    StackPassColumns(rows.get(), heights.data(), w, h, r, 1.0 / (div * div * 255.0));
    return heights;
}

void TuBevelEffect::Process(QImage &AImage, double ADirection, int ASize)
{
    // The normal needs a right and a lower neighbour, so an image under 2 by 2, or a size of 0 or
    // less, is left unchanged.
    if (ASize <= 0 || AImage.width() < 2 || AImage.height() < 2)
        return;
    TuEffectFilters::EnsureFormat(AImage);
    const int w = AImage.width();
    const int h = AImage.height();
    // A radius beyond twice the image only flattens the map further; the cap keeps
    // the work bounded for absurd sizes.
    const int radius = int(std::min<qint64>(ASize, 2 * qint64(std::max(w, h))));
    const std::vector<float> height = HeightMap(AImage, radius);

    // The direction is in degrees, a value that is not finite counts as 0, and the light lies in
    // the x-z plane, with no y part.
    const double d = (std::isfinite(ADirection) ? ADirection : 0) * std::numbers::pi / 180.0;
    const double lx = std::cos(d);
    const double lz = std::sin(d);
    // Since c lies between -1 and 1, the lightness moves by at most ASize * 0.4 before clamping; a
    // size of 10 allows a shift of up to 4.
    const double gain = ASize * 0.4;

    // The last row and column lack a neighbour and stay unchanged. Each pixel reads only the
    // height map, never other pixels, so the loop order does not change the result.
    for (int y = h - 2; y >= 0; --y) {
        auto *line = reinterpret_cast<quint32 *>(AImage.scanLine(y));
        const float *row = height.data() + size_t(y) * w;
        const float *below = row + w;
        for (int x = w - 2; x >= 0; --x) {
            const quint32 p = line[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            // Normal = (0, h2 - h3, 1) x (1, h1 - h3, 0).
            const double h1 = row[x + 1], h2 = below[x], h3 = below[x + 1];
            // With the cross product worked out, a flat area (all three heights equal) gives a
            // normal of (0, 1, 0), at right angles to the light.
            const double nx = h3 - h1, ny = 1, nz = h3 - h2;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            const double c = len < 1e-40 ? 1.0 : (lx * nx + lz * nz) / len;
            // Flat areas, where the cosine is 0, keep their colour exactly.
            if (c == 0)
                continue;
            // The HSL conversion needs unpremultiplied colour; the original alpha is passed back
            // in, so only lightness changes.
            const QRgb s = qUnpremultiply(p);
            THsl hsl = RgbToHsl(qRed(s) / 255.0, qGreen(s) / 255.0, qBlue(s) / 255.0);
            hsl.L = std::clamp(hsl.L + c * gain, 0.0, 1.0);
            line[x] = qPremultiply(HslToRgb(hsl, a));
        }
    }
}
