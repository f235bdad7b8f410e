// The main of the benchmarks that drive the real window: Qt's offscreen platform,
// then Google Benchmark's runner.
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv) {
#ifdef BALISTRA_BENCH_SCREEN
    // A screen of the size the benchmark needs.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BALISTRA_BENCH_SCREEN);
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
