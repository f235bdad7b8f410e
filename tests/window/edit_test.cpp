// Editing a text box as the user does it, on code points of a UTF-8 text: long
// ASCII runs, characters of two and three bytes among them, stray continuation
// bytes, and selections that reach past the end of the text.
#include <gtest/gtest.h>

#include <string>

#include "controls/controls.h"
#include "form/form.h"
#include "formscript/model_driver.h"

namespace {

// Copy only reads the selection and leaves the box alone, so the test returns before checking the
// text and the caret.
enum class Op { Insert, Backspace, Copy };

struct Edit {
    const char* name;
    std::string text;
    // Start and length count code points, not bytes: in "12345678é9" a start of 9 stands after the
    // é, which ends at byte 10, so inserting "x" gives "12345678éx9".
    window::Selection sel;
    Op op;
    std::string inserted;
    std::string after;  // the text after the edit, or the copied text for Copy
    // For Insert, the caret lands one past the start of the clipped selection per inserted code
    // point: "abcdefghijklmnop" with {12, 99} clips to the last four letters, and "€" replaces
    // them, leaving the caret at 13.
    std::size_t caret;  // after the edit; for Copy the selection stays
};
// Makes gtest show the case's name instead of a byte dump of the struct.
void PrintTo(const Edit& e, std::ostream* os) {
    *os << e.name;
}

class BoxEditing : public testing::TestWithParam<Edit> {};

TEST_P(BoxEditing, ChangesTextAndCaretByCodePoints) {
    const Edit& e = GetParam();
    // The box is built on its own, without a form or driver, so only the edit functions act on it.
    window::TextBox box("txtrx0", e.text, true, window::Align::Left);
    box.sel = e.sel;
    switch (e.op) {
        case Op::Insert:
            window::edit::insert(box, e.inserted);
            break;
        case Op::Backspace:
            window::edit::backspace(box);
            break;
        case Op::Copy:
            EXPECT_EQ(window::edit::selectedText(box), e.after);
            return;
    }
    EXPECT_EQ(box.Text, e.after);
    EXPECT_EQ(box.sel.start, e.caret);
    // Insert and Backspace both collapse any selection to a bare caret, even when they replaced a
    // selection.
    EXPECT_EQ(box.sel.length, 0u);
    // The caret never stands past the end.
    EXPECT_LE(box.sel.start, window::edit::length(box.Text));
}

// The lambda names each instance by its name field, so every name must be unique and a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxEditing,
    testing::Values(
        Edit{"InsertInsideALongAsciiRun",
             "0123456789abcdefghij",
             {13, 0},
             Op::Insert,
             "x",
             "0123456789abcxdefghij",
             14},
        Edit{"InsertAfterATwoByteCharacterPastEightAscii",
             "12345678é9",
             {9, 0},
             Op::Insert,
             "x",
             "12345678éx9",
             10},
        Edit{"InsertReplacesASelectionWithAThreeByteCharacter",
             "0123456789abcdef",
             {8, 4},
             Op::Insert,
             "€",
             "01234567€cdef",
             9},
        Edit{"InsertWithTheCaretPastTheEndAppends", "abc", {50, 0}, Op::Insert, "x", "abcx", 4},
        Edit{"InsertOverASelectionReachingPastTheEnd",
             "abcdefghijklmnop",
             {12, 99},
             Op::Insert,
             "€",
             "abcdefghijkl€",
             13},
        Edit{"BackspaceRemovesAThreeByteCharacterAfterLongAscii",
             "abcdefghijk€",
             {12, 0},
             Op::Backspace,
             "",
             "abcdefghijk",
             11},
        Edit{"BackspaceRemovesASelectionAcrossMultiByteCharacters",
             "ab€cdefghijkl",
             {1, 3},
             Op::Backspace,
             "",
             "adefghijkl",
             1},
        Edit{"BackspaceAtTheStartDoesNothing",
             "abcdefghijkl",
             {0, 0},
             Op::Backspace,
             "",
             "abcdefghijkl",
             0},
        // A stray continuation byte belongs to the character before it.
        Edit{"BackspaceTakesAStrayContinuationByteWithItsCharacter",
             "12345678\x80"
             "9",
             {8, 0},
             Op::Backspace,
             "",
             "12345679",
             7},
        Edit{"InsertAfterAStrayContinuationByte",
             "12345678\x80"
             "9",
             {8, 0},
             Op::Insert,
             "x",
             "12345678\x80x9",
             9},
        Edit{"CopyASelectionClippedToTheEnd", "abcdefghij", {5, 100}, Op::Copy, "", "fghij", 0},
        Edit{"CopyAcrossEightByteBoundaries",
             "0123456é89abcdef€xyz",
             {6, 12},
             Op::Copy,
             "",
             "6é89abcdef€x",
             0}),
    [](const testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

TEST(BoxEditing, LengthCountsCodePoints) {
    EXPECT_EQ(window::edit::length("0123456789abcdef"), 16u);
    EXPECT_EQ(window::edit::length("0123456é89abcdef€xyz"), 20u);
    // The literal is split because a hex escape would swallow the following 9. The stray 0x80
    // counts with the '8' before it, so the nine characters give 9 code points.
    EXPECT_EQ(window::edit::length("12345678\x80"
                                   "9"),
              9u);
    // A stray continuation byte at the start stands for a character of its own, as
    // the screen shows it (a replacement character).
    EXPECT_EQ(window::edit::length("\x80"
                                   "ab"),
              3u);
    // An empty text has no code points, so a caret at 0 is its only place.
    EXPECT_EQ(window::edit::length(""), 0u);
}

// The editing commands every binding's box menu and Ctrl+X/C/V run: what each
// offers and does, on an editable box and on a read-only one.
struct Command {
    // Looked up by name through form.c.find and cast to a text box, so it must name a TextBox of
    // the form.
    const char* name;
    const char* box;
    window::Selection sel;
    // Placed on the clipboard before the command by copying it out of txtkmh.
    const char* clipboard;
    window::EditCommand command;
    // What canEdit must report. A command that is not offered must still leave the text and the
    // clipboard as they were.
    bool offered;
    const char* text;  // the box's text after the command
    // Read back by pasting into txtkmh over its whole text.
    const char* clipboardAfter;
};
void PrintTo(const Command& c, std::ostream* os) {
    *os << c.name;
}

class EditCommands : public testing::TestWithParam<Command> {};

TEST_P(EditCommands, OfferAndChangeWhatTheySay) {
    const Command& c = GetParam();
    formscript::ModelDriver driver;
    window::Form1& form = driver.form();
    auto& box = static_cast<window::TextBox&>(*form.c.find(c.box));
    // Every case starts from "12,5", so sel indexes into it: Cut with {1, 2} takes "2,", leaving
    // "15" and putting "2," on the clipboard.
    box.Text = "12,5";
    box.sel = c.sel;
    // txtkmh serves as a scratch box for the clipboard, both to fill it here and to read it back
    // after the command.
    form.edit(form.c.txtkmh, window::EditCommand::SelectAll);
    form.c.txtkmh.Text = c.clipboard;
    form.edit(form.c.txtkmh, window::EditCommand::SelectAll);
    form.edit(form.c.txtkmh, window::EditCommand::Copy);
    // Counted after the setup, so only the command under test and the read-back can add beeps.
    const int beeps = driver.beeps();
    EXPECT_EQ(form.canEdit(box, c.command), c.offered);
    form.edit(box, c.command);
    EXPECT_EQ(box.Text, c.text);
    form.edit(form.c.txtkmh, window::EditCommand::SelectAll);
    form.edit(form.c.txtkmh, window::EditCommand::Paste);
    EXPECT_EQ(form.c.txtkmh.Text, c.clipboardAfter);
    // Commands run through edit, not as keystrokes, so even pasting letters into txtrx0 must not
    // beep.
    EXPECT_EQ(driver.beeps(), beeps) << "no key press, no filter";
}

using window::EditCommand;
// The txtalcance cases are the read-only box: Copy is offered there, while Cut, Paste and Erase
// are refused and change nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, EditCommands,
    testing::Values(
        Command{"CutTakesTheSelection", "txtrx0", {1, 2}, "x", EditCommand::Cut, true, "15", "2,"},
        Command{"CutWithoutSelectionDoesNothing",
                "txtrx0",
                {1, 0},
                "x",
                EditCommand::Cut,
                false,
                "12,5",
                "x"},
        Command{"CopyLeavesTheText", "txtrx0", {0, 2}, "x", EditCommand::Copy, true, "12,5", "12"},
        Command{
            "PasteIsNotFiltered", "txtrx0", {0, 4}, "abc", EditCommand::Paste, true, "abc", "abc"},
        Command{"PasteOfNothingIsNotOffered",
                "txtrx0",
                {0, 0},
                "",
                EditCommand::Paste,
                false,
                "12,5",
                ""},
        Command{
            "EraseKeepsTheClipboard", "txtrx0", {2, 2}, "x", EditCommand::Erase, true, "12", "x"},
        Command{
            "SelectAllOfAText", "txtrx0", {0, 0}, "x", EditCommand::SelectAll, true, "12,5", "x"},
        Command{"ReadOnlyBoxCopies",
                "txtalcance",
                {0, 4},
                "x",
                EditCommand::Copy,
                true,
                "12,5",
                "12,5"},
        Command{"ReadOnlyBoxRefusesCut",
                "txtalcance",
                {0, 4},
                "x",
                EditCommand::Cut,
                false,
                "12,5",
                "x"},
        Command{"ReadOnlyBoxRefusesPaste",
                "txtalcance",
                {0, 4},
                "x",
                EditCommand::Paste,
                false,
                "12,5",
                "x"},
        Command{"ReadOnlyBoxRefusesErase",
                "txtalcance",
                {0, 4},
                "x",
                EditCommand::Erase,
                false,
                "12,5",
                "x"}),
    [](const testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

}  // namespace
