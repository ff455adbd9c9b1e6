// Team layers on the page: the placeholder, the busy guard, persons without a drawable
// part, and the measured picture of a whole team.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "TeamLayerFixtures.h"
#include "render/DocRenderer.h"
#include "render/PageCompositor.h"

using namespace KvTeamLayerTest;

namespace {

constexpr QRgb White = 0xFFFFFFFF;

// Any pixel that Similar does not match to white within 2 counts as ink. Bounds uses it to find
// everything a layer drew on the white page.
bool NotWhite(QRgb APixel)
{
    return !Similar(APixel, White, 2);
}

// The part of each person that shows: pixels of its own colour.
struct TVisible
{
    // Stays a null rectangle until the first matching pixel is found.
    QRect Bounds;
    int Pixels = 0;
};

// Converts to non-premultiplied ARGB32 so that pixel values compare directly with each person's
// PersonColor. Each pixel counts for the first person whose colour matches within 4, and the break
// keeps one pixel from being counted twice when colours are close.
std::vector<TVisible> VisiblePersons(const QImage &APage, int ACount)
{
    std::vector<TVisible> result(static_cast<size_t>(ACount));
    const QImage img = APage.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> colours;
    for (int i = 0; i < ACount; ++i)
        colours.push_back(PersonColor(i, ACount).rgba());
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            for (int i = 0; i < ACount; ++i)
                if (Similar(line[x], colours[size_t(i)], 4)) {
                    TVisible &v = result[size_t(i)];
                    // A default QRect is null, so the first hit starts a 1 x 1 rectangle and later
                    // hits grow it with united.
                    v.Bounds = v.Bounds.isNull() ? QRect(x, y, 1, 1) : v.Bounds.united(QRect(x, y, 1, 1));
                    ++v.Pixels;
                    break;
                }
    }
    return result;
}

} // namespace

TEST(TeamLayerPaint, PlaceholderBusyAndUndrawablePersons)
{
    QTemporaryDir dir;
    const QStringList paths = WritePersons(dir, 3);
    struct TCase
    {
        const char *Name;
        bool Persons;
        bool Busy;
        bool EmptyCrops;
        bool Placeholder;
    };
    for (const TCase &c : {TCase{"no persons", false, false, false, true},
                           TCase{"busy", true, true, false, false},
                           TCase{"every crop without width", true, false, true, false}}) {
        SCOPED_TRACE(c.Name);
        auto view = MakeView(400, 300);
        TDocLayer *layer = view->LayerAdd(TLayerType::Team, 100, 50, 200, 150);
        TkxTB &tb = *layer->kxTB;
        if (c.Persons)
            tb.SetFilenameList(paths);
        if (c.EmptyCrops)
            for (int i = 0; i < tb.PersonListCount(0); ++i) {
                TkxTBRect &crop = tb.PersonOfList(0, i)->fCroppedRectLoRes;
                // Setting Right to Left gives each person's low-resolution crop a width of zero,
                // so no person has a drawable part.
                crop.Right = crop.Left;
            }
        layer->IsBusy = c.Busy;
        // Sentinel widths of 0 and 1 show whether painting replaced them with the layer's 200 and
        // the page's 400.
        tb.SetLayerWidth(0);
        tb.SetDocumentWidth(1);
        QImage page;
        TPageCompositor::ScreenShot(*view, page);
        ASSERT_EQ(page.size(), QSize(400, 300));
        const QImage argb = page.convertToFormat(QImage::Format_ARGB32);
        if (c.Placeholder) {
            // Light sky blue at half opacity over white, exactly over the layer.
            EXPECT_TRUE(Similar(argb.pixel(200, 125), qRgb(195, 231, 253), 2)) << std::hex << argb.pixel(200, 125);
            // The placeholder covers exactly the layer's rectangle and nothing else.
            EXPECT_EQ(Bounds(page, NotWhite), QRect(100, 50, 200, 150));
        } else {
            // A busy layer, or one whose persons cannot be drawn, paints nothing, and the page
            // stays white.
            EXPECT_TRUE(Bounds(page, NotWhite).isNull());
        }
        // Painting tells the builder the sizes, except while it is busy.
        EXPECT_EQ(tb.LayerWidth(), c.Busy ? 0 : 200);
        EXPECT_EQ(tb.DocumentWidth(), c.Busy ? 1 : 400);
    }
}

TEST(TeamLayerPaint, TeamStandsInRowsFrontRowLowestAndLargestInsideTheLayer)
{
    QTemporaryDir dir;
    constexpr int N = 12; // formation 5, 4, 3
    const QStringList paths = WritePersons(dir, N);
    auto view = MakeView(1200, 800);
    const QRect layerRect(60, 40, 1080, 720);
    TDocLayer *layer = view->LayerAdd(TLayerType::Team, layerRect.x(), layerRect.y(), layerRect.width(),
                                      layerRect.height());
    TkxTB &tb = *layer->kxTB;
    tb.SetPerspectiveStrength(0.85f); // rows shrink visibly
    tb.SetFilenameList(paths);
    // The fitting checks below depend on automatic scale and both spacings being on by default.
    ASSERT_TRUE(tb.AutoScale() && tb.AutoSpaceH() && tb.AutoSpaceV());
    QImage page;
    TPageCompositor::ScreenShot(*view, page);

    // Nothing outside the layer; the fitting reaches its sides and its bottom.
    const QRect ink = Bounds(page, NotWhite);
    EXPECT_TRUE(layerRect.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // Up to 2 % of the layer's width or height may stay empty at the sides and top. The bottom may
    // differ by at most 2 pixels.
    EXPECT_LE(ink.left() - layerRect.left(), 0.02 * layerRect.width());
    EXPECT_LE(layerRect.right() - ink.right(), 0.02 * layerRect.width());
    EXPECT_LE(layerRect.bottom() - ink.bottom(), 2);
    EXPECT_LE(ink.top() - layerRect.top(), 0.02 * layerRect.height());

    // Rows by the height of the heads, front (lowest) first.
    const std::vector<TVisible> visible = VisiblePersons(page, N);
    std::vector<int> order(N);
    for (int i = 0; i < N; ++i) {
        ASSERT_GT(visible[size_t(i)].Pixels, 100) << "person " << i;
        order[size_t(i)] = i;
    }
    // Sorting by top in descending order puts the lowest heads, the front row, first.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return visible[size_t(a)].Bounds.top() > visible[size_t(b)].Bounds.top(); });
    std::vector<std::vector<int>> rows{{order[0]}};
    for (int k = 1; k < N; ++k) {
        const int prevTop = visible[size_t(order[size_t(k - 1)])].Bounds.top();
        // A rise of more than 10 pixels from the previous head starts a new row. Heads within one
        // row differ by far less, as the check on each row below confirms.
        if (prevTop - visible[size_t(order[size_t(k)])].Bounds.top() > 10)
            rows.emplace_back();
        rows.back().push_back(order[size_t(k)]);
    }
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 5u);
    EXPECT_EQ(rows[1].size(), 4u);
    EXPECT_EQ(rows[2].size(), 3u);

    std::vector<double> widths;
    for (const auto &row : rows) {
        int minTop = INT_MAX, maxTop = INT_MIN;
        double width = 0;
        for (int i : row) {
            minTop = std::min(minTop, visible[size_t(i)].Bounds.top());
            maxTop = std::max(maxTop, visible[size_t(i)].Bounds.top());
            width += visible[size_t(i)].Bounds.width();
        }
        // Persons in one row stand level: their tops lie within 2 pixels.
        EXPECT_LE(maxTop - minTop, 2);
        // The average visible width per row serves as that row's size for the perspective ratios.
        widths.push_back(width / row.size());
    }
    // The front row stands on the layer's bottom edge and its persons are the largest;
    // each row further back is smaller by the perspective factor.
    for (int i : rows[0])
        EXPECT_GE(visible[size_t(i)].Bounds.bottom(), layerRect.bottom() - 2);
    EXPECT_NEAR(widths[1] / widths[0], 0.85, 0.03);
    EXPECT_NEAR(widths[2] / widths[0], 0.85 * 0.85, 0.03);
}

TEST(TeamLayerPaint, OverlappingNeighboursAreDrawnInTheStackingOrder)
{
    QTemporaryDir dir;
    // Broad figures in a narrow layer: the fitting makes neighbours overlap.
    const QStringList paths = WritePersons(dir, 3, 900, 900);
    struct TCase
    {
        TTeamZorder Order;
        int OnTop; // the one person nobody covers
    };
    for (const TCase &c : {TCase{TTeamZorder::Alternating, 1}, TCase{TTeamZorder::RowLeft, 2},
                           TCase{TTeamZorder::RowRight, 0}, TCase{TTeamZorder::Mirrored, 1}}) {
        SCOPED_TRACE(int(c.Order));
        auto view = MakeView(300, 400);
        TkxTB &tb = *view->LayerAdd(TLayerType::Team, 0, 0, 300, 400)->kxTB;
        tb.SetFilenameList(paths);
        tb.SetTeamZOrder(c.Order);
        // This check pins down the formation that the expected top person in each case relies on.
        ASSERT_EQ(tb.fPresetRowDataRow, 1);
        QImage page;
        TPageCompositor::ScreenShot(*view, page);
        const std::vector<TVisible> visible = VisiblePersons(page, 3);
        // The uncovered person shows its whole figure, so the largest count stands for a full
        // person.
        const int full = std::max({visible[0].Pixels, visible[1].Pixels, visible[2].Pixels});
        for (int i = 0; i < 3; ++i) {
            if (i == c.OnTop)
                EXPECT_EQ(visible[size_t(i)].Pixels, full);
            else
                EXPECT_LT(visible[size_t(i)].Pixels, 0.9 * full) << "person " << i;
        }
    }
}

TEST(TeamLayerPaint, SmallPersonsShowTheAverageOfTheirPixels)
{
    // One-pixel black and white stripes drawn at a sixteenth of their size: sampling
    // alone would show some stripes and skip others.
    QTemporaryDir dir;
    QImage stripes(400, 1000, QImage::Format_ARGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    const QString path = dir.filePath("stripes.png");
    ASSERT_TRUE(stripes.save(path, "PNG"));
    auto view = MakeView(800, 600);
    TkxTB &tb = *view->LayerAdd(TLayerType::Team, 0, 0, 800, 600)->kxTB;
    // Automatic scale is switched off so that the fixed team scale decides the drawn size.
    tb.SetAutoScale(false);
    tb.SetTeamScale(0.1f);
    tb.SetFilenameList({path});
    QImage page;
    TPageCompositor::ScreenShot(*view, page);
    const QRect person = Bounds(page, NotWhite);
    ASSERT_NEAR(person.height(), 60, 2);
    const QImage argb = page.convertToFormat(QImage::Format_ARGB32);
    // A 2-pixel margin skips the anti-aliased border. Inside it, every pixel must be a mid grey
    // near the stripes' average of 127.5, within 24.
    for (int y = person.top() + 2; y <= person.bottom() - 2; ++y)
        for (int x = person.left() + 2; x <= person.right() - 2; ++x)
            ASSERT_NEAR(qGray(argb.pixel(x, y)), 128, 24) << x << "," << y;
}

TEST(TeamLayerPaint, TextModeShowsTheLoadedPersonsPicturesInTurn)
{
    QTemporaryDir dir;
    const QStringList paths = WritePersons(dir, 3);
    auto view = MakeView(1200, 400);
    const QRect layerRect(0, 0, 1200, 400);
    TkxTB &tb = *view->LayerAdd(TLayerType::Team, 0, 0, 1200, 400)->kxTB;
    tb.SetFilenameList(paths);
    tb.SetTextModeText(QStringLiteral("HI"));
    tb.SetTeamMode(TTeamMode::Text);
    // The letters need far more figures than the three files, so the persons repeat.
    ASSERT_GT(tb.PersonCount(), 10);
    QImage page;
    TPageCompositor::ScreenShot(*view, page);
    const std::vector<TVisible> visible = VisiblePersons(page, 3);
    // Each of the three pictures appears among the repeated figures.
    for (const TVisible &v : visible)
        EXPECT_GT(v.Pixels, 50);
    // "H" and "I" side by side: the letters leave a gap between them.
    const QRect ink = Bounds(page, NotWhite);
    EXPECT_TRUE(layerRect.contains(ink));
    const QImage argb = page.convertToFormat(QImage::Format_ARGB32);
    // A column of the ink's bounds with no ink at all can only be the gap between "H" and "I".
    int emptyColumns = 0;
    for (int x = ink.left(); x <= ink.right(); ++x) {
        bool any = false;
        for (int y = ink.top(); y <= ink.bottom() && !any; ++y)
            any = NotWhite(argb.pixel(x, y));
        emptyColumns += any ? 0 : 1;
    }
    EXPECT_GT(emptyColumns, 0);
}

TEST(TeamLayerPaint, OffScreenRendererDrawsATeamReadFromItsText)
{
    QTemporaryDir dir;
    constexpr int N = 6;
    const QStringList paths = WritePersons(dir, N);
    auto view = MakeView(900, 600);
    view->LayerAdd(TLayerType::Team, 0, 0, 900, 600)->kxTB->SetFilenameList(paths);
    const QString text = view->SaveToText(false, false);

    QImage page;
    TDocRenderer renderer;
    // The team's pictures are read back from the view's own container while the text is loaded.
    renderer.RenderString(text, &page, view->FileContainer(), QString(), QString());
    ASSERT_EQ(page.size(), QSize(900, 600));
    const std::vector<TVisible> visible = VisiblePersons(page, N);
    for (int i = 0; i < N; ++i)
        EXPECT_GT(visible[size_t(i)].Pixels, 100) << "person " << i;
    const QRect ink = Bounds(page, NotWhite);
    EXPECT_TRUE(QRect(0, 0, 900, 600).contains(ink));
    // The team reaches within 2 pixels of the 600-pixel page's bottom edge.
    EXPECT_GE(ink.bottom(), 597);
}
