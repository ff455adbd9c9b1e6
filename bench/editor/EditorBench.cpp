// Cost of the designer's canvas: a repaint of the bundled class composite page (24
// prepared tiles) at zoom 0.35 and 1 in a window of 1148 x 752, one drag step of a
// selected layer (the frame follows the pointer, the layers are adjusted, the canvas
// repaints), and one keystroke in the property editor's text memo (the text goes to
// the layer, the page repaints). Dragging and typing stay smooth while a step takes
// well under 8 ms. With KAVORA_BENCH_CAMERA_PHOTOS naming a folder of camera photos
// (bench/composite/run-undo-bench.sh makes 25), the keystroke is also timed while a
// worker thread prepares the class composite's tiles from them.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "composite/TileCache.h"
#include "composite/TileJob.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/canvas/ControlViewer.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/panels/FormDocProp.h"

namespace {

// 24 portraits of 600 x 800 named Firstname_Lastname.jpg, made once.
QString PhotoDir()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 24; ++i) {
            QImage img(600, 800, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(i * 15, 90, 200));
            QPainter p(&img);
            p.setBrush(QColor(230, 200, 170));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(180, 150, 240, 320));
            p.end();
            img.save(QDir(dir.path()).filePath(QStringLiteral("Pupil%1_Example.jpg").arg(i)), "JPEG", 90);
        }
        made = true;
    }
    return dir.path();
}

struct TEditorFixture
{
    TDocView View;
    std::unique_ptr<TDocViewEditor> Editor;

    TEditorFixture()
    {
        Editor = std::make_unique<TDocViewEditor>(View);
        Editor->resize(1148, 752);
        Editor->InitGui(nullptr);
        Editor->show();
        View.LoadFromFile(TuExamples::ClassCompositeTemplate());
        QStringList photos;
        for (const QString &name : QDir(PhotoDir()).entryList({"*.jpg"}, QDir::Files, QDir::Name))
            photos.append(QDir(PhotoDir()).filePath(name));
        for (int i = 0; i < View.LayerCount(); ++i)
            if (View.GetLayers(i)->LayerType() == TLayerType::Composite)
                View.GetLayers(i)->FilenameList = photos;
        TuCompositeTiles::UpdateCompositeTiles(View, true, nullptr);
        View.SelectAll(false, false);
        Editor->InitView(true);
        QApplication::processEvents();
    }

    QWidget *Canvas() const { return Editor->ControlViewer()->viewport(); }
};

// Arg: zoom in percent.
void BM_CanvasRepaint(benchmark::State &AState)
{
    TEditorFixture f;
    f.Editor->ControlViewer()->SetControlScale(AState.range(0) / 100.0);
    f.Canvas()->repaint(); // the layers' buffers are made once
    for (auto _ : AState)
        f.Canvas()->repaint();
    AState.counters["tiles"] = f.View.LayerCount() > 2 ? f.View.GetLayers(2)->TileBitmapList.size() : 0;
}

// Arg: zoom in percent. One pointer move of a drag of the composite layer.
void BM_DragStep(benchmark::State &AState)
{
    TEditorFixture f;
    f.Editor->ControlViewer()->SetControlScale(AState.range(0) / 100.0);
    TDocLayer *layer = nullptr;
    for (int i = 0; i < f.View.LayerCount(); ++i)
        if (f.View.GetLayers(i)->LayerType() == TLayerType::Composite)
            layer = f.View.GetLayers(i);
    if (!layer) {
        AState.SkipWithError("the example has no composite layer");
        return;
    }
    layer->SetIsSelected(true);
    const QPointF centre = layer->BoundsRect().center();
    // Grabbed where the window shows it, whatever the zoom.
    const QPoint at = f.Canvas()->rect().center();
    QTest::mousePress(f.Canvas(), Qt::LeftButton, {}, at);
    int step = 0;
    bool moved = false;
    for (auto _ : AState) {
        step = (step + 1) % 20;
        QTest::mouseMove(f.Canvas(), at + QPoint(step, step / 2));
        f.Canvas()->repaint();
        moved = moved || layer->BoundsRect().center() != centre;
    }
    QTest::mouseRelease(f.Canvas(), Qt::LeftButton, {}, at);
    if (!moved)
        AState.SkipWithError("the drag did not move the layer");
}

// Arg: zoom in percent. One change of the title's text typed into the property editor:
// ToView writes it to the layer and repaints; then the canvas paints.
// The property editor shown at the zoom of AState's argument, with the title's text
// layer selected and its text memo; false (the benchmark skipped) without them.
bool StartTyping(TEditorFixture &AFixture, benchmark::State &AState, TDocLayer *&AText, QPlainTextEdit *&AMemo)
{
    AFixture.Editor->SetOptions({TDocViewOption::PropEditor});
    AFixture.Editor->ControlViewer()->SetControlScale(AState.range(0) / 100.0);
    AText = nullptr;
    for (int i = 0; i < AFixture.View.LayerCount() && !AText; ++i)
        if (AFixture.View.GetLayers(i)->LayerType() == TLayerType::Text)
            AText = AFixture.View.GetLayers(i);
    AMemo = AFixture.Editor->FormDocProp() ? AFixture.Editor->FormDocProp()->findChild<QPlainTextEdit *>("MemoText")
                                           : nullptr;
    if (!AText || !AMemo) {
        AState.SkipWithError("no text layer or no text memo");
        return false;
    }
    AText->SetIsSelected(true);
    QApplication::processEvents();
    return true;
}

void BM_TextToViewRepaint(benchmark::State &AState)
{
    TEditorFixture f;
    TDocLayer *text = nullptr;
    QPlainTextEdit *memo = nullptr;
    if (!StartTyping(f, AState, text, memo))
        return;
    const QString base = text->Text;
    f.Canvas()->repaint();
    int n = 0;
    for (auto _ : AState) {
        memo->setPlainText(base + QString(n++ % 8, QLatin1Char('x')));
        f.Canvas()->repaint();
    }
    if (!text->Text.startsWith(base))
        AState.SkipWithError("the memo did not reach the layer");
}

// Arg: zoom in percent. The keystroke of BM_TextToViewRepaint while a worker thread
// prepares the composite's tiles from 25 camera photos (started again from an empty
// cache whenever it is done); the tiles fill in on the canvas as they come.
void BM_TextToViewRepaintWhilePreparing(benchmark::State &AState)
{
    const QString folder = qEnvironmentVariable("KAVORA_BENCH_CAMERA_PHOTOS");
    QStringList photos;
    for (const QString &name : QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name))
        photos.append(QDir(folder).filePath(name));
    if (folder.isEmpty() || photos.size() < 25) {
        AState.SkipWithError("set KAVORA_BENCH_CAMERA_PHOTOS to 25 camera photos");
        return;
    }
    TEditorFixture f;
    for (int i = 0; i < f.View.LayerCount(); ++i)
        if (f.View.GetLayers(i)->LayerType() == TLayerType::Composite)
            f.View.GetLayers(i)->FilenameList = photos.mid(0, 25);
    TDocLayer *text = nullptr;
    QPlainTextEdit *memo = nullptr;
    if (!StartTyping(f, AState, text, memo))
        return;
    const QString base = text->Text;
    std::shared_ptr<TTileJob> job;
    std::unique_ptr<TTileWorker> worker;
    auto restart = [&] {
        worker.reset();
        TuTileCache::Clear();
        job = std::make_shared<TTileJob>(f.View, TTileJob::TScope::All);
        worker = std::make_unique<TTileWorker>(job);
    };
    restart();
    int n = 0, during = 0;
    for (auto _ : AState) {
        memo->setPlainText(base + QString(n++ % 8, QLatin1Char('x')));
        f.Canvas()->repaint();
        AState.PauseTiming();
        job->Apply(f.View);
        if (job->Finished())
            restart();
        else
            ++during;
        AState.ResumeTiming();
    }
    worker.reset();
    AState.counters["during_preparation"] = during;
}

} // namespace

BENCHMARK(BM_CanvasRepaint)->Arg(35)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Arg(35)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToViewRepaint)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToViewRepaintWhilePreparing)->Arg(35)->Unit(benchmark::kMillisecond)->UseRealTime();
