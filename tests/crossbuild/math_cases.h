// The math functions of the calculation on a fixed set of arguments, with the bits
// of each result. Every build checks itself against this one table (natively with
// GoogleTest, in WebAssembly under Node), so both builds compute the same bits.
//
// The arguments are angles as the window turns degrees into radians, and ratios
// as the component conversion takes their arc tangent, with a few landmarks. Some
// were picked because the C libraries round them differently in the last bit: a
// build that used the platform's sin, cos or atan instead of the shared one would
// fail on them (glibc's FMA variants, the system's libm on most x86-64 processors,
// on the first group; musl, the browser's C library, on the second).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "report/checked.h"

namespace crossbuild {

// The bits of a double (memcpy: the web build's C++ library has no std::bit_cast).
inline std::uint64_t bitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

struct MathCase {
    const char* name;
    double x;
    // Bits of sin(x), cos(x), atan(x), pow(x, 2) and sqrt(|x|).
    std::uint64_t sin, cos, atan, pow2, sqrt;
};

inline const MathCase kMathCases[] = {
    {"Zero", 0x0p+0, 0x0000000000000000, 0x3ff0000000000000, 0x0000000000000000, 0x0000000000000000,
     0x0000000000000000},
    {"ThirtyDegrees", 0x1.0c152382d7361p-1, 0x3fdffffffffffff8, 0x3febb67ae8584cad,
     0x3fdedec9c192bfa4, 0x3fd18bc4418cafd9, 0x3fe727bdd17583b8},
    {"FortyFiveDegrees", 0x1.921fb54442d11p-1, 0x3fe6a09e667f3bc7, 0x3fe6a09e667f3bd2,
     0x3fe54e04c05d069c, 0x3fe3bd3cc9be45d3, 0x3fec5bf891b4ef67},
    {"SixtyDegrees", 0x1.0c152382d7361p+0, 0x3febb67ae8584ca6, 0x3fe0000000000008,
     0x3fe9ded0009ac5a9, 0x3ff18bc4418cafd9, 0x3ff05f8bd37c0e60},
    {"NinetyDegrees", 0x1.921fb54442d11p+0, 0x3ff0000000000000, 0x3cdd1a62633145c0,
     0x3ff00fe987ed02fd, 0x4003bd3cc9be45d3, 0x3ff40d931ff62703},
    {"OneEightyDegrees", 0x1.921fb54442d11p+1, 0x3ced1a62633145c0, 0xbff0000000000000,
     0x3ff433b8a322ddd1, 0x4023bd3cc9be45d3, 0x3ffc5bf891b4ef67},
    {"MinusFortyFiveDegrees", -0x1.921fb54442d11p-1, 0xbfe6a09e667f3bc7, 0x3fe6a09e667f3bd2,
     0xbfe54e04c05d069c, 0x3fe3bd3cc9be45d3, 0x3fec5bf891b4ef67},
    {"TinyAngle", 0x1.12e0be826d695p-30, 0x3e112e0be826d695, 0x3ff0000000000000, 0x3e112e0be826d695,
     0x3c32725dd1d243ac, 0x3f009456549be1bd},
    {"MillionRadians", 0x1.e848p+19, 0xbfd6664b2568d867, 0x3fedf9df9906d32c, 0x3ff921fa47d4b30d,
     0x426d1a94a2000000, 0x408f400000000000},
    {"FarBeyondTheTableReduction", 0x1.0f0cf064dd592p+73, 0xbfeb453ab76bf397, 0x3fe0be2cef01c8f4,
     0x3ff921fb54442d18, 0x4911efc659cf7d4c, 0x42374876e8000000},
    // Last bit differs in glibc's FMA variants.
    {"Degrees163_60", 0x1.6d7c64777fdb9p+1, 0x3fd211e1e6dc7d8d, 0xbfeeb2b33867d9a9,
     0x3ff3be29e8cf647d, 0x40204e5f9771ee4c, 0x3ffb095770354e43},
    {"DegreesMinus143_05", -0x1.3f93a70688717p+1, 0xbfe33c5b820733a2, 0xbfe992b8cea4a2ac,
     0xbff3098eb46960d8, 0x4018ef14f6b8684f, 0x3ff9480f7789af2b},
    {"Degrees207_46", 0x1.cf7857b7d56dfp+1, 0xbfdd83244266ac2a, 0xbfec65082153e910,
     0x3ff4d2457094ced5, 0x402a38a42eea8352, 0x3ffe7218e33f622e},
    {"DegreesMinus310_51", -0x1.5ad7cec96066ap+2, 0x3fe8545127ab9267, 0x3fe4c95d93fca7d5,
     0xbff636969f6bf19f, 0x403d5ec10e555de1, 0x40029fac34c6f3ed},
    {"DegreesMinus85_74", -0x1.7f170a0a965a4p+0, 0xbfefe95e101fc9e6, 0x3fb3042e40cd3f1a,
     0xbfef6a124942223c, 0x4001ea2f90f3e16f, 0x3ff3929b7b74ccc8},
    {"Degrees119_46", 0x1.0ae04ebe48acbp+1, 0x3febdcc4b1f5ba68, 0xbfdf79e90caf9a0c,
     0x3ff1fa31d8772458, 0x4011636e82d543e9, 0x3ff71a6396da10e1},
    {"RatioMinus0_27", -0x1.191f9fcc0b754p-2, 0xbfd159afffd987aa, 0x3feecd38afd0bbeb,
     0xbfd125d2db7a4e4a, 0x3fb34b670b608514, 0x3fe0c448ff7ff668},
    {"Ratio0_57", 0x1.255ab173c574fp-1, 0x3fe1590b528d4bfb, 0x3feae3bf8e39f20b, 0x3fe0a647f123b882,
     0x3fd5028ba544265d, 0x3fe838d965b79a98},
    {"Ratio0_21", 0x1.a8d076e016a95p-3, 0x3fca5c64360df582, 0x3fef5064bca4bfe5, 0x3fca2dfc771782ca,
     0x3fa607999c3d7348, 0x3fdd25fcdfaf5ed6},
    // Last bit differs in musl.
    {"DegreesMinus48_76", -0x1.b3b93a0f07175p-1, 0xbfe81003aac3261c, 0x3fe518492f0dd29b,
     0xbfe69013758908e5, 0x3fe72cf80aa047e2, 0x3fed85313d6d46e7},
    {"Degrees120_63", 0x1.0d7d7112d2d64p+1, 0x3feb8903a7a22460, 0xbfe04dc23a7e3660,
     0x3ff209b6a90d2f6d, 0x4011bb0dd192d69c, 0x3ff737480bbf057b},
    {"Degrees311_61", 0x1.5c125ba48947ep+2, 0xbfe7ed0339bdc4c6, 0x3fe53ff3dfc60503,
     0x3ff6392b38c2a3f7, 0x403d941ea78592d2, 0x4002a81c2f3524c2},
    {"DegreesMinus41_63", -0x1.74025e3f8c179p-1, 0xbfe542172029edfd, 0x3fe7eb1d02de0705,
     0xbfe41b63acf9d6d8, 0x3fe0e4b70f7256ab, 0x3feb46d5fa361453},
    {"Degrees100_50", 0x1.c109ceae5badbp+0, 0x3fef76d2fef3cc4e, 0xbfc7537e63143dea,
     0x3ff0d7a43815f424, 0x40089d1b3afe65b6, 0x3ff530c62f50636a},
    {"Degrees143_32", 0x1.402e1168cfb61p+1, 0x3fe31d73c2be78ac, 0xbfe9a9dac80b16bc,
     0x3ff30c38b5dc6b5f, 0x401907333d04a20e, 0x3ff94e2a56fdffe8},
    {"RatioMinus0_65", -0x1.4acbb17b5b387p-1, 0xbfe3441e8ed52c40, 0x3fe98ce05415f159,
     0xbfe25b14cbb93d7d, 0x3fdab71c7a4fbdc0, 0x3fe9b8aedcd61d3a},
    {"Ratio12_77", 0x1.98a2fe281a569p+3, 0x3fc9df3116850d3f, 0x3fef56eac0848578, 0x3ff7e1e17244b1ef,
     0x4064623f8f33d847, 0x400c9686c090854d},
    {"Ratio0_06", 0x1.eeb436e36474cp-5, 0x3faee6741182a3d3, 0x3feff111396acc88, 0x3faee1a9a1fef25f,
     0x3f6ddfe0159699e5, 0x3fcf7471667269cd},
    {"RatioMinus0_08", -0x1.499f8a37e4ee3p-4, 0xbfb49447d559730b, 0x3fefe57cf2b14877,
     0xbfb48ea15b80f286, 0x3f7a86b74b0a67ae, 0x3fd227d0b18bdeb8},
};

// What differs between the table and this build, one line per function; empty
// when every bit agrees.
inline std::vector<std::string> mismatches(const MathCase& c) {
    const struct {
        const char* function;
        double result;
        std::uint64_t expected;
    } results[] = {
        {"sin", checked::sin(c.x), c.sin},
        {"cos", checked::cos(c.x), c.cos},
        {"atan", checked::atan(c.x), c.atan},
        {"pow2", checked::pow2(c.x), c.pow2},
        {"sqrt", checked::sqrt(c.x < 0 ? -c.x : c.x), c.sqrt},
    };
    std::vector<std::string> out;
    for (const auto& r : results) {
        const std::uint64_t bits = bitsOf(r.result);
        if (bits != r.expected)
            out.push_back(fmt::format("{}({:a}) = {:a} ({:016x}), the table has {:016x}",
                                      r.function, c.x, r.result, bits, r.expected));
    }
    return out;
}

}  // namespace crossbuild
