// The checked arithmetic of the calculation.
//
// Every operation of the calculation goes through here, one operation at a time,
// so that a result the number type cannot hold becomes a `Failure` of the right
// kind at the step where it happens:
//   - a non-finite result is an overflow;
//   - a division by 0 is a division by zero (0 / 0 included);
//   - the square root of a negative number is an invalid argument;
//   - a double beyond the single-precision range, where a single is needed, is an
//     overflow.
// The functions are inline: the trace calls some of them per point.
//
// sin, cos and atan are glibc's double-precision functions built from source into
// every build (balistra::libm), never the platform's: a browser's C library rounds
// them differently in the last bit, which can change the 15th digit of a result.
// sqrt is correctly rounded on every platform, and pow is one and the same code in
// glibc and in the browser's C library (musl); the table test of the math
// functions holds all five to the same bits in both builds.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include <glibc_libm.h>

#include "report/failure.h"

namespace checked {

inline double finite(double r) {
    if (!std::isfinite(r)) report::fail(report::FailureKind::Overflow);
    return r;
}

inline double add(double a, double b) {
    return finite(a + b);
}
inline double sub(double a, double b) {
    return finite(a - b);
}
inline double mul(double a, double b) {
    return finite(a * b);
}
inline double div(double a, double b) {
    if (b == 0.0) report::fail(report::FailureKind::DivisionByZero);
    return finite(a / b);
}
inline double neg(double a) {
    return -a;
}
inline double sqrt(double a) {
    if (a < 0.0) report::fail(report::FailureKind::InvalidArgument);
    return std::sqrt(a);
}
inline double sin(double a) {
    return finite(glibc_sin(a));
}
inline double cos(double a) {
    return finite(glibc_cos(a));
}
inline double atan(double a) {
    return glibc_atan(a);
}
// x to the power 2 through the power function, as the component conversion squares.
inline double pow2(double a) {
    return finite(std::pow(a, 2.0));
}

// Rounds to single precision; a value that does not fit is an overflow.
// 0x1.ffffffp127 is the largest float plus half its last step: from there on a
// double rounds to infinity.
inline float single(double a) {
    if (!(std::fabs(a) < 0x1.ffffffp127)) report::fail(report::FailureKind::Overflow);
    return static_cast<float>(a);
}

// Reads the number of a text typed with the decimal comma: a text that is no
// number is a type mismatch, one beyond the double range an overflow.
double number(std::string_view text);

// The text of a number for a box that is read back as a number: at the very top
// of the double range the 15-digit text rounds beyond it and would not read, so
// that is an overflow too.
std::string text(double value);

}  // namespace checked
