/*
 * In-place pixel filters on premultiplied ARGB32 images for the layer effects: a three-pass box
 * blur standing in for a Gaussian, a blurred and shifted shadow, grey conversion, a brightness and
 * contrast curve, and a fading mirror below a layer. The blur core works on raw interleaved bytes,
 * so the same horizontal and vertical passes serve four-channel pixels and the one-byte alpha mask
 * of the shadow. BoxRadii drives both the blur and BlurExtent, which callers use to size the
 * margins the blur needs. Each public filter calls EnsureFormat first, then reads and writes
 * 32-bit pixels directly, compositing with Over and ByteMul.
 */
#include "effects/EffectFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Beyond this a blur has long turned the layer into a haze; the cap keeps the
// buffer margins (and memory) bounded for absurd settings.
constexpr double kMaxSigma = 250.0;

// x * a / 255 for the four bytes of a premultiplied pixel at once.
inline quint32 ByteMul(quint32 x, quint32 a)
{
    // Red and blue are multiplied together in one word, each lane having room for its 16-bit
    // product; adding t >> 8 and 0x80 per lane and then shifting by 8 divides by 255 with
    // rounding, so 255 * 255 gives 255.
    quint32 t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    // Alpha and green take the same path in the upper lanes; the final shift is left out because
    // the results already sit in bits 8..15 and 24..31, which the mask keeps.
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u);
    x &= 0xff00ff00u;
    return x | t;
}

// ATop over ABottom, both premultiplied.
inline quint32 Over(quint32 ATop, quint32 ABottom)
{
    // Both pixels are premultiplied, so the bottom only needs scaling by the top's remaining
    // transparency; an opaque top passes through unchanged.
    return ATop + ByteMul(ABottom, 255u - qAlpha(ATop));
}

// Radii of three box passes whose result approximates a Gaussian of ASigma.
std::array<int, 3> BoxRadii(double ASigma)
{
    std::array<int, 3> radii{0, 0, 0};
    // Zero, negative and NaN sigmas all fail this test and leave every radius zero, which turns
    // each pass into a no-op.
    if (!(ASigma > 0))
        return radii;
    const double s = std::min(ASigma, kMaxSigma);
    const int n = 3;
    // The ideal width of three equal boxes is rounded down to an odd width wl; m of the boxes use
    // wl and the rest wl + 2, so the summed variances come closest to sigma squared. Example:
    // sigma 2 gives wIdeal 4.12, wl 3, wu 5, and mIdeal 1.5 rounded to 2, so the radii are 1, 1
    // and 2.
    const double wIdeal = std::sqrt(12.0 * s * s / n + 1.0);
    int wl = static_cast<int>(std::floor(wIdeal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const double mIdeal = (12.0 * s * s - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
    const int m = std::clamp(static_cast<int>(std::lround(mIdeal)), 0, n);
    for (int i = 0; i < n; ++i)
        radii[i] = ((i < m ? wl : wu) - 1) / 2;
    return radii;
}

// Box averages over 2r+1 samples with transparent (zero) surroundings, on rows of
// ACh interleaved byte channels.
// 16 fractional bits keep sum * Mul inside 32 bits (sum <= 255 * n) and the error
// below one level for every radius the blur allows.
struct TBoxDivider
{
    // Mul is 65536 / (2r + 1) rounded, which turns the division into a multiply and shift; for r =
    // 1 it is 21845, and a full window sum of 765 maps back to 255.
    explicit TBoxDivider(int ARadius)
        : Mul((65536u + quint32(2 * ARadius + 1) / 2) / quint32(2 * ARadius + 1)) {}
    uchar operator()(quint32 ASum) const { return uchar((ASum * Mul + 32768u) >> 16); }
    quint32 Mul;
};

template <int ACh>
void BoxPassH(uchar *ABits, qsizetype ABpl, int AW, int AH, int ARadius, std::vector<uchar> &ARow)
{
    if (ARadius <= 0)
        return;
    const TBoxDivider div(ARadius);
    // The row is copied aside because the loop writes averages into the line while later windows
    // still need the original values.
    ARow.resize(size_t(AW) * ACh);
    const uchar *row = ARow.data();
    for (int y = 0; y < AH; ++y) {
        uchar *line = ABits + y * ABpl;
        std::memcpy(ARow.data(), line, ARow.size());
        quint32 sum[ACh] = {};
        // The window starts with samples 0..r; the r samples left of the image count as zero and
        // the divisor stays 2r + 1, so edges fade towards transparent instead of being
        // renormalised.
        for (int i = 0; i <= ARadius && i < AW; ++i)
            for (int c = 0; c < ACh; ++c)
                sum[c] += row[size_t(i) * ACh + c];
        for (int x = 0; x < AW; ++x) {
            for (int c = 0; c < ACh; ++c)
                line[x * ACh + c] = div(sum[c]);
            // After x is written the window slides right: sample x + r + 1 enters if it lies
            // inside the row, and sample x - r leaves once it had been added.
            const int add = x + ARadius + 1;
            if (add < AW)
                for (int c = 0; c < ACh; ++c)
                    sum[c] += row[size_t(add) * ACh + c];
            const int sub = x - ARadius;
            if (sub >= 0)
                for (int c = 0; c < ACh; ++c)
                    sum[c] -= row[size_t(sub) * ACh + c];
        }
    }
}

// Keeps the last r + 1 source rows in a ring, since the rows above are already
// overwritten when they leave the window.
template <int ACh>
void BoxPassV(uchar *ABits, qsizetype ABpl, int AW, int AH, int ARadius, std::vector<uchar> &ARing,
              std::vector<quint32> &ASums)
{
    if (ARadius <= 0)
        return;
    const TBoxDivider div(ARadius);
    const size_t rowBytes = size_t(AW) * ACh;
    const int ringRows = ARadius + 1;
    ARing.resize(rowBytes * ringRows);
    ASums.assign(rowBytes, 0);
    uchar *ring = ARing.data();
    quint32 *sums = ASums.data();
    for (int i = 0; i <= ARadius && i < AH; ++i) {
        const uchar *src = ABits + i * ABpl;
        for (size_t k = 0; k < rowBytes; ++k)
            sums[k] += src[k];
    }
    for (int y = 0; y < AH; ++y) {
        uchar *line = ABits + y * ABpl;
        // Row y is saved into the ring before it is overwritten; the r + 1 slots then hold rows y
        // - r .. y, so row y - r, subtracted below, is still in slot (y - r) % (r + 1).
        std::memcpy(ring + rowBytes * (y % ringRows), line, rowBytes);
        for (size_t k = 0; k < rowBytes; ++k)
            line[k] = div(sums[k]);
        const int add = y + ARadius + 1;
        if (add < AH) {
            // Rows below y are not yet overwritten, so they are read straight from the image.
            const uchar *src = ABits + add * ABpl;
            for (size_t k = 0; k < rowBytes; ++k)
                sums[k] += src[k];
        }
        const int sub = y - ARadius;
        if (sub >= 0) {
            const uchar *src = ring + rowBytes * (sub % ringRows);
            for (size_t k = 0; k < rowBytes; ++k)
                sums[k] -= src[k];
        }
    }
}

template <int ACh>
void BlurBytes(uchar *ABits, qsizetype ABpl, int AW, int AH, double ASigma)
{
    std::vector<uchar> row, ring;
    std::vector<quint32> sums;
    // Each of the three radii runs a horizontal and then a vertical pass; the scratch vectors are
    // reused between passes.
    for (int r : BoxRadii(ASigma)) {
        BoxPassH<ACh>(ABits, ABpl, AW, AH, r, row);
        BoxPassV<ACh>(ABits, ABpl, AW, AH, r, ring, sums);
    }
}

double Clamp01(double AValue)
{
    if (!(AValue > 0))
        return 0;
    return AValue > 1 ? 1 : AValue;
}

} // namespace

void TuEffectFilters::EnsureFormat(QImage &AImage)
{
    if (AImage.format() != QImage::Format_ARGB32_Premultiplied)
        AImage.convertTo(QImage::Format_ARGB32_Premultiplied);
}

int TuEffectFilters::BlurExtent(double ASigma)
{
    const auto radii = BoxRadii(ASigma);
    // The passes chain, so one pixel reaches the sum of the three radii; for sigma 2 that is 4
    // pixels.
    return radii[0] + radii[1] + radii[2];
}

void TuEffectFilters::GaussianBlur(QImage &AImage, double ASigma)
{
    // A zero extent would skip every pass, so the format conversion is skipped as well.
    if (AImage.isNull() || BlurExtent(ASigma) == 0)
        return;
    EnsureFormat(AImage);
    BlurBytes<4>(AImage.bits(), AImage.bytesPerLine(), AImage.width(), AImage.height(), ASigma);
}

void TuEffectFilters::Shadow(QImage &AImage, double ADx, double ADy, double ASigma, TAlphaColor AColor,
                             double AOpacity)
{
    const double opacity = Clamp01(AOpacity);
    if (AImage.isNull() || opacity == 0 || qAlpha(AColor) == 0)
        return;
    EnsureFormat(AImage);
    const int w = AImage.width();
    const int h = AImage.height();
    // Shifts are rounded and kept within one image size, since anything larger already moves the
    // whole shadow out; non-finite shifts become zero.
    const int dx = std::isfinite(ADx) ? int(std::clamp(std::nearbyint(ADx), -double(w), double(w))) : 0;
    const int dy = std::isfinite(ADy) ? int(std::clamp(std::nearbyint(ADy), -double(h), double(h))) : 0;

    // Only the alpha is blurred, as a packed one-byte-per-pixel mask whose row stride equals its
    // width.
    std::vector<uchar> shape(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(AImage.constScanLine(y));
        uchar *dst = shape.data() + size_t(y) * w;
        for (int x = 0; x < w; ++x)
            dst[x] = uchar(qAlpha(line[x]));
    }
    BlurBytes<1>(shape.data(), w, w, h, ASigma);

    // Shadow pixel for every blurred shape alpha: colour at alpha * opacity.
    std::array<quint32, 256> tint;
    // Example: opacity 0.5 with an opaque colour gives gain 0.5, so a blurred alpha of 200 becomes
    // a shadow alpha of 100.
    const double gain = opacity * qAlpha(AColor) / 255.0;
    for (int a = 0; a < 256; ++a) {
        const int sa = int(std::lround(a * gain));
        tint[a] = qPremultiply(qRgba(qRed(AColor), qGreen(AColor), qBlue(AColor), sa));
    }

    for (int y = 0; y < h; ++y) {
        // Pixel (x, y) takes mask pixel (x - dx, y - dy); x0 and x1 limit x to where that source
        // column lies inside the mask.
        const int sy = y - dy;
        if (sy < 0 || sy >= h)
            continue;
        auto *line = reinterpret_cast<quint32 *>(AImage.scanLine(y));
        const uchar *src = shape.data() + size_t(sy) * w;
        const int x0 = std::max(0, dx);
        const int x1 = std::min(w, w + dx);
        for (int x = x0; x < x1; ++x) {
            const uchar a = src[x - dx];
            // The existing pixel is the top in Over, so the shadow shows only where the layer is
            // transparent or partly so.
            if (a)
                line[x] = Over(line[x], tint[a]);
        }
    }
}

void TuEffectFilters::Monochrome(QImage &AImage)
{
    if (AImage.isNull())
        return;
    EnsureFormat(AImage);
    for (int y = 0; y < AImage.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(AImage.scanLine(y));
        for (int x = 0; x < AImage.width(); ++x) {
            const quint32 p = line[x];
            // Premultiplied channels stay valid: the weights sum to 256.
            const quint32 g = (qRed(p) * 77u + qGreen(p) * 150u + qBlue(p) * 29u + 128u) >> 8;
            line[x] = (p & 0xff000000u) | (g << 16) | (g << 8) | g;
        }
    }
}

void TuEffectFilters::Contrast(QImage &AImage, double ABrightness, double AContrast)
{
    if (AImage.isNull())
        return;
    EnsureFormat(AImage);
    const double b = std::isfinite(ABrightness) ? ABrightness : 0;
    const double c = std::isfinite(AContrast) ? AContrast : 1;
    std::array<uchar, 256> curve;
    // Example: contrast 2 and brightness 0 map 64 to 0 and 191 to 255 after clamping; non-finite
    // settings were replaced above by 0 and 1.
    for (int v = 0; v < 256; ++v)
        curve[v] = uchar(std::lround(Clamp01((v / 255.0 - 0.5) * c + 0.5 + b) * 255.0));
    for (int y = 0; y < AImage.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(AImage.scanLine(y));
        for (int x = 0; x < AImage.width(); ++x) {
            const quint32 p = line[x];
            const int a = qAlpha(p);
            // Fully transparent pixels are left alone, which also avoids unpremultiplying a zero
            // alpha.
            if (a == 0)
                continue;
            // Opaque pixels are already straight; the others are unpremultiplied so the curve sees
            // real channel values, then premultiplied again.
            const QRgb straight = a == 255 ? p : qUnpremultiply(p);
            line[x] = qPremultiply(qRgba(curve[qRed(straight)], curve[qGreen(straight)],
                                         curve[qBlue(straight)], a));
        }
    }
}

void TuEffectFilters::Reflection(QImage &AImage, const QRect &ALayerRect, int ALength, int AOffset,
                                 double AOpacity)
{
    const double opacity = Clamp01(AOpacity);
    // The layer rectangle is clipped to the image so the copied rows exist, and the mirrored
    // length cannot exceed the clipped height.
    const QRect layer = ALayerRect.intersected(AImage.rect());
    const int length = std::min(ALength, layer.height());
    if (AImage.isNull() || layer.isEmpty() || length <= 0 || opacity == 0)
        return;
    EnsureFormat(AImage);
    const int w = AImage.width();
    // The mirrored rows are taken before anything is drawn: with a negative offset
    // the reflection lands on rows it is read from.
    const QImage source = AImage.copy(0, layer.bottom() - length + 1, w, length);
    for (int k = 0; k < length; ++k) {
        // 64-bit arithmetic keeps a huge offset from overflowing int before the bounds test.
        const qint64 y = qint64(layer.bottom()) + 1 + AOffset + k;
        if (y < 0 || y >= AImage.height())
            continue;
        // Linear fade from the opacity next to the layer towards zero; with length 4 and opacity 1
        // the rows get 255, 191, 128 and 64.
        const quint32 fade = quint32(std::lround(opacity * (1.0 - double(k) / length) * 255.0));
        if (fade == 0)
            continue;
        // Reflection row k uses source row length - 1 - k, so the layer's bottom row comes first
        // and the strip is mirrored.
        const auto *src = reinterpret_cast<const quint32 *>(source.constScanLine(length - 1 - k));
        auto *line = reinterpret_cast<quint32 *>(AImage.scanLine(int(y)));
        for (int x = 0; x < w; ++x)
            if (src[x])
                line[x] = Over(line[x], ByteMul(src[x], fade));
    }
}
