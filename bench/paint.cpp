// From a click on Calcular to the end of the plot's repaint, on the real widgets
// (Qt's offscreen platform): the calculation, the trace into the surface's image,
// and the one repaint of the plot box that shows it.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/launch_data.h"
#include "qt/mainwindow.h"

namespace {

// Notes when the plot box has been painted.
class PaintWatch : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
    bool painted = false;
};

void clickToPaint(benchmark::State& state, const LaunchData& texts) {
    window::qt::MainWindow window;
    showWithLaunchData(window, texts);
    QWidget* calcular = window.widget("cmdcalcular");
    QWidget* plot = window.inputWidget(window.form().c.Dibu);
    PaintWatch watch;
    plot->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = false;
        QTest::mouseClick(calcular, Qt::LeftButton);
        while (!watch.painted) QCoreApplication::processEvents();
    }
    if (window.form().messagesShown() > 0) state.SkipWithError("the calculation failed");
    state.counters["points"] = static_cast<double>(window.form().dibu.points());
}

void BM_ClickToPaintDefault(benchmark::State& state) {
    clickToPaint(state, {});
}
// 45 degrees at 415,78 m/s from the ground: a flight of about 60 s, 45,000 points.
void BM_ClickToPaint60s(benchmark::State& state) {
    clickToPaint(state, {{"txtvinicial", "415,78"}, {"txtangulo", "45"}, {"txtry0", "0"}});
}
// 45 degrees at 27718 m/s: about 4000 s, 3,000,000 points.
void BM_ClickToPaint3M(benchmark::State& state) {
    clickToPaint(state, {{"txtvinicial", "27718"}, {"txtangulo", "45"}, {"txtry0", "0"}});
}

BENCHMARK(BM_ClickToPaintDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickToPaint60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickToPaint3M)->Unit(benchmark::kMillisecond);

}  // namespace
