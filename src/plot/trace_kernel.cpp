#include "plot/trace_kernel.h"

#include <algorithm>
#include <cmath>

#include "report/checked.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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
    // Each operand in a statement of its own, left before right: a call's arguments are
    // read in an order C++ leaves to the compiler.
    const double ry1t = mul(f.ry1, t);
    const double lin = add(f.ry0, ry1t);
    const double ry2t2 = mul(f.ry2, t2);
    const double y = add(lin, ry2t2);
    const double below = sub(f.scaleHeight, y);
    const double rx1t = mul(f.rx1, t);
    const double rx2t2 = mul(f.rx2, t2);
    single(add(rx1t, rx2t2));
    single(below);
    // Not reached while pointAt's test agrees with the checked steps.
    report::fail(report::FailureKind::Overflow);
}

namespace {

#if defined(__wasm_simd128__)

// WebAssembly: the loops below, four steps at a time in explicit SIMD. The compiler
// vectorises the first loop too, but turns each rounding of a pair of doubles to
// single precision into lane-by-lane code, and converts each code to an integer
// alone (several instructions and two branches in an engine); here each is one
// instruction for all lanes. Every lane takes the same IEEE operations, in the same
// order, as pointValues: the same bits (the plot's tests run in both builds).
struct Lanes {
    v128_t x, below, code;
};

// The compiler sees through a rounding widened again and splits it into lanes; an
// empty asm statement hides the single-precision value from it.
inline v128_t opaque(v128_t v) {
    __asm__("" : "+r"(v));
    return v;
}

// Each double rounded to single precision and widened back (exact).
inline v128_t single(v128_t d) {
    return wasm_f64x2_promote_low_f32x4(opaque(wasm_f32x4_demote_f64x2_zero(d)));
}

inline Lanes pointLanes(const TraceFactors& f, v128_t n) {
    const v128_t t = single(wasm_f64x2_div(n, wasm_f64x2_splat(750.0)));
    const v128_t t2 = single(wasm_f64x2_mul(t, t));
    const v128_t y = wasm_f64x2_add(
        wasm_f64x2_add(wasm_f64x2_splat(f.ry0), wasm_f64x2_mul(wasm_f64x2_splat(f.ry1), t)),
        wasm_f64x2_mul(wasm_f64x2_splat(f.ry2), t2));
    const v128_t below = wasm_f64x2_sub(wasm_f64x2_splat(f.scaleHeight), y);
    const v128_t x = wasm_f64x2_add(wasm_f64x2_mul(wasm_f64x2_splat(f.rx1), t),
                                    wasm_f64x2_mul(wasm_f64x2_splat(f.rx2), t2));
    const v128_t limit = wasm_f64x2_splat(kSingleLimit);
    const v128_t colour = wasm_v128_bitselect(wasm_f64x2_splat(2.0), wasm_f64x2_splat(1.0),
                                              wasm_f64x2_lt(below, wasm_f64x2_splat(f.band)));
    const v128_t ok = wasm_v128_and(wasm_f64x2_lt(wasm_f64x2_abs(x), limit),
                                    wasm_f64x2_lt(wasm_f64x2_abs(below), limit));
    return {x, below, wasm_v128_and(colour, ok)};  // 0.0 where not ok
}

// The singles of two pairs of doubles, as four lanes.
inline v128_t singles(v128_t a, v128_t b) {
    return wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(a), wasm_f32x4_demote_f64x2_zero(b), 0,
                              1, 4, 5);
}

#endif

// The points of the steps n[0 .. kBatch - 1]: the hot loop of the trace. Returns
// how many of them are ok. Kept out of line, with its arrays as parameters:
// inlined into its callers, GCC at -O2 no longer vectorises it.
[[gnu::noinline]] std::size_t compute(const TraceFactors& f, const double* __restrict n,
                                      float* __restrict xs, float* __restrict ys,
                                      double* __restrict code, std::uint8_t* __restrict red) {
#if defined(__wasm_simd128__)
    // With the second loop below in the same pass: c = the code as an integer.
    static_assert(kBatch % 4 == 0);
    v128_t good = wasm_i32x4_splat(0);
    for (std::size_t i = 0; i < kBatch; i += 4) {
        const Lanes a = pointLanes(f, wasm_v128_load(n + i));
        const Lanes b = pointLanes(f, wasm_v128_load(n + i + 2));
        wasm_v128_store(xs + i, singles(a.x, b.x));
        wasm_v128_store(ys + i, singles(a.below, b.below));
        wasm_v128_store(code + i, a.code);
        wasm_v128_store(code + i + 2, b.code);
        const v128_t c = wasm_i32x4_shuffle(wasm_i32x4_trunc_sat_f64x2_zero(a.code),
                                            wasm_i32x4_trunc_sat_f64x2_zero(b.code), 0, 1, 4, 5);
        const v128_t half = wasm_i32x4_shr(c, 1);  // 0, 0, 1: fits a byte
        const v128_t bytes = wasm_u8x16_narrow_i16x8(wasm_i16x8_narrow_i32x4(half, half), half);
        wasm_v128_store32_lane(red + i, bytes, 0);
        good = wasm_i32x4_add(good, wasm_i32x4_shr(wasm_i32x4_add(c, wasm_i32x4_splat(1)), 1));
    }
    return static_cast<std::size_t>(
        wasm_i32x4_extract_lane(good, 0) + wasm_i32x4_extract_lane(good, 1) +
        wasm_i32x4_extract_lane(good, 2) + wasm_i32x4_extract_lane(good, 3));
#else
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
#endif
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
    // The steps are counted in 32 bits: a full trace is never longer than that.
    assert(last >= 0 && last + 1 <= kMaxExactPoints);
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
