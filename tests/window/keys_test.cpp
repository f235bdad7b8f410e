// The form's key table, which every binding asks: each sample chord's row, and what the
// form does with it at a filtered box, where the drifts between bindings showed.
#include <gtest/gtest.h>

#include <string>

#include "form/form.h"
#include "form/keys.h"

namespace {

using window::Chord;
using window::KeyLeft;
using window::KeyUse;
using window::NamedKey;
using Use = KeyUse::Kind;

// One expectation row. The test pairs it with its chord only by position, so its index in kRows
// must match the chord's index in window::sampleChords().
struct Row {
    const char* name;
    // What window::keyUse reports for the chord, checked apart from any form. Rows such as Tab
    // give only the kind; others add a value, such as the character code or the zoom direction,
    // and some also set a third field.
    KeyUse use;
    // At txtrx0 (a filtered box holding "0", caret at its end): what is left to the
    // binding, the box's text after it and the beeps.
    KeyLeft left;
    const char* text;
    int beeps;
};

// One row per sample chord, in the order of window::sampleChords().
const Row kRows[] = {
    {"LetterIsRefusedWithABeep", {Use::Character, 'a'}, KeyLeft::Nothing, "0", 1},
    {"DigitIsTyped", {Use::Character, '5'}, KeyLeft::Nothing, "05", 0},
    {"AccentedLetterIsItsCodePageCode", {Use::Character, 0xE9}, KeyLeft::Nothing, "0", 1},
    {"EuroSignIsItsCodePageCode", {Use::Character, 0x80}, KeyLeft::Nothing, "0", 1},
    {"Space", {Use::Character, ' '}, KeyLeft::Nothing, "0", 1},
    {"ShiftedLetter", {Use::Character, 'A'}, KeyLeft::Nothing, "0", 1},
    {"Backspace", {Use::Character, 8}, KeyLeft::Nothing, "", 0},
    {"Enter", {Use::Character, 13}, KeyLeft::Nothing, "0", 1},
    {"Escape", {Use::Character, 27}, KeyLeft::Nothing, "0", 1},
    {"Tab", {Use::Tab}, KeyLeft::Nothing, "0", 0},
    {"ShiftTab", {Use::Backtab}, KeyLeft::Nothing, "0", 0},
    {"LeftIsTheBoxs", {Use::Edit, -1}, KeyLeft::BoxEdits, "0", 0},
    {"RightIsTheBoxs", {Use::Edit, 1}, KeyLeft::BoxEdits, "0", 0},
    {"HomeIsTheBoxs", {Use::Edit}, KeyLeft::BoxEdits, "0", 0},
    {"DeleteIsTheBoxs", {Use::Edit}, KeyLeft::BoxEdits, "0", 0},
    {"FunctionKeyIsThePlatforms", {Use::None}, KeyLeft::Platform, "0", 0},
    {"ShiftInsertPastes", {Use::Paste}, KeyLeft::Nothing, "0clip", 0},
    {"CtrlCCopies", {Use::Character, 3}, KeyLeft::Clipboard, "0", 0},
    {"CtrlVIsRefusedByTheFilter", {Use::Character, 22}, KeyLeft::Nothing, "0", 1},
    {"CtrlXIsRefusedByTheFilter", {Use::Character, 24}, KeyLeft::Clipboard, "0", 1},
    {"CtrlNIsAPlatformsToKeep", {Use::Character, 14, true}, KeyLeft::Nothing, "0", 1},
    {"CtrlShiftFIsNoPlatformsKey", {Use::Character, 6}, KeyLeft::Nothing, "0", 0},
    {"CtrlShiftMIsCtrlM", {Use::Character, 13}, KeyLeft::Nothing, "0", 1},
    {"CtrlBracketLeftIsEscape", {Use::Character, 27}, KeyLeft::Nothing, "0", 1},
    {"CtrlBackslash", {Use::Character, 28}, KeyLeft::Nothing, "0", 1},
    {"CtrlBracketRight", {Use::Character, 29}, KeyLeft::Nothing, "0", 1},
    {"CtrlDigitIsThePlatforms", {Use::None}, KeyLeft::Platform, "0", 0},
    {"CtrlPlusZoomsIn", {Use::Zoom, 1, true}, KeyLeft::Zoom, "0", 0},
    {"CtrlShiftPlusZoomsIn", {Use::Zoom, 1, true}, KeyLeft::Zoom, "0", 0},
    {"CtrlMinusZoomsOut", {Use::Zoom, -1, true}, KeyLeft::Zoom, "0", 0},
    {"CtrlZeroZoomsBack", {Use::Zoom, 0, true}, KeyLeft::Zoom, "0", 0},
    {"CtrlBackspace", {Use::Character, 127}, KeyLeft::Nothing, "0", 1},
    {"CtrlEnterIsALineFeed", {Use::Character, 10}, KeyLeft::Nothing, "0", 0},
    {"CtrlLeftIsTheBoxs", {Use::Edit, -1}, KeyLeft::BoxEdits, "0", 0},
    {"CtrlShiftRIsACommand",
     {Use::Command, static_cast<int>(window::PlotCommand::CopyResults)},
     KeyLeft::Command,
     "0",
     0},
    {"CtrlShiftLOpensALaunch",
     {Use::Launch, static_cast<int>(window::LaunchCommand::Open)},
     KeyLeft::Launch,
     "0",
     0},
    {"AltCIsCalcularsAccessKey", {Use::AccessKey, 'c'}, KeyLeft::Nothing, "0", 0},
    {"AltBIsBorrarsAccessKey", {Use::AccessKey, 'b'}, KeyLeft::Nothing, "0", 0},
    {"AltWithNoAccessKeyIsAPlatformsToKeep", {Use::AccessKey, 'd', true}, KeyLeft::Nothing, "0", 0},
    {"AltShiftLetterIsNoPlatformsKey", {Use::AccessKey, 'D'}, KeyLeft::Nothing, "0", 0},
    {"AltTabIsThePlatforms", {Use::None}, KeyLeft::Platform, "0", 0},
    {"CtrlAltIsAltGrTyping", {Use::Character, '@'}, KeyLeft::Nothing, "0", 1},
};

// Counts beeps and drops messages, so a row's beep count can be read after its one key. The
// clipboard calls are inherited from window::Services.
class Services : public window::Services {
  public:
    void showMessage(std::string_view, std::string_view) override {}
    void beep() override { ++beeps; }
    // Starts at zero in each case, since every case builds its own Services.
    int beeps = 0;
};

// Parametrised by row index rather than by Row, so that the same index also picks the chord from
// sampleChords().
class KeyTable : public testing::TestWithParam<std::size_t> {};

TEST_P(KeyTable, ChordDoesWhatItsRowSays) {
    const std::size_t i = GetParam();
    const Chord& chord = window::sampleChords()[i];
    const Row& row = kRows[i];
    EXPECT_EQ(window::keyUse(chord), row.use);

    // A fresh form for every row, so that earlier rows leave no text, focus or beeps behind.
    Services services;
    window::Form1 form(services);
    form.start();
    // The text is set before the click because the click leaves the caret after the "0". Typing
    // '5' then gives "05", and Backspace (8) gives the empty text its row expects.
    form.c.txtrx0.setText("0");
    form.click(form.c.txtrx0);
    // Set after the click and before the key, so Shift+Insert pastes "clip" after the "0" and
    // leaves "0clip".
    services.setClipboardText("clip");
    // The result's left field says what the form leaves to the binding; the box text and the beep
    // count show what the form did itself.
    const window::KeyResult result = form.key(chord);
    EXPECT_EQ(result.left, row.left);
    EXPECT_EQ(form.c.txtrx0.Text, row.text);
    EXPECT_EQ(services.beeps, row.beeps);
}

// One case for each index from 0 up to, but not including, the row count.
INSTANTIATE_TEST_SUITE_P(Rows, KeyTable, testing::Range<std::size_t>(0, std::size(kRows)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             // Each row's name becomes the case's name, so the names must stay
                             // unique and use only letters, digits and underscores, as gtest
                             // requires.
                             return std::string(kRows[info.param].name);
                         });

// Guards the pairing by position: a row added without its chord, or a chord without its row, fails
// here.
TEST(KeyTable, HasARowForEverySampleChord) {
    EXPECT_EQ(window::sampleChords().size(), std::size(kRows));
}

// Away from a box the form's own rules apply: the arrows move within an option group
// (with Ctrl too), a key the box would edit with does nothing, and no key enters while
// a handler runs.
TEST(KeyTable, ArrowsMoveWithinAnOptionGroup) {
    Services services;
    window::Form1 form(services);
    form.start();
    form.click(form.c.opt2);
    ASSERT_EQ(form.focus(), &form.c.opt2);
    EXPECT_EQ(form.key({NamedKey::Up}).left, KeyLeft::Nothing);
    EXPECT_EQ(form.focus(), &form.c.opt1);
    EXPECT_TRUE(form.c.opt1.Value);
    form.key({NamedKey::Right, 0, false, true});
    EXPECT_EQ(form.focus(), &form.c.opt2);
    EXPECT_EQ(form.key({NamedKey::Home}).left, KeyLeft::Nothing);
    EXPECT_EQ(form.focus(), &form.c.opt2);
}

}  // namespace
