// Times whole-process starts, launch to first painted frame, of the program
// (startup_app) against a bare Qt Widgets window (startup_bare), alternating runs
// on Qt's offscreen platform, and compares their peak memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One start of a program: its wall time from just before fork until it is reaped, and its peak
// resident memory in KiB as wait4 reports it.
struct Sample {
    double ms;
    long maxRssKb;
};

Sample launch(const std::string& program) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // The child sets the offscreen platform only in its own environment and replaces itself with
    // the program. If exec fails, _exit(127) leaves without flushing the parent's copied stdio
    // buffers.
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the child's own resources, so ru_maxrss is the child's peak and not this
    // process's.
    wait4(pid, &status, 0, &usage);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Any start that fails or is killed ends the whole benchmark with status 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", program.c_str());
        std::exit(1);
    }
    return {ms, usage.ru_maxrss};
}

// Sorts a copy taken by value; with an even count it picks the upper of the two middle values. It
// needs at least one value, so runs must be at least 1.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // The two programs are looked for beside this one: "bench/startup" gives "bench", and a bare
    // "startup" gives ".".
    const std::string dir = [&] {
        std::string self = argv[0];
        const auto slash = self.rfind('/');
        return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    }();
    const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
    std::vector<double> appMs, bareMs, appKb, bareKb;
    // Unmeasured first starts, so that both programs are timed with their files already in the
    // cache.
    launch(dir + "/startup_app"), launch(dir + "/startup_bare");  // warm the caches
    // Alternating the two programs within each run spreads slow periods of the machine over both
    // of them.
    for (int i = 0; i < runs; ++i) {
        const Sample a = launch(dir + "/startup_app");
        const Sample b = launch(dir + "/startup_bare");
        appMs.push_back(a.ms), bareMs.push_back(b.ms);
        appKb.push_back(static_cast<double>(a.maxRssKb)),
            bareKb.push_back(static_cast<double>(b.maxRssKb));
    }
    std::printf("\nstart-up, launch to first paint (median of %d, offscreen)\n", runs);
    std::printf("%-28s %10s %10s %8s %8s\n", "", "program", "bare Qt", "ratio", "goal");
    std::printf("%-28s %10.1f %10.1f %8.3f %8s\n", "time (ms)", median(appMs), median(bareMs),
                median(appMs) / median(bareMs), "<= 1.1");
    std::printf("%-28s %10.0f %10.0f %8.3f %8s\n", "peak memory (KiB)", median(appKb),
                median(bareKb), median(appKb) / median(bareKb), "<= 1.1");
    return 0;
}
