/*
 * Effect objects turn their unit settings into buffer pixels and pass them to the TuEffectFilters
 * functions. Each effect reports the room it needs through Margins and draws through Apply; both
 * derive pixel geometry with the same helpers, so the margins match what is drawn.
 */
#include "effects/LayerEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/EffectFilters.h"

namespace {

// Units of blur per unit of shadow softness.
constexpr double kSoftnessUnits = 5.0;
// Far enough to move any shadow or reflection off a page, small enough to keep
// the buffer margins (and memory) bounded for absurd settings.
constexpr double kMaxShift = 4096.0;

double Finite(double AValue, double ADefault = 0)
{
    return std::isfinite(AValue) ? AValue : ADefault;
}

int ScaledPixels(double AUnits, double AScale)
{
    // Non-finite products become 0 and the result is clamped to plus or minus kMaxShift before the
    // int cast, so the cast cannot overflow.
    return int(std::clamp(std::nearbyint(Finite(AUnits * AScale)), -kMaxShift, kMaxShift));
}

} // namespace

QMargins TLayerEffect::Margins(const QSize &, double) const
{
    return {};
}

TShadowEffect::TGeometry TShadowEffect::Geometry(double AScale) const
{
    // A non-finite direction falls back to 45 degrees. Example at scale 1: distance 6 at 45
    // degrees gives dx = dy = 4 (6 * 0.707 rounded), and softness 0.6 gives sigma 3.
    const double rad = Finite(Direction, 45) * std::numbers::pi / 180.0;
    const double d = Finite(Distance);
    return {ScaledPixels(d * std::cos(rad), AScale), ScaledPixels(d * std::sin(rad), AScale),
            std::max(0.0, Finite(Softness * kSoftnessUnits * AScale))};
}

QMargins TShadowEffect::Margins(const QSize &, double AScale) const
{
    const TGeometry g = Geometry(AScale);
    const int e = TuEffectFilters::BlurExtent(g.Sigma);
    // Ink reaches BlurExtent pixels around the shape moved by (Dx, Dy), so each side needs the
    // extent minus the shift away from it, at least zero. Sigma 3 has extent 7; with dx = dy = 4
    // the margins are 3, 3, 11 and 11.
    return QMargins(std::max(0, e - g.Dx), std::max(0, e - g.Dy), std::max(0, e + g.Dx),
                    std::max(0, e + g.Dy));
}

void TShadowEffect::Apply(QImage &ABuffer, const QRect &, double AScale) const
{
    const TGeometry g = Geometry(AScale);
    TuEffectFilters::Shadow(ABuffer, g.Dx, g.Dy, g.Sigma, ShadowColor, Opacity);
}

void TMonochromeEffect::Apply(QImage &ABuffer, const QRect &, double) const
{
    TuEffectFilters::Monochrome(ABuffer);
}

void TContrastEffect::Apply(QImage &ABuffer, const QRect &, double) const
{
    TuEffectFilters::Contrast(ABuffer, Brightness, Contrast);
}

int TReflectionEffect::LengthPixels(int ALayerHeight) const
{
    // NaN becomes 0; 0.8 of a 50-pixel layer gives 40 rows.
    const double len = std::clamp(Finite(Length), 0.0, 1.0);
    return int(std::nearbyint(len * ALayerHeight));
}

int TReflectionEffect::OffsetPixels(double AScale) const
{
    return ScaledPixels(Offset, AScale);
}

QMargins TReflectionEffect::Margins(const QSize &ALayerSize, double AScale) const
{
    const int len = LengthPixels(ALayerSize.height());
    if (len <= 0)
        return {};
    // The reflection only grows downwards; a negative offset larger than the length needs no room.
    return QMargins(0, 0, 0, std::max(0, OffsetPixels(AScale) + len));
}

void TReflectionEffect::Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const
{
    TuEffectFilters::Reflection(ABuffer, ALayerRect, LengthPixels(ALayerRect.height()),
                                OffsetPixels(AScale), Opacity);
}

QMargins TGaussianBlurEffect::Margins(const QSize &, double) const
{
    const int e = TuEffectFilters::BlurExtent(BlurAmount);
    return QMargins(e, e, e, e);
}

void TGaussianBlurEffect::Apply(QImage &ABuffer, const QRect &, double) const
{
    TuEffectFilters::GaussianBlur(ABuffer, BlurAmount);
}
