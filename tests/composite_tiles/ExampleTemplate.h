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

// One tile: the photo filling a frame, the name from the file name below it.
inline QString ClassTileLayout()
{
    TDocView tile;
    tile.InitDocument(600, 800, true, false);
    tile.SetDocumentColor(0xFFFFFFFF);
    tile.Document()->Stroke = TStrokeBrush(TBrushKind::None, 0xFF000000);
    tile.Placeholders = TDocHelper::DefaultPlaceHolders();

    TDocLayer *photo = tile.LayerAdd(TLayerType::Image, 25, 25, 550, 660);
    photo->SetCaption(QStringLiteral("Photo"));
    photo->Hash = QStringLiteral("photo");
    photo->SetFileName(QStringLiteral("[Filename]"));
    photo->Stroke = TStrokeBrush(TBrushKind::Solid, 0xFF9AA5B1);
    photo->Stroke.Thickness = 2;

    TDocLayer *name = tile.LayerAdd(TLayerType::Text, 25, 695, 550, 90);
    name->SetCaption(QStringLiteral("Name"));
    name->Hash = QStringLiteral("name");
    name->Text = QStringLiteral("[FilenamePart1] [FilenamePart2]");
    name->FontName = QStringLiteral("Arial");
    name->FontSize = 11;
    name->Fill = TBrush(TBrushKind::Solid, 0xFF1F2A44);
    name->TextAlignH = TTextAlign::Center;
    name->TextAlignV = TTextAlign::Center;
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

} // namespace KvExample
