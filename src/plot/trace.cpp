#include "plot/trace.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "report/checked.h"

namespace plot {

namespace {

// The double from which on a double rounds to an infinite single (the largest
// single plus half its last step), as checked::single tests.
constexpr double kSingleLimit = 0x1.ffffffp127;

// One point of the trace. The arithmetic runs without the checked layer so that
// the batch loop vectorises; instead `ok` tells exactly whether a checked step
// would fail at this point. Every step that can fail here fails with an overflow
// (750 is no zero divisor): a single beyond range (t, t2, X, Y) or a non-finite
// double. Such a value reaches X or SH - y as a non-finite one or one beyond the
// single range: a single beyond range becomes an infinite single (IEEE rounding),
// every later step multiplies or adds it (0 * inf is NaN), and nothing that is
// infinite or NaN becomes finite again through * + -. So testing X and SH - y
// against the single range catches every failing step, and only those.
//
// The outcome is a double made by selects, 0 (the point fails), 1 (black) or 2
// (red): so the compiler keeps the whole loop in vector registers of one width.
struct Values {
    double x, y, code;
};

inline Values pointValues(const TraceFactors& f, double n) {
    const double t = static_cast<float>(n / 750.0);
    const double t2 = static_cast<float>(t * t);
    const double y = (f.ry0 + f.ry1 * t) + f.ry2 * t2;
    const double below = f.scaleHeight - y;  // SH - y
    const double x = f.rx1 * t + f.rx2 * t2;
    double code = below < f.band ? 2.0 : 1.0;
    code = std::fabs(x) < kSingleLimit ? code : 0.0;
    code = std::fabs(below) < kSingleLimit ? code : 0.0;
    return {x, below, code};
}

// One point as the searches of a long trace look at it.
struct TracePoint {
    float x, y;
    bool red;
    bool ok;  // false where the checked arithmetic would fail (x and y are then 0)
};

inline TracePoint pointAt(const TraceFactors& f, double n) {
    const Values v = pointValues(f, n);
    if (v.code == 0) return {0, 0, false, false};
    return {static_cast<float>(v.x), static_cast<float>(v.y), v.code == 2, true};
}

// The same point through the checked arithmetic, one operation at a time, for a
// point that `pointAt` found failing: raises the failure there.
[[noreturn]] void raiseAt(const TraceFactors& f, double n) {
    using namespace checked;
    const double t = single(div(n, 750.0));
    const double t2 = single(mul(t, t));
    const double y = add(add(f.ry0, mul(f.ry1, t)), mul(f.ry2, t2));
    const double below = sub(f.scaleHeight, y);
    single(add(mul(f.rx1, t), mul(f.rx2, t2)));
    single(below);
    // Not reached while pointAt's test agrees with the checked steps.
    report::fail(report::FailureKind::Overflow);
}

// A batch of points. The loops always run over the whole batch, with a fixed trip
// count, so that they vectorise without a scalar tail; a short batch repeats its
// last n.
constexpr std::size_t kBatch = 512;

struct BatchArrays {
    std::array<double, kBatch> n;
    std::array<float, kBatch> x, y;
    std::array<double, kBatch> code;  // 0: the point fails, 1: black, 2: red
    std::array<std::uint8_t, kBatch> red;
};

// The points of the steps n[0 .. kBatch - 1]: the hot loop of the trace. Returns
// how many of them are ok. Kept out of line, with its arrays as parameters:
// inlined into its callers, GCC at -O2 no longer vectorises it.
[[gnu::noinline]] std::size_t compute(const TraceFactors& f, const double* __restrict n,
                                      float* __restrict xs, float* __restrict ys,
                                      double* __restrict code, std::uint8_t* __restrict red) {
    for (std::size_t i = 0; i < kBatch; ++i) {
        const Values v = pointValues(f, n[i]);
        xs[i] = static_cast<float>(v.x);
        ys[i] = static_cast<float>(v.y);
        code[i] = v.code;
    }
    // Apart, since bytes next to doubles would stop the loop above from vectorising.
    std::int32_t good = 0;
    for (std::size_t i = 0; i < kBatch; ++i) {
        const auto c = static_cast<std::int32_t>(code[i]);
        red[i] = static_cast<std::uint8_t>(c >> 1);
        good += (c + 1) >> 1;
    }
    return static_cast<std::size_t>(good);
}

struct Batch : BatchArrays {
    std::size_t count = 0;

    bool full() const { return count == kBatch; }
    void add(double value) { n[count++] = value; }

    // Computes the points; returns how many lead before the first failing one.
    std::size_t evaluate(const TraceFactors& f) {
        std::fill(n.begin() + static_cast<std::ptrdiff_t>(count), n.end(), n[count - 1]);
        if (compute(f, n.data(), x.data(), y.data(), code.data(), red.data()) == kBatch)
            return count;
        const auto end = code.begin() + static_cast<std::ptrdiff_t>(count);
        return static_cast<std::size_t>(std::find(code.begin(), end, 0.0) - code.begin());
    }

    // Draws the points up to the first failing one, then raises its failure.
    void emit(const TraceFactors& f, TraceSink& sink) {
        if (count == 0) return;
        const std::size_t good = evaluate(f);
        if (good > 0) sink.draw({n.data(), x.data(), y.data(), red.data(), good});
        if (good < count) raiseAt(f, n[good]);
        count = 0;
    }
};

// Every point, n = 0 to last (last < kMaxExactPoints).
void traceAll(const TraceFactors& f, double last, TraceSink& sink) {
    Batch batch;
    const auto count = static_cast<std::int32_t>(last) + 1;
    for (std::int32_t first = 0; first < count; first += static_cast<std::int32_t>(kBatch)) {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kBatch); ++i)
            batch.n[static_cast<std::size_t>(i)] = first + i;
        batch.count =
            static_cast<std::size_t>(std::min(count - first, static_cast<std::int32_t>(kBatch)));
        batch.emit(f, sink);
    }
}

constexpr double kNone = HUGE_VAL;  // no step: every step is finite

// Steps are whole numbers held as doubles: every integer below 2^53, every double
// from there on (where all doubles are whole).
double stepBefore(double n) {
    return n <= 0x1p53 ? n - 1 : std::nextafter(n, 0.0);
}
double stepAfter(double n) {
    return n < 0x1p53 ? n + 1 : std::nextafter(n, HUGE_VAL);
}

// The time of a step, t = single(n / 750); only compared here, never drawn.
float timeOf(double n) {
    return static_cast<float>(n / 750.0);
}

// All steps with one t draw the same point. For a long flight many steps share a t,
// so the searches below move from one t to the next: to the first step of a t (the
// one a search for the first red point wants) or to its last. Only for steps whose
// point does not fail, or next to one: t is then below 2^64, and the middle
// between it and its neighbouring single is finite; the estimate is off by a few
// steps at most.
double firstOfTime(double n) {
    const float t = timeOf(n);
    if (n == 0 || timeOf(stepBefore(n)) != t) return n;  // each step its own t
    const float before = std::nextafter(t, 0.0f);
    // The steps of t start near 750 times the middle between the previous single and t.
    const double middle = static_cast<double>(before) + (static_cast<double>(t) - before) / 2;
    double c = std::clamp(std::ceil(middle * 750), 0.0, n);
    while (c > 0 && timeOf(stepBefore(c)) == t) c = stepBefore(c);
    while (timeOf(c) != t) c = stepAfter(c);
    return c;
}

double lastOfTime(double n, double last) {
    const float t = timeOf(n);
    if (n == last || timeOf(stepAfter(n)) != t) return n;
    const float after = std::nextafter(t, HUGE_VALF);
    const double middle = static_cast<double>(t) + (static_cast<double>(after) - t) / 2;
    double c = std::clamp(std::floor(middle * 750), n, last);
    while (c < last && timeOf(stepAfter(c)) == t) c = stepAfter(c);
    while (timeOf(c) != t) c = stepBefore(c);
    return c;
}

// How many distinct times a search looks at beyond the last red point it found.
// Near the apex the red test is no clean cut: t2, rounded to single precision,
// moves y by up to |ry2| t² 2^-24, which for long flights is more than the 0.01 m
// of the band, so red points come scattered over the times where the parabola lies
// within that of the threshold. Where the threshold touches the apex that stretch
// is widest: |t - tv| < sqrt(2^-23) t, at most 5800 distinct singles on each side
// (its width scales with the time's own resolution). A search starting anywhere
// inside it therefore sees every red point within 2 x 5800 times; this is more.
constexpr int kScan = 1 << 14;
// How many distinct times the searches for red points look at on each side of the
// vertex and before the end of the trace: beyond the 5800 of that stretch.
constexpr int kLook = 1 << 13;

// What the searches of a long trace have found so far.
struct Findings {
    double fail = kNone;                     // the smallest failing step
    double minRed = kNone, maxRed = -kNone;  // the outermost red steps

    // Looks at step n; false when it fails.
    bool look(const TraceFactors& f, double n) {
        const TracePoint p = pointAt(f, n);
        if (!p.ok) {
            fail = std::min(fail, n);
            return false;
        }
        if (p.red) {
            minRed = std::min(minRed, n);
            maxRed = std::max(maxRed, n);
        }
        return true;
    }

    // Looks at step `from` and, while no step fails, at kLook distinct times before
    // it (or after it, up to `last`), or fewer where the trace ends.
    void lookBefore(const TraceFactors& f, double from) {
        if (!look(f, from)) return;
        double n = firstOfTime(from);
        for (int k = 0; k < kLook && n > 0; ++k) {
            n = firstOfTime(stepBefore(n));
            if (!look(f, n)) return;
        }
    }
    void lookAfter(const TraceFactors& f, double from, double last) {
        if (!look(f, from)) return;
        double n = lastOfTime(from, last);
        for (int k = 0; k < kLook && n < last; ++k) {
            n = lastOfTime(stepAfter(n), last);
            if (!look(f, n)) return;
        }
    }
};

// The time tv (s) of the vertex of c1 t + c2 t² when it lies inside the trace, as
// a step; otherwise -1 (the ends of the trace are then its extremes). Where to
// look, not a value of the trace.
double vertexStep(double c1, double c2, double last) {
    if (c2 == 0) return -1;
    const double tv = -c1 / (2 * c2);
    if (!(tv > 0 && tv * 750 < last)) return -1;
    return std::round(tv * 750);
}

// Narrows lo < hi, where the red test differs, to two neighbouring steps; returns
// the red one. A failing step met on the way is recorded in `found`.
double bisect(const TraceFactors& f, double lo, double hi, bool redAtHi, Findings& found) {
    while (true) {
        const double mid = lo + std::floor((hi - lo) / 2);
        if (!(mid > lo && mid < hi)) return redAtHi ? hi : lo;
        const TracePoint p = pointAt(f, mid);
        if (!p.ok) {
            found.fail = std::min(found.fail, mid);
            return redAtHi ? hi : lo;
        }
        (p.red == redAtHi ? hi : lo) = mid;
    }
}

// From a red step, looks at earlier times until kScan of them in a row are not red;
// returns the first step of the earliest red time met.
double scanBack(const TraceFactors& f, double red, Findings& found) {
    red = firstOfTime(red);
    double n = red;
    for (int misses = 0; n > 0 && misses < kScan;) {
        n = firstOfTime(stepBefore(n));
        const TracePoint p = pointAt(f, n);
        if (!p.ok) {
            found.fail = std::min(found.fail, n);
            break;
        }
        if (p.red) {
            red = n;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return red;
}

// The same towards later times; returns the last step of the latest red time met.
double scanOn(const TraceFactors& f, double red, double last, Findings& found) {
    red = lastOfTime(red, last);
    double n = red;
    for (int misses = 0; n < last && misses < kScan;) {
        n = lastOfTime(stepAfter(n), last);
        const TracePoint p = pointAt(f, n);
        if (!p.ok) {
            found.fail = std::min(found.fail, n);
            break;
        }
        if (p.red) {
            red = n;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return red;
}

// The even subset of a long trace: kSubsetIntervals + 1 steps n_i = floor(i * last /
// kSubsetIntervals), from n_0 = 0 to n_M = last, strictly increasing since last >=
// kSubsetIntervals, walked in order. Exact in integers while last fits a double's
// integers: n_i = i q + floor(i r / M) with last = q M + r, kept as a running
// quotient and remainder (no counter exceeds last or M). Beyond 2^53, where every
// double is a whole number, the quotient is taken in double.
class SubsetWalk {
  public:
    static constexpr std::int64_t M = static_cast<std::int64_t>(kSubsetIntervals);

    explicit SubsetWalk(double last) : last_(last), integral_(last < 0x1p53) {
        if (integral_) {
            const auto l = static_cast<std::int64_t>(last);
            quotient_ = l / M;
            remainder_ = l % M;
        } else {
            step_ = last / static_cast<double>(M);
        }
    }

    bool done() const { return i_ > M; }
    double value() const { return value_; }

    // Writes the steps from the current one on while they are below `bound`, at
    // most `room` of them; returns how many.
    std::size_t take(double* out, std::size_t room, double bound) {
        std::size_t k = 0;
        for (; k < room && i_ <= M && value_ < bound; ++k) {
            out[k] = value_;
            next();
        }
        return k;
    }

    // Skips the current step.
    void next() {
        ++i_;
        if (i_ >= M) {
            value_ = last_;
        } else if (integral_) {
            whole_ += quotient_;
            part_ += remainder_;
            if (part_ >= M) {
                part_ -= M;
                ++whole_;
            }
            value_ = static_cast<double>(whole_);
        } else {
            value_ = std::floor(static_cast<double>(i_) * step_);
        }
    }

  private:
    double last_;
    bool integral_;
    std::int64_t quotient_ = 0, remainder_ = 0;  // last = quotient_ M + remainder_
    double step_ = 0;
    std::int64_t i_ = 0, whole_ = 0, part_ = 0;  // n_i = whole_, i r mod M = part_
    double value_ = 0;
};

// Draws the subset with the steps `inserts` (sorted) merged in, in increasing n, up
// to but not including the step `end`.
void drawSubset(const TraceFactors& f, double last, const std::array<double, 2>& inserts,
                std::size_t insertCount, double end, TraceSink& sink) {
    Batch batch;
    SubsetWalk walk(last);
    std::size_t next = 0;
    while (!walk.done() && walk.value() < end) {
        // Subset steps up to the next insert, then the insert unless the subset has it.
        const double bound = std::min(next < insertCount ? inserts[next] : kNone, end);
        batch.count += walk.take(batch.n.data() + batch.count, kBatch - batch.count, bound);
        if (batch.full()) batch.emit(f, sink);
        if (next < insertCount && !walk.done() && !(walk.value() < inserts[next])) {
            if (walk.value() != inserts[next] && inserts[next] < end) {
                batch.add(inserts[next]);
                if (batch.full()) batch.emit(f, sink);
            }
            ++next;
        }
    }
    batch.emit(f, sink);
}

// A trace of more than kMaxExactPoints points.
void traceSubset(const TraceFactors& f, double last, TraceSink& sink) {
    // Where the subset may pass between the points that matter: both ends (the
    // extremes of a coordinate without a vertex inside the trace), and the vertex of
    // y (the apex) and of x, each with the distinct times around it where rounding
    // scatters the red test. Every point there that the full trace would fail at, or
    // draw red, is met.
    Findings found;
    found.lookAfter(f, 0, last);
    found.lookBefore(f, last);
    if (const double apex = vertexStep(f.ry1, f.ry2, last); apex >= 0) {
        found.lookBefore(f, apex);
        found.lookAfter(f, apex, last);
    }
    // x matters only for an overflow, and only where its extreme c1² / (4 |c2|)
    // comes near the single range (2^127); elsewhere the ends are its extremes.
    if (const double turn = vertexStep(f.rx1, f.rx2, last);
        turn >= 0 && !(f.rx1 * f.rx1 / (4 * std::fabs(f.rx2)) < 0x1p120)) {
        found.lookBefore(f, turn);
        found.lookAfter(f, turn, last);
    }

    // The first and last red steps. y is a parabola in t, so the red test changes
    // once between a step that is not red and the outermost red one found (0 and
    // last are not red unless they are the outermost); a bisection finds where, and
    // a scan from there takes in the red points that rounding scatters beyond it.
    std::array<double, 2> reds{};
    std::size_t redCount = 0;
    if (found.fail == kNone && found.minRed <= found.maxRed) {
        double first = 0, lastRed = last;
        if (found.minRed > 0) {
            first = bisect(f, 0, found.minRed, true, found);
            if (found.fail == kNone) first = scanBack(f, first, found);
        }
        if (found.maxRed < last && found.fail == kNone) {
            lastRed = bisect(f, found.maxRed, last, false, found);
            if (found.fail == kNone) lastRed = scanOn(f, lastRed, last, found);
        }
        if (found.fail == kNone) {
            reds[redCount++] = first;
            if (lastRed != first) reds[redCount++] = lastRed;
        }
    }

    // One pass over the subset. It raises the failure of a subset step itself; a
    // failing step found above ends it there.
    drawSubset(f, last, reds, redCount, found.fail, sink);
    if (found.fail != kNone) raiseAt(f, found.fail);
}

}  // namespace

void traceSteps(const TraceFactors& factors, double pasos, TraceSink& sink) {
    if (!(pasos >= 0)) return;
    // A pasos beyond the double range (never made by the set-up) counts as the
    // largest double: the trace then fails where t leaves the single range.
    const double last = std::floor(std::min(pasos, DBL_MAX));
    if (last + 1 <= kMaxExactPoints) {
        traceAll(factors, last, sink);
    } else {
        traceSubset(factors, last, sink);
    }
}

}  // namespace plot
