/*
 * Builds the two dashboard example layouts in memory. StartPage clears a view and sets up an A4
 * landscape page at 300 DPI in millimetres with the school placeholders. MakeNames or MakeNoNames
 * then adds header and footer layers through AddRect and AddText, plus one composite layer. Tile
 * builds each composite's tile as a separate small document and keeps it as saved text.
 * StorePreview renders that tile once with a drawn sample portrait and stores the result as the
 * composite's preview bitmap in the view's file container.
 */
#pragma once
// The two example templates the dashboard's "#openrc#" links load, built with the
// engine's own model so that the committed files read back as this program writes
// them. examples/make-example.sh writes them (resources/dashboard.qrc embeds them);
// DashboardTemplatesTest checks the committed copies against this.
//
// RESTESSELO_NAMES1: a class composite with a name under every portrait.
// RESTESSELO_NONAMES1: the same class as a loose mosaic of prints, without names.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "global/StringList.h"
#include "render/DocRenderer.h"
#include "render/LayerPaint.h"

namespace KvDashboardTemplates {

// A4 landscape (297 x 210 mm) at 300 DPI.
inline constexpr float CPageW = 297 / 25.4f * 300;
// In pixels, CPageW is about 3507.9 and CPageH is 210 / 25.4 * 300, about 2480.3.
inline constexpr float CPageH = 210 / 25.4f * 300;
inline constexpr TAlphaColor CNavy = 0xFF1F2A44;
inline constexpr TAlphaColor CGold = 0xFFB08D57;

// The default placeholders plus School, Class and Year as CRLF-separated name=value lines,
// matching the bracketed names in the text layers below.
inline QString Placeholders()
{
    return TDocHelper::DefaultPlaceHolders() +
           QStringLiteral("School=Riverside Elementary School\r\nClass=3a\r\nYear=2025\r\n");
}

inline TDocLayer *AddText(TDocView &AView, const QString &ACaption, QRectF ARect, const QString &AText,
                          float AFontSize, TAlphaColor AColor, TTextAlign AAlignH = TTextAlign::Center)
{
    TDocLayer *text = AView.LayerAdd(TLayerType::Text, ARect.x(), ARect.y(), ARect.width(), ARect.height());
    text->SetCaption(ACaption);
    // Hash is the lowercased caption, for example "school" for the School layer.
    text->Hash = ACaption.toLower();
    text->Text = AText;
    text->FontName = QStringLiteral("Arial");
    text->FontSize = AFontSize;
    text->Fill = TBrush(TBrushKind::Solid, AColor);
    text->TextAlignH = AAlignH;
    text->TextAlignV = TTextAlign::Center;
    return text;
}

inline TDocLayer *AddRect(TDocView &AView, const QString &ACaption, QRectF ARect, TAlphaColor AColor)
{
    TDocLayer *rect = AView.LayerAdd(TLayerType::Rectangle, ARect.x(), ARect.y(), ARect.width(), ARect.height());
    rect->SetCaption(ACaption);
    rect->Hash = ACaption.toLower();
    rect->Fill = TBrush(TBrushKind::Solid, AColor);
    // Rectangles get no outline, only the solid fill.
    rect->Stroke = TStrokeBrush(TBrushKind::None, 0xFF000000);
    return rect;
}

inline void SetEffect(TDocLayer &ALayer, const QString &AName, const QString &AValue)
{
    // Only AName is set in Effect; its other entries are kept.
    TStringList effect(ALayer.Effect);
    effect.SetValue(AName, AValue);
    ALayer.Effect = effect;
}

// A tile: the photo in a frame and, with names, the first and last name below it.
inline QString Tile(bool ANames)
{
    TDocView tile;
    // With names: a 600x800 tile whose photo is 560x640 inside a 20-pixel border, ending at y 660,
    // which leaves room for the accent at 672 and the name from 690 to 780. Without names: a
    // 600x760 tile whose photo fills 540x700 inside a 30-pixel border.
    const float w = 600, h = ANames ? 800 : 760;
    tile.InitDocument(w, h, true, false);
    tile.AutoOrient = false; // the page's option reaches the tiles
    tile.SetDocumentColor(0xFFFFFFFF);
    // Only the mosaic tile gets a 2-pixel page outline, which frames each print.
    tile.Document()->Stroke = TStrokeBrush(ANames ? TBrushKind::None : TBrushKind::Solid, 0xFFD8D2C4);
    tile.Document()->Stroke.Thickness = 2;
    tile.Placeholders = TDocHelper::DefaultPlaceHolders();

    const float border = ANames ? 20 : 30;
    TDocLayer *photo =
        tile.LayerAdd(TLayerType::Image, border, border, w - 2 * border, ANames ? 640 : h - 2 * border);
    photo->SetCaption(QStringLiteral("Photo"));
    photo->Hash = QStringLiteral("photo");
    // "[Filename]" is a placeholder filled at render time, as StorePreview does with its Filename
    // line.
    photo->SetFileName(QStringLiteral("[Filename]"));
    photo->ImagePaintMode = TBmpPaintMode::Outside;
    photo->Stroke = TStrokeBrush(TBrushKind::Solid, ANames ? CNavy : 0xFFB9B1A0);
    photo->Stroke.Thickness = 2;

    if (ANames) {
        AddRect(tile, QStringLiteral("Accent"), QRectF(220, 672, 160, 6), CGold);
        AddText(tile, QStringLiteral("Name"), QRectF(20, 690, 560, 90), QStringLiteral("[FilenamePart1] [FilenamePart2]"),
                12, CNavy);
    }
    return tile.SaveToText(false, false);
}

// A portrait as a class photo shows one: a soft backdrop with head and shoulders.
inline QImage SamplePortrait()
{
    QImage image(480, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(0, 0, 0, 600);
    backdrop.setColorAt(0, QColor(0xDC, 0xE8, 0xF5));
    backdrop.setColorAt(1, QColor(0xA9, 0xC0, 0xDD));
    p.fillRect(image.rect(), backdrop);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4A, 0x5D, 0x7E));
    p.drawEllipse(QPointF(240, 250), 96, 110);
    QPainterPath shoulders;
    shoulders.moveTo(40, 600);
    shoulders.cubicTo(40, 430, 140, 390, 240, 390);
    shoulders.cubicTo(340, 390, 440, 430, 440, 600);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    return image;
}

// The composite's stored preview: the tile drawn with a sample portrait and name.
inline void StorePreview(TDocView &AView, TDocLayer &AComposite)
{
    // The sample photo file needs to exist only during RenderString; the temporary folder is
    // removed when the function returns.
    QTemporaryDir dir;
    const QString photo = QDir(dir.path()).filePath(QStringLiteral("Alex_Sample.png"));
    SamplePortrait().save(photo);
    TDocRenderer renderer;
    QImage preview;
    // The placeholder lines give the tile the sample file and the name parts "Alex" and "Sample".
    renderer.RenderString(AComposite.CompositeTile, &preview, AView.FileContainer(),
                          QStringLiteral("Filename=%1\r\nFilenamePart1=Alex\r\nFilenamePart2=Sample\r\n").arg(photo),
                          AComposite.Hash);
    AComposite.Bitmap = preview;
    // The preview is added to the view's file container under the name PreviewName derives from
    // the composite.
    AComposite.FilenameContainer = TuLayerPaint::PreviewName(AComposite);
    AView.FileContainer()->AddBitmap(preview, AComposite.FilenameContainer, true);
}

inline void StartPage(TDocView &AView, TAlphaColor AColor, const QString &ANotes)
{
    // Clearing first means a view that is reused starts from an empty page.
    AView.Clear(false, true, true);
    AView.SetUnits(TuUnits::MM);
    AView.SetDPI(300);
    AView.InitDocument(CPageW, CPageH, true, false);
    AView.SetDocumentColor(AColor);
    AView.Notes = ANotes;
    AView.OutputFormat = QStringLiteral(".jpg");
    AView.Placeholders = Placeholders();
}

inline void MakeNames(TDocView &AView)
{
    StartPage(AView, 0xFFFFFFFF,
              QStringLiteral("Class composite with names: drop the class photos (Firstname_Lastname.jpg) on the "
                             "composite layer; set School, Class and Year in the page settings."));
    AddRect(AView, QStringLiteral("Header"), QRectF(0, 0, CPageW, 360), CNavy);
    AddText(AView, QStringLiteral("School"), QRectF(150, 50, CPageW - 300, 170), QStringLiteral("<b>[School]</b>"), 40,
            0xFFFFFFFF);
    AddText(AView, QStringLiteral("Class"), QRectF(150, 225, CPageW - 300, 90),
            QStringLiteral("Class [Class]  ·  [Year]"), 20, 0xFFE2CDA6);
    AddRect(AView, QStringLiteral("Rule"), QRectF(0, 360, CPageW, 14), CGold);

    TDocLayer *composite =
        AView.LayerAdd(TLayerType::Composite, 140, 440, CPageW - 280, CPageH - 440 - 170);
    composite->SetCaption(QStringLiteral("Class photos"));
    composite->Hash = QStringLiteral("names");
    composite->CompositeTile = Tile(true);
    // Tiles are ordered by FilenamePart2, the part shown second under each portrait, with no
    // random rotation or size.
    composite->ImageOrder = TDocCompImageOrder::FilenamePart2;
    composite->RotationRnd = 0;
    composite->SizeRnd = 0;
    StorePreview(AView, *composite);

    AddRect(AView, QStringLiteral("Footer rule"), QRectF(140, CPageH - 118, CPageW - 280, 4), CGold);
    AddText(AView, QStringLiteral("Footer"), QRectF(140, CPageH - 105, CPageW - 280, 80),
            QStringLiteral("[School]  ·  [Year]"), 10, 0xFF6B7280, TTextAlign::Trailing);
}

inline void MakeNoNames(TDocView &AView)
{
    StartPage(AView, 0xFFF6F3EC,
              QStringLiteral("Class mosaic without names: drop the class photos on the composite layer; set School, "
                             "Class and Year in the page settings."));
    // The mosaic fills x 110 to CPageW - 110 and y 100 to CPageH - 400. The bottom 400 pixels are
    // left for the rule at CPageH - 330 and the School and Class texts.
    TDocLayer *composite = AView.LayerAdd(TLayerType::Composite, 110, 100, CPageW - 220, CPageH - 100 - 400);
    composite->SetCaption(QStringLiteral("Mosaic"));
    composite->Hash = QStringLiteral("mosaic");
    composite->CompositeTile = Tile(false);
    composite->ImageOrder = TDocCompImageOrder::Random;
    composite->RotationRnd = 4;
    composite->SizeRnd = 0.06f;
    SetEffect(*composite, QStringLiteral("ShadowEnabled"), QStringLiteral("True"));
    SetEffect(*composite, QStringLiteral("ShadowDistance"), QStringLiteral("4"));
    SetEffect(*composite, QStringLiteral("ShadowOpacity"), QStringLiteral("0.35"));
    SetEffect(*composite, QStringLiteral("ShadowSoftness"), QStringLiteral("0.8"));
    StorePreview(AView, *composite);

    // The rule is 600 pixels wide, centred by starting 300 pixels left of the page's middle.
    AddRect(AView, QStringLiteral("Rule"), QRectF(CPageW / 2 - 300, CPageH - 330, 600, 10), CGold);
    AddText(AView, QStringLiteral("School"), QRectF(150, CPageH - 300, CPageW - 300, 150),
            QStringLiteral("<b>[School]</b>"), 30, CNavy);
    AddText(AView, QStringLiteral("Class"), QRectF(150, CPageH - 150, CPageW - 300, 80),
            QStringLiteral("Class [Class]  ·  [Year]"), 16, 0xFF6B7280);
}

} // namespace KvDashboardTemplates
