// FORM1, the one window of the program, as a model that runs without a screen.
//
// Architecture. The form owns the controls (window/controls.h), the calculation
// state and the plot surface, and it is the one source of truth for every text,
// caption, flag, value and for the focus. The user's actions enter through the
// routing methods below (click, keyPress, tab, alt, mouseMove), which apply the
// focus rules and raise the controls' events; the event wiring table maps each
// (control, event) to its handler. The handlers are written once, here and in the
// behaviour folders (calc, plot, input), against the controls only. Whatever shows
// the form (the Qt binding, the formscript driver) calls these methods and then
// reads the state back; it never computes anything itself. The platform services
// the handlers need (the failure message box, the beep) come in through `Services`.
// Nothing is global: two forms can live side by side.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "calc/estado.h"
#include "input/input.h"
#include "plot/surface.h"
#include "report/failure.h"
#include "window/controls.h"

namespace window {

// The platform services of the window.
class Services {
public:
    virtual ~Services() = default;
    // Shows the failure message box (critical icon, OK only) and returns when it
    // is closed.
    virtual void showMessage(std::string_view title, std::string_view text) = 0;
    virtual void beep() = 0;
    // The clipboard of Ctrl+C, Ctrl+X and Ctrl+V in a box, as UTF-8. Without a
    // system clipboard the window keeps its own.
    virtual std::string clipboardText() { return clipboard_; }
    virtual void setClipboardText(std::string_view text) { clipboard_ = text; }

private:
    std::string clipboard_;
};

struct Version {
    int major, minor, revision;
};
// The program's version from the build.
Version buildVersion();

enum class Event { Click, LostFocus };

class Form1 : private input::KeyServices {
public:
    explicit Form1(Services& services);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    Controls c;
    calc::EstadoCalculo estado;
    plot::Surface dibu;
    std::string Caption = "Balistra";

    // --- Start ----------------------------------------------------------------
    // Creates nothing: the controls exist already. Sets the caption and puts the
    // focus on txtrx0, as the window is first shown.
    void start(Version version = buildVersion());

    // --- The user's actions -----------------------------------------------------
    Control* focus() const { return focus_; }
    // A click on a control: the focus moves to it if it can take it (the leave
    // handler of the box that had it runs first), then its click runs. A click on
    // a text box leaves the caret at the end of its text.
    void click(Control& control);
    // One typed character (Windows-1252 code, or a control code such as 8 or 13) at
    // the control that has the focus.
    void keyPress(int code);
    // Tab (forward) or Shift+Tab; a text box reached so has all its text selected.
    void tab(bool forward = true);
    // Left/up (-1) or right/down (+1) within an option group.
    void arrow(int direction);
    // Alt with a character: the access key of a command button. False when no
    // button has it.
    bool alt(char key);
    // The pointer over a control, at user coordinates (used over Dibu only).
    void mouseMove(Control& control, float x = 0, float y = 0);
    // Text put into a box by a paste or drop, with no key-press event.
    void paste(TextBox& box, std::string_view text);
    // The focus moved to a control by other means than a click, Tab or an access
    // key (an assistive technology's focus action): the leave handler of the box
    // that had it runs; no click runs, and a box keeps its caret and selection.
    void giveFocus(Control& control);
    // Where a screen binding lets the widget edit: the caret and selection it shows.
    void select(TextBox& box, Selection selection) { box.sel = selection; }

    // Whether a handler is running (no user action may enter then).
    bool busy() const { return depth_ > 0; }
    int messagesShown() const { return messages_; }

    // --- The handlers -----------------------------------------------------------
    void Form_Load(Version version);
    void Form_MouseMove();
    void Cmdcalcular_Click();
    void Cmdborrar_Click();
    void cmdigual_Click();
    void Dibu_MouseMove(float x, float y);
    void opt1_Click();
    void opt2_Click();
    void opta_Click();
    void optb_Click();
    void txtv0x_LostFocus();
    void txtv0y_LostFocus();
    void txtsin_LostFocus();
    void txtcos_LostFocus();
    void txtrx0_KeyPress(std::int16_t& keyAscii);
    void txtry0_KeyPress(std::int16_t& keyAscii);
    void txtv0x_KeyPress(std::int16_t& keyAscii);
    void txtv0y_KeyPress(std::int16_t& keyAscii);
    void txtvinicial_KeyPress(std::int16_t& keyAscii);
    void txtangulo_KeyPress(std::int16_t& keyAscii);
    void txtsin_KeyPress(std::int16_t& keyAscii);
    void txtcos_KeyPress(std::int16_t& keyAscii);
    void txtaccelinicial_KeyPress(int index, std::int16_t& keyAscii);
    void txtkmh_KeyPress(std::int16_t& keyAscii);

    // The failure report: shows the pending failure, if any, enables cmdcalcular and
    // erases the drawing.
    void ErroreS();

private:
    // Runs `body` under an error trap: arming clears the pending failure, a failure
    // skips the rest of the body, and the trap target calls ErroreS.
    template <class Body>
    void trapped(Body&& body);

    // Raises an event of a control: runs its handler when the wiring has one.
    void raise(Control& control, Event event);
    void raiseKeyPress(TextBox& box, std::int16_t& code);
    // The box's own processing of a key code that got through its handler.
    void boxKey(TextBox& box, std::int16_t code);
    // Moves the focus, running the leave handler of the box that loses it. When
    // that handler makes `target` unable to take the focus, the focus goes on to
    // the next control that can take it. Returns the control that has it.
    Control* moveFocus(Control* target);
    Control* nextInOrder(const Control* from, bool forward) const;
    // Delivers the keystrokes that the last key press posted.
    void deliverPosted(TextBox& box);

    void beep() override;
    void postKey(std::int16_t code) override;

    Services& services_;
    Control* focus_ = nullptr;
    report::PendingFailure pending_;
    std::deque<std::int16_t> posted_;
    int depth_ = 0;
    int messages_ = 0;
};

}  // namespace window
