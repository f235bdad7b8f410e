#include "plot/plot.h"

#include <cassert>
#include <cstddef>
#include <string>

#include "numtext/numtext.h"
#include "plot/trace.h"
#include "report/checked.h"

namespace plot {

using checked::add;
using checked::div;
using checked::mul;
using checked::sub;

namespace {

// The height extent of the plot for a greatest height h: (h + 5) + h / 100, m.
double heightExtent(double h) {
    const double raised = add(h, 5.0);
    const double margin = div(h, 100.0);
    return add(raised, margin);
}

// Puts the trace's points into the surface.
class SurfaceSink final : public TraceSink {
  public:
    explicit SurfaceSink(Surface& dibu) : dibu_(dibu) {}
    void draw(const TraceBatch& batch) override {
        dibu_.PSetMany(batch.x, batch.y, batch.red, batch.count);
    }

  private:
    Surface& dibu_;
};

}  // namespace

void setUpPlot(window::Controls& c, window::EstadoCalculo& e, Surface& dibu) {
    dibu.DrawWidth = 1;
    dibu.ScaleMode = 0;
    dibu.setScaleHeight(heightExtent(checked::number(c.txtaltura.Text)));
    const double reach = checked::number(c.txtalcance.Text);
    dibu.setScaleWidth(sub(reach, e.rx0.num()));
    e.pasos = mul(checked::number(c.txtvuelo.Text), 750.0);
    dibu.Cls();
    // The labels use the unrounded extent, and read their box anew each time.
    for (std::size_t j = 0; j < c.lblx.size(); ++j) {
        const double extent = heightExtent(checked::number(c.txtaltura.Text));
        const double height = mul(div(extent, 14.0), static_cast<double>(j + 1));
        c.lblx[j].Caption = numtext::format(height, numtext::Pattern::Axis);
    }
    for (std::size_t k = 0; k < c.blbt.size(); ++k) {
        const double flight = checked::number(c.txtvuelo.Text);
        const double time = mul(div(flight, 13.0), static_cast<double>(k + 1));
        c.blbt[k].Caption = numtext::format(time, numtext::Pattern::Axis);
    }
}

TraceRecord drawTrace(const window::Controls& c, const window::EstadoCalculo& e, Surface& dibu,
                      const TraceBudget& budget) {
    // The set-up has counted the steps of this flight.
    assert(e.pasos.number());
    const double pasos = e.pasos.num();
    // With pasos < 0 the loop ends before its first point: nothing is read.
    if (!(pasos >= 0)) return {};
    // The greatest height (for the apex band) and the scale are read once: the box
    // is locked and nothing runs during the loop that could change them.
    TraceFactors f;
    const double h = checked::number(c.txtaltura.Text);
    f.band = add(div(h, 100.0), 5.01);
    f.scaleHeight = dibu.ScaleHeight();
    f.ry0 = e.ry0.num();
    f.ry1 = e.ry1.num();
    f.ry2 = e.ry2.num();
    f.rx1 = e.rx1.num();
    f.rx2 = e.rx2.num();
    SurfaceSink sink(dibu);
    traceSteps(f, pasos, sink, budget);
    return {f, pasos, budget};
}

void replayTrace(const TraceRecord& trace, TraceSink& sink) {
    traceSteps(trace.factors, trace.pasos, sink, trace.budget);
}

Surface traceAtRatio(const Surface& dibu, const TraceRecord& trace, double ratio) {
    Surface drawn = dibu;
    drawn.setDeviceRatio(1);  // no block copy of the old drawing at the new ratio
    drawn.Cls();
    drawn.setDeviceRatio(ratio);
    SurfaceSink sink(drawn);
    replayTrace(trace, sink);
    return drawn;
}

void showPointer(window::Controls& c, const Surface& dibu, float x, float y) {
    try {
        const double position = add(checked::number(c.txtrx0.Text), x);
        const float height = checked::single(sub(dibu.ScaleHeight(), y));
        c.lblmouse.Caption = "Posición: " + numtext::format(position, numtext::Pattern::Readout) +
                             "  ,  " + numtext::format(height, numtext::Pattern::Readout);
    } catch (const report::Failure&) {
        // txtrx0 holds a number still being typed, or the position is beyond range:
        // the readout keeps its last caption until the next move that reads.
    }
}

}  // namespace plot
