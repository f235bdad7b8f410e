// The window model: start-up state, the toolkit rules the handlers count on, and
// the routing of focus, keys and clicks. Each case is a short user story in the
// formscript language with the dump lines it must produce.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formscript/model_driver.h"
#include "support/script.h"

namespace {

struct Story {
    const char* name;
    const char* script;                 // lines separated by '\n'
    std::vector<const char*> expected;  // lines the dumps print, in order
};

void PrintTo(const Story& s, std::ostream* os) {
    *os << s.name;
}

using testsupport::run;

class WindowStory : public testing::TestWithParam<Story> {};

TEST_P(WindowStory, EndsInTheExpectedState) {
    formscript::ModelDriver driver;
    const std::string out = run(driver, GetParam().script);
    std::string expected;
    for (const char* line : GetParam().expected) expected += std::string(line) + "\n";
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WindowStory,
    testing::Values(
        Story{"StartUp",
              "dump caption focus txtrx0 txtry0 txtv0x txtsin opt2 opta Check1 lblmouse lblx(13)",
              {"caption=Balistra by VeLkArO v1.3.29", "focus=txtrx0", "txtrx0.Text=0",
               "txtrx0.Enabled=1", "txtry0.Text=15", "txtry0.Enabled=1",
               "txtv0x.Text=", "txtv0x.Enabled=0", "txtsin.Text=", "txtsin.Enabled=0",
               "opt2.Value=1", "opt2.Enabled=1", "opta.Value=1", "opta.Enabled=1", "Check1.Value=0",
               "lblmouse.Caption=x, y", "lblx(13).Caption="}},
        // Tab order: disabled controls and disabled frames are skipped, an option
        // group is one stop.
        Story{"TabSkipsDisabledBoxes",
              "click txtry0\ntab\ndump focus\ntab\ndump focus\ntab\ndump focus",
              {"focus=txtvinicial", "focus=txtangulo", "focus=txtaccelinicial(0)"}},
        Story{"TabWrapsFromTheCheckBox",
              "click txtmin\ntab\ndump focus\ntab\ndump focus\nbacktab\ndump focus",
              {"focus=Check1", "focus=txtrx0", "focus=Check1"}},
        Story{"TabInComponentsMode",
              "click opt1\nclick txtv0y\ntab\ndump focus",
              {"focus=txtaccelinicial(0)"}},
        Story{"TabInSineCosineMode",
              "click optb\nclick txtvinicial\ntab\ndump focus\ntab\ndump focus",
              {"focus=txtsin", "focus=txtcos"}},
        Story{"OptionGroupIsOneStop",
              "click txtmin\nbacktab\ndump focus\nbacktab\ndump focus",
              {"focus=opta", "focus=opt2"}},
        Story{"SpaceOnTheSelectedOptionChangesNothing",
              "click opta\nkey 32\ndump focus optb",
              {"focus=opta", "optb.Value=0", "optb.Enabled=1"}},
        Story{"TabIntoABoxSelectsAll",
              "click txtrx0\ntab\nkeys 7\ndump txtry0",
              {"txtry0.Text=7", "txtry0.Enabled=1"}},
        Story{"ClickLeavesTheCaretAtTheEnd",
              "click txtry0\nkeys 7\ndump txtry0",
              {"txtry0.Text=157", "txtry0.Enabled=1"}},
        Story{"DisabledControlTakesNothing",
              "click txtsin\ndump focus\nclick opt1\nclick optb\ndump focus optb",
              {"focus=txtrx0", "focus=opt1", "optb.Value=0", "optb.Enabled=0"}},
        Story{"LabelAndFrameTakeNoClick",
              "click lblmouse\nclick Frame2\ndump focus opta",
              {"focus=txtrx0", "opta.Value=1", "opta.Enabled=1"}},
        Story{"FrameReenabledKeepsBoxes",
              "click opt1\nclick opt2\nclick txtangulo\ndump focus txtangulo",
              {"focus=txtangulo", "txtangulo.Text=60", "txtangulo.Enabled=1"}},
        Story{"CheckBoxTogglesWithClickAndSpace",
              "click Check1\ndump Check1\nkey 32\ndump Check1",
              {"Check1.Value=1", "Check1.Value=0"}},
        Story{"EnterInABoxPressesNoButton",
              "click txtkmh\nkeys 36\nkey 13\nkey 27\ndump txtms beeps",
              {"txtms.Text=", "txtms.Enabled=1", "beeps=2"}},
        Story{"EnterAndSpaceOnAFocusedButtonPressIt",
              "fill txtkmh 90\ntab\ntab\nkey 13\ndump focus txtms\nfill txtkmh 72\ntab\ntab\nkey "
              "32\ndump txtms",
              {"focus=cmdigual", "txtms.Text=25", "txtms.Enabled=1", "txtms.Text=20",
               "txtms.Enabled=1"}},
        Story{"AccessKeysFocusAndClick",
              "alt c\ndump focus txtvuelo\nalt =\ndump focus\nalt B\ndump focus",
              {"focus=cmdcalcular", "txtvuelo.Text=5,82750274959999", "txtvuelo.Enabled=1",
               "focus=cmdigual", "focus=cmdborrar"}},
        Story{"ReadOnlyBoxTakesNoTyping",
              "click txtms\nkeys 12\nkey 8\npaste txtms 9\ndump txtms",
              {"txtms.Text=", "txtms.Enabled=1"}},
        Story{"UnfilteredOutputBoxTakesAnyCharacter",
              "click txtrfinal\nkeys abc\nkey 8\ndump txtrfinal beeps",
              {"txtrfinal.Text=ab", "txtrfinal.Enabled=1", "beeps=0"}},
        Story{"PasteIsNotFiltered",
              "paste txtrx0 x,y\ndump txtrx0 beeps",
              {"txtrx0.Text=x,y", "txtrx0.Enabled=1", "beeps=0"}},
        Story{"FillWithNothingEmptiesTheBox",
              "fill txtry0 \ndump txtry0",
              {"txtry0.Text=", "txtry0.Enabled=1"}},
        // A leave handler runs to its end before the click that took the focus.
        Story{"LeaveHandlerRunsBeforeTheClick",
              "click optb\nfill txtcos 0,5\nfill txtsin 5\nclick cmdcalcular\ndump txtsin "
              "txtrfinal messages",
              {"txtsin.Text=1", "txtsin.Enabled=1", "txtrfinal.Text=(+15t  ,  15+30t-4,9t²)",
               "txtrfinal.Enabled=1", "messages=0"}},
        Story{"FailingLeaveHandlerReportsOnce",
              "click optb\nfill txtcos -\nalt c\ndump focus txtcos messages",
              {"focus=cmdcalcular", "txtcos.Text=-", "txtcos.Enabled=1", "messages=2",
               "message.1=Error|Imposible realizar cálculo.\\r\\nTipo de error: No coinciden los "
               "tipos",
               "message.2=Error|Imposible realizar cálculo.\\r\\nTipo de error: No coinciden los "
               "tipos"}},
        Story{"PointerOverALineOrTheBackgroundEmptiesTheReadout",
              "move txtrx0 0 0\ndump lblmouse\nmove FORM1 0 0\ndump lblmouse",
              {"lblmouse.Caption=x, y", "lblmouse.Caption="}}),
    [](const testing::TestParamInfo<Story>& info) { return std::string(info.param.name); });

// Where a box's caret and selection stand after a story: code that writes a text
// puts the caret at its start with nothing selected; the user's editing, Tab and a
// click keep their own rules.
struct Caret {
    const char* name;
    const char* script;
    const char* box;
    std::size_t start, length;
};

void PrintTo(const Caret& c, std::ostream* os) {
    *os << c.name;
}

class CaretStory : public testing::TestWithParam<Caret> {};

TEST_P(CaretStory, LeavesTheCaretWhereTheRuleSays) {
    formscript::ModelDriver driver;
    run(driver, GetParam().script);
    const auto* box = static_cast<window::TextBox*>(driver.form().c.find(GetParam().box));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->sel.start, GetParam().start);
    EXPECT_EQ(box->sel.length, GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CaretStory,
    testing::Values(
        Caret{"ConverterResultOverACaretAtTheEnd",
              "set txtms 12345\nclick txtms\nfill txtkmh 100\nclick cmdigual", "txtms", 0, 0},
        Caret{"CalcularResultsOverACaretAtTheEnd",
              "set txtvuelo 99\nclick txtvuelo\nclick cmdcalcular", "txtvuelo", 0, 0},
        Caret{"CalcularEquationOverASelection",
              "set txtvfinal abc\nclick txtrfinal\ntab\nclick cmdcalcular", "txtvfinal", 0, 0},
        Caret{"SineRangeCheckReplacesTheTyped5", "click optb\nfill txtsin 5\ntab", "txtsin", 0, 0},
        Caret{"ComponentConversionWritesTheSpeed", "click opt1\nfill txtv0x 3\nfill txtv0y 4\ntab",
              "txtvinicial", 0, 0},
        Caret{"ScriptSetIsCode", "click txtry0\nset txtry0 1234", "txtry0", 0, 0},
        Caret{"TypingLeavesTheCaretAfterTheText", "fill txtry0 123", "txtry0", 3, 0},
        Caret{"TabSelectsAll", "click txtrx0\ntab", "txtry0", 0, 2},
        Caret{"ClickPutsTheCaretAtTheEnd", "click cmdcalcular\nclick txtvuelo", "txtvuelo", 16, 0}),
    [](const testing::TestParamInfo<Caret>& info) { return std::string(info.param.name); });

// Every box a handler writes shows its start afterwards, whatever caret the user
// left in it: each action runs with the caret at the end of every box, and each box
// whose text the action changed must have its caret at 0 with nothing selected.
struct HandlerWrite {
    const char* name;
    const char* setup;   // brings the window to the state the action starts from
    const char* action;  // runs the handlers; the user types nothing in it
};

void PrintTo(const HandlerWrite& h, std::ostream* os) {
    *os << h.name;
}

class HandlerWrites : public testing::TestWithParam<HandlerWrite> {};

TEST_P(HandlerWrites, LeaveEveryWrittenBoxShowingItsStart) {
    formscript::ModelDriver driver;
    run(driver, GetParam().setup);
    window::Controls& c = driver.form().c;
    std::vector<std::pair<window::TextBox*, std::string>> before;
    for (window::Control* control : c.all()) {
        if (control->kind != window::Kind::TextBox) continue;
        auto* box = static_cast<window::TextBox*>(control);
        window::edit::caretToEnd(*box);
        before.emplace_back(box, box->Text);
    }
    run(driver, GetParam().action);
    int written = 0;
    for (const auto& [box, text] : before) {
        if (box->Text == text) continue;
        ++written;
        EXPECT_EQ(box->sel.start, 0u) << box->name << "=" << box->Text;
        EXPECT_EQ(box->sel.length, 0u) << box->name << "=" << box->Text;
    }
    EXPECT_GT(written, 0) << "the action wrote no box";
}

INSTANTIATE_TEST_SUITE_P(
    EveryBox, HandlerWrites,
    testing::Values(
        // 1E11 makes the minutes the widest text of all ("...4566463,87225800000").
        HandlerWrite{"CalcularWithAHugeSpeed",
                     "set txtvinicial 2E11\nclick cmdcalcular\nset txtvinicial 1E11",
                     "click cmdcalcular"},
        HandlerWrite{"CalcularOverOtherResults",
                     "fill txtangulo 30\nclick cmdcalcular\nfill txtangulo 45",
                     "click cmdcalcular"},
        HandlerWrite{"CalcularInComponentsMode", "click opt1\nfill txtv0x 3\nfill txtv0y 40",
                     "click cmdcalcular"},
        HandlerWrite{"CalcularInSineCosineMode", "click optb\nfill txtsin 0,6\nfill txtcos 0,8",
                     "click cmdcalcular"},
        HandlerWrite{"Conversion", "fill txtkmh 123456789", "click cmdigual"},
        HandlerWrite{"ComponentsToSpeedAndAngle", "click opt1\nfill txtv0x 3\nfill txtv0y 4",
                     "tab"},
        HandlerWrite{"SineOutOfRange", "click optb\nfill txtsin 5", "tab"},
        HandlerWrite{"CosineOutOfRange", "click optb\nfill txtcos -7", "tab"}),
    [](const testing::TestParamInfo<HandlerWrite>& info) { return std::string(info.param.name); });

TEST(Window, SettingAnOptionInCodeCompletesItsClickFirst) {
    formscript::RecordingServices services;
    window::Form1 form(services);
    form.start();
    form.click(form.c.opt1);
    ASSERT_TRUE(form.c.opt1.Value);
    // By the time the setter returns, opt2's click handler has run.
    form.c.setValue(form.c.opt2, true);
    EXPECT_FALSE(form.c.txtv0x.Enabled);
    EXPECT_FALSE(form.c.opt1.Value);
    // Clearing a button runs no handler.
    form.c.setValue(form.c.opt2, false);
    EXPECT_FALSE(form.c.txtv0x.Enabled);
}

TEST(Window, ArrowKeysSelectWithinTheGroup) {
    formscript::ModelDriver driver;
    window::Form1& form = driver.form();
    form.click(form.c.opta);
    form.arrow(+1);
    EXPECT_EQ(form.focus(), &form.c.optb);
    EXPECT_TRUE(form.c.optb.Value);
    EXPECT_FALSE(form.c.txtangulo.Enabled);  // optb's click ran
    form.arrow(-1);
    EXPECT_TRUE(form.c.opta.Value);
    EXPECT_TRUE(form.c.txtangulo.Enabled);
    // In components mode the direction group is out of reach.
    form.click(form.c.opt1);
    form.arrow(+1);
    EXPECT_EQ(form.focus(), &form.c.opt2);
    EXPECT_TRUE(form.c.opt2.Value);
}

TEST(Window, CaptionJoinsTheVersionNumbersWithoutLeadingZeros) {
    formscript::RecordingServices services;
    window::Form1 form(services);
    form.start({2, 0, 5});
    EXPECT_EQ(form.Caption, "Balistra by VeLkArO v2.0.5");
}

// No list of key-press handlers can miss a box: a box the user can type into either
// has its key presses filtered (its row in the control table says so) or is one of
// the three result boxes that take any key.
TEST(Window, EveryEditableBoxBesidesThreeResultsFiltersItsKeys) {
    formscript::ModelDriver driver;
    window::Form1& form = driver.form();
    std::vector<std::string> unfiltered;
    for (window::Control* control : form.c.all()) {
        if (control->kind != window::Kind::TextBox) continue;
        auto& box = static_cast<window::TextBox&>(*control);
        if (box.Locked) continue;
        box.Enabled = true;
        form.c.Frame1.Enabled = form.c.Frame2.Enabled = true;
        form.click(box);
        const std::string before = box.Text;
        const int beeps = driver.beeps();
        form.keyPress('x');
        if (box.filtered) {
            EXPECT_EQ(box.Text, before) << box.fullName();
            EXPECT_EQ(driver.beeps(), beeps + 1) << box.fullName();
        } else {
            EXPECT_EQ(box.Text, before + "x") << box.fullName();
            unfiltered.push_back(box.fullName());
        }
    }
    EXPECT_EQ(unfiltered, (std::vector<std::string>{"txtrfinal", "txtvfinal", "txtmin"}));
}

// Code that disables the control with the focus, or its frame, leaves the focus
// there: a binding keeps that widget able to hold it, painted disabled.
TEST(Window, DisabledControlWithTheFocusHoldsIt) {
    formscript::ModelDriver driver;
    window::Form1& form = driver.form();
    window::Controls& c = form.c;
    run(driver, "click txtangulo");
    EXPECT_FALSE(form.holdsFocusWhileDisabled(c.txtangulo));
    c.Frame2.Enabled = false;
    EXPECT_TRUE(form.holdsFocusWhileDisabled(c.Frame2));
    EXPECT_FALSE(form.holdsFocusWhileDisabled(c.txtangulo)) << "its own flag is still set";
    c.txtangulo.Enabled = false;
    EXPECT_TRUE(form.holdsFocusWhileDisabled(c.txtangulo));
    EXPECT_FALSE(form.holdsFocusWhileDisabled(c.txtv0x)) << "disabled, without the focus";
    EXPECT_EQ(driver.focusName(), "txtangulo");
}

// The tab order list and the rows' tab stops say the same: every tab stop once in
// the focus order, and nothing else there.
TEST(Window, TheFocusOrderHoldsEveryTabStopOnce) {
    const window::Controls c;
    std::size_t stops = 0;
    for (const window::Control* control : c.all()) {
        ASSERT_NE(control->row, nullptr) << control->fullName();
        EXPECT_EQ(control->row->tabStop, control->tabIndex >= 0) << control->fullName();
        stops += control->row->tabStop;
    }
    ASSERT_EQ(c.focusOrder().size(), stops);
    for (std::size_t i = 0; i < stops; ++i)
        EXPECT_EQ(c.focusOrder()[i]->tabIndex, static_cast<int>(i));
    EXPECT_EQ(c.focusOrder().front(), &c.txtrx0);
    EXPECT_EQ(c.focusOrder().back(), &c.Check1);
}

TEST(Window, OnlyOptbHasACaption) {
    formscript::ModelDriver driver;
    const window::Controls& c = driver.form().c;
    EXPECT_EQ(c.optb.caption, "Option2");
    for (const auto* option : {&c.opt1, &c.opt2, &c.opta}) EXPECT_EQ(option->caption, "");
}

TEST(Window, TwoWindowsAreIndependent) {
    formscript::ModelDriver a, b;
    run(a, "fill txtry0 0\nclick cmdcalcular");
    EXPECT_EQ(a.form().c.txtvuelo.Text, "5,30219634970064");
    EXPECT_EQ(b.form().c.txtvuelo.Text, "");
    EXPECT_EQ(b.form().c.txtry0.Text, "15");
    run(b, "click cmdcalcular");
    EXPECT_EQ(b.form().c.txtvuelo.Text, "5,82750274959999");
    EXPECT_EQ(a.form().c.txtvuelo.Text, "5,30219634970064");
}

}  // namespace
