#include "plot/trace_kernel.h"

#include <algorithm>
#include <cmath>

#include "report/checked.h"

namespace plot::kernel {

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

}  // namespace

TracePoint pointAt(const TraceFactors& f, double n) {
    const Values v = pointValues(f, n);
    if (v.code == 0) return {0, 0, false, false};
    return {static_cast<float>(v.x), static_cast<float>(v.y), v.code == 2, true};
}

void raiseAt(const TraceFactors& f, double n) {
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

namespace {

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

}  // namespace

std::size_t Batch::evaluate(const TraceFactors& f) {
    std::fill(n.begin() + static_cast<std::ptrdiff_t>(count), n.end(), n[count - 1]);
    if (compute(f, n.data(), x.data(), y.data(), code.data(), red.data()) == kBatch) return count;
    const auto end = code.begin() + static_cast<std::ptrdiff_t>(count);
    return static_cast<std::size_t>(std::find(code.begin(), end, 0.0) - code.begin());
}

void Batch::emit(const TraceFactors& f, TraceSink& sink) {
    if (count == 0) return;
    const std::size_t good = evaluate(f);
    if (good > 0) sink.draw({n.data(), x.data(), y.data(), red.data(), good});
    if (good < count) raiseAt(f, n[good]);
    count = 0;
}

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

}  // namespace plot::kernel
