/*
 * Implements the layer class chain. Each level adds its fields and a Save/Load pair for one group
 * of Name=Value keys in a string list. TDocLayer::SaveToSL writes the keys common to all layers
 * and then the group of its own layer type. LoadFromSL accepts only a list whose LayerType
 * matches, then reads the common keys, the group and the effects list, and rebuilds the effects
 * last. The TDocLayer constructor overlays per-type defaults on the member initialisers and names
 * the layer from its type word and the view's layer count.
 */
#include "document/DocLayer.h"

#include "grid/Composer.h"
#include "document/DocHelper.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "global/Str.h"
#include "effects/LayerEffects.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace TuLayoutText;

// --- base ---------------------------------------------------------------------------

TDocLayerBase::TDocLayerBase(TDocView *ADocView)
    : DocView(ADocView), Hash(TuStr::HashShort32NewGuid())
{
}

TDocLayerBase::~TDocLayerBase() = default;

// --- rectangle ----------------------------------------------------------------------

void TDocLayerRectangle::SaveRectangleGroup(TStringList &ASL) const
{
    // These keys and LoadRectangleGroup's reads must stay in step. A key renamed on one side
    // silently falls back on the other.
    ASL.AddPair(QStringLiteral("CornerType"), EnumToStr(CornerType));
    ASL.AddPair(QStringLiteral("Corners"), CornersToStr(Corners));
    ASL.AddPair(QStringLiteral("CornerRadiusX"), NumToStr(CornerRadiusX));
    ASL.AddPair(QStringLiteral("CornerRadiusY"), NumToStr(CornerRadiusY));
    ASL.AddPair(QStringLiteral("Sides"), SidesToStr(Sides));
}

void TDocLayerRectangle::LoadRectangleGroup(const TStringList &ASL)
{
    ReadEnum(ASL, QStringLiteral("CornerType"), CornerType);
    // Corners and Sides parse through Guarded under their key name, while the enum and the radii
    // are read directly.
    Corners = Guarded(QStringLiteral("Corners"), [&] { return StrToCorners(ASL.Value(QStringLiteral("Corners"))); });
    CornerRadiusX = ReadNumber(ASL, QStringLiteral("CornerRadiusX"));
    CornerRadiusY = ReadNumber(ASL, QStringLiteral("CornerRadiusY"));
    Sides = Guarded(QStringLiteral("Sides"), [&] { return StrToSides(ASL.Value(QStringLiteral("Sides"))); });
}

// --- text ---------------------------------------------------------------------------

TDocLayerText::TDocLayerText(TDocView *ADocView)
    : TDocLayerRectangle(ADocView), FontName(QStringLiteral("Arial")), FontSize(24)
{
}

// Resolved on every call, so Text keeps its [Name] references and follows later changes to the
// placeholder list.
QString TDocLayerText::TextReplaced() const
{
    return TDocHelper::ReplacePlaceHolders(DocView, Text);
}

void TDocLayerText::SaveTextGroup(TStringList &ASL) const
{
    // Text may span lines and is escaped into one value. FontName is reduced to one line instead.
    ASL.AddPair(QStringLiteral("Text"), TuStr::Escape(Text));
    ASL.AddPair(QStringLiteral("TextCaseChange"), EnumToStr(TextCaseChange));
    ASL.AddPair(QStringLiteral("FontSize"), NumToStr(FontSize));
    ASL.AddPair(QStringLiteral("FontName"), OneLine(FontName));
    ASL.AddPair(QStringLiteral("FontStyle"), FontStylesToStr(FontStyle));
    ASL.AddPair(QStringLiteral("TextAlignH"), EnumToStr(TextAlignH));
    ASL.AddPair(QStringLiteral("TextAlignV"), EnumToStr(TextAlignV));
    ASL.AddPair(QStringLiteral("TextWordWrap"), BoolToStr(TextWordWrap));
}

void TDocLayerText::LoadTextGroup(const TStringList &ASL)
{
    Text = ReadEscaped(ASL, QStringLiteral("Text"));
    ReadEnum(ASL, QStringLiteral("TextCaseChange"), TextCaseChange);
    // FontName is taken as stored, even when empty. FontSize keeps its current value (24 from the
    // constructor) when the key is missing.
    FontName = ASL.Value(QStringLiteral("FontName"));
    if (ASL.HasName(QStringLiteral("FontSize")))
        FontSize = ReadNumber(ASL, QStringLiteral("FontSize"));
    FontStyle = FontStylesFromStr(ASL.Value(QStringLiteral("FontStyle")));
    ReadEnum(ASL, QStringLiteral("TextAlignH"), TextAlignH);
    ReadEnum(ASL, QStringLiteral("TextAlignV"), TextAlignV);
    TextWordWrap = ReadBool(ASL, QStringLiteral("TextWordWrap"));
}

// --- code ---------------------------------------------------------------------------

QString TDocLayerCode::CodeTextReplaced() const
{
    // Resolved on every call, like TextReplaced.
    return TDocHelper::ReplacePlaceHolders(DocView, CodeText);
}

void TDocLayerCode::SaveCodeGroup(TStringList &ASL) const
{
    ASL.AddPair(QStringLiteral("CodeText"), TuStr::Escape(CodeText));
    ASL.AddPair(QStringLiteral("CodeKind"), EnumToStr(CodeKind));
}

void TDocLayerCode::LoadCodeGroup(const TStringList &ASL)
{
    CodeText = ReadEscaped(ASL, QStringLiteral("CodeText"));
    ReadEnum(ASL, QStringLiteral("CodeKind"), CodeKind);
}

// --- image --------------------------------------------------------------------------

TDocLayerImage::TDocLayerImage(TDocView *ADocView) : TDocLayerCode(ADocView) {}

TDocLayerImage::~TDocLayerImage() = default;

void TDocLayerImage::SetFileName(const QString &AValue)
{
    // Every assignment, also of the same value, brings the bitmap up to date.
    FFileName = AValue;
    LoadBitmapSource();
}

QString TDocLayerImage::FilenameReplaced() const
{
    // Placeholders are resolved against the stored name, which keeps its [Name] references.
    return TDocHelper::ReplacePlaceHolders(DocView, FFileName);
}

namespace {

// A share as the shortest text that reads back as the same float (the reader's
// precision): 0.4, where the fifteen digits of NumToStr would write 0.400000005960464.
QString ShareToStr(double AValue)
{
    // Narrowed to float first, so to_chars prints the shortest digits that identify that float.
    // Example: 0.4 becomes the float 0.4000000059604645, which prints as 0.4.
    const float value = float(AValue);
    // to_chars would write inf or nan. Those are left to NumToStr's format.
    if (!std::isfinite(value))
        return NumToStr(value);
    char buf[64];
    // 64 characters hold any finite float in fixed notation: the largest has 39 digits before the
    // point.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, res.ptr - buf);
}

} // namespace

void TDocLayerImage::SaveImageGroup(TStringList &ASL) const
{
    ASL.AddPair(QStringLiteral("FileName"), OneLine(FFileName));
    ASL.AddPair(QStringLiteral("FilenameContainer"), OneLine(FilenameContainer));
    ASL.AddPair(QStringLiteral("ImagePaintMode"), EnumToStr(ImagePaintMode));
    ASL.AddPair(QStringLiteral("ImageCropMode"), EnumToStr(ImageCropMode));
    ASL.AddPair(QStringLiteral("ImageAutoRotateMode"), EnumToStr(ImageAutoRotateMode));
    ASL.AddPair(QStringLiteral("ImageAlignH"), EnumToStr(ImageAlignH));
    ASL.AddPair(QStringLiteral("ImageAlignV"), EnumToStr(ImageAlignV));
    ASL.AddPair(QStringLiteral("ImageDeltaX"), NumToStr(ImageDeltaX));
    ASL.AddPair(QStringLiteral("ImageDeltaY"), NumToStr(ImageDeltaY));
    ASL.AddPair(QStringLiteral("ImageScale"), NumToStr(ImageScale));
    // Face keys are written only while FaceAlign is on. LoadImageGroup treats their absence as
    // off.
    if (FaceAlign) {
        ASL.AddPair(QStringLiteral("FaceAlign"), BoolToStr(FaceAlign));
        ASL.AddPair(QStringLiteral("FaceHeadHeight"), ShareToStr(FaceParams.HeadHeight));
        ASL.AddPair(QStringLiteral("FaceEyeLine"), ShareToStr(FaceParams.EyeLine));
        ASL.AddPair(QStringLiteral("FaceCentre"), ShareToStr(FaceParams.FaceCentre));
    }
}

void TDocLayerImage::LoadImageGroup(const TStringList &ASL)
{
    // Stored directly: the bitmap is loaded when the layer is next painted.
    FFileName = ASL.Value(QStringLiteral("FileName"));
    // The container name is taken as stored here. Composite layers overwrite it in
    // LoadCompositeGroup.
    FilenameContainer = ASL.Value(QStringLiteral("FilenameContainer"));
    ReadEnum(ASL, QStringLiteral("ImagePaintMode"), ImagePaintMode);
    ReadEnum(ASL, QStringLiteral("ImageCropMode"), ImageCropMode);
    ReadEnum(ASL, QStringLiteral("ImageAutoRotateMode"), ImageAutoRotateMode);
    ReadEnum(ASL, QStringLiteral("ImageAlignH"), ImageAlignH);
    ReadEnum(ASL, QStringLiteral("ImageAlignV"), ImageAlignV);
    ImageDeltaX = ReadNumber(ASL, QStringLiteral("ImageDeltaX"));
    ImageDeltaY = ReadNumber(ASL, QStringLiteral("ImageDeltaY"));
    ImageScale = ReadNumber(ASL, QStringLiteral("ImageScale"));
    // Face keys exist only while the option is on; a layer without them has it off.
    FaceAlign = ASL.HasName(QStringLiteral("FaceAlign")) && ReadBool(ASL, QStringLiteral("FaceAlign"));
    // Reset first, so a missing key gives the default rather than the value from an earlier load.
    FaceParams = TFaceAlignParams();
    if (ASL.HasName(QStringLiteral("FaceHeadHeight")))
        FaceParams.HeadHeight = ReadNumber(ASL, QStringLiteral("FaceHeadHeight"));
    if (ASL.HasName(QStringLiteral("FaceEyeLine")))
        FaceParams.EyeLine = ReadNumber(ASL, QStringLiteral("FaceEyeLine"));
    if (ASL.HasName(QStringLiteral("FaceCentre")))
        FaceParams.FaceCentre = ReadNumber(ASL, QStringLiteral("FaceCentre"));
}

// --- composite ----------------------------------------------------------------------

TDocLayerComposite::TDocLayerComposite(TDocView *ADocView)
    : TDocLayerImage(ADocView), Composer(std::make_unique<TComposer>())
{
}

TDocLayerComposite::~TDocLayerComposite() = default;

void TDocLayerComposite::SetTextSeparator(const QString &AValue)
{
    // An empty or missing TextSeparator therefore always loads as "_".
    FTextSeparator = AValue.isEmpty() ? QStringLiteral("_") : AValue;
}

void TDocLayerComposite::SaveCompositeGroup(TStringList &ASL) const
{
    ASL.AddPair(QStringLiteral("FilenameList"), TuStr::Escape(TuStr::LinesToText(FilenameList)));
    ASL.AddPair(QStringLiteral("CaptionList"), TuStr::Escape(CaptionList));
    ASL.AddPair(QStringLiteral("RotationRnd"), NumToStr(RotationRnd));
    ASL.AddPair(QStringLiteral("SizeRnd"), NumToStr(SizeRnd));
    ASL.AddPair(QStringLiteral("CompositeTile"), TuStr::Escape(CompositeTile));
    ASL.AddPair(QStringLiteral("CompAlignH"), EnumToStr(CompAlignH));
    ASL.AddPair(QStringLiteral("CompAlignV"), EnumToStr(CompAlignV));
    ASL.AddPair(QStringLiteral("ImageOrder"), EnumToStr(ImageOrder));
    ASL.AddPair(QStringLiteral("TextExtract"), TuStr::Escape(TextExtract));
    ASL.AddPair(QStringLiteral("TextSeparator"), TuStr::Escape(FTextSeparator));
}

void TDocLayerComposite::LoadCompositeGroup(const TStringList &ASL)
{
    // Hash was already replaced from the text in LoadFromSL, so the name follows the loaded layer.
    // Example: Hash "abc" gives "composite_abc.png".
    FilenameContainer = QStringLiteral("composite_%1.png").arg(Hash);
    // Without a view or container, Bitmap is left as it was.
    if (DocView && DocView->FileContainer()) {
        // A stored preview is shown without rendering the tiles again.
        if (TFileItem *item = DocView->FileContainer()->ItemOfFilename(FilenameContainer)) {
            QImage preview;
            // Bitmap changes only if the stored data decodes.
            if (preview.loadFromData(item->Stream))
                Bitmap = preview;
        }
    }
    FilenameList = TuStr::TextToLines(ReadEscaped(ASL, QStringLiteral("FilenameList")));
    CaptionList = ReadEscaped(ASL, QStringLiteral("CaptionList"));
    RotationRnd = ReadNumber(ASL, QStringLiteral("RotationRnd"));
    SizeRnd = ReadNumber(ASL, QStringLiteral("SizeRnd"));
    // The tile layout text is kept escaped-and-restored verbatim. It is not parsed here.
    CompositeTile = ReadEscaped(ASL, QStringLiteral("CompositeTile"));
    ReadEnum(ASL, QStringLiteral("CompAlignH"), CompAlignH);
    ReadEnum(ASL, QStringLiteral("CompAlignV"), CompAlignV);
    ReadEnum(ASL, QStringLiteral("ImageOrder"), ImageOrder);
    TextExtract = ReadEscaped(ASL, QStringLiteral("TextExtract"));
    SetTextSeparator(ReadEscaped(ASL, QStringLiteral("TextSeparator")));
}

// --- team ---------------------------------------------------------------------------

TDocLayerTeam::TDocLayerTeam(TDocView *ADocView)
    : TDocLayerComposite(ADocView), kxTB(std::make_unique<TkxTB>(this))
{
}

TDocLayerTeam::~TDocLayerTeam()
{
    // The builder must not call back into a half-destroyed layer.
    if (kxTB)
        kxTB->ParentControl = nullptr;
    // Reset after the back reference is cleared, so the builder's own teardown finds no layer.
    kxTB.reset();
}

QSizeF TDocLayerTeam::TeamLayerSize() const
{
    return QSizeF(Width(), Height());
}

QSizeF TDocLayerTeam::TeamDocumentSize() const
{
    // An empty size stands for no view or no document.
    if (!DocView || !DocView->Document())
        return QSizeF();
    return QSizeF(DocView->Document()->Width(), DocView->Document()->Height());
}

bool TDocLayerTeam::TeamUprightByTag() const
{
    // The upright-by-tag choice follows the view's AutoOrient switch.
    return DocView && DocView->AutoOrient;
}

void TDocLayerTeam::TeamRepaint()
{
    if (DocView)
        DocView->Repaint();
}

void TDocLayerTeam::SaveTeamGroup(TStringList &ASL) const
{
    // kxTB is created in the constructor and released only in the destructor, so it is set here.
    const TkxTB &tb = *kxTB;
    ASL.AddPair(QStringLiteral("TeamScale"), NumToStr(tb.TeamScale()));
    ASL.AddPair(QStringLiteral("TeamHSpace"), NumToStr(tb.TeamHSpace()));
    ASL.AddPair(QStringLiteral("TeamVSpace"), NumToStr(tb.TeamVSpace()));
    ASL.AddPair(QStringLiteral("TeamTilt"), NumToStr(tb.TeamTilt()));
    ASL.AddPair(QStringLiteral("PerspectiveStrength"), NumToStr(tb.PerspectiveStrength()));
    ASL.AddPair(QStringLiteral("PerspectiveSpread"), NumToStr(tb.PerspectiveSpread()));
    ASL.AddPair(QStringLiteral("PresetsAutoActive"), BoolToStr(tb.PresetsAutoActive()));
    // Preset numbers are integers and use QString::number, not NumToStr.
    ASL.AddPair(QStringLiteral("Preset_Active"), QString::number(tb.Preset_Active()));
    ASL.AddPair(QStringLiteral("Preset_N"), QString::number(tb.Preset_N()));
    ASL.AddPair(QStringLiteral("TeamHSpacing"), EnumToStr(tb.TeamHSpacing()));
    ASL.AddPair(QStringLiteral("TeamHAlignment"), EnumToStr(tb.TeamHAlignment()));
    ASL.AddPair(QStringLiteral("TeamZOrder"), EnumToStr(tb.TeamZOrder()));
    ASL.AddPair(QStringLiteral("TeamMode"), EnumToStr(tb.TeamMode()));
    // The formation shows line breaks and NULs as spaces anyway.
    ASL.AddPair(QStringLiteral("TeamText"), OneLine(tb.TextModeText()));
    ASL.AddPair(QStringLiteral("AutoSpaceH"), BoolToStr(tb.AutoSpaceH()));
    ASL.AddPair(QStringLiteral("AutoSpaceV"), BoolToStr(tb.AutoSpaceV()));
    ASL.AddPair(QStringLiteral("AutoScale"), BoolToStr(tb.AutoScale()));
    // This is the same key as the composite group's FilenameList. SaveToSL writes only one group
    // per layer, so the two never meet in one list.
    ASL.AddPair(QStringLiteral("FilenameList"), TuStr::Escape(TuStr::LinesToText(tb.FilenameList())));
}

namespace {

// Keeps the builder from recalculating while its settings are read; switching the
// flag off at the end (also after an error) recalculates once.
class TTeamLoading
{
public:
    // From here on, setters only store values and do not recalculate.
    explicit TTeamLoading(TkxTB &ATB) : FTB(ATB) { FTB.SetIsLoadingValues(true); }
    ~TTeamLoading()
    {
        // A throw from a destructor during unwinding would end the program, so an error from the
        // final recalculation is dropped.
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

void TDocLayerTeam::LoadTeamGroup(const TStringList &ASL, bool AOnlyAppearance)
{
    TkxTB &tb = *kxTB;
    // Created before the first setter and destroyed on any exit, so the builder recalculates
    // exactly once per load.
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
    // Each enum is applied only when its text parses. Otherwise the builder keeps its current
    // value.
    TTeamHSpacing spacing{};
    if (TryStrToEnum(ASL.Value(QStringLiteral("TeamHSpacing")), spacing))
        tb.SetTeamHSpacing(spacing);
    TTeamHAlignment alignment{};
    if (TryStrToEnum(ASL.Value(QStringLiteral("TeamHAlignment")), alignment))
        tb.SetTeamHAlignment(alignment);
    TTeamZorder zorder{};
    if (TryStrToEnum(ASL.Value(QStringLiteral("TeamZOrder")), zorder))
        tb.SetTeamZOrder(zorder);
    // An appearance-only load keeps the persons the layer already has.
    if (!AOnlyAppearance)
        tb.SetFilenameListText(ReadEscaped(ASL, QStringLiteral("FilenameList")));
    // After the persons, so that Text mode can take effect.
    TTeamMode mode{};
    if (TryStrToEnum(ASL.Value(QStringLiteral("TeamMode")), mode))
        tb.SetTeamMode(mode);
    // Set after the mode, whatever the mode is.
    tb.SetTextModeText(ASL.Value(QStringLiteral("TeamText")));
}

// --- layer --------------------------------------------------------------------------

QStringList TDocLayer::DefaultEffects()
{
    // These pairs are the initial Effect list, read as Name=Value by UpdateEffects.
    return {
        QStringLiteral("ShadowEnabled=False"),     QStringLiteral("ShadowDirection=45"),
        QStringLiteral("ShadowDistance=6"),        QStringLiteral("ShadowOpacity=1"),
        QStringLiteral("ShadowColor=#FF000000"),   QStringLiteral("ShadowSoftness=0.6"),
        QStringLiteral("MonochromeEnabled=False"), QStringLiteral("ContrastEnabled=False"),
        QStringLiteral("ContrastContrast=1"),      QStringLiteral("ContrastBrightness=0"),
        QStringLiteral("ReflectionEnabled=False"), QStringLiteral("ReflectionLength=0.8"),
        QStringLiteral("ReflectionOffset=0"),      QStringLiteral("ReflectionOpacity=1"),
        QStringLiteral("BevelEnabled=False"),      QStringLiteral("BevelDirection=45"),
        QStringLiteral("BevelSize=10"),            QStringLiteral("GaussianBlurEnabled=False"),
        QStringLiteral("GaussianBlurAmount=1"),
    };
}

QString TDocLayer::CaptionWord(TLayerType ALayerType)
{
    // For None the word is empty, so the caption is the number alone.
    return ALayerType == TLayerType::None ? QString() : TuLayoutText::EnumToStr(ALayerType);
}

TDocLayer::TDocLayer(TDocView *ADocView, TLayerType ALayerType)
    : TDocLayerTeam(ADocView), Stroke(TBrushKind::None, 0xFF000000), Fill(TBrushKind::Solid, 0xFFE0E0E0),
      Effect(DefaultEffects()), FLayerType(ALayerType), FEffects(std::make_unique<TLayerEffects>())
{
    // Overrides the member initialisers and base constructors for each type. Types not listed keep
    // those values.
    switch (ALayerType) {
    case TLayerType::Rectangle:
        // Rectangle and ellipse get a visible 2-unit outline. Their stroke kind stays None from
        // the initialiser until changed.
        Stroke.Thickness = 2;
        CornerType = TCornerType::Round;
        Corners = AllCorners;
        Sides = AllSides;
        break;
    case TLayerType::Ellipse:
        Stroke.Thickness = 2;
        break;
    case TLayerType::Text:
        Text = QStringLiteral("Text");
        // Text and code are filled black, since the fill colours the glyphs or bars.
        Fill.Color = 0xFF000000;
        break;
    case TLayerType::Code:
        CodeText = QStringLiteral("01234");
        CodeKind = TDocCodeKind::QRCode;
        Fill.Color = 0xFF000000;
        break;
    case TLayerType::Image:
        // Image layers draw neither fill nor stroke, only the picture.
        Fill.Kind = TBrushKind::None;
        Stroke.Kind = TBrushKind::None;
        ImagePaintMode = TBmpPaintMode::Outside;
        ImageAutoRotateMode = TDocImageAutoRotateMode::Left;
        ImageCropMode = TDocImageCropMode::None;
        ImageAlignH = THorzRectAlign::Center;
        ImageAlignV = TVertRectAlign::Center;
        ImageDeltaX = 0;
        ImageDeltaY = 0;
        ImageScale = 1;
        break;
    case TLayerType::Composite:
        CaptionList.clear();
        RotationRnd = 3;
        SizeRnd = 0;
        CompAlignH = TComposerAlign::Center;
        CompAlignV = TComposerAlign::Center;
        ImageOrder = TDocCompImageOrder::Sequential;
        TextExtract.clear();
        SetTextSeparator(QStringLiteral("_"));
        // Every new composite gets its own fresh tile layout text.
        CompositeTile = TuLayoutText::NewCompositeTile();
        break;
    case TLayerType::Team:
        CaptionList.clear();
        // Team layers are outlined but not filled.
        Fill.Kind = TBrushKind::None;
        Stroke.Kind = TBrushKind::Solid;
        break;
    case TLayerType::None:
        break;
    }
    const int count = ADocView ? ADocView->LayerCount() : 0;
    // The number is the view's layer count at construction, or 0 without a view. Example: a view
    // holding 2 layers gives the type word followed by 2.
    FCaption = CaptionWord(ALayerType) + QString::number(count);
}

TDocLayer::~TDocLayer() = default;

void TDocLayer::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    // The view's layer list shows the caption and is rebuilt on every change.
    if (DocView)
        DocView->RefreshLayerList();
}

void TDocLayer::SetIsSelected(bool AValue)
{
    // Selecting a locked layer is refused, but deselecting one is allowed. Example: a locked,
    // selected layer can be set to false, but never back to true.
    if (AValue == FIsSelected || (AValue && FIsLocked))
        return;
    FIsSelected = AValue;
    // The view is told only when the flag actually changed.
    if (DocView)
        DocView->UpdateSelection();
}

void TDocLayer::SetIsLocked(bool AValue)
{
    // Locking also sets the element's Locked flag and turns off hit testing. It does not deselect
    // a layer that is already selected.
    FIsLocked = AValue;
    SetLocked(AValue);
    SetHitTest(!AValue);
}

void TDocLayer::UpdateEffects()
{
    // The revision counts only changes that UpdateEffects reports, so an unchanged list leaves it
    // as it was.
    if (FEffects->UpdateEffects(Effect))
        ++FEffectsRevision;
}

float TDocLayer::PaintOpacity() const
{
    // When the first effect is Monochrome, Bevel or GaussianBlur, the square root of the opacity
    // is used. Example: 0.25 becomes 0.5. Negative values are clamped to 0 first.
    const TLayerEffect *first = FEffects->First();
    if (first && (first->Kind() == TEffectKind::Monochrome || first->Kind() == TEffectKind::Bevel ||
                  first->Kind() == TEffectKind::GaussianBlur))
        return std::sqrt(std::max(0.0f, FOpacity));
    return FOpacity;
}

// --- layer text ---------------------------------------------------------------------

void TDocLayer::SaveToSL(TStringList &ASL, bool AOnlyAppearance) const
{
    // Cleared first, so the list holds this layer's keys only.
    ASL.clear();
    ASL.AddPair(QStringLiteral("LayerType"), EnumToStr(FLayerType));
    ASL.AddPair(QStringLiteral("Hash"), OneLine(Hash));
    ASL.AddPair(QStringLiteral("Fill"), FillToStr(Fill));
    ASL.AddPair(QStringLiteral("Stroke"), StrokeToStr(Stroke));
    ASL.AddPair(QStringLiteral("RotationAngle"), NumToStr(RotationAngle()));
    ASL.AddPair(QStringLiteral("Opacity"), NumToStr(FOpacity));
    ASL.AddPair(QStringLiteral("Effect"), TuStr::Escape(TuStr::ListToCommaText(Effect)));
    // An appearance-only text leaves out caption, visibility, lock, position and size, but still
    // carries the hash, rotation, opacity and the type's group.
    if (!AOnlyAppearance) {
        ASL.AddPair(QStringLiteral("Caption"), OneLine(FCaption));
        ASL.AddPair(QStringLiteral("IsVisible"), BoolToStr(Visible()));
        ASL.AddPair(QStringLiteral("IsLocked"), BoolToStr(FIsLocked));
        ASL.AddPair(QStringLiteral("PosX"), NumToStr(X()));
        ASL.AddPair(QStringLiteral("PosY"), NumToStr(Y()));
        ASL.AddPair(QStringLiteral("SizeX"), NumToStr(Width()));
        ASL.AddPair(QStringLiteral("SizeY"), NumToStr(Height()));
    }
    // Ellipse and None add no keys beyond the common ones.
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

QString TDocLayer::SaveToText(bool AOnlyAppearance, bool /*AAsCommaText*/) const
{
    // A layer text is always a comma list.
    TStringList sl;
    SaveToSL(sl, AOnlyAppearance);
    // AAsCommaText is ignored; LoadFromText must be told comma form to read this back.
    return sl.CommaText();
}

void TDocLayer::LoadFromText(const QString &AText, bool AOnlyAppearance, bool AAsCommaText)
{
    TStringList sl;
    // Comma form matches SaveToText. The other form reads one Name=Value per line.
    if (AAsCommaText)
        sl.SetCommaText(AText);
    else
        sl.SetText(AText);
    LoadFromSL(sl, AOnlyAppearance);
}

void TDocLayer::LoadFromSL(const TStringList &ASL, bool AOnlyAppearance)
{
    TLayerType type = TLayerType::None;
    // A missing or different LayerType ignores the whole text. Example: a Text layer's text loaded
    // into an Image layer changes nothing.
    if (!LayerTypeOf(ASL, type) || type != FLayerType)
        return;
    // The hash is taken in every mode. LoadCompositeGroup later builds the container name from it.
    Hash = ASL.Value(QStringLiteral("Hash"));
    Guarded(QStringLiteral("Fill"), [&] { FillFromStr(Fill, ASL.Value(QStringLiteral("Fill"))); });
    Guarded(QStringLiteral("Stroke"), [&] { StrokeFromStr(Stroke, ASL.Value(QStringLiteral("Stroke"))); });
    if (!AOnlyAppearance) {
        // SetCaption refreshes the view's layer list as well.
        SetCaption(ASL.Value(QStringLiteral("Caption")));
        SetVisible(ReadBool(ASL, QStringLiteral("IsVisible")));
        // Goes through SetIsLocked so that hit testing follows the lock.
        SetIsLocked(ReadBool(ASL, QStringLiteral("IsLocked")));
        SetX(ReadNumber(ASL, QStringLiteral("PosX")));
        SetY(ReadNumber(ASL, QStringLiteral("PosY")));
        SetWidth(ReadNumber(ASL, QStringLiteral("SizeX")));
        SetHeight(ReadNumber(ASL, QStringLiteral("SizeY")));
    }
    // Rotation and opacity count as appearance and are read in both modes.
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
    // A missing or empty Effect keeps the current list. The effects are rebuilt from Effect either
    // way.
    if (!effect.isEmpty())
        Effect = TuStr::CommaTextToList(effect);
    UpdateEffects();
}
