#include "plot/plot.h"

namespace plot {

void Prepara(window::Controls&, calc::EstadoCalculo&, Surface&) {}

void Traza(const window::Controls&, calc::EstadoCalculo&, Surface&) {}

void Dibu_MouseMove(window::Controls&, const Surface&, float, float) {}

}  // namespace plot
