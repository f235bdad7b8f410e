// Any bytes as one flight for the trace at full scale, with the window's own point
// budget: its factors and its steps from a table of awkward values (or raw doubles).
// The trace hands its points over in increasing n, from n = 0, never more of them
// than the most a trace draws; when it does not fail it ends at the last step, and
// when it fails, the failure is an overflow. The script fuzzer traces with a small
// budget; the flights of millions of points are this target's.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plot/trace.h"
#include "report/failure.h"

namespace {

const double kValues[] = {0,     1,       -1,     0.5,    3,       15,     -4.9,
                          -9.8,  25.98,   30,     1000,   1e5,     -1e5,   1e18,
                          -1e18, 1e36,    -1e36,  3.4e38, -3.5e38, 1e300,  -1e300,
                          1e307, 1.7e308, 1e-300, 49.43,  5.5,     -0.001, 4e-6};
const double kPasos[] = {-1,  0,     1,   4370.6, 2999999, 3000000, 3000001, 4e6,
                         1e7, 2.5e7, 1e9, 1e12,   9e15,    1e18,    1.7e308, NAN};

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned next() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A value of the table, or (one time in eight) the next eight bytes as a double.
    template <std::size_t N>
    double value(const double (&table)[N]) {
        const unsigned b = next();
        if (b % 8 != 7) return table[(b / 8) % N];
        double d = 0;
        unsigned char raw[sizeof d];
        for (unsigned char& r : raw) r = static_cast<unsigned char>(next());
        std::memcpy(&d, raw, sizeof d);
        return d;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

[[noreturn]] void fail(const char* what, double pasos) {
    std::fprintf(stderr, "trace of pasos %.17g: %s\n", pasos, what);
    std::abort();
}

class Checker final : public plot::TraceSink {
  public:
    void draw(const plot::TraceBatch& batch) override {
        for (std::size_t i = 0; i < batch.count; ++i) {
            const double n = batch.n[i];
            if (points == 0 ? n != 0 : !(n > last)) ordered = false;
            last = n;
            ++points;
        }
    }
    std::uint64_t points = 0;
    double last = -1;
    bool ordered = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes b(data, size);
    plot::TraceFactors f;
    f.rx1 = b.value(kValues);
    f.rx2 = b.value(kValues);
    f.ry0 = b.value(kValues);
    f.ry1 = b.value(kValues);
    f.ry2 = b.value(kValues);
    // The set-up's ScaleHeight is a single-precision value; the band is h / 100 + 5.01.
    const double height = b.value(kValues);
    f.scaleHeight = std::fabs(height) <= FLT_MAX ? static_cast<float>(height) : FLT_MAX;
    f.band = b.value(kValues);
    const double pasos = b.value(kPasos);

    Checker sink;
    bool failed = false;
    try {
        plot::traceSteps(f, pasos, sink);
    } catch (const report::Failure& failure) {
        if (failure.kind() != report::FailureKind::Overflow)
            fail("failed other than by overflow", pasos);
        failed = true;
    }
    if (!sink.ordered) fail("points out of order", pasos);
    if (sink.points > plot::kMaxTracePoints) fail("more points than a trace draws", pasos);
    if (!failed && pasos >= 0 && sink.last != std::floor(std::fmin(pasos, 1.7976931348623157e308)))
        fail("did not end at the last step", pasos);
    if (!(pasos >= 0) && sink.points != 0) fail("points for a negative pasos", pasos);
    return 0;
}
