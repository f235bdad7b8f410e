// The web binding's side in the core: one window's form for a page to show.
//
// A page (web/balistra.js) has one element per row of the layout table
// (`layoutJson`, written into the page at build time with the state of the first
// `sync`), feeds every raw user action into the form through the methods
// below, which name controls by their full names, and after each action asks
// `sync` what changed and brings its elements in line, exactly as the Qt binding
// does with its widgets. The page decides nothing: no number is read, no focus
// moved and no key filtered in JavaScript. The platform services come back to the
// page with the next sync: the failure messages to show, the beeps to sound; the
// clipboard is kept here. The page cannot wait inside a handler, so a message is
// shown after the action, over the window as it was when the handler showed it:
// each message carries what had changed up to then, and the sync's own changes
// are what changed after it.
//
// The plot menu is the form's: its commands (`commandsJson`), which it offers now
// (`offers`), the bytes of a file it saves (`fileBytes`). The page asks for the file
// with the browser's picker and writes it; a write that fails comes back here
// (`saveFailed`), and the form tells it as it tells its own.
//
// Selections travel in UTF-16 code units, as a browser counts them; the form
// counts code points. Nothing here knows a browser: the session builds and is
// tested natively too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "form/changes.h"
#include "form/form.h"
#include "web/json.h"

namespace window::web {

class Session : private Services {
  public:
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Form1& form() { return form_; }

    // The window's place, size and every layout row with what a page needs to
    // build its element: kind, container, pixel rectangle, caption, alignment, font,
    // sizing, accessible name, unit (a box's, "m/s"), border, access key, tab index and
    // whether it belongs
    // to a picture of the plot ("plotPart"), with the region that picture shows
    // ("plotRegion", plot::plotRegion), and the drawing area's size in pixels
    // ("plotArea", the plot box's inside), the largest scale the window is drawn at
    // ("maxScale", layout::kMaxScale), and the narrow screen's column: the width at and
    // below which a page shows it ("narrowWidth"), and on a screen taller than wide
    // ("uprightWidth"), and its sections in reading order, each a list of rows of names
    // (controls/arrangement.h). JSON.
    static std::string layoutJson();

    // --- The user's actions (an unknown name does nothing) ----------------------
    void click(std::string_view name);
    // A typed character (a Unicode code point), with its Windows-1252 code.
    void character(char32_t u);
    // A key code as the form takes it (8 Backspace, 13 Enter, 27 Esc, 1..26 Ctrl+letter).
    void keyPress(int code);
    // A key pressed, as the form's key table reads it (form/keys.h): the form does its
    // part, and the answer says what is left to the page: a KeyLeft (0 nothing, 1 the
    // browser's, 2 the box edits by itself, 3 the clipboard written, 4 the focused
    // control's menu), kPlatformPaste, or kCommandBase plus the plot command to run.
    // kPlatformPaste: Ctrl+V at a box that takes any key, which the desktop pastes from
    // the system's clipboard. The form has not heard the key: the page lets the browser
    // paste, and its paste event brings the clipboard's text (`setClipboard`, then
    // `edit(name, "paste")`, which is what the key does at such a box).
    static constexpr int kPlatformPaste = 8;
    static constexpr int kCommandBase = 16;
    int key(NamedKey named, char32_t character, bool shift, bool ctrl, bool alt);
    // The same for a browser's key event: its `key` ("a", "[", "Tab", "ArrowLeft",
    // "F5", "ContextMenu") and modifiers.
    int keyDown(std::string_view browserKey, bool shift, bool ctrl, bool alt);
    // Whether the platform keeps a browser's key event for itself (KeyUse::platformMayKeep):
    // the page leaves it to the browser, and `keyDown` answers 1 without telling the form.
    static bool platformKeeps(std::string_view browserKey, bool shift, bool ctrl, bool alt);
    // The chord of a browser's `key`: a single character, or a key's name.
    static Chord chordOf(std::string_view browserKey, bool shift, bool ctrl, bool alt);
    // The browser's name of a named key ("Tab", "ArrowLeft", "ContextMenu"); empty for
    // a character key, a function key other than F10 and any other.
    static std::string_view keyName(NamedKey key);
    void tab(bool forward);
    void arrow(int direction);
    // Alt with a character; false when no button has it as its access key.
    bool alt(char32_t key);
    // The pointer over a control; over Dibu at (x, y) pixels of its drawing area.
    void mouseMove(std::string_view name, double x, double y);
    // A click or a tap on the plot at (x, y) in pixels of its drawing (Form1::clickPlot).
    void clickPlot(double x, double y);
    // Text pasted or dropped into a box: no key press.
    void paste(std::string_view name, std::string_view text);
    // An editing command of the box's menu or keys: "cut", "copy", "paste", "erase",
    // "selectall". `canEdit` says whether the menu offers it now.
    void edit(std::string_view name, std::string_view command);
    bool canEdit(std::string_view name, std::string_view command);
    // What the element edited by itself (a key without a character: Delete, and so
    // on), handed back with its caret or selection [start, end) in UTF-16 units. The
    // form's rule takes it or not (Form1::edited); a text refused is sent back.
    void edited(std::string_view name, std::string_view text, std::size_t start, std::size_t end);
    // The caret or selection the element shows, handed back.
    void select(std::string_view name, std::size_t start, std::size_t end);
    // The focus moved by an assistive technology.
    void giveFocus(std::string_view name);
    // A launch the page was given (its address's fragment, a file the system handed
    // it, named `fileName`): the window takes it whole and calculates, or says why not.
    void openLaunch(std::string_view text, std::string_view fileName);

    // --- Out to the page ---------------------------------------------------------
    // What changed since the last sync (everything at the first), as JSON:
    //   {"caption":..., "focus":NAME, "controls":{NAME:{...}}, "plot":REVISION,
    //    "beeps":N, "clipboard":..., "launch":..., "messages":[{"title":..., "text":...,
    //    "state":{...}}]}
    // "reveal": the section of the narrow screen's column that a pointer's click on a
    // command asks to bring into view (arrangement::revealedBy), sent once.
    // A control lists only its changed fields: "text" with "sel" [start, end) (UTF-16),
    // "caption", "enabled" (its own flag), "held" (kept enabled for the focus it
    // holds while disabled), "value". A message's "state" is the window's changes
    // up to the moment it was shown, in the same form (after the previous
    // message's); the fields around the messages are what changed after the last.
    // "launch" is the launch text of the window (input/launch.h), after a calculation:
    // the page keeps it in its address.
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
    // The plot as it was when message `i` of the last sync was shown, for a message
    // whose state has "plot"; null for any other.
    struct Picture {
        std::vector<std::uint32_t> rgba;  // a word a pixel, its bytes as plotRgba's
        int width = 0, height = 0;
    };
    const Picture* messagePlot(std::size_t i) const;
    // The plot's drawing for a picture of it at a device pixel ratio of `ratio` (a PNG
    // at the screen's ratio times its size), as a screen at that ratio shows it: the
    // last trace drawn again at that ratio (plot::traceAtRatio) where the drawing is
    // kept at another, else the drawing itself (at its own ratio when nothing was
    // traced). Valid until the next call.
    const Picture& plotAtRatio(double ratio);
    const Picture& lastPicture() const { return atRatio_; }
    std::string clipboard() { return clipboardText(); }

    // --- The plot menu ------------------------------------------------------------
    // Its commands in order, for the page to build the menu and the file picker
    // once, as JSON: [{"command":"copyplot"|"saveplot"|"savedata"|"copyvalues"|
    // "copyresults",
    // "caption":..., "key":LETTER (with Ctrl+Shift), "separator":BOOL (one above it),
    // "file":{"title":..., "suggestedName":..., "types":[{"description":...,
    // "mediaType":..., "ending":".png"}]}} (a save command's only)].
    static std::string commandsJson();
    // Whether the menu offers the command now (the form says).
    bool offers(std::string_view command);
    // "Copiar resultados": the table goes to the form's clipboard.
    void copyResults();
    // "Copiar tabla de valores": the cursor's table goes to the form's clipboard.
    void copyValues();
    // The bytes of the file a save command writes as `name`, exactly as the form
    // writes them: the CSV of "savedata", the SVG of "saveplot" for a name that is no
    // PNG. Empty for a PNG (the page paints the plot as it shows it, plotScale) and
    // when the command is not offered.
    std::string fileBytes(std::string_view command, std::string_view name);
    // The size of the PNG a plot file named so is, against the plot's: 0 for an SVG
    // drawing, 2 for a name ending in ".2x.png", else 1. A browser's file picker does
    // not tell which of its types was chosen, so the picture at twice the size is
    // asked for by its own ending, the one its type in the picker shows.
    static int plotScale(std::string_view name);
    // The scale of the PNG that a save command writes as `name`, for the page to
    // paint: plotScale for "saveplot" while it is offered; 0 for anything else.
    int pngScale(std::string_view command, std::string_view name);
    // The page could not write the file `name`: the browser failed with a DOMException
    // of this name. The form tells the user, once, with the reason (writeErrorOf).
    void saveFailed(std::string_view name, std::string_view errorName);
    // The reason of a DOMException's name from a file's writing: permission, a full
    // disk, a folder that is gone, a folder in the file's place; any other is the
    // system's.
    static io::WriteError writeErrorOf(std::string_view errorName);
    // What the browser's clipboard held when the user pasted through it.
    void setClipboard(std::string_view text) { setClipboardText(text); }
    // The HTML of the table the form last put on the clipboard ("Copiar resultados"),
    // for the page to offer beside the text; empty once anything else went there.
    const std::string& clipboardHtml() const { return clipboardHtml_; }
    // The beeps the form has sounded since the page opened.
    int beeps() const { return beeps_; }

  private:
    void showMessage(std::string_view title, std::string_view text) override;
    void beep() override { ++beeps_; }
    void setClipboardText(std::string_view text) override;
    void setClipboardTable(std::string_view text, std::string_view html) override;

    template <class Action>
    void act(Action&& action);
    // The fields of what changed since the last look (no braces), and that look taken.
    std::string changes();
    // The plot's pixels as plotRgba gives them.
    void rgbaOfPlot(std::vector<std::uint32_t>& rgba) const;
    // A surface's pixels so, at its device ratio.
    static void pictureOf(const plot::Surface& surface, Picture& picture);

    struct Message {
        std::string title, text, state;
        Picture plot;  // empty when the plot had not changed
    };

    Form1 form_;
    ChangeTracker tracker_;
    bool synced_ = false;
    std::uint64_t shownRevision_ = 0;  // the plot's, at the last look
    int beeps_ = 0, shownBeeps_ = -1;
    int shownCalculations_ = 0;
    std::string shownClipboard_;
    std::string shownDescription_;
    std::string_view reveal_;  // a section to bring into view, until the next look
    std::string clipboardHtml_;
    std::vector<Message> messages_;    // not yet sent
    std::vector<Message> sent_;        // of the last sync, for their plots
    std::vector<std::uint32_t> rgba_;  // plotRgba's pixels
    Picture atRatio_;                  // plotAtRatio's
};

// UTF-16 index of the code point `n` of a UTF-8 text, and back.
std::size_t utf16Index(std::string_view utf8, std::size_t codePoint);
std::size_t codePointIndex(std::string_view utf8, std::size_t utf16);

}  // namespace window::web
