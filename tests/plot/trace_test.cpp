// The trace: every point of an ordinary flight exactly as its steps say, an even
// subset of a very long one, and the failures.
#include "plot/trace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/controls.h"
#include "controls/estado.h"
#include "plot/plot.h"
#include "plot/surface.h"
#include "plot_test_support.h"
#include "report/checked.h"
#include "report/failure.h"

namespace {

using plot::TraceFactors;
using plot_test::caseName;
using plot_test::drawnPixels;
using report::FailureKind;

// ---------------------------------------------------------------------------------------------
// The reference: one point straight from the steps, each operation through the checked
// arithmetic, in the order the steps give. Throws the failure a step raises.

struct RefPoint {
    float x, y;
    bool red;
};

RefPoint referencePoint(const TraceFactors& f, double n) {
    using namespace checked;
    const float t = single(div(n, 750.0));                            // 1
    const double band = f.band;                                       // 2
    const double sh = f.scaleHeight;                                  // 3
    const float t2 = single(mul(t, t));                               // 4
    const double y = add(add(f.ry0, mul(f.ry1, t)), mul(f.ry2, t2));  // 5
    const bool red = sub(sh, y) < band;                               // 6
    const float x = single(add(mul(f.rx1, t), mul(f.rx2, t2)));       // 7
    const float below = single(sub(sh, y));
    return {x, below, red};
}

bool referenceRed(const TraceFactors& f, double n) {
    return referencePoint(f, n).red;
}

// The whole trace by the plain loop, as far as it goes: its red steps and its failure.
struct Reference {
    std::uint64_t points = 0;
    std::optional<double> firstRed, lastRed;
    std::optional<double> failsAt;
};

Reference referenceTrace(const TraceFactors& f, double pasos) {
    Reference r;
    for (double n = 0; n <= pasos; n += 1) {
        RefPoint p;
        try {
            p = referencePoint(f, n);
        } catch (const report::Failure&) {
            r.failsAt = n;
            break;
        }
        ++r.points;
        if (p.red) {
            if (!r.firstRed) r.firstRed = n;
            r.lastRed = n;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// A sink that checks every point it gets against the reference, bit for bit.

// The bits of a single (memcpy: the web build's C++ library has no std::bit_cast).
std::uint32_t bitsOf(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

class CheckingSink final : public plot::TraceSink {
  public:
    explicit CheckingSink(const TraceFactors& f) : f_(f) {}

    void draw(const plot::TraceBatch& batch) override {
        for (std::size_t i = 0; i < batch.count; ++i) {
            const double n = batch.n[i];
            if (points == 0) {
                first = n;
            } else {
                if (!(n > last)) ++outOfOrder;
                if (n - last > maxGap) maxGap = n - last;
            }
            if (n != static_cast<double>(points)) allSteps = false;
            last = n;
            ++points;
            const RefPoint r = referencePoint(f_, n);
            const bool same = bitsOf(r.x) == bitsOf(batch.x[i]) &&
                              bitsOf(r.y) == bitsOf(batch.y[i]) && r.red == (batch.red[i] != 0);
            if (!same && mismatches++ == 0) {
                firstMismatch = "n=" + std::to_string(n) + " x " + std::to_string(batch.x[i]) +
                                " vs " + std::to_string(r.x) + ", y " + std::to_string(batch.y[i]) +
                                " vs " + std::to_string(r.y);
            }
            if (batch.red[i]) {
                if (redPoints == 0) firstRed = n;
                lastRed = n;
                ++redPoints;
            }
            if (points == 1) firstPoint = {batch.x[i], batch.y[i]};
            lastPoint = {batch.x[i], batch.y[i]};
        }
    }

    std::uint64_t points = 0, redPoints = 0, mismatches = 0, outOfOrder = 0;
    bool allSteps = true;  // n = 0, 1, 2, ... without a gap
    double first = -1, last = -1, firstRed = -1, lastRed = -1, maxGap = 0;
    plot::Point firstPoint{}, lastPoint{};
    std::string firstMismatch;

  private:
    TraceFactors f_;
};

// Runs a trace into a checking sink; the failure's kind, or None.
FailureKind trace(const TraceFactors& f, double pasos, CheckingSink& sink,
                  const plot::TraceBudget& budget = {}) {
    try {
        plot::traceSteps(f, pasos, sink, budget);
    } catch (const report::Failure& failure) {
        return failure.kind();
    }
    return FailureKind::None;
}

// The default inputs: speed 30 at 60 degrees from a height of 15 under -9,8, with the
// set-up's scale (the greatest height 49,438775510204).
TraceFactors defaultFactors() {
    TraceFactors f;
    f.rx1 = 15.000000000000027;
    f.rx2 = 0;
    f.ry0 = 15;
    f.ry1 = 25.980762113533146;
    f.ry2 = -4.9;
    f.scaleHeight = 54.933162689208984;
    f.band = 49.438775510204 / 100 + 5.01;
    return f;
}
constexpr double kDefaultPasos = 4370.627062199993;

// A throw of flight time `flight` (s) from the ground under `g` (m/s², downward), with the
// scale the set-up makes from its greatest height.
TraceFactors throwOf(double flight, double g, double vx) {
    TraceFactors f;
    f.rx1 = vx;
    f.ry1 = g * flight / 2;
    f.ry2 = -g / 2;
    const double h = f.ry1 * f.ry1 / (2 * g);
    f.scaleHeight = static_cast<float>((h + 5) + h / 100);
    f.band = h / 100 + 5.01;
    return f;
}

// ---------------------------------------------------------------------------------------------
// The worked example.

TEST(Trace, DefaultInputsDrawTheirWorkedExample) {
    const TraceFactors f = defaultFactors();
    CheckingSink sink(f);
    ASSERT_EQ(trace(f, kDefaultPasos, sink), FailureKind::None);
    EXPECT_EQ(sink.points, 4371u);
    EXPECT_TRUE(sink.allSteps);
    EXPECT_EQ(sink.mismatches, 0u) << sink.firstMismatch;
    EXPECT_EQ(sink.firstPoint.x, 0.0f);
    EXPECT_EQ(static_cast<double>(sink.firstPoint.y), 39.933162689208984);
    EXPECT_EQ(sink.last, 4370.0);
    EXPECT_EQ(static_cast<double>(static_cast<float>(4370.0 / 750)), 5.826666831970215);
    EXPECT_EQ(static_cast<double>(sink.lastPoint.x), 87.4000015258789);
    EXPECT_EQ(static_cast<double>(sink.lastPoint.y), 54.90714645385742);
    EXPECT_EQ(sink.redPoints, 68u);
    EXPECT_EQ(sink.firstRed, 1955.0);
    EXPECT_EQ(sink.lastRed, 2022.0);
}

// ---------------------------------------------------------------------------------------------
// Every point of a trace of ordinary length, bit for bit as the plain loop computes it.

struct ExactCase {
    std::string name;
    TraceFactors factors;
    double pasos;
    std::uint64_t points;
};

class TraceEveryPoint : public testing::TestWithParam<ExactCase> {};

TEST_P(TraceEveryPoint, AsThePlainLoop) {
    const ExactCase& c = GetParam();
    CheckingSink sink(c.factors);
    ASSERT_EQ(trace(c.factors, c.pasos, sink), FailureKind::None);
    EXPECT_EQ(sink.points, c.points);
    EXPECT_TRUE(sink.allSteps) << "every step n from 0, none skipped";
    EXPECT_EQ(sink.mismatches, 0u) << sink.firstMismatch;
    const Reference r = referenceTrace(c.factors, c.pasos);
    EXPECT_EQ(sink.points, r.points);
    if (r.firstRed) {
        EXPECT_EQ(sink.firstRed, *r.firstRed);
        EXPECT_EQ(sink.lastRed, *r.lastRed);
    } else {
        EXPECT_EQ(sink.redPoints, 0u);
    }
}

TraceFactors upward() {
    TraceFactors f = defaultFactors();
    f.ry2 = 4.9;
    f.scaleHeight = -14.633163452148438;
    f.band = -19.438775510204 / 100 + 5.01;
    return f;
}
TraceFactors fromBelowGround() {
    TraceFactors f = defaultFactors();
    f.ry0 = -10;
    f.scaleHeight = static_cast<float>((24.438775510204 + 5) + 24.438775510204 / 100);
    f.band = 24.438775510204 / 100 + 5.01;
    return f;
}
TraceFactors leftward() {
    TraceFactors f = defaultFactors();
    f.rx1 = -15.000000000000027;
    f.rx2 = -1.25;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Plot, TraceEveryPoint,
    testing::Values(ExactCase{"DefaultInputs", defaultFactors(), kDefaultPasos, 4371},
                    ExactCase{"FlightOfTwoSeconds", defaultFactors(), 1500, 1501},
                    ExactCase{"JustShortOfTheNextStep", defaultFactors(), 1500.75, 1501},
                    ExactCase{"LaunchPointOnly", defaultFactors(), 0, 1},
                    ExactCase{"BelowOneStep", defaultFactors(), 0.999, 1},
                    ExactCase{"OneBatch", defaultFactors(), 511, 512},
                    ExactCase{"OneBatchAndOne", defaultFactors(), 512, 513},
                    ExactCase{"UpwardAccelerationWithAPositiveEnd", upward(), 2000, 2001},
                    ExactCase{"FromBelowGround", fromBelowGround(), 313.36939938473546, 314},
                    ExactCase{"LeftwardWithXAcceleration", leftward(), kDefaultPasos, 4371},
                    ExactCase{"MinuteLongFlight", throwOf(60, 9.8, 3), 45000, 45001},
                    // The longest trace that draws every point.
                    ExactCase{"ThreeMillionPoints", throwOf(4000, 9.8, 3), 2999999.9, 3000000}),
    caseName<ExactCase>);

// ---------------------------------------------------------------------------------------------
// No steps at all.

TEST(Trace, NegativePasosDrawsNothing) {
    for (double pasos : {-0.5, -1.0, -3482.14158745992, -1e300, std::nan("")}) {
        const TraceFactors f = upward();
        CheckingSink sink(f);
        EXPECT_EQ(trace(f, pasos, sink), FailureKind::None) << pasos;
        EXPECT_EQ(sink.points, 0u) << pasos;
    }
}

// ---------------------------------------------------------------------------------------------
// Overflow inside an ordinary trace: the points before the failing one are drawn, then the
// failure is raised, at exactly the step the plain loop fails.

struct OverflowCase {
    std::string name;
    TraceFactors factors;
    double pasos;
};

class TraceOverflows : public testing::TestWithParam<OverflowCase> {};

TEST_P(TraceOverflows, AtTheStepThePlainLoopFails) {
    const OverflowCase& c = GetParam();
    const Reference r = referenceTrace(c.factors, c.pasos);
    ASSERT_TRUE(r.failsAt) << "the case must fail";
    CheckingSink sink(c.factors);
    EXPECT_EQ(trace(c.factors, c.pasos, sink), FailureKind::Overflow);
    EXPECT_EQ(sink.points, r.points);
    EXPECT_EQ(static_cast<double>(sink.points), *r.failsAt);
    EXPECT_EQ(sink.mismatches, 0u) << sink.firstMismatch;
}

TraceFactors with(TraceFactors f, double TraceFactors::*field, double value) {
    f.*field = value;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Plot, TraceOverflows,
    testing::Values(
        // X = rx1 t leaves the single range at t = 340.28 s.
        OverflowCase{"XBeyondSingle", with(defaultFactors(), &TraceFactors::rx1, 1e36), 300000},
        // SH - y leaves the single range.
        OverflowCase{"YBeyondSingle", with(defaultFactors(), &TraceFactors::ry2, -1e37), 10000},
        // ry1 t leaves the double range at t = 17.98 s.
        OverflowCase{"DoubleOverflowInY", with(defaultFactors(), &TraceFactors::ry1, 1e307), 20000},
        // rx2 t2 leaves the double range, X becomes infinite.
        OverflowCase{"DoubleOverflowInX", with(defaultFactors(), &TraceFactors::rx2, 1.7e308),
                     2000},
        // From the first point: the launch height itself is beyond the single range.
        OverflowCase{"AtTheLaunchPoint", with(defaultFactors(), &TraceFactors::ry0, -3.5e38), 100},
        // The last step of the first batch.
        OverflowCase{"LastOfABatch",
                     with(defaultFactors(), &TraceFactors::rx1,
                          3.4028235e38 / static_cast<double>(static_cast<float>(511.0 / 750))),
                     2000}),
    caseName<OverflowCase>);

// ---------------------------------------------------------------------------------------------
// Long flights: an even subset with both ends and the outermost red points.

// The neighbouring steps: every integer below 2^53, every double above.
double stepBefore(double n) {
    return n <= 0x1p53 ? n - 1 : std::nextafter(n, 0.0);
}
double stepAfter(double n) {
    return n < 0x1p53 ? n + 1 : std::nextafter(n, HUGE_VAL);
}

struct SubsetCheck {
    double last;  // floor(pasos)
    bool red;     // whether the trace has red points
};

void expectEvenSubset(const CheckingSink& sink, const TraceFactors& f, const SubsetCheck& c) {
    EXPECT_EQ(sink.mismatches, 0u) << sink.firstMismatch;
    EXPECT_EQ(sink.outOfOrder, 0u);
    EXPECT_GE(sink.points, plot::kSubsetIntervals + 1);
    EXPECT_LE(sink.points, plot::kMaxSubsetPoints);
    EXPECT_EQ(sink.first, 0.0);
    EXPECT_EQ(sink.last, c.last);
    // Even: no gap wider than the subset's step (rounded up; beyond 2^53, plus a last-place
    // rounding of the step's multiples).
    EXPECT_LE(sink.maxGap, std::ceil(c.last / static_cast<double>(plot::kSubsetIntervals)) +
                               (std::nextafter(c.last, HUGE_VAL) - c.last));
    if (!c.red) {
        EXPECT_EQ(sink.redPoints, 0u);
        return;
    }
    ASSERT_GT(sink.redPoints, 0u);
    // The outermost red points drawn are where the red test changes.
    EXPECT_TRUE(referenceRed(f, sink.firstRed));
    if (sink.firstRed > 0) {
        EXPECT_FALSE(referenceRed(f, stepBefore(sink.firstRed)));
    }
    EXPECT_TRUE(referenceRed(f, sink.lastRed));
    if (sink.lastRed < c.last) {
        EXPECT_FALSE(referenceRed(f, stepAfter(sink.lastRed)));
    }
}

// Short enough to run the plain loop over every step, long enough for the subset.
TEST(TraceLong, SubsetHoldsTheTrueFirstAndLastRedPoints) {
    const TraceFactors f = throwOf(5333.332, 9.8, 3);
    const double pasos = 3999999;
    const Reference r = referenceTrace(f, pasos);
    ASSERT_TRUE(r.firstRed);
    CheckingSink sink(f);
    ASSERT_EQ(trace(f, pasos, sink), FailureKind::None);
    expectEvenSubset(sink, f, {pasos, true});
    EXPECT_EQ(sink.firstRed, *r.firstRed);
    EXPECT_EQ(sink.lastRed, *r.lastRed);
}

// The height y of a step, as the trace computes it (double).
double heightAt(const TraceFactors& f, double n) {
    const double t = static_cast<float>(n / 750);
    const double t2 = static_cast<float>(t * t);
    return (f.ry0 + f.ry1 * t) + f.ry2 * t2;
}

// A red band of one point that the even subset steps over. Near the apex of a long flight
// the heights are scattered by the rounding of t2 to single precision: the highest point lies
// 35 steps from the vertex here, at n = 750188; the subset of 3999999 steps takes
// floor(i * 3999999 / 2000000), odd steps there.
TEST(TraceLong, FindsAOnePointApexBetweenSubsetSteps) {
    TraceFactors f = throwOf(2000.42, 9.8, 3);
    const double pasos = 3999999;
    double top = -HUGE_VAL, second = -HUGE_VAL;
    for (double n = 0; n <= pasos; ++n) {
        const double y = heightAt(f, n);
        if (y > top) {
            second = top;
            top = y;
        } else if (y > second && y < top) {
            second = y;
        }
    }
    // Red only above the middle between the two highest heights.
    f.band = f.scaleHeight - (top + second) / 2;
    const Reference r = referenceTrace(f, pasos);
    ASSERT_TRUE(r.firstRed);
    ASSERT_EQ(*r.firstRed, *r.lastRed) << "one red point";
    EXPECT_EQ(*r.firstRed, 750188.0);
    CheckingSink sink(f);
    ASSERT_EQ(trace(f, pasos, sink), FailureKind::None);
    expectEvenSubset(sink, f, {pasos, true});
    EXPECT_EQ(sink.redPoints, 1u);
    EXPECT_EQ(sink.firstRed, *r.firstRed);
    EXPECT_EQ(sink.points, plot::kSubsetIntervals + 2) << "the subset and the apex";
}

// A smaller point budget (the script fuzzer's) takes the same two branches with fewer
// points: every point up to its exact count, one more step and it draws its even subset
// with the true first and last red points; a failure of the full trace is met as well.
// Also with searches of a few distinct times where rounding scatters no red point.
class TraceSmallBudget : public testing::TestWithParam<plot::TraceBudget> {};

INSTANTIATE_TEST_SUITE_P(Budgets, TraceSmallBudget,
                         testing::Values(plot::TraceBudget{3000, 2000},
                                         plot::TraceBudget{3000, 2000, 64},
                                         plot::TraceBudget{3000, 2000, 1}),
                         [](const testing::TestParamInfo<plot::TraceBudget>& info) {
                             return "Searches" + std::to_string(info.param.searchTimes);
                         });

TEST_P(TraceSmallBudget, TakesTheSameBranches) {
    const plot::TraceBudget budget = GetParam();
    const TraceFactors f = throwOf(3999.0 / 750, 9.8, 3);
    {
        CheckingSink sink(f);
        ASSERT_EQ(trace(f, 2999, sink, budget), FailureKind::None);
        EXPECT_EQ(sink.points, referenceTrace(f, 2999).points) << "every point";
        EXPECT_EQ(sink.mismatches, 0u) << sink.firstMismatch;
    }
    const double pasos = 3999;
    const Reference r = referenceTrace(f, pasos);
    ASSERT_TRUE(r.firstRed);
    CheckingSink sink(f);
    ASSERT_EQ(trace(f, pasos, sink, budget), FailureKind::None);
    EXPECT_EQ(sink.mismatches, 0u) << sink.firstMismatch;
    EXPECT_EQ(sink.outOfOrder, 0u);
    EXPECT_GE(sink.points, 2001u);
    EXPECT_LE(sink.points, 2003u);
    EXPECT_EQ(sink.last, pasos);
    EXPECT_EQ(sink.firstRed, *r.firstRed);
    EXPECT_EQ(sink.lastRed, *r.lastRed);

    const TraceFactors far = with(defaultFactors(), &TraceFactors::rx1, 1e36);
    const Reference fails = referenceTrace(far, 300000);
    ASSERT_TRUE(fails.failsAt);
    CheckingSink failing(far);
    EXPECT_EQ(trace(far, 300000, failing, budget), FailureKind::Overflow);
    EXPECT_LT(failing.last, *fails.failsAt);
}

struct LongCase {
    std::string name;
    TraceFactors factors;
    double pasos;
    bool red;
};

class TraceLongFlight : public testing::TestWithParam<LongCase> {};

TEST_P(TraceLongFlight, DrawsAnEvenSubsetWithItsEndsAndApex) {
    const LongCase& c = GetParam();
    CheckingSink sink(c.factors);
    ASSERT_EQ(trace(c.factors, c.pasos, sink), FailureKind::None);
    expectEvenSubset(sink, c.factors, {std::floor(c.pasos), c.red});
}

// A wide band: red above 99 % of the greatest height.
TraceFactors wideBand(TraceFactors f) {
    const double h = f.ry1 * f.ry1 / (-4 * f.ry2);
    f.band = f.scaleHeight - 0.99 * h;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Plot, TraceLongFlight,
    testing::Values(
        // One point more than a trace draws in full.
        LongCase{"JustBeyondEveryPoint", throwOf(4000, 9.8, 3), 3000000, true},
        LongCase{"AnHourAndAHalf", throwOf(3600 * 1.5, 9.8, 3), 3600 * 1.5 * 750, true},
        LongCase{"FlightOf1E12Seconds", throwOf(1e12, 9.8, 3), 7.5e14, true},
        LongCase{"FlightOf1E12SecondsWideBand", wideBand(throwOf(1e12, 9.8, 3)), 7.5e14, true},
        // The band above the greatest height: no red point.
        LongCase{"NoRedPoint", with(throwOf(1e12, 9.8, 3), &TraceFactors::band, -1e22), 7.5e14,
                 false},
        // Beyond 2^53 steps, where a double no longer counts every step.
        LongCase{"PasosBeyondTwoTo53", wideBand(throwOf(1.3e18, 1e-18, 1)), 9.75e20, true},
        // Flat: y never changes, every point red.
        LongCase{"AllRed", with(throwOf(1e9, 9.8, 3), &TraceFactors::band, 1e30), 7.5e11, true}),
    caseName<LongCase>);

TEST(TraceLong, PasosOf1E300FailsAtOnceWhereTLeavesTheSingleRange) {
    const TraceFactors f = defaultFactors();
    CheckingSink sink(f);
    EXPECT_EQ(trace(f, 1e300, sink), FailureKind::Overflow);
    EXPECT_EQ(sink.points, 1u) << "only the launch point comes before the failing step";
    EXPECT_EQ(sink.mismatches, 0u);
}

TEST(TraceLong, OverflowLateInALongFlightDrawsTheSubsetBeforeIt) {
    // t2 = t * t leaves the single range at t = 1.8447e19 s.
    const TraceFactors f = throwOf(2e19, 1e-30, 0);
    const double pasos = 2e19 * 750;
    CheckingSink sink(f);
    EXPECT_EQ(trace(f, pasos, sink), FailureKind::Overflow);
    EXPECT_EQ(sink.mismatches, 0u) << sink.firstMismatch;
    // The failing step lies at 92 % of the flight.
    EXPECT_GT(sink.points, plot::kSubsetIntervals * 9 / 10);
    EXPECT_LT(sink.points, plot::kSubsetIntervals);
    EXPECT_LT(sink.last / 750, 1.8446744e19);
}

// ---------------------------------------------------------------------------------------------
// drawTrace in the window: what it reads, and the surface it draws into.

struct Window {
    window::Controls c;
    window::EstadoCalculo e;
    plot::Surface dibu;

    Window() {
        c.txtaltura.Text = "49,438775510204";
        e.rx1 = 15.000000000000027;
        e.rx2 = 0.0;
        e.ry0 = std::string("15");
        e.ry1 = 25.980762113533146;
        e.ry2 = -4.9;
        dibu.setScaleWidth(87.41254425048828);
        dibu.setScaleHeight(54.933162689208984);
    }

    FailureKind traza() {
        try {
            plot::drawTrace(c, e, dibu);
        } catch (const report::Failure& f) {
            return f.kind();
        }
        return FailureKind::None;
    }
};

TEST(drawTrace, ReadsTheGreatestHeightOnlyWhenThereIsAPoint) {
    Window w;
    w.c.txtaltura.Text = "-";
    w.e.pasos = -1.0;
    EXPECT_EQ(w.traza(), FailureKind::None);
    w.e.pasos = 0.0;
    EXPECT_EQ(w.traza(), FailureKind::TypeMismatch);
    EXPECT_EQ(w.dibu.points(), 0u);
}

TEST(drawTrace, DrawsIntoTheSurfaceAndItsImage) {
    Window w;
    w.e.pasos = kDefaultPasos;
    ASSERT_EQ(w.traza(), FailureKind::None);
    EXPECT_EQ(w.dibu.points(), 4371u);
    EXPECT_EQ(w.dibu.redPoints(), 68u);
    EXPECT_EQ(static_cast<double>(w.dibu.last()->x), 87.4000015258789);
    // The launch point at the left edge, 160 rows down; the apex mark in red near the top.
    EXPECT_EQ(w.dibu.pixel(0, 160), 0x000000u);
    std::size_t red = 0, lowestRedRow = 0;
    for (int row = 0; row < plot::Surface::kImageHeight; ++row) {
        for (int col = 0; col < plot::Surface::kImageWidth; ++col) {
            if (w.dibu.pixel(col, row) != 0xFF0000u) continue;
            ++red;
            lowestRedRow = static_cast<std::size_t>(row);
        }
    }
    EXPECT_GT(red, 0u);
    EXPECT_LE(lowestRedRow, 22u) << "red only within 5,5 m of the top edge";
    EXPECT_GT(drawnPixels(w.dibu), 300u) << "the arc spans the box";
}

TEST(drawTrace, ADefaultCalculationInTheWindow) {
    plot_test::Window w;
    w.run("click cmdcalcular");
    const plot::Surface& s = w.dibu();
    EXPECT_EQ(w.messages(), 0u);
    EXPECT_EQ(s.points(), 4371u);
    EXPECT_EQ(s.redPoints(), 68u);
    EXPECT_EQ(s.first()->x, 0.0f);
    EXPECT_EQ(static_cast<double>(s.first()->y), 39.933162689208984);
    EXPECT_EQ(static_cast<double>(s.last()->x), 87.4000015258789);
    EXPECT_EQ(static_cast<double>(s.last()->y), 54.90714645385742);
}

TEST(drawTrace, AThrowFromBelowGroundIsDrawnOutOfSight) {
    plot_test::Window w;
    w.run("fill txtry0 -10");
    w.run("click cmdcalcular");
    EXPECT_EQ(w.messages(), 0u);
    EXPECT_EQ(w.c().txtvuelo.Text, "0,417825865846314");
    EXPECT_EQ(*w.form().estado.pasos.number(), 313.36939938473546);
    EXPECT_EQ(w.dibu().points(), 314u);
    EXPECT_EQ(drawnPixels(w.dibu()), 0u);
}

TEST(drawTrace, UpwardAccelerationDrawsNothingAndReportsNothing) {
    plot_test::Window w;
    w.run("fill txtaccelinicial(1) 9,8");
    w.run("click cmdcalcular");
    EXPECT_EQ(w.messages(), 0u);
    EXPECT_EQ(w.dibu().points(), 0u);
    EXPECT_EQ(w.c().lblx[13].Caption, "-14,63");
    EXPECT_TRUE(w.c().cmdcalcular.Enabled);
}

TEST(drawTrace, AFlightOf1E12SecondsInTheWindow) {
    plot_test::Window w;
    w.run("fill txtvinicial 5658032638058");
    w.run("click cmdcalcular");
    EXPECT_EQ(w.messages(), 0u);
    const plot::Surface& s = w.dibu();
    EXPECT_GE(s.points(), plot::kSubsetIntervals + 1);
    EXPECT_LE(s.points(), plot::kMaxSubsetPoints);
    EXPECT_EQ(s.first()->x, 0.0f);
    EXPECT_EQ(static_cast<double>(s.first()->y), static_cast<double>(s.ScaleHeight()) - 15.0);
    EXPECT_GT(s.redPoints(), 0u) << "the apex mark";
    EXPECT_GT(drawnPixels(s), 300u);
}

// ---------------------------------------------------------------------------------------------
// The trace drawn again at another device ratio (a picture at twice the size) is the
// raster a screen at that ratio keeps when the trace is drawn there: each point at its
// own device pixel, not the logical pixels in blocks; the window's surface stays as it is,
// and a screen whose ratio changes after the trace draws it again so.

struct RatioCase {
    std::string name;
    std::string speed;  // txtvinicial
    double ratio;
};

class TraceAtRatio : public testing::TestWithParam<RatioCase> {};

TEST_P(TraceAtRatio, IsTheRasterOfAScreenAtThatRatio) {
    const RatioCase& c = GetParam();
    plot_test::Window plain, screen;
    screen.form().dibu.setDeviceRatio(c.ratio);
    for (plot_test::Window* w : {&plain, &screen}) {
        w->run("fill txtvinicial " + c.speed);
        w->run("click cmdcalcular");
        ASSERT_NE(w->form().lastTrace(), nullptr);
    }
    const std::vector<std::uint32_t> before = plain.dibu().image();
    const plot::Surface drawn =
        plot::traceAtRatio(plain.dibu(), *plain.form().lastTrace(), c.ratio);
    EXPECT_EQ(drawn.deviceImage(), screen.dibu().deviceImage());
    EXPECT_EQ(drawn.image(), before);
    EXPECT_EQ(drawn.points(), plain.dibu().points());
    EXPECT_TRUE(plain.dibu().deviceImage().empty());
    EXPECT_EQ(plain.dibu().image(), before);
    // Not the logical drawing in blocks.
    plot::Surface blocks = plain.dibu();
    blocks.setDeviceRatio(c.ratio);
    EXPECT_NE(drawn.deviceImage(), blocks.deviceImage());
    // A screen whose ratio changes after the calculation (a zoom) shows the same raster.
    plain.form().setPlotRatio(c.ratio);
    EXPECT_EQ(plain.dibu().deviceImage(), screen.dibu().deviceImage());
    EXPECT_EQ(plain.dibu().image(), before);
    // Erased, there is nothing to draw again.
    plain.run("click cmdborrar");
    plain.form().setPlotRatio(c.ratio + 1);
    EXPECT_EQ(plain.dibu().deviceRatio(), c.ratio + 1);
    EXPECT_EQ(std::count(plain.dibu().deviceImage().begin(), plain.dibu().deviceImage().end(),
                         plot::Surface::kBackground),
              static_cast<std::ptrdiff_t>(plain.dibu().deviceImage().size()));
}

INSTANTIATE_TEST_SUITE_P(Plot, TraceAtRatio,
                         testing::Values(RatioCase{"DefaultFlightAtTwice", "30", 2},
                                         RatioCase{"DefaultFlightAtOneAndAHalf", "30", 1.5},
                                         RatioCase{"FastFlightAtFourTimes", "300", 4},
                                         RatioCase{"LongTraceSubsetAtTwice", "5658032638058", 2}),
                         caseName<RatioCase>);

}  // namespace
