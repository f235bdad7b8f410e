// The planner of a long flight: a trace of more than kMaxExactPoints points draws an
// even subset of its steps, with both ends and its first and last red step, found by
// searches around the places where they can lie (plot/trace.h).
#pragma once

#include "plot/trace.h"

namespace plot::subset {

// Draws the subset of the steps 0 to last (last + 1 > kMaxExactPoints); fails where
// the full trace would.
void traceSubset(const TraceFactors& f, double last, TraceSink& sink);

}  // namespace plot::subset
