// The trajectory's CSV of a flight at the exact-trace bound (3,000,000 points), as
// "Guardar datos…" writes it, against writing the same bytes with one fwrite (and
// putting them on the disk, as the save does); and the memory the save takes above
// the window's own peak. Prints each figure with its goal; medians of five runs.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/summary.h"
#include "form/form.h"
#include "formscript/model_driver.h"
#include "plot/export.h"
#include "plot/trace.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The processor time the process has taken, user and system, in seconds: a figure
// that other work on a busy machine does not stretch as it stretches the clock's.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const std::string csv = folder + "/balistra-bench.csv", raw = folder + "/balistra-bench.raw";

    formscript::RecordingServices services;
    window::Form1 form(services);
    form.start();
    // A flight of 3999.6 s: the longest that draws every one of its points.
    form.c.txtvinicial.Text = "22630";
    form.click(form.c.cmdcalcular);
    const long windowPeak = peakKiB();
    std::printf("points: %llu (bound %.0f)\n", static_cast<unsigned long long>(form.dibu.points()),
                plot::kMaxExactPoints);

    std::vector<double> save, write, saveCpu, writeCpu;
    for (int run = 0; run < 5; ++run) {
        const double c0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        form.saveData(csv);
        save.push_back(seconds(std::chrono::steady_clock::now() - t0));
        saveCpu.push_back(cpuSeconds() - c0);
    }
    const long savePeak = peakKiB();

    // The text alone, handed to a sink that drops it: what the number text costs.
    std::vector<double> text;
    for (int run = 0; run < 5; ++run) {
        const double c0 = cpuSeconds();
        plot::writeTraceCsv(
            calc::summaryRows(form.c), *form.lastTrace(), form.dibu.points(),
            plot::CsvForm::Spanish, [](std::string_view) { return true; },
            [](std::uint64_t, std::uint64_t) { return true; });
        text.push_back(cpuSeconds() - c0);
    }

    std::ifstream in(csv, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    for (int run = 0; run < 5; ++run) {
        const double c0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        FILE* f = std::fopen(raw.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
        write.push_back(seconds(std::chrono::steady_clock::now() - t0));
        writeCpu.push_back(cpuSeconds() - c0);
    }
    std::remove(csv.c_str());
    std::remove(raw.c_str());

    const double s = median(save), w = median(write);
    std::printf("CSV of %.1f MB: save %.3f s, one fwrite + fsync %.3f s: ratio %.2f (goal < 2)\n",
                static_cast<double>(data.size()) / 1e6, s, w, s / w);
    const double sc = median(saveCpu), wc = median(writeCpu);
    std::printf("  processor time: save %.3f s, one fwrite + fsync %.3f s: ratio %.2f\n", sc, wc,
                sc / wc);
    std::printf("  of which the text alone (processor time): %.3f s\n", median(text));
    std::printf("memory peak of the save above the window's: %.1f MiB (goal < 64)\n",
                static_cast<double>(savePeak - windowPeak) / 1024.0);
    return 0;
}
