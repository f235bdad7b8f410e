// Number text as the user sees and types it: decimal comma, at most 15 significant digits.
//
// Everything here is independent of the process locale (C and C++) and of the platform's C
// library: digits are read by fast_float and written by {fmt} (never with a locale), in every
// build, so a comma locale, a dot locale or the "C" locale, natively or in WebAssembly, all give
// the same texts and the same doubles.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace numtext {

enum class ReadStatus {
    Ok,
    TypeMismatch,  // the text is not a number in the accepted form
    Overflow,      // a well-formed number whose magnitude is beyond the double range
};

struct ReadResult {
    double value = 0.0;  // meaningful only when status is Ok
    ReadStatus status = ReadStatus::Ok;
};

// Reads a number typed with the decimal comma. Never throws.
//
// Accepted form, covering the whole text (no blanks, no '.'): an optional '+' or '-', digits with
// at most one ',' and at least one digit in total, then optionally 'E' or 'e', an optional sign and
// at least one digit. The value is the correctly rounded double of that decimal. A magnitude too
// small for a double reads as zero of the same sign (not a failure).
ReadResult read(std::string_view text);

// The text of a finite number: rounded half away from zero to 15 significant digits, decimal
// comma, no trailing zeros. Fixed notation when 1E-4 <= |rounded| < 1E15, otherwise mantissa and
// exponent ("1,5E-05", "1E+308"). Zero (of either sign) writes "0".
// Precondition: x is finite.
std::string write(double x);
// Appends write(x) to `out`, with `point` as the decimal mark (',' gives write's text; '.' the
// same digits with a decimal point, for files read with the point).
void append(std::string& out, double x, char point = ',');
// The same text written at `out`, which has room for kMaxTextLength characters; returns
// the end of the text.
inline constexpr std::size_t kMaxTextLength = 24;
char* writeTo(char* out, double x, char point = ',');

// The display patterns of the window.
enum class Pattern {
    Minutes,  // "#0.00000000000": at least one integer digit, exactly eleven decimals
    Axis,     // "0.0#": at least one integer digit, one or two decimals
    Readout,  // "00#.00##": integer part of three digits ("00" when it is 0), two to four decimals
};

// Lays out a finite number in a display pattern. The number is first rounded to 15 significant
// digits as write() does, then that decimal is rounded half away from zero to the pattern's last
// decimal place. A negative value gets a leading '-', even when every digit shown is 0 ("-0,0");
// -0.0 is not negative and gets none.
// Precondition: x is finite.
std::string format(double x, Pattern pattern);

}  // namespace numtext
