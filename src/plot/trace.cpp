#include "plot/trace.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "plot/trace_kernel.h"
#include "plot/trace_subset.h"

namespace plot {

void traceSteps(const TraceFactors& factors, double pasos, TraceSink& sink) {
    if (!(pasos >= 0)) return;
    // A pasos beyond the double range (never made by the set-up) counts as the
    // largest double: the trace then fails where t leaves the single range.
    const double last = std::floor(std::min(pasos, DBL_MAX));
    if (last + 1 <= kMaxExactPoints) {
        kernel::traceAll(factors, last, sink);
    } else {
        subset::traceSubset(factors, last, sink);
    }
}

}  // namespace plot
