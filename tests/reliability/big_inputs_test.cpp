// Inputs far beyond what a student types, on the window model: a megabyte pasted
// into a box, a hundred thousand keystrokes into one box, ten thousand Calculate
// clicks in a row. Each ends as a short input of the same kind ends (the same
// message, or the same results), with the window sound after every action, and the
// clicks leave the heap no larger after ten thousand than after one thousand.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "formscript/invariants.h"
#include "formscript/model_driver.h"
#include "support/script.h"

// --- Live heap, counted by the replaced global operator new and delete -----------

namespace {
std::atomic<long long> liveBytes{0};
std::atomic<long long> liveBlocks{0};
}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    ++liveBlocks;
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The nothrow forms too (std::stable_sort's buffer uses them): every block this
// counts is freed by the counting delete below, whichever new made it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    --liveBlocks;
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}

namespace {

struct Heap {
    long long bytes, blocks;
    static Heap now() { return {liveBytes.load(), liveBlocks.load()}; }
};

using testsupport::run;

std::string messageFor(std::string_view description) {
    return "Error|Imposible realizar cálculo.\r\nTipo de error: " + std::string(description);
}
const std::string kTypeMismatch = messageFor("No coinciden los tipos");
const std::string kOverflow = messageFor("Desbordamiento");

constexpr std::size_t kMegabyte = 1 << 20;

// --- A megabyte pasted into a box ---------------------------------------------------

struct Paste {
    const char* name;
    const char* setup;  // before the paste
    const char* box;
    std::string text;
    const char* then;  // after it
    std::vector<std::string> messages;
};
void PrintTo(const Paste& p, std::ostream* os) {
    *os << p.name;
}

class MegabytePaste : public testing::TestWithParam<Paste> {};

TEST_P(MegabytePaste, GivesTheMessagesOfItsReading) {
    const Paste& p = GetParam();
    formscript::ModelDriver driver;
    window::Form1& form = driver.form();
    run(driver, std::string(p.setup) + "\nclick " + p.box);
    auto& box = static_cast<window::TextBox&>(*form.c.find(p.box));
    driver.selectAll(box);
    driver.paste(box, p.text);
    ASSERT_EQ(box.Text.size(), p.text.size());
    run(driver, p.then);

    EXPECT_EQ(formscript::brokenInvariant(form), "");
    EXPECT_EQ(driver.messages(), p.messages);
    // The box keeps the pasted text: no handler replaces it.
    EXPECT_TRUE(box.Text == p.text);
}

std::vector<Paste> pastes() {
    const std::string letters(kMegabyte, 'x');
    const std::string digits(kMegabyte, '9');
    std::string tiny = "0," + std::string(kMegabyte - 3, '0') + "1";
    std::string commas;
    while (commas.size() < kMegabyte) commas += "1,2,3";
    return {
        {"LettersInAPositionReadByCalcular",
         "",
         "txtrx0",
         letters,
         "click cmdcalcular",
         {kTypeMismatch}},
        {"DigitsInTheSpeedOverflow", "", "txtvinicial", digits, "click cmdcalcular", {kOverflow}},
        {"ManyCommasInTheAcceleration",
         "",
         "txtaccelinicial(1)",
         commas,
         "click cmdcalcular",
         {kTypeMismatch}},
        {"LettersInTheSineReportedOnLeavingAndByCalcular",
         "click optb",
         "txtsin",
         letters,
         "click cmdcalcular",
         {kTypeMismatch, kTypeMismatch}},
        {"LettersInTheConverter", "", "txtkmh", letters, "click cmdigual", {kTypeMismatch}},
        // Leaving the box converts nothing; Calcular reads the component and fails.
        {"DigitsInAComponentConvertNothing",
         "click opt1\nfill txtv0y 4",
         "txtv0x",
         digits,
         "tab\nclick cmdcalcular",
         {kOverflow}},
        // A megabyte that is a number, far below the smallest double: read as 0,
        // without a failure.
        {"AZeroWithAMegabyteOfDecimals", "", "txtangulo", tiny, "click cmdcalcular", {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, MegabytePaste, testing::ValuesIn(pastes()),
                         [](const testing::TestParamInfo<Paste>& info) {
                             return std::string(info.param.name);
                         });

// --- A hundred thousand keystrokes into one box -------------------------------------

struct Typing {
    const char* name;
    const char* box;
    std::string keys;       // each character one key press
    std::string text;       // what the box holds after them
    const char* shortText;  // a short text that must give the same outcome
};
void PrintTo(const Typing& t, std::ostream* os) {
    *os << t.name;
}

class HundredThousandKeys : public testing::TestWithParam<Typing> {};

TEST_P(HundredThousandKeys, EndLikeTheirShortEquivalent) {
    const Typing& t = GetParam();
    formscript::ModelDriver typed, reference;
    run(typed, std::string("click ") + t.box);
    auto& box = static_cast<window::TextBox&>(*typed.form().c.find(t.box));
    typed.selectAll(box);
    for (const char key : t.keys) typed.key(static_cast<unsigned char>(key));
    EXPECT_EQ(box.Text, t.text);
    run(typed, "click cmdcalcular");
    run(reference, std::string("paste ") + t.box + " " + t.shortText + "\nclick cmdcalcular");

    EXPECT_EQ(formscript::brokenInvariant(typed.form()), "");
    // Every result, the plot and the messages as with the short text.
    const std::string results =
        "dump txtrfinal txtvfinal txtalcance txtaltura txtvuelo txtmin txtvimpactox txtvimpactoy "
        "txtmodulo plot messages";
    EXPECT_EQ(run(typed, results), run(reference, results));
}

std::vector<Typing> typings() {
    constexpr std::size_t n = 100'000;
    const std::string ones(n, '1');
    const std::string zeros = "0," + std::string(n - 3, '0') + "1";
    std::string retyped;  // "45", then Backspace twice, over and over
    while (retyped.size() < n - 2) retyped += "45\b\b";
    retyped += "45";
    std::string stops;  // full stops, each turned into a comma
    stops.assign(n, '.');
    return {
        {"OnesOverflowLikeAHugeNumber", "txtrx0", ones, ones, "1E400"},
        {"ZerosAfterTheCommaReadAsZero", "txtry0", zeros, zeros, "0"},
        {"RetypedOverAndOverIsTheLastText", "txtangulo", retyped, "45", "45"},
        {"FullStopsAreCommasThatReadAsNoNumber", "txtaccelinicial(1)", stops, std::string(n, ','),
         ",,"},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, HundredThousandKeys, testing::ValuesIn(typings()),
                         [](const testing::TestParamInfo<Typing>& info) {
                             return std::string(info.param.name);
                         });

// --- Ten thousand Calculate clicks in a row ------------------------------------------

class CountingServices : public window::Services {
  public:
    void showMessage(std::string_view, std::string_view) override { ++messages; }
    void beep() override { ++beeps; }
    long messages = 0, beeps = 0;
};

void type(window::Form1& form, window::TextBox& box, std::string_view text) {
    form.click(box);
    window::edit::selectAll(box);
    for (const char ch : text) form.keyPress(static_cast<unsigned char>(ch));
}

struct Clicks {
    const char* name;
    const char* box;  // typed into before the clicks, or nullptr
    const char* text;
    bool noPlot;  // "No realizar gráfica" ticked
    bool fails;
};
void PrintTo(const Clicks& c, std::ostream* os) {
    *os << c.name;
}

class TenThousandClicks : public testing::TestWithParam<Clicks> {};

TEST_P(TenThousandClicks, KeepTheWindowSoundAndTheHeapFlat) {
    const Clicks& p = GetParam();
    CountingServices services;
    window::Form1 form(services);
    form.start();
    if (p.box) type(form, static_cast<window::TextBox&>(*form.c.find(p.box)), p.text);
    if (p.noPlot) form.click(form.c.Check1);

    form.click(form.c.cmdcalcular);
    const std::string vuelo = form.c.txtvuelo.Text;
    const auto points = form.dibu.points();
    long firstBroken = 0, firstDifferent = 0;
    std::string broken;
    Heap at1000{};
    for (long click = 2; click <= 10'000; ++click) {
        form.click(form.c.cmdcalcular);
        if (!firstBroken && !(broken = formscript::brokenInvariant(form)).empty())
            firstBroken = click;
        if (!firstDifferent && (form.c.txtvuelo.Text != vuelo || form.dibu.points() != points))
            firstDifferent = click;
        if (click == 1'000) at1000 = Heap::now();
    }
    const Heap at10000 = Heap::now();

    EXPECT_EQ(firstBroken, 0) << broken;
    EXPECT_EQ(firstDifferent, 0);
    EXPECT_EQ(services.messages, p.fails ? 10'000 : 0);
    EXPECT_EQ(points > 0, !p.noPlot && !p.fails);
    EXPECT_LE(at10000.bytes, at1000.bytes);
    EXPECT_LE(at10000.blocks, at1000.blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TenThousandClicks,
    testing::Values(Clicks{"DefaultLaunchWithItsPlot", nullptr, "", false, false},
                    Clicks{"LongFlightWithItsPlot", "txtvinicial", "300", false, false},
                    Clicks{"WithoutThePlot", nullptr, "", true, false},
                    Clicks{"NoRealLandingTime", "txtry0", "-50", false, true}),
    [](const testing::TestParamInfo<Clicks>& info) { return std::string(info.param.name); });

}  // namespace
