// The shared math functions give the table's bits in the native build.
#include <gtest/gtest.h>

#include <string>

#include "crossbuild/math_cases.h"

namespace {

class MathTable : public testing::TestWithParam<crossbuild::MathCase> {};

TEST_P(MathTable, GivesTheSameBitsInEveryBuild) {
    for (const std::string& m : crossbuild::mismatches(GetParam())) ADD_FAILURE() << m;
}

INSTANTIATE_TEST_SUITE_P(Crossbuild, MathTable, testing::ValuesIn(crossbuild::kMathCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
