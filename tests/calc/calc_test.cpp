// The Calculate command on the window model: every worked example to the last
// digit, and every way it can fail.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculate.h"
#include "calc/summary.h"
#include "formscript/model_driver.h"

namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// A started window, its recorded messages, and ways to set it up as a user would
// leave it before a click on Calcular.
class Window {
  public:
    // services is declared before form, so it is built first and form's reference is to a live
    // object; start() then sets the caption and the focus as a shown window has them.
    Window() : form(services) { form.start(); }

    void setTexts(const Texts& texts) {
        // Texts go straight into Text, so no key-press or leave handler sees them and each reaches
        // Calcular exactly as written.
        for (const auto& [name, text] : texts) box(name).Text = text;
    }
    // Goes through Form1::click: the focus moves first, running the leave handler of the box that
    // had it, then the control's click handler, as with a real click.
    void click(const std::string& name) { form.click(*form.c.find(name)); }
    // An unknown name is reported as a failure that names it; a name with an index, such as
    // "txtaccelinicial(1)", picks one box of an array.
    window::TextBox& box(const std::string& name) {
        auto* control = form.c.find(name);
        EXPECT_NE(control, nullptr) << name;
        return static_cast<window::TextBox&>(*control);
    }
    std::string text(const std::string& name) { return box(name).Text; }

    formscript::RecordingServices services;
    window::Form1 form;
};

// The nine boxes Calcular writes results into; a run's whole outcome is snapshotted or compared
// over this list.
const char* const kResultBoxes[] = {"txtrfinal",    "txtvfinal",    "txtalcance",
                                    "txtvuelo",     "txtmin",       "txtaltura",
                                    "txtvimpactox", "txtvimpactoy", "txtmodulo"};

// One successful run: mode is the option button clicked before the inputs are set, and expected
// lists only the boxes checked, with exact texts using a decimal comma.
struct Example {
    const char* name;
    Texts inputs;
    const char* mode;  // "", "optb" (sine/cosine) or "opt1" (components)
    Texts expected;
};

void PrintTo(const Example& ex, std::ostream* os) {
    *os << ex.name;
}

class CalculateExample : public testing::TestWithParam<Example> {};

TEST_P(CalculateExample, WritesEveryBoxToTheLastDigit) {
    const Example& ex = GetParam();
    Window w;
    // No plot: a launch with no horizontal reach cannot be plotted (its width is 0),
    // and the plot has tests of its own.
    w.form.c.Check1.Value = 1;
    // An empty mode clicks nothing and keeps the start-up option buttons, under which speed and
    // angle are read.
    if (*ex.mode) w.click(ex.mode);
    w.setTexts(ex.inputs);
    w.click("cmdcalcular");
    for (const auto& [name, text] : ex.expected) EXPECT_EQ(w.text(name), text) << name;
    // Success shows no message box and leaves cmdcalcular enabled.
    EXPECT_TRUE(w.services.messages.empty());
    EXPECT_TRUE(w.form.c.cmdcalcular.Enabled);
}

// Start-up inputs traced (x0 0, y0 15, speed 30 at 60°, acceleration 0 and -9,8): vx = 15, vy ≈
// 25,98; 15 + 25,98t − 4,9t² = 0 gives t = (25,98 + √969)/9,8 ≈ 5,8275 s, so reach 15·5,8275 ≈
// 87,41 m, 5,8275/60 ≈ 0,0971 min, top 15 + 25,98²/19,6 ≈ 49,44 m, impact vy 25,98 − 9,8·5,8275 ≈
// −31,13, modulus √(225 + 969) ≈ 34,55.
const Texts kDefaultResults = {
    {"txtrfinal", "(+15t  ,  15+25,9807621135331t-4,9t²)"},
    {"txtvfinal", "(15  ,  25,9807621135331-9,8t)"},
    {"txtalcance", "87,412541244"},
    {"txtvuelo", "5,82750274959999"},
    {"txtmin", "0,09712504583"},
    {"txtaltura", "49,438775510204"},
    {"txtvimpactox", "15"},
    {"txtvimpactoy", "-31,1287648325468"},
    {"txtmodulo", "34,554305086342"},
    // The empty input boxes got their defaults.
    {"txtv0x", "0"},
    {"txtv0y", "0"},
    {"txtsin", "1"},
    {"txtcos", "0"},
};

// A start on the ground line drops the "15+" term and lands at speed 30. From y0 −10 both roots
// are positive, and the earlier, rising one (0,418 s, vy still +21,89) is taken. An upward
// acceleration gives negative times. "+2" and "2,50" are joined into the formulas as typed
// ("15++2t"). "-0" is left out like 0, and a zero speed empties the x parts.
INSTANTIATE_TEST_SUITE_P(
    Examples, CalculateExample,
    testing::Values(
        Example{"StartUpValues", {}, "", kDefaultResults},
        Example{"FromTheGroundLine",
                {{"txtry0", "0"}},
                "",
                {{"txtrfinal", "(+15t  ,  +25,9807621135331t-4,9t²)"},
                 {"txtvuelo", "5,30219634970064"},
                 {"txtalcance", "79,5329452455098"},
                 {"txtmin", "0,08836993916"},
                 {"txtaltura", "34,438775510204"},
                 {"txtvimpactox", "15"},
                 {"txtvimpactoy", "-25,9807621135331"},
                 {"txtmodulo", "30"}}},
        Example{"EmptyHeightDefaultsToTheGroundLine",
                {{"txtry0", ""}},
                "",
                {{"txtry0", "0"}, {"txtvuelo", "5,30219634970064"}}},
        Example{"BelowTheGroundLineTakesTheRisingCrossing",
                {{"txtry0", "-10"}},
                "",
                {{"txtvuelo", "0,417825865846314"},
                 {"txtalcance", "6,26738798769472"},
                 {"txtmin", "0,00696376443"},
                 {"txtaltura", "24,438775510204"},
                 {"txtvimpactox", "15"},
                 {"txtvimpactoy", "21,8860686282393"},
                 {"txtmodulo", "26,5329983228432"}}},
        Example{"UpwardAccelerationTakesTheNegativeRoot",
                {{"txtaccelinicial(1)", "9,8"}},
                "",
                {{"txtvuelo", "-4,64285544994656"},
                 {"txtmin", "-0,07738092417"},
                 {"txtalcance", "-69,6428317491985"},
                 {"txtaltura", "-19,438775510204"},
                 {"txtvimpactox", "15"},
                 {"txtvimpactoy", "-19,5192212959431"},
                 {"txtmodulo", "24,6170672501823"}}},
        Example{"HorizontalAcceleration",
                {{"txtaccelinicial(0)", "2"}},
                "",
                {{"txtrfinal", "(+15t+1t²  ,  15+25,9807621135331t-4,9t²)"},
                 {"txtvfinal", "(15+2t  ,  25,9807621135331-9,8t)"},
                 {"txtalcance", "121,372329540595"},
                 {"txtvimpactox", "26,6550054992"},
                 {"txtmodulo", "40,9815729098138"},
                 {"txtvuelo", "5,82750274959999"}}},
        Example{"AccelerationTextJoinedAsTyped",
                {{"txtaccelinicial(0)", "+2"}},
                "",
                {{"txtrfinal", "(+15t+1t²  ,  15+25,9807621135331t-4,9t²)"},
                 {"txtvfinal", "(15++2t  ,  25,9807621135331-9,8t)"}}},
        Example{"PositionTextJoinedAsTyped",
                {{"txtrx0", "2,50"}},
                "",
                {{"txtrfinal", "(2,50+15t  ,  15+25,9807621135331t-4,9t²)"}}},
        Example{"NegativeZeroPositionLeftOut",
                {{"txtrx0", "-0"}},
                "",
                {{"txtrfinal", "(+15t  ,  15+25,9807621135331t-4,9t²)"}}},
        Example{"ZeroSpeedEmptiesTheXParts",
                {{"txtvinicial", "0"}},
                "",
                {{"txtrfinal", "(  ,  15-4,9t²)"}, {"txtvfinal", "(  ,  -9,8t)"}}},
        Example{"SineAndCosine",
                {{"txtvinicial", "10"}, {"txtsin", "0,8"}, {"txtcos", "0,6"}},
                "optb",
                {{"txtrfinal", "(+6t  ,  15+8t-4,9t²)"},
                 {"txtvfinal", "(6  ,  8-9,8t)"},
                 {"txtvuelo", "2,74702938045148"},
                 {"txtalcance", "16,4821762827089"},
                 {"txtmin", "0,04578382301"},
                 {"txtaltura", "18,265306122449"},
                 {"txtvimpactox", "6"},
                 {"txtvimpactoy", "-18,9208879284245"},
                 {"txtmodulo", "19,8494332412792"}}},
        Example{
            "AngleModeNeverReadsTheSineBox",
            {{"txtsin", "-"}},
            "",
            {{"txtsin", "-"}, {"txtvuelo", "5,82750274959999"}, {"txtmodulo", "34,554305086342"}}},
        Example{"NegativeFlightTimeRoundingToZeroKeepsItsSign",
                {{"txtry0", "0"}, {"txtvinicial", "0,000000001"}, {"txtaccelinicial(1)", "100"}},
                "",
                {{"txtmin", "-0,00000000000"}}},
        Example{"ComponentsModeTakesTheTypedComponents",
                {{"txtv0x", "0"}, {"txtv0y", "5"}},
                "opt1",
                {{"txtrfinal", "(  ,  15+5t-4,9t²)"}, {"txtvfinal", "(  ,  5-9,8t)"}}}),
    [](const testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

TEST(Calculate, LeavesTheLaunchCoefficientsInTheState) {
    Window w;
    w.click("cmdcalcular");
    // rx1 and vx0 hold the x speed, ry1 and vy0 the y speed, and rx2 and ry2 half each
    // acceleration (0 and −9,8/2 = −4,9). The start position stays as text, and vx1 and vy1 refer
    // to the acceleration boxes themselves.
    const window::EstadoCalculo& e = w.form.estado;
    // The 15-digit pi gives this angle; the full-precision one ends in ...976.
    EXPECT_EQ(*e.angulo.number(), 1.0471975511965967);
    // The 27 in the last digits comes from the angle; the boxes still show "15" because results
    // are written to 15 significant digits.
    EXPECT_EQ(*e.rx1.number(), 15.000000000000027);
    EXPECT_EQ(*e.vx0.number(), 15.000000000000027);
    EXPECT_EQ(*e.ry1.number(), 25.980762113533146);
    EXPECT_EQ(*e.vy0.number(), 25.980762113533146);
    EXPECT_EQ(*e.rx2.number(), 0.0);
    EXPECT_EQ(*e.ry2.number(), -4.9);
    EXPECT_EQ(*e.rx0.text(), "0");
    EXPECT_EQ(*e.ry0.text(), "15");
    EXPECT_EQ(e.vx1.box(), &w.form.c.txtaccelinicial[0]);
    EXPECT_EQ(e.vy1.box(), &w.form.c.txtaccelinicial[1]);
    // t1 and t2 are the roots of y(t) = 0, before and after the launch; t2 is the flight time,
    // shown as 5,82750274959999, and tmax = 25,98/9,8 ≈ 2,651 s is the time of the top.
    EXPECT_EQ(*e.t1.number(), -0.5253063998993474);
    EXPECT_EQ(*e.t2.number(), 5.827502749599989);
    EXPECT_EQ(*e.tmax.number(), 2.6510981748503206);
}

TEST(Calculate, TwoClicksGiveTheSameResults) {
    Window w;
    // The second run starts from the boxes and estado the first left behind, and it gives the same
    // nine texts.
    w.click("cmdcalcular");
    std::map<std::string, std::string> first;
    for (const char* name : kResultBoxes) first[name] = w.text(name);
    w.click("cmdcalcular");
    for (const char* name : kResultBoxes) EXPECT_EQ(w.text(name), first[name]) << name;
}

TEST(Calculate, SkippingThePlotStillWritesEveryResult) {
    Window w;
    // Check1 set skips the plot: every result is still written, and estado.pasos stays empty.
    w.form.c.Check1.Value = 1;
    w.click("cmdcalcular");
    EXPECT_EQ(w.text("txtvuelo"), "5,82750274959999");
    EXPECT_TRUE(w.form.c.cmdcalcular.Enabled);
    EXPECT_TRUE(w.form.estado.pasos.empty());
}

// description is the error kind the message names after its fixed text.
struct FailureCase {
    const char* name;
    Texts inputs;
    const char* description;
    // Boxes that the failing run wrote before it failed, with their new texts;
    // every other result box keeps the text of the successful run before it.
    Texts written;
};

void PrintTo(const FailureCase& fc, std::ostream* os) {
    *os << fc.name;
}

class CalculateFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(CalculateFailure, ReportsTheKindAndKeepsWhatWasWrittenBefore) {
    const FailureCase& fc = GetParam();
    Window w;
    w.click("cmdcalcular");  // a successful run first, whose results must stay
    std::map<std::string, std::string> before;
    for (const char* name : kResultBoxes) before[name] = w.text(name);

    w.setTexts(fc.inputs);
    w.click("cmdcalcular");

    // Exactly one message box, recorded as its title, a bar, then its text.
    ASSERT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(w.services.messages[0],
              std::string("Error|Imposible realizar cálculo.\r\nTipo de error: ") + fc.description);
    EXPECT_TRUE(w.form.c.cmdcalcular.Enabled);
    // The first run's texts, overlaid with what the failing run wrote before it stopped, so a
    // partial run leaves new formulas beside old numbers.
    std::map<std::string, std::string> expected = before;
    for (const auto& [name, text] : fc.written) expected[name] = text;
    for (const char* name : kResultBoxes) EXPECT_EQ(w.text(name), expected[name]) << name;
}

// With ay 0 the formulas lose their t² terms and the run then fails dividing by zero. With y0 −50,
// 675 − 4·4,9·50 = −305 under the root means no real landing time. Texts that do not read as
// numbers fail before any write. Speed 1E200 writes its components, then overflows as its square
// passes the double range.
INSTANTIATE_TEST_SUITE_P(
    Failures, CalculateFailure,
    testing::Values(
        FailureCase{"ZeroVerticalAcceleration",
                    {{"txtaccelinicial(1)", "0"}},
                    "División por cero",
                    {{"txtrfinal", "(+15t  ,  15+25,9807621135331t)"},
                     {"txtvfinal", "(15  ,  25,9807621135331)"}}},
        FailureCase{"ZeroVerticalAccelerationFallingStart",
                    {{"txtaccelinicial(1)", "0"}, {"txtangulo", "-60"}},
                    "División por cero",
                    {{"txtrfinal", "(+15t  ,  15-25,9807621135331t)"},
                     {"txtvfinal", "(15  ,  -25,9807621135331)"}}},
        FailureCase{"NoRealLandingTime",
                    {{"txtry0", "-50"}},
                    "Argumento no válido",
                    {{"txtrfinal", "(+15t  ,  -50+25,9807621135331t-4,9t²)"}}},
        FailureCase{"AngleOfASpace", {{"txtangulo", " "}}, "No coinciden los tipos", {}},
        FailureCase{"LoneSignSpeed", {{"txtvinicial", "-"}}, "No coinciden los tipos", {}},
        FailureCase{"LoneCommaHeight", {{"txtry0", ","}}, "No coinciden los tipos", {}},
        FailureCase{"TwoCommasAcceleration",
                    {{"txtaccelinicial(0)", "1,2,3"}},
                    "No coinciden los tipos",
                    {}},
        FailureCase{"SpeedWhoseSquareOverflows",
                    {{"txtvinicial", "1E200"}},
                    "Desbordamiento",
                    {{"txtrfinal", "(+5,00000000000001E+199t  ,  15+8,66025403784438E+199t-4,9t²)"},
                     {"txtvfinal", "(5,00000000000001E+199  ,  8,66025403784438E+199-9,8t)"}}},
        FailureCase{"PositionBeyondTheDoubleRange", {{"txtrx0", "1E400"}}, "Desbordamiento", {}},
        // The largest double's 15-digit text would not read back.
        FailureCase{"ReachWhoseTextWouldNotReadBack",
                    {{"txtrx0", "1,7976931348623157E308"}, {"txtvinicial", "0"}},
                    "Desbordamiento",
                    {{"txtrfinal", "(1,7976931348623157E308  ,  15-4,9t²)"},
                     {"txtvfinal", "(  ,  -9,8t)"}}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A product of two boxes that both fail to read: its left factor is read first, so the
// failure the user is told is the left one's, in every build (a call's arguments are
// read in an order C++ leaves to the compiler).
struct OrderCase {
    // mode is clicked first; the two inputs are the two factors of one product, or the angle and a
    // factor.
    const char* name;
    const char* mode;  // "optb" (sine/cosine) or "opta" (speed and angle)
    Texts inputs;
    const char* description;
};

void PrintTo(const OrderCase& oc, std::ostream* os) {
    *os << oc.name;
}

class CalculateReadingOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(CalculateReadingOrder, TheLeftFactorFailsFirst) {
    const OrderCase& oc = GetParam();
    Window w;
    w.click(oc.mode);
    w.setTexts(oc.inputs);
    w.click("cmdcalcular");
    ASSERT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(w.services.messages[0],
              std::string("Error|Imposible realizar cálculo.\r\nTipo de error: ") + oc.description);
    EXPECT_EQ(w.text("txtrfinal"), "");  // it failed before anything was written
}

// "1E3080" and "-1E400" fail as Desbordamiento, and "p", "-" and "," as No coinciden los tipos.
// Each pair fails in two different ways, so the message shows which box was read first.
INSTANTIATE_TEST_SUITE_P(Pairs, CalculateReadingOrder,
                         testing::Values(OrderCase{"TooLargeSpeedTimesNoCosine",
                                                   "optb",
                                                   {{"txtvinicial", "1E3080"}, {"txtcos", "p"}},
                                                   "Desbordamiento"},
                                         OrderCase{"NoSpeedTimesTooLargeCosine",
                                                   "optb",
                                                   {{"txtvinicial", "p"}, {"txtcos", "1E3080"}},
                                                   "No coinciden los tipos"},
                                         OrderCase{"LoneSignSpeedTimesTooLargeCosine",
                                                   "optb",
                                                   {{"txtvinicial", "-"}, {"txtcos", "-1E400"}},
                                                   "No coinciden los tipos"},
                                         OrderCase{"TooLargeSpeedTimesLoneCommaCosine",
                                                   "optb",
                                                   {{"txtvinicial", "-1E400"}, {"txtcos", ","}},
                                                   "Desbordamiento"},
                                         // The angle is read before either factor.
                                         OrderCase{"NoAngleBeforeTooLargeSpeed",
                                                   "opta",
                                                   {{"txtangulo", "p"}, {"txtvinicial", "1E3080"}},
                                                   "No coinciden los tipos"}),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                             return std::string(info.param.name);
                         });

// The empty txtrx0 and txtsin get "0" and "1" before reading the angle fails, and they keep them;
// txtvuelo stays empty, as no run had succeeded.
TEST(Calculate, FailureKeepsTheDefaultsWrittenBeforeIt) {
    Window w;
    w.setTexts({{"txtangulo", " "}, {"txtrx0", ""}});
    w.click("cmdcalcular");
    EXPECT_EQ(w.text("txtrx0"), "0");
    EXPECT_EQ(w.text("txtsin"), "1");
    EXPECT_EQ(w.text("txtangulo"), " ");  // a text of spaces is not empty
    EXPECT_EQ(w.text("txtvuelo"), "");
    EXPECT_EQ(w.services.messages.size(), 1u);
}

// Arming the trap clears the pending failure, so the successful second click adds no message.
TEST(Calculate, SuccessAfterAFailureShowsNoMessage) {
    Window w;
    w.setTexts({{"txtaccelinicial(1)", "0"}});
    w.click("cmdcalcular");
    w.setTexts({{"txtaccelinicial(1)", "-9,8"}});
    w.click("cmdcalcular");
    EXPECT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(w.text("txtvuelo"), "5,82750274959999");
}

// The results table lists the launch data as the modes give it, then the results,
// each with the label and unit of its box's row.
struct ResultsCase {
    // components and sineCosine choose which option buttons are set; launch holds the rows
    // expected for that mode.
    const char* name;
    bool components;
    bool sineCosine;
    std::vector<std::string> launch;  // the rows between the position and the acceleration
};

class ResultsTable : public ::testing::TestWithParam<ResultsCase> {};

TEST_P(ResultsTable, ListsTheLaunchDataOfTheModesThenTheResults) {
    // Bare controls with no form: no calculation runs, so rows show the boxes' texts as they
    // stand, with one result set by hand.
    window::Controls c;
    if (GetParam().components) c.setValue(c.opt1, true);
    if (GetParam().sineCosine) c.setValue(c.optb, true);
    c.txtalcance.Text = "87,4";
    std::vector<std::string> rows;
    // Label, value and unit joined by bars; an empty box gives an empty value, and the sine and
    // cosine rows have no unit.
    for (const window::ValueRow& row : calc::summaryRows(c))
        rows.push_back(std::string(row.label) + "|" + row.value + "|" + std::string(row.unit));
    std::vector<std::string> expected = {"Posición inicial X|0|m", "Posición inicial Y|15|m"};
    expected.insert(expected.end(), GetParam().launch.begin(), GetParam().launch.end());
    for (const char* row : {"Aceleración X|0|m/s²", "Aceleración Y|-9,8|m/s²", "Posición final||m",
                            "Velocidad final||m/s", "Tiempo de vuelo||s", "Tiempo de vuelo||min",
                            "Alcance|87,4|m", "Altura máxima||m", "Velocidad de impacto X||m/s",
                            "Velocidad de impacto Y||m/s", "Velocidad de impacto (módulo)||m/s"})
        expected.push_back(row);
    EXPECT_EQ(rows, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ResultsTable,
    ::testing::Values(
        ResultsCase{"ModulusAndAngle",
                    false,
                    false,
                    {"Velocidad inicial (módulo)|30|m/s", "Ángulo con la horizontal|60|º"}},
        ResultsCase{"ModulusSineAndCosine",
                    false,
                    true,
                    {"Velocidad inicial (módulo)|30|m/s", "Seno||", "Coseno||"}},
        ResultsCase{
            "Components", true, false, {"Velocidad inicial X||m/s", "Velocidad inicial Y||m/s"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Calcular writes each row's default into the boxes left empty, and only those.
TEST(Calculate, DefaultsFillOnlyTheEmptyBoxes) {
    // applyDefaults called alone, with no form and no click; txtvinicial is not cleared, to show
    // that a filled box is left alone.
    window::Controls c;
    for (window::TextBox* box : {&c.txtrx0, &c.txtry0, &c.txtsin, &c.txtcos, &c.txtkmh})
        box->Text.clear();
    calc::applyDefaults(c);
    EXPECT_EQ(c.txtrx0.Text, "0");
    EXPECT_EQ(c.txtry0.Text, "0");
    EXPECT_EQ(c.txtsin.Text, "1");
    EXPECT_EQ(c.txtcos.Text, "0");
    EXPECT_EQ(c.txtvinicial.Text, "30") << "not empty: kept";
    EXPECT_EQ(c.txtkmh.Text, "") << "no default";
    EXPECT_EQ(c.txtrfinal.Text, "") << "a result: no default";
}

}  // namespace
