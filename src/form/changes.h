// What changed in the form since a binding last looked, for every binding alike: the
// window's caption, the focus, each control's text, caret and selection, caption,
// flags and value, and the drawing. A binding looks after each action and sets again
// only what changed, so that a box that holds 1 MB is not set again when a key goes to
// another one. What a widget did by itself (a box's own editing, handed back to the
// form) is shown already, and the binding says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "form/form.h"

namespace window {

class ChangeTracker {
  public:
    explicit ChangeTracker(const Form1& form);

    struct ControlChange {
        const Control* control = nullptr;
        bool text = false;       // a text box's Text
        bool selection = false;  // a text box's caret or selection: it moved, the text
                                 // changed or the box took the focus
        bool caption = false;    // a label's Caption
        bool enabled = false;    // its own Enabled flag (Controls::enabledFlag)
        bool held = false;       // whether it holds the focus while disabled
        bool value = false;      // an option button's or the check box's Value
    };
    struct Changes {
        bool caption = false;  // the window's
        bool focus = false;
        bool plot = false;    // the drawing (its revision)
        bool cursor = false;  // the plot's cursor: moved, come or gone (its revision)
        bool said = false;    // something new to tell a screen reader (Form1::announcement)
        // Only the controls with a change, in the order of Controls::all(), then the
        // fixed labels (which code may write too).
        std::vector<ControlChange> controls;
    };

    // What changed since the last look (everything at the first); the look is taken.
    Changes look();
    // The box's widget shows the form's text, caret and selection already: it made
    // them itself and handed them back.
    void shown(const TextBox& box);
    // The box's widget shows something other than the form's text (an edit the form
    // refused): the next look gives its text again.
    void forget(const TextBox& box);

  private:
    struct Shown {
        bool known = false;
        bool resend = false;  // the widget's text is not the form's
        std::string text;     // a box's Text, a label's Caption
        Selection sel;
        bool enabled = false, held = false;
        int value = 0;
    };
    Shown* shownOf(const Control& control);

    const Form1& form_;
    std::vector<const Control*> controls_;  // Controls::all() and the fixed labels
    std::vector<Shown> shown_;              // by the index in controls_
    bool looked_ = false;
    std::string caption_;
    const Control* focus_ = nullptr;
    std::uint64_t revision_ = 0;
    std::uint64_t cursor_ = 0;
    std::uint64_t said_ = 0;
};

}  // namespace window
