#include "plot/trace.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

#include "plot/trace_kernel.h"
#include "plot/trace_subset.h"

namespace plot {

void traceSteps(const TraceFactors& factors, double pasos, TraceSink& sink,
                const TraceBudget& budget) {
    assert(budget.subsetIntervals >= 1 &&
           static_cast<double>(budget.subsetIntervals) < budget.exactPoints);
    assert(budget.searchTimes >= 1 && budget.searchTimes <= kSearchTimes);
    if (!(pasos >= 0)) return;
    // A pasos beyond the double range (never made by the set-up) counts as the
    // largest double: the trace then fails where t leaves the single range.
    const double last = std::floor(std::min(pasos, DBL_MAX));
    if (last + 1 <= budget.exactPoints) {
        kernel::traceAll(factors, last, sink);
    } else {
        subset::traceSubset(factors, last, budget, sink);
    }
}

}  // namespace plot
