// Any bytes as a typed text: reading never fails other than with a failure kind,
// a number that reads writes back as a text that reads to the same 15-digit value,
// and the display patterns keep their shape.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numtext/numtext.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Decimal places of a pattern's output, and that it is well formed.
void checkPattern(const std::string& s, numtext::Pattern p, double v) {
    check(s.find('.') == std::string::npos);
    const auto comma = s.find(',');
    check(comma != std::string::npos && s.find(',', comma + 1) == std::string::npos);
    const std::size_t decimals = s.size() - comma - 1;
    switch (p) {
        case numtext::Pattern::Minutes:
            check(decimals == 11);
            break;
        case numtext::Pattern::Axis:
            check(decimals >= 1 && decimals <= 2);
            break;
        case numtext::Pattern::Readout:
            check(decimals >= 2 && decimals <= 4);
            break;
    }
    check((s[0] == '-') == (v < 0));  // a "-" exactly for a negative value
}

void checkNumber(double v) {
    const std::string text = numtext::write(v);
    const numtext::ReadResult back = numtext::read(text);
    if (back.status == numtext::ReadStatus::Overflow) {
        // Only the very top of the range rounds, at 15 digits, beyond it.
        check(std::fabs(v) > 1.797693134862315e308);
    } else {
        check(back.status == numtext::ReadStatus::Ok);
        check(numtext::write(back.value) == text);  // the same 15-digit value
        check(v == 0 ? back.value == 0 : std::fabs(back.value - v) <= std::fabs(v) * 6e-15);
    }
    if (std::fabs(v) < 1e300) {
        for (auto p :
             {numtext::Pattern::Minutes, numtext::Pattern::Axis, numtext::Pattern::Readout})
            checkPattern(numtext::format(v, p), p, v);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const numtext::ReadResult r = numtext::read(text);
    if (r.status == numtext::ReadStatus::Ok) {
        check(std::isfinite(r.value));
        checkNumber(r.value);
    }
    // The same bytes as a double, to reach every magnitude.
    if (size >= sizeof(double)) {
        double v;
        __builtin_memcpy(&v, data, sizeof v);
        if (std::isfinite(v)) checkNumber(v);
    }
    return 0;
}
