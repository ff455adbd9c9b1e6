/*
 * Translates layout documents to and from name=value text. Leaf converters turn enums, sets,
 * colours, fills and strokes into strings using each enum's name list, and the key-taking readers
 * pass their key to Guarded so a failure names the item. DocumentSaveToSL writes view settings,
 * the document's fill, stroke and size, LayerCount and one Layer<i> item per layer.
 * DocumentLoadFromSL reads them back, sizing the document before adding layers and calling
 * InitView last. ConvertV2 rewrites a KvLayout_v2 list in place into that same shape, and the tile
 * functions build a default layout from a fixed template.
 */
#include "document/LayoutText.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "global/ColorNames.h"
#include "global/Errors.h"
#include "global/Str.h"

// --- enumerations, sets, colours ----------------------------------------------------

namespace TuLayoutText {

const QString CVersion = QStringLiteral("KvLayout_v3");
const QString CVersionV2 = QStringLiteral("KvLayout_v2");

// Each specialisation returns a list built once, on its first call, by splitting at commas, so
// names must carry no spaces. A name's position is the enum's numeric value, because SetToStr and
// FontStylesFromStr turn index i into E(i). The lists must therefore follow the enum order, and
// reordering one changes what every stored layout means.
#define KV_ENUM_NAMES(TYPE, ...)                                        \
    template <> const QStringList &EnumNames<TYPE>()                    \
    {                                                                   \
        static const QStringList names = QString(__VA_ARGS__).split(','); \
        return names;                                                   \
    }

KV_ENUM_NAMES(TLayerType, "None,Rectangle,Ellipse,Text,Code,Image,Composite,Team")
KV_ENUM_NAMES(TDocTextCaseChange, "None,Upper,Lower,Proper")
KV_ENUM_NAMES(TDocCodeKind, "QRCode,Barcode128")
KV_ENUM_NAMES(TDocImageCropMode, "None,Image,Area")
KV_ENUM_NAMES(TDocImageAutoRotateMode, "None,Left,Right")
KV_ENUM_NAMES(TBmpPaintMode, "Stretch,Inside,Outside,Scaled")
KV_ENUM_NAMES(TDocCompImageOrder, "Sequential,Random,FilenamePart1,FilenamePart2,FilenamePart3,FilenamePart4")
KV_ENUM_NAMES(TComposerAlign, "Center,Leading,Trailing,Justify")
KV_ENUM_NAMES(TTeamMode, "Normal,Text")
KV_ENUM_NAMES(TTeamZorder, "Alternating,RowLeft,RowRight,Mirrored")
KV_ENUM_NAMES(TTeamHSpacing, "Equal,Original")
KV_ENUM_NAMES(TTeamHAlignment, "Left,Center,Right")
KV_ENUM_NAMES(TuUnits, "Pixel,Inch,CM,MM")
KV_ENUM_NAMES(TCornerType, "Round,Bevel,InnerRound,InnerLine")
KV_ENUM_NAMES(TTextAlign, "Center,Leading,Trailing")
KV_ENUM_NAMES(THorzRectAlign, "Center,Left,Right")
KV_ENUM_NAMES(TVertRectAlign, "Center,Top,Bottom")
KV_ENUM_NAMES(TBrushKind, "None,Solid,Gradient,Bitmap,Resource")
KV_ENUM_NAMES(TGradientStyle, "Linear,Radial")
KV_ENUM_NAMES(TStrokeDash, "Solid,Dash,Dot,DashDot,DashDotDot,Custom")
KV_ENUM_NAMES(TStrokeCap, "Flat,Round")
KV_ENUM_NAMES(TLayerAlign, "Left,CenterH,Right,Top,CenterV,Bottom,DistributeH,DistributeV")
KV_ENUM_NAMES(TCorner, "TopLeft,TopRight,BottomLeft,BottomRight")
KV_ENUM_NAMES(TSide, "Top,Left,Bottom,Right")
KV_ENUM_NAMES(TFontStyle, "Bold,Italic,Underline,StrikeOut")

#undef KV_ENUM_NAMES

void RaiseEnumError(const QString &AValue, const QStringList &ANames)
{
    throw EKvConvertError(QStringLiteral("'%1' is not one of %2").arg(AValue, ANames.join(QStringLiteral(", "))));
}

namespace {

// Members come out in the enum's order, whatever order they were added in. A set of BottomRight
// and TopLeft gives "TopLeft,BottomRight", and an empty set gives an empty string.
template <typename E> QString SetToStr(TSet<E> AValue)
{
    QStringList names;
    const QStringList &all = EnumNames<E>();
    for (int i = 0; i < all.size(); ++i)
        if (AValue.Contains(E(i)))
            names.append(all[i]);
    return names.join(QLatin1Char(','));
}

// Skips leading spaces and '[', then splits at ',', ' ' and ']'. Empty pieces are dropped, so
// "[TopLeft, BottomRight]" and "TopLeft,BottomRight" read alike, and the ++i at the end steps over
// each separator. An unknown name throws with the allowed names, and an empty string gives an
// empty set.
template <typename E> TSet<E> StrToSet(const QString &AValue)
{
    TSet<E> result;
    int i = 0;
    const int n = AValue.size();
    while (i < n && (AValue[i] == QLatin1Char(' ') || AValue[i] == QLatin1Char('[')))
        ++i;
    while (i < n) {
        const int start = i;
        while (i < n && AValue[i] != QLatin1Char(',') && AValue[i] != QLatin1Char(' ') && AValue[i] != QLatin1Char(']'))
            ++i;
        if (i > start) {
            E member{};
            if (!TryStrToEnum(AValue.mid(start, i - start), member))
                throw EKvConvertError(QStringLiteral("'%1' is not a member of %2")
                                          .arg(AValue.mid(start, i - start), EnumNames<E>().join(QStringLiteral(", "))));
            result.Include(member);
        }
        ++i;
    }
    return result;
}

} // namespace

QString CornersToStr(TCorners AValue) { return SetToStr(AValue); }
TCorners StrToCorners(const QString &AValue) { return StrToSet<TCorner>(AValue); }
QString SidesToStr(TSides AValue) { return SetToStr(AValue); }
TSides StrToSides(const QString &AValue) { return StrToSet<TSide>(AValue); }

// A colour with a name is written by that name; any other is written as '#' and eight hex digits,
// which StrToColor reads back.
QString ColorToStr(TAlphaColor AColor)
{
    QString name;
    if (TuColorNames::ColorToName(AColor, name))
        return name;
    return TuStr::AlphaColorToStr(AColor, 8, QStringLiteral("#"));
}

// An empty value reads as 0. A value starting with '#' or 'x' is hex: "#FFE0E0E0" is handed on as
// "$FFE0E0E0", while a bare "#" throws. Anything else is tried as a colour name first, then given
// to StrToAlphaColor as it stands.
TAlphaColor StrToColor(const QString &AValue)
{
    if (AValue.isEmpty())
        return 0;
    if (AValue[0] == QLatin1Char('#') || AValue[0] == QLatin1Char('x')) {
        const QString hex = AValue.mid(1);
        if (hex.isEmpty())
            throw EKvConvertError(QStringLiteral("'%1' is not a valid colour value").arg(AValue));
        return TuStr::StrToAlphaColor(QLatin1Char('$') + hex, 0);
    }
    TAlphaColor color = 0;
    if (TuColorNames::NameToColor(AValue, color))
        return color;
    return TuStr::StrToAlphaColor(AValue, 0);
}

// --- one item: readers that name the key in their error, writers --------------------

namespace {

const QString CInvalidPrefix = QStringLiteral("Invalid value of ");

} // namespace

// Always throws. When the message already starts with the prefix, an inner reader has named its
// own key, and this key goes in front with a dot. For example, "Invalid value of Kind: x" raised
// for "Fill" becomes "Invalid value of Fill.Kind: x", and any other message becomes "Invalid value
// of Fill: " plus the message.
void RaiseForKey(const QString &AKey, const EKvError &AError)
{
    const QString msg = AError.Message();
    if (msg.startsWith(CInvalidPrefix))
        throw EKvConvertError(CInvalidPrefix + AKey + QLatin1Char('.') + msg.mid(CInvalidPrefix.size()));
    throw EKvConvertError(CInvalidPrefix + AKey + QStringLiteral(": ") + msg);
}

// Each reader converts whatever Value returns for the key inside Guarded, so a conversion error is
// reported under that key.
float ReadNumber(const TStringList &ASL, const QString &AKey)
{
    return Guarded(AKey, [&] { return TuStr::StrToSingleUniversal(ASL.Value(AKey)); });
}

int ReadInteger(const TStringList &ASL, const QString &AKey)
{
    return Guarded(AKey, [&] { return TuStr::StrToInt(ASL.Value(AKey)); });
}

bool ReadBool(const TStringList &ASL, const QString &AKey)
{
    return Guarded(AKey, [&] { return TuStr::StrToBool(ASL.Value(AKey)); });
}

QString ReadEscaped(const TStringList &ASL, const QString &AKey)
{
    return Guarded(AKey, [&] { return TuStr::Unescape(ASL.Value(AKey)); });
}

TAlphaColor ReadColor(const TStringList &ASL, const QString &AKey)
{
    return Guarded(AKey, [&] { return StrToColor(ASL.Value(AKey)); });
}

QString NumToStr(float AValue)
{
    return TuStr::FloatToStr(double(AValue));
}

QString BoolToStr(bool AValue)
{
    return TuStr::BoolToStr(AValue);
}

// CR, LF and NUL become spaces, so the value neither breaks its name=value line nor puts a zero
// inside the zero-terminated layout text.
QString OneLine(const QString &AValue)
{
    QString s = AValue;
    for (QChar &c : s)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    return s;
}

namespace {

TStringList CommaList(const QString &AText)
{
    TStringList l;
    l.SetCommaText(AText);
    return l;
}

// Reads a fill's items into ABrush; the stroke reader continues from here.
void ReadFillItems(TBrush &ABrush, const TStringList &AItems)
{
    // Kind is read first because it decides where Color1 goes: to gradient point 0 for a gradient,
    // or to the solid Color otherwise. Color2 always sets gradient point 1, and FillItems makes
    // the same choice when writing.
    ReadEnum(AItems, QStringLiteral("Kind"), ABrush.Kind);
    ReadEnum(AItems, QStringLiteral("GradientStyle"), ABrush.Gradient.Style);
    const TAlphaColor color1 = ReadColor(AItems, QStringLiteral("Color1"));
    if (ABrush.Kind == TBrushKind::Gradient)
        ABrush.Gradient.Points[0].Color = color1;
    else
        ABrush.Color = color1;
    ABrush.Gradient.Points[1].Color = ReadColor(AItems, QStringLiteral("Color2"));
    ABrush.Gradient.SetAngle(double(ReadNumber(AItems, QStringLiteral("Angle"))));
}

TStringList FillItems(const TBrush &ABrush)
{
    TStringList l;
    l.AddPair(QStringLiteral("Kind"), EnumToStr(ABrush.Kind));
    l.AddPair(QStringLiteral("GradientStyle"), EnumToStr(ABrush.Gradient.Style));
    l.AddPair(QStringLiteral("Color1"),
              ColorToStr(ABrush.Kind == TBrushKind::Gradient ? ABrush.Gradient.Points[0].Color : ABrush.Color));
    l.AddPair(QStringLiteral("Color2"), ColorToStr(ABrush.Gradient.Points[1].Color));
    l.AddPair(QStringLiteral("Angle"), NumToStr(float(ABrush.Gradient.Angle())));
    return l;
}

} // namespace

QString FillToStr(const TBrush &ABrush)
{
    return FillItems(ABrush).CommaText();
}

void FillFromStr(TBrush &ABrush, const QString &AValue)
{
    ReadFillItems(ABrush, CommaList(AValue));
}

QString StrokeToStr(const TStrokeBrush &AStroke)
{
    // A stroke is the fill items followed by Thickness, Dash and Cap; StrokeFromStr reads the same
    // items through ReadFillItems.
    TStringList l = FillItems(AStroke);
    l.AddPair(QStringLiteral("Thickness"), NumToStr(AStroke.Thickness));
    l.AddPair(QStringLiteral("Dash"), EnumToStr(AStroke.Dash));
    l.AddPair(QStringLiteral("Cap"), EnumToStr(AStroke.Cap));
    return l.CommaText();
}

void StrokeFromStr(TStrokeBrush &AStroke, const QString &AValue)
{
    const TStringList items = CommaList(AValue);
    ReadFillItems(AStroke, items);
    AStroke.Thickness = ReadNumber(items, QStringLiteral("Thickness"));
    ReadEnum(items, QStringLiteral("Dash"), AStroke.Dash);
    ReadEnum(items, QStringLiteral("Cap"), AStroke.Cap);
}

QString FontStylesToStr(TFontStyles AValue)
{
    return SetToStr(AValue);
}

TFontStyles FontStylesFromStr(const QString &AValue)
{
    // Letter case counts here, and unknown items are ignored.
    TFontStyles result;
    // StrToSet throws on an unknown name; this instead matches each comma-text item against the
    // names with indexOf, an exact comparison.
    const QStringList &names = EnumNames<TFontStyle>();
    for (const QString &item : TuStr::CommaTextToList(AValue)) {
        const int i = int(names.indexOf(item));
        if (i >= 0)
            result.Include(TFontStyle(i));
    }
    return result;
}

bool LayerTypeOf(const TStringList &ASL, TLayerType &ALayerType)
{
    return TryStrToEnum(ASL.Value(QStringLiteral("LayerType")), ALayerType);
}

void LayerSaveToSL(const TDocLayer &ALayer, TStringList &ASL, bool AOnlyAppearance)
{
    ALayer.SaveToSL(ASL, AOnlyAppearance);
}

void LayerLoadFromSL(TDocLayer &ALayer, const TStringList &ASL, bool AOnlyAppearance)
{
    ALayer.LoadFromSL(ASL, AOnlyAppearance);
}

} // namespace TuLayoutText

// --- document text ------------------------------------------------------------------

namespace {

// First index of every "Layer<i>" item, so that a long layer list is read in one pass.
QHash<int, int> LayerItemIndex(const TStringList &ASL)
{
    // Keeps, for each layer number, the index of its first item, so loading never searches the
    // list by name for a Layer<i>. The eq <= 5 test skips names of five characters or fewer, such
    // as "Layer=" itself, and the prefix matches regardless of case.
    QHash<int, int> result;
    for (int i = 0; i < ASL.size(); ++i) {
        const QString &item = ASL[i];
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq <= 5 || QStringView(item).left(5).compare(QLatin1String("Layer"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        // The number must print back to exactly its text. "Layer01" parses to 1 but prints "1" and
        // is skipped, while "Layer-1" survives here and is dropped by PresentLayers.
        const int n = QStringView(item).mid(5, eq - 5).toInt(&ok);
        // Only plain decimal digits name a layer.
        if (!ok || QString::number(n) != QStringView(item).mid(5, eq - 5))
            continue;
        if (!result.contains(n))
            result.insert(n, i);
    }
    return result;
}

// The layers 0 ... ACount - 1 that the text has, in ascending order. An absent
// Layer<i> names no kind and would add nothing, so a huge LayerCount costs nothing.
QList<int> PresentLayers(const QHash<int, int> &AIndex, int ACount)
{
    // QHash iterates in no set order, so the keys are sorted to add layers by number. With
    // LayerCount=3 and items Layer0, Layer2 and Layer5 the result is 0, 2; a LayerCount of 0 or
    // less gives none.
    QList<int> result;
    for (auto it = AIndex.constBegin(); it != AIndex.constEnd(); ++it)
        if (it.key() >= 0 && it.key() < ACount)
            result.append(it.key());
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

namespace TuLayoutText {

void DocumentSaveToSL(const TDocView &AView, TStringList &ASL, bool AOnlyAppearance)
{
    const TDocument &doc = *AView.Document();
    ASL.clear();
    ASL.AddPair(QStringLiteral("Version"), CVersion);
    ASL.AddPair(QStringLiteral("Placeholders"), TuStr::Escape(AView.Placeholders));
    ASL.AddPair(QStringLiteral("Notes"), TuStr::Escape(AView.Notes));
    ASL.AddPair(QStringLiteral("OutputFormat"), OneLine(AView.OutputFormat));
    ASL.AddPair(QStringLiteral("DPI"), NumToStr(AView.DPI()));
    ASL.AddPair(QStringLiteral("Units"), EnumToStr(AView.Units()));
    // Written only when set; the loader treats a missing AutoOrient as false.
    if (AView.AutoOrient)
        ASL.AddPair(QStringLiteral("AutoOrient"), BoolToStr(AView.AutoOrient));
    ASL.AddPair(QStringLiteral("Fill"), FillToStr(doc.Fill));
    ASL.AddPair(QStringLiteral("Stroke"), StrokeToStr(doc.Stroke));
    ASL.AddPair(QStringLiteral("SizeX"), NumToStr(doc.Width()));
    ASL.AddPair(QStringLiteral("SizeY"), NumToStr(doc.Height()));
    ASL.AddPair(QStringLiteral("LayerCount"), QString::number(doc.LayerCount()));
    for (int i = 0; i < doc.LayerCount(); ++i)
        ASL.AddPair(QStringLiteral("Layer%1").arg(i), doc.Layers(i)->SaveToText(AOnlyAppearance));
}

void DocumentLoadFromSL(TDocView &AView, const TStringList &ASL)
{
    AView.Placeholders = ReadEscaped(ASL, QStringLiteral("Placeholders"));
    AView.Notes = ReadEscaped(ASL, QStringLiteral("Notes"));
    AView.OutputFormat = ASL.Value(QStringLiteral("OutputFormat"));
    AView.SetDPI(ReadNumber(ASL, QStringLiteral("DPI")));
    TuUnits units = AView.Units();
    ReadEnum(ASL, QStringLiteral("Units"), units);
    AView.SetUnits(units);
    TDocument &doc = *AView.Document();
    // Fill and Stroke go straight into the document's brushes, with the outer key naming the brush
    // around inner readers that name items such as Kind.
    Guarded(QStringLiteral("Fill"), [&] { FillFromStr(doc.Fill, ASL.Value(QStringLiteral("Fill"))); });
    Guarded(QStringLiteral("Stroke"), [&] { StrokeFromStr(doc.Stroke, ASL.Value(QStringLiteral("Stroke"))); });
    const float width = ReadNumber(ASL, QStringLiteral("SizeX"));
    const float height = ReadNumber(ASL, QStringLiteral("SizeY"));
    // The document is sized before any layer is added, and InitView runs only after the last one.
    AView.InitDocument(width, height, true, false);
    // HasName is tested first, so an absent item gives false without converting an empty value.
    AView.AutoOrient = ASL.HasName(QStringLiteral("AutoOrient")) && ReadBool(ASL, QStringLiteral("AutoOrient"));
    const int count = ReadInteger(ASL, QStringLiteral("LayerCount"));
    const QHash<int, int> index = LayerItemIndex(ASL);
    // Only layers below LayerCount that are present are added, in number order. Each failure is
    // reported under its own Layer<i> key, and the value is fetched by the index from the one-pass
    // scan.
    for (int i : PresentLayers(index, count))
        Guarded(QStringLiteral("Layer%1").arg(i), [&] { AView.LayerAddFromText(ASL.ValueFromIndex(index[i]), true); });
    AView.InitView(false);
}

TDocLayer *LayersAddFromSL(TDocView &AView, const TStringList &ASL)
{
    // Adds the listed layers to the current document without resetting it or reading document
    // settings. It returns the last non-null layer from LayerAddFromText, or nullptr when none was
    // added.
    const int count = ReadInteger(ASL, QStringLiteral("LayerCount"));
    const QHash<int, int> index = LayerItemIndex(ASL);
    TDocLayer *last = nullptr;
    for (int i : PresentLayers(index, count))
        Guarded(QStringLiteral("Layer%1").arg(i), [&] {
            if (TDocLayer *layer = AView.LayerAddFromText(ASL.ValueFromIndex(index[i]), true))
                last = layer;
        });
    return last;
}

// --- KvLayout_v2 ------------------------------------------------------------------

bool IsV2(const TStringList &ASL)
{
    // Compares the Version value with the exact v2 string; any other spelling counts as not v2.
    return ASL.Value(QStringLiteral("Version")) == CVersionV2;
}

namespace {

QString ConvertV2Layer(const QString &ALine)
{
    // v2 calls the layer type "Kind"; it becomes LayerType, and the common items are copied under
    // the same names.
    const TStringList v2 = CommaList(ALine);
    TStringList l;
    l.AddPair(QStringLiteral("Caption"), v2.Value(QStringLiteral("Caption")));
    l.AddPair(QStringLiteral("LayerType"), v2.Value(QStringLiteral("Kind")));
    for (const char *key : {"IsVisible", "IsLocked", "PosX", "PosY", "SizeX", "SizeY", "RotationAngle", "Opacity",
                            "Fill", "Stroke"})
        l.AddPair(QLatin1String(key), v2.Value(QLatin1String(key)));
    // The v2 MiscSettings entries are laid over the default effects, so each default that v2 did
    // not mention stays. The merged list is stored escaped as one Effect item.
    TStringList effect(TDocLayer::DefaultEffects());
    const TStringList misc = CommaList(v2.Value(QStringLiteral("MiscSettings")));
    for (int i = 0; i < misc.size(); ++i)
        effect.SetValue(misc.Name(i), misc.ValueFromIndex(i));
    l.AddPair(QStringLiteral("Effect"), TuStr::Escape(effect.CommaText()));

    // Each pair is {new key, key inside the v2 group}; the group is a comma list held in one v2
    // item.
    auto copyEntries = [&](const QString &AGroup, std::initializer_list<std::pair<const char *, const char *>> AMap) {
        const TStringList group = CommaList(v2.Value(AGroup));
        for (const auto &[newKey, oldKey] : AMap)
            l.AddPair(QLatin1String(newKey), group.Value(QLatin1String(oldKey)));
    };
    // Line breaks in v2 text are stored as '|'; they become CR LF before the text is escaped.
    auto multiLine = [&](const QString &AKey) {
        QString text = v2.Value(AKey);
        text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
        return TuStr::Escape(text);
    };
    // A Kind that is no known layer type leaves type at None, so only the common items are
    // written; Composite and Team layers likewise get no type-specific items.
    TLayerType type = TLayerType::None;
    TryStrToEnum(v2.Value(QStringLiteral("Kind")), type);
    switch (type) {
    case TLayerType::Rectangle:
        l.AddPair(QStringLiteral("Sides"), v2.Value(QStringLiteral("Sides")));
        copyEntries(QStringLiteral("Corners"), {{"CornerType", "Kind"}, {"Corners", "Corners"},
                                                {"CornerRadiusX", "RadiusX"}, {"CornerRadiusY", "RadiusY"}});
        break;
    case TLayerType::Text:
        l.AddPair(QStringLiteral("Text"), multiLine(QStringLiteral("Text")));
        copyEntries(QStringLiteral("TextSettings"),
                    {{"FontName", "Name"}, {"FontSize", "Size"}, {"FontStyle", "Style"}, {"TextCaseChange", "CaseChange"},
                     {"TextAlignH", "HorzAlign"}, {"TextAlignV", "VertAlign"}, {"TextWordWrap", "WordWrap"}});
        break;
    case TLayerType::Code:
        l.AddPair(QStringLiteral("CodeText"), multiLine(QStringLiteral("Text")));
        l.AddPair(QStringLiteral("CodeKind"), v2.Value(QStringLiteral("CodeKind")));
        break;
    case TLayerType::Image:
        l.AddPair(QStringLiteral("FileName"), v2.Value(QStringLiteral("FileName")));
        copyEntries(QStringLiteral("ImageSettings"),
                    {{"ImagePaintMode", "PaintMode"}, {"ImageCropMode", "CropMode"},
                     {"ImageAutoRotateMode", "AutoRotateMode"}, {"ImageAlignH", "AlignH"}, {"ImageAlignV", "AlignV"},
                     {"ImageDeltaX", "DeltaX"}, {"ImageDeltaY", "DeltaY"}, {"ImageScale", "Scale"}});
        break;
    default:
        break;
    }
    return l.CommaText();
}

} // namespace

void ConvertV2(TStringList &ASL)
{
    // Works on a copy because ASL is replaced wholesale at the end.
    const TStringList v2 = ASL;
    TStringList out;
    out.AddPair(QStringLiteral("Version"), CVersion);
    out.AddPair(QStringLiteral("Placeholders"),
                TuStr::Escape(TuStr::FromCommaText(v2.Value(QStringLiteral("Placeholder")))));
    // Items are read by position here: the third holds the document settings and each one after it
    // is a layer. So a list of 5 items yields 2 layers, and one of 3 or fewer yields none.
    const TStringList settings = CommaList(v2.size() > 2 ? v2[2] : QString());
    out.AddPair(QStringLiteral("Notes"), TuStr::Escape(settings.Value(QStringLiteral("Text"))));
    for (const char *key : {"DPI", "Units", "Fill", "Stroke", "SizeX", "SizeY"})
        out.AddPair(QLatin1String(key), settings.Value(QLatin1String(key)));
    out.AddPair(QStringLiteral("OutputFormat"),
                CommaList(settings.Value(QStringLiteral("MiscSettings"))).Value(QStringLiteral("OutputFormat")));
    const int count = qMax(0, int(v2.size()) - 3);
    out.AddPair(QStringLiteral("LayerCount"), QString::number(count));
    // The first v2 layer line is the top-most layer.
    QStringList layers(count);
    // With three layer lines, v2 items 3, 4 and 5 become Layer2, Layer1 and Layer0, so the
    // top-most gets the highest number.
    for (int j = 0; j < count; ++j)
        layers[count - 1 - j] = ConvertV2Layer(v2[3 + j]);
    for (int k = 0; k < count; ++k)
        out.AddPair(QStringLiteral("Layer%1").arg(k), layers[k]);
    ASL = out;
}

// --- the default tile layout ------------------------------------------------------

QString DefaultCompositeTile()
{
    // Written with decimal points whatever the locale: it is a fixed template.
    TStringList layer;
    // The image sits 25 units in from each edge of the 600 by 800 page: 25 + 550 + 25 = 600 and 25
    // + 750 + 25 = 800.
    layer.AddPair(QStringLiteral("LayerType"), QStringLiteral("Image"));
    // A new hash is drawn on each call, so every tile built from the template gets its own layer
    // hash.
    layer.AddPair(QStringLiteral("Hash"), TuStr::HashShort32NewGuid());
    layer.AddPair(QStringLiteral("Fill"), QStringLiteral("Kind=None,GradientStyle=Linear,Color1=#FFE0E0E0,Color2=White,Angle=-90"));
    layer.AddPair(QStringLiteral("Stroke"), QStringLiteral("Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,"
                                                           "Angle=-90,Thickness=1,Dash=Solid,Cap=Flat"));
    layer.AddPair(QStringLiteral("RotationAngle"), QStringLiteral("0"));
    layer.AddPair(QStringLiteral("Opacity"), QStringLiteral("1"));
    layer.AddPair(QStringLiteral("Effect"), TuStr::Escape(TuStr::ListToCommaText(TDocLayer::DefaultEffects())));
    layer.AddPair(QStringLiteral("Caption"), QStringLiteral("Image0"));
    layer.AddPair(QStringLiteral("IsVisible"), QStringLiteral("True"));
    layer.AddPair(QStringLiteral("IsLocked"), QStringLiteral("False"));
    layer.AddPair(QStringLiteral("PosX"), QStringLiteral("25"));
    layer.AddPair(QStringLiteral("PosY"), QStringLiteral("25"));
    layer.AddPair(QStringLiteral("SizeX"), QStringLiteral("550"));
    layer.AddPair(QStringLiteral("SizeY"), QStringLiteral("750"));
    layer.AddPair(QStringLiteral("FileName"), QStringLiteral("[Filename]"));
    layer.AddPair(QStringLiteral("FilenameContainer"), QString());
    layer.AddPair(QStringLiteral("ImagePaintMode"), QStringLiteral("Outside"));
    layer.AddPair(QStringLiteral("ImageCropMode"), QStringLiteral("None"));
    layer.AddPair(QStringLiteral("ImageAutoRotateMode"), QStringLiteral("Left"));
    layer.AddPair(QStringLiteral("ImageAlignH"), QStringLiteral("Center"));
    layer.AddPair(QStringLiteral("ImageAlignV"), QStringLiteral("Center"));
    layer.AddPair(QStringLiteral("ImageDeltaX"), QStringLiteral("0"));
    layer.AddPair(QStringLiteral("ImageDeltaY"), QStringLiteral("0"));
    layer.AddPair(QStringLiteral("ImageScale"), QStringLiteral("1"));

    TStringList doc;
    doc.AddPair(QStringLiteral("Version"), CVersion);
    doc.AddPair(QStringLiteral("Notes"), QString());
    doc.AddPair(QStringLiteral("OutputFormat"), QStringLiteral(".jpg"));
    doc.AddPair(QStringLiteral("DPI"), QStringLiteral("300"));
    doc.AddPair(QStringLiteral("Units"), QStringLiteral("Pixel"));
    doc.AddPair(QStringLiteral("Fill"), QStringLiteral("Kind=None,GradientStyle=Linear,Color1=White,Color2=White,Angle=-90"));
    doc.AddPair(QStringLiteral("Stroke"), QStringLiteral("Kind=Solid,GradientStyle=Linear,Color1=Black,Color2=White,"
                                                         "Angle=-90,Thickness=1,Dash=Solid,Cap=Flat"));
    doc.AddPair(QStringLiteral("SizeX"), QStringLiteral("600"));
    doc.AddPair(QStringLiteral("SizeY"), QStringLiteral("800"));
    doc.AddPair(QStringLiteral("LayerCount"), QStringLiteral("1"));
    doc.AddPair(QStringLiteral("Layer0"), layer.CommaText());
    return doc.Text();
}

QString NewCompositeTile()
{
    TDocView tile;
    tile.LoadFromText(DefaultCompositeTile(), false);
    // The photo keeps its frame's top and sides and leaves a band for the name.
    tile.GetLayers(0)->SetBounds(25, 25, 550, 660);
    // The name band starts 10 below the photo's new bottom edge (25 + 660 = 685). It ends at 695 +
    // 90 = 785, which is 15 above the page's bottom at 800.
    TDocLayer *name = tile.LayerAdd(TLayerType::Text, 25, 695, 550, 90);
    name->SetCaption(QStringLiteral("Name"));
    name->Text = QStringLiteral("[FilenamePart1] [FilenamePart2]");
    name->FontSize = 11;
    name->Fill = TBrush(TBrushKind::Solid, 0xFF202020);
    name->TextAlignH = TTextAlign::Center;
    name->TextAlignV = TTextAlign::Center;
    return tile.SaveToText(false, false);
}

} // namespace TuLayoutText
