#include "formscript/number.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

namespace formscript {

std::string shortest(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    // Shortest round-trip digits from {fmt}, in whichever form it chooses, taken
    // apart into the digits and the decimal exponent of the first one.
    const std::string printed = fmt::format(FMT_STRING("{}"), std::fabs(x));
    const auto e = printed.find('e');
    const std::string_view mantissa = std::string_view(printed).substr(0, e);
    std::string digits;
    int exp = 0;
    if (e != std::string::npos) {
        const char* expBegin = printed.data() + e + 1 + (printed[e + 1] == '+');
        std::from_chars(expBegin, printed.data() + printed.size(), exp);
    }
    const auto point = mantissa.find('.');
    exp += static_cast<int>(point == std::string_view::npos ? mantissa.size() : point) - 1;
    for (char ch : mantissa)
        if (ch != '.') digits += ch;
    // Leading zeros ("0.0015") move the first digit's exponent down; trailing
    // zeros of an integer ("1500") are not significant.
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        digits = "0";
        exp = 0;
    } else {
        digits.erase(0, first);
        exp -= static_cast<int>(first);
        digits.erase(digits.find_last_not_of('0') + 1);
    }
    // Laid out as a scientific or a fixed number with a decimal point: fixed while
    // the decimal exponent is in -4..15.
    std::string out = std::signbit(x) ? "-" : "";
    if (exp < -4 || exp >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += 'e';
        out += exp < 0 ? '-' : '+';
        const std::string ex = std::to_string(exp < 0 ? -exp : exp);
        out += (ex.size() < 2 ? "0" : "") + ex;
    } else if (exp < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else {
        const auto intDigits = static_cast<std::size_t>(exp + 1);
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0') + ".0";
        } else {
            out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    return out;
}

}  // namespace formscript
