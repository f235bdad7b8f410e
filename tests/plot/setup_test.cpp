// The plot set-up: the scale, pasos and the axis labels, from the result boxes.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/controls.h"
#include "controls/estado.h"
#include "plot/plot.h"
#include "plot/surface.h"
#include "plot_test_support.h"
#include "report/failure.h"

namespace {

using plot_test::caseName;
using plot_test::drawnPixels;
using report::FailureKind;

// The result boxes the set-up reads, and the start position.
struct Results {
    // The three result texts use a comma as the decimal sign. rx0 is placed in the calculation
    // state, not in a text box.
    std::string altura, alcance, vuelo, rx0;
};

// Controls, calculation state and surface without the window model, so the set-up runs with no
// message reporting around it.
struct PlotBox {
    window::Controls c;
    window::EstadoCalculo e;
    plot::Surface dibu;

    // Every label starts as "old" and one point is drawn. A test can then tell whether the set-up
    // wrote the labels, and whether it erased, since points() stays 1 until an erase.
    explicit PlotBox(const Results& r) {
        c.txtaltura.Text = r.altura;
        c.txtalcance.Text = r.alcance;
        c.txtvuelo.Text = r.vuelo;
        e.rx0 = r.rx0;
        for (auto& l : c.lblx) l.Caption = "old";
        for (auto& l : c.blbt) l.Caption = "old";
        dibu.PSet(1.0f, 1.0f, plot::kBlack);  // something for Cls to erase
    }

    // Runs the set-up; the failure's kind, or None.
    FailureKind run() {
        // Only a report::Failure becomes its kind; any other exception leaves run and fails the
        // test.
        try {
            plot::setUpPlot(c, e, dibu);
        } catch (const report::Failure& f) {
            return f.kind();
        }
        return FailureKind::None;
    }

    // Captions in label order, lblx(0) first, compared with the expected list as a whole.
    std::vector<std::string> heights() const {
        std::vector<std::string> out;
        for (const auto& l : c.lblx) out.push_back(l.Caption);
        return out;
    }
    // The same for the time labels, blbt(0) first.
    std::vector<std::string> times() const {
        std::vector<std::string> out;
        for (const auto& l : c.blbt) out.push_back(l.Caption);
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// The worked examples.

struct ScaleCase {
    // scaleHeight and scaleWidth are the stored single values widened to double; pasos is a
    // double.
    std::string name;
    Results results;
    double scaleHeight, scaleWidth, pasos;
    // Height label i is ScaleHeight × (i + 1) / 14 and time label i is vuelo × (i + 1) / 13, with
    // at most two decimals: 54.93316 / 14 = 3.9238 shows as "3,92". A whole value keeps one
    // decimal ("5,0"), and a trailing zero is dropped ("15,7").
    std::vector<std::string> heights, times;  // lblx(0..13), blbt(0..12)
};

class SetUpScales : public testing::TestWithParam<ScaleCase> {};

// A successful set-up erases the box's point, leaving no points and no drawn pixels, and leaves
// ScaleMode 0 and DrawWidth 1.
TEST_P(SetUpScales, TheSurfaceAndWritesTheLabels) {
    const ScaleCase& c = GetParam();
    PlotBox s(c.results);
    ASSERT_EQ(s.run(), FailureKind::None);
    EXPECT_EQ(static_cast<double>(s.dibu.ScaleHeight()), c.scaleHeight);
    EXPECT_EQ(static_cast<double>(s.dibu.ScaleWidth()), c.scaleWidth);
    // The ASSERT ends the test before the dereference below when pasos holds no number.
    ASSERT_NE(s.e.pasos.number(), nullptr) << "pasos holds a number";
    EXPECT_EQ(*s.e.pasos.number(), c.pasos);
    EXPECT_EQ(s.dibu.DrawWidth, 1);
    EXPECT_EQ(s.dibu.ScaleMode, 0);
    EXPECT_EQ(s.dibu.points(), 0u);
    EXPECT_EQ(drawnPixels(s.dibu), 0u);
    EXPECT_EQ(s.heights(), c.heights);
    EXPECT_EQ(s.times(), c.times);
}

// The expected numbers fit height = altura × 1.01 + 5, width = alcance − rx0 and pasos = vuelo ×
// 750, the first two rounded to single. For example 49.438775510204 × 1.01 + 5 = 54.93316 and
// 5.82750274959999 × 750 = 4370.627. With altura 0 the height is still 5.
INSTANTIATE_TEST_SUITE_P(
    Plot, SetUpScales,
    testing::Values(ScaleCase{"DefaultInputs",
                              {"49,438775510204", "87,412541244", "5,82750274959999", "0"},
                              54.933162689208984,
                              87.41254425048828,
                              4370.627062199993,
                              {"3,92", "7,85", "11,77", "15,7", "19,62", "23,54", "27,47", "31,39",
                               "35,31", "39,24", "43,16", "47,09", "51,01", "54,93"},
                              {"0,45", "0,9", "1,34", "1,79", "2,24", "2,69", "3,14", "3,59",
                               "4,03", "4,48", "4,93", "5,38", "5,83"}},
                    ScaleCase{"GreatestHeightZero",
                              {"0", "13", "2", "0"},
                              5.0,
                              13.0,
                              1500.0,
                              {"0,36", "0,71", "1,07", "1,43", "1,79", "2,14", "2,5", "2,86",
                               "3,21", "3,57", "3,93", "4,29", "4,64", "5,0"},
                              {"0,15", "0,31", "0,46", "0,62", "0,77", "0,92", "1,08", "1,23",
                               "1,38", "1,54", "1,69", "1,85", "2,0"}},
                    // Upward y acceleration: both extents negative, accepted.
                    ScaleCase{"UpwardAcceleration",
                              {"-19,438775510204", "-69,6428317491985", "-4,64285544994656", "0"},
                              -14.633163452148438,
                              -69.64282989501953,
                              -3482.14158745992,
                              {"-1,05", "-2,09", "-3,14", "-4,18", "-5,23", "-6,27", "-7,32",
                               "-8,36", "-9,41", "-10,45", "-11,5", "-12,54", "-13,59", "-14,63"},
                              {"-0,36", "-0,71", "-1,07", "-1,43", "-1,79", "-2,14", "-2,5",
                               "-2,86", "-3,21", "-3,57", "-3,93", "-4,29", "-4,64"}},
                    // The width is the reach less the start position, read by its number.
                    ScaleCase{"StartPositionShiftsTheWidth",
                              {"0", "12,5", "2", "2,5"},
                              5.0,
                              10.0,
                              1500.0,
                              {"0,36", "0,71", "1,07", "1,43", "1,79", "2,14", "2,5", "2,86",
                               "3,21", "3,57", "3,93", "4,29", "4,64", "5,0"},
                              {"0,15", "0,31", "0,46", "0,62", "0,77", "0,92", "1,08", "1,23",
                               "1,38", "1,54", "1,69", "1,85", "2,0"}}),
    caseName<ScaleCase>);

// ---------------------------------------------------------------------------------------------
// Failures: the first failing step ends the set-up, the steps before it keep their effect.

constexpr double kOldWidth = plot::Surface::kInitialWidth;
// The surface's initial extents, which a step that fails or is never reached leaves in place.
constexpr double kOldHeight = plot::Surface::kInitialHeight;

struct FailureCase {
    std::string name;
    Results results;
    FailureKind failure;
    // pasosSet tells whether pasos was assigned; erased tells whether the set-up's erase ran, seen
    // as the box's point being gone.
    double scaleHeight, scaleWidth;  // after the failure
    bool pasosSet;
    bool erased;
};

class SetUpFails : public testing::TestWithParam<FailureCase> {};

// The cases show the step order. The height comes first, then the start position and the width,
// then the flight time and pasos. The erase and the labels come after all of these, as no failing
// case erases or writes a label. StartNoNumber keeps the new height 6.01 but no width;
// FlightNoNumber keeps the width 2.0 but sets no pasos.
TEST_P(SetUpFails, KeepingTheStepsBeforeTheFailure) {
    const FailureCase& c = GetParam();
    PlotBox s(c.results);
    EXPECT_EQ(s.run(), c.failure);
    EXPECT_EQ(static_cast<double>(s.dibu.ScaleHeight()), c.scaleHeight);
    EXPECT_EQ(static_cast<double>(s.dibu.ScaleWidth()), c.scaleWidth);
    EXPECT_EQ(s.e.pasos.empty(), !c.pasosSet);
    // points() == 0 stands for an erase, because the box drew one point before the run.
    EXPECT_EQ(s.dibu.points() == 0, c.erased);
    EXPECT_EQ(s.dibu.DrawWidth, 1);
    // Even when the height and width were set, no label was written.
    for (const auto& text : s.heights()) EXPECT_EQ(text, "old");
    for (const auto& text : s.times()) EXPECT_EQ(text, "old");
}

// WidthZeroInSinglePrecision: 1E-46 is a nonzero double that rounds to 0 as a single.
// WidthBeyondSingle: −3.5E38 is beyond single, so the width throws after the height 1 × 1.01 + 5 =
// 6.01 was set. PasosBeyondDouble: 1E308 × 750 is beyond double.
INSTANTIATE_TEST_SUITE_P(Plot, SetUpFails,
                         testing::Values(
                             // The reach equals the start: a width of 0, after the new height.
                             FailureCase{"WidthZero",
                                         {"49,438775510204", "3", "5,8", "3"},
                                         FailureKind::InvalidPropertyValue,
                                         54.933162689208984,
                                         kOldWidth,
                                         false,
                                         false},
                             FailureCase{"WidthZeroInSinglePrecision",
                                         {"1", "1E-46", "5,8", "0"},
                                         FailureKind::InvalidPropertyValue,
                                         6.010000228881836,
                                         kOldWidth,
                                         false,
                                         false},
                             FailureCase{"HeightBeyondSingle",
                                         {"3,4E38", "1", "1", "0"},
                                         FailureKind::Overflow,
                                         kOldHeight,
                                         kOldWidth,
                                         false,
                                         false},
                             FailureCase{"WidthBeyondSingle",
                                         {"1", "-3,5E38", "1", "0"},
                                         FailureKind::Overflow,
                                         6.010000228881836,
                                         kOldWidth,
                                         false,
                                         false},
                             FailureCase{"HeightNoNumber",
                                         {"-", "1", "1", "0"},
                                         FailureKind::TypeMismatch,
                                         kOldHeight,
                                         kOldWidth,
                                         false,
                                         false},
                             FailureCase{"StartNoNumber",
                                         {"1", "1", "1", ","},
                                         FailureKind::TypeMismatch,
                                         6.010000228881836,
                                         kOldWidth,
                                         false,
                                         false},
                             FailureCase{"FlightNoNumber",
                                         {"1", "2", "", "0"},
                                         FailureKind::TypeMismatch,
                                         6.010000228881836,
                                         2.0,
                                         false,
                                         false},
                             FailureCase{"PasosBeyondDouble",
                                         {"1", "2", "1E308", "0"},
                                         FailureKind::Overflow,
                                         6.010000228881836,
                                         2.0,
                                         false,
                                         false}),
                         caseName<FailureCase>);

// ---------------------------------------------------------------------------------------------
// In the window: the set-up runs after the results unless "No realizar gráfica" is ticked.

TEST(PlotSetUpInWindow, DefaultCalculationScalesAndLabels) {
    // The window's default inputs give the same numbers as the DefaultInputs case above.
    plot_test::Window w;
    w.run("click cmdcalcular");
    EXPECT_EQ(w.messages(), 0u);
    EXPECT_EQ(static_cast<double>(w.dibu().ScaleHeight()), 54.933162689208984);
    EXPECT_EQ(static_cast<double>(w.dibu().ScaleWidth()), 87.41254425048828);
    EXPECT_EQ(*w.form().estado.pasos.number(), 4370.627062199993);
    EXPECT_EQ(w.c().lblx[13].Caption, "54,93");
    EXPECT_EQ(w.c().blbt[12].Caption, "5,83");
}

// A start height of 0, a tiny speed and a y acceleration of 100 give a flight time just below
// zero. Its first label rounds to zero yet shows "-0,0".
TEST(PlotSetUpInWindow, ATimeLabelJustBelowZeroKeepsItsSign) {
    plot_test::Window w;
    w.run("fill txtry0 0\nfill txtvinicial 0,000000001\nfill txtaccelinicial(1) 100");
    w.run("click cmdcalcular");
    EXPECT_EQ(w.c().txtmin.Text, "-0,00000000000");
    EXPECT_EQ(w.c().blbt[0].Caption, "-0,0");
}

TEST(PlotSetUpInWindow, WidthZeroReportsAndKeepsTheOldLabels) {
    plot_test::Window w;
    w.run("click cmdcalcular");
    // A speed of 0: the reach is the start position, the width 0.
    w.run("fill txtvinicial 0");
    w.run("click cmdcalcular");
    ASSERT_EQ(w.messages(), 1u);
    EXPECT_EQ(w.driver.messages()[0],
              "Error|Imposible realizar cálculo.\r\nTipo de error: Valor de propiedad no válido");
    EXPECT_EQ(w.c().txtaltura.Text, "15");
    EXPECT_EQ(static_cast<double>(w.dibu().ScaleHeight()), 20.149999618530273)
        << "the new height stays";
    EXPECT_EQ(static_cast<double>(w.dibu().ScaleWidth()), 87.41254425048828);
    EXPECT_EQ(*w.form().estado.pasos.number(), 4370.627062199993);
    EXPECT_EQ(w.c().lblx[0].Caption, "3,92");
    EXPECT_EQ(w.c().blbt[12].Caption, "5,83");
    EXPECT_EQ(w.dibu().points(), 0u);
    EXPECT_EQ(drawnPixels(w.dibu()), 0u);
    // After the failure the button is enabled again, so a new calculation can be started.
    EXPECT_TRUE(w.c().cmdcalcular.Enabled);
}

// Check1 is the "No realizar gráfica" box. With it ticked, a new calculation still changes the
// results, but the scale, the labels and the 4371 points of the first calculation stay.
TEST(PlotSetUpInWindow, NoPlotTickedLeavesScaleLabelsAndDrawing) {
    plot_test::Window w;
    w.run("click cmdcalcular");
    const std::size_t pixels = drawnPixels(w.dibu());
    w.run("click Check1");
    w.run("fill txtvinicial 10");
    w.run("click cmdcalcular");
    EXPECT_EQ(w.messages(), 0u);
    EXPECT_NE(w.c().txtvuelo.Text, "5,82750274959999");
    EXPECT_EQ(static_cast<double>(w.dibu().ScaleHeight()), 54.933162689208984);
    EXPECT_EQ(w.c().lblx[13].Caption, "54,93");
    EXPECT_EQ(w.dibu().points(), 4371u);
    EXPECT_EQ(drawnPixels(w.dibu()), pixels);
}

}  // namespace
