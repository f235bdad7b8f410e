// The exact trace: each point computed as the trace's steps say (plot/trace.h), a batch
// at a time in a loop that vectorises, and the checked arithmetic raising the failure of
// the first point that fails. Used by the trace and by the planner of long flights.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "plot/trace.h"

namespace plot::kernel {

// One point as the planner of a long flight looks at it.
struct TracePoint {
    float x, y;
    bool red;
    bool ok;  // false where the checked arithmetic would fail (x and y are then 0)
};

// The point of step n.
TracePoint pointAt(const TraceFactors& f, double n);

// The point of step n through the checked arithmetic, one operation at a time, for a
// step that pointAt found failing: raises the failure there.
[[noreturn]] void raiseAt(const TraceFactors& f, double n);

// Points per batch. The loops always run over the whole batch, with a fixed trip
// count, so that they vectorise without a scalar tail; a short batch repeats its
// last n.
inline constexpr std::size_t kBatch = 512;

// Steps gathered for one pass of the hot loop, then drawn.
class Batch {
  public:
    bool full() const { return count == kBatch; }
    void add(double value) {
        assert(count < kBatch && (count == 0 || n[count - 1] < value));
        n[count++] = value;
    }
    // Appends steps from `walk` (see trace_subset.cpp) into the room left.
    double* room() { return n.data() + count; }
    std::size_t roomLeft() const { return kBatch - count; }
    void grow(std::size_t added) {
        assert(added <= roomLeft());
        count += added;
    }

    // Draws the gathered points up to the first failing one, then raises its
    // failure; empties the batch.
    void emit(const TraceFactors& f, TraceSink& sink);

  private:
    friend void traceAll(const TraceFactors& f, double last, TraceSink& sink);
    // Computes the points; returns how many lead before the first failing one.
    std::size_t evaluate(const TraceFactors& f);

    std::array<double, kBatch> n;
    std::array<float, kBatch> x, y;
    std::array<double, kBatch> code;  // 0: the point fails, 1: black, 2: red
    std::array<std::uint8_t, kBatch> red;
    std::size_t count = 0;
};

// Every point, n = 0 to last (last + 1 <= kMaxExactPoints).
void traceAll(const TraceFactors& f, double last, TraceSink& sink);

}  // namespace plot::kernel
