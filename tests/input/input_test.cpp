// Input assistance on the window model: the keystroke filter, the velocity and
// direction modes, the sine and cosine range checks, the component conversion and
// the km/h converter.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formscript/model_driver.h"
#include "input/input.h"
#include "support/script.h"

namespace {

using testsupport::run;

// Records beeps and posted key codes so a test can see what refusesKey did besides returning its
// verdict.
class CountingKeys : public input::KeyServices {
  public:
    void beep() override { ++beeps; }
    void postKey(std::int16_t code) override { posted.push_back(code); }
    int beeps = 0;
    std::vector<std::int16_t> posted;
};

// In this table, the codes let through are 1, 3, 8, 12, 43 to 45 and 48 to 57. Every other code is
// refused with exactly one beep, including 0, negatives, 13, 32, 47 and both cases of e (69 and
// 101).
TEST(KeystrokeFilter, VerdictsAtEveryBoundary) {
    const struct {
        int code;
        bool refused;
        bool beeps;
    } cases[] = {
        {-1, true, true},     {0, true, true},    {1, false, false},  {3, false, false},
        {8, false, false},    {12, false, false}, {13, true, true},   {22, true, true},
        {24, true, true},     {26, true, true},   {27, true, true},   {32, true, true},
        {42, true, true},     {43, false, false}, {44, false, false}, {45, false, false},
        {47, true, true},     {48, false, false}, {57, false, false}, {58, true, true},
        {69, true, true},     {101, true, true},  {255, true, true},  {32767, true, true},
        {-32768, true, true},
    };
    for (const auto& c : cases) {
        CountingKeys keys;
        // The table includes -32768 and 32767, the int16 limits, so the cast keeps every code
        // unchanged.
        EXPECT_EQ(input::refusesKey(static_cast<std::int16_t>(c.code), keys), c.refused) << c.code;
        EXPECT_EQ(keys.beeps, c.beeps ? 1 : 0) << c.code;
        // No code in the table posts a key; only 46 does, as the next test shows.
        EXPECT_TRUE(keys.posted.empty()) << c.code;
    }
}

// Code 46 is refused without a beep, and code 44 is posted in its place, so a full stop typed into
// a box arrives as a comma.
TEST(KeystrokeFilter, FullStopPostsACommaWithoutBeeping) {
    CountingKeys keys;
    EXPECT_TRUE(input::refusesKey(46, keys));
    EXPECT_EQ(keys.beeps, 0);
    EXPECT_EQ(keys.posted, std::vector<std::int16_t>{44});
}

struct Typing {
    const char* name;
    const char* script;
    std::vector<const char*> expected;
};
// gtest prints a parameter through PrintTo, so failures show the case name instead of the struct's
// bytes.
void PrintTo(const Typing& t, std::ostream* os) {
    *os << t.name;
}

class TypingStory : public testing::TestWithParam<Typing> {};

// run returns the dump output, one line per entry, each ending in a newline.
TEST_P(TypingStory, EndsWithTheExpectedText) {
    formscript::ModelDriver driver;
    std::string expected;
    for (const char* line : GetParam().expected) expected += std::string(line) + "\n";
    EXPECT_EQ(run(driver, GetParam().script), expected);
}

// Each dumped text box gives a Text line and an Enabled line. In "1e5" only the e is refused,
// leaving "15" after one beep. txtvinicial starts as "30": after the click the key 8 removes the
// 0, then 5 is typed, giving "35". Keys 22, 24 and 26 beep, while 3 is let through silently.
INSTANTIATE_TEST_SUITE_P(
    Filter, TypingStory,
    testing::Values(
        Typing{"FullStopBecomesAComma",
               "fill txtkmh 9.8\ndump txtkmh beeps",
               {"txtkmh.Text=9,8", "txtkmh.Enabled=1", "beeps=0"}},
        // The posted comma is the box's next keystroke, even with a Tab right behind.
        Typing{"CommaStaysInItsBoxWhenTabFollows",
               "fill txtrx0 2.\ntab\ndump txtrx0 txtry0 focus",
               {"txtrx0.Text=2,", "txtrx0.Enabled=1", "txtry0.Text=15", "txtry0.Enabled=1",
                "focus=txtry0"}},
        Typing{"LettersBeepAndAreDiscarded",
               "fill txtangulo 1e5\ndump txtangulo beeps",
               {"txtangulo.Text=15", "txtangulo.Enabled=1", "beeps=1"}},
        Typing{"SignsAndCommasAnywhere",
               "fill txtry0 --5-3,1,2\ndump txtry0 beeps",
               {"txtry0.Text=--5-3,1,2", "txtry0.Enabled=1", "beeps=0"}},
        Typing{"BackspaceDeletes",
               "click txtvinicial\nkey 8\nkeys 5\ndump txtvinicial",
               {"txtvinicial.Text=35", "txtvinicial.Enabled=1"}},
        Typing{"PasteAndCutKeysAreRefused",
               "click txtvinicial\nkey 22\nkey 24\nkey 26\nkey 3\ndump txtvinicial beeps",
               {"txtvinicial.Text=30", "txtvinicial.Enabled=1", "beeps=3"}},
        Typing{"BothAccelerationBoxesFilterAlike",
               "fill txtaccelinicial(0) 1x.5\nfill txtaccelinicial(1) 1x.5\ndump "
               "txtaccelinicial(0) txtaccelinicial(1) beeps",
               {"txtaccelinicial(0).Text=1,5", "txtaccelinicial(0).Enabled=1",
                "txtaccelinicial(1).Text=1,5", "txtaccelinicial(1).Enabled=1", "beeps=2"}}),
    [](const testing::TestParamInfo<Typing>& info) { return std::string(info.param.name); });

// The enabled flags and selected options that make up a mode.
std::string modeState(window::Form1& f) {
    // Builds twelve characters in the fixed order listed above kSpeedAngle.
    const window::Controls& c = f.c;
    std::string s;
    const auto bit = [&](bool b) { s += b ? '1' : '0'; };
    // The comma operator chains the calls left to right, so the bit order matches the mode
    // constants.
    bit(c.opt2.Value), bit(c.opt1.Value), bit(c.txtvinicial.Enabled), bit(c.txtv0x.Enabled),
        bit(c.txtv0y.Enabled), bit(c.Frame2.Enabled), bit(c.opta.Value), bit(c.optb.Value),
        bit(c.optb.Enabled), bit(c.txtangulo.Enabled), bit(c.txtsin.Enabled), bit(c.txtcos.Enabled);
    return s;
}
// opt2 opt1 txtvinicial txtv0x txtv0y Frame2 opta optb optb.Enabled txtangulo txtsin txtcos
const std::string kSpeedAngle = "101001101100";
// Unlike kSpeedAngle, optb is chosen, and txtsin and txtcos take over from txtangulo.
const std::string kSpeedSineCosine = "101001011011";
// opt1 is chosen, and only the two components and txtangulo are enabled; opta is selected and optb
// is disabled.
const std::string kComponents = "010110100100";

// One driver runs every step, so each click starts from the previous mode, and the empty script
// reads the starting mode. Going from sine and cosine to components reselects opta, and clicking
// optb or opta in components mode changes nothing.
TEST(Modes, EveryTransitionReachesOneOfTheThreeModes) {
    const struct {
        const char* script;
        const std::string& mode;
    } steps[] = {
        {"", kSpeedAngle},           {"click optb", kSpeedSineCosine},
        {"click opta", kSpeedAngle}, {"click optb", kSpeedSineCosine},
        {"click opt1", kComponents}, {"click opt2", kSpeedAngle},
        {"click opt1", kComponents}, {"click optb", kComponents},
        {"click opta", kComponents},
    };
    formscript::ModelDriver driver;
    for (const auto& step : steps) {
        run(driver, step.script);
        EXPECT_EQ(modeState(driver.form()), step.mode) << step.script;
    }
    // txtvinicial is disabled in components mode, yet it keeps its starting text.
    EXPECT_EQ(driver.form().c.txtvinicial.Text, "30");  // disabling keeps the text
}

// Runs in sine and cosine mode, and the Tab after fill makes the check. An out-of-range sine
// becomes "1" and an out-of-range cosine becomes "0", whatever the sign. Values from -1 to 1 and
// an empty box stay as typed with no message. Text that is not a number, such as "-" or "1,2,3",
// is also kept but gives one message.
TEST(RangeCheck, ReplacesOnlyNumbersOutsideMinusOneToOne) {
    const struct {
        const char* box;
        const char* typed;
        const char* after;
        int messages;
    } cases[] = {
        {"txtsin", "1,5", "1", 0},     {"txtcos", "1,5", "0", 0},       {"txtsin", "-2", "1", 0},
        {"txtcos", "-1,01", "0", 0},   {"txtsin", "1", "1", 0},         {"txtcos", "-1", "-1", 0},
        {"txtsin", "0,50", "0,50", 0}, {"txtcos", "0", "0", 0},         {"txtsin", "", "", 0},
        {"txtcos", "-", "-", 1},       {"txtsin", "1,2,3", "1,2,3", 1},
    };
    for (const auto& c : cases) {
        formscript::ModelDriver driver;
        run(driver, std::string("click optb\nfill ") + c.box + " " + c.typed + "\ntab");
        // Every name in the table is a text box, so the downcast from find's result holds.
        const auto& box = static_cast<window::TextBox&>(*driver.form().c.find(c.box));
        EXPECT_EQ(box.Text, c.after) << c.box << " " << c.typed;
        EXPECT_EQ(driver.messages().size(), static_cast<std::size_t>(c.messages))
            << c.box << " " << c.typed;
    }
}

TEST(RangeCheck, FailureEnablesCalcularAndErasesThePlot) {
    formscript::ModelDriver driver;
    run(driver, "click optb\nfill txtcos -");
    window::Form1& f = driver.form();
    // The button is disabled and a point is plotted first, so the failure's re-enabling and
    // erasing can be seen.
    f.c.cmdcalcular.Enabled = false;
    f.dibu.PSet(1, 1, plot::kBlack);
    // Moving focus out of txtcos makes it check the "-".
    run(driver, "click txtrx0");
    EXPECT_TRUE(f.c.cmdcalcular.Enabled);
    EXPECT_EQ(f.dibu.points(), 0u);
    EXPECT_EQ(driver.messages().at(0),
              "Error|Imposible realizar cálculo.\r\nTipo de error: No coinciden los tipos");
}

// mode points at the expected modeState string for after the conversion.
struct Conversion {
    const char* x;
    const char* y;
    const char* left;  // the box left: "txtv0x" or "txtv0y"
    const char* angle;
    const char* speed;
    const std::string* mode;
};

class ComponentConversion : public testing::TestWithParam<Conversion> {};

// The boxes are written directly, bypassing the keystroke filter. The first click focuses the box
// named by left, and the second moves focus away so that box converts.
TEST_P(ComponentConversion, WritesAngleAndSpeed) {
    const Conversion& c = GetParam();
    formscript::ModelDriver driver;
    window::Form1& f = driver.form();
    run(driver, "click opt1");
    f.c.txtv0x.Text = c.x;
    f.c.txtv0y.Text = c.y;
    run(driver, std::string("click ") + c.left + "\nclick txtaccelinicial(0)");
    EXPECT_EQ(f.c.txtangulo.Text, c.angle);
    EXPECT_EQ(f.c.txtvinicial.Text, c.speed);
    EXPECT_EQ(modeState(f), *c.mode);
    EXPECT_TRUE(driver.messages().empty());
}

// Components mode after a conversion that stopped at the speed: Frame2 was enabled.
const std::string kComponentsFrame2Enabled = "010111100100";

// The starting texts of txtangulo and txtvinicial, expected where a row leaves them alone.
const char* kUnchangedAngle = "60";
const char* kUnchangedSpeed = "30";

// Each both row runs twice, leaving each box, since the result must not depend on the box. The
// angle follows the sign of y/x: for (3,4) it is 53.13 with speed 5, and for (-3,4) it is -53.13.
// Numbers are written with a decimal comma and at most 15 significant digits. In single rows, a
// zero in the box left sets only the angle: 90 for x and 0 for y. If the other box is zero or
// empty, nothing changes.
std::vector<Conversion> conversions() {
    std::vector<Conversion> v;
    const Conversion both[] = {
        {"3", "4", "", "53,130102354156", "5", &kSpeedAngle},
        {"-3", "4", "", "-53,130102354156", "5", &kSpeedAngle},
        {"3", "-4", "", "-53,130102354156", "5", &kSpeedAngle},
        {"-3", "-4", "", "53,130102354156", "5", &kSpeedAngle},
        {"1", "1", "", "45", "1,4142135623731", &kSpeedAngle},
        {"2", "1", "", "26,565051177078", "2,23606797749979", &kSpeedAngle},
        {"12,5", "-7,25", "", "-30,1137331509825", "14,4503460166184", &kSpeedAngle},
        {"0,001", "1000", "", "89,9999427042206", "1000,0000000005", &kSpeedAngle},
        {"0,00000001", "100000000", "", "90,0000000000001", "100000000", &kSpeedAngle},
        // Squares that underflow: the speed is the true magnitude.
        {"1E-200", "1E-200", "", "45", "1,4142135623731E-200", &kSpeedAngle},
        {"1E-300", "-2E-300", "", "-63,4349488229221", "2,23606797749979E-300", &kSpeedAngle},
        // Squares that overflow: the angle, opta and Frame2 of the earlier steps stay.
        {"1E200", "1E200", "", "45", kUnchangedSpeed, &kComponentsFrame2Enabled},
    };
    // c is a copy, so setting left does not alter the table.
    for (Conversion c : both) {
        for (const char* left : {"txtv0x", "txtv0y"}) {
            c.left = left;
            v.push_back(c);
        }
    }
    const Conversion single[] = {
        {"0", "5", "txtv0x", "90", kUnchangedSpeed, &kComponents},
        {"0", "5", "txtv0y", kUnchangedAngle, kUnchangedSpeed, &kComponents},
        {"5", "0", "txtv0y", "0", kUnchangedSpeed, &kComponents},
        {"5", "0", "txtv0x", kUnchangedAngle, kUnchangedSpeed, &kComponents},
        {"0", "0", "txtv0x", "90", kUnchangedSpeed, &kComponents},
        {"0", "0", "txtv0y", "0", kUnchangedSpeed, &kComponents},
        {"7", "", "txtv0x", kUnchangedAngle, kUnchangedSpeed, &kComponents},
        {"", "0", "txtv0y", "0", kUnchangedSpeed, &kComponents},
        // The box left is empty or holds no number: nothing changes.
        {"", "5", "txtv0x", kUnchangedAngle, kUnchangedSpeed, &kComponents},
        {"-", "5", "txtv0x", kUnchangedAngle, kUnchangedSpeed, &kComponents},
        {"0", "1,2,3", "txtv0y", kUnchangedAngle, kUnchangedSpeed, &kComponents},
        // A later reading fails: the angle of the first step stays.
        {"-", "0", "txtv0y", "0", kUnchangedSpeed, &kComponents},
    };
    v.insert(v.end(), std::begin(single), std::end(single));
    return v;
}

INSTANTIATE_TEST_SUITE_P(Table, ComponentConversion, testing::ValuesIn(conversions()),
                         [](const testing::TestParamInfo<Conversion>& info) {
                             // Rows have no name field, so the index names them.
                             return "Row" + std::to_string(info.index);
                         });

// The conversion switches to speed and angle mode, which enables txtvinicial, so Tab from txtv0x
// lands there.
TEST(ComponentConversion, TabFromOneComponentToTheOtherMovesOnToTheSpeed) {
    formscript::ModelDriver driver;
    run(driver, "click opt1\nfill txtv0y 4\nfill txtv0x 3\ntab");
    EXPECT_EQ(driver.form().c.txtangulo.Text, "53,130102354156");
    EXPECT_EQ(driver.focusName(), "txtvinicial");
}

// cmdigual writes km/h divided by 3.6 into txtms, using a decimal comma and 15 significant digits:
// 100 gives 27,7777777777778. An empty box leaves "previous" with no message, while "-" gives one
// message.
TEST(SpeedConverter, DividesBy3Point6) {
    const struct {
        const char* kmh;
        const char* ms;
        int messages;
    } cases[] = {
        {"100", "27,7777777777778", 0},
        {"36", "10", 0},
        {"90", "25", 0},
        {"1", "0,277777777777778", 0},
        {"120", "33,3333333333333", 0},
        {"3,6", "1", 0},
        {"0", "0", 0},
        {"-36", "-10", 0},
        {"", "previous", 0},
        {"-", "previous", 1},
    };
    for (const auto& c : cases) {
        formscript::ModelDriver driver;
        window::Form1& f = driver.form();
        f.c.txtms.Text = "previous";
        f.c.txtkmh.Text = c.kmh;
        // A point is plotted so that erasing the plot on failure can be counted.
        f.dibu.PSet(1, 1, plot::kBlack);
        run(driver, "click cmdigual");
        EXPECT_EQ(f.c.txtms.Text, c.ms) << c.kmh;
        EXPECT_EQ(driver.messages().size(), static_cast<std::size_t>(c.messages)) << c.kmh;
        // Only a failure erases the plot.
        EXPECT_EQ(f.dibu.points(), c.messages ? 0u : 1u) << c.kmh;
    }
}

}  // namespace
