// Constants the window's handlers share.
#pragma once

namespace window {

// 3.14159265358979: the 15-digit pi with which degrees and radians are converted, in the
// calculation and in the component conversion alike (not the double closest to pi).
inline constexpr double kPi = 3.14159265358979;

}  // namespace window
