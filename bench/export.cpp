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

#include "form/form.h"
#include "formscript/model_driver.h"
#include "plot/trace.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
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

    std::vector<double> save, write;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        form.saveData(csv);
        save.push_back(seconds(std::chrono::steady_clock::now() - t0));
    }
    const long savePeak = peakKiB();

    std::ifstream in(csv, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        FILE* f = std::fopen(raw.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
        write.push_back(seconds(std::chrono::steady_clock::now() - t0));
    }
    std::remove(csv.c_str());
    std::remove(raw.c_str());

    const double s = median(save), w = median(write);
    std::printf("CSV of %.1f MB: save %.3f s, one fwrite + fsync %.3f s: ratio %.2f (goal < 2)\n",
                static_cast<double>(data.size()) / 1e6, s, w, s / w);
    std::printf("memory peak of the save above the window's: %.1f MiB (goal < 64)\n",
                static_cast<double>(savePeak - windowPeak) / 1024.0);
    return 0;
}
