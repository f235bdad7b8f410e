#include "numtext/numtext.h"

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using numtext::Pattern;
using numtext::ReadStatus;

std::uint64_t bitsOf(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

std::string repeated(std::size_t count, char c) {
    return std::string(count, c);
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------------------------
// Reading

struct AcceptedCase {
    std::string name;
    std::string text;
    double expected;
};

class ReadAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(ReadAccepts, GivesTheCorrectlyRoundedDouble) {
    const auto& c = GetParam();
    const auto result = numtext::read(c.text);
    ASSERT_EQ(result.status, ReadStatus::Ok);
    // Bit comparison: tells -0.0 from 0.0 and catches a last-bit rounding error.
    EXPECT_EQ(bitsOf(result.value), bitsOf(c.expected)) << result.value << " vs " << c.expected;
}

constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();
constexpr double kMax = std::numeric_limits<double>::max();

// 1 + 2^-53 exactly: the midpoint between 1 and the next double, which reads as 1 (ties to even)
// unless something non-zero follows, however far away.
const std::string kMidpointAfterOne = "1,00000000000000011102230246251565404236316680908203125";

INSTANTIATE_TEST_SUITE_P(
    Numtext, ReadAccepts,
    testing::Values(
        AcceptedCase{"Integer", "15", 15.0}, AcceptedCase{"PlusSign", "+15", 15.0},
        AcceptedCase{"NegativeWithComma", "-9,8", -9.8},
        AcceptedCase{"NothingBeforeComma", ",5", 0.5}, AcceptedCase{"NothingAfterComma", "5,", 5.0},
        AcceptedCase{"SignThenComma", "+,5", 0.5}, AcceptedCase{"NegativeZero", "-0", -0.0},
        AcceptedCase{"LeadingAndTrailingZeros", "000123,4500", 123.45},
        AcceptedCase{"LowerCaseExponent", "2,5e3", 2500.0},
        AcceptedCase{"SignedExponent", "1E+15", 1e15},
        AcceptedCase{"FifteenDigitMantissa", "3,19256195934201E-13", 3.19256195934201e-13},
        AcceptedCase{"ZeroWithHugeExponent", "0E999999999999999999999", 0.0},
        AcceptedCase{"LargestDouble", "1,7976931348623157E308", kMax},
        AcceptedCase{"SmallestSubnormal", "4,94065645841247E-324", kMinSubnormal},
        AcceptedCase{"JustAboveHalfSmallestSubnormal", "-2,4703282292062328E-324", -kMinSubnormal},
        AcceptedCase{"JustBelowHalfSmallestSubnormalIsZero", "2,4703282292062327E-324", 0.0},
        AcceptedCase{"UnderflowKeepsSign", "-1E-400", -0.0},
        AcceptedCase{"UnderflowFromLongExponent", "5E-" + repeated(400, '9'), 0.0},
        AcceptedCase{"UnderflowFromLeadingZeros", "0," + repeated(400, '0') + "1", 0.0},
        AcceptedCase{"ManyLeadingZerosThenExponent", "0," + repeated(400, '0') + "15E401", 1.5},
        AcceptedCase{"ExactTieRoundsToEven", kMidpointAfterOne, 1.0},
        AcceptedCase{"FarNonZeroDigitBreaksTie", kMidpointAfterOne + repeated(900, '0') + "1",
                     1.0 + 0x1p-52},
        AcceptedCase{"MegabyteOfDigits", "0," + repeated(1'000'000, '3'), 1.0 / 3.0}),
    caseName<AcceptedCase>);

struct RejectedCase {
    std::string name;
    std::string text;
    ReadStatus expected;
};

class ReadRejects : public testing::TestWithParam<RejectedCase> {};

TEST_P(ReadRejects, WithTheExpectedStatus) {
    const auto& c = GetParam();
    EXPECT_EQ(numtext::read(c.text).status, c.expected);
}

constexpr auto kMismatch = ReadStatus::TypeMismatch;
constexpr auto kOverflow = ReadStatus::Overflow;

INSTANTIATE_TEST_SUITE_P(
    Numtext, ReadRejects,
    testing::Values(
        RejectedCase{"Empty", "", kMismatch}, RejectedCase{"Blank", " ", kMismatch},
        RejectedCase{"PlusAlone", "+", kMismatch}, RejectedCase{"MinusAlone", "-", kMismatch},
        RejectedCase{"CommaAlone", ",", kMismatch},
        RejectedCase{"SignAndCommaOnly", "-,", kMismatch},
        RejectedCase{"TwoCommas", "1,2,3", kMismatch}, RejectedCase{"DoubleSign", "--5", kMismatch},
        RejectedCase{"Subtraction", "5-3", kMismatch},
        RejectedCase{"DecimalPoint", "1.5", kMismatch},
        RejectedCase{"ExponentWithoutDigits", "1E", kMismatch},
        RejectedCase{"ExponentSignWithoutDigits", "1E+", kMismatch},
        RejectedCase{"ExponentWithoutMantissa", "E5", kMismatch},
        RejectedCase{"CommaInExponent", "1E2,5", kMismatch},
        RejectedCase{"LeadingBlank", " 5", kMismatch},
        RejectedCase{"TrailingBlank", "5 ", kMismatch},
        RejectedCase{"Hexadecimal", "0x10", kMismatch}, RejectedCase{"Infinity", "inf", kMismatch},
        RejectedCase{"NotANumber", "nan", kMismatch},
        RejectedCase{"JunkAfterLongNumber", repeated(100, '1') + "x", kMismatch},
        RejectedCase{"BeyondRange", "1E309", kOverflow},
        RejectedCase{"NegativeBeyondRange", "-2E308", kOverflow},
        RejectedCase{"AboveMidpointPastLargest", "1,7976931348623159E308", kOverflow},
        // What write() gives for the largest double: its 15-digit rounding lies past the range.
        RejectedCase{"LargestDoubleAsWritten", "1,79769313486232E+308", kOverflow},
        RejectedCase{"LongInteger", "1" + repeated(400, '0'), kOverflow},
        RejectedCase{"MegabyteInteger", repeated(1'000'000, '7'), kOverflow},
        RejectedCase{"LongExponent", "1E" + repeated(400, '9'), kOverflow}),
    caseName<RejectedCase>);

// ---------------------------------------------------------------------------------------------
// Writing

struct WriteCase {
    std::string name;
    double x;
    std::string expected;
};

class Write : public testing::TestWithParam<WriteCase> {};

TEST_P(Write, GivesFifteenDigitText) {
    const auto& c = GetParam();
    EXPECT_EQ(numtext::write(c.x), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numtext, Write,
    testing::Values(
        WriteCase{"Integer", 15.0, "15"}, WriteCase{"Negative", -4.9, "-4,9"},
        WriteCase{"Zero", 0.0, "0"}, WriteCase{"NegativeZero", -0.0, "0"},
        WriteCase{"RoundsUpAtDigit15", 25.980762113533157, "25,9807621135332"},
        WriteCase{"RoundsDownAtDigit15", 87.41254124399994, "87,4125412439999"},
        WriteCase{"BinaryNoiseDisappears", 0.1 + 0.2, "0,3"},
        WriteCase{"NoiseAfterIntegerDisappears", 15.000000000000027, "15"},
        WriteCase{"CarryThroughNines", 5.827502749599989, "5,82750274959999"},
        WriteCase{"BelowOne", 0.41782586584631365, "0,417825865846314"},
        WriteCase{"ExactTieRoundsAwayFromZero", 1234567890123445.0, "1,23456789012345E+15"},
        WriteCase{"NegativeExactTieRoundsAwayFromZero", -12345678901234.25, "-12345678901234,3"},
        // 17 significant digits read ...850 for both; only the exact expansion tells the tail
        // beyond the 15th digit (49.9... and 50.3... units of the 17th) below or above half.
        WriteCase{"NearTieJustBelowHalfRoundsDown", 0x1.0703afb7e90bcp+0, "1,02739999999998"},
        WriteCase{"NearTieJustAboveHalfRoundsUp", 0x1.0a858793dd93cp+0, "1,04109999999999"},
        WriteCase{"LargestFixed", 999999999999999.0, "999999999999999"},
        WriteCase{"RoundingReachesExponentForm", 999999999999999.5, "1E+15"},
        WriteCase{"FifteenDigitsIntoExponentForm", 1e15, "1E+15"},
        WriteCase{"LongIntegerNoGrouping", 100000000.0, "100000000"},
        WriteCase{"LargeInteger", 123456789012345678.0, "1,23456789012346E+17"},
        WriteCase{"SmallestFixed", 0.0001, "0,0001"},
        WriteCase{"RoundingReachesFixedForm", 0.000099999999999999999, "0,0001"},
        WriteCase{"SmallInteger", 0.00001, "1E-05"},
        WriteCase{"SmallWithMantissa", 0.000015, "1,5E-05"},
        WriteCase{"NegativeSmall", -1.5e-7, "-1,5E-07"},
        WriteCase{"ThreeDigitExponent", 1e300, "1E+300"},
        WriteCase{"SignificandInExponentForm", 3.19256195934201e-13, "3,19256195934201E-13"},
        WriteCase{"LargestDouble", kMax, "1,79769313486232E+308"},
        WriteCase{"SmallestSubnormal", kMinSubnormal, "4,94065645841247E-324"}),
    caseName<WriteCase>);

// True when the exact decimal expansion of x ends with a 5 as its 16th significant digit: the one
// case where rounding half away from zero and to_chars' half to even part ways.
bool isFifteenDigitTie(double x) {
    char buf[800];
    const auto printed = std::to_chars(buf, buf + sizeof buf, std::fabs(x),
                                       std::chars_format::scientific, 767);  // exact
    const std::string_view text(buf, static_cast<std::size_t>(printed.ptr - buf));
    const std::string_view rest = text.substr(17, text.find('e') - 17);  // after "d." + 15 digits
    return text[16] == '5' && rest.find_first_not_of('0') == std::string_view::npos;
}

// Writing then reading gives the double nearest to the 15-digit decimal of the original, over
// every magnitude. The reference is to_chars with 15 significant digits; on an exact tie it is
// taken from the next double away from zero, which moves the tie to the side that rounding half
// away from zero picks.
TEST(NumtextRoundTrip, WriteThenReadGivesTheFifteenDigitValue) {
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> decade(-30, 30);
    std::uniform_real_distribution<double> unit(1.0, 10.0);

    std::vector<double> samples;
    for (int i = 0; i < 2000; ++i) {
        const double x = std::bit_cast<double>(rng());  // uniform over the binary exponents
        if (std::isfinite(x)) samples.push_back(x);
    }
    for (int i = 0; i < 2000; ++i) {  // the magnitudes the program works with, mostly fixed form
        const double x = unit(rng) * std::pow(10.0, decade(rng));
        samples.push_back(i % 2 == 0 ? x : -x);
    }
    std::uniform_int_distribution<std::int64_t> wholes(100'000'000'000'000, 999'999'999'999'999);
    for (int i = 0; i < 200; ++i) {  // 15 integer digits and a half: exact ties at digit 16
        const double x = static_cast<double>(wholes(rng)) + 0.5;
        samples.push_back(i % 2 == 0 ? x : -x);
    }

    int changedByRounding = 0;
    int ties = 0;
    for (const double x : samples) {
        const bool tie = isFifteenDigitTie(x);
        if (tie) ++ties;
        const double rounded = tie ? std::nextafter(x, std::copysign(HUGE_VAL, x)) : x;
        char buf[64];
        const auto printed =
            std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::scientific, 14);
        double reference = 0.0;
        const auto parsed = std::from_chars(buf, printed.ptr, reference);
        const std::string text = numtext::write(x);
        const auto result = numtext::read(text);
        if (parsed.ec == std::errc::result_out_of_range) {  // just below the largest double
            EXPECT_EQ(result.status, ReadStatus::Overflow) << text;
            continue;
        }
        ASSERT_EQ(result.status, ReadStatus::Ok) << text;
        EXPECT_EQ(bitsOf(result.value), bitsOf(reference)) << text;
        if (bitsOf(result.value) != bitsOf(x)) ++changedByRounding;
    }
    // Most doubles need 16 or 17 digits: if nearly none changed, the 15-digit rounding would not
    // really be under test.
    EXPECT_GT(changedByRounding, static_cast<int>(samples.size()) / 2);
    EXPECT_GE(ties, 200);
}

// ---------------------------------------------------------------------------------------------
// Display patterns

struct FormatCase {
    std::string name;
    double x;
    Pattern pattern;
    std::string expected;
};

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, LaysOutThePattern) {
    const auto& c = GetParam();
    EXPECT_EQ(numtext::format(c.x, c.pattern), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numtext, Format,
    testing::Values(
        FormatCase{"MinutesHalf", 0.5, Pattern::Minutes, "0,50000000000"},
        FormatCase{"MinutesRoundsEleventhDecimal", 5.82750274959999 / 60, Pattern::Minutes,
                   "0,09712504583"},
        FormatCase{"MinutesNegative", -4.64285545 / 60, Pattern::Minutes, "-0,07738092417"},
        FormatCase{"MinutesZero", 0.0, Pattern::Minutes, "0,00000000000"},
        FormatCase{"AxisIntegerKeepsOneDecimal", 3.0, Pattern::Axis, "3,0"},
        FormatCase{"AxisRoundsToTwoDecimals", 1.256, Pattern::Axis, "1,26"},
        FormatCase{"AxisOneDecimal", 2.5, Pattern::Axis, "2,5"},
        FormatCase{"AxisZero", 0.0, Pattern::Axis, "0,0"},
        FormatCase{"AxisRoundsTheFifteenDigitValue", 2.675, Pattern::Axis, "2,68"},
        FormatCase{"AxisExactTieRoundsUp", 0.125, Pattern::Axis, "0,13"},
        FormatCase{"AxisRoundsDown", 54.93316326530604, Pattern::Axis, "54,93"},
        FormatCase{"AxisNegativeTie", -1.045, Pattern::Axis, "-1,05"},
        FormatCase{"AxisRoundsUpBelowOne", 0.35714285714285715, Pattern::Axis, "0,36"},
        FormatCase{"AxisNegativeRoundedToZeroKeepsItsSign", -0.001, Pattern::Axis, "-0,0"},
        FormatCase{"AxisNegativeZero", -0.0, Pattern::Axis, "0,0"},
        FormatCase{"AxisLargeWritesAllDigits", 1e20, Pattern::Axis, "100000000000000000000,0"},
        FormatCase{"ReadoutPadsIntegerToThree", 5.5, Pattern::Readout, "005,50"},
        FormatCase{"ReadoutZeroIntegerIsTwoDigits", 0.25, Pattern::Readout, "00,25"},
        FormatCase{"ReadoutFourDecimals", 123.45678, Pattern::Readout, "123,4568"},
        FormatCase{"ReadoutZero", 0.0, Pattern::Readout, "00,00"},
        FormatCase{"ReadoutTwoIntegerDigits", 50.5, Pattern::Readout, "050,50"},
        FormatCase{"ReadoutRoundsFourthDecimal", 25.95013427734375, Pattern::Readout, "025,9501"},
        FormatCase{"ReadoutIntegerJudgedAfterRounding", 0.99996, Pattern::Readout, "001,00"},
        FormatCase{"ReadoutLongInteger", 1234.5, Pattern::Readout, "1234,50"},
        FormatCase{"ReadoutNegative", -12.5, Pattern::Readout, "-012,50"},
        FormatCase{"ReadoutNegativeRoundedToZeroKeepsItsSign", -0.00001, Pattern::Readout,
                   "-00,00"},
        FormatCase{"ReadoutNegativeZeroHasNoSign", -0.0, Pattern::Readout, "00,00"},
        FormatCase{"MinutesNegativeRoundedToZeroKeepsItsSign", -1e-300, Pattern::Minutes,
                   "-0,00000000000"},
        FormatCase{"MinutesNegativeZeroHasNoSign", -0.0, Pattern::Minutes, "0,00000000000"}),
    caseName<FormatCase>);

// ---------------------------------------------------------------------------------------------
// Locale independence

class CommaDecimalPoint : public std::numpunct<char> {
  protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Puts back the C and C++ global locales however the test ends.
class GlobalLocaleGuard {
  public:
    GlobalLocaleGuard() : cLocale_(std::setlocale(LC_ALL, nullptr)), cppLocale_() {}
    ~GlobalLocaleGuard() {
        std::locale::global(cppLocale_);
        std::setlocale(LC_ALL, cLocale_.c_str());
    }

  private:
    std::string cLocale_;
    std::locale cppLocale_;
};

TEST(NumtextLocale, TextsDoNotDependOnTheGlobalLocales) {
    GlobalLocaleGuard guard;
    // The C++ global locale gets a comma decimal point whatever is installed; the C locale gets
    // one too when the system has such a locale.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "es_ES.UTF-8", "es_ES.utf8",
                             "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "es_ES"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) break;
    }

    EXPECT_EQ(numtext::write(-9.8), "-9,8");
    EXPECT_EQ(numtext::write(1.5e-5), "1,5E-05");
    EXPECT_EQ(numtext::write(1234567.25), "1234567,25");
    EXPECT_EQ(numtext::format(1234.5, Pattern::Readout), "1234,50");
    const auto comma = numtext::read("-9,8");
    EXPECT_EQ(comma.status, ReadStatus::Ok);
    EXPECT_EQ(comma.value, -9.8);
    EXPECT_EQ(numtext::read("1.5").status, ReadStatus::TypeMismatch);
    EXPECT_EQ(numtext::read("1,234E3").value, 1234.0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Every digit as the exact expansion gives it, over a large sample of the numbers a long
// flight's data file holds (doubles made from single-precision values, positions of the
// motion) and of doubles next to a point halfway between two 15-digit decimals, where the
// shortest digits cannot decide alone.

// The 15 significant digits (no trailing zeros) and the exponent of the first, from the exact
// expansion rounded half away from zero.
std::pair<std::string, int> exactRounding(double x) {
    char buf[800];
    const auto printed = std::to_chars(buf, buf + sizeof buf, std::fabs(x),
                                       std::chars_format::scientific, 767);  // exact
    const std::string_view text(buf, static_cast<std::size_t>(printed.ptr - buf));
    int exponent = 0;
    const std::size_t e = text.find('e');
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), printed.ptr, exponent);
    std::string digits = std::string(1, text[0]) + std::string(text.substr(2, 14));
    if (text[16] >= '5') {
        int i = 14;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, exponent};
}

// The same from a text of write(): its significant digits and the exponent of the first.
std::pair<std::string, int> digitsOf(std::string_view text) {
    if (text.front() == '-') text.remove_prefix(1);
    int exponent = 0;
    if (const std::size_t e = text.find('E'); e != std::string_view::npos) {
        std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                        exponent);
        text = text.substr(0, e);
    }
    const std::size_t comma = text.find(',');
    const std::size_t intDigits = comma == std::string_view::npos ? text.size() : comma;
    std::string all;
    for (const char c : text)
        if (c != ',') all += c;
    const std::size_t first = all.find_first_not_of('0');
    exponent += static_cast<int>(intDigits) - 1 - static_cast<int>(first);
    std::string digits = all.substr(first);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, exponent};
}

TEST(NumtextExactDigits, OverTheNumbersOfALongFlightAndNearHalfway) {
    std::vector<double> samples;
    // The flight of 3999.6 s at 22630 m/s and 60º from 15 m: its times, and its positions
    // as the trace computes them, one rounding at a time.
    const double rx1 = 11315.000000000002, rx2 = 0, ry0 = 15, ry1 = 19598.154887641829, ry2 = -4.9;
    for (double n = 0; n < 3'000'000; n += 13) {
        const double t = static_cast<float>(n / 750.0);
        const double t2 = static_cast<float>(t * t);
        samples.push_back(t);
        samples.push_back(rx1 * t + rx2 * t2);
        samples.push_back((ry0 + ry1 * t) + ry2 * t2);
    }
    std::mt19937_64 rng(20261213);
    // Single-precision values of every magnitude the trace gives, widened.
    std::uniform_real_distribution<float> floats(-1e8f, 1e8f);
    for (int i = 0; i < 30000; ++i) samples.push_back(std::ldexp(floats(rng), -(i % 40)));
    // Next to halfway: a 15-digit decimal and a half, and the doubles on either side.
    std::uniform_int_distribution<std::int64_t> wholes(100'000'000'000'000, 999'999'999'999'999);
    std::uniform_int_distribution<int> decade(-20, 20);
    for (int i = 0; i < 30000; ++i) {
        const std::string text = std::to_string(wholes(rng)) + "5e" + std::to_string(decade(rng));
        double x = 0;
        std::from_chars(text.data(), text.data() + text.size(), x);
        for (const double near : {x, std::nextafter(x, 0.0), std::nextafter(x, HUGE_VAL)})
            samples.push_back(i % 2 == 0 ? near : -near);
    }
    for (int i = 0; i < 20000; ++i) {
        const double x = std::bit_cast<double>(rng());
        if (std::isfinite(x)) samples.push_back(x);
    }

    int differ = 0;
    for (const double x : samples) {
        if (x == 0) continue;
        const std::string text = numtext::write(x);
        if (digitsOf(text) != exactRounding(x) && ++differ <= 10)
            ADD_FAILURE() << text << " for " << std::hexfloat << x;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(samples.size(), 700'000u);
}
