#include "plot/trace_subset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "plot/trace_kernel.h"

namespace plot::subset {

namespace {

using kernel::Batch;
using kernel::pointAt;
using kernel::raiseAt;
using kernel::TracePoint;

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

// The direction in which a search walks the steps of a trace: back towards step 0
// (on the first step of each time) or on towards `last` (on the last step of each).
struct Direction {
    bool forward;
    double last;

    // The step of n's time that a walk this way stands on.
    double align(double n) const { return forward ? lastOfTime(n, last) : firstOfTime(n); }
    // The step of the next time this way.
    double next(double n) const { return align(forward ? stepAfter(n) : stepBefore(n)); }
    // Whether the trace goes on beyond n this way.
    bool more(double n) const { return forward ? n < last : n > 0; }
};

// The budget's searchTimes (kSearchTimes for the window) sets how far the searches
// look: kLook = searchTimes distinct times on each side of the vertex and before the
// end of the trace, kScan = 2 searchTimes beyond the last red point a scan found.
//
// Why the window's are enough: near the apex the red test is no clean cut: t2, rounded to single
// precision, moves y by up to |ry2| t² 2^-24, which for long flights is more than the 0.01 m of the
// band, so red points come scattered over the times where the parabola lies within that of the
// threshold. Where the threshold touches the apex that stretch is widest: |t - tv| < sqrt(2^-23) t,
// at most 5800 distinct singles on each side (its width scales with the time's own resolution). A
// search starting anywhere inside it therefore sees every red point within 2 x 5800 times: kScan =
// 2^14 is more, and kLook = 2^13 reaches beyond the 5800 of that stretch.
static_assert(kSearchTimes == 1 << 13);

// What the searches of a long trace have found so far.
struct Findings {
    int times;                               // kLook: distinct times a search looks at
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

    // Looks at step `from` and, while no step fails, at kLook distinct times beyond
    // it in one direction, or fewer where the trace ends.
    void lookFrom(const TraceFactors& f, double from, Direction way) {
        if (!look(f, from)) return;
        double n = way.align(from);
        for (int k = 0; k < times && way.more(n); ++k) {
            n = way.next(n);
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

// From a red step, looks at further times in one direction until kScan of them in a
// row are not red; returns the outermost red step met (the first step of its time
// going back, the last going on).
double scan(const TraceFactors& f, double red, Direction way, Findings& found) {
    const int limit = 2 * found.times;  // kScan
    red = way.align(red);
    double n = red;
    for (int misses = 0; way.more(n) && misses < limit;) {
        n = way.next(n);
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

// The even subset of a long trace: M + 1 steps n_i = floor(i * last / M) (M the
// budget's intervals), from n_0 = 0 to n_M = last, strictly increasing since last >=
// M, walked in order. Exact in integers while last fits a double's
// integers: n_i = i q + floor(i r / M) with last = q M + r, kept as a running
// quotient and remainder (no counter exceeds last or M). Beyond 2^53, where every
// double is a whole number, the quotient is taken in double.
class SubsetWalk {
  public:
    SubsetWalk(double last, std::uint64_t intervals)
        : M(static_cast<std::int64_t>(intervals)), last_(last), integral_(last < 0x1p53) {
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
    std::int64_t M;
    double last_;
    bool integral_;
    std::int64_t quotient_ = 0, remainder_ = 0;  // last = quotient_ M + remainder_
    double step_ = 0;
    std::int64_t i_ = 0, whole_ = 0, part_ = 0;  // n_i = whole_, i r mod M = part_
    double value_ = 0;
};

// Draws the subset with the steps `inserts` (sorted) merged in, in increasing n, up
// to but not including the step `end`.
void drawSubset(const TraceFactors& f, double last, std::uint64_t intervals,
                const std::array<double, 2>& inserts, std::size_t insertCount, double end,
                TraceSink& sink) {
    Batch batch;
    SubsetWalk walk(last, intervals);
    std::size_t next = 0;
    while (!walk.done() && walk.value() < end) {
        // Subset steps up to the next insert, then the insert unless the subset has it.
        const double bound = std::min(next < insertCount ? inserts[next] : kNone, end);
        batch.grow(walk.take(batch.room(), batch.roomLeft(), bound));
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

}  // namespace

void traceSubset(const TraceFactors& f, double last, const TraceBudget& budget, TraceSink& sink) {
    // Where the subset may pass between the points that matter: both ends (the
    // extremes of a coordinate without a vertex inside the trace), and the vertex of
    // y (the apex) and of x, each with the distinct times around it where rounding
    // scatters the red test. Every point there that the full trace would fail at, or
    // draw red, is met.
    const Direction back{false, last}, onward{true, last};
    Findings found{budget.searchTimes};
    found.lookFrom(f, 0, onward);
    found.lookFrom(f, last, back);
    if (const double apex = vertexStep(f.ry1, f.ry2, last); apex >= 0) {
        found.lookFrom(f, apex, back);
        found.lookFrom(f, apex, onward);
    }
    // x matters only for an overflow, and only where its extreme c1² / (4 |c2|)
    // comes near the single range (2^127); elsewhere the ends are its extremes.
    if (const double turn = vertexStep(f.rx1, f.rx2, last);
        turn >= 0 && !(f.rx1 * f.rx1 / (4 * std::fabs(f.rx2)) < 0x1p120)) {
        found.lookFrom(f, turn, back);
        found.lookFrom(f, turn, onward);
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
            if (found.fail == kNone) first = scan(f, first, back, found);
        }
        if (found.maxRed < last && found.fail == kNone) {
            lastRed = bisect(f, found.maxRed, last, false, found);
            if (found.fail == kNone) lastRed = scan(f, lastRed, onward, found);
        }
        if (found.fail == kNone) {
            reds[redCount++] = first;
            if (lastRed != first) reds[redCount++] = lastRed;
        }
    }

    // One pass over the subset. It raises the failure of a subset step itself; a
    // failing step found above ends it there.
    drawSubset(f, last, budget.subsetIntervals, reds, redCount, found.fail, sink);
    if (found.fail != kNone) raiseAt(f, found.fail);
}

}  // namespace plot::subset
