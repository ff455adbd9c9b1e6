#pragma once
// The bundled class composite example, built with the engine's own model so that the
// committed file always reads back as this program writes it. examples/make-example.sh
// writes it; ExampleTest checks that the committed and embedded copies match.
#include <QRectF>
#include <QString>

#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"

namespace KvExample {

// A4 landscape (297 x 210 mm) at 300 DPI.
inline constexpr float CPageW = 297 / 25.4f * 300;
inline constexpr float CPageH = 210 / 25.4f * 300;

// A tile of 600 x 800 on white with the photo ("[Filename]") at the top, APhotoH high.
inline void AddTilePhoto(TDocView &ATile, float APhotoH)
{
    ATile.InitDocument(600, 800, true, false);
    ATile.AutoOrient = false; // the page's option reaches the tiles
    ATile.SetDocumentColor(0xFFFFFFFF);
    ATile.Document()->Stroke = TStrokeBrush(TBrushKind::None, 0xFF000000);
    ATile.Placeholders = TDocHelper::DefaultPlaceHolders();

    TDocLayer *photo = ATile.LayerAdd(TLayerType::Image, 25, 25, 550, APhotoH);
    photo->SetCaption(QStringLiteral("Photo"));
    photo->Hash = QStringLiteral("photo");
    photo->SetFileName(QStringLiteral("[Filename]"));
    photo->Stroke = TStrokeBrush(TBrushKind::Solid, 0xFF9AA5B1);
    photo->Stroke.Thickness = 2;
}

// A line of Arial, centred upright.
inline TDocLayer *AddText(TDocView &AView, const QString &ACaption, const QString &AText, const QRectF &ABounds,
                          float AFontSize, TAlphaColor AColor, TTextAlign AAlign = TTextAlign::Center)
{
    TDocLayer *text = AView.LayerAdd(TLayerType::Text, float(ABounds.x()), float(ABounds.y()), float(ABounds.width()),
                                     float(ABounds.height()));
    text->SetCaption(ACaption);
    text->Hash = ACaption.toLower();
    text->Text = AText;
    text->FontName = QStringLiteral("Arial");
    text->FontSize = AFontSize;
    text->Fill = TBrush(TBrushKind::Solid, AColor);
    text->TextAlignH = AAlign;
    text->TextAlignV = TTextAlign::Center;
    return text;
}

// A centred line across the tile.
inline TDocLayer *AddTileText(TDocView &ATile, const QString &ACaption, const QString &AText, float AY, float AH,
                              float AFontSize, TAlphaColor AColor)
{
    return AddText(ATile, ACaption, AText, QRectF(25, AY, 550, AH), AFontSize, AColor);
}

// One tile: the photo filling a frame, the name from the file name below it.
inline QString ClassTileLayout()
{
    TDocView tile;
    AddTilePhoto(tile, 660);
    AddTileText(tile, QStringLiteral("Name"), QStringLiteral("[FilenamePart1] [FilenamePart2]"), 695, 90, 11,
                0xFF1F2A44);
    return tile.SaveToText(false, false);
}

// The page: a title with the school's name over the class composite.
inline void MakeClassComposite(TDocView &AView)
{
    AView.Clear(false, true, true);
    AView.SetUnits(TuUnits::MM);
    AView.SetDPI(300);
    AView.InitDocument(CPageW, CPageH, true, false);
    AView.SetDocumentColor(0xFFF6F3EC);
    AView.Notes = QStringLiteral("Class composite example: drop the class photos (Firstname_Lastname.jpg) "
                                 "on the composite layer and set School.");
    AView.OutputFormat = QStringLiteral(".jpg");
    AView.Placeholders =
        TDocHelper::DefaultPlaceHolders() + QStringLiteral("School=Lincoln Elementary School\r\n");

    AddText(AView, QStringLiteral("Title"), QStringLiteral("<b>[School]</b> - Class 4b"),
            QRectF(120, 70, CPageW - 240, 230), 36, 0xFF1F2A44);

    TDocLayer *rule = AView.LayerAdd(TLayerType::Rectangle, 120, 315, CPageW - 240, 10);
    rule->SetCaption(QStringLiteral("Rule"));
    rule->Hash = QStringLiteral("rule");
    rule->Fill = TBrush(TBrushKind::Solid, 0xFFB08D57);
    rule->Stroke = TStrokeBrush(TBrushKind::None, 0xFF000000);

    TDocLayer *composite = AView.LayerAdd(TLayerType::Composite, 120, 370, CPageW - 240, CPageH - 370 - 90);
    composite->SetCaption(QStringLiteral("Class"));
    composite->Hash = QStringLiteral("class");
    composite->CompositeTile = ClassTileLayout();
    composite->ImageOrder = TDocCompImageOrder::FilenamePart2;
    composite->RotationRnd = 0;
    composite->SizeRnd = 0;
}

// One tile of the school example: the photo, the person's name and a staff member's
// title from the school's data below it, large enough that a class of 30 on the page
// prints its names above 6 pt.
inline QString SchoolTileLayout()
{
    TDocView tile;
    AddTilePhoto(tile, 610);
    AddTileText(tile, QStringLiteral("Name"), QStringLiteral("[FirstName] [LastName]"), 645, 85, 16, 0xFF1F2A44);
    AddTileText(tile, QStringLiteral("Title"), QStringLiteral("<i>[Title]</i>"), 730, 60, 14, 0xFF5A6675);
    return tile.SaveToText(false, false);
}

// The school example for kavora-render school: the class composite with the school's
// name over the group and its teachers, the names from the data file, and a line
// naming those without a photo. School is declared without a value: a run that does
// not set it is told so.
inline void MakeSchoolComposite(TDocView &AView)
{
    MakeClassComposite(AView);
    AView.Notes = QStringLiteral("School composite example: kavora-render school makes one page per group from a "
                                 "portrait index (index.txt) or a CSV file; set School.");
    AView.Placeholders = TDocHelper::DefaultPlaceHolders() + QStringLiteral("School\r\n");
    for (int i = 0; i < AView.LayerCount(); ++i) {
        TDocLayer *layer = AView.GetLayers(i);
        if (layer->Hash == QLatin1String("title")) {
            layer->Text = QStringLiteral("<b>[School]</b>");
            layer->SetBounds(120, 50, CPageW - 240, 180);
        } else if (layer->Hash == QLatin1String("rule")) {
            layer->SetY(350);
        } else if (layer->Hash == QLatin1String("class")) {
            layer->SetBounds(120, 390, CPageW - 240, CPageH - 390 - 190);
            layer->CompositeTile = SchoolTileLayout();
            layer->ImageOrder = TDocCompImageOrder::Sequential;
        }
    }
    AddText(AView, QStringLiteral("Group"), QStringLiteral("[Group] - [Teachers]"), QRectF(120, 230, CPageW - 240, 110),
            22, 0xFF3A4660);
    AddText(AView, QStringLiteral("Not pictured"), QStringLiteral("<i>[NotPicturedLine]</i>"),
            QRectF(120, CPageH - 170, CPageW - 240, 90), 13, 0xFF5A6675, TTextAlign::Leading);
}

} // namespace KvExample
