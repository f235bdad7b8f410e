// The script driver: its number form, its escapes and how it rejects a line.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "formscript/engine.h"
#include "formscript/model_driver.h"

namespace {

TEST(Formscript, ShortestNumberReadsBackAsTheSameDouble) {
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {15.000000000000027, "15.000000000000027"},
        {-4.9, "-4.9"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {123456789.0, "123456789.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-300, "1.5e-300"},
        {static_cast<double>(54.933162689208984f), "54.933162689208984"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(formscript::shortest(c.x), c.text);
}

TEST(Formscript, TextEscapesStandForWindows1252Characters) {
    EXPECT_EQ(formscript::keyCodes("a\\s\\\\\\x2E"), (std::vector<int>{'a', ' ', '\\', 46}));
    // A character written as UTF-8 types its Windows-1252 code.
    EXPECT_EQ(formscript::keyCodes("ó€"), (std::vector<int>{0xF3, 0x80}));
    // utf8Text writes \xB2 as the UTF-8 form of Windows-1252 character 0xB2, and \s as a space.
    EXPECT_EQ(formscript::utf8Text("m/s\\xB2\\s"), "m/s² ");
    EXPECT_EQ(formscript::utf8Text("\\q\\x4"), "\\q\\x4");  // not escapes: kept as written
}

TEST(Formscript, RejectsALineWithItsNumber) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"click cmdcalcular\nfrobnicate\n", "line 2: unknown command 'frobnicate'\n"},
        {"\n# comment\nclick txtnada\n", "line 3: no control named 'txtnada'\n"},
        {"key x\n", "line 1: bad key code 'x'\n"},
        {"move Dibu 1,5 2\n", "line 1: bad coordinate '1,5'\n"},
        // Beyond the double range, or a non-zero value that rounds to zero.
        {"move Dibu 1e999 2\n", "line 1: bad coordinate '1e999'\n"},
        {"move Dibu 0 -2e308\n", "line 1: bad coordinate '-2e308'\n"},
        {"move Dibu 1e-400 0\n", "line 1: bad coordinate '1e-400'\n"},
        {"fill cmdcalcular 5\n", "line 1: 'cmdcalcular' is not a text box\n"},
        {"dump txtrx0 lblx(14)\n", "line 1: no control named 'lblx(14)'\n"},
    };
    for (const auto& c : cases) {
        formscript::ModelDriver driver;
        std::istringstream in(c.script);
        std::ostringstream out, err;
        // Streaming the script names the failing case in the message.
        EXPECT_EQ(formscript::runScript(driver, in, out, err), 2) << c.script;
        EXPECT_EQ(err.str(), c.error);
    }
}

}  // namespace
