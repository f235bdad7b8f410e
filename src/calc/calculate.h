// The calculation steps of the Calculate command, between its trap and the plot.
#pragma once

#include "controls/controls.h"
#include "controls/estado.h"

namespace calc {

using window::EstadoCalculo;

// Writes the default text of its control row into every empty box that has one
// ("0", or "1" for txtsin). Only the empty text counts as empty.
void applyDefaults(window::Controls& c);

// Derives the launch coefficients from the boxes into `e`: the angle, the position
// and acceleration coefficients, and the initial velocity from the speed (speed
// mode) or from the typed components (components mode).
void deriveCoefficients(window::Controls& c, EstadoCalculo& e);

// Writes the position and velocity vectors as polynomials in t into txtrfinal and
// txtvfinal.
void writeEquations(window::Controls& c, const EstadoCalculo& e);

// Solves y(t) = 0, chooses the flight time and writes the seven result boxes; leaves
// t1, t2 and tmax in `e`.
void writeResults(window::Controls& c, EstadoCalculo& e);

}  // namespace calc
