#pragma once
// Image filters behind the layer effects. Every filter works in place on a
// premultiplied ARGB32 image (other formats are converted first) and takes its
// lengths in pixels of that image; the effect objects convert layer units.
#include <QImage>
#include <QMargins>
#include <QRect>

#include "global/Types.h"

class TuEffectFilters
{
public:
    // How far a Gaussian blur of ASigma pixels spreads ink on each side.
    static int BlurExtent(double ASigma);

    // Gaussian blur (three box passes); outside the image counts as transparent.
    static void GaussianBlur(QImage &AImage, double ASigma);

    // Puts a copy of the image's shape, filled with AColor, blurred by ASigma and
    // moved by (ADx, ADy), under the image's content at AOpacity.
    static void Shadow(QImage &AImage, double ADx, double ADy, double ASigma, TAlphaColor AColor,
                       double AOpacity);

    // Grey levels from the colours; alpha is kept.
    static void Monochrome(QImage &AImage);

    // v' = (v - 0.5) * AContrast + 0.5 + ABrightness on straight (not premultiplied)
    // channel values in 0..1.
    static void Contrast(QImage &AImage, double ABrightness, double AContrast);

    // Mirrors the lowest ALength rows of ALayerRect below it, AOffset rows further
    // down, under existing content, fading from AOpacity to transparent. Rows that
    // fall outside the image are dropped.
    static void Reflection(QImage &AImage, const QRect &ALayerRect, int ALength, int AOffset,
                           double AOpacity);

    // Makes sure AImage is premultiplied ARGB32, the format every filter expects.
    static void EnsureFormat(QImage &AImage);
};
