// Every text the window makes of a number, for a fixed set of numbers, summed up
// in one digest: the same in every build, natively and in WebAssembly.
//
//   number_digest [COUNT] [--print]
//
// Each number gives one line: its bits, write(), the three patterns, what write()'s
// text reads back as, and the formscript dump's shortest form. The set mixes
// doubles of every magnitude, the magnitudes the window works with, exact ties at
// the 15th digit, and results of the shared sin, cos and atan. With --print the
// lines themselves are printed, to compare two builds line by line.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "crossbuild/math_cases.h"
#include "formscript/engine.h"
#include "numtext/numtext.h"
#include "report/checked.h"

namespace {

// splitmix64: the same sequence on every platform.
class Sequence {
  public:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }  // [0, 1)
    int between(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }

  private:
    std::uint64_t state_ = 20240611;
};

// 10^k by repeated multiplication or division: plain IEEE arithmetic, the same
// in every build (unlike a C library's pow with a non-integral exponent).
double tenTo(int k) {
    double x = 1.0;
    for (int i = 0; i < k; ++i) x *= 10.0;
    for (int i = 0; i > k; --i) x /= 10.0;
    return x;
}

double sample(Sequence& s, int i) {
    const double sign = s.next() & 1 ? -1.0 : 1.0;
    switch (i % 5) {
        case 0: {  // any finite double
            double x;
            do {
                const std::uint64_t bits = s.next();
                std::memcpy(&x, &bits, sizeof x);
            } while (!std::isfinite(x));
            return x;
        }
        case 1:  // the magnitudes of the window, built exactly
            return sign * (1.0 + 9.0 * s.unit()) * tenTo(s.between(-30, 30));
        case 2:  // 15 integer digits and a half: an exact tie at the 16th digit
            return sign *
                   (static_cast<double>(100'000'000'000'000 +
                                        static_cast<std::int64_t>(s.next() % 900'000'000'000'000)) +
                    0.5);
        case 3: {  // a speed times sin or cos of an angle typed in degrees
            const double degrees = static_cast<double>(s.between(-36000, 36000)) / 100.0;
            const double angle = checked::div(checked::mul(degrees, 3.14159265358979), 180.0);
            const double speed = static_cast<double>(s.between(0, 100000)) / 10.0;
            return checked::mul(speed, s.next() & 1 ? checked::sin(angle) : checked::cos(angle));
        }
        default: {  // an angle in degrees from the arc tangent of a ratio
            const double ratio = sign * (1.0 + 9.0 * s.unit()) * tenTo(s.between(-5, 4));
            return checked::div(checked::mul(checked::atan(ratio), 180.0), 3.14159265358979);
        }
    }
}

std::string line(double x) {
    using numtext::Pattern;
    std::string out = fmt::format("{:016x} {}", crossbuild::bitsOf(x), numtext::write(x));
    if (std::fabs(x) < 1e300) {
        for (const Pattern p : {Pattern::Minutes, Pattern::Axis, Pattern::Readout})
            out += " " + numtext::format(x, p);
    }
    const numtext::ReadResult back = numtext::read(numtext::write(x));
    out += fmt::format(" {}:{:016x} {}", static_cast<int>(back.status),
                       crossbuild::bitsOf(back.value), formscript::shortest(x));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    long count = 100000;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print") == 0)
            print = true;
        else
            count = std::strtol(argv[i], nullptr, 10);
    }
    Sequence s;
    std::uint64_t digest = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
    for (long i = 0; i < count; ++i) {
        const std::string l = line(sample(s, static_cast<int>(i)));
        if (print) std::printf("%s\n", l.c_str());
        for (const char ch : l + '\n')
            digest = (digest ^ static_cast<unsigned char>(ch)) * 0x100000001b3ull;
    }
    std::printf("numbers: %ld digest: %016llx\n", count, static_cast<unsigned long long>(digest));
    return 0;
}
