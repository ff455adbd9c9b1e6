#pragma once
// The two templates the home screen offers besides the class composite, built with the
// engine's own model so that the committed files read back as this program writes them.
// examples/make-example.sh writes them (resources/templates.qrc embeds them);
// HomeTemplatesTest checks the committed copies against this.
//
// TeamPicture: an 8 x 10 in team page: the team's name over a team layer that takes the
// players' cut-out pictures.
// NameTiles: name cards on A4: each photo beside the first name and, below it, the last
// name, ready to cut for desks and lockers.
#include "DashboardTemplates.h"

namespace KvHomeTemplates {

using namespace KvDashboardTemplates;

// An empty page of AWidth x AHeight pixels at 300 DPI, shown in AUnits.
inline void NewPage(TDocView &AView, TuUnits AUnits, float AWidth, float AHeight, TAlphaColor AColor,
                      const QString &ANotes, const QString &APlaceholders)
{
    AView.Clear(false, true, true);
    AView.SetUnits(AUnits);
    AView.SetDPI(300);
    AView.InitDocument(AWidth, AHeight, true, false);
    AView.SetDocumentColor(AColor);
    AView.Notes = ANotes;
    AView.OutputFormat = QStringLiteral(".jpg");
    AView.Placeholders = APlaceholders;
}

inline void MakeTeamPicture(TDocView &AView)
{
    NewPage(AView, TuUnits::Inch, 3000, 2400, 0xFFF4F6FA,
              QStringLiteral("Team picture: drop the players' cut-out pictures (PNG with a transparent background) on "
                             "the Team tab of the team layer; set Team and Season in the page settings."),
              TDocHelper::DefaultPlaceHolders() + QStringLiteral("Team=Riverside Rockets\r\nSeason=Season 2025\r\n"));
    AddRect(AView, QStringLiteral("Header"), QRectF(0, 0, 3000, 420), CNavy);
    AddText(AView, QStringLiteral("Team"), QRectF(150, 60, 2700, 220), QStringLiteral("<b>[Team]</b>"), 44,
            0xFFFFFFFF);
    AddText(AView, QStringLiteral("Season"), QRectF(150, 280, 2700, 100), QStringLiteral("[Season]"), 20,
            0xFFE2CDA6);
    AddRect(AView, QStringLiteral("Rule"), QRectF(0, 420, 3000, 14), CGold);
    TDocLayer *team = AView.LayerAdd(TLayerType::Team, 240, 560, 2520, 1700);
    team->SetCaption(QStringLiteral("Players"));
    team->Hash = QStringLiteral("team");
}

// A card: the photo at the left, the first name large and the last name below it.
inline QString NameTile()
{
    TDocView tile;
    tile.InitDocument(1000, 420, true, false);
    tile.SetDocumentColor(0xFFFFFFFF);
    tile.Document()->Stroke = TStrokeBrush(TBrushKind::Solid, 0xFFD8D2C4);
    tile.Document()->Stroke.Thickness = 2;
    tile.Placeholders = TDocHelper::DefaultPlaceHolders();
    TDocLayer *photo = tile.LayerAdd(TLayerType::Image, 24, 24, 296, 372);
    photo->SetCaption(QStringLiteral("Photo"));
    photo->Hash = QStringLiteral("photo");
    photo->SetFileName(QStringLiteral("[Filename]"));
    photo->ImagePaintMode = TBmpPaintMode::Outside;
    photo->Stroke = TStrokeBrush(TBrushKind::Solid, CNavy);
    photo->Stroke.Thickness = 2;
    AddText(tile, QStringLiteral("First name"), QRectF(360, 70, 610, 170), QStringLiteral("<b>[FilenamePart1]</b>"),
            24, CNavy, TTextAlign::Leading);
    AddRect(tile, QStringLiteral("Accent"), QRectF(362, 250, 180, 8), CGold);
    AddText(tile, QStringLiteral("Last name"), QRectF(360, 270, 610, 100), QStringLiteral("[FilenamePart2]"), 14,
            0xFF5A6675, TTextAlign::Leading);
    return tile.SaveToText(false, false);
}

inline void MakeNameTiles(TDocView &AView)
{
    // A4 portrait.
    NewPage(AView, TuUnits::MM, CPageH, CPageW, 0xFFFFFFFF,
              QStringLiteral("Name tiles: drop the class photos (Firstname_Lastname.jpg) on the composite layer; print "
                             "and cut the cards along their frames."),
              Placeholders());
    AddText(AView, QStringLiteral("Class"), QRectF(120, 60, CPageH - 240, 110),
            QStringLiteral("[School]  ·  Class [Class]  ·  [Year]"), 12, 0xFF6B7280);
    TDocLayer *cards = AView.LayerAdd(TLayerType::Composite, 120, 200, CPageH - 240, CPageW - 200 - 120);
    cards->SetCaption(QStringLiteral("Name cards"));
    cards->Hash = QStringLiteral("cards");
    cards->CompositeTile = NameTile();
    cards->ImageOrder = TDocCompImageOrder::FilenamePart2;
    cards->RotationRnd = 0;
    cards->SizeRnd = 0;
    StorePreview(AView, *cards);
}

} // namespace KvHomeTemplates
