// The shared math functions give the table's bits: the web build's check, run
// under Node (the native build runs the same table under GoogleTest).
#include <cstdio>
#include <string>

#include "crossbuild/math_cases.h"

int main() {
    int passed = 0, failed = 0;
    for (const crossbuild::MathCase& c : crossbuild::kMathCases) {
        const auto m = crossbuild::mismatches(c);
        for (const std::string& line : m) std::printf("%s: %s\n", c.name, line.c_str());
        ++(m.empty() ? passed : failed);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
