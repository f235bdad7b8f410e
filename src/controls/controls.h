// The controls of the window as plain data.
//
// Every control the handlers use is a named member of `Controls`, with the state
// the handlers read and write (`Text`, `Caption`, `Enabled`, `Value`) under the
// toolkit's own names. Nothing here knows a screen: the window on screen shows
// this state and feeds the user's actions into the form that owns it.
//
// The toolkit rules the handlers count on live here too: option groups (selecting
// one button clears the other and raises its Click, nested, before the setter
// returns), frames that take their controls out of reach without touching their
// own flags, and text boxes whose text code can always write.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace window {

enum class Kind {
    Form,
    TextBox,
    Label,
    CommandButton,
    OptionButton,
    CheckBox,
    Frame,
    PictureBox,
    Line
};
enum class Align { Left, Right, Center };

// The modes of the launch data in which a box's value belongs to the results table.
enum class Listed {
    Never,
    Always,
    ByComponents,  // the velocity by its components (opt1)
    ByModulus,     // the velocity by its modulus (opt2), whatever the direction
    ByAngle,       // the velocity by its modulus and the direction by its angle (opta)
    BySineCosine,  // the velocity by its modulus and the direction by sine and cosine (optb)
};

// One control with state, described once: a row of the control table (controls.cpp).
// Its place and look are in the layout table (layout.cpp), its place in the focus
// order in the tab order list beside the control table.
struct ControlRow {
    Kind kind = Kind::Label;
    std::string_view name;
    int index = -1;                        // element of a control array, or -1
    std::string_view frame = {};           // "Frame1", "Frame2", or empty for the window
    std::string_view caption = {};         // a button's ("&Calcular"), option's or check box's;
                                           // a label's at start-up
    std::string_view accessibleName = {};  // what a screen reader says, where no caption says it
    bool tabStop = false;                  // takes the focus with Tab
    std::string_view text = {};            // a box's text at start-up
    std::string_view defaultText = {};     // what Calcular writes into the box when it is empty
    std::string_view resultLabel = {};     // its row in the results table ("Alcance")...
    std::string_view unit = {};            // ...with its unit ("m"; empty for a bare number)
    Listed listed = Listed::Never;         // ...when the launch data's modes show it
    bool enabled = true;                   // at start-up
    bool selected = false;                 // an option selected at start-up
    bool filtered = false;                 // a box whose key presses go through the filter
    bool locked = false;                   // a box that only code writes
    Align align = Align::Right;            // of a box's text
};

struct Frame;

struct Control {
    Control(Kind kind, std::string_view name, int index = -1)
        : kind(kind), name(name), index(index) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    Kind kind;
    std::string_view name;   // "txtaccelinicial"
    int index;               // element of a control array, or -1
    Frame* frame = nullptr;  // container, or nullptr for the window itself
    int tabIndex = -1;       // place in the focus order; -1 for controls that never take the focus
    const ControlRow* row = nullptr;  // its row of the control table; none for a decoration

    // "txtaccelinicial(1)", or the plain name outside arrays.
    std::string fullName() const;
    // What a screen reader names it by, where no caption says it; empty otherwise.
    std::string_view accessibleName() const {
        return row ? row->accessibleName : std::string_view();
    }
};

struct Frame : Control {
    explicit Frame(std::string_view name = {}) : Control(Kind::Frame, name) {}
    bool Enabled = true;
};

// Caret and selection of a text box, in characters (Unicode code points).
struct Selection {
    std::size_t start = 0;
    std::size_t length = 0;
};

struct TextBox : Control {
    TextBox() : Control(Kind::TextBox, {}) {}
    TextBox(std::string_view name, std::string text, bool enabled, Align align, bool locked = false,
            int index = -1)
        : Control(Kind::TextBox, name, index),
          Text(std::move(text)),
          Enabled(enabled),
          Locked(locked),
          align(align) {}
    std::string Text;  // UTF-8
    bool Enabled = true;
    bool Locked = false;  // read-only for the user; code still writes it
    Align align = Align::Right;
    bool filtered = false;  // its key presses go through the numeric keystroke filter
    Selection sel;

    // Text written by code (a handler, a script's `set`), never by the user's
    // editing: the caret goes to the start with nothing selected, where the classic
    // edit control puts it, so that a box too narrow for its text shows how the text
    // begins ("1,76739878323355E+17", not "323355E+17").
    void setText(std::string text) {
        Text = std::move(text);
        sel = {};
    }
};

struct Label : Control {
    explicit Label(std::string_view name = {}, std::string caption = {}, int index = -1)
        : Control(Kind::Label, name, index), Caption(std::move(caption)) {}
    std::string Caption;
};

struct CommandButton : Control {
    CommandButton() : Control(Kind::CommandButton, {}) {}
    std::string_view caption;  // "&Calcular": the character after '&' is the access key
    bool Enabled = true;
    char accessKey() const;
};

struct OptionButton : Control {
    OptionButton() : Control(Kind::OptionButton, {}) {}
    // Shown beside the button, where it fits: only optb has one, and its box is too narrow for it.
    std::string_view caption;
    // Read freely; select through Controls::setValue so that the group rule holds.
    bool Value = false;
    bool Enabled = true;
    OptionButton* partner = nullptr;  // the other button of the group
};

struct CheckBox : Control {
    CheckBox() : Control(Kind::CheckBox, {}) {}
    std::string_view caption;
    int Value = 0;  // 0 not ticked, 1 ticked
    bool Enabled = true;
};

struct PictureBox : Control {
    PictureBox() : Control(Kind::PictureBox, {}) {}
    bool Enabled = true;
};

// A control without state: the window itself or a line.
struct Decoration : Control {
    Decoration(Kind kind, std::string_view name, int index = -1) : Control(kind, name, index) {}
};

struct Controls {
    Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // The window itself (its Caption belongs to the form).
    Decoration FORM1;
    // Input boxes.
    TextBox txtrx0, txtry0, txtv0x, txtv0y, txtvinicial, txtangulo, txtsin, txtcos;
    std::array<TextBox, 2> txtaccelinicial;
    TextBox txtkmh;
    // Output boxes.
    TextBox txtrfinal, txtvfinal, txtalcance, txtaltura, txtvuelo, txtmin, txtvimpactox,
        txtvimpactoy, txtmodulo, txtms;
    // Buttons, options and check box.
    CommandButton cmdcalcular, cmdborrar, cmdigual;
    OptionButton opt1, opt2, opta, optb;
    CheckBox Check1;
    // Frames.
    Frame Frame1, Frame2;
    // Labels written by the program.
    std::array<Label, 14> lblx;
    std::array<Label, 13> blbt;
    Label lblmouse;
    // The plot box.
    PictureBox Dibu;
    // The fixed labels (a `Label` whose caption no handler changes) and the lines
    // (a `Decoration`), from the layout table (controls/layout.h).
    std::vector<std::unique_ptr<Control>> decorations;

    // Every control with state, in the order of the control table (controls.cpp):
    // input boxes, output boxes, buttons, options and check box, frames, the labels
    // the program writes, the plot box. The decorations are apart.
    const std::vector<Control*>& all() const { return all_; }
    // The controls that can take the focus, in the tab order.
    const std::vector<Control*>& focusOrder() const { return focusOrder_; }
    // The boxes of the results table, in its order (whether a box shows there now
    // depends on the launch data's modes: its row's `listed`).
    const std::vector<const TextBox*>& resultsOrder() const { return resultsOrder_; }
    // By name, "txtaccelinicial(1)" for an array element; nullptr when there is none.
    Control* find(std::string_view fullName);
    const Control* find(std::string_view fullName) const {
        return const_cast<Controls*>(this)->find(fullName);
    }

    // Option groups: selecting a button clears its partner and raises the button's
    // Click through `onOptionSelected`, which is complete when this returns.
    // Clearing a button raises nothing. Selecting a selected button does nothing.
    void setValue(OptionButton& button, bool value);
    std::function<void(OptionButton&)> onOptionSelected;

    // A control's own Enabled flag (true for those without one), its frame aside.
    static bool enabledFlag(const Control& control);
    // Whether the user can reach a control: its own flag and its frame's.
    static bool reachable(const Control& control);
    // Whether a control can take the focus now.
    static bool canFocus(const Control& control);
    // Whether a caption of the window's (a button's, an option's, the check box's)
    // marks `ch` as its access key, whatever its case.
    static bool isAccessKey(char32_t ch);

  private:
    std::vector<Control*> all_;
    std::vector<Control*> focusOrder_;
    std::vector<const TextBox*> resultsOrder_;
};

// Text editing as a text box does it for the user, on code points.
namespace edit {
std::size_t length(std::string_view utf8);
void selectAll(TextBox& box);
void caretToEnd(TextBox& box);
// Replaces the selection with `text` and leaves the caret after it.
void insert(TextBox& box, std::string_view text);
// Deletes the selection, or the character before the caret.
void backspace(TextBox& box);
std::string selectedText(const TextBox& box);
}  // namespace edit

// The Unicode character of a Windows-1252 code.
char32_t cp1252Unicode(unsigned char code);
// The Windows-1252 character of a code 32..255, as UTF-8 (what a key press inserts).
std::string cp1252ToUtf8(unsigned char code);
// The UTF-8 bytes of one Unicode character.
std::string utf8(char32_t u);
// The key code of a typed character: its Windows-1252 code, or for a character
// the code page lacks, its own 16-bit value.
int cp1252Code(char32_t u);

}  // namespace window
