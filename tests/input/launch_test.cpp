// The launch as text: what a window holds writes as one text that brings another
// window to the same state, and a text that is no launch is refused whole, naming
// its first wrong item, leaving the window as it was.
#include <gtest/gtest.h>

#include <string>

#include "formscript/model_driver.h"
#include "input/launch.h"
#include "report/failure.h"
#include "support/script.h"

namespace {

using testsupport::run;

// The controls a launch carries, as the dump shows them.
const std::string kLaunchState =
    "dump txtrx0 txtry0 txtv0x txtv0y txtvinicial txtangulo txtsin txtcos txtaccelinicial(0) "
    "txtaccelinicial(1) opt1 opt2 opta optb Frame2 Check1";

// The text a fresh window writes: items in a fixed order after the version tag, with comma
// decimals. with() and several refused texts are cut or spliced from it, so editing it shifts
// their expected positions and results.
const std::string kDefault =
    "v1;vel=modulo;dir=angulo;x0=0;y0=15;vx=;vy=;v=30;ang=60;sen=;cos=;ax=0;ay=-9,8;grafica=si";

// The text of the default launch with one item in another's place.
std::string with(const std::string& item, const std::string& value) {
    std::string text = kDefault;
    // Searching for ";item=" rather than the bare name keeps "v" from matching "vel" or "vx". For
    // example, with("x0", "1.5") finds ";x0=" at index 24, so the value starts at 24 + 2 + 2 = 28.
    // The item must exist in kDefault.
    const auto at = text.find(";" + item + "=") + item.size() + 2;
    // For the last item, "grafica", no ';' follows, so the count is npos - at; replace clamps that
    // count to the end of the string.
    return text.replace(at, text.find(';', at) - at, value);
}

// One window state together with the exact launch text it must produce.
struct RoundTrip {
    std::string name;
    std::string script;  // brings the window to the launch
    std::string text;    // the launch it writes
    // A box whose text is no launch value is written as empty: the other window shows
    // it empty, the rest alike.
    bool lossy = false;
};
// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const RoundTrip& r, std::ostream* os) {
    *os << r.name;
}

class LaunchRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The text must be written from the window, read back into a new window that ends up in the same
// state, and written again unchanged.
TEST_P(LaunchRoundTrip, WindowToTextToWindowAndBack) {
    formscript::ModelDriver source;
    run(source, GetParam().script);
    EXPECT_EQ(run(source, "dump launch"), "launch=" + GetParam().text + "\n");

    formscript::ModelDriver target;
    input::applyLaunch(target.form().c, input::readLaunch(GetParam().text));
    // In a lossy case the source still shows the unwritable text. Applying the written launch to
    // it too makes both windows show that box empty before they are compared.
    if (GetParam().lossy) input::applyLaunch(source.form().c, input::readLaunch(GetParam().text));
    EXPECT_EQ(run(target, kLaunchState), run(source, kLaunchState));
    // A second write must give the same text, so read, apply and write are a fixed point.
    EXPECT_EQ(input::writeLaunch(target.form().c), GetParam().text);
}

// 300 characters is the longest value a launch keeps. Writing 301 characters gives an empty value,
// and reading 301 characters is refused.
const std::string k300Digits(300, '7');

// gtest needs each generated name to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Launch, LaunchRoundTrip,
    testing::Values(
        RoundTrip{"DefaultWindow", "", kDefault},
        RoundTrip{"SpeedWithSineAndCosine", "click optb\nfill txtsin 0,6\nfill txtcos -0,8",
                  "v1;vel=modulo;dir=senocoseno;x0=0;y0=15;vx=;vy=;v=30;ang=60;sen=0,6;cos=-0,8;"
                  "ax=0;ay=-9,8;grafica=si"},
        // Code writes the components: leaving a component box would convert them.
        RoundTrip{"Components", "click opt1\nset txtv0x 3\nset txtv0y -4",
                  "v1;vel=componentes;dir=angulo;x0=0;y0=15;vx=3;vy=-4;v=30;ang=60;sen=;cos=;"
                  "ax=0;ay=-9,8;grafica=si"},
        RoundTrip{"NegativesExponentsAndSigns",
                  "fill txtrx0 -12,5\nset txtry0 1E300\nfill txtvinicial +7\nset "
                  "txtaccelinicial(1) -2,5e-5",
                  "v1;vel=modulo;dir=angulo;x0=-12,5;y0=1E300;vx=;vy=;v=+7;ang=60;sen=;cos=;ax=0;"
                  "ay=-2,5e-5;grafica=si"},
        RoundTrip{"NoPlot", "click Check1", with("grafica", "no")},
        RoundTrip{"EmptyBoxes", "fill txtrx0\nfill txtangulo\nfill txtaccelinicial(0)",
                  "v1;vel=modulo;dir=angulo;x0=;y0=15;vx=;vy=;v=30;ang=;sen=;cos=;ax=;ay=-9,8;"
                  "grafica=si"},
        RoundTrip{"LongestValue", "set txtrx0 " + k300Digits, with("x0", k300Digits)},
        // Texts that are no number are written as empty boxes.
        RoundTrip{"HalfTypedSignIsEmpty", "fill txtrx0 -\nfill txtvinicial 1,2,3",
                  "v1;vel=modulo;dir=angulo;x0=;y0=15;vx=;vy=;v=;ang=60;sen=;cos=;ax=0;ay=-9,8;"
                  "grafica=si",
                  true},
        RoundTrip{"LongerThanAValueIsEmpty", "set txtrx0 " + k300Digits + "7", with("x0", ""),
                  true},
        RoundTrip{"BeyondTheDoubleRangeIsEmpty", "set txtry0 1E400", with("y0", ""), true}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

// Items may come in any order, and one "\n" or "\r\n" may end the text. Writing always returns to
// kDefault's fixed order.
TEST(Launch, ReadsItemsInAnyOrderAndOneLineEnd) {
    for (const std::string& text :
         {kDefault + "\n", kDefault + "\r\n",
          std::string("v1;grafica=si;ay=-9,8;ax=0;cos=;sen=;ang=60;v=30;vy=;vx=;y0=15;x0=0;"
                      "dir=angulo;vel=modulo")}) {
        formscript::ModelDriver window;
        input::applyLaunch(window.form().c, input::readLaunch(text));
        EXPECT_EQ(input::writeLaunch(window.form().c), kDefault) << text;
    }
}

struct Broken {
    std::string name;
    std::string text;
    std::string reason;  // the message's, after "Motivo: "
};
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class BrokenLaunch : public testing::TestWithParam<Broken> {};

// Each refused text is checked in two ways: readLaunch must throw, and openLaunch on a busy window
// must change nothing but the message list.
TEST_P(BrokenLaunch, IsRefusedWholeNamingItsFirstWrongItem) {
    try {
        input::readLaunch(GetParam().text);
        // Records the failure without stopping, so the window half still runs.
        ADD_FAILURE() << "taken";
    } catch (const report::Failure& failure) {
        EXPECT_EQ(failure.kind(), report::FailureKind::InvalidFileFormat);
        EXPECT_EQ(failure.detail(), GetParam().reason);
    }
    // A window that has changed and calculated stays exactly as it was, but for the
    // one message.
    formscript::ModelDriver window;
    // Changing modes and boxes and then calculating leaves state that a partly applied launch
    // would visibly disturb.
    run(window, "click optb\nfill txtsin 0,5\nclick Check1\nclick cmdcalcular");
    const std::string before = run(window, "dump");
    // A refused launch makes openLaunch return false rather than throw.
    EXPECT_FALSE(window.form().openLaunch(GetParam().text));
    const std::string after = run(window, "dump");
    const std::string message =
        "message.1=Error|No se pudo abrir el lanzamiento.\\r\\nMotivo: " + GetParam().reason +
        ".\n";
    // The dump before the attempt must end in "messages=0\n", which is 11 characters. The dump
    // after is that same text with the count set to 1, followed by the single error line. In the
    // dump the message's line break appears as the escaped "\\r\\n".
    EXPECT_EQ(after, before.substr(0, before.size() - 11) + "messages=1\n" + message);
}

// Positions count bytes from 1. In the Tab case the value starts at index 28, so the '\t' at index
// 29 is reported as position 30. In TwoLineEnds the 89-character text is followed by two '\n'; the
// first one, at position 90, is not the final character and is refused. The expected messages also
// show the order of checks. Size is checked before empty items, as OneMegabyte shows. Control
// characters and UTF-8 are checked before any item, and a valid non-ASCII character passes both
// and fails only as a number.
INSTANTIATE_TEST_SUITE_P(
    Launch, BrokenLaunch,
    testing::Values(
        Broken{"Empty", "", "no es un lanzamiento de Balistra (empieza por «»)"},
        Broken{"NotALaunch", "hola, profe",
               "no es un lanzamiento de Balistra (empieza por «hola, profe»)"},
        Broken{"NewerVersion", "v2;" + kDefault.substr(3),
               "es de una versión más nueva de Balistra (v2)"},
        Broken{"TruncatedAfterAnItem", kDefault.substr(0, kDefault.find(";ay=")),
               "falta el dato «ay»"},
        Broken{"TruncatedInTheLastChoice", kDefault.substr(0, kDefault.size() - 1),
               "el valor de «grafica» no es «si» ni «no»"},
        Broken{"TruncatedInAName", kDefault.substr(0, kDefault.size() - 8),
               "al dato «gr» le falta «=» y su valor"},
        Broken{"UnknownName", kDefault + ";z0=1", "«z0» no es un dato de un lanzamiento"},
        Broken{"RepeatedName", kDefault + ";x0=1", "el dato «x0» está repetido"},
        Broken{"NotANumber", with("v", "abc"), "el valor de «v» («abc») no es un número"},
        Broken{"SignAlone", with("ay", "-"), "el valor de «ay» («-») no es un número"},
        Broken{"DecimalPoint", with("x0", "1.5"), "el valor de «x0» («1.5») no es un número"},
        Broken{"LongTextShownShort", with("x0", std::string(50, 'a')),
               "el valor de «x0» («" + std::string(40, 'a') + "…») no es un número"},
        Broken{"ValueTooLong", with("x0", std::string(301, '1')),
               "el valor de «x0» tiene más de 300 caracteres"},
        Broken{"MissingMode",
               "v1;dir=angulo;x0=0;y0=15;vx=;vy=;v=30;ang=60;sen=;cos=;ax=0;ay=-9,8;"
               "grafica=si",
               "falta el dato «vel»"},
        Broken{"ModeByPosition", "v1;modulo;angulo", "al dato «modulo» le falta «=» y su valor"},
        Broken{"UnknownChoice", with("vel", "Modulo"),
               "el valor de «vel» no es «modulo» ni «componentes»"},
        Broken{"SineCosineInComponentsMode",
               "v1;vel=componentes;dir=senocoseno" + kDefault.substr(kDefault.find(";x0=")),
               "el valor «dir=senocoseno» no va con «vel=componentes»"},
        Broken{"EmptyItem", kDefault + ";",
               "tiene un dato vacío (dos «;» seguidos o uno al final)"},
        Broken{"OneMegabyte", kDefault + std::string(1 << 20, ';'),
               "el texto tiene más de 4096 bytes"},
        Broken{"Tab", with("x0", "1\t"), "el texto tiene un carácter de control en la posición 30"},
        Broken{"NulByte", std::string("v1\0", 3),
               "el texto tiene un carácter de control en la posición 3"},
        Broken{"TwoLineEnds", kDefault + "\n\n",
               "el texto tiene un carácter de control en la posición 90"},
        Broken{"LineEndWithin", "v1\n;vel=modulo",
               "el texto tiene un carácter de control en la posición 3"},
        Broken{"C1Control", with("x0", "\xC2\x85"),
               "el texto tiene un carácter de control en la posición 29"},
        Broken{"InvalidUtf8", with("x0", "\xC3\x28"), "el texto no es UTF-8 válido"},
        Broken{"OverlongUtf8", with("x0", "\xC0\xAF"), "el texto no es UTF-8 válido"},
        Broken{"Surrogate", with("x0", "\xED\xA0\x80"), "el texto no es UTF-8 válido"},
        Broken{"CutUtf8", kDefault + "\xE2\x82", "el texto no es UTF-8 válido"},
        Broken{"NonAsciiValue", with("x0", "٣"), "el valor de «x0» («٣») no es un número"}),
    [](const testing::TestParamInfo<Broken>& info) { return info.param.name; });

}  // namespace
