// The plot steps of the window: the set-up that scales the box and writes the axis
// labels, the trace of the trajectory, and the pointer readout.
#pragma once

#include "calc/estado.h"
#include "plot/surface.h"
#include "window/controls.h"

namespace plot {

// Scales the surface to the greatest height and the reach shown in the result
// boxes, sets `pasos`, erases the drawing and writes the axis labels.
void Prepara(window::Controls& c, calc::EstadoCalculo& e, Surface& dibu);

// Draws the trajectory, 750 points per second of flight.
void Traza(const window::Controls& c, calc::EstadoCalculo& e, Surface& dibu);

// The pointer at user coordinates x, y over the box: shows the position under it
// in lblmouse.
void Dibu_MouseMove(window::Controls& c, const Surface& dibu, float x, float y);

}  // namespace plot
