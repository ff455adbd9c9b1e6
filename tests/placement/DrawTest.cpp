/*
 * Checks how TuBmpFmx works out and paints a bitmap or text inside a layer rectangle.
 * CalcPaintRects is driven by a table of cases whose source and destination rectangles are worked
 * out by hand for a 3000 x 2000 photo in a 600 x 800 layer. DrawBitmapEx is checked by painting a
 * four-colour bitmap onto a transparent canvas and probing single pixels. DrawText is checked by
 * measuring the bounding box of the ink it leaves. Every helper builds a fresh canvas, so the
 * tests share no state and may run in any order.
 */
#include "placement/BmpFmx.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// ---- Paint rectangles: a 3000 x 2000 photo in a 600 x 800 layer -------------

struct PaintCase
{
    const char *Name;
    QSizeF Bitmap;
    QRectF Src;  // requested source part (empty: the whole bitmap)
    QRectF Dest; // layer rectangle
    TBmpPaintMode Mode;
    THorzRectAlign H;
    TVertRectAlign V;
    // Zoom used by Scaled mode, then the pan deltas. The expected Dest rectangles show that DX and
    // DY also shift the destination by that many units, as in StretchHalfUnitDelta at x 0.5.
    double Scale, DX, DY;
    // Src and Dest values that CalcPaintRects must return, compared exactly.
    QRectF ExpSrc, ExpDest;
};

const QSizeF Photo(3000, 2000);
const QRectF Layer(0, 0, 600, 800);
using M = TBmpPaintMode;
using H = THorzRectAlign;
using V = TVertRectAlign;

// Inside scales by min(600/3000, 800/2000) = 0.2, giving 600 x 400, which is centred at y 200.
// Outside scales by the larger factor 0.4, so only 600/0.4 x 800/0.4 = 1500 x 2000 of the source
// shows, centred at x 750. Scaled at 2 halves that crop to 750 x 1000, centred at (1125, 500). A
// DX or DY of -1 or 1 pans the crop to an edge, for example 1125 + 1125 = 2250.
const PaintCase PaintCases[] = {
    {"StretchDistorts", Photo, {}, Layer, M::Stretch, H::Center, V::Center, 1, 0, 0,
     QRectF(0, 0, 3000, 2000), QRectF(0, 0, 600, 800)},
    {"StretchHalfUnitDelta", Photo, {}, Layer, M::Stretch, H::Center, V::Center, 1, 0.5, 0,
     QRectF(0, 0, 3000, 2000), QRectF(0.5, 0, 600, 800)},
    {"InsideCentre", Photo, {}, Layer, M::Inside, H::Center, V::Center, 1, 0, 0,
     QRectF(0, 0, 3000, 2000), QRectF(0, 200, 600, 400)},
    {"InsideTop", Photo, {}, Layer, M::Inside, H::Center, V::Top, 1, 0, 0,
     QRectF(0, 0, 3000, 2000), QRectF(0, 0, 600, 400)},
    {"InsideBottom", Photo, {}, Layer, M::Inside, H::Left, V::Bottom, 1, 0, 0,
     QRectF(0, 0, 3000, 2000), QRectF(0, 400, 600, 400)},
    {"InsideEnlargesSmallSource", QSizeF(100, 50), {}, Layer, M::Inside, H::Center, V::Center, 1, 0, 0,
     QRectF(0, 0, 100, 50), QRectF(0, 250, 600, 300)},
    {"InsideLayerAwayFromOrigin", Photo, {}, QRectF(10, 20, 600, 800), M::Inside, H::Center, V::Center, 1, 0, 0,
     QRectF(0, 0, 3000, 2000), QRectF(10, 220, 600, 400)},
    {"OutsideCentre", Photo, {}, Layer, M::Outside, H::Center, V::Center, 1, 0, 0,
     QRectF(750, 0, 1500, 2000), QRectF(0, 0, 600, 800)},
    {"OutsideLeft", Photo, {}, Layer, M::Outside, H::Left, V::Center, 1, 0, 0,
     QRectF(0, 0, 1500, 2000), QRectF(0, 0, 600, 800)},
    {"OutsideRight", Photo, {}, Layer, M::Outside, H::Right, V::Top, 1, 0, 0,
     QRectF(1500, 0, 1500, 2000), QRectF(0, 0, 600, 800)},
    {"OutsideOfCroppedSource", Photo, QRectF(1000, 500, 1000, 1000), Layer, M::Outside, H::Center, V::Center, 1, 0,
     0, QRectF(1125, 500, 750, 1000), QRectF(0, 0, 600, 800)},
    {"ScaledOneIsOutside", Photo, {}, Layer, M::Scaled, H::Left, V::Top, 1, 0, 0,
     QRectF(750, 0, 1500, 2000), QRectF(0, 0, 600, 800)},
    {"ScaledTwoCentre", Photo, {}, Layer, M::Scaled, H::Center, V::Center, 2, 0, 0,
     QRectF(1125, 500, 750, 1000), QRectF(0, 0, 600, 800)},
    {"ScaledTwoLeftEdge", Photo, {}, Layer, M::Scaled, H::Center, V::Center, 2, -1, 0,
     QRectF(0, 500, 750, 1000), QRectF(-1, 0, 600, 800)},
    {"ScaledTwoBottomRight", Photo, {}, Layer, M::Scaled, H::Center, V::Center, 2, 1, 1,
     QRectF(2250, 1000, 750, 1000), QRectF(1, 1, 600, 800)},
    {"ScaledZeroCountsAsOne", Photo, {}, Layer, M::Scaled, H::Center, V::Center, 0, 0, 0,
     QRectF(750, 0, 1500, 2000), QRectF(0, 0, 600, 800)},
};

class PaintRects : public ::testing::TestWithParam<PaintCase>
{
};

TEST_P(PaintRects, Worked)
{
    const PaintCase &c = GetParam();
    // Src is passed empty in most cases, which stands for the whole bitmap.
    const TPaintRects r =
        TuBmpFmx::CalcPaintRects(c.Bitmap, c.Src, c.Dest, c.Mode, c.H, c.V, c.Scale, c.DX, c.DY);
    EXPECT_EQ(r.Src, c.ExpSrc) << "src " << r.Src.x() << "," << r.Src.y() << " " << r.Src.width() << "x"
                               << r.Src.height();
    EXPECT_EQ(r.Dest, c.ExpDest) << "dest " << r.Dest.x() << "," << r.Dest.y() << " " << r.Dest.width() << "x"
                                 << r.Dest.height();
}

// The name generator reports each case under its Name field, so a failure points at the table row.
INSTANTIATE_TEST_SUITE_P(Photo3000x2000, PaintRects, ::testing::ValuesIn(PaintCases),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// ---- Drawing ------------------------------------------------------------------

// 300 x 200 bitmap in four colour quadrants.
QImage Quadrants()
{
    // Each quadrant is 150 x 100, so any crop that stays inside one quadrant reads as a single
    // colour.
    QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.fillRect(0, 0, 150, 100, Qt::red);
    p.fillRect(150, 0, 150, 100, Qt::blue);
    p.fillRect(0, 100, 150, 100, Qt::green);
    p.fillRect(150, 100, 150, 100, Qt::yellow);
    return img;
}

QImage Canvas(int AW = 60, int AH = 80)
{
    QImage img(AW, AH, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so pixels the draw leaves alone read back as Clear.
    img.fill(Qt::transparent);
    return img;
}

QImage Draw(TBmpPaintMode AMode, THorzRectAlign AH, TVertRectAlign AV, double AScale = 1, double ADX = 0,
            double ADY = 0, double AOpacity = 1, const QImage &ABitmap = Quadrants(),
            const QRectF &ADest = QRectF(0, 0, 60, 80))
{
    // Canvas is 60 x 80, the same size as the default destination.
    QImage canvas = Canvas();
    QPainter p(&canvas);
    // Src is passed as an empty rectangle, so the whole bitmap is the source.
    TuBmpFmx::DrawBitmapEx(ABitmap, p, QRectF(), ADest, AMode, AH, AV, AScale, ADX, ADY, AOpacity, false);
    p.end();
    return canvas;
}

struct Probe
{
    int X, Y;
    QRgb Colour;
};

void ExpectPixels(const QImage &AImage, std::initializer_list<Probe> AProbes, const char *ACase)
{
    for (const Probe &pr : AProbes)
        EXPECT_EQ(AImage.pixel(pr.X, pr.Y), pr.Colour) << ACase << " at " << pr.X << "," << pr.Y;
}

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), Green = qRgb(0, 255, 0), Yellow = qRgb(255, 255, 0),
           Clear = qRgba(0, 0, 0, 0);

// Outside scales 300 x 200 by max(60/300, 80/200) = 0.4, so a 150 x 200 half of the bitmap covers
// the frame. Inside scales by 0.2, giving a 60 x 40 band. Scaled at 2 with a delta of -1,-1 crops
// 75 x 100 from (0,0), which lies inside the red quadrant.
TEST(DrawBitmapEx, MeasuredPixelsPerMode)
{
    // Outside shows the left or right half of the bitmap over the whole frame.
    ExpectPixels(Draw(M::Outside, H::Left, V::Center), {{5, 20, Red}, {55, 20, Red}, {5, 60, Green}, {55, 60, Green}},
                 "outside-left");
    ExpectPixels(Draw(M::Outside, H::Right, V::Center), {{5, 20, Blue}, {55, 20, Blue}, {55, 75, Yellow}},
                 "outside-right");
    ExpectPixels(Draw(M::Outside, H::Center, V::Center), {{10, 10, Red}, {50, 10, Blue}, {10, 70, Green}},
                 "outside-centre");
    // Inside letter-boxes the bitmap in a 60 x 40 band at the top or bottom.
    ExpectPixels(Draw(M::Inside, H::Center, V::Top), {{10, 10, Red}, {50, 30, Yellow}, {30, 45, Clear}, {30, 75, Clear}},
                 "inside-top");
    ExpectPixels(Draw(M::Inside, H::Center, V::Bottom), {{30, 10, Clear}, {10, 45, Red}, {50, 75, Yellow}},
                 "inside-bottom");
    // Stretch squeezes all four quadrants into the frame.
    ExpectPixels(Draw(M::Stretch, H::Center, V::Center), {{10, 10, Red}, {50, 10, Blue}, {10, 70, Green}, {50, 70, Yellow}},
                 "stretch");
    // A 2x zoom panned to a corner shows only that corner's colour.
    ExpectPixels(Draw(M::Scaled, H::Center, V::Center, 2, -1, -1), {{2, 2, Red}, {55, 75, Red}}, "scaled-top-left");
    // The crop starts at (225, 100), inside the yellow quadrant. The destination moves by (1,1),
    // so pixel (0,0) stays Clear.
    ExpectPixels(Draw(M::Scaled, H::Center, V::Center, 2, 1, 1), {{0, 0, Clear}, {30, 40, Yellow}, {58, 78, Yellow}},
                 "scaled-bottom-right");
}

TEST(DrawBitmapEx, OpacityDestinationOffsetAndMissingBitmap)
{
    const QImage half = Draw(M::Stretch, H::Center, V::Center, 1, 0, 0, 0.5);
    // An opacity of 0.5 on an opaque bitmap gives an alpha of about 0.5 x 255 = 128.
    EXPECT_NEAR(qAlpha(half.pixel(10, 10)), 128, 2);

    // Stretch maps the whole bitmap into the 20 x 20 square at (20,30); probes outside it stay
    // Clear.
    const QImage moved = Draw(M::Stretch, H::Center, V::Center, 1, 0, 0, 1, Quadrants(), QRectF(20, 30, 20, 20));
    ExpectPixels(moved, {{10, 10, Clear}, {22, 32, Red}, {38, 48, Yellow}, {45, 55, Clear}}, "offset");

    // A null image paints nothing at all.
    const QImage none = Draw(M::Stretch, H::Center, V::Center, 1, 0, 0, 1, QImage());
    ExpectPixels(none, {{0, 0, Clear}, {30, 40, Clear}}, "null");

    // The canvas state is untouched.
    QImage canvas = Canvas();
    QPainter p(&canvas);
    p.setOpacity(0.7);
    // Here the last argument is true, unlike in Draw. The painter's 0.7 multiplies the bitmap's
    // 0.5 to give 0.35, and the painter's own opacity reads 0.7 again afterwards.
    TuBmpFmx::DrawBitmapEx(Quadrants(), p, QRectF(), QRectF(0, 0, 60, 80), M::Stretch, H::Center, V::Center, 1, 0, 0,
                           0.5, true);
    EXPECT_DOUBLE_EQ(p.opacity(), 0.7);
    p.end();
    EXPECT_NEAR(qAlpha(canvas.pixel(10, 10)), 0.35 * 255, 2);
}

// ---- Text ---------------------------------------------------------------------

QRect InkBounds(const QImage &AImage, int AMinAlpha = 64)
{
    // The QRect starts null, and a union with a null rectangle yields the other one. The result is
    // therefore empty only when no pixel reaches AMinAlpha. The default of 64 skips faint
    // antialiased fringes.
    QRect r;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (qAlpha(AImage.pixel(x, y)) >= AMinAlpha)
                r |= QRect(x, y, 1, 1);
    return r;
}

QImage Text(const QString &AText, const QRectF &ADest, int APixelSize, bool AWrap, TTextAlign AH, TTextAlign AV,
            double AOpacity = 1, QSize ACanvas = QSize(200, 100))
{
    QImage canvas = Canvas(ACanvas.width(), ACanvas.height());
    QPainter p(&canvas);
    QFont f(KvTest::LoadTestFonts());
    f.setPixelSize(APixelSize);
    p.setFont(f);
    // Black brush with no pen. OpacityAndOutline shows that DrawText fills glyphs with the brush
    // and strokes them with the pen.
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    TuBmpFmx::DrawText(p, ADest, AText, AWrap, AOpacity, AH, AV);
    p.end();
    return canvas;
}

using T = TTextAlign;

TEST(DrawText, ShortTextIsAlignedAndNotEnlarged)
{
    const QRectF box(0, 0, 200, 100);
    const QRect centred = InkBounds(Text("Hi", box, 20, false, T::Center, T::Center));
    ASSERT_FALSE(centred.isEmpty());
    // Centred ink straddles x 100 of the 200-wide box within 2 px.
    EXPECT_NEAR(centred.center().x(), 100, 2);
    EXPECT_LT(centred.height(), 20); // cap height of a 20 px font, not the box
    EXPECT_GT(centred.height(), 10);

    const QRect lead = InkBounds(Text("Hi", box, 20, false, T::Leading, T::Leading));
    EXPECT_LT(lead.left(), 5);
    EXPECT_LT(lead.top(), 8);
    EXPECT_NEAR(lead.width(), centred.width(), 1);
    EXPECT_NEAR(lead.height(), centred.height(), 1);

    const QRect trail = InkBounds(Text("Hi", box, 20, false, T::Trailing, T::Trailing));
    // Trailing puts the ink against the right and bottom edges, but still inside the 100-high box.
    EXPECT_GT(trail.right(), 193);
    EXPECT_GT(trail.bottom(), 90);
    EXPECT_LT(trail.bottom(), 100);
}

TEST(DrawText, WideTextShrinksIntoTheRectangle)
{
    const QRectF box(20, 10, 100, 50);
    const QRect ink = InkBounds(Text("A rather long line of text", box, 40, false, T::Center, T::Center));
    ASSERT_FALSE(ink.isEmpty());
    // The ink stays within the box spanning 20..120 and 10..60, allowing 1 px for antialiasing.
    EXPECT_GE(ink.left(), 19);
    EXPECT_LE(ink.right(), 120);
    EXPECT_GE(ink.top(), 9);
    EXPECT_LE(ink.bottom(), 60);
    EXPECT_GT(ink.width(), 95); // width-limited: it fills the width
    EXPECT_LT(ink.height(), 20);
}

TEST(DrawText, LineBreaksAndWordWrapMakeLines)
{
    const QRectF box(0, 0, 200, 100);
    const QRect one = InkBounds(Text("Top", box, 16, false, T::Center, T::Center));
    const QRect two = InkBounds(Text("Top\r\nBottom", box, 16, false, T::Center, T::Center));
    // The second line adds at least 14 px of height at a 16 px font.
    EXPECT_GT(two.height(), one.height() + 14);

    const QRectF narrow(0, 0, 80, 100);
    const QString words = "one two three four";
    const QRect noWrap = InkBounds(Text(words, narrow, 16, false, T::Leading, T::Leading));
    const QRect wrap = InkBounds(Text(words, narrow, 16, true, T::Leading, T::Leading));
    EXPECT_LT(noWrap.height(), 12); // one line squeezed into 80 units
    EXPECT_GT(wrap.height(), 25);   // two or more lines at full size
    // Wrapped lines keep within the 80-unit width.
    EXPECT_LE(wrap.right(), 80);
}

TEST(DrawText, OpacityAndOutline)
{
    const QImage faint = Text("H", QRectF(0, 0, 200, 100), 60, false, T::Center, T::Center, 0.5);
    int maxAlpha = 0;
    for (int y = 0; y < faint.height(); ++y)
        for (int x = 0; x < faint.width(); ++x)
            maxAlpha = std::max(maxAlpha, qAlpha(faint.pixel(x, y)));
    // At opacity 0.5 even the fully covered centre of the H reaches only about alpha 128.
    EXPECT_NEAR(maxAlpha, 128, 2);

    QImage canvas = Canvas(200, 100);
    QPainter p(&canvas);
    QFont f(KvTest::LoadTestFonts());
    f.setPixelSize(60);
    p.setFont(f);
    p.setBrush(Qt::NoBrush);
    // No brush and a 2 px red pen, so only the glyph outlines are painted.
    p.setPen(QPen(Qt::red, 2));
    TuBmpFmx::DrawText(p, QRectF(0, 0, 200, 100), "H", false, 1, T::Center, T::Center);
    p.end();
    const QRect ink = InkBounds(canvas);
    ASSERT_FALSE(ink.isEmpty());
    // Outline only: the middle of the H's left stem stays empty.
    EXPECT_EQ(qRed(canvas.pixel(ink.left() + 1, ink.center().y() - 10)), 255);
    // Four pixels in from the left edge and 8 down lies inside the left stem, which is left
    // unfilled.
    EXPECT_EQ(qAlpha(canvas.pixel(ink.left() + 4, ink.top() + 8)), 0);
}

} // namespace
