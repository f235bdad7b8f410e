// The pointer readout, and what erases the drawing: Clear and a failure.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "controls/controls.h"
#include "plot/plot.h"
#include "plot/surface.h"
#include "plot_test_support.h"

namespace {

using plot_test::caseName;
using plot_test::drawnPixels;

// ---------------------------------------------------------------------------------------------
// showPointer: "Posición: x  ,  y", x = txtrx0 + X, y = single(ScaleHeight - Y).

struct ReadoutCase {
    std::string name;
    std::string txtrx0;
    std::optional<double> scaleHeight;  // none: the initial scale
    float x, y;
    std::optional<std::string> caption;  // none: the caption stays as it was
};

class Readout : public testing::TestWithParam<ReadoutCase> {};

TEST_P(Readout, ShowsThePositionUnderThePointer) {
    const ReadoutCase& c = GetParam();
    window::Controls controls;
    plot::Surface dibu;
    if (c.scaleHeight) dibu.setScaleHeight(*c.scaleHeight);
    controls.txtrx0.Text = c.txtrx0;
    controls.lblmouse.Caption = "Posición: 001,00  ,  002,00";
    plot::showPointer(controls, dibu, c.x, c.y);
    EXPECT_EQ(controls.lblmouse.Caption, c.caption.value_or("Posición: 001,00  ,  002,00"));
}

INSTANTIATE_TEST_SUITE_P(
    Plot, Readout,
    testing::Values(ReadoutCase{"WorkedExample", "2", 55.5, 10.5f, 5.0f,
                                "Posición: 012,50  ,  050,50"},
                    ReadoutCase{"BeforeAnyCalculation", "0", std::nullopt, 0.0f, 0.0f,
                                "Posición: 00,00  ,  025,9501"},
                    // y is rounded to single precision before it is written.
                    ReadoutCase{"BelowTheBottomEdge", "-100", 54.933162689208984, 10.0f, 60.0f,
                                "Posición: -090,00  ,  -005,0668"},
                    ReadoutCase{"NegativeScale", "1,5", -14.633163452148438, -3.25f, -4.0f,
                                "Posición: -001,75  ,  -010,6332"},
                    // Both coordinates just below zero: each keeps its sign.
                    ReadoutCase{"BothRoundToNegativeZero", "-3", std::nullopt, 2.99999f, 25.95014f,
                                "Posición: -00,00  ,  -00,00"},
                    // A number still being typed: the caption is not set from it.
                    ReadoutCase{"EmptyStart", "", 55.5, 10.5f, 5.0f, std::nullopt},
                    ReadoutCase{"SignAlone", "-", 55.5, 10.5f, 5.0f, std::nullopt},
                    ReadoutCase{"CommaAlone", ",", 55.5, 10.5f, 5.0f, std::nullopt},
                    ReadoutCase{"TwoCommas", "1,2,3", 55.5, 10.5f, 5.0f, std::nullopt},
                    ReadoutCase{"Blank", " ", 55.5, 10.5f, 5.0f, std::nullopt},
                    // A readout that would overflow.
                    ReadoutCase{"StartBeyondDouble", "1E309", 55.5, 10.5f, 5.0f, std::nullopt},
                    ReadoutCase{"HeightBeyondSingle", "0", 3e38, 0.0f, -3e38f, std::nullopt}),
    caseName<ReadoutCase>);

// ---------------------------------------------------------------------------------------------
// In the window.

struct MoveCase {
    std::string name;
    std::string before;  // script lines run after the default calculation, ';' between
    std::string move;
    std::string caption;
};

class PointerInWindow : public testing::TestWithParam<MoveCase> {};

TEST_P(PointerInWindow, UpdatesOrKeepsTheReadout) {
    const MoveCase& c = GetParam();
    plot_test::Window w;
    w.run("click cmdcalcular");
    w.run("move Dibu 43.75 27.5");
    w.run(c.before);
    w.run(c.move);
    EXPECT_EQ(w.c().lblmouse.Caption, c.caption);
    EXPECT_EQ(w.messages(), 0u);
    EXPECT_EQ(w.dibu().points(), 4371u) << "a pointer move never touches the drawing";
}

INSTANTIATE_TEST_SUITE_P(
    Plot, PointerInWindow,
    testing::Values(
        MoveCase{"OverThePlot", "", "move Dibu 10.5 5", "Posición: 010,50  ,  049,9332"},
        // The readout takes the start now typed, not the one of the calculation.
        MoveCase{"EditedStartShiftsX", "fill txtrx0 5", "move Dibu 10.5 5",
                 "Posición: 015,50  ,  049,9332"},
        MoveCase{"UnreadableStartKeepsTheReadout", "fill txtrx0 -", "move Dibu 10.5 5",
                 "Posición: 043,75  ,  027,4332"},
        MoveCase{"EmptiedStartKeepsTheReadout", "fill txtrx0 ", "move Dibu 10.5 5",
                 "Posición: 043,75  ,  027,4332"},
        MoveCase{"BackgroundEmptiesIt", "", "move FORM1 0 0", ""},
        MoveCase{"ALabelLeavesIt", "", "move lblx(3) 0 0", "Posición: 043,75  ,  027,4332"}),
    caseName<MoveCase>);

// ---------------------------------------------------------------------------------------------
// Erasing: Clear and the failure report erase the drawing and nothing else.

struct EraseCase {
    std::string name;
    std::string lines;  // script lines
    std::size_t messages;
};

class Erase : public testing::TestWithParam<EraseCase> {};

TEST_P(Erase, TheDrawingOnly) {
    const EraseCase& c = GetParam();
    plot_test::Window w;
    w.run("click cmdcalcular");
    w.run("move Dibu 10.5 5");
    ASSERT_GT(drawnPixels(w.dibu()), 0u);
    const auto revision = w.dibu().revision();

    w.run(c.lines);
    EXPECT_EQ(w.messages(), c.messages);
    EXPECT_EQ(w.dibu().points(), 0u);
    EXPECT_EQ(drawnPixels(w.dibu()), 0u);
    EXPECT_GT(w.dibu().revision(), revision);
    EXPECT_EQ(static_cast<double>(w.dibu().ScaleHeight()), 54.933162689208984);
    EXPECT_EQ(static_cast<double>(w.dibu().ScaleWidth()), 87.41254425048828);
    EXPECT_EQ(w.c().lblx[13].Caption, "54,93");
    EXPECT_EQ(w.c().blbt[12].Caption, "5,83");
    EXPECT_EQ(w.c().lblmouse.Caption, "Posición: 010,50  ,  049,9332");
    EXPECT_TRUE(w.c().cmdcalcular.Enabled);

    // The next calculation draws again.
    w.run("set txtangulo 60");
    w.run("click cmdcalcular");
    EXPECT_EQ(w.dibu().points(), 4371u);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, Erase,
    testing::Values(EraseCase{"Clear", "click cmdborrar", 0},
                    EraseCase{"ClearByItsAccessKey", "alt B", 0},
                    // The angle box holding a blank: the calculation fails before the plot.
                    EraseCase{"FailedCalculation", "set txtangulo \\s\nclick cmdcalcular", 1}),
    caseName<EraseCase>);

TEST(EraseClear, OnAnEmptyPlotChangesNothingVisible) {
    plot_test::Window w;
    w.run("click cmdborrar");
    EXPECT_EQ(w.messages(), 0u);
    EXPECT_EQ(drawnPixels(w.dibu()), 0u);
    EXPECT_EQ(w.c().lblx[0].Caption, "");
    EXPECT_EQ(w.dibu().ScaleHeight(), plot::Surface::kInitialHeight);
}

}  // namespace
