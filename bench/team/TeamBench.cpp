// Recalculation of a team with automatic scale and spacing, as the property editor
// runs it on every spin-box step.
#include "team/TeamBuilder.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A figure on a transparent background: head, body and legs, centred.
QImage Figure(int AWidth, int AHeight)
{
    QImage img(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 90, 160));
    const qreal cx = AWidth / 2.0;
    p.drawEllipse(QPointF(cx, AHeight * 0.1), AHeight * 0.08, AHeight * 0.08);
    p.drawRoundedRect(QRectF(cx - AWidth * 0.3, AHeight * 0.2, AWidth * 0.6, AHeight * 0.45), 20, 20);
    p.drawRect(QRectF(cx - AWidth * 0.2, AHeight * 0.65, AWidth * 0.15, AHeight * 0.35));
    p.drawRect(QRectF(cx + AWidth * 0.05, AHeight * 0.65, AWidth * 0.15, AHeight * 0.35));
    return img;
}

// N persons sharing the pixel data of three prototypes of different shapes.
void FillTeam(TkxTB &ATB, int N)
{
    std::vector<TkxTBPerson> protos;
    for (const QSize s : {QSize(420, 1000), QSize(360, 950), QSize(500, 1100)}) {
        protos.emplace_back(&ATB);
        protos.back().bmOriginal = Figure(s.width(), s.height());
        protos.back().PrepareBitmaps(1000);
    }
    for (int i = 0; i < N; ++i) {
        const TkxTBPerson &src = protos[size_t(i) % protos.size()];
        TkxTBPerson *P = ATB.AddPerson(0);
        P->bmOriginal = src.bmOriginal;
        P->bmLoRes = src.bmLoRes;
        P->fCroppedRectOriginal = src.fCroppedRectOriginal;
        P->fCroppedRectLoRes = src.fCroppedRectLoRes;
        P->ResizedRatio = src.ResizedRatio;
        P->orgbmheight = src.orgbmheight;
        P->orgbmwidth = src.orgbmwidth;
    }
}

void BM_ReCalcAutoSpacing(benchmark::State &state)
{
    TkxTB tb;
    tb.SetDocumentWidth(3600);
    tb.SetDocumentHeight(2400);
    tb.SetLayerWidth(3600);
    tb.SetLayerHeight(2400);
    FillTeam(tb, int(state.range(0)));
    for (auto _ : state) {
        // Start from the defaults each time, as after a changed setting: a team
        // that already fits would end the search after one pass.
        tb.fTeamHSpace = -1.15f;
        tb.fTeamVSpace = 1.15f;
        tb.ReCalc(true, true);
    }
    state.counters["persons"] = double(tb.PersonCount());
    state.counters["search_iterations"] = double(tb.LastAutoSpaceIterations());
}
BENCHMARK(BM_ReCalcAutoSpacing)->Arg(30)->Arg(250)->Unit(benchmark::kMillisecond);

// The worst case: a front-row scale (automatic scale off) too large for any
// spacing with only the horizontal search on, so it runs to its limit of 5001
// passes (the vertical rule would otherwise end it early).
void BM_ReCalcNoFit(benchmark::State &state)
{
    TkxTB tb;
    tb.SetDocumentWidth(3600);
    tb.SetDocumentHeight(2400);
    tb.SetLayerWidth(3600);
    tb.SetLayerHeight(2400);
    FillTeam(tb, int(state.range(0)));
    tb.fAutoScale = false;
    tb.fAutoSpaceV = false;
    tb.fTeamScale = 2.5f;
    for (auto _ : state) {
        tb.fTeamHSpace = -1.15f;
        tb.fTeamVSpace = 1.15f;
        tb.ReCalc(true, true);
    }
    state.counters["persons"] = double(tb.PersonCount());
    state.counters["search_iterations"] = double(tb.LastAutoSpaceIterations());
}
BENCHMARK(BM_ReCalcNoFit)->Arg(30)->Arg(250)->Unit(benchmark::kMillisecond);

// The same team in Text mode ("HAVE FUN", one text person per lit dot).
void BM_ReCalcTextMode(benchmark::State &state)
{
    TkxTB tb;
    tb.SetDocumentWidth(3600);
    tb.SetDocumentHeight(2400);
    tb.SetLayerWidth(3600);
    tb.SetLayerHeight(2400);
    FillTeam(tb, int(state.range(0)));
    tb.SetTeamMode(TTeamMode::Text);
    for (auto _ : state) {
        tb.fTeamHSpace = -1.15f;
        tb.fTeamVSpace = 1.15f;
        tb.ReCalc(true, true);
    }
    state.counters["persons"] = double(tb.PersonCount());
    state.counters["search_iterations"] = double(tb.LastAutoSpaceIterations());
}
BENCHMARK(BM_ReCalcTextMode)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
