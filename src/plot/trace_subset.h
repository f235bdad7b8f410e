// The planner of a long flight: a trace of more than its budget's exact points draws
// an even subset of its steps, with both ends and its first and last red step, found by
// searches around the places where they can lie (plot/trace.h).
#pragma once

#include "plot/trace.h"

namespace plot::subset {

// Draws the subset of the budget's intervals + 1 steps of the steps 0 to last (last >=
// intervals), with the first and last red steps; fails where the full trace would.
void traceSubset(const TraceFactors& f, double last, const TraceBudget& budget, TraceSink& sink);

}  // namespace plot::subset
