// The layout text: exact written form, byte-for-byte round trips under both
// decimal separators, reader order and presence rules, the v2 conversion.
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "TestSupport.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "global/Errors.h"
#include "global/Str.h"

namespace {

// German writes a comma as the decimal separator, and a comma is also the item separator in the
// comma lists.
const QLocale CGerman(QLocale::German, QLocale::Germany);

// A document as a real file holds it, written by hand.
const char *CHandWritten =
    "Version=KvLayout_v3\r\n"
    "Placeholders=School=Lincoln\\u000D\\u000AClass\\u000D\\u000A\r\n"
    "Notes=First line\\u000D\\u000ASecond \\u0022line\\u0022 \\u00FC\r\n"
    "OutputFormat=.jpg\r\n"
    "DPI=300\r\n"
    "Units=CM\r\n"
    "Fill=Kind=Solid,GradientStyle=Linear,Color1=White,Color2=White,Angle=-90\r\n"
    "Stroke=Kind=Solid,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=1,Dash=Solid,Cap=Flat\r\n"
    "SizeX=2400\r\n"
    "SizeY=1800\r\n"
    "LayerCount=3\r\n"
    "Layer0=LayerType=Rectangle,Hash=18SQSQZ,"
    "\"Fill=Kind=Gradient,GradientStyle=Radial,Color1=#FF102030,Color2=Aqua,Angle=45\","
    "\"Stroke=Kind=Solid,GradientStyle=Linear,Color1=#80FF0000,Color2=White,Angle=-90,Thickness=2.5,Dash=DashDot,Cap=Round\","
    "RotationAngle=12.5,Opacity=0.5,"
    "\"Effect=ShadowEnabled=True,ShadowDirection=45,ShadowDistance=6,ShadowOpacity=1,ShadowColor=#FF000000,"
    "ShadowSoftness=0.6,MonochromeEnabled=False,ContrastEnabled=False,ContrastContrast=1,ContrastBrightness=0,"
    "ReflectionEnabled=False,ReflectionLength=0.8,ReflectionOffset=0,ReflectionOpacity=1,BevelEnabled=False,"
    "BevelDirection=45,BevelSize=10,GaussianBlurEnabled=False,GaussianBlurAmount=1\","
    "Caption=Frame,IsVisible=True,IsLocked=True,PosX=164.022094726562,PosY=524.661254882812,SizeX=753.895812988281,"
    "SizeY=450,CornerType=Bevel,\"Corners=TopLeft,BottomRight\",CornerRadiusX=12.5,CornerRadiusY=0,Sides=\r\n"
    "Layer1=LayerType=Text,Hash=7MPRZX,\"Fill=Kind=Solid,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90\","
    "\"Stroke=Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=1,Dash=Solid,Cap=Flat\","
    "RotationAngle=-3,Opacity=1,Effect=ShadowEnabled=False,Caption=Name,IsVisible=False,IsLocked=False,PosX=0,PosY=0,"
    "SizeX=9.99999974737875E-6,SizeY=1.50000003006132E20,\"Text=[FilenamePart1] \\u0022Anna, Lena\\u0022\\u000D\\u000Asecond\",TextCaseChange=Proper,"
    "FontSize=36,FontName=Liberation Sans,\"FontStyle=Bold,StrikeOut\",TextAlignH=Leading,TextAlignV=Trailing,"
    "TextWordWrap=True\r\n"
    "Layer2=LayerType=Code,Hash=Z,\"Fill=Kind=Solid,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90\","
    "\"Stroke=Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=1,Dash=Solid,Cap=Flat\","
    "RotationAngle=0,Opacity=1,Effect=MonochromeEnabled=True,Caption=Code2,IsVisible=True,IsLocked=False,PosX=10,PosY=10,SizeX=100,"
    "SizeY=100,CodeText=https://example.org/?a=1&b=2,CodeKind=Barcode128\r\n";

// Returns the message of an EKvError that AFn throws, or a marker when nothing is thrown, so error
// text can be compared with EXPECT_EQ. Other exception types are not caught.
QString ErrorOf(const std::function<void()> &AFn)
{
    try {
        AFn();
    } catch (const EKvError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// A page with every layer kind and a composite whose tile holds rectangle, image
// and text layers, with values that need quoting, escaping and 15 digits.
void BuildSample(TDocView &AView)
{
    // The tile is a separate view. Its saved text becomes the composite's CompositeTile, so its
    // quotes have to be escaped inside the outer document.
    TDocView tile;
    tile.InitDocument(600, 800, true, false);
    tile.OutputFormat = ".png";
    TDocLayer *r = tile.LayerAdd(TLayerType::Rectangle, 0, 0, 600, 800);
    r->Fill.Kind = TBrushKind::Gradient;
    r->Fill.Gradient.SetAngle(12.5);
    r->Fill.Gradient.Points[0].Color = 0xFF336699;
    r->Corners = TCorners{TCorner::TopLeft};
    // A fractional position, written with its decimals.
    TDocLayer *img = tile.LayerAdd(TLayerType::Image, 25.5f, 25, 550, 700);
    img->SetFileName("[Filename]");
    img->ImageDeltaX = 0.25f;
    TDocLayer *txt = tile.LayerAdd(TLayerType::Text, 0, 725, 600, 75);
    // A comma and quotes in a value force quoting and escaping.
    txt->Text = "[FilenamePart1], \"the\" name";
    txt->FontStyle = TFontStyles{TFontStyle::Bold, TFontStyle::Italic};

    AView.InitDocument(2400, 1800, true, false);
    AView.Placeholders = "School=Lincoln\r\nClass\r\n";
    AView.Notes = QString::fromUtf8("Notes, \"quoted\" – ü\r\nline 2");
    AView.OutputFormat = ".jpg";
    AView.SetUnits(TuUnits::MM);
    AView.SetDPI(254);
    AView.Document()->Fill.Kind = TBrushKind::Gradient;
    AView.Document()->Fill.Gradient.SetAngle(-33.25);
    // Coordinates whose float values print with 15 significant digits.
    TDocLayer *comp = AView.LayerAdd(TLayerType::Composite, 164.022094726562f, 524.6612548828125f,
                                     753.89581298828125f, 1000.5f);
    comp->SetRotationAngle(2.5f);
    comp->FilenameList = QStringList{"C:\\Photos\\a b.jpg", QString::fromUtf8("C:\\Fotos\\Müller_Anna.jpg")};
    comp->CaptionList = "Anna\r\nBen";
    comp->CompositeTile = tile.SaveToText(false, false);
    comp->SizeRnd = 0.1f;
    comp->CompAlignH = TComposerAlign::Justify;
    comp->ImageOrder = TDocCompImageOrder::FilenamePart2;
    comp->TextExtract = "1,2";
    // A separator that is only a space must survive both reading and writing.
    comp->SetTextSeparator(" ");
    TDocLayer *rect = AView.LayerAdd(TLayerType::Rectangle);
    rect->Stroke.Kind = TBrushKind::Solid;
    rect->Stroke.Thickness = 0.75f;
    rect->Sides = TSides{TSide::Top, TSide::Bottom};
    // Replaces the first of the default effect entries.
    AView.LayerAdd(TLayerType::Ellipse)->Effect[0] = "ShadowEnabled=True";
    TDocLayer *code = AView.LayerAdd(TLayerType::Code);
    code->CodeText = "Line1\r\nLine2";
    TDocLayer *image = AView.LayerAdd(TLayerType::Image);
    // A comma in a file name, so the value must be quoted.
    image->SetFileName("C:\\Photos\\x,y.jpg");
    image->FilenameContainer = "C:\\Photos\\x,y.jpg";
    image->ImageScale = 1.25f;
    TDocLayer *team = AView.LayerAdd(TLayerType::Team);
    team->kxTB->SetTextModeText("GO TEAM");
    team->kxTB->SetTeamTilt(0.3f);
    // A layer of type None takes index 6, after the team.
    AView.LayerAdd(TLayerType::None);
}

} // namespace

TEST(LayoutText, HandWrittenDocumentReadsAndWritesBackByteForByte)
{
    TDocView view;
    // False reads the text as one Name=Value per line; true at the comma-list step below reads the
    // single-line form.
    view.LoadFromText(QString::fromLatin1(CHandWritten), false);
    // Reading and writing back gives the same characters, including quoting, escapes, colour names
    // and number digits.
    EXPECT_EQ(view.SaveToText(false, false), QString::fromLatin1(CHandWritten));

    ASSERT_EQ(view.LayerCount(), 3);
    EXPECT_EQ(view.Placeholders, "School=Lincoln\r\nClass\r\n");
    EXPECT_EQ(view.Notes, QString::fromUtf8("First line\r\nSecond \"line\" ü"));
    EXPECT_EQ(view.Units(), TuUnits::CM);
    const TDocLayer *rect = view.GetLayers(0);
    EXPECT_EQ(rect->Hash, "18SQSQZ");
    EXPECT_EQ(rect->Fill.Kind, TBrushKind::Gradient);
    EXPECT_EQ(rect->Fill.Gradient.Style, TGradientStyle::Radial);
    EXPECT_EQ(rect->Fill.Gradient.Points[0].Color, 0xFF102030u);
    EXPECT_EQ(rect->Fill.Gradient.Points[1].Color, 0xFF00FFFFu);
    EXPECT_NEAR(rect->Fill.Gradient.StartPosition.x(), 0, 1e-9); // 45 degrees: corner to corner
    EXPECT_NEAR(rect->Fill.Gradient.StartPosition.y(), 1, 1e-9);
    EXPECT_EQ(rect->Stroke.Color, 0x80FF0000u);
    EXPECT_EQ(rect->Stroke.Dash, TStrokeDash::DashDot);
    EXPECT_EQ(rect->X(), 164.022094726562f);
    EXPECT_EQ(rect->Width(), 753.89581298828125f);
    // Locked layers take no hits.
    EXPECT_TRUE(rect->IsLocked());
    EXPECT_FALSE(rect->HitTest());
    EXPECT_EQ(rect->Corners, (TCorners{TCorner::TopLeft, TCorner::BottomRight}));
    // Sides= with nothing after it gives the empty set.
    EXPECT_TRUE(rect->Sides.IsEmpty());
    // The hand-written Opacity=0.5 is kept, unlike the 1 that LayerAdd gives a new layer.
    EXPECT_EQ(rect->Opacity(), 0.5f);
    const TDocLayer *text = view.GetLayers(1);
    EXPECT_EQ(text->Text, "[FilenamePart1] \"Anna, Lena\"\r\nsecond");
    EXPECT_EQ(text->FontStyle, (TFontStyles{TFontStyle::Bold, TFontStyle::StrikeOut}));
    EXPECT_EQ(text->TextCaseChange, TDocTextCaseChange::Proper);
    EXPECT_FALSE(text->Visible());
    EXPECT_EQ(text->Effect, QStringList{"ShadowEnabled=False"}); // entries missing from the text are missing
    const TDocLayer *code = view.GetLayers(2);
    EXPECT_EQ(code->CodeText, "https://example.org/?a=1&b=2");
    EXPECT_EQ(code->CodeKind, TDocCodeKind::Barcode128);
    EXPECT_EQ(code->Effect, QStringList{"MonochromeEnabled=True"});
}

TEST(LayoutText, SampleDocumentRoundTripsUnderBothSeparators)
{
    // The whole round trip runs once with a point and once with a comma as the decimal separator.
    for (const QLocale &locale : {QLocale::c(), CGerman}) {
        KvTest::ScopedLocale scoped(locale);
        SCOPED_TRACE(locale.name().toStdString());
        TDocView view;
        BuildSample(view);
        const QString text = view.SaveToText(false, false);
        TDocView again;
        again.LoadFromText(text, false);
        EXPECT_EQ(again.SaveToText(false, false), text);
        // The same through the single-line (comma list) form.
        TDocView comma;
        // True writes and reads the single-line comma-list form, which must give back the same
        // document.
        comma.LoadFromText(view.SaveToText(false, true), true);
        EXPECT_EQ(comma.SaveToText(false, false), text);

        // The composite's tile template is a complete document text of its own.
        const TDocLayer *comp = again.GetLayers(0);
        TDocView tile;
        tile.LoadFromText(comp->CompositeTile, false);
        ASSERT_EQ(tile.LayerCount(), 3);
        EXPECT_EQ(tile.SaveToText(false, false), comp->CompositeTile);
        EXPECT_EQ(tile.GetLayers(1)->FileName(), "[Filename]");
        EXPECT_EQ(tile.GetLayers(2)->Text, "[FilenamePart1], \"the\" name");
        EXPECT_EQ(comp->FilenameList, QStringList({"C:\\Photos\\a b.jpg", QString::fromUtf8("C:\\Fotos\\Müller_Anna.jpg")}));
        EXPECT_EQ(comp->TextSeparator(), " ");
        // Index 5 is the team layer: the composite, rectangle, ellipse, code and image layers come
        // before it.
        EXPECT_EQ(again.GetLayers(5)->kxTB->TextModeText(), "GO TEAM");
        // Index 2 is the ellipse whose first effect entry was replaced.
        EXPECT_EQ(again.GetLayers(2)->Effect[0], "ShadowEnabled=True");
        EXPECT_EQ(again.DPI(), 254.0f);

        if (locale.decimalPoint() == ",") {
            // A comma decimal would split the item, so the whole PosX=... item is quoted.
            EXPECT_TRUE(text.contains("\"PosX=164,022094726562\"")) << text.toStdString();
            EXPECT_TRUE(text.contains("\"PosY=524,661254882812\""));
            EXPECT_TRUE(text.contains("\"SizeX=753,895812988281\""));
            // The tile's quotes are escaped inside the composite's item.
            EXPECT_TRUE(text.contains("\\u0022Fill=Kind=Gradient"));
            // A fill whose Angle holds a comma is quoted, and quoted again in the layer.
            EXPECT_TRUE(text.contains("Fill=Kind=Gradient,GradientStyle=Linear,Color1=Black,Color2=White,\"Angle=-33,25\"\r\n"))
                << text.toStdString();
        } else {
            // With a point the same values need no quotes.
            EXPECT_TRUE(text.contains(",PosX=164.022094726562,PosY=524.661254882812,SizeX=753.895812988281,"));
            EXPECT_TRUE(text.contains("Fill=Kind=Gradient,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-33.25\r\n"));
        }
    }
}

TEST(LayoutText, TextWrittenUnderOneSeparatorReadsUnderTheOther)
{
    QString german;
    {
        KvTest::ScopedLocale scoped(CGerman);
        TDocView view;
        BuildSample(view);
        german = view.SaveToText(false, false);
    }
    TDocView view;
    BuildSample(view);
    const QString c = view.SaveToText(false, false);
    TDocView fromGerman;
    fromGerman.LoadFromText(german, false);
    // Hashes differ between the two samples; everything else must match.
    TStringList a, b;
    fromGerman.SaveToSL(a, false);
    view.SaveToSL(b, false);
    // An equal number of lines means no layer and no setting went missing.
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < fromGerman.LayerCount(); ++i) {
        // Copying the hash and tile text leaves only the values that were read to be compared.
        fromGerman.GetLayers(i)->Hash = view.GetLayers(i)->Hash;
        // The tile keeps the text it was written with; compare its layers instead.
        fromGerman.GetLayers(i)->CompositeTile = view.GetLayers(i)->CompositeTile;
    }
    // A German text read under the C locale writes the same text as a sample built under C.
    EXPECT_EQ(fromGerman.SaveToText(false, false), c);
}

TEST(LayoutText, NumbersAndPositionsReadWithEitherSeparator)
{
    for (const QLocale &locale : {QLocale::c(), CGerman}) {
        KvTest::ScopedLocale scoped(locale);
        TDocView view;
        view.InitDocument(100, 100, true, false);
        TDocLayer *layer = view.LayerAdd(TLayerType::Ellipse);
        TStringList sl;
        layer->SaveToSL(sl, false);
        // PosX with a point and PosY with a comma both read as 12.5, whatever the current locale.
        sl.SetValue("PosX", "12.5");
        sl.SetValue("PosY", "12,5");
        layer->LoadFromSL(sl, false);
        EXPECT_EQ(layer->X(), 12.5f);
        EXPECT_EQ(layer->Y(), 12.5f);
    }
}

TEST(LayoutText, ReaderRules)
{
    TDocView view;
    view.InitDocument(2400, 1800, true, false);
    TDocLayer *rect = view.LayerAdd(TLayerType::Rectangle);
    TDocLayer *text = view.LayerAdd(TLayerType::Text);
    // A rectangle's text, used below on a text layer.
    const QString rectText = rect->SaveToText(false);

    // A layer text of another type changes nothing.
    const QString before = text->SaveToText(false);
    text->LoadFromText(rectText, false);
    EXPECT_EQ(text->SaveToText(false), before);

    // Font styles: exact names only; FontSize only when present.
    TStringList sl;
    text->SaveToSL(sl, false);
    // Bold in lower case and the unknown Heavy are dropped, so only Italic remains.
    sl.SetValue("FontStyle", "bold,Italic,Heavy");
    // FontSize is removed so that the 41 set next is kept.
    sl.removeAt(sl.IndexOfName("FontSize"));
    text->FontSize = 41;
    text->LoadFromSL(sl, false);
    EXPECT_EQ(text->FontStyle, TFontStyles{TFontStyle::Italic});
    EXPECT_EQ(text->FontSize, 41.0f);

    // Colours by any name, written back by the preferred one; absent is #00000000.
    rect->SaveToSL(sl, false);
    // CYAN in capitals and claRed are accepted colour names.
    sl.SetValue("Fill", "Kind=Solid,Color1=CYAN,Color2=claRed,Angle=0");
    rect->LoadFromSL(sl, false);
    EXPECT_EQ(rect->Fill.Color, 0xFF00FFFFu);
    EXPECT_EQ(rect->Fill.Gradient.Points[1].Color, 0xFFFF0000u);
    EXPECT_EQ(rect->Fill.Gradient.Style, TGradientStyle::Linear); // absent: kept
    // xFF000001 is read as hex. With Color1 left out the fill colour becomes 0, where a missing
    // GradientStyle above was kept.
    sl.SetValue("Fill", "Kind=Solid,Color2=xFF000001,Angle=0");
    rect->LoadFromSL(sl, false);
    EXPECT_EQ(rect->Fill.Color, 0u);
    EXPECT_EQ(rect->Fill.Gradient.Points[1].Color, 0xFF000001u);
    // 4278255615 is 0xFF00FFFF in decimal, and $ marks a hex value.
    sl.SetValue("Fill", "Kind=Solid,Color1=4278255615,Color2=$FF00FF00,Angle=0");
    rect->LoadFromSL(sl, false);
    EXPECT_EQ(rect->Fill.Color, 0xFF00FFFFu);
    // The preferred names are written back: Aqua for 0xFF00FFFF and Lime for 0xFF00FF00.
    EXPECT_TRUE(rect->SaveToText(false).contains("Color1=Aqua,Color2=Lime"));

    // Sets accept brackets and spaces; unknown enumeration names keep the value.
    sl.SetValue("Corners", " [TopLeft, bottomright]");
    sl.SetValue("CornerType", "Wavy");
    rect->CornerType = TCornerType::InnerLine;
    rect->LoadFromSL(sl, false);
    EXPECT_EQ(rect->Corners, (TCorners{TCorner::TopLeft, TCorner::BottomRight}));
    // Wavy is unknown, so InnerLine, set just before, survives.
    EXPECT_EQ(rect->CornerType, TCornerType::InnerLine);
    // Enumeration names match in any case.
    sl.SetValue("CornerType", "innerround");
    rect->LoadFromSL(sl, false);
    EXPECT_EQ(rect->CornerType, TCornerType::InnerRound);

    // An empty Effect leaves the list as it was.
    rect->Effect[1] = "ShadowDirection=90";
    sl[sl.IndexOfName("Effect")] = "Effect=";
    rect->LoadFromSL(sl, false);
    // All 19 entries are still there, including the changed second one.
    EXPECT_EQ(rect->Effect.size(), 19);
    EXPECT_EQ(rect->Effect[1], "ShadowDirection=90");

    // Names are found regardless of case; the first match wins.
    sl.prepend("posx=7");
    rect->LoadFromSL(sl, false);
    EXPECT_EQ(rect->X(), 7.0f);
}

// Values written as they stand would cut the document's lines at a line break or a NUL
// (a pasted layer text can bring them): each becomes a space.
TEST(LayoutText, ValuesWrittenAsTheyStandTakeSpacesForLineBreaksAndNuls)
{
    const QString odd = QStringLiteral("a\r\nb") + QChar(0) + QStringLiteral("c");
    // Each of CR, LF and NUL becomes one space, so a, CR, LF, b, NUL, c turns into a, two spaces,
    // b, space, c.
    const QString mended = QStringLiteral("a  b c");
    TDocView view;
    view.InitDocument(100, 100, true, false);
    view.OutputFormat = odd;
    TDocLayer *text = view.LayerAdd(TLayerType::Text);
    text->Hash = odd;
    text->SetCaption(odd);
    text->FontName = odd;
    TDocLayer *image = view.LayerAdd(TLayerType::Image);
    image->SetFileName(odd);
    image->FilenameContainer = odd;

    TDocView again;
    // With the breaks gone, the written text reads back without error and with both layers.
    ASSERT_NO_THROW(again.LoadFromText(view.SaveToText(false, false), false));
    ASSERT_EQ(again.LayerCount(), 2);
    EXPECT_EQ(again.OutputFormat, mended);
    EXPECT_EQ(again.GetLayers(0)->Hash, mended);
    EXPECT_EQ(again.GetLayers(0)->Caption(), mended);
    EXPECT_EQ(again.GetLayers(0)->FontName, mended);
    EXPECT_EQ(again.GetLayers(1)->FileName(), mended);
    EXPECT_EQ(again.GetLayers(1)->FilenameContainer, mended);
}

TEST(LayoutText, AppearanceOnlyForm)
{
    TDocView view;
    view.InitDocument(2400, 1800, true, false);
    TDocLayer *source = view.LayerAdd(TLayerType::Text, 1, 2, 3, 4);
    source->Text = "Styled";
    source->Fill.Color = 0xFF112233;
    TDocLayer *target = view.LayerAdd(TLayerType::Text, 10, 20, 30, 40);
    const QString targetCaption = target->Caption();

    // True leaves out caption, visibility, lock, position and size, but keeps the hash.
    const QString appearance = source->SaveToText(true);
    for (const char *key : {"Caption=", "IsVisible=", "IsLocked=", "PosX=", "PosY=", "SizeX=", "SizeY="})
        EXPECT_FALSE(appearance.contains(key)) << key;
    EXPECT_TRUE(appearance.contains("Hash=" + source->Hash));

    // The full text applied in appearance-only form takes neither place nor caption.
    TStringList full;
    source->SaveToSL(full, false);
    // Reading with true ignores those keys even when they are present.
    target->LoadFromSL(full, true);
    EXPECT_EQ(target->BoundsRect(), QRectF(10, 20, 30, 40));
    EXPECT_EQ(target->Caption(), targetCaption);
    EXPECT_EQ(target->Text, "Styled");
    EXPECT_EQ(target->Fill.Color, 0xFF112233u);
    EXPECT_EQ(target->Hash, source->Hash);
}

TEST(LayoutText, LayerSetsAndLayerCount)
{
    TDocView view;
    view.InitDocument(2400, 1800, true, false);
    view.LayerAdd(TLayerType::Rectangle)->SetIsSelected(true);
    view.LayerAdd(TLayerType::Text);
    view.LayerAdd(TLayerType::Ellipse)->SetIsSelected(true);
    TStringList set;
    // The second argument true writes only the selected layers, renumbered from 0, so the ellipse,
    // third on the page, becomes Layer1 and LayerCount is 2.
    view.LayersSaveToSL(set, true, false);
    ASSERT_EQ(set.size(), 3);
    EXPECT_EQ(set.Value("LayerCount"), "2");
    EXPECT_TRUE(set.Value("Layer0").startsWith("LayerType=Rectangle,"));
    EXPECT_TRUE(set.Value("Layer1").startsWith("LayerType=Ellipse,"));
    // Three layers plus LayerCount give four lines, each ending in CRLF.
    EXPECT_EQ(view.LayersSaveToText(false, false, false).count("\r\n"), 4);

    TDocView other;
    other.InitDocument(100, 100, true, false);
    // The layers are appended to the other view, and the last one added is returned.
    TDocLayer *last = other.LayersAddFromText(view.LayersSaveToText(true, false, true), true);
    ASSERT_EQ(other.LayerCount(), 2);
    EXPECT_EQ(last, other.GetLayers(1));
    EXPECT_EQ(last->LayerType(), TLayerType::Ellipse);
    // Bounds are taken over as written and are not fitted to the smaller page.
    EXPECT_EQ(last->BoundsRect(), view.GetLayers(2)->BoundsRect());
    // No layers added means nullptr.
    EXPECT_EQ(other.LayersAddFromText("LayerCount=0", true), nullptr);
    // Without a LayerCount the value reads as empty, and the error names it.
    EXPECT_EQ(ErrorOf([&] { other.LayersAddFromText("Layer0=LayerType=Text", true); }),
              "Invalid value of LayerCount: '' is not a valid integer value");

    // A document with LayerCount=0 has no layers; an unknown kind is skipped.
    TDocView doc;
    BuildSample(doc);
    TStringList sl;
    doc.SaveToSL(sl, false);
    sl.SetValue("LayerCount", "0");
    doc.LoadFromSL(sl);
    EXPECT_EQ(doc.LayerCount(), 0);
    sl.SetValue("LayerCount", "2");
    // LayerCount 2 with an unknown type in Layer0 leaves Layer1, the rectangle at index 1 of the
    // sample, as the only layer read.
    sl.SetValue("Layer0", "LayerType=Hologram,PosX=1");
    doc.LoadFromSL(sl);
    ASSERT_EQ(doc.LayerCount(), 1);
    EXPECT_EQ(doc.GetLayers(0)->LayerType(), TLayerType::Rectangle);
}

TEST(LayoutText, CompositeDerivesItsContainerNameAndPreview)
{
    TDocView view;
    view.InitDocument(2400, 1800, true, false);
    TDocLayer *comp = view.LayerAdd(TLayerType::Composite);
    TStringList sl;
    comp->SaveToSL(sl, false);
    sl.SetValue("Hash", "ABC12");
    TDocLayer *loaded = view.LayerAddFromSL(sl);
    // The container name is built from the hash, so ABC12 gives composite_ABC12.png.
    EXPECT_EQ(loaded->FilenameContainer, "composite_ABC12.png");
    // The container has no file of that name yet, so no preview is loaded.
    EXPECT_TRUE(loaded->Bitmap.isNull());

    QImage preview(8, 6, QImage::Format_ARGB32);
    preview.fill(0xFF87CEEB);
    // Once a preview is stored under that name, the next read loads it into Bitmap.
    view.FileContainer()->AddBitmap(preview, "composite_ABC12.png", true);
    loaded = view.LayerAddFromSL(sl);
    EXPECT_EQ(loaded->Bitmap.size(), QSize(8, 6));
    EXPECT_EQ(loaded->Bitmap.pixel(3, 3), 0xFF87CEEBu);

    // Empty alignment values keep the current ones; an empty separator reads as "_".
    sl.SetValue("CompAlignH", "");
    sl.SetValue("TextSeparator", "");
    loaded->CompAlignH = TComposerAlign::Trailing;
    loaded->LoadFromSL(sl, false);
    EXPECT_EQ(loaded->CompAlignH, TComposerAlign::Trailing);
    EXPECT_EQ(loaded->TextSeparator(), "_");
}

TEST(LayoutText, DefaultTileIsWhatTheWriterWrites)
{
    for (const QLocale &locale : {QLocale::c(), CGerman}) {
        KvTest::ScopedLocale scoped(locale);
        const QString tileText = TuLayoutText::DefaultCompositeTile();
        TStringList tile;
        tile.SetText(tileText);
        // The default tile text has 11 lines.
        ASSERT_EQ(tile.size(), 11);
        EXPECT_TRUE(tile.Value("Layer0").contains("ShadowSoftness=0.6,")); // a point in any locale
        TDocView view;
        view.LoadFromText(tileText, false);
        ASSERT_EQ(view.LayerCount(), 1);
        const TDocLayer *image = view.GetLayers(0);
        EXPECT_EQ(image->FileName(), "[Filename]");
        // The image sits 25 in from each edge of a 600 by 800 page: 25+550+25 = 600 and 25+750+25
        // = 800.
        EXPECT_EQ(image->BoundsRect(), QRectF(25, 25, 550, 750));
        EXPECT_EQ(image->Caption(), "Image0");
        EXPECT_EQ(image->Opacity(), 1.0f);
        EXPECT_EQ(view.Document()->Fill.Kind, TBrushKind::None);
        EXPECT_EQ(view.Document()->Width(), 600.0f);
        // The tile is always written with points, so a layer written here can only match it under
        // the C locale, where the writer also uses points.
        if (locale == QLocale::c()) {
            TDocView fresh;
            fresh.InitDocument(600, 800, true, false);
            TDocLayer *made = fresh.LayerAdd(TLayerType::Image, 25, 25, 550, 750);
            made->SetFileName("[Filename]");
            // The hashes of the two layers differ, so the hash is copied before comparing.
            made->Hash = image->Hash;
            EXPECT_EQ(made->SaveToText(false), tile.Value("Layer0"));
        }
    }
}

TEST(LayoutText, GradientAnglesSurviveSaving)
{
    TDocView view;
    view.InitDocument(100, 100, true, false);
    TDocLayer *layer = view.LayerAdd(TLayerType::Rectangle);
    // A new gradient is top to bottom and written as -90.
    EXPECT_TRUE(layer->SaveToText(false).contains("Angle=-90"));
    // -89.9000015258789 is -89.9 held as a float and printed with 15 significant digits, so it
    // must come back written the same way.
    for (const char *angle : {"-90", "45", "-45", "90", "0", "12.5", "-89.9000015258789"}) {
        TStringList sl;
        layer->SaveToSL(sl, false);
        sl.SetValue("Fill", QString("Kind=Gradient,GradientStyle=Linear,Color1=Black,Color2=White,Angle=%1").arg(angle));
        layer->LoadFromSL(sl, false);
        TStringList written;
        layer->SaveToSL(written, false);
        // The written Fill text matches the text that was read, character for character.
        EXPECT_EQ(written.Value("Fill"), sl.Value("Fill")) << angle;
    }
    // -90 is still top to bottom after reading.
    layer->Fill.Gradient.SetAngle(-90);
    // Start y is less than stop y, so the gradient runs top to bottom.
    EXPECT_LT(layer->Fill.Gradient.StartPosition.y(), layer->Fill.Gradient.StopPosition.y());
}

TEST(LayoutText, TeamGroupReadsThroughTheBuilder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString person = dir.filePath("person.png");
    QImage picture(60, 120, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // Opaque only in columns 20 to 39 of a transparent 60 by 120 picture.
    for (int y = 0; y < 120; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, 0xFF804020);
    ASSERT_TRUE(picture.save(person));

    TDocView view;
    view.InitDocument(2400, 1800, true, false);
    TDocLayer *team = view.LayerAdd(TLayerType::Team);
    TStringList sl;
    team->SaveToSL(sl, false);
    // 0.6 held as a float, written with 15 significant digits.
    EXPECT_EQ(sl.Value("TeamScale"), "0.600000023841858");
    EXPECT_EQ(sl.Value("TeamText"), "HAVE FUN");
    EXPECT_EQ(sl.Value("Preset_N"), "7");
    sl.SetValue("TeamScale", "0.5");
    sl.SetValue("TeamMode", "Text");
    sl.SetValue("TeamZOrder", "Mirrored");
    // The list is escaped, so its CRLF fits inside a single value.
    sl.SetValue("FilenameList", TuStr::Escape(person + "\r\n"));
    TDocLayer *loaded = view.LayerAddFromSL(sl);
    EXPECT_EQ(loaded->kxTB->TeamMode(), TTeamMode::Text);
    EXPECT_EQ(loaded->kxTB->TeamScale(), 0.1f); // Text mode applied after the persons
    EXPECT_EQ(loaded->kxTB->PersonListCount(0), 1);
    EXPECT_FALSE(loaded->kxTB->PresetsAutoActive());
    EXPECT_EQ(loaded->kxTB->TeamZOrder(), TTeamZorder::Mirrored);
    // Once reading is done, neither the builder nor the layer is still marked as loading or busy.
    EXPECT_FALSE(loaded->kxTB->IsLoadingValues());
    EXPECT_FALSE(loaded->IsBusy);

    // Written back and read into a fresh layer, the settings match.
    const QString text = loaded->SaveToText(false);
    TDocLayer *copy = view.LayerAddFromText(text, true);
    // Writing and reading again gives back the same text.
    EXPECT_EQ(copy->SaveToText(false), text);

    // Pasting properties leaves the persons alone.
    TDocLayer *other = view.LayerAdd(TLayerType::Team);
    other->LoadFromText(text, true);
    EXPECT_EQ(other->kxTB->PersonListCount(0), 0);

    // An absent TeamText empties the text; absent optional keys keep their values.
    sl.removeAt(sl.IndexOfName("TeamText"));
    sl.removeAt(sl.IndexOfName("TeamZOrder"));
    sl.removeAt(sl.IndexOfName("TeamMode"));
    TDocLayer *third = view.LayerAddFromSL(sl);
    EXPECT_EQ(third->kxTB->TextModeText(), "");
    // A fresh layer's z-order and mode stay at their starting values when the keys are absent.
    EXPECT_EQ(third->kxTB->TeamZOrder(), TTeamZorder::Alternating);
    EXPECT_EQ(third->kxTB->TeamMode(), TTeamMode::Normal);
}

TEST(LayoutText, ConvertsKvLayoutV2)
{
    // v2 stores placeholders as a comma list, notes as Text, settings nested in MiscSettings and
    // the other Settings items, line breaks as |, and quotes inside quoted items as doubled
    // quotes.
    const QString v2 =
        "Version=KvLayout_v2\r\n"
        "Placeholder=School,\"Class, room\"\r\n"
        "Text=My notes,DPI=300,Units=Inch,\"Fill=Kind=Solid,GradientStyle=Linear,Color1=White,Color2=White,Angle=-90\","
        "\"Stroke=Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=1,Dash=Solid,Cap=Flat\","
        "SizeX=1200,SizeY=1800,MiscSettings=OutputFormat=.png\r\n"
        "Kind=Text,Caption=Title,IsVisible=True,IsLocked=False,PosX=10,PosY=20,SizeX=300,SizeY=50,RotationAngle=0,"
        "Opacity=1,\"Fill=Kind=Solid,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90\","
        "\"Stroke=Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=1,Dash=Solid,Cap=Flat\","
        "\"MiscSettings=ShadowEnabled=True,ShadowDistance=,Extra=1\",Text=Line1|Line2 \\ back,"
        "\"TextSettings=Name=Arial,Size=30,\"\"Style=Bold,Italic\"\",CaseChange=Upper,HorzAlign=Leading,"
        "VertAlign=Center,WordWrap=True\"\r\n"
        "Kind=Rectangle,Caption=Box,IsVisible=True,IsLocked=True,PosX=0,PosY=0,SizeX=100,SizeY=100,RotationAngle=5,"
        "Opacity=0.5,\"Fill=Kind=Solid,GradientStyle=Linear,Color1=Red,Color2=White,Angle=-90\","
        "\"Stroke=Kind=Solid,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=3,Dash=Solid,Cap=Flat\","
        "\"Sides=Top,Left\",\"Corners=Kind=Bevel,\"\"Corners=TopLeft,TopRight\"\",RadiusX=5,RadiusY=6\"\r\n"
        "Kind=Image,Caption=Photo,IsVisible=True,IsLocked=False,PosX=1,PosY=2,SizeX=3,SizeY=4,RotationAngle=0,"
        "Opacity=1,\"Fill=Kind=None,GradientStyle=Linear,Color1=White,Color2=White,Angle=-90\","
        "\"Stroke=Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=1,Dash=Solid,Cap=Flat\","
        "FileName=C:\\img.jpg,\"ImageSettings=PaintMode=Inside,CropMode=Area,AutoRotateMode=Right,AlignH=Left,"
        "AlignV=Bottom,DeltaX=0.5,DeltaY=-0.5,Scale=2\"\r\n";
    TStringList sl;
    sl.SetText(v2);
    // IsV2 recognises the old form before ConvertV2 rewrites the list into v3 keys in place.
    ASSERT_TRUE(TuLayoutText::IsV2(sl));
    TuLayoutText::ConvertV2(sl);
    EXPECT_EQ(sl.Value("Version"), "KvLayout_v3");
    EXPECT_EQ(sl.Value("LayerCount"), "3");
    TDocView view;
    view.LoadFromSL(sl);
    // The comma list becomes one line per entry, with the quotes around "Class, room" removed.
    EXPECT_EQ(view.Placeholders, "School\r\nClass, room\r\n");
    EXPECT_EQ(view.Notes, "My notes");
    EXPECT_EQ(view.OutputFormat, ".png");
    EXPECT_EQ(view.Units(), TuUnits::Inch);
    EXPECT_EQ(view.Document()->Width(), 1200.0f);
    ASSERT_EQ(view.LayerCount(), 3);

    const TDocLayer *image = view.GetLayers(0); // the last v2 line is the lowest layer
    EXPECT_EQ(image->LayerType(), TLayerType::Image);
    EXPECT_EQ(image->FileName(), "C:\\img.jpg");
    EXPECT_EQ(image->ImagePaintMode, TBmpPaintMode::Inside);
    EXPECT_EQ(image->ImageCropMode, TDocImageCropMode::Area);
    EXPECT_EQ(image->ImageAutoRotateMode, TDocImageAutoRotateMode::Right);
    EXPECT_EQ(image->ImageAlignV, TVertRectAlign::Bottom);
    EXPECT_EQ(image->ImageDeltaY, -0.5f);
    EXPECT_EQ(image->ImageScale, 2.0f);
    // v2 has no hashes, so none is set.
    EXPECT_TRUE(image->Hash.isEmpty());

    const TDocLayer *rect = view.GetLayers(1);
    EXPECT_EQ(rect->CornerType, TCornerType::Bevel);
    EXPECT_EQ(rect->Corners, (TCorners{TCorner::TopLeft, TCorner::TopRight}));
    EXPECT_EQ(rect->CornerRadiusY, 6.0f);
    EXPECT_EQ(rect->Sides, (TSides{TSide::Top, TSide::Left}));
    EXPECT_TRUE(rect->IsLocked());
    EXPECT_EQ(rect->Fill.Color, 0xFFFF0000u);
    EXPECT_EQ(rect->Stroke.Thickness, 3.0f);

    const TDocLayer *text = view.GetLayers(2);
    EXPECT_EQ(text->Caption(), "Title");
    // Each | becomes CRLF, and the lone backslash stays as it is.
    EXPECT_EQ(text->Text, "Line1\r\nLine2 \\ back");
    EXPECT_EQ(text->FontSize, 30.0f);
    EXPECT_EQ(text->FontStyle, (TFontStyles{TFontStyle::Bold, TFontStyle::Italic}));
    EXPECT_EQ(text->TextCaseChange, TDocTextCaseChange::Upper);
    EXPECT_EQ(text->TextAlignH, TTextAlign::Leading);
    EXPECT_TRUE(text->TextWordWrap);
    TStringList effect(text->Effect);
    EXPECT_EQ(effect.Value("ShadowEnabled"), "True");
    // ShadowDistance, empty in v2, is left out.
    EXPECT_FALSE(effect.HasName("ShadowDistance"));
    EXPECT_EQ(effect.last(), "Extra=1");
    // The unknown Extra=1 is kept at the end, and the list totals 19 entries.
    EXPECT_EQ(effect.size(), 19);
}
