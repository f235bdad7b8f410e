// The web binding's side in the core: one window's form for a page to show.
//
// A page (web/balistra.js) has one element per row of the layout table
// (`layoutJson`, written into the page at build time with the state of the first
// `sync`), feeds every raw user action into the form through the methods
// below, which name controls by their full names, and after each action asks
// `sync` what changed and brings its elements in line, exactly as the Qt binding
// does with its widgets. The page decides nothing: no number is read, no focus
// moved and no key filtered in JavaScript. The platform services come back to the
// page with the next sync: the failure messages to show (the page cannot wait
// inside a handler, so they are shown after the action, in order), the beeps to
// sound; the clipboard is kept here.
//
// Selections travel in UTF-16 code units, as a browser counts them; the form
// counts code points. Nothing here knows a browser: the session builds and is
// tested natively too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "form/form.h"

namespace window::web {

class Session : private Services {
  public:
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Form1& form() { return form_; }

    // The window's place, size and every layout row with what a page needs to
    // build its element: kind, container, pixel rectangle, caption, alignment, font,
    // sizing, accessible name, border, access key and tab index. JSON.
    static std::string layoutJson();

    // --- The user's actions (an unknown name does nothing) ----------------------
    void click(std::string_view name);
    // A typed character (a Unicode code point), with its Windows-1252 code.
    void character(char32_t u);
    // A key code as the form takes it (8 Backspace, 13 Enter, 27 Esc, 1..26 Ctrl+letter).
    void keyPress(int code);
    void tab(bool forward);
    void arrow(int direction);
    // Alt with a character; false when no button has it as its access key.
    bool alt(char32_t key);
    // The pointer over a control; over Dibu at (x, y) pixels of its drawing area.
    void mouseMove(std::string_view name, double x, double y);
    // Text pasted or dropped into a box: no key press.
    void paste(std::string_view name, std::string_view text);
    // An editing command of the box's menu or keys: "cut", "copy", "paste", "erase",
    // "selectall". `canEdit` says whether the menu offers it now.
    void edit(std::string_view name, std::string_view command);
    bool canEdit(std::string_view name, std::string_view command);
    // What the element edited by itself (a key without a character: Delete, and so
    // on), handed back with its caret or selection [start, end) in UTF-16 units.
    void edited(std::string_view name, std::string_view text, std::size_t start, std::size_t end);
    // The caret or selection the element shows, handed back.
    void select(std::string_view name, std::size_t start, std::size_t end);
    // The focus moved by an assistive technology.
    void giveFocus(std::string_view name);

    // --- Out to the page ---------------------------------------------------------
    // What changed since the last sync (everything at the first), as JSON:
    //   {"caption":..., "focus":NAME, "controls":{NAME:{...}}, "plot":REVISION,
    //    "beeps":N, "messages":[{"title":..., "text":...}], "clipboard":...}
    // A control lists only its changed fields: "text" with "sel" [start, end) (UTF-16),
    // "caption", "enabled" (its own flag), "held" (kept enabled for the focus it
    // holds while disabled), "value".
    std::string sync();
    // The plot's drawing at the page's device pixel ratio (see plot::Surface):
    // plotWidth() x plotHeight() pixels 0x00RRGGBB, row by row.
    void setDeviceRatio(double ratio);
    const std::uint32_t* plotPixels() const;
    int plotWidth() const;
    int plotHeight() const;
    // The same pixels as bytes R, G, B and 255, row by row, as a page's image takes
    // them; valid until the next call.
    const std::uint8_t* plotRgba();
    std::string clipboard() { return clipboardText(); }
    // What the browser's clipboard held when the user pasted through it.
    void setClipboard(std::string_view text) { setClipboardText(text); }

  private:
    void showMessage(std::string_view title, std::string_view text) override;
    void beep() override { ++beeps_; }

    template <class Action>
    void act(Action&& action);

    struct Shown {
        bool known = false;
        std::string text;
        std::size_t selStart = 0, selEnd = 0;
        bool enabled = false, held = false;
        int value = 0;
    };

    Form1 form_;
    std::vector<Shown> shown_;  // by the index of the control in form_.c.all()
    bool synced_ = false;
    std::string shownCaption_;
    const Control* shownFocus_ = nullptr;
    std::uint64_t shownRevision_ = 0;
    int beeps_ = 0, shownBeeps_ = -1;
    std::string shownClipboard_;
    std::vector<std::pair<std::string, std::string>> messages_;  // not yet sent
    std::vector<std::uint32_t> rgba_;                            // plotRgba's pixels
};

// UTF-16 index of the code point `n` of a UTF-8 text, and back.
std::size_t utf16Index(std::string_view utf8, std::size_t codePoint);
std::size_t codePointIndex(std::string_view utf8, std::size_t utf16);
// A JSON string literal of a UTF-8 text.
std::string jsonString(std::string_view utf8);

}  // namespace window::web
