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

// The motion a calculation solved, its coefficients as numbers, taken once its results
// are written: the acceleration boxes it stands for may change afterwards.
struct Motion {
    double rx0 = 0, rx1 = 0, rx2 = 0;  // x(t) = rx0 + rx1 t + rx2 t², m
    double ry0 = 0, ry1 = 0, ry2 = 0;  // y(t) = ry0 + ry1 t + ry2 t², m
    double vx0 = 0, vx1 = 0;           // vx(t) = vx0 + vx1 t, m/s
    double vy0 = 0, vy1 = 0;           // vy(t) = vy0 + vy1 t, m/s
    double flight = 0;                 // the flight time chosen, s
    double apex = 0;                   // tmax, the time of the greatest height, s
};
// The motion of `e` after writeResults.
Motion motionOf(const EstadoCalculo& e);

// Where the body is at a time, and how fast it goes.
struct MotionPoint {
    double t = 0, x = 0, y = 0, vx = 0, vy = 0;
    // √(vy·vy + vx·vx) of the components as their 15-digit texts read back, as
    // txtmodulo takes the speed at the impact.
    double speed = 0;
};
// The motion at `t`, each value by the same operations in the same order as the
// result boxes: at the flight time x is txtalcance's, vx and vy txtvimpactox's and
// txtvimpactoy's, the speed txtmodulo's; y at the apex is txtaltura's. Fails with an
// overflow where a value leaves the double range.
MotionPoint motionAt(const Motion& m, double t);

}  // namespace calc
