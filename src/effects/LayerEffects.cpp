/*
 * Keeps one layer's effect objects in step with its Name=Value settings list and runs them over a
 * padded buffer. UpdateEffects visits the kinds in a fixed order, creating, updating or removing
 * each object, and reports whether anything changed; new objects are appended, so the run order
 * follows creation. FBevelSize and FBlurAmount keep the values read from the list, because
 * ScaleEffects rewrites the first effect's fields from them at each scale. Margins sums what the
 * enabled effects need, and Applied builds the padded buffer and runs Apply over it.
 */
#include "effects/LayerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "global/ColorNames.h"
#include "global/Str.h"

namespace {

constexpr TAlphaColor kShadowColor = 0xFF000000;

// First line whose name matches (any letter case); an absent name reads as empty.
QString ValueOf(const QStringList &AList, QLatin1StringView AName)
{
    for (const QString &line : AList) {
        // Lines without '=' are skipped; the name must equal the text before the first '=' with no
        // trimming, the value is everything after it, and later duplicates are ignored.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(AName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

bool IsEmptyList(const QStringList &AList)
{
    // A list of only empty strings counts as empty, as does a list with no lines.
    return std::all_of(AList.begin(), AList.end(), [](const QString &s) { return s.isEmpty(); });
}

TAlphaColor ReadColor(const QString &AText, TAlphaColor ADefault)
{
    // A missing key takes the default too (the hex reader alone would give 0).
    if (AText.trimmed().isEmpty())
        return ADefault;
    TAlphaColor named;
    // A colour name is tried before the hex reader; surrounding spaces are ignored for the
    // emptiness test and the name lookup.
    if (TuColorNames::NameToColor(AText.trimmed(), named))
        return named;
    return TuStr::StrToAlphaColorDef(AText, ADefault);
}

template <typename T>
void Assign(T &AField, T AValue, bool &AChanged)
{
    // Writing only on a difference keeps AChanged false when a list repeats the current settings,
    // so the layer is not composed again.
    if (!(AField == AValue)) {
        AField = AValue;
        AChanged = true;
    }
}

} // namespace

TLayerEffects::TLayerEffects() = default;
TLayerEffects::~TLayerEffects() = default;

int TLayerEffects::IndexOf(TEffectKind AKind) const
{
    for (size_t i = 0; i < FEffects.size(); ++i)
        if (FEffects[i]->Kind() == AKind)
            return int(i);
    return -1;
}

TLayerEffect *TLayerEffects::Find(TEffectKind AKind) const
{
    const int i = IndexOf(AKind);
    return i < 0 ? nullptr : FEffects[size_t(i)].get();
}

template <typename T>
T &TLayerEffects::Ensure(bool &AChanged)
{
    if (T *found = Find<T>()) {
        // A found object is switched back on; that counts as a change only if it had been
        // disabled.
        Assign(found->Enabled, true, AChanged);
        return *found;
    }
    // New objects go to the end, which fixes their place in the order Apply runs them.
    FEffects.push_back(std::make_unique<T>());
    AChanged = true;
    return static_cast<T &>(*FEffects.back());
}

void TLayerEffects::Remove(TEffectKind AKind, bool &AChanged)
{
    const int i = IndexOf(AKind);
    if (i >= 0) {
        // Erasing keeps the order of the remaining effects.
        FEffects.erase(FEffects.begin() + i);
        AChanged = true;
    }
}

bool TLayerEffects::UpdateEffects(const QStringList &AEffect)
{
    if (IsEmptyList(AEffect))
        return false;
    bool changed = false;
    auto value = [&](const char *AName) { return ValueOf(AEffect, QLatin1StringView(AName)); };
    // A missing or unreadable Enabled flag reads as false, so that effect is removed.
    auto enabled = [&](const char *AName) { return TuStr::StrToBool(value(AName), false); };

    // Every kind reads its settings before its object is touched, so a setting that
    // does not read leaves that kind as it was.
    if (enabled("ShadowEnabled")) {
        // The shadow readers fall back to defaults matching the TShadowEffect fields instead of
        // failing.
        const double direction = TuStr::StrToSingleUniversalDef(value("ShadowDirection"), 45);
        const double distance = TuStr::StrToSingleUniversalDef(value("ShadowDistance"), 6);
        const double opacity = TuStr::StrToSingleUniversalDef(value("ShadowOpacity"), 1);
        const TAlphaColor color = ReadColor(value("ShadowColor"), kShadowColor);
        const double softness = TuStr::StrToSingleUniversalDef(value("ShadowSoftness"), 0.6f);
        auto &e = Ensure<TShadowEffect>(changed);
        Assign(e.Direction, direction, changed);
        Assign(e.Distance, distance, changed);
        Assign(e.Opacity, opacity, changed);
        Assign(e.ShadowColor, color, changed);
        Assign(e.Softness, softness, changed);
    } else {
        Remove(TEffectKind::Shadow, changed);
    }

    if (enabled("MonochromeEnabled"))
        Ensure<TMonochromeEffect>(changed);
    else
        Remove(TEffectKind::Monochrome, changed);

    if (enabled("ContrastEnabled")) {
        // These readers have no default; when one fails, the kinds handled above are already
        // updated and no change flag is returned.
        const double contrast = TuStr::StrToSingleUniversal(value("ContrastContrast"));
        const double brightness = TuStr::StrToSingleUniversal(value("ContrastBrightness"));
        auto &e = Ensure<TContrastEffect>(changed);
        Assign(e.Contrast, contrast, changed);
        Assign(e.Brightness, brightness, changed);
    } else {
        Remove(TEffectKind::Contrast, changed);
    }

    if (enabled("ReflectionEnabled")) {
        const double length = TuStr::StrToSingleUniversal(value("ReflectionLength"));
        const int offset = TuStr::StrToInt(value("ReflectionOffset"));
        const double opacity = TuStr::StrToSingleUniversal(value("ReflectionOpacity"));
        auto &e = Ensure<TReflectionEffect>(changed);
        Assign(e.Length, length, changed);
        Assign(e.Offset, offset, changed);
        Assign(e.Opacity, opacity, changed);
    } else {
        Remove(TEffectKind::Reflection, changed);
    }

    if (enabled("BevelEnabled")) {
        const double direction = TuStr::StrToSingleUniversal(value("BevelDirection"));
        const int size = TuStr::StrToInt(value("BevelSize"));
        auto &e = Ensure<TuBevelEffect>(changed);
        Assign(e.Direction, direction, changed);
        // The change is tracked on the stored list value, since Size may hold a scaled value; Size
        // is reset to the raw value and needs ScaleEffects again.
        Assign(FBevelSize, size, changed);
        e.Size = size;
    } else {
        Remove(TEffectKind::Bevel, changed);
    }

    if (enabled("GaussianBlurEnabled")) {
        const double amount = TuStr::StrToSingleUniversal(value("GaussianBlurAmount"));
        auto &e = Ensure<TGaussianBlurEffect>(changed);
        // Same pattern as the bevel: FBlurAmount tracks the change, and BlurAmount is reset to the
        // raw value.
        Assign(FBlurAmount, amount, changed);
        e.BlurAmount = amount;
    } else {
        Remove(TEffectKind::GaussianBlur, changed);
    }
    return changed;
}

void TLayerEffects::ScaleEffects(double AAbsoluteScale)
{
    TLayerEffect *first = First();
    if (!first)
        return;
    // Example: BevelSize 10 at scale 0.5 gives Size 25; GaussianBlurAmount 1 at scale 2 gives
    // BlurAmount 10.
    const double factor = 5.0 * AAbsoluteScale;
    if (first->Kind() == TEffectKind::Bevel) {
        const double size = std::nearbyint(FBevelSize * factor);
        constexpr double kMax = std::numeric_limits<int>::max();
        // Size is clamped to the int range and a non-finite product gives 0, so the cast is
        // defined.
        static_cast<TuBevelEffect *>(first)->Size = std::isfinite(size) ? int(std::clamp(size, -kMax, kMax)) : 0;
    } else if (first->Kind() == TEffectKind::GaussianBlur) {
        static_cast<TGaussianBlurEffect *>(first)->BlurAmount = FBlurAmount * factor;
    }
}

QMargins TLayerEffects::Margins(const QSize &ALayerSize, double AScale) const
{
    QMargins total;
    // Margins add up rather than take the largest, since a later effect can spread the ink that
    // earlier ones already moved outwards.
    for (const auto &e : FEffects)
        if (e->Enabled)
            total += e->Margins(ALayerSize, AScale);
    return total;
}

void TLayerEffects::Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const
{
    for (const auto &e : FEffects)
        if (e->Enabled)
            e->Apply(ABuffer, ALayerRect, AScale);
}

QImage TLayerEffects::Applied(const QImage &ALayer, double AScale, QPoint *ALayerOrigin) const
{
    const QMargins m = Margins(ALayer.size(), AScale);
    // The origin is set even for a null layer.
    if (ALayerOrigin)
        *ALayerOrigin = QPoint(m.left(), m.top());
    if (ALayer.isNull())
        return {};
    const QImage layer = ALayer.format() == QImage::Format_ARGB32_Premultiplied
                             ? ALayer
                             : ALayer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage buffer(layer.width() + m.left() + m.right(), layer.height() + m.top() + m.bottom(),
                  QImage::Format_ARGB32_Premultiplied);
    // A null buffer means the allocation failed, for example with huge margins; an empty image is
    // returned then.
    if (buffer.isNull())
        return {};
    buffer.fill(Qt::transparent);
    // Rows are copied four bytes per pixel into the transparent buffer at (left, top).
    for (int y = 0; y < layer.height(); ++y)
        std::memcpy(buffer.scanLine(y + m.top()) + m.left() * 4, layer.constScanLine(y),
                    size_t(layer.width()) * 4);
    // ALayerRect is the layer's place in the buffer, which the reflection uses to find the layer's
    // bottom rows.
    Apply(buffer, QRect(QPoint(m.left(), m.top()), ALayer.size()), AScale);
    return buffer;
}
