// The effect set of a layer: which objects exist, in which order, with which
// settings, and how the first one is sized for the render scale.
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "global/Errors.h"
#include "effects/LayerEffects.h"

using namespace KvEffectsTest;

namespace {

// Checks how an effect set is built from a list of Name=Value settings. UpdateEffects creates an
// object for each enabled kind, drops disabled ones, appends newly enabled kinds at the end, and
// reports whether anything changed. The tests read settings back through Find, check that
// unreadable values take their defaults or raise EKvConvertError, and check that ScaleEffects
// resizes only the first object. Kinds lists the objects by index through Count and Item, so their
// order can be compared.
std::vector<TEffectKind> Kinds(const TLayerEffects &AEffects)
{
    std::vector<TEffectKind> kinds;
    for (int i = 0; i < AEffects.Count(); ++i)
        kinds.push_back(AEffects.Item(i)->Kind());
    return kinds;
}

} // namespace

TEST(LayerEffects, ObjectsFollowTheEnabledFlagsInCreationOrder)
{
    using K = TEffectKind;
    TLayerEffects fx;
    // Every kind is disabled by default, so nothing is created and false is returned.
    EXPECT_FALSE(fx.UpdateEffects(DefaultList()));
    EXPECT_TRUE(fx.IsEmpty());

    QStringList list = With(DefaultList(), {{"BevelEnabled", "True"}});
    EXPECT_TRUE(fx.UpdateEffects(list));
    // A kind switched on later goes last, whatever the reading order.
    list = With(list, {{"ShadowEnabled", "True"}, {"MonochromeEnabled", "true"}});
    EXPECT_TRUE(fx.UpdateEffects(list));
    EXPECT_EQ(Kinds(fx), (std::vector<K>{K::Bevel, K::Shadow, K::Monochrome}));
    EXPECT_FALSE(fx.UpdateEffects(list)) << "the same list again changes nothing";

    // Off removes the object; on again makes a new one at the end.
    fx.UpdateEffects(With(list, {{"ShadowEnabled", "False"}}));
    EXPECT_EQ(Kinds(fx), (std::vector<K>{K::Bevel, K::Monochrome}));
    // Find gives null for a kind that has no object.
    EXPECT_EQ(fx.Find<TShadowEffect>(), nullptr);
    fx.UpdateEffects(list);
    EXPECT_EQ(Kinds(fx), (std::vector<K>{K::Bevel, K::Monochrome, K::Shadow}));

    // Every kind at once, then an empty list keeps them all.
    list = With(list, {{"ContrastEnabled", "True"}, {"ReflectionEnabled", "True"},
                       {"GaussianBlurEnabled", "True"}});
    fx.UpdateEffects(list);
    EXPECT_EQ(Kinds(fx), (std::vector<K>{K::Bevel, K::Monochrome, K::Shadow, K::Contrast,
                                         K::Reflection, K::GaussianBlur}));
    // A list without any Enabled entries switches nothing off, so all six objects remain.
    EXPECT_FALSE(fx.UpdateEffects({}));
    EXPECT_EQ(fx.Count(), 6);

    // Explicit False switches remove every object, which counts as a change.
    EXPECT_TRUE(fx.UpdateEffects(DefaultList()));
    EXPECT_TRUE(fx.IsEmpty());
}

TEST(LayerEffects, ReadsSettingsFromTheList)
{
    TLayerEffects fx;
    // "12,5" is read with a comma decimal, " 0.5 " with its spaces, and "#800000FF" as an
    // alpha-first colour.
    fx.UpdateEffects(With(DefaultList(),
                          {{"ShadowEnabled", "True"}, {"ShadowDirection", "90"}, {"ShadowDistance", "12,5"},
                           {"ShadowOpacity", " 0.5 "}, {"ShadowColor", "#800000FF"}, {"ShadowSoftness", "0"},
                           {"ContrastEnabled", "True"}, {"ContrastContrast", "1.5"}, {"ContrastBrightness", "-0,25"},
                           {"ReflectionEnabled", "True"}, {"ReflectionLength", "0.5"},
                           {"ReflectionOffset", "-3"}, {"ReflectionOpacity", "0.75"},
                           {"BevelEnabled", "True"}, {"BevelDirection", "135"}, {"BevelSize", "7"},
                           {"GaussianBlurEnabled", "True"}, {"GaussianBlurAmount", "2.5"}}));
    const auto *shadow = fx.Find<TShadowEffect>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_DOUBLE_EQ(shadow->Direction, 90);
    EXPECT_DOUBLE_EQ(shadow->Distance, 12.5);
    EXPECT_DOUBLE_EQ(shadow->Opacity, 0.5);
    EXPECT_EQ(shadow->ShadowColor, 0x800000FFu);
    EXPECT_DOUBLE_EQ(shadow->Softness, 0);
    const auto *contrast = fx.Find<TContrastEffect>();
    EXPECT_DOUBLE_EQ(contrast->Contrast, 1.5);
    EXPECT_DOUBLE_EQ(contrast->Brightness, -0.25);
    const auto *reflection = fx.Find<TReflectionEffect>();
    EXPECT_DOUBLE_EQ(reflection->Length, 0.5);
    EXPECT_EQ(reflection->Offset, -3);
    EXPECT_DOUBLE_EQ(reflection->Opacity, 0.75);
    const auto *bevel = fx.Find<TuBevelEffect>();
    EXPECT_DOUBLE_EQ(bevel->Direction, 135);
    EXPECT_EQ(bevel->Size, 7);
    EXPECT_DOUBLE_EQ(fx.Find<TGaussianBlurEffect>()->BlurAmount, 2.5);

    // Names in any letter case, the first match wins, colour names are understood.
    TLayerEffects named;
    // The first line for a name wins, in any letter case. The colour name Red gives opaque red.
    named.UpdateEffects({"shadowENABLED=True", "ShadowEnabled=False", "SHADOWCOLOR=Red", "ShadowColor=#FF00FF00"});
    ASSERT_NE(named.Find<TShadowEffect>(), nullptr);
    EXPECT_EQ(named.Find<TShadowEffect>()->ShadowColor, 0xFFFF0000u);
}

TEST(LayerEffects, UnreadableShadowValuesTakeTheirDefaults)
{
    // Empty, non-numeric and doubly separated values all fall back to the values in DefaultList.
    for (const QString bad : {"", "abc", "1.5.0", "1,5.0"}) {
        SCOPED_TRACE(bad.toStdString());
        TLayerEffects fx;
        fx.UpdateEffects({"ShadowEnabled=True", "ShadowDirection=" + bad, "ShadowDistance=" + bad,
                          "ShadowOpacity=" + bad, "ShadowColor=" + bad, "ShadowSoftness=" + bad});
        const auto *shadow = fx.Find<TShadowEffect>();
        ASSERT_NE(shadow, nullptr);
        EXPECT_DOUBLE_EQ(shadow->Direction, 45);
        EXPECT_DOUBLE_EQ(shadow->Distance, 6);
        EXPECT_DOUBLE_EQ(shadow->Opacity, 1);
        EXPECT_EQ(shadow->ShadowColor, 0xFF000000u);
        EXPECT_FLOAT_EQ(float(shadow->Softness), 0.6f);
    }
    TLayerEffects missing;
    // Entries missing from the list take the same defaults.
    missing.UpdateEffects({"ShadowEnabled=True"});
    EXPECT_EQ(missing.Find<TShadowEffect>()->ShadowColor, 0xFF000000u);
    EXPECT_DOUBLE_EQ(missing.Find<TShadowEffect>()->Distance, 6);

    // An unreadable switch is off.
    for (const QString flag : {"", "yes", "On", "Truee"}) {
        TLayerEffects fx;
        fx.UpdateEffects({"ShadowEnabled=" + flag, "BevelEnabled=" + flag});
        EXPECT_TRUE(fx.IsEmpty()) << flag.toStdString();
    }
}

TEST(LayerEffects, MalformedSettingIsAnErrorOnlyWhileItsEffectIsEnabled)
{
    struct Case { const char *Switch; const char *Key; const char *Value; };
    // The last setting is meant to be an integer, so "1.5" and "2,5" are malformed there.
    const Case cases[] = {
        {"ContrastEnabled", "ContrastContrast", "abc"},
        {"ContrastEnabled", "ContrastBrightness", ""},
        {"ReflectionEnabled", "ReflectionLength", "x"},
        {"ReflectionEnabled", "ReflectionOffset", "1.5"},
        {"ReflectionEnabled", "ReflectionOpacity", ""},
        {"BevelEnabled", "BevelDirection", "left"},
        {"BevelEnabled", "BevelSize", "2,5"},
        {"GaussianBlurEnabled", "GaussianBlurAmount", "much"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Key);
        const QStringList bad = With(DefaultList(), {{c.Key, c.Value}});
        TLayerEffects fx;
        // While the kind is switched off, its bad value is never converted and nothing is thrown.
        EXPECT_NO_THROW(fx.UpdateEffects(bad));
        EXPECT_THROW(fx.UpdateEffects(With(bad, {{c.Switch, "True"}})), EKvConvertError);
    }

    // A failing kind is left as it was; the kinds read before it are updated.
    TLayerEffects fx;
    fx.UpdateEffects(With(DefaultList(), {{"BevelEnabled", "True"}}));
    // The shadow is read before the bevel in this list, so it is created before the bevel's size
    // fails to convert.
    EXPECT_THROW(fx.UpdateEffects(With(DefaultList(), {{"ShadowEnabled", "True"}, {"BevelEnabled", "True"},
                                                       {"BevelSize", "big"}})),
                 EKvConvertError);
    ASSERT_EQ(fx.Count(), 2);
    // The bevel keeps the size of 10 it had before the failed update.
    EXPECT_EQ(fx.Find<TuBevelEffect>()->Size, 10);
    EXPECT_NE(fx.Find<TShadowEffect>(), nullptr);
}

TEST(LayerEffects, OnlyTheFirstEffectIsSizedForTheScale)
{
    struct Case { const char *Name; QStringList List; double Scale; int BevelSize; double BlurAmount; };
    const QStringList bevel = With(DefaultList(), {{"BevelEnabled", "True"}, {"BevelSize", "4"}});
    const QStringList blur = With(DefaultList(), {{"GaussianBlurEnabled", "True"}});
    // The expected values are the setting × 5 × scale. Bevel 4 gives 20 at scale 1 and 7 at 0.35,
    // and 1 × 2.5 = 2.5 becomes 2. Where a shadow or bevel comes first, the later kind keeps its
    // unscaled value.
    const Case cases[] = {
        {"bevel alone at export", bevel, 1.0, 20, 0},
        {"bevel alone in a zoomed-out view", bevel, 0.35, 7, 0},
        {"bevel halves round to even", With(bevel, {{"BevelSize", "1"}}), 0.5, 2, 0},
        {"bevel behind a shadow keeps its size", With(bevel, {{"ShadowEnabled", "True"}}), 0.35, 4, 0},
        {"blur alone at export", blur, 1.0, 0, 5},
        {"blur alone in a zoomed-out view", blur, 0.35, 0, 1.75},
        {"blur behind a bevel keeps its amount", With(bevel, {{"GaussianBlurEnabled", "True"}}), 0.35, 7, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TLayerEffects fx;
        fx.UpdateEffects(c.List); // on a new layer, kinds are created in reading order
        fx.ScaleEffects(c.Scale);
        // The second call must give the same result as the first, so scaling starts from the value
        // read from the list.
        fx.ScaleEffects(c.Scale); // scaling again does not compound
        // A zero in the row means that kind is not checked.
        if (c.BevelSize) {
            EXPECT_EQ(fx.Find<TuBevelEffect>()->Size, c.BevelSize);
        }
        if (c.BlurAmount) {
            EXPECT_NEAR(fx.Find<TGaussianBlurEffect>()->BlurAmount, c.BlurAmount, 1e-6);
        }
    }
}
