// The trace loop: the points of the trajectory, 750 per second of flight, each
// computed exactly as the trace's steps say, handed to a sink a batch at a time.
//
// For a step n (a whole number held as a double) of the trace:
//   t  = single(n / 750)                      s
//   t2 = single(t * t)                        s²
//   y  = (ry0 + ry1 * t) + ry2 * t2           double, m
//   red when SH - y < band                    SH the surface's ScaleHeight
//   X  = single(rx1 * t + rx2 * t2), Y = single(SH - y)
// Each operation is one double (or single) rounding, in the order written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace plot {

// The numbers a trace works from, read once before its loop: the texts and the
// scale they come from cannot change while it runs.
struct TraceFactors {
    double rx1 = 0, rx2 = 0;           // x(t) - rx0 = rx1 t + rx2 t²: m/s, m/s²
    double ry0 = 0, ry1 = 0, ry2 = 0;  // y(t) = ry0 + ry1 t + ry2 t²: m, m/s, m/s²
    double scaleHeight = 0;            // SH, the single-precision ScaleHeight widened, m
    double band = 0;                   // h / 100 + 5.01, the apex band, m
};

// Consecutive points of a trace, in increasing n. The arrays hold `count` values.
struct TraceBatch {
    const double* n;
    const float* x;
    const float* y;
    const std::uint8_t* red;  // 1: colour 255 (red), 0: black
    std::size_t count;
};

// Where a trace puts its points: called once per batch, never once per point.
class TraceSink {
  public:
    virtual void draw(const TraceBatch& batch) = 0;

  protected:
    ~TraceSink() = default;
};

// A trace of at most this many points draws every one of them.
inline constexpr double kMaxExactPoints = 3'000'000;
// A longer one draws kSubsetIntervals + 1 points spread evenly from n = 0 to the
// last n, plus the first and last red points where they fall between them, in
// increasing n: fewer than the longest full trace, so that no flight takes longer
// to draw than one of 4000 s, and still thousands for each pixel column.
inline constexpr std::uint64_t kSubsetIntervals = 2'000'000;
inline constexpr std::uint64_t kMaxSubsetPoints = kSubsetIntervals + 3;
// The most points any trace draws.
inline constexpr std::uint64_t kMaxTracePoints =
    std::max(static_cast<std::uint64_t>(kMaxExactPoints), kMaxSubsetPoints);

// How many distinct times the searches of a long trace look at around each place
// where its failure or its outermost red points can lie (trace_subset.cpp says why
// this many).
inline constexpr int kSearchTimes = 1 << 13;

// How many points a trace draws: every one while there are at most `exactPoints`, an
// even subset of `subsetIntervals` + 1 of them (with its first and last red points)
// beyond, found by searches of `searchTimes` distinct times around each place where
// they can lie. The window always traces with the defaults above; a smaller budget
// takes the same branches with fewer points (the script fuzzer's), and with a smaller
// search it may miss red points scattered by rounding near the apex of a long flight.
// 1 <= subsetIntervals < exactPoints, 1 <= searchTimes <= kSearchTimes.
struct TraceBudget {
    double exactPoints = kMaxExactPoints;
    std::uint64_t subsetIntervals = kSubsetIntervals;
    int searchTimes = kSearchTimes;
};

// Traces n = 0, 1, 2, ... while n <= pasos. A negative pasos (or NaN) draws nothing.
// When floor(pasos) + 1 <= budget.exactPoints every point is drawn. A longer trace
// draws an even subset of its points that holds n = 0, the last n = floor(pasos)
// and, where the full trace has red points, its first and last red point; so it
// never takes long, whatever pasos is.
//
// Failure: a point at which a value leaves the single-precision range (t, t2, X or
// Y) or a double result overflows fails with an overflow through the checked
// arithmetic, after the points before it have been drawn (for a long trace, those
// of the subset). A long trace fails when the full one would: at its end (t and
// t2 only grow), or where a coordinate peaks, which it looks at.
void traceSteps(const TraceFactors& factors, double pasos, TraceSink& sink,
                const TraceBudget& budget = {});

}  // namespace plot
