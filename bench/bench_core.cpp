// Benchmarks of the core: the trace, against a loop that does only the arithmetic
// of its steps, and the whole Calculate click. Each figure with a goal is printed
// at the end as a ratio against its reference from the same run, since absolute
// times drift on shared machines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "formscript/model_driver.h"
#include "plot/plot.h"
#include "plot/trace.h"
#include "report/checked.h"

namespace {

// A window after the default calculation, with the trace set to `points` points.
struct Traced {
    explicit Traced(double points) : form(services) {
        form.start();
        form.Cmdcalcular_Click();
        form.estado.pasos = points - 1;
    }
    formscript::RecordingServices services;
    window::Form1 form;
};

void BM_Trace(benchmark::State& state) {
    Traced w(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        plot::drawTrace(w.form.c, w.form.estado, w.form.dibu);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Only the arithmetic of the trace's steps: t, t², y, the colour test, X and Y,
// summed so the compiler cannot drop them; no pixels, no image.
void BM_TraceArithmetic(benchmark::State& state) {
    Traced w(static_cast<double>(state.range(0)));
    const window::EstadoCalculo& e = w.form.estado;
    const double pasos = *e.pasos.number();
    const double rx1 = e.rx1.num(), rx2 = e.rx2.num(), ry0 = e.ry0.num(), ry1 = e.ry1.num(),
                 ry2 = e.ry2.num();
    const double band = checked::number(w.form.c.txtaltura.Text) / 100 + 5.01;
    const double sh = w.form.dibu.ScaleHeight();
    for (auto _ : state) {
        double sum = 0;
        for (double n = 0; n <= pasos; ++n) {
            const float t = static_cast<float>(n / 750);
            const float t2 = t * t;
            const double y = (ry0 + ry1 * t) + ry2 * t2;
            const double below = sh - y;
            const int color = below < band ? 255 : 0;
            const float x = static_cast<float>(rx1 * t + rx2 * t2);
            sum += x + static_cast<float>(below) + color;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole Calculate click, from the defaults to the last point.
void calculate(benchmark::State& state,
               const std::vector<std::pair<std::string, std::string>>& texts) {
    formscript::RecordingServices services;
    window::Form1 form(services);
    form.start();
    for (const auto& [name, text] : texts)
        static_cast<window::TextBox*>(form.c.find(name))->Text = text;
    for (auto _ : state) {
        form.Cmdcalcular_Click();
        benchmark::DoNotOptimize(form.dibu.points());
    }
    if (!services.messages.empty()) state.SkipWithError(services.messages.front().c_str());
    state.counters["points"] = static_cast<double>(form.dibu.points());
}

void BM_CalculateDefault(benchmark::State& state) {
    calculate(state, {});
}
// A vertical launch at 19599 m/s: a flight of about 4000 s, 2,999,850 points.
void BM_Calculate4000s(benchmark::State& state) {
    calculate(state, {{"txtvinicial", "19599"}, {"txtangulo", "90"}, {"txtry0", "0"}});
}
// Flights far beyond any trace's bound draw a bounded subset of their points.
void BM_Calculate1e12s(benchmark::State& state) {
    calculate(state, {{"txtvinicial", "4900000000000"}, {"txtangulo", "90"}, {"txtry0", "0"}});
}
// The trace's cost against the flight's number of steps: in proportion up to the
// bound of 3,000,000 points, flat beyond it.
void BM_TraceSteps(benchmark::State& state) {
    Traced w(static_cast<double>(state.range(0)));
    for (auto _ : state) plot::drawTrace(w.form.c, w.form.estado, w.form.dibu);
    state.counters["points"] =
        static_cast<double>(w.form.dibu.points()) / static_cast<double>(state.iterations());
}

// Times beyond the single range end the trace with an overflow, after the points
// before them are drawn.
void BM_Trace1e300Steps(benchmark::State& state) {
    Traced w(1e300);
    for (auto _ : state) {
        try {
            plot::drawTrace(w.form.c, w.form.estado, w.form.dibu);
        } catch (const report::Failure&) {
        }
    }
}

constexpr int kDefaultPoints = 4371, k60sPoints = 45001,
              kBoundPoints = static_cast<int>(plot::kMaxExactPoints);

BENCHMARK(BM_Trace)
    ->Arg(kDefaultPoints)
    ->Arg(k60sPoints)
    ->Arg(kBoundPoints)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceArithmetic)
    ->Arg(kDefaultPoints)
    ->Arg(k60sPoints)
    ->Arg(kBoundPoints)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceSteps)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Arg(1000000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Calculate4000s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calculate1e12s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trace1e300Steps)->Unit(benchmark::kMillisecond);

// Collects the runs to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the median stands for the benchmark.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // in each run's own unit
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    std::printf("\n%-44s %10s %8s\n", "figure", "ratio", "goal");
    for (int points : {kDefaultPoints, k60sPoints, kBoundPoints}) {
        const std::string arg = "/" + std::to_string(points);
        if (!t.count("BM_Trace" + arg) || !t.count("BM_TraceArithmetic" + arg)) continue;
        const double ratio = t["BM_Trace" + arg] / t["BM_TraceArithmetic" + arg];
        std::printf("%-44s %10.3f %8s\n",
                    ("trace / arithmetic only, " + std::to_string(points) + " points").c_str(),
                    ratio, points == kBoundPoints ? "<= 1.2" : "");
    }
    if (t.count("BM_Calculate4000s") && t.count("BM_Calculate1e12s"))
        std::printf("%-44s %10.3f %8s\n", "click 1e12 s / click 4000 s",
                    t["BM_Calculate1e12s"] / t["BM_Calculate4000s"], "<= 1");
    if (t.count("BM_Calculate4000s") && t.count("BM_Trace1e300Steps"))
        std::printf("%-44s %10.3f %8s\n", "trace 1e300 steps / click 4000 s",
                    t["BM_Trace1e300Steps"] / t["BM_Calculate4000s"], "<= 1");
    benchmark::Shutdown();
    return 0;
}
