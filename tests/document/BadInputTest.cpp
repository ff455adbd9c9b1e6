// Malformed values raise a clear error and keep what was read before; no input
// text, however broken, crashes the reader.
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/LayoutText.h"
#include "global/Errors.h"
#include "global/Str.h"

namespace {

// A valid document: a rectangle at the bottom, then a text, a composite and a team.
TStringList ValidDocument()
{
    // Four layers at distinct bounds: index 0 rectangle, 1 text, 2 composite, 3 team; the
    // bad-input cases address them by these indices.
    TDocView view;
    view.InitDocument(1000, 800, true, false);
    view.LayerAdd(TLayerType::Rectangle, 1, 2, 3, 4);
    view.LayerAdd(TLayerType::Text, 5, 6, 7, 8);
    view.LayerAdd(TLayerType::Composite, 9, 10, 11, 12);
    view.LayerAdd(TLayerType::Team, 13, 14, 15, 16);
    TStringList sl;
    view.SaveToSL(sl, false);
    return sl;
}

// Replaces one item of a layer's comma text (SetValue with "" would delete it).
void SetLayerItem(TStringList &ADoc, int ALayer, const QString &AName, const QString &AValue, bool ARemove = false)
{
    // Each layer is stored as one document line, "LayerN=" followed by a comma text of Name=Value
    // items.
    const QString key = QStringLiteral("Layer%1").arg(ALayer);
    TStringList layer;
    layer.SetCommaText(ADoc.Value(key));
    const int i = layer.IndexOfName(AName);
    // Removing a name that is absent leaves the layer text unchanged; setting one that is absent
    // appends it.
    if (ARemove) {
        if (i >= 0)
            layer.removeAt(i);
    } else if (i >= 0) {
        layer[i] = AName + QLatin1Char('=') + AValue;
    } else {
        layer.AddPair(AName, AValue);
    }
    // The rebuilt comma text replaces the whole LayerN line.
    ADoc[ADoc.IndexOfName(key)] = key + QLatin1Char('=') + layer.CommaText();
}

// Reads the text and returns the message of the error it raised (or a marker).
QString LoadError(TDocView &AView, const TStringList &ASL)
{
    // Only EKvError is caught; any other exception propagates and fails the calling test.
    try {
        AView.LoadFromSL(ASL);
    } catch (const EKvError &e) {
        return e.Message();
    }
    // A marker that no expected message equals, so a missing error shows up as a mismatch.
    return QStringLiteral("<no error>");
}

} // namespace

TEST(BadInput, MalformedValuesRaiseClearErrors)
{
    struct Case
    {
        // Layer is -1 for a document key; Remove deletes the item, so a missing value must report
        // the same as an empty one ('').
        int Layer; // -1: a document key
        const char *Key;
        const char *Value;
        bool Remove;
        const char *Message;
    };
    // Messages name the full path of the bad value, down to a brush member such as
    // Layer0.Fill.Color2.
    const Case cases[] = {
        {-1, "DPI", "abc", false, "Invalid value of DPI: 'abc' is not a valid floating point value"},
        {-1, "SizeX", "", false, "Invalid value of SizeX: '' is not a valid floating point value"},
        {-1, "SizeY", "1,000.5", false, "Invalid value of SizeY: '1,000.5' is not a valid floating point value"},
        {-1, "LayerCount", "two", false, "Invalid value of LayerCount: 'two' is not a valid integer value"},
        {-1, "LayerCount", "1.0", false, "Invalid value of LayerCount: '1.0' is not a valid integer value"},
        {-1, "Placeholders", "A\\u12", false, "Invalid value of Placeholders: Invalid code at position 2"},
        {-1, "Notes", "end\\", false, "Invalid value of Notes: Unexpected end of string"},
        {-1, "Fill", "Kind=Solid,Color1=White,Color2=White,Angle=x", false,
         "Invalid value of Fill.Angle: 'x' is not a valid floating point value"},
        {-1, "Stroke", "Kind=Solid,Color1=Black,Color2=White,Angle=0", false,
         "Invalid value of Stroke.Thickness: '' is not a valid floating point value"},
        {-1, "Fill", "Kind=Solid,Color1=Notacolour,Color2=White,Angle=0", false,
         "Invalid value of Fill.Color1: 'Notacolour' is not a valid colour value"},
        {0, "PosX", "1.2.3", false, "Invalid value of Layer0.PosX: '1.2.3' is not a valid floating point value"},
        {0, "SizeY", "", true, "Invalid value of Layer0.SizeY: '' is not a valid floating point value"},
        {0, "RotationAngle", "", true, "Invalid value of Layer0.RotationAngle: '' is not a valid floating point value"},
        {0, "IsVisible", "yes", false, "Invalid value of Layer0.IsVisible: 'yes' is not a valid boolean value"},
        {0, "IsLocked", "", false, "Invalid value of Layer0.IsLocked: '' is not a valid boolean value"},
        {0, "Corners", "TopLeft,Middle", false,
         "Invalid value of Layer0.Corners: 'Middle' is not a member of TopLeft, TopRight, BottomLeft, BottomRight"},
        {0, "Sides", "[Top,Up]", false, "Invalid value of Layer0.Sides: 'Up' is not a member of Top, Left, Bottom, Right"},
        {0, "CornerRadiusX", "1e99", false,
         "Invalid value of Layer0.CornerRadiusX: '1e99' is not a valid floating point value"},
        {0, "Fill", "Kind=Solid,Color1=#FFE0E0E0,Color2=#,Angle=0", false,
         "Invalid value of Layer0.Fill.Color2: '#' is not a valid colour value"},
        {0, "Effect", "ShadowEnabled=\\q", false, "Invalid value of Layer0.Effect: Invalid code at position 15"},
        {1, "Text", "bad \\u00G0", false, "Invalid value of Layer1.Text: Invalid code at position 5"},
        {1, "FontSize", "", false, "Invalid value of Layer1.FontSize: '' is not a valid floating point value"},
        {1, "TextWordWrap", "maybe", false, "Invalid value of Layer1.TextWordWrap: 'maybe' is not a valid boolean value"},
        {2, "RotationRnd", "3 deg", false, "Invalid value of Layer2.RotationRnd: '3 deg' is not a valid floating point value"},
        {2, "CompositeTile", "\\", false, "Invalid value of Layer2.CompositeTile: Unexpected end of string"},
        {3, "Preset_N", "7.5", false, "Invalid value of Layer3.Preset_N: '7.5' is not a valid integer value"},
        {3, "AutoScale", "", true, "Invalid value of Layer3.AutoScale: '' is not a valid boolean value"},
        {3, "TeamTilt", "-", false, "Invalid value of Layer3.TeamTilt: '-' is not a valid floating point value"},
        {3, "FilenameList", "\\u", false, "Invalid value of Layer3.FilenameList: Invalid code at position 1"},
    };
    for (const Case &c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
        TStringList sl = ValidDocument();
        // Document keys are rewritten as a whole line; layer items go through SetLayerItem.
        if (c.Layer < 0)
            sl[sl.IndexOfName(c.Key)] = QString(c.Key) + "=" + c.Value;
        else
            SetLayerItem(sl, c.Layer, c.Key, c.Value, c.Remove);
        // A fresh view per case, so one case's partial read cannot affect the next.
        TDocView view;
        EXPECT_EQ(LoadError(view, sl), QString(c.Message));
    }
}

TEST(BadInput, WhatWasReadBeforeTheErrorStays)
{
    TStringList sl = ValidDocument();
    sl[sl.IndexOfName("Notes")] = "Notes=kept";
    SetLayerItem(sl, 1, "PosX", "55");
    SetLayerItem(sl, 1, "Caption", "Read before");
    // The error comes after PosX and Caption have been set.
    SetLayerItem(sl, 1, "PosY", "oops");
    TDocView view;
    view.InitDocument(50, 50, true, false);
    // An ellipse from before the read; its absence afterwards shows the view is cleared before
    // reading.
    view.LayerAdd(TLayerType::Ellipse);
    EXPECT_NE(LoadError(view, sl), "<no error>");
    EXPECT_EQ(view.Notes, "kept");
    EXPECT_EQ(view.Document()->Width(), 1000.0f); // the page was set up
    ASSERT_EQ(view.LayerCount(), 2);             // the old ellipse is gone, the rectangle is read
    EXPECT_EQ(view.GetLayers(0)->LayerType(), TLayerType::Rectangle);
    EXPECT_EQ(view.GetLayers(0)->BoundsRect(), QRectF(1, 2, 3, 4));
    const TDocLayer *partial = view.GetLayers(1);
    EXPECT_EQ(partial->Caption(), "Read before");
    EXPECT_EQ(partial->X(), 55.0f);
    // Y keeps its default of 0, since PosY failed.
    EXPECT_EQ(partial->Y(), 0.0f);

    // A team layer whose reading fails is not left waiting for its values.
    TStringList teamFails = ValidDocument();
    // A bad value on the team layer, to check its value-loading state is ended even when the read
    // throws.
    SetLayerItem(teamFails, 3, "Preset_Active", "x");
    TDocView teamView;
    EXPECT_NE(LoadError(teamView, teamFails), "<no error>");
    ASSERT_EQ(teamView.LayerCount(), 4);
    EXPECT_FALSE(teamView.GetLayers(3)->kxTB->IsLoadingValues());
}

TEST(BadInput, HostileTextsNeverCrash)
{
    const TStringList validList = ValidDocument();
    const QString valid = validList.Text();
    // The page keys of a valid text, so that broken layers are reached.
    const QString header = TStringList(validList.mid(0, validList.IndexOfName("LayerCount"))).Text();
    std::vector<QString> inputs;
    // Truncated anywhere.
    for (int n = 0; n < valid.size(); n += 13)
        inputs.push_back(valid.left(n));
    // Garbled: random edits of the valid text and random texts over the special characters.
    QRandomGenerator rng(20240611);
    // Besides the separators and escapes of the text format, the alphabet holds a NUL and an
    // unpaired surrogate.
    const QString alphabet = QStringLiteral("=,\"\\u0Aa9.-#[]\r\n LayerTypeCountxE") + QChar(0) + QChar(0xD800);
    for (int k = 0; k < 300; ++k) {
        QString s = valid;
        for (int e = 0; e < 5; ++e)
            s[int(rng.bounded(s.size()))] = alphabet[int(rng.bounded(alphabet.size()))];
        inputs.push_back(s);
        QString r;
        for (int i = int(rng.bounded(400)); i > 0; --i)
            r += alphabet[int(rng.bounded(alphabet.size()))];
        // A random layer type from the first eight enum values, so broken texts reach different
        // layer readers.
        const QString kind = TuLayoutText::EnumToStr(TLayerType(rng.bounded(8)));
        // Layer2 opens a quote that is never closed.
        inputs.push_back(header + "LayerCount=3\r\nLayer0=" + r + "\r\nLayer1=LayerType=" + kind + "," + r +
                         "\r\nLayer2=LayerType=" + kind + ",\"" + r);
    }
    // Huge and extreme.
    inputs.push_back("LayerCount=2147483647\r\nLayer2147483646=LayerType=Ellipse");
    inputs.push_back("LayerCount=-5\r\nLayer0=LayerType=Ellipse");
    inputs.push_back(valid + "Layer99999999999999999999=LayerType=Rectangle\r\n");
    inputs.push_back(QString(2000000, QLatin1Char('"')));
    inputs.push_back(QString(500000, QLatin1Char(',')));
    inputs.push_back("Notes=" + QString(1000000, QLatin1Char('\\')));
    inputs.push_back(valid + "Layer0=" + QString(100000, QLatin1Char('x')) + "\r\n");
    // Twelve nested levels of comma-text quoting.
    QString deepQuotes = "LayerType=Text";
    for (int i = 0; i < 12; ++i)
        deepQuotes = TuStr::ListToCommaText({deepQuotes, "x"});
    inputs.push_back("LayerCount=1\r\nLayer0=" + deepQuotes);
    // Edge values for the team layer: zero, negative and extreme counts and scales, a wrong mode
    // and an escaped file list.
    for (const char *team : {"Preset_Active=-5", "Preset_Active=2147483647", "Preset_N=0", "Preset_N=-2147483648",
                             "TeamScale=0", "TeamScale=-1E30", "TeamVSpace=0", "TeamMode=Text",
                             "FilenameList=\\u0000\\u000D\\u000A:nope\\u000D\\u000A"}) {
        TStringList sl = ValidDocument();
        const QString pair(team);
        SetLayerItem(sl, 3, pair.section('=', 0, 0), pair.section('=', 1));
        inputs.push_back(sl.Text());
    }

    int loaded = 0, failed = 0, layers = 0;
    for (const QString &input : inputs) {
        // Each input is read both with comma false and with comma true.
        for (bool comma : {false, true}) {
            TDocView view;
            try {
                view.LoadFromText(input, comma);
                // A successful read must also write back without error.
                view.SaveToText(false, false);
                ++loaded;
            } catch (const EKvError &) {
                // A clear error is the expected outcome for most of these.
                ++failed;
            }
            // Counted even after a failed read, to show the broken layer texts were actually
            // reached.
            layers += view.LayerCount();
            TStringList sl;
            sl.SetText(input);
            try {
                // A second route, converting the list before reading it; errors here are ignored,
                // only crashes count.
                TuLayoutText::ConvertV2(sl);
                view.LoadFromSL(sl);
            } catch (const EKvError &) {
            }
        }
    }
    // Both outcomes occur, and broken layer texts were actually reached.
    EXPECT_GT(loaded, 20);
    EXPECT_GT(failed, 20);
    EXPECT_GT(layers, 200);
}

TEST(BadInput, HugeLayerCountAddsOnlyThePresentLayers)
{
    TDocView view;
    // LayerCount claims 2147483647, but only Layer7 and Layer3 exist; only present entries are
    // visited.
    view.LoadFromText("DPI=300\r\nFill=Angle=0\r\nStroke=Angle=0,Thickness=1\r\nSizeX=10\r\nSizeY=10\r\n"
                      "LayerCount=2147483647\r\nLayer7=" +
                          TDocView().LayersSaveToText(false, false, false) + "\r\nLayer3=LayerType=None,"
                          "Fill=Angle=0,\"Stroke=Angle=0,Thickness=1\",RotationAngle=0,Opacity=1,IsVisible=True,"
                          "IsLocked=False,PosX=1,PosY=1,SizeX=1,SizeY=1",
                      false);
    ASSERT_EQ(view.LayerCount(), 1); // Layer7 names no kind
    EXPECT_EQ(view.GetLayers(0)->LayerType(), TLayerType::None);
}
