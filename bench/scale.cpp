// One step of the window's scale, as Ctrl+Plus or Ctrl+Minus makes it, to the end of the
// repaint: every widget placed and its font set again, the plot's trace drawn again at
// the new resolution, and the whole window painted (Qt's offscreen platform, on a
// screen that holds the window at 300 %). A step should take less than a frame at
// 60 Hz (16.7 ms).
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/launch_data.h"
#include "controls/layout.h"
#include "qt/mainwindow.h"

namespace {

void scaleStep(benchmark::State& state, const LaunchData& texts) {
    window::qt::MainWindow window;
    showWithLaunchData(window, texts);
    QTest::mouseClick(window.widget("cmdcalcular"), Qt::LeftButton);
    QCoreApplication::processEvents();
    if (window.form().messagesShown() > 0) state.SkipWithError("the calculation failed");
    // Between the step asked for and the one below it, a step each iteration.
    const double to = static_cast<double>(state.range(0)) / 100;
    const double below = window::layout::zoomStep(to, -1);
    bool up = true;
    for (auto _ : state) {
        window.setScale(up ? to : below);
        window.repaint();
        up = !up;
    }
    if (window.scale() != to && window.scale() != below)
        state.SkipWithError("the screen does not hold the window at that scale");
    state.counters["points"] = static_cast<double>(window.form().dibu.points());
}

void BM_ScaleStepDefault(benchmark::State& state) {
    scaleStep(state, {});
}
// 45 degrees at 415,78 m/s from the ground: a flight of about 60 s, 45,000 points.
void BM_ScaleStep60s(benchmark::State& state) {
    scaleStep(state, {{"txtvinicial", "415,78"}, {"txtangulo", "45"}, {"txtry0", "0"}});
}

}  // namespace

BENCHMARK(BM_ScaleStepDefault)->Arg(125)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleStep60s)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);
