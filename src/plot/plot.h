// The plot steps of the window: the set-up that scales the box and writes the axis
// labels, the trace of the trajectory, and the pointer readout.
#pragma once

#include "controls/controls.h"
#include "controls/estado.h"
#include "plot/surface.h"
#include "plot/trace.h"

namespace plot {

// Scales the surface to the greatest height and the reach shown in the result
// boxes (their texts, as rounded there), sets `pasos` to 750 steps per second of
// flight, erases the drawing and writes the fourteen height labels lblx and the
// thirteen time labels blbt. A failing step leaves the steps before it done: a
// width of 0 fails after the new ScaleHeight is set. Fails with a type mismatch
// on a result text that is no number, with an invalid property value on an
// extent of 0 and with an overflow on an extent beyond the single range.
void setUpPlot(window::Controls& c, window::EstadoCalculo& e, Surface& dibu);

// What a trace drew from: enough to go over its points again, exactly.
struct TraceRecord {
    TraceFactors factors;
    double pasos = -1;  // no points
    TraceBudget budget;
};

// Draws the trajectory, 750 points per second of flight, from n = 0 while
// n <= pasos; the points within the apex band in red. A trace of more than
// 3,000,000 points draws an even subset of them with its ends and its first and
// last red point (plot/trace.h; `budget` sets those counts, the window's by default).
// Fails with an overflow where a value leaves the single range, after drawing the
// points before it.
TraceRecord drawTrace(const window::Controls& c, const window::EstadoCalculo& e, Surface& dibu,
                      const TraceBudget& budget = {});
// Hands the points of a trace that was drawn without a failure to `sink` again,
// the same points in the same order.
void replayTrace(const TraceRecord& trace, TraceSink& sink);
// The trace drawn again, as a screen at a device pixel ratio of `ratio` shows it: a
// surface with the scale of `dibu`, erased, whose device raster at `ratio` gets the
// trace's points at their own device pixels (a picture of the plot at a resolution
// other than the screen's). `dibu` itself is left as it is.
Surface traceAtRatio(const Surface& dibu, const TraceRecord& trace, double ratio);

// The pointer at user coordinates x, y over the box: shows in lblmouse the
// position under it in metres, the x position counted from the start typed in
// txtrx0. While txtrx0 does not read as a number (a number being typed: "", "-")
// or the readout would overflow, the caption stays as it is. Never fails.
void showPointer(window::Controls& c, const Surface& dibu, float x, float y);

}  // namespace plot
