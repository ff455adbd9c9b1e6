// The team group of the layer text: written keys and their order, the reader's order
// and presence rules, Text mode taking effect after the persons, the appearance-only form.
#include <gtest/gtest.h>

#include "TeamLayerFixtures.h"
#include "document/Clipboard.h"
#include "global/Errors.h"
#include "global/Str.h"
#include "global/StringList.h"

using namespace KvTeamLayerTest;

namespace {

// A team layer with three persons and every setting away from its default.
struct TTeamPage
{
    // Owns the temporary folder the person files are written into; declared first, it is destroyed
    // after the view, so the files exist as long as the page does.
    QTemporaryDir Dir;
    QStringList Paths;
    // Member initializers run before the constructor body, so the 1500 by 1000 view already exists
    // when the body adds the layer to it.
    std::unique_ptr<TDocView> View = MakeView(1500, 1000);
    TDocLayer *Layer = nullptr;

    TTeamPage()
    {
        Paths = WritePersons(Dir, 3);
        Layer = View->LayerAdd(TLayerType::Team, 100, 50, 1200, 800);
        TkxTB &tb = *Layer->kxTB;
        // The three automatic modes are turned off, which keeps them away from their defaults like
        // every other setting here.
        tb.SetAutoScale(false);
        tb.SetAutoSpaceH(false);
        tb.SetAutoSpaceV(false);
        tb.SetTeamScale(0.45f);
        tb.SetTeamHSpace(0.3f);
        tb.SetTeamVSpace(0.9f);
        tb.SetTeamTilt(0.05f);
        tb.SetPerspectiveStrength(0.9f);
        tb.SetPerspectiveSpread(0.7f);
        tb.SetPresetsAutoActive(false);
        tb.SetPreset_Active(3);
        tb.SetPreset_N(2);
        tb.SetTeamHSpacing(TTeamHSpacing::Original);
        tb.SetTeamHAlignment(TTeamHAlignment::Right);
        tb.SetTeamZOrder(TTeamZorder::Mirrored);
        tb.SetTextModeText(QStringLiteral("GO, \"TEAM\""));
        // The file list is set last, after every setting; FilenameList is also the last key the
        // layer text writes.
        tb.SetFilenameList(Paths);
    }
};

// The settings the layer text carries, as one comparable text.
QString Settings(const TkxTB &tb)
{
    // Every setting becomes one ';'-joined text, with booleans and enums as numbers and the files
    // joined by '|', so a single EXPECT_EQ compares the whole state and a failure shows all values
    // side by side.
    return QStringList{QString::number(tb.TeamScale()),
                       QString::number(tb.TeamHSpace()),
                       QString::number(tb.TeamVSpace()),
                       QString::number(tb.TeamTilt()),
                       QString::number(tb.PerspectiveStrength()),
                       QString::number(tb.PerspectiveSpread()),
                       QString::number(tb.PresetsAutoActive()),
                       QString::number(tb.Preset_Active()),
                       QString::number(tb.Preset_N()),
                       QString::number(int(tb.TeamHSpacing())),
                       QString::number(int(tb.TeamHAlignment())),
                       QString::number(int(tb.TeamZOrder())),
                       QString::number(int(tb.TeamMode())),
                       tb.TextModeText(),
                       QString::number(tb.AutoSpaceH()),
                       QString::number(tb.AutoSpaceV()),
                       QString::number(tb.AutoScale()),
                       tb.FilenameList().join(u'|')}
        .join(u';');
}

// Splits the layer's comma text into name=value items; AOnlyAppearance asks the layer for its
// appearance-only form instead.
TStringList LayerItems(const TDocLayer &ALayer, bool AOnlyAppearance = false)
{
    TStringList sl;
    sl.SetCommaText(ALayer.SaveToText(AOnlyAppearance));
    return sl;
}

} // namespace

TEST(TeamLayerText, WritesTheTeamKeysInOrderAndReadsThemBackIntoAFreshLayer)
{
    TTeamPage page;
    const TStringList items = LayerItems(*page.Layer);
    QStringList names;
    // Starts just after SizeY, so only the keys after the common layer keys are collected, in the
    // order they were written.
    for (int i = items.IndexOfName(QStringLiteral("SizeY")) + 1; i < items.size(); ++i)
        names.append(items.Name(i));
    EXPECT_EQ(names, (QStringList{"TeamScale", "TeamHSpace", "TeamVSpace", "TeamTilt", "PerspectiveStrength",
                                  "PerspectiveSpread", "PresetsAutoActive", "Preset_Active", "Preset_N",
                                  "TeamHSpacing", "TeamHAlignment", "TeamZOrder", "TeamMode", "TeamText",
                                  "AutoSpaceH", "AutoSpaceV", "AutoScale", "FilenameList"}));
    EXPECT_EQ(items.Value("TeamHSpacing"), "Original");
    EXPECT_EQ(items.Value("TeamZOrder"), "Mirrored");
    EXPECT_EQ(items.Value("PresetsAutoActive"), "False");
    EXPECT_EQ(items.Value("TeamText"), "GO, \"TEAM\"");
    // Each path ends with CR LF, and the whole list is escaped so its line breaks do not split the
    // layer's item.
    EXPECT_EQ(items.Value("FilenameList"), TuStr::Escape(page.Paths.join("\r\n") + "\r\n"));

    // Through a whole document text, as files, undo and the renderer carry it.
    auto other = MakeView(1500, 1000);
    // A whole document text is read into a second view of the same page size, not just the layer
    // text.
    other->LoadFromText(page.View->SaveToText(false, false), false);
    ASSERT_EQ(other->LayerCount(), 1);
    TDocLayer &copy = *other->GetLayers(0);
    const TkxTB &tb = *copy.kxTB;
    // Equal Settings texts show that every team value, the mode, the text and the file list
    // survived the round trip.
    EXPECT_EQ(Settings(tb), Settings(*page.Layer->kxTB));
    EXPECT_EQ(tb.PersonCount(), 3);
    // The recalculation at the end of reading already knew the layer's size.
    EXPECT_EQ(tb.LayerWidth(), 1200);
    EXPECT_EQ(tb.LayerHeight(), 800);
    // Writing the read layer again yields the same text as the original.
    EXPECT_EQ(copy.SaveToText(false), page.Layer->SaveToText(false));
}

TEST(TeamLayerText, ReaderAppliesPresentKeysOnlyWhereItMustAndStopsAtAMissingNumber)
{
    TTeamPage source;
    // The complete text of the fully set layer; each case empties some keys in a copy of it.
    const TStringList full = LayerItems(*source.Layer);

    // Removed keys are emptied in the copy; Throws says whether LoadFromSL must raise
    // EKvConvertError; Check inspects the builder afterwards in either case.
    struct TCase
    {
        const char *Name;
        QStringList Removed;
        bool Throws;
        std::function<void(const TkxTB &)> Check;
    };
    const std::vector<TCase> cases{
        {"absent choices keep the builder's values",
         {"TeamHSpacing", "TeamHAlignment", "TeamZOrder"},
         false,
         [](const TkxTB &tb) {
             // The values the target had before reading (Equal, Left, RowLeft) stay, so absent
             // choice keys are skipped, while TeamTilt, still present, takes the source's 0.05.
             EXPECT_EQ(tb.TeamHSpacing(), TTeamHSpacing::Equal);
             EXPECT_EQ(tb.TeamHAlignment(), TTeamHAlignment::Left);
             EXPECT_EQ(tb.TeamZOrder(), TTeamZorder::RowLeft);
             EXPECT_EQ(tb.TeamTilt(), 0.05f);
         }},
        {"an absent text empties the text",
         {"TeamText"},
         false,
         [](const TkxTB &tb) { EXPECT_EQ(tb.TextModeText(), ""); }},
        {"a missing number stops the reading, what came before stays",
         {"TeamTilt"},
         true,
         [](const TkxTB &tb) {
             // TeamVSpace, written before TeamTilt, took the source's 0.9; TeamTilt and the later
             // PerspectiveSpread keep the target's values, no persons were loaded, and the loading
             // flag is cleared despite the exception.
             EXPECT_FALSE(tb.AutoScale());
             EXPECT_EQ(tb.TeamVSpace(), 0.9f);
             EXPECT_EQ(tb.TeamTilt(), -0.5f);
             EXPECT_EQ(tb.PerspectiveSpread(), 0.25f);
             EXPECT_EQ(tb.PersonCount(), 0);
             EXPECT_FALSE(tb.IsLoadingValues());
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList text = full;
        // An empty value removes the key from the copy, which is what each case treats as absent.
        for (const QString &key : c.Removed)
            text.SetValue(key, QString());
        // The target builder gets values unlike the source's, so each check tells whether a key
        // was applied or skipped.
        auto view = MakeView(1500, 1000);
        TDocLayer *layer = view->LayerAdd(TLayerType::Team, 0, 0, 600, 400);
        TkxTB &tb = *layer->kxTB;
        tb.SetTeamHSpacing(TTeamHSpacing::Equal);
        tb.SetTeamHAlignment(TTeamHAlignment::Left);
        tb.SetTeamZOrder(TTeamZorder::RowLeft);
        tb.SetTeamTilt(-0.5f);
        tb.SetPerspectiveSpread(0.25f);
        if (c.Throws)
            EXPECT_THROW(layer->LoadFromSL(text, false), EKvConvertError);
        else
            EXPECT_NO_THROW(layer->LoadFromSL(text, false));
        c.Check(tb);
    }
}

TEST(TeamLayerText, TextModeTakesEffectOnlyWithLoadedPersons)
{
    TTeamPage source;
    struct TCase
    {
        const char *Name;
        bool WithPersons;
        TTeamMode Mode;
        float Scale;
    };
    // With persons, Text mode takes effect and sets the scale to 0.1, AutoScale off and
    // PerspectiveStrength to 1; without persons the mode stays Normal and the written 0.5, True
    // and 0.8 stand.
    for (const TCase &c : {TCase{"persons", true, TTeamMode::Text, 0.1f},
                           TCase{"no persons", false, TTeamMode::Normal, 0.5f}}) {
        SCOPED_TRACE(c.Name);
        TStringList text = LayerItems(*source.Layer);
        // The text asks for Text mode together with values that differ from what Text mode sets,
        // so the checks show whether the mode took effect.
        text.SetValue("TeamMode", "Text");
        text.SetValue("TeamScale", "0.5");
        text.SetValue("AutoScale", "True");
        text.SetValue("PerspectiveStrength", "0.8");
        // An empty FilenameList leaves the layer without persons.
        if (!c.WithPersons)
            text.SetValue("FilenameList", QString());
        auto view = MakeView(1500, 1000);
        TDocLayer *layer = view->LayerAddFromSL(text);
        ASSERT_NE(layer, nullptr);
        const TkxTB &tb = *layer->kxTB;
        EXPECT_EQ(tb.TeamMode(), c.Mode);
        // EXPECT_FLOAT_EQ, because 0.1f is not exact: written back as a double it reads
        // 0.100000001490116.
        EXPECT_FLOAT_EQ(tb.TeamScale(), c.Scale);
        EXPECT_EQ(tb.AutoScale(), !c.WithPersons);
        EXPECT_EQ(tb.PerspectiveStrength(), c.WithPersons ? 1.0f : 0.8f);
        // Written back as it now is.
        EXPECT_EQ(LayerItems(*layer).Value("TeamScale"), c.WithPersons ? "0.100000001490116" : "0.5");
    }
}

TEST(TeamLayerText, PastingPropertiesKeepsTheTargetsPersons)
{
    TTeamPage page;
    QTemporaryDir otherDir;
    // A second folder with a single person, so the target's persons differ from the source's
    // three.
    const QStringList otherPaths = WritePersons(otherDir, 1);
    TDocLayer *target = page.View->LayerAdd(TLayerType::Team, 0, 0, 300, 200);
    target->kxTB->SetFilenameList(otherPaths);
    // The target's size as text, compared after pasting.
    const QString sizeBefore = QStringLiteral("%1 %2").arg(target->Width()).arg(target->Height());

    TuClipboard clipboard(false);
    page.View->LayerClipboard = &clipboard;
    page.Layer->SetIsSelected(true);
    // Copying properties needs exactly one selected layer, so the source is selected alone and
    // deselected afterwards.
    ASSERT_TRUE(page.View->ClipboardCopyProperties(false));
    page.Layer->SetIsSelected(false);
    target->SetIsSelected(true);
    ASSERT_TRUE(page.View->ClipboardPasteProperties(false));

    const TkxTB &tb = *target->kxTB;
    // The target keeps its own file list, its person and its size, while z-order and text come
    // from the source.
    EXPECT_EQ(tb.FilenameList(), otherPaths);
    ASSERT_EQ(tb.PersonCount(), 1);
    EXPECT_EQ(tb.Person(0)->FileName, otherPaths[0]);
    EXPECT_EQ(tb.TeamZOrder(), TTeamZorder::Mirrored);
    EXPECT_EQ(tb.TextModeText(), "GO, \"TEAM\"");
    EXPECT_EQ(QStringLiteral("%1 %2").arg(target->Width()).arg(target->Height()), sizeBefore);
}

TEST(TeamLayerText, LineBreaksInTheTeamTextDoNotSplitTheDocumentText)
{
    TTeamPage page;
    // A CR LF inside the team text.
    page.Layer->kxTB->SetTextModeText(QStringLiteral("HAVE\r\nFUN"));
    auto other = MakeView(10, 10);
    ASSERT_NO_THROW(other->LoadFromText(page.View->SaveToText(false, false), false));
    ASSERT_EQ(other->LayerCount(), 1);
    const TkxTB &tb = *other->GetLayers(0)->kxTB;
    // The line break comes back as two spaces, and the keys after TeamText are still read, so the
    // document text was not split at it.
    EXPECT_EQ(tb.TextModeText(), "HAVE  FUN");
    EXPECT_FALSE(tb.AutoScale());
    EXPECT_EQ(tb.PersonCount(), 3);
}
