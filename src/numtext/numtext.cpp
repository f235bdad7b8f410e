#include "numtext/numtext.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace numtext {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A finite double rounded half away from zero to 15 significant digits:
// value = (negative ? -1 : 1) * d[0].d[1]...d[count-1] * 10^exponent, with d[0] != '0' and no
// trailing zeros. count == 0 means zero (the sign is kept in `negative`).
struct Rounded {
    bool negative = false;
    int count = 0;
    int exponent = 0;
    char digits[15] = {};
};

constexpr int kSignificant = 15;

// Every double has at most 767 significant digits after the first one in its exact decimal
// expansion, so this precision makes {fmt} print the value exactly.
constexpr int kExactPrecision = 767;

// Two digits beyond the 15th, printed correctly rounded (17 significant digits, which {fmt}
// writes quickly), place the exact tail beyond the 15th digit within 0.005 units of it: unless
// they read "50", they tell whether that tail is below half a unit or not. (When the rounding
// of the 17th digit carries into the 15th, the exact tail was at least 0.995 units, and the
// carried digits are the ones rounding half away from zero gives too.)
constexpr int kGuardDigits = 2;

// Writes |x| in scientific form with `precision` digits after the point into `buf`:
// buf[0] is the first significant digit, buf[1] the point, then the others. Returns the decimal
// exponent of the first digit.
int printScientific(double magnitude, int precision, char* buf, std::size_t size) {
    const auto res = fmt::format_to_n(buf, size, FMT_STRING("{:.{}e}"), magnitude, precision);
    assert(res.size <= size);
    const char* e = buf + 2 + precision;
    assert(*e == 'e');
    const char* expBegin = e + 1;
    if (*expBegin == '+') ++expBegin;  // from_chars takes '-' but not '+'
    int exponent = 0;
    std::from_chars(expBegin, res.out, exponent);
    return exponent;
}

// Completes fifteen digits in r.digits (r.exponent that of the first): adds a unit in the
// fifteenth place when `up`, carrying ("999...9" becomes "1" a place higher), and counts the
// digits without the trailing zeros.
void finish(Rounded& r, bool up) {
    if (up) {
        int i = kSignificant - 1;
        while (i >= 0 && r.digits[i] == '9') r.digits[i--] = '0';
        if (i >= 0) {
            ++r.digits[i];
        } else {
            r.digits[0] = '1';
            ++r.exponent;
        }
    }
    int count = kSignificant;
    while (count > 0 && r.digits[count - 1] == '0') --count;
    r.count = count;
}

constexpr std::uint64_t kPowersOf10[] = {1,
                                         10,
                                         100,
                                         1'000,
                                         10'000,
                                         100'000,
                                         1'000'000,
                                         10'000'000,
                                         100'000'000,
                                         1'000'000'000,
                                         10'000'000'000,
                                         100'000'000'000,
                                         1'000'000'000'000,
                                         10'000'000'000'000,
                                         100'000'000'000'000,
                                         1'000'000'000'000'000,
                                         10'000'000'000'000'000,
                                         100'000'000'000'000'000};

// A normal double as m 2^e, m a whole number of 53 bits.
struct Binary {
    std::uint64_t m;
    int e;
};
Binary binaryOf(double normal) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &normal, sizeof bits);
    return {(bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52),
            static_cast<int>((bits >> 52) & 0x7FF) - 1075};
}

// Whether a decimal whose last digit stands at the place 10^lastPlace, lying within half a
// last place of the double `magnitude` (as its shortest digits do), is its exact value. A
// double m 2^-k (m odd, k > 0) has an exact expansion that ends at the place 10^-k, and two
// different decimals that end there differ by 10^-k, more than the double's last place
// (at most 2^-k): so such a decimal is the exact value when it ends at that place. A whole
// double below 2^53 has a last place of at most 1, and its shortest digits are itself.
// Many doubles made from single-precision values are of this kind, with 16 or 17 digits.
bool isExact(double magnitude, Binary b, int lastPlace) {
    const int binary = b.e + std::countr_zero(b.m);
    if (binary >= 0) return magnitude < 9007199254740992.0;
    return lastPlace == binary;
}

// The significant bits of an unsigned 128-bit integer.
int bitWidth(unsigned __int128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high ? 128 - std::countl_zero(high) : std::bit_width(static_cast<std::uint64_t>(v));
}

// Whether the double b (m 2^e) is at least halfway between the 15-digit decimal `head`
// (its first digit at the place 10^exponent) and the next one: 1 if so, 0 if not, -1 when
// the two cannot be compared within 128-bit integers (then the exact expansion decides).
// The halfway decimal is d 10^q, d the fifteen digits and a 5; both sides are scaled to
// whole numbers and compared exactly. When the double's shortest digits lie within a few
// units of the 17th digit of halfway (so `head` is the double's own 15 digits, cut), this
// is its rounding half away from zero.
int reachesHalfway(Binary b, std::uint64_t head, int exponent) {
    static constexpr std::uint64_t kPowersOf5[] = {1,
                                                   5,
                                                   25,
                                                   125,
                                                   625,
                                                   3125,
                                                   15625,
                                                   78125,
                                                   390625,
                                                   1953125,
                                                   9765625,
                                                   48828125,
                                                   244140625,
                                                   1220703125,
                                                   6103515625,
                                                   30517578125,
                                                   152587890625,
                                                   762939453125,
                                                   3814697265625,
                                                   19073486328125,
                                                   95367431640625,
                                                   476837158203125,
                                                   2384185791015625,
                                                   11920928955078125,
                                                   59604644775390625,
                                                   298023223876953125,
                                                   1490116119384765625,
                                                   7450580596923828125};
    constexpr int kMaxPower = 27;
    const std::uint64_t d = head * 10 + 5;
    const int q = exponent - kSignificant;
    const std::uint64_t m = b.m;
    const int e = b.e;
    // m 2^e against d 5^q 2^q: the powers of 5 on the side where they are whole.
    unsigned __int128 left = m, right = d;
    if (q > kMaxPower || -q > kMaxPower) return -1;
    if (q >= 0) {
        right *= kPowersOf5[q];
    } else {
        left *= kPowersOf5[-q];
    }
    // Then the powers of 2: left 2^s against right.
    const int s = e - q;
    if (s >= 0) {
        if (s > 127 - bitWidth(left)) return -1;
        left <<= s;
    } else {
        if (-s > 127 - bitWidth(right)) return -1;
        right <<= -s;
    }
    return left >= right ? 1 : 0;
}

// The shortest digits that read back as the double (at most 17, which {fmt} finds quickly)
// lie within half a unit in the last place of its exact value, and for a normal double that
// is between 0.55 and 11.1 units of the 17th significant digit. So unless those digits stand
// within that of a point halfway between two 15-digit decimals (the 16th and 17th digits read
// near 50), they round to 15 digits as the exact value does; with 15 digits or fewer they are
// that rounding. Fills `r` and returns true when they decide; a subnormal double, whose last place
// is coarser, never takes this way.
bool shortestDecides(double magnitude, Rounded& r) {
    if (magnitude < std::numeric_limits<double>::min()) return false;
    // {fmt}'s shortest digits (its Dragonbox, which its "{}" prints): a whole number of at
    // most 17 digits and the power of ten of its last digit.
    const auto shortest = fmt::detail::dragonbox::to_decimal(magnitude);
    std::uint64_t digits = shortest.significand;
    int lastPlace = shortest.exponent;
    while (digits % 10 == 0) {
        digits /= 10;
        ++lastPlace;
    }
    if (digits >= kPowersOf10[17]) return false;  // not expected of a shortest form
    // The number of digits, from the number of bits (1233 / 4096 is a little over log10 2).
    const int estimate = std::bit_width(digits) * 1233 >> 12;
    int count = estimate + (digits >= kPowersOf10[estimate] ? 1 : 0);
    // The decimal exponent of the first significant digit.
    const int exponent = lastPlace + count - 1;
    bool up = false;
    if (count > kSignificant) {
        // The first fifteen digits, and the two after them as a number of 0 to 99.
        const std::uint64_t head = count == 16 ? digits / 10 : digits / 100;
        const int tail =
            count == 16 ? static_cast<int>(digits % 10) * 10 : static_cast<int>(digits % 100);
        const Binary b = binaryOf(magnitude);
        if (isExact(magnitude, b, lastPlace)) {
            // The digits are the exact value: its tail beyond the 15th is what they show.
            up = tail >= 50;
        } else {
            // Half a last place in units of the 17th digit: 2^(e - 1) / 10^(exponent - 16) for
            // a double m 2^e, that is 1 / (2 m) times the leading digits (a little more than
            // the value / 10^exponent) times 1E16, and a unit more for safety. At most 11.2.
            // (Compared as |tail - 50| - 1 <= lead 1E16 / (2 m), without the division.)
            const double lead = static_cast<double>(head / 10'000'000'000'000) / 10.0 + 0.11;
            if ((std::abs(tail - 50) - 1) * (2.0 * static_cast<double>(b.m)) <= lead * 1e16) {
                // Too near halfway for the shortest digits to tell: the double is compared
                // with the halfway decimal itself, exactly.
                const int halfway = reachesHalfway(b, head, exponent);
                if (halfway < 0) return false;
                up = halfway == 1;
            } else {
                up = tail >= 50;
            }
        }
        digits = head;
        count = kSignificant;
    }
    // The digits as text, then zeros up to fifteen.
    char* const end = std::to_chars(r.digits, r.digits + kSignificant, digits).ptr;
    std::fill(end, r.digits + kSignificant, '0');
    r.exponent = exponent;
    finish(r, up);
    return true;
}

Rounded roundTo15(double x) {
    Rounded r;
    r.negative = std::signbit(x);
    if (x == 0.0) return r;

    if (shortestDecides(std::fabs(x), r)) return r;

    // Layout: d '.' up to 767 digits 'e' sign exponent (at most 3 digits).
    char buf[2 + kExactPrecision + 8];
    const char* const firstDropped = buf + 1 + kSignificant;  // the 16th significant digit
    int exponent = printScientific(std::fabs(x), kSignificant - 1 + kGuardDigits, buf, sizeof buf);
    if (std::string_view(firstDropped, kGuardDigits) == "50") {
        // Too close to half a unit to tell: the exact expansion decides.
        exponent = printScientific(std::fabs(x), kExactPrecision, buf, sizeof buf);
    }

    r.digits[0] = buf[0];
    for (int i = 1; i < kSignificant; ++i) r.digits[i] = buf[1 + i];
    // Half away from zero: the tail beyond the 15th digit is at least half a unit exactly when
    // its first digit is 5 or more (exactly so for the exact expansion, and for the guard digits
    // since they are not "50").
    r.exponent = exponent;
    finish(r, *firstDropped >= '5');
    return r;
}

// Text for values that callers must never pass (they check for them first); kept only so that a
// release build produces something defined instead of misreading "inf"/"nan" as digits.
std::string nonFiniteText(double x) {
    return fmt::format(FMT_STRING("{}"), x);
}

struct Shape {
    int minDecimals;
    int maxDecimals;
    bool readoutInteger;  // "00#": three integer digits, but "00" for an integer part of 0
};

Shape shapeOf(Pattern pattern) {
    switch (pattern) {
        case Pattern::Minutes:
            return {11, 11, false};
        case Pattern::Axis:
            return {1, 2, false};
        case Pattern::Readout:
            return {2, 4, true};
    }
    assert(false && "unknown pattern");
    return {1, 2, false};
}

// Beyond these decimal exponents of the leading digit a decimal is certainly out of the double
// range (DBL_MAX is about 1.8E308) or certainly rounds to zero (the smallest subnormal is about
// 4.9E-324, so anything below 1E-325 is less than half of it).
constexpr std::int64_t kMaxLeadExponent = 308;
constexpr std::int64_t kMinLeadExponent = -326;

// Significant digits handed to fast_float. Correct rounding never needs more than the ~768 digits
// of the longest midpoint between two doubles; any further digits only matter as "something
// non-zero follows", which one extra '1' preserves.
constexpr std::size_t kMaxDigits = 800;

// Saturation bound for the typed exponent: far beyond any meaningful exponent, small enough that
// adding a text length to it cannot overflow.
constexpr std::int64_t kExponentCap = 1'000'000'000'000;

ReadResult mismatch() {
    return {0.0, ReadStatus::TypeMismatch};
}

ReadResult signedZero(bool negative) {
    return {negative ? -0.0 : 0.0, ReadStatus::Ok};
}

}  // namespace

ReadResult read(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const std::size_t mantBegin = i;
    std::size_t comma = std::string_view::npos;
    for (; i < n; ++i) {
        if (isDigit(text[i])) continue;
        if (text[i] == ',' && comma == std::string_view::npos) {
            comma = i;
            continue;
        }
        break;
    }
    const std::size_t mantEnd = i;
    const std::size_t digitCount = mantEnd - mantBegin - (comma == std::string_view::npos ? 0 : 1);
    if (digitCount == 0) return mismatch();

    std::int64_t typedExponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        const std::size_t expBegin = i;
        for (; i < n && isDigit(text[i]); ++i) {
            if (typedExponent < kExponentCap) typedExponent = typedExponent * 10 + (text[i] - '0');
        }
        if (i == expBegin) return mismatch();
        if (expNegative) typedExponent = -typedExponent;
    }
    if (i != n) return mismatch();

    // Decimal exponent of the first non-zero digit.
    const std::size_t intEnd = comma == std::string_view::npos ? mantEnd : comma;
    std::size_t first = mantBegin;
    while (first < mantEnd && (text[first] == '0' || text[first] == ',')) ++first;
    if (first == mantEnd) return signedZero(negative);
    const std::int64_t leadPosition = first < intEnd ? static_cast<std::int64_t>(intEnd - first - 1)
                                                     : -static_cast<std::int64_t>(first - comma);
    const std::int64_t leadExponent = leadPosition + typedExponent;
    if (leadExponent > kMaxLeadExponent) return {0.0, ReadStatus::Overflow};
    if (leadExponent < kMinLeadExponent) return signedZero(negative);

    // Normalised form for fast_float: the significant digits as an integer, then "e" and the
    // exponent of the last digit. Always fits this buffer, whatever the length of the text.
    char buf[kMaxDigits + 1 + 16];
    std::size_t len = 0;
    std::size_t k = first;
    for (; k < mantEnd && len < kMaxDigits; ++k) {
        if (text[k] != ',') buf[len++] = text[k];
    }
    for (; k < mantEnd; ++k) {
        if (text[k] != ',' && text[k] != '0') {
            buf[len++] = '1';
            break;
        }
    }
    const std::int64_t lastExponent = leadExponent - static_cast<std::int64_t>(len - 1);
    buf[len++] = 'e';
    const char* const end = fmt::format_to(buf + len, FMT_STRING("{}"), lastExponent);

    double value = 0.0;
    const auto res = fast_float::from_chars(buf, end, value);
    if (res.ec != std::errc{} || res.ptr != end) return mismatch();  // not expected
    // fast_float rounds a magnitude beyond the range to infinity and one below half the smallest
    // subnormal to zero (the digits here are never all zeros).
    if (std::isinf(value)) return {0.0, ReadStatus::Overflow};
    if (value == 0.0) return signedZero(negative);
    return {negative ? -value : value, ReadStatus::Ok};
}

std::string write(double x) {
    char buf[kMaxTextLength];
    return std::string(buf, writeTo(buf, x));
}

void append(std::string& out, double x, char point) {
    char buf[kMaxTextLength];
    out.append(buf, writeTo(buf, x, point));
}

char* writeTo(char* out, double x, char point) {
    assert(std::isfinite(x));
    if (!std::isfinite(x)) {
        const std::string text = nonFiniteText(x);
        return std::copy(text.begin(), text.end(), out);
    }

    const Rounded r = roundTo15(x);
    if (r.count == 0) {
        *out++ = '0';
        return out;
    }

    if (r.negative) *out++ = '-';
    const char* const digits = r.digits;
    const int count = r.count;

    if (r.exponent >= -4 && r.exponent < 15) {
        if (r.exponent >= 0) {
            const int intDigits = r.exponent + 1;
            if (count <= intDigits) {
                out = std::copy(digits, digits + count, out);
                out = std::fill_n(out, intDigits - count, '0');
            } else {
                out = std::copy(digits, digits + intDigits, out);
                *out++ = point;
                out = std::copy(digits + intDigits, digits + count, out);
            }
        } else {
            *out++ = '0';
            *out++ = point;
            out = std::fill_n(out, -r.exponent - 1, '0');
            out = std::copy(digits, digits + count, out);
        }
        return out;
    }

    *out++ = digits[0];
    if (count > 1) {
        *out++ = point;
        out = std::copy(digits + 1, digits + count, out);
    }
    *out++ = 'E';
    *out++ = r.exponent < 0 ? '-' : '+';
    const int magnitude = r.exponent < 0 ? -r.exponent : r.exponent;
    return fmt::format_to(out, FMT_STRING("{:02}"), magnitude);
}

std::string format(double x, Pattern pattern) {
    assert(std::isfinite(x));
    if (!std::isfinite(x)) return nonFiniteText(x);

    const Shape shape = shapeOf(pattern);
    const Rounded r = roundTo15(x);

    // Digits of round(|value| * 10^maxDecimals), most significant first. In that scaled value the
    // leading digit sits at power `leadPower`; digits at powers below 0 are dropped.
    std::string scaled;
    const int leadPower = r.exponent + shape.maxDecimals;
    if (r.count > 0 && leadPower >= 0) {
        for (int i = 0; i <= leadPower; ++i) scaled += i < r.count ? r.digits[i] : '0';
    }
    const int firstDropped = leadPower + 1;  // index into r.digits of the power -1 digit
    if (r.count > 0 && firstDropped >= 0 && firstDropped < r.count &&
        r.digits[firstDropped] >= '5') {
        std::size_t i = scaled.size();
        while (i > 0 && scaled[i - 1] == '9') scaled[--i] = '0';
        if (i > 0) {
            ++scaled[i - 1];
        } else {
            scaled.insert(scaled.begin(), '1');
        }
    }
    const auto maxDecimals = static_cast<std::size_t>(shape.maxDecimals);
    if (scaled.size() < maxDecimals + 1) scaled.insert(0, maxDecimals + 1 - scaled.size(), '0');

    std::string_view intPart(scaled.data(), scaled.size() - maxDecimals);
    std::string_view decimals(scaled.data() + intPart.size(), maxDecimals);
    while (decimals.size() > static_cast<std::size_t>(shape.minDecimals) &&
           decimals.back() == '0') {
        decimals.remove_suffix(1);
    }

    std::string out;
    // A negative value keeps its sign even when every digit shown is 0; -0.0 is no negative value.
    if (x < 0) out += '-';
    if (shape.readoutInteger) {
        if (intPart == "0") {
            out += "00";
        } else if (intPart.size() < 3) {
            out.append(3 - intPart.size(), '0');
            out += intPart;
        } else {
            out += intPart;
        }
    } else {
        out += intPart;
    }
    out += ',';
    out += decimals;
    return out;
}

}  // namespace numtext
