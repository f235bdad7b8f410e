#include "plot/trace.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

#include "plot/trace_kernel.h"
#include "plot/trace_subset.h"

namespace plot {

namespace {

#ifndef NDEBUG
// In the checking builds, between the trace and its sink: every point handed on is a
// step of this trace, from 0 up to the last in increasing order, never more of them
// than a trace draws.
class CheckedSink final : public TraceSink {
  public:
    CheckedSink(TraceSink& sink, double last) : sink_(sink), last_(last) {}
    void draw(const TraceBatch& batch) override {
        assert(batch.count > 0 && batch.n && batch.x && batch.y && batch.red);
        for (std::size_t i = 0; i < batch.count; ++i) {
            const double n = batch.n[i];
            assert(n == std::floor(n) && n <= last_);
            assert(drawn_ == 0 ? n == 0 : n > previous_);
            assert(batch.red[i] <= 1);
            previous_ = n;
            ++drawn_;
        }
        assert(drawn_ <= kMaxTracePoints);
        sink_.draw(batch);
    }

  private:
    TraceSink& sink_;
    double last_;
    double previous_ = 0;
    std::uint64_t drawn_ = 0;
};
#endif

}  // namespace

void traceSteps(const TraceFactors& factors, double pasos, TraceSink& sink,
                const TraceBudget& budget) {
    assert(budget.subsetIntervals >= 1 &&
           static_cast<double>(budget.subsetIntervals) < budget.exactPoints);
    assert(budget.searchTimes >= 1 && budget.searchTimes <= kSearchTimes);
    if (!(pasos >= 0)) return;
    // A pasos beyond the double range (never made by the set-up) counts as the
    // largest double: the trace then fails where t leaves the single range.
    const double last = std::floor(std::min(pasos, DBL_MAX));
#ifndef NDEBUG
    CheckedSink checked(sink, last);
    TraceSink& out = checked;
#else
    TraceSink& out = sink;
#endif
    if (last + 1 <= budget.exactPoints) {
        kernel::traceAll(factors, last, out);
    } else {
        subset::traceSubset(factors, last, budget, out);
    }
}

}  // namespace plot
