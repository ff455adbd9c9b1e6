// FillHtmlText as text layers call it on every paint: a name tile and a paragraph.
#include <QImage>
#include <QPainter>
#include <QSet>
#include <benchmark/benchmark.h>

#include "htmltext/HtmlText.h"

namespace {

// Every timed call and the line count below lay text out in this family, so the 20 lines promised
// for the paragraph hold only when this font is the one actually used.
const char *const Family = "Liberation Sans";

QString Paragraph()
{
    return QStringLiteral(
        "Our under-twelve team finished the season in second place after a final match that went to "
        "extra time. Every player trained twice a week from September to May, and the coaches want to "
        "thank the parents who drove to the away games, washed the shirts and cheered from the side "
        "lines in rain and sun. Special thanks go to Anna Zorn, who kept the score book all year, and "
        "to the sponsors whose support paid for the new goals and the bus to the regional tournament. "
        "Next season starts with the first training on the second Monday of September at the usual "
        "place; new players are welcome and should bring boots, shin guards and a water bottle. "
        "The photos of the season are available from the club office and from the team page.");
}

// Times FillHtmlText on one THtmlText and one canvas reused across iterations, then lays the text
// out once more, untimed, to fill the counters; ADraw reaches the call inverted as its last
// argument.
void RunFill(benchmark::State &AState, const QString &AText, QRectF ARect, double ASize, bool AWordWrap, bool ADraw)
{
    // The image and its painter take the rectangle's size, truncated to whole pixels, and live for
    // the whole run.
    QImage img(int(ARect.width()), int(ARect.height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    THtmlCanvas canvas;
    canvas.Painter = &p;
    canvas.Font.Family = QString::fromLatin1(Family);
    canvas.Font.Size = ASize;
    THtmlText html;
    for (auto _ : AState) {
        QSizeF s = html.FillHtmlText(canvas, ARect, AText, AWordWrap, 1, TTextAlign::Center, TTextAlign::Center, !ADraw);
        benchmark::DoNotOptimize(s);
    }
    // Lines, counted from the run rectangles the layout engine reports.
    QSet<double> tops;
    // A separate engine, used after the timed loop, so counting lines adds nothing to the measured
    // time.
    TuHtmlBase engine;
    // Runs on one line share a top, so the set's size is the line count: bold "Anna" and " Zorn"
    // on one line give one top.
    engine.OnFillText = [&](THtmlCanvas &, const QRectF &ARect, const QString &, bool, double, int, TTextAlign,
                            TTextAlign) { tops.insert(ARect.top()); };
    // Left, top and width stay those of the timed call, so wrapping uses the same width; the
    // height becomes THtmlText::LayoutHeight.
    engine.HtmlOutEx(canvas, QRectF(ARect.left(), ARect.top(), ARect.width(), THtmlText::LayoutHeight), AText, 1,
                     THtmlText::LinkColor, AWordWrap, TTextAlign::Center, TTextAlign::Center);
    AState.counters["lines"] = double(tops.size());
    // Runs and scale are read from the html object as the last timed call left it.
    AState.counters["runs"] = double(html.PathList().size());
    AState.counters["scale"] = html.Scale();
}

void BM_NameTile(benchmark::State &AState)
{
    RunFill(AState, QStringLiteral("<B>Anna</B> Zorn"), QRectF(0, 0, 550, 120), 48, true, AState.range(0) != 0);
}
// Arg 1 draws into the image; Arg 0 runs the same call without drawing.
BENCHMARK(BM_NameTile)->Arg(1)->Arg(0)->ArgName("draw")->Unit(benchmark::kMicrosecond);

void BM_Paragraph20Lines(benchmark::State &AState)
{
    // 28 units in a 480-wide layer wraps this paragraph into 20 lines.
    RunFill(AState, Paragraph(), QRectF(0, 0, 480, 800), 28, true, AState.range(0) != 0);
}
BENCHMARK(BM_Paragraph20Lines)->Arg(1)->Arg(0)->ArgName("draw")->Unit(benchmark::kMicrosecond);

} // namespace
