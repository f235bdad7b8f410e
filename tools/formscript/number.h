// The number printer of formscript's dumps: a double in the shortest form that
// reads back as the same double.
#pragma once

#include <string>

namespace formscript {

// With a decimal point: "15.000000000000027", "0.0", "-0.0", "1e+16", "inf".
std::string shortest(double x);

}  // namespace formscript
