#include "document/LayoutText.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "global/ColorNames.h"
#include "global/Errors.h"
#include "global/Str.h"
#include "team/TeamBuilder.h"

// --- enumerations, sets, colours ----------------------------------------------------

namespace TuLayoutText {

const QString CVersion = QStringLiteral("KvLayout_v3");
const QString CVersionV2 = QStringLiteral("KvLayout_v2");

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

template <typename E> QString SetToStr(TSet<E> AValue)
{
    QStringList names;
    const QStringList &all = EnumNames<E>();
    for (int i = 0; i < all.size(); ++i)
        if (AValue.Contains(E(i)))
            names.append(all[i]);
    return names.join(QLatin1Char(','));
}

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

QString ColorToStr(TAlphaColor AColor)
{
    QString name;
    if (TuColorNames::ColorToName(AColor, name))
        return name;
    return TuStr::AlphaColorToStr(AColor, 8, QStringLiteral("#"));
}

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

// --- value readers with the key in the message ---------------------------------------

namespace {

const QString CInvalidPrefix = QStringLiteral("Invalid value of ");

// Puts the key in front of the message: "Invalid value of Layer2.Fill.Angle: ...".
[[noreturn]] void RaiseForKey(const QString &AKey, const EKvError &AError)
{
    const QString msg = AError.Message();
    if (msg.startsWith(CInvalidPrefix))
        throw EKvConvertError(CInvalidPrefix + AKey + QLatin1Char('.') + msg.mid(CInvalidPrefix.size()));
    throw EKvConvertError(CInvalidPrefix + AKey + QStringLiteral(": ") + msg);
}

template <typename F> auto Guarded(const QString &AKey, F &&AFn) -> decltype(AFn())
{
    try {
        return AFn();
    } catch (const EKvError &e) {
        RaiseForKey(AKey, e);
    }
}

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

// An unknown or absent member name keeps the field as it is.
template <typename E> void ReadEnum(const TStringList &ASL, const QString &AKey, E &AField)
{
    E value{};
    if (TryStrToEnum(ASL.Value(AKey), value))
        AField = value;
}

QString Num(float AValue)
{
    return TuStr::FloatToStr(double(AValue));
}

QString Bool(bool AValue)
{
    return TuStr::BoolToStr(AValue);
}

// A value written as it stands cannot carry a line break or a NUL: either would cut the
// layer's line out of the document text. Each is written as a space.
QString OneLine(const QString &AValue)
{
    QString s = AValue;
    for (QChar &c : s)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    return s;
}

TStringList CommaList(const QString &AText)
{
    TStringList l;
    l.SetCommaText(AText);
    return l;
}

// Reads a fill's items into ABrush; the stroke reader continues from here.
void ReadFillItems(TBrush &ABrush, const TStringList &AItems)
{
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
    l.AddPair(QStringLiteral("Angle"), Num(float(ABrush.Gradient.Angle())));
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
    TStringList l = FillItems(AStroke);
    l.AddPair(QStringLiteral("Thickness"), Num(AStroke.Thickness));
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

// --- layer text ---------------------------------------------------------------------

using namespace TuLayoutText;

void TDocLayer::SaveToSL(TStringList &ASL, bool AOnlyAppearance) const
{
    ASL.clear();
    ASL.AddPair(QStringLiteral("LayerType"), EnumToStr(FLayerType));
    ASL.AddPair(QStringLiteral("Hash"), OneLine(Hash));
    ASL.AddPair(QStringLiteral("Fill"), FillToStr(Fill));
    ASL.AddPair(QStringLiteral("Stroke"), StrokeToStr(Stroke));
    ASL.AddPair(QStringLiteral("RotationAngle"), Num(RotationAngle()));
    ASL.AddPair(QStringLiteral("Opacity"), Num(FOpacity));
    ASL.AddPair(QStringLiteral("Effect"), TuStr::Escape(TuStr::ListToCommaText(Effect)));
    if (!AOnlyAppearance) {
        ASL.AddPair(QStringLiteral("Caption"), OneLine(FCaption));
        ASL.AddPair(QStringLiteral("IsVisible"), Bool(Visible()));
        ASL.AddPair(QStringLiteral("IsLocked"), Bool(FIsLocked));
        ASL.AddPair(QStringLiteral("PosX"), Num(X()));
        ASL.AddPair(QStringLiteral("PosY"), Num(Y()));
        ASL.AddPair(QStringLiteral("SizeX"), Num(Width()));
        ASL.AddPair(QStringLiteral("SizeY"), Num(Height()));
    }
    switch (FLayerType) {
    case TLayerType::Rectangle: SaveRectangleGroup(ASL); break;
    case TLayerType::Text: SaveTextGroup(ASL); break;
    case TLayerType::Code: SaveCodeGroup(ASL); break;
    case TLayerType::Image: SaveImageGroup(ASL); break;
    case TLayerType::Composite: SaveCompositeGroup(ASL); break;
    case TLayerType::Team: SaveTeamGroup(ASL); break;
    case TLayerType::Ellipse:
    case TLayerType::None: break;
    }
}

void TDocLayer::SaveRectangleGroup(TStringList &ASL) const
{
    ASL.AddPair(QStringLiteral("CornerType"), EnumToStr(CornerType));
    ASL.AddPair(QStringLiteral("Corners"), CornersToStr(Corners));
    ASL.AddPair(QStringLiteral("CornerRadiusX"), Num(CornerRadiusX));
    ASL.AddPair(QStringLiteral("CornerRadiusY"), Num(CornerRadiusY));
    ASL.AddPair(QStringLiteral("Sides"), SidesToStr(Sides));
}

void TDocLayer::SaveTextGroup(TStringList &ASL) const
{
    ASL.AddPair(QStringLiteral("Text"), TuStr::Escape(Text));
    ASL.AddPair(QStringLiteral("TextCaseChange"), EnumToStr(TextCaseChange));
    ASL.AddPair(QStringLiteral("FontSize"), Num(FontSize));
    ASL.AddPair(QStringLiteral("FontName"), OneLine(FontName));
    ASL.AddPair(QStringLiteral("FontStyle"), FontStylesToStr(FontStyle));
    ASL.AddPair(QStringLiteral("TextAlignH"), EnumToStr(TextAlignH));
    ASL.AddPair(QStringLiteral("TextAlignV"), EnumToStr(TextAlignV));
    ASL.AddPair(QStringLiteral("TextWordWrap"), Bool(TextWordWrap));
}

void TDocLayer::SaveCodeGroup(TStringList &ASL) const
{
    ASL.AddPair(QStringLiteral("CodeText"), TuStr::Escape(CodeText));
    ASL.AddPair(QStringLiteral("CodeKind"), EnumToStr(CodeKind));
}

void TDocLayer::SaveImageGroup(TStringList &ASL) const
{
    ASL.AddPair(QStringLiteral("FileName"), OneLine(FFileName));
    ASL.AddPair(QStringLiteral("FilenameContainer"), OneLine(FilenameContainer));
    ASL.AddPair(QStringLiteral("ImagePaintMode"), EnumToStr(ImagePaintMode));
    ASL.AddPair(QStringLiteral("ImageCropMode"), EnumToStr(ImageCropMode));
    ASL.AddPair(QStringLiteral("ImageAutoRotateMode"), EnumToStr(ImageAutoRotateMode));
    ASL.AddPair(QStringLiteral("ImageAlignH"), EnumToStr(ImageAlignH));
    ASL.AddPair(QStringLiteral("ImageAlignV"), EnumToStr(ImageAlignV));
    ASL.AddPair(QStringLiteral("ImageDeltaX"), Num(ImageDeltaX));
    ASL.AddPair(QStringLiteral("ImageDeltaY"), Num(ImageDeltaY));
    ASL.AddPair(QStringLiteral("ImageScale"), Num(ImageScale));
}

void TDocLayer::SaveCompositeGroup(TStringList &ASL) const
{
    ASL.AddPair(QStringLiteral("FilenameList"), TuStr::Escape(TuStr::LinesToText(FilenameList)));
    ASL.AddPair(QStringLiteral("CaptionList"), TuStr::Escape(CaptionList));
    ASL.AddPair(QStringLiteral("RotationRnd"), Num(RotationRnd));
    ASL.AddPair(QStringLiteral("SizeRnd"), Num(SizeRnd));
    ASL.AddPair(QStringLiteral("CompositeTile"), TuStr::Escape(CompositeTile));
    ASL.AddPair(QStringLiteral("CompAlignH"), EnumToStr(CompAlignH));
    ASL.AddPair(QStringLiteral("CompAlignV"), EnumToStr(CompAlignV));
    ASL.AddPair(QStringLiteral("ImageOrder"), EnumToStr(ImageOrder));
    ASL.AddPair(QStringLiteral("TextExtract"), TuStr::Escape(TextExtract));
    ASL.AddPair(QStringLiteral("TextSeparator"), TuStr::Escape(FTextSeparator));
}

void TDocLayer::SaveTeamGroup(TStringList &ASL) const
{
    const TkxTB &tb = *kxTB;
    ASL.AddPair(QStringLiteral("TeamScale"), Num(tb.TeamScale()));
    ASL.AddPair(QStringLiteral("TeamHSpace"), Num(tb.TeamHSpace()));
    ASL.AddPair(QStringLiteral("TeamVSpace"), Num(tb.TeamVSpace()));
    ASL.AddPair(QStringLiteral("TeamTilt"), Num(tb.TeamTilt()));
    ASL.AddPair(QStringLiteral("PerspectiveStrength"), Num(tb.PerspectiveStrength()));
    ASL.AddPair(QStringLiteral("PerspectiveSpread"), Num(tb.PerspectiveSpread()));
    ASL.AddPair(QStringLiteral("PresetsAutoActive"), Bool(tb.PresetsAutoActive()));
    ASL.AddPair(QStringLiteral("Preset_Active"), QString::number(tb.Preset_Active()));
    ASL.AddPair(QStringLiteral("Preset_N"), QString::number(tb.Preset_N()));
    ASL.AddPair(QStringLiteral("TeamHSpacing"), EnumToStr(tb.TeamHSpacing()));
    ASL.AddPair(QStringLiteral("TeamHAlignment"), EnumToStr(tb.TeamHAlignment()));
    ASL.AddPair(QStringLiteral("TeamZOrder"), EnumToStr(tb.TeamZOrder()));
    ASL.AddPair(QStringLiteral("TeamMode"), EnumToStr(tb.TeamMode()));
    // The formation shows line breaks and NULs as spaces anyway.
    ASL.AddPair(QStringLiteral("TeamText"), OneLine(tb.TextModeText()));
    ASL.AddPair(QStringLiteral("AutoSpaceH"), Bool(tb.AutoSpaceH()));
    ASL.AddPair(QStringLiteral("AutoSpaceV"), Bool(tb.AutoSpaceV()));
    ASL.AddPair(QStringLiteral("AutoScale"), Bool(tb.AutoScale()));
    ASL.AddPair(QStringLiteral("FilenameList"), TuStr::Escape(TuStr::LinesToText(tb.FilenameList())));
}

QString TDocLayer::SaveToText(bool AOnlyAppearance, bool /*AAsCommaText*/) const
{
    // A layer text is always a comma list.
    TStringList sl;
    SaveToSL(sl, AOnlyAppearance);
    return sl.CommaText();
}

void TDocLayer::LoadFromText(const QString &AText, bool AOnlyAppearance, bool AAsCommaText)
{
    TStringList sl;
    if (AAsCommaText)
        sl.SetCommaText(AText);
    else
        sl.SetText(AText);
    LoadFromSL(sl, AOnlyAppearance);
}

void TDocLayer::LoadFromSL(const TStringList &ASL, bool AOnlyAppearance)
{
    TLayerType type = TLayerType::None;
    if (!LayerTypeOf(ASL, type) || type != FLayerType)
        return;
    Hash = ASL.Value(QStringLiteral("Hash"));
    Guarded(QStringLiteral("Fill"), [&] { FillFromStr(Fill, ASL.Value(QStringLiteral("Fill"))); });
    Guarded(QStringLiteral("Stroke"), [&] { StrokeFromStr(Stroke, ASL.Value(QStringLiteral("Stroke"))); });
    if (!AOnlyAppearance) {
        SetCaption(ASL.Value(QStringLiteral("Caption")));
        SetVisible(ReadBool(ASL, QStringLiteral("IsVisible")));
        SetIsLocked(ReadBool(ASL, QStringLiteral("IsLocked")));
        SetX(ReadNumber(ASL, QStringLiteral("PosX")));
        SetY(ReadNumber(ASL, QStringLiteral("PosY")));
        SetWidth(ReadNumber(ASL, QStringLiteral("SizeX")));
        SetHeight(ReadNumber(ASL, QStringLiteral("SizeY")));
    }
    SetRotationAngle(ReadNumber(ASL, QStringLiteral("RotationAngle")));
    SetOpacity(ReadNumber(ASL, QStringLiteral("Opacity")));
    switch (FLayerType) {
    case TLayerType::Rectangle: LoadRectangleGroup(ASL); break;
    case TLayerType::Text: LoadTextGroup(ASL); break;
    case TLayerType::Code: LoadCodeGroup(ASL); break;
    case TLayerType::Image: LoadImageGroup(ASL); break;
    case TLayerType::Composite: LoadCompositeGroup(ASL); break;
    case TLayerType::Team: LoadTeamGroup(ASL, AOnlyAppearance); break;
    case TLayerType::Ellipse:
    case TLayerType::None: break;
    }
    const QString effect = ReadEscaped(ASL, QStringLiteral("Effect"));
    if (!effect.isEmpty())
        Effect = TuStr::CommaTextToList(effect);
    UpdateEffects();
}

void TDocLayer::LoadRectangleGroup(const TStringList &ASL)
{
    ReadEnum(ASL, QStringLiteral("CornerType"), CornerType);
    Corners = Guarded(QStringLiteral("Corners"), [&] { return StrToCorners(ASL.Value(QStringLiteral("Corners"))); });
    CornerRadiusX = ReadNumber(ASL, QStringLiteral("CornerRadiusX"));
    CornerRadiusY = ReadNumber(ASL, QStringLiteral("CornerRadiusY"));
    Sides = Guarded(QStringLiteral("Sides"), [&] { return StrToSides(ASL.Value(QStringLiteral("Sides"))); });
}

void TDocLayer::LoadTextGroup(const TStringList &ASL)
{
    Text = ReadEscaped(ASL, QStringLiteral("Text"));
    ReadEnum(ASL, QStringLiteral("TextCaseChange"), TextCaseChange);
    FontName = ASL.Value(QStringLiteral("FontName"));
    if (ASL.HasName(QStringLiteral("FontSize")))
        FontSize = ReadNumber(ASL, QStringLiteral("FontSize"));
    FontStyle = FontStylesFromStr(ASL.Value(QStringLiteral("FontStyle")));
    ReadEnum(ASL, QStringLiteral("TextAlignH"), TextAlignH);
    ReadEnum(ASL, QStringLiteral("TextAlignV"), TextAlignV);
    TextWordWrap = ReadBool(ASL, QStringLiteral("TextWordWrap"));
}

void TDocLayer::LoadCodeGroup(const TStringList &ASL)
{
    CodeText = ReadEscaped(ASL, QStringLiteral("CodeText"));
    ReadEnum(ASL, QStringLiteral("CodeKind"), CodeKind);
}

void TDocLayer::LoadImageGroup(const TStringList &ASL)
{
    // Stored directly: the bitmap is loaded when the layer is next painted.
    FFileName = ASL.Value(QStringLiteral("FileName"));
    FilenameContainer = ASL.Value(QStringLiteral("FilenameContainer"));
    ReadEnum(ASL, QStringLiteral("ImagePaintMode"), ImagePaintMode);
    ReadEnum(ASL, QStringLiteral("ImageCropMode"), ImageCropMode);
    ReadEnum(ASL, QStringLiteral("ImageAutoRotateMode"), ImageAutoRotateMode);
    ReadEnum(ASL, QStringLiteral("ImageAlignH"), ImageAlignH);
    ReadEnum(ASL, QStringLiteral("ImageAlignV"), ImageAlignV);
    ImageDeltaX = ReadNumber(ASL, QStringLiteral("ImageDeltaX"));
    ImageDeltaY = ReadNumber(ASL, QStringLiteral("ImageDeltaY"));
    ImageScale = ReadNumber(ASL, QStringLiteral("ImageScale"));
}

void TDocLayer::LoadCompositeGroup(const TStringList &ASL)
{
    FilenameContainer = QStringLiteral("composite_%1.png").arg(Hash);
    if (DocView && DocView->FileContainer()) {
        // A stored preview is shown without rendering the tiles again.
        if (TFileItem *item = DocView->FileContainer()->ItemOfFilename(FilenameContainer)) {
            QImage preview;
            if (preview.loadFromData(item->Stream))
                Bitmap = preview;
        }
    }
    FilenameList = TuStr::TextToLines(ReadEscaped(ASL, QStringLiteral("FilenameList")));
    CaptionList = ReadEscaped(ASL, QStringLiteral("CaptionList"));
    RotationRnd = ReadNumber(ASL, QStringLiteral("RotationRnd"));
    SizeRnd = ReadNumber(ASL, QStringLiteral("SizeRnd"));
    CompositeTile = ReadEscaped(ASL, QStringLiteral("CompositeTile"));
    ReadEnum(ASL, QStringLiteral("CompAlignH"), CompAlignH);
    ReadEnum(ASL, QStringLiteral("CompAlignV"), CompAlignV);
    ReadEnum(ASL, QStringLiteral("ImageOrder"), ImageOrder);
    TextExtract = ReadEscaped(ASL, QStringLiteral("TextExtract"));
    SetTextSeparator(ReadEscaped(ASL, QStringLiteral("TextSeparator")));
}

namespace {

// Keeps the builder from recalculating while its settings are read; switching the
// flag off at the end (also after an error) recalculates once.
class TTeamLoading
{
public:
    explicit TTeamLoading(TkxTB &ATB) : FTB(ATB) { FTB.SetIsLoadingValues(true); }
    ~TTeamLoading()
    {
        try {
            FTB.SetIsLoadingValues(false);
        } catch (...) {
            // The error already on its way matters more than one from recalculating.
        }
    }

private:
    TkxTB &FTB;
};

} // namespace

void TDocLayer::LoadTeamGroup(const TStringList &ASL, bool AOnlyAppearance)
{
    TkxTB &tb = *kxTB;
    TTeamLoading loading(tb);
    tb.SetAutoSpaceH(ReadBool(ASL, QStringLiteral("AutoSpaceH")));
    tb.SetAutoSpaceV(ReadBool(ASL, QStringLiteral("AutoSpaceV")));
    tb.SetAutoScale(ReadBool(ASL, QStringLiteral("AutoScale")));
    tb.SetTeamScale(ReadNumber(ASL, QStringLiteral("TeamScale")));
    tb.SetTeamHSpace(ReadNumber(ASL, QStringLiteral("TeamHSpace")));
    tb.SetTeamVSpace(ReadNumber(ASL, QStringLiteral("TeamVSpace")));
    tb.SetTeamTilt(ReadNumber(ASL, QStringLiteral("TeamTilt")));
    tb.SetPerspectiveStrength(ReadNumber(ASL, QStringLiteral("PerspectiveStrength")));
    tb.SetPerspectiveSpread(ReadNumber(ASL, QStringLiteral("PerspectiveSpread")));
    tb.SetPresetsAutoActive(ReadBool(ASL, QStringLiteral("PresetsAutoActive")));
    tb.SetPreset_Active(ReadInteger(ASL, QStringLiteral("Preset_Active")));
    tb.SetPreset_N(ReadInteger(ASL, QStringLiteral("Preset_N")));
    TTeamHSpacing spacing{};
    if (TryStrToEnum(ASL.Value(QStringLiteral("TeamHSpacing")), spacing))
        tb.SetTeamHSpacing(spacing);
    TTeamHAlignment alignment{};
    if (TryStrToEnum(ASL.Value(QStringLiteral("TeamHAlignment")), alignment))
        tb.SetTeamHAlignment(alignment);
    TTeamZorder zorder{};
    if (TryStrToEnum(ASL.Value(QStringLiteral("TeamZOrder")), zorder))
        tb.SetTeamZOrder(zorder);
    if (!AOnlyAppearance)
        tb.SetFilenameListText(ReadEscaped(ASL, QStringLiteral("FilenameList")));
    // After the persons, so that Text mode can take effect.
    TTeamMode mode{};
    if (TryStrToEnum(ASL.Value(QStringLiteral("TeamMode")), mode))
        tb.SetTeamMode(mode);
    tb.SetTextModeText(ASL.Value(QStringLiteral("TeamText")));
}

// --- document text ------------------------------------------------------------------

namespace {

// First index of every "Layer<i>" item, so that a long layer list is read in one pass.
QHash<int, int> LayerItemIndex(const TStringList &ASL)
{
    QHash<int, int> result;
    for (int i = 0; i < ASL.size(); ++i) {
        const QString &item = ASL[i];
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq <= 5 || QStringView(item).left(5).compare(QLatin1String("Layer"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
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
    ASL.AddPair(QStringLiteral("DPI"), Num(AView.DPI()));
    ASL.AddPair(QStringLiteral("Units"), EnumToStr(AView.Units()));
    ASL.AddPair(QStringLiteral("Fill"), FillToStr(doc.Fill));
    ASL.AddPair(QStringLiteral("Stroke"), StrokeToStr(doc.Stroke));
    ASL.AddPair(QStringLiteral("SizeX"), Num(doc.Width()));
    ASL.AddPair(QStringLiteral("SizeY"), Num(doc.Height()));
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
    Guarded(QStringLiteral("Fill"), [&] { FillFromStr(doc.Fill, ASL.Value(QStringLiteral("Fill"))); });
    Guarded(QStringLiteral("Stroke"), [&] { StrokeFromStr(doc.Stroke, ASL.Value(QStringLiteral("Stroke"))); });
    const float width = ReadNumber(ASL, QStringLiteral("SizeX"));
    const float height = ReadNumber(ASL, QStringLiteral("SizeY"));
    AView.InitDocument(width, height, true, false);
    const int count = ReadInteger(ASL, QStringLiteral("LayerCount"));
    const QHash<int, int> index = LayerItemIndex(ASL);
    for (int i : PresentLayers(index, count))
        Guarded(QStringLiteral("Layer%1").arg(i), [&] { AView.LayerAddFromText(ASL.ValueFromIndex(index[i]), true); });
    AView.InitView(false);
}

TDocLayer *LayersAddFromSL(TDocView &AView, const TStringList &ASL)
{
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
    return ASL.Value(QStringLiteral("Version")) == CVersionV2;
}

namespace {

QString ConvertV2Layer(const QString &ALine)
{
    const TStringList v2 = CommaList(ALine);
    TStringList l;
    l.AddPair(QStringLiteral("Caption"), v2.Value(QStringLiteral("Caption")));
    l.AddPair(QStringLiteral("LayerType"), v2.Value(QStringLiteral("Kind")));
    for (const char *key : {"IsVisible", "IsLocked", "PosX", "PosY", "SizeX", "SizeY", "RotationAngle", "Opacity",
                            "Fill", "Stroke"})
        l.AddPair(QLatin1String(key), v2.Value(QLatin1String(key)));
    TStringList effect(TDocLayer::DefaultEffects());
    const TStringList misc = CommaList(v2.Value(QStringLiteral("MiscSettings")));
    for (int i = 0; i < misc.size(); ++i)
        effect.SetValue(misc.Name(i), misc.ValueFromIndex(i));
    l.AddPair(QStringLiteral("Effect"), TuStr::Escape(effect.CommaText()));

    auto copyEntries = [&](const QString &AGroup, std::initializer_list<std::pair<const char *, const char *>> AMap) {
        const TStringList group = CommaList(v2.Value(AGroup));
        for (const auto &[newKey, oldKey] : AMap)
            l.AddPair(QLatin1String(newKey), group.Value(QLatin1String(oldKey)));
    };
    auto multiLine = [&](const QString &AKey) {
        QString text = v2.Value(AKey);
        text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
        return TuStr::Escape(text);
    };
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
    const TStringList v2 = ASL;
    TStringList out;
    out.AddPair(QStringLiteral("Version"), CVersion);
    out.AddPair(QStringLiteral("Placeholders"),
                TuStr::Escape(TuStr::FromCommaText(v2.Value(QStringLiteral("Placeholder")))));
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
    layer.AddPair(QStringLiteral("LayerType"), QStringLiteral("Image"));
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

} // namespace TuLayoutText
