// Each layer kind's drawing, measured on the rendered page.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <vector>

#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "grid/Composer.h"
#include "document/FileContainer.h"
#include "render/LayerPaint.h"

using namespace KvRenderTest;

namespace {

// Flattens the page onto white, converts it to 8-bit grey and asks ZXing for one symbol format
// only, trying harder. It returns the decoded text, or the marker "<unreadable>" when nothing is
// found, so a failed read shows up as a plain string mismatch in EXPECT_EQ.
QString DecodeSymbol(const QImage &APage, ZXing::BarcodeFormat AFormat)
{
    // Drawing the page onto a white image first gives transparent areas a light background, as on
    // paper, so the quiet zone around a symbol reads as light before the grey conversion.
    QImage flat(APage.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, APage);
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(AFormat);
    hints.setTryHarder(true);
    // QImage rows can be padded, so the real row stride is passed to ZXing instead of assuming
    // that it equals the width.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? QString::fromStdString(r.text()) : QStringLiteral("<unreadable>");
}

// Number of 4-connected regions of pixels for which APredicate holds, and how many of
// them fill their bounding box completely.
std::pair<int, int> Regions(const QImage &AImage, const std::function<bool(QRgb)> &APredicate)
{
    // Flood fill with an explicit stack, so large regions cannot overflow the call stack.
    const int w = AImage.width(), h = AImage.height();
    // One flag per pixel, indexed y * w + x; the size_t arithmetic keeps the product from
    // overflowing int on large pages.
    std::vector<char> seen(size_t(w) * h, 0);
    int regions = 0, rectangles = 0;
    std::vector<QPoint> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            // The pixel is unpremultiplied before the predicate sees it, so a half-transparent
            // pixel of a premultiplied page is judged by its straight colour rather than a
            // darkened one.
            if (seen[size_t(y0) * w + x0] || !APredicate(qUnpremultiply(AImage.pixel(x0, y0))))
                continue;
            ++regions;
            int count = 0;
            QRect bounds(x0, y0, 1, 1);
            stack.assign(1, QPoint(x0, y0));
            // The seed is marked before the loop so that its neighbours cannot push it again.
            seen[size_t(y0) * w + x0] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++count;
                // The bounding box grows one pixel at a time as pixels are popped.
                bounds = bounds.united(QRect(p, QSize(1, 1)));
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h || seen[size_t(q.y()) * w + q.x()])
                        continue;
                    if (!APredicate(qUnpremultiply(AImage.pixel(q))))
                        continue;
                    // Pixels are marked when pushed, not when popped, so each one enters the stack
                    // once and count equals the region's exact size.
                    seen[size_t(q.y()) * w + q.x()] = 1;
                    stack.push_back(q);
                }
            }
            // A region is a filled rectangle exactly when its pixel count equals its box area. A
            // 10 x 5 block gives 50 = 10 * 5, while an L of 3 pixels in a 2 x 2 box gives 3, not
            // 4.
            if (count == bounds.width() * bounds.height())
                ++rectangles;
        }
    return {regions, rectangles};
}

// Matches the filler colour of empty composite cells, with a tolerance of 12 passed to Near to
// absorb antialiasing.
bool IsSkyBlue(QRgb APixel)
{
    return Near(QColor::fromRgba(APixel), TuLayerPaint::FillerColor, 12);
}

} // namespace

// One probe: the corner shape, which corners take it, a pixel to test and whether that pixel must
// be opaque.
struct TCornerCase
{
    TCornerType Type;
    TCorners Corners;
    QPoint Point;
    bool Filled;
};

TEST(LayerPaint, RectangleCornerShapes)
{
    // A 200 x 200 black rectangle with radii 40: which pixels near the top-left corner
    // each corner type keeps.
    const TCorners all = AllCorners;
    // With radius 40: for Round, (15,15) lies about 35.4 from the arc centre (40,40), so it is
    // kept, and (2,2) is cut. For Bevel the cut is the line x + y = 40, so (15,15) with sum 30
    // goes and (25,25) with sum 50 stays. For InnerRound the arc is centred on the corner itself,
    // so (25,25) at about 35.4 is cut and (35,35) at about 49.5 is kept. An empty corner set keeps
    // (1,1). BottomRight alone keeps the top-left and cuts (197,197).
    const TCornerCase cases[] = {
        {TCornerType::Round, all, {2, 2}, false},       {TCornerType::Round, all, {15, 15}, true},
        {TCornerType::Bevel, all, {15, 15}, false},      {TCornerType::Bevel, all, {25, 25}, true},
        {TCornerType::InnerRound, all, {25, 25}, false}, {TCornerType::InnerRound, all, {35, 35}, true},
        {TCornerType::InnerLine, all, {35, 35}, false},  {TCornerType::InnerLine, all, {45, 45}, true},
        {TCornerType::InnerLine, all, {45, 2}, true},    {TCornerType::Round, TCorners(), {1, 1}, true},
        {TCornerType::Round, TCorners{TCorner::BottomRight}, {1, 1}, true},
        {TCornerType::Round, TCorners{TCorner::BottomRight}, {197, 197}, false},
    };
    // A fresh view per case, so corner settings never carry over from one probe to the next.
    for (const TCornerCase &c : cases) {
        auto view = MakeView(200, 200, 0);
        TDocLayer *rect = AddRect(*view, 0, 0, 200, 200, 0xFF000000);
        rect->CornerType = c.Type;
        rect->Corners = c.Corners;
        rect->CornerRadiusX = rect->CornerRadiusY = 40;
        const QImage page = Render(*view);
        // The alpha threshold of 200 tolerates the antialiased edge pixels along each cut.
        EXPECT_EQ(qAlpha(page.pixel(c.Point)) > 200, c.Filled)
            << "type " << int(c.Type) << " corners " << c.Corners.Bits() << " at " << c.Point.x() << ","
            << c.Point.y() << " alpha " << qAlpha(page.pixel(c.Point));
        // The centre must stay fully opaque in every case, so a shape may only remove pixels near
        // the corners.
        EXPECT_EQ(qAlpha(page.pixel(100, 100)), 255);
    }
}

TEST(LayerPaint, RectangleStrokesOnlyItsSides)
{
    auto view = MakeView(200, 200, 0);
    TDocLayer *rect = AddRect(*view, 20, 20, 160, 160, 0);
    // The fill is switched off so that only the stroke can colour pixels.
    rect->Fill.Kind = TBrushKind::None;
    rect->Stroke = TStrokeBrush(TBrushKind::Solid, 0xFF0000FF);
    rect->Stroke.Thickness = 10;
    // Only the top and bottom edges are stroked, which is why the left and right probes below must
    // stay transparent.
    rect->Sides = TSides{TSide::Top, TSide::Bottom};
    const QImage page = Render(*view);
    auto blue = [](QRgb p) { return qAlpha(p) > 200 && qBlue(p) > 200 && qRed(p) < 50; };
    // The line is centred on the edge: 5 units each side of y = 20 and y = 180.
    EXPECT_EQ(Bounds(page, blue), QRect(QPoint(20, 15), QPoint(179, 184)));
    // Rows 16 and 183 lie inside the bands 15..24 and 175..184 that the 10-unit line covers around
    // y = 20 and y = 180.
    EXPECT_TRUE(blue(page.pixel(100, 16)));
    EXPECT_TRUE(blue(page.pixel(100, 183)));
    EXPECT_EQ(qAlpha(page.pixel(20, 100)), 0);  // no left side
    EXPECT_EQ(qAlpha(page.pixel(179, 100)), 0); // no right side
    EXPECT_EQ(qAlpha(page.pixel(100, 100)), 0); // no fill

    // Fill first, outline on top.
    rect->Fill = TBrush(TBrushKind::Solid, 0xFFFF0000);
    rect->Sides = AllSides;
    const QImage both = Render(*view);
    // x = 22 lies inside the left stroke band 15..24, on top of the red fill; blue there shows
    // that the outline is drawn after the fill.
    EXPECT_TRUE(blue(both.pixel(22, 100)));
    EXPECT_TRUE(IsRedish(both.pixel(100, 100)));
}

TEST(LayerPaint, EllipseNoneAndTeamPlaceholder)
{
    auto view = MakeView(600, 200, 0);
    TDocLayer *ellipse = view->LayerAdd(TLayerType::Ellipse, 0, 0, 200, 100);
    ellipse->Fill = TBrush(TBrushKind::Solid, 0xFF00FF00);
    // Even at opacity 0.2, a None layer is expected to draw fully opaque red.
    view->LayerAdd(TLayerType::None, 200, 0, 100, 100)->SetOpacity(0.2f);
    TDocLayer *team = view->LayerAdd(TLayerType::Team, 300, 0, 300, 200);
    const QImage page = Render(*view);

    EXPECT_TRUE(Near(At(page, 100, 50), 0xFF00FF00));
    EXPECT_TRUE(Near(At(page, 100, 2), 0xFF00FF00));
    EXPECT_EQ(qAlpha(page.pixel(20, 10)), 0); // outside the inscribed ellipse
    // Kind None is solid red whatever its opacity.
    EXPECT_TRUE(Near(At(page, 250, 50), 0xFFFF0000));
    // A team without persons: light sky blue at half opacity; the builder learns the sizes.
    EXPECT_TRUE(Near(At(page, 450, 100), 0x8087CEFA, 2));
    EXPECT_EQ(team->kxTB->LayerWidth(), 300.0f);
    EXPECT_EQ(team->kxTB->LayerHeight(), 200.0f);
    EXPECT_EQ(team->kxTB->DocumentWidth(), 600.0f);

    // A busy team is expected to leave its whole area transparent.
    team->IsBusy = true; // a recalculating team draws nothing
    EXPECT_EQ(qAlpha(Render(*view).pixel(450, 100)), 0);
}

TEST(LayerPaint, TextSizeFollowsTheDocumentDpi)
{
    const QString family = KvTest::LoadTestFonts();
    // Renders a single "H" at size 48 and measures the height of its dark ink, which is the cap
    // height.
    auto inkHeight = [&](float ADpi) {
        auto view = MakeView(1200, 600, 0);
        view->SetDPI(ADpi);
        TDocLayer *text = view->LayerAdd(TLayerType::Text, 0, 0, 1200, 600);
        text->FontName = family;
        text->FontSize = 48;
        text->Text = "H";
        return Bounds(Render(*view), IsDark).height();
    };
    const double at300 = inkHeight(300);
    // DPI 0 is expected to match 96: about 48 * 0.729, roughly 35 px. At 300 the height must grow
    // by 300 / 96 = 150 / 48 = 3.125, to roughly 109 px.
    const double at0 = inkHeight(0);
    const double at96 = inkHeight(96);
    // The cap height of Liberation Sans is 0.729 em.
    EXPECT_NEAR(at0, 48 * 0.729, 2);
    EXPECT_NEAR(at96, at0, 1);
    EXPECT_NEAR(at300 / at0, 150.0 / 48.0, 0.08);
}

TEST(LayerPaint, UpperCaseReachesPlaceholderValuesAndTags)
{
    const QString family = KvTest::LoadTestFonts();
    auto render = [&](const QString &AText, TDocTextCaseChange ACase) {
        auto view = MakeView(600, 200, 0);
        view->SetDPI(0);
        // The list defines Name while the texts ask for [name] and [code]; the upper-cased result
        // can only equal the ABC reference if that lookup ignores letter case.
        view->Placeholders = "Name=abc\r\n";
        view->SetReplacePlaceHolders(true);
        TDocLayer *text = view->LayerAdd(TLayerType::Text, 0, 0, 600, 200);
        text->FontName = family;
        text->FontSize = 60;
        text->Text = AText;
        text->TextCaseChange = ACase;
        return Render(*view);
    };
    const QImage upper = render("<b>[name]</b>", TDocTextCaseChange::Upper);
    const QImage boldReference = render("<b>ABC</b>", TDocTextCaseChange::None);
    const QImage plainReference = render("ABC", TDocTextCaseChange::None);
    // A difference of at most 2 allows for antialiasing noise between two separately drawn pages.
    EXPECT_LE(MaxDifference(upper, boldReference), 2);
    // Bold letters are wider than regular ones, so the tag was read, not drawn.
    EXPECT_GT(Bounds(upper, IsDark).width(), Bounds(plainReference, IsDark).width() + 5);
    // The cap of 200 px keeps the tag text itself, drawn literally as characters, from passing as
    // wider bold letters.
    EXPECT_LT(Bounds(upper, IsDark).width(), 200);
}

TEST(LayerPaint, CodesCarryResolvedContentInTheFillColour)
{
    auto view = MakeView(800, 400, 0);
    view->Placeholders = "Code=HELLO-42\r\n";
    view->SetReplacePlaceHolders(true);
    TDocLayer *qr = view->LayerAdd(TLayerType::Code, 20, 20, 300, 300);
    qr->CodeText = "[Code]";
    qr->Fill.Color = 0xFF102060;
    TDocLayer *bars = view->LayerAdd(TLayerType::Code, 360, 20, 420, 200);
    bars->CodeKind = TDocCodeKind::Barcode128;
    bars->CodeText = "K-[code]";
    bars->Fill.Color = 0xFF601020;
    bars->SetOpacity(0.3f); // codes ignore the layer opacity
    const QImage page = Render(*view);

    // Each crop covers its symbol plus a margin, so the quiet zone around it is included in the
    // read.
    EXPECT_EQ(DecodeSymbol(page.copy(0, 0, 340, 340), ZXing::BarcodeFormat::QRCode), "HELLO-42");
    EXPECT_EQ(DecodeSymbol(page.copy(340, 0, 460, 240), ZXing::BarcodeFormat::Code128), "K-HELLO-42");
    // Modules and bars in the fill colour, fully opaque; the background stays transparent.
    auto isColour = [](TAlphaColor AColor) { return [AColor](QRgb p) { return p == AColor; }; };
    // Exact equality with the fill colour means the modules were drawn fully opaque, unblended by
    // the 0.3 layer opacity.
    EXPECT_GT(Count(page.copy(0, 0, 340, 340), isColour(0xFF102060)), 20000);
    EXPECT_GT(Count(page.copy(340, 0, 460, 240), isColour(0xFF601020)), 10000);
    // Inside the 300 x 300 QR area more than 20000 of the 90000 pixels must stay fully
    // transparent.
    EXPECT_GT(Count(page.copy(20, 20, 300, 300), [](QRgb p) { return qAlpha(p) == 0; }), 20000);
}

// A NUL ends the layout text in a file: in a text value it must travel escaped.
TEST(LayerPaint, ZeroCharactersInTextsSaveLoadAndPaintTheSame)
{
    const QChar nul(0);
    auto view = MakeView(600, 300);
    // NUL characters are placed in every kind of stored text: notes, placeholders, code text,
    // caption, layer text and a nested tile layout.
    view->Notes = QStringLiteral("note") + nul;
    view->Placeholders = QStringLiteral("Code=A") + nul + QStringLiteral("B\r\n");
    TDocLayer *qr = view->LayerAdd(TLayerType::Code, 10, 10, 280, 280);
    qr->CodeText = QStringLiteral("x") + nul + QStringLiteral("y");
    qr->SetCaption(QStringLiteral("QR") + nul + QStringLiteral("code"));
    TDocLayer *text = view->LayerAdd(TLayerType::Text, 300, 10, 290, 100);
    text->FontName = KvTest::LoadTestFonts();
    text->FontSize = 30;
    text->Text = QStringLiteral("one") + nul + QStringLiteral("two");
    // A tile layout holds its own layer texts, escaped once more inside the layer's.
    TDocView tile;
    tile.InitDocument(60, 80, true, false);
    tile.LayerAdd(TLayerType::Text, 0, 0, 60, 20)->Text = QStringLiteral("tile") + nul;
    TDocLayer *composite = view->LayerAdd(TLayerType::Composite, 300, 120, 290, 170);
    // The tile layout's text is stored inside the composite layer, so its NUL is escaped at two
    // levels.
    composite->CompositeTile = tile.SaveToText(false, false);
    // Zero random rotation keeps the composite's tiles upright.
    composite->RotationRnd = 0;
    const QImage before = Render(*view);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nul.KvLayout"));
    const TDocSaveResult saved = view->SaveToFile(path);
    ASSERT_TRUE(saved) << saved.Message().toStdString();
    TDocView loaded;
    const TDocLoadResult result = loaded.LoadFromFile(path);
    // The message and the detail are printed together when the file does not open.
    EXPECT_TRUE(result.Opened()) << (result.Message() + result.Detail).toStdString();
    ASSERT_EQ(loaded.LayerCount(), 3);
    EXPECT_EQ(loaded.Notes, view->Notes);
    EXPECT_EQ(loaded.Placeholders, view->Placeholders);
    EXPECT_EQ(loaded.GetLayers(0)->CodeText, qr->CodeText);
    EXPECT_EQ(loaded.GetLayers(1)->Text, text->Text);
    EXPECT_EQ(loaded.GetLayers(2)->CompositeTile, composite->CompositeTile);
    // A caption is stored as it stands: the NUL becomes a space.
    EXPECT_EQ(loaded.GetLayers(0)->Caption(), QStringLiteral("QR code"));
    // A page identical pixel for pixel after reloading shows that every NUL survived and renders
    // the same.
    EXPECT_EQ(Render(loaded), before);
}

TEST(LayerPaint, MissingImageShowsCaptionAndUnresolvedName)
{
    auto render = [&](const QString &AName) {
        auto view = MakeView(400, 300, 0);
        TDocLayer *image = view->LayerAdd(TLayerType::Image, 0, 0, 400, 300);
        // A plain name that does not exist leaves the bitmap null without throwing, unlike a name
        // produced by placeholders.
        image->SetFileName(AName);
        EXPECT_TRUE(image->Bitmap.isNull());
        return Render(*view);
    };
    const QImage shortName = render("no-such-a.jpg");
    const QImage longName = render("no-such-a-much-longer-name.jpg");
    // Red dashed outline and cross.
    EXPECT_GT(Count(shortName.copy(0, 0, 400, 2), IsRedish), 250);
    EXPECT_GT(Count(shortName.copy(0, 0, 2, 300), IsRedish), 150);
    // A 20 x 30 window around the page centre (200,150), where the two diagonals of the cross
    // meet.
    EXPECT_GT(Count(shortName.copy(190, 135, 20, 30), IsRedish), 20); // the crossing
    // Black bold text inside the middle 80 %, as wide as the name needs.
    const QRect text = Bounds(shortName, IsDark);
    ASSERT_FALSE(text.isEmpty());
    // The middle 80 % of a 400 x 300 layer spans x 40..360 and y 30..270.
    EXPECT_TRUE(QRect(40, 30, 320, 240).contains(text));
    const QRect longer = Bounds(longName, IsDark);
    EXPECT_GT(longer.width(), text.width() + 60);
    // Only the width follows the name; the caption and the name still take two lines in both
    // renders.
    EXPECT_NEAR(longer.height(), text.height(), 2); // two lines either way
}

TEST(LayerPaint, PortraitPhotoTurnsByAutoRotateMode)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath("portrait.png");
    ASSERT_TRUE(TwoColourPicture(200, 400, 0xFFFF0000, 0xFF0000FF).save(photo));
    struct TCase
    {
        TDocImageAutoRotateMode Mode;
        QPoint RedAt, BlueAt;
    } cases[] = {
        {TDocImageAutoRotateMode::Left, {100, 100}, {300, 100}},  // top goes left
        {TDocImageAutoRotateMode::Right, {300, 100}, {100, 100}}, // top goes right
        {TDocImageAutoRotateMode::None, {200, 40}, {200, 160}},   // placed as it is
    };
    // The portrait 200 x 400 picture stretched into a 400 x 200 layer: Left puts its top half at
    // the left (x < 200), Right at the right, and None squeezes it upright so red stays at the
    // top.
    for (const TCase &c : cases) {
        auto view = MakeView(400, 200, 0);
        TDocLayer *image = view->LayerAdd(TLayerType::Image, 0, 0, 400, 200);
        image->ImagePaintMode = TBmpPaintMode::Stretch;
        image->ImageAutoRotateMode = c.Mode;
        image->SetFileName(photo);
        const QImage page = Render(*view);
        EXPECT_TRUE(Near(At(page, c.RedAt.x(), c.RedAt.y()), 0xFFFF0000)) << int(c.Mode);
        EXPECT_TRUE(Near(At(page, c.BlueAt.x(), c.BlueAt.y()), 0xFF0000FF)) << int(c.Mode);
        // The layer's own bitmap keeps its orientation.
        EXPECT_EQ(image->Bitmap.size(), QSize(200, 400));
    }
}

TEST(LayerPaint, CropModeImageUsesTheInkedPart)
{
    QTemporaryDir dir;
    const QString cutout = dir.filePath("cutout.png");
    QImage picture(100, 100, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // A 52 x 52 green square at 24,24 in a fully transparent 100 x 100 picture.
    QPainter(&picture).fillRect(24, 24, 52, 52, QColor(0, 160, 0));
    ASSERT_TRUE(picture.save(cutout));
    for (TDocImageCropMode crop : {TDocImageCropMode::None, TDocImageCropMode::Image}) {
        auto view = MakeView(200, 200, 0);
        TDocLayer *image = view->LayerAdd(TLayerType::Image, 0, 0, 200, 200);
        image->ImagePaintMode = TBmpPaintMode::Stretch;
        image->ImageCropMode = crop;
        image->SetFileName(cutout);
        const QImage page = Render(*view);
        const QRect green = Bounds(page, [](QRgb p) { return qAlpha(p) > 128 && qGreen(p) > 100; });
        // Without cropping the stretch doubles every coordinate: 24 * 2 = 48 to (24 + 52) * 2 - 1
        // = 151. Cropping to the inked part makes the green fill all of 0..199.
        if (crop == TDocImageCropMode::None)
            EXPECT_EQ(green, QRect(QPoint(48, 48), QPoint(151, 151)));
        else
            EXPECT_EQ(green, QRect(0, 0, 200, 200));
    }
}

TEST(LayerPaint, CompositeWithoutPhotosShowsTwentyThreeUprightFillers)
{
    auto view = MakeView(1200, 800, 0);
    TDocLayer *comp = view->LayerAdd(TLayerType::Composite, 0, 0, 1200, 800);
    comp->CompositeTile.clear(); // no tile size: the shape is 2 x 3
    comp->RotationRnd = 0;
    comp->SizeRnd = 0;
    const QImage page = Render(*view);
    // Every filler must come out as its own filled rectangle, so none of them is turned, clipped
    // or merged with another.
    const auto [regions, rectangles] = Regions(page, IsSkyBlue);
    EXPECT_EQ(regions, 23);
    EXPECT_EQ(rectangles, 23);
    // The grid is the tile layout's: each filler lies in its cell with the 2 x 3 shape.
    const TComposer &grid = *comp->Composer;
    ASSERT_EQ(grid.Count(), 23);
    // With no tile layout the cells take the default 2 x 3 shape, so width over height is 2/3.
    EXPECT_NEAR(grid.TileW() / grid.TileH(), 2.0 / 3.0, 1e-4);
    const QRectF first = grid.Items(0).AsRectF();
    const QRect blue = Bounds(page.copy(first.toAlignedRect()), IsSkyBlue);
    // Each filler is about 2 px narrower and shorter than its cell, leaving room for a dark
    // outline at the cell's left edge.
    EXPECT_NEAR(blue.width(), first.width() - 2, 2);
    EXPECT_NEAR(blue.height(), first.height() - 2, 2);
    EXPECT_TRUE(IsDark(page.pixel(int(first.left()) + 1, int(first.center().y()))) ||
                IsDark(page.pixel(int(first.left()), int(first.center().y()))));
}

TEST(LayerPaint, CompositeTilesThenStoredPreviewThenFillers)
{
    auto view = MakeView(900, 400, 0);
    TDocLayer *comp = view->LayerAdd(TLayerType::Composite, 0, 0, 900, 400);
    comp->CompositeTile.clear();
    comp->RotationRnd = 0;
    // Three photo names but only two prepared tile bitmaps, so the third cell has no picture of
    // its own.
    comp->FilenameList = QStringList{"a.jpg", "b.jpg", "c.jpg"};
    QImage red(60, 90, QImage::Format_RGB32), green(60, 90, QImage::Format_RGB32);
    red.fill(Qt::red);
    green.fill(Qt::green);
    comp->TileBitmapList = {red, green};
    auto colourAt = [&](const QImage &APage, int ATile) {
        const QPointF c = comp->Composer->Items(ATile).AsRectF().center();
        return At(APage, int(c.x()), int(c.y()));
    };
    // The same checks run once for each value of Render's third argument.
    for (bool cached : {false, true}) {
        // The layer bitmap and the container are emptied, so each pass starts without a stored
        // preview.
        comp->Bitmap = QImage();
        view->FileContainer()->Clear();
        const QImage page = Render(*view, 1, cached);
        ASSERT_EQ(comp->Composer->Count(), 3);
        EXPECT_TRUE(Near(colourAt(page, 0), 0xFFFF0000));
        EXPECT_TRUE(Near(colourAt(page, 1), 0xFF00FF00));
        EXPECT_TRUE(Near(colourAt(page, 2), TuLayerPaint::FillerColor));

        // A preview stored for the layer fills the cells without a prepared tile.
        QImage preview(60, 90, QImage::Format_RGB32);
        preview.fill(Qt::blue);
        // The preview is found by a name built from the layer's Hash, composite_<Hash>.png.
        view->FileContainer()->AddBitmap(preview, QStringLiteral("composite_%1.png").arg(comp->Hash), true);
        const QImage withPreview = Render(*view, 1, cached);
        EXPECT_TRUE(Near(colourAt(withPreview, 1), 0xFF00FF00));
        // Cells with a prepared tile keep it, and only the third cell switches from the filler to
        // the blue preview.
        EXPECT_TRUE(Near(colourAt(withPreview, 2), 0xFF0000FF)) << "cached " << cached;
        // After painting, the layer's bitmap holds the preview at its stored 60 x 90 size.
        EXPECT_EQ(comp->Bitmap.size(), QSize(60, 90));
    }
}

TEST(LayerPaint, CompositeTileTiltsAreTheLayersOwnAndStayFromPaintToPaint)
{
    auto view = MakeView(800, 600, 0);
    TDocLayer *comp = view->LayerAdd(TLayerType::Composite, 0, 0, 800, 600);
    comp->CompositeTile.clear();
    // Tiles may turn by up to 10 and change size by up to 0.3, which makes the result depend on
    // how these values are chosen.
    comp->RotationRnd = 10;
    comp->SizeRnd = 0.3f;
    comp->Hash = "TILT1";
    const QImage a = Render(*view);
    EXPECT_EQ(MaxDifference(a, Render(*view)), 0) << "the same tilts on every paint";
    // The layer's text read anew (undo, reopening) keeps them too.
    auto reread = MakeView(800, 600, 0);
    // A view loaded from the saved text must reproduce the first page exactly, so the tilts come
    // from stored layer data, not from a fresh random draw.
    reread->LoadFromText(view->SaveToText(false, false), false);
    EXPECT_EQ(MaxDifference(a, Render(*reread)), 0);
    comp->Hash = "TILT2";
    // Changing only the Hash changes the page by more than 100, so the tilts are derived from the
    // Hash.
    EXPECT_GT(MaxDifference(a, Render(*view)), 100) << "another layer tilts its tiles its own way";
    // Turned and shrunk tiles are no longer filled rectangles, and stay in the layer.
    EXPECT_LT(Regions(a, IsSkyBlue).second, 23);
}
