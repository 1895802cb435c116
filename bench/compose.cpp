// How much a play frame costs next to one plain copy of the whole 640 x 481 back surface.
// The aim: a frame costs less than four copies ("ratio_to_copy" < 4).
// At a whole zoom: composing a frame and presenting it at n = 3 (the zoomed copy made and painted
// as the window paints it) against one plain copy of the 1920 x 1443 zoomed frame. The aim: at most
// three such copies ("ratio_to_zoomed_copy" <= 3).
#include <chrono>
#include <cstring>
#include <iostream>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "core/state.h"
#include "platform/back_surface.h"
#include "platform/surface_widget.h"
#include "view/frames.h"

namespace slidora {
namespace {

PictureList loadedPictures() {
    QString error;
    const PictureList& pictures = gamePictures(&error);
    if (!error.isEmpty()) {
        std::cerr << error.toStdString() << '\n';
        std::exit(1);
    }
    return pictures;
}

void copyOnce(const QImage& from, QImage& to) {
    std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
    benchmark::DoNotOptimize(to.constBits());
}

// Nanoseconds of one plain copy of the whole surface, the best of many.
double copyNanoseconds(const QImage& from) {
    QImage to(from.size(), from.format());
    double best = 1e18;
    for (int round = 0; round < 200; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i) copyOnce(from, to);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / 20);
    }
    return best;
}

// A slide step with as many text rows showing as one state allows: counter, label, flight lines,
// both item labels, the four goal lines, slide counter and best score.
GameState busySlide() {
    GameState s;
    for (int i = 0; i < kBoardSize; ++i) s.Board[0][i] = s.Board[21][i] = s.Board[i][0] = s.Board[i][21] = tcPillar;
    s.Board[10][15] = tcStove;
    s.Paused = 0;
    s.StageLoaded = 1;
    s.HeroX = 300;
    s.HeroY = 200;
    s.Direction = dirRight;
    s.SpringFlight = 1;
    s.BottleCount = 2;
    s.HasKerosene = 1;
    s.GoalReached = 1;
    s.BestScore = 1234;
    return s;
}

void BM_CopyWholeSurface(benchmark::State& state) {
    BackSurface surface(loadedPictures());
    QImage to(surface.image().size(), surface.image().format());
    for (auto _ : state) copyOnce(surface.image(), to);
}
BENCHMARK(BM_CopyWholeSurface);

// One animation step of a busy slide.
void BM_ComposeSlideStep(benchmark::State& state) {
    BackSurface surface(loadedPictures());
    surface.setReady(true);
    GameState s = busySlide();
    // 2: a frame of the goal tile, the success screen's card drawn under and over the hero.
    if (state.range(0) == 2) s.EndPhase = 1;
    drawStartFill(surface);

    const double copy = copyNanoseconds(surface.image());
    const bool moving = state.range(0) != 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // The counters move on with every tile, as in a slide.
        if (moving && frames % 5 == 0) {
            ++s.TotalTiles;
            s.SlideTiles = (s.SlideTiles + 1) % 30;
        }
        ++frames;
        composeSlideStep(surface, s);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
    state.counters["copy_ns"] = copy;
    // (seconds per frame) / (seconds per copy): an inverted per-iteration rate of the copy's seconds.
    state.counters["ratio_to_copy"] = benchmark::Counter(
        copy / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Argument 1: the counters move on every fifth frame, as in a slide; 0: they stand still; 2: as 1,
// on the success screen.
BENCHMARK(BM_ComposeSlideStep)->Arg(1)->Arg(0)->Arg(2);

// Compose and present at a whole zoom (the argument), the counters moving as in a slide: the
// frame goes to the window's surface, which paints it zoomed into a window-sized image the way it
// paints into the window's backing store. Handing that to the display is the system's part.
void BM_ComposeAndPresentZoomed(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BackSurface surface(loadedPictures());
    surface.setReady(true);
    SurfaceWidget widget(surface.image().size());
    widget.setZoom(n, true);
    surface.setPresenter([&widget](const QImage& frame) { widget.present(frame); });
    QImage window(surface.image().size() * n, QImage::Format_RGB32);
    GameState s = busySlide();
    drawStartFill(surface);

    const double copy = copyNanoseconds(window);
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (frames++ % 5 == 0) {
            ++s.TotalTiles;
            s.SlideTiles = (s.SlideTiles + 1) % 30;
        }
        composeSlideStep(surface, s);
        widget.render(&window);
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["zoomed_copy_ns"] = copy;
    state.counters["ratio_to_zoomed_copy"] = benchmark::Counter(
        copy / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComposeAndPresentZoomed)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
}  // namespace slidora

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
