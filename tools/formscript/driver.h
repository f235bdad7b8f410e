// What a formscript run drives: the window model itself, the real window, or the
// page in a browser.
//
// The script engine turns each line into these primitive actions and reads the
// state back through the view (dump.h), so a script means the same in every mode.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formscript/dump.h"

namespace formscript {

class Driver : public View {
  public:
    // --- Actions, each as the user's action would reach the window ---
    virtual void click(window::Control& control) = 0;
    // Selects all the text of a box, as the user would (the box has the focus).
    virtual void selectAll(window::TextBox& box) = 0;
    // One key press with a character code at the focused control.
    virtual void key(int code) = 0;
    // Replaces the selection of the focused box with text from the clipboard.
    virtual void paste(window::TextBox& box, std::string_view text) = 0;
    virtual void tab(bool forward) = 0;
    virtual void alt(char key) = 0;
    // A key pressed with its modifiers, as the binding's keyboard sends it; the form's
    // key table says what it does (form/keys.h).
    virtual void press(const window::Chord& chord) = 0;
    // The pointer over a control; x, y in Dibu's user units.
    virtual void move(window::Control& control, float x, float y) = 0;
    // A tap of a finger on a control (on Dibu at x, y of its user units), where the mode
    // can touch; elsewhere a click at that point, the pointer moved there first.
    virtual void tap(window::Control& control, float x, float y) = 0;
    // Code writes a control's Text or Caption; no event runs.
    virtual void set(window::Control& control, std::string_view text) = 0;
    // Saves a picture of the window; false when this mode cannot.
    virtual bool shot(const std::string& file) = 0;
    // The plot's menu: "Guardar datos…" and "Guardar gráfica…" with `file` chosen in
    // the file dialog, and "Copiar resultados". A command the menu does not offer
    // now does nothing.
    virtual void exportData(const std::string& file, bool international) = 0;
    virtual void exportPlot(const std::string& file) = 0;
    virtual void exportResults() = 0;
    // The open command of a launch file, with `file` chosen in the file dialog.
    virtual void open(const std::string& file) = 0;

    // Whether the box has the focus now (a fill or paste types only into a box that
    // took it).
    virtual bool hasFocus(const window::TextBox& box) { return form().focus() == &box; }
};

}  // namespace formscript
