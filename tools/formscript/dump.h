// The dumper of formscript: the window's state as `dump` prints it, one NAME=VALUE
// line each. It reads through a View: the window as a mode shows it (the model, the
// real widgets, the page), or the form itself (FormView). Shared by the script
// engine and the page's testing module, which prints the form behind the page.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "form/form.h"

namespace formscript {

struct ScriptError {
    int line;
    std::string reason;
};

// The window's state, as a mode shows it.
class View {
  public:
    virtual ~View() = default;

    // The form behind the window: control names, the calculation state and the
    // plot, which no widget shows as data.
    virtual window::Form1& form() = 0;

    virtual std::string caption() = 0;
    virtual std::string focusName() = 0;
    virtual std::string text(window::TextBox& box) = 0;
    virtual std::string caption(window::Label& label) = 0;
    virtual bool enabled(window::Control& control) = 0;
    virtual int value(window::Control& control) = 0;  // option buttons and the check box
    virtual int beeps() = 0;
    // The text on the clipboard.
    virtual std::string clipboard() = 0;
    // The sentence the plot's cursor says now; empty without a cursor.
    virtual std::string cursor() { return form().cursor().sentence(); }
    // "TITLE|TEXT" of each failure message shown so far.
    virtual const std::vector<std::string>& messages() = 0;
    // The lines of `estado` or `plot`, which no element shows as data, where the
    // form lives out of this process's reach; false to print them from form().
    virtual bool dumpModel(std::string_view /*word*/, std::ostream& /*out*/) { return false; }
};

// The form's own state, read from the model itself; no beeps, no messages and an
// empty clipboard unless a subclass knows them.
class FormView : public View {
  public:
    explicit FormView(window::Form1& form) : form_(form) {}

    window::Form1& form() override { return form_; }
    std::string caption() override { return form_.Caption; }
    std::string focusName() override;
    std::string text(window::TextBox& box) override { return box.Text; }
    std::string caption(window::Label& label) override { return label.Caption; }
    bool enabled(window::Control& control) override;
    int value(window::Control& control) override;
    int beeps() override { return 0; }
    std::string clipboard() override { return {}; }
    const std::vector<std::string>& messages() override { return none_; }

  private:
    window::Form1& form_;
    std::vector<std::string> none_;
};

// Prints what `dump WORDS` asks for: with no words, the caption, the focus, every
// control, the calculation state, the plot, the beeps and the messages. Throws
// ScriptError (line 0) for a word that names nothing.
void dump(View& view, std::string_view words, std::ostream& out);

// The control a script line names; throws ScriptError (line 0) when none has that name.
window::Control& namedControl(View& view, std::string_view name);

// Splits off the next word of a script line (up to a single space); `rest` keeps
// what follows it.
std::string_view nextWord(std::string_view& rest);

// A value as a dump writes it: backslash, CR and LF escaped.
std::string escapeValue(std::string_view s);

}  // namespace formscript
