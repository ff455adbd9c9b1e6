#pragma once
// The bundled class composite example, built with the engine's own model so that the
// committed file always reads back as this program writes it. examples/make-example.sh
// writes it; ExampleTest checks that the committed and embedded copies match.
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
    ATile.AutoOrient = false; // the bundled templates predate the option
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

// A centred line of Arial across the tile.
inline TDocLayer *AddTileText(TDocView &ATile, const QString &ACaption, const QString &AText, float AY, float AH,
                              float AFontSize, TAlphaColor AColor)
{
    TDocLayer *text = ATile.LayerAdd(TLayerType::Text, 25, AY, 550, AH);
    text->SetCaption(ACaption);
    text->Hash = ACaption.toLower();
    text->Text = AText;
    text->FontName = QStringLiteral("Arial");
    text->FontSize = AFontSize;
    text->Fill = TBrush(TBrushKind::Solid, AColor);
    text->TextAlignH = TTextAlign::Center;
    text->TextAlignV = TTextAlign::Center;
    return text;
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
    AView.AutoOrient = false; // the bundled templates predate the option
    AView.SetDocumentColor(0xFFF6F3EC);
    AView.Notes = QStringLiteral("Class composite example: drop the class photos (Firstname_Lastname.jpg) "
                                 "on the composite layer and set School.");
    AView.OutputFormat = QStringLiteral(".jpg");
    AView.Placeholders =
        TDocHelper::DefaultPlaceHolders() + QStringLiteral("School=Lincoln Elementary School\r\n");

    TDocLayer *title = AView.LayerAdd(TLayerType::Text, 120, 70, CPageW - 240, 230);
    title->SetCaption(QStringLiteral("Title"));
    title->Hash = QStringLiteral("title");
    title->Text = QStringLiteral("<b>[School]</b> - Class 4b");
    title->FontName = QStringLiteral("Arial");
    title->FontSize = 36;
    title->Fill = TBrush(TBrushKind::Solid, 0xFF1F2A44);
    title->TextAlignH = TTextAlign::Center;
    title->TextAlignV = TTextAlign::Center;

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

// One tile of the school example: the photo, the name and the staff title from the
// school's data below it.
inline QString SchoolTileLayout()
{
    TDocView tile;
    AddTilePhoto(tile, 620);
    AddTileText(tile, QStringLiteral("Name"), QStringLiteral("[FirstName] [LastName]"), 655, 80, 11, 0xFF1F2A44);
    AddTileText(tile, QStringLiteral("Title"), QStringLiteral("<i>[Title]</i>"), 735, 50, 8, 0xFF5A6675);
    return tile.SaveToText(false, false);
}

// The school example: the class composite with the group's name and teacher in the
// title and the names taken from the school's data file.
inline void MakeSchoolComposite(TDocView &AView)
{
    MakeClassComposite(AView);
    AView.Notes = QStringLiteral("School composite example: kavora-render school makes one page per class from "
                                 "a portrait index (index.txt) or a CSV file; set School.");
    for (int i = 0; i < AView.LayerCount(); ++i) {
        TDocLayer *layer = AView.GetLayers(i);
        if (layer->Hash == QLatin1String("title"))
            layer->Text = QStringLiteral("<b>[School]</b> - [Group] - [Teacher]");
        else if (layer->Hash == QLatin1String("class")) {
            layer->CompositeTile = SchoolTileLayout();
            layer->ImageOrder = TDocCompImageOrder::Sequential;
        }
    }
}

} // namespace KvExample
