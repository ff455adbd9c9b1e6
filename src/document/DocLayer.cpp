#include "document/DocLayer.h"

#include "grid/Composer.h"
#include "document/DocHelper.h"
#include "document/DocView.h"
#include "document/LayoutText.h"
#include "global/Str.h"
#include "effects/LayerEffects.h"

#include <algorithm>
#include <cmath>

// --- base ---------------------------------------------------------------------------

TDocLayerBase::TDocLayerBase(TDocView *ADocView)
    : DocView(ADocView), Hash(TuStr::HashShort32NewGuid())
{
}

TDocLayerBase::~TDocLayerBase() = default;

// --- text ---------------------------------------------------------------------------

TDocLayerText::TDocLayerText(TDocView *ADocView)
    : TDocLayerRectangle(ADocView), FontName(QStringLiteral("Arial")), FontSize(24)
{
}

QString TDocLayerText::TextReplaced() const
{
    return TDocHelper::ReplacePlaceHolders(DocView, Text);
}

QString TDocLayerCode::CodeTextReplaced() const
{
    return TDocHelper::ReplacePlaceHolders(DocView, CodeText);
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
    return TDocHelper::ReplacePlaceHolders(DocView, FFileName);
}

// --- composite ----------------------------------------------------------------------

TDocLayerComposite::TDocLayerComposite(TDocView *ADocView)
    : TDocLayerImage(ADocView), Composer(std::make_unique<TComposer>())
{
}

TDocLayerComposite::~TDocLayerComposite() = default;

void TDocLayerComposite::SetTextSeparator(const QString &AValue)
{
    FTextSeparator = AValue.isEmpty() ? QStringLiteral("_") : AValue;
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
    kxTB.reset();
}

QSizeF TDocLayerTeam::TeamLayerSize() const
{
    return QSizeF(Width(), Height());
}

QSizeF TDocLayerTeam::TeamDocumentSize() const
{
    if (!DocView || !DocView->Document())
        return QSizeF();
    return QSizeF(DocView->Document()->Width(), DocView->Document()->Height());
}

void TDocLayerTeam::TeamRepaint()
{
    if (DocView)
        DocView->Repaint();
}

// --- layer --------------------------------------------------------------------------

QStringList TDocLayer::DefaultEffects()
{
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
    return ALayerType == TLayerType::None ? QString() : TuLayoutText::EnumToStr(ALayerType);
}

TDocLayer::TDocLayer(TDocView *ADocView, TLayerType ALayerType)
    : TDocLayerTeam(ADocView), Stroke(TBrushKind::None, 0xFF000000), Fill(TBrushKind::Solid, 0xFFE0E0E0),
      Effect(DefaultEffects()), FLayerType(ALayerType), FEffects(std::make_unique<TLayerEffects>())
{
    switch (ALayerType) {
    case TLayerType::Rectangle:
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
        Fill.Color = 0xFF000000;
        break;
    case TLayerType::Code:
        CodeText = QStringLiteral("01234");
        CodeKind = TDocCodeKind::QRCode;
        Fill.Color = 0xFF000000;
        break;
    case TLayerType::Image:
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
        CompositeTile = TuLayoutText::DefaultCompositeTile();
        break;
    case TLayerType::Team:
        CaptionList.clear();
        Fill.Kind = TBrushKind::None;
        Stroke.Kind = TBrushKind::Solid;
        break;
    case TLayerType::None:
        break;
    }
    const int count = ADocView ? ADocView->LayerCount() : 0;
    FCaption = CaptionWord(ALayerType) + QString::number(count);
}

TDocLayer::~TDocLayer() = default;

void TDocLayer::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    if (DocView)
        DocView->RefreshLayerList();
}

void TDocLayer::SetIsSelected(bool AValue)
{
    if (AValue == FIsSelected || (AValue && FIsLocked))
        return;
    FIsSelected = AValue;
    if (DocView)
        DocView->UpdateSelection();
}

void TDocLayer::SetIsLocked(bool AValue)
{
    FIsLocked = AValue;
    SetLocked(AValue);
    SetHitTest(!AValue);
}

void TDocLayer::UpdateEffects()
{
    if (FEffects->UpdateEffects(Effect))
        ++FEffectsRevision;
}

float TDocLayer::PaintOpacity() const
{
    const TLayerEffect *first = FEffects->First();
    if (first && (first->Kind() == TEffectKind::Monochrome || first->Kind() == TEffectKind::Bevel ||
                  first->Kind() == TEffectKind::GaussianBlur))
        return std::sqrt(std::max(0.0f, FOpacity));
    return FOpacity;
}
