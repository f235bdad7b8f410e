// FORM1, the one window of the program, as a model that runs without a screen.
//
// Architecture. The form owns the controls (controls/controls.h), the calculation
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
#include <optional>
#include <string>
#include <string_view>

#include "controls/controls.h"
#include "controls/estado.h"
#include "form/commands.h"
#include "form/cursor.h"
#include "form/keys.h"
#include "input/input.h"
#include "io/atomic_file.h"
#include "plot/export.h"
#include "plot/plot.h"
#include "plot/surface.h"
#include "report/failure.h"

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
    // A table on the clipboard: the same rows as tab-separated text and as HTML, for
    // whichever the pasting program takes. Without a system clipboard the window keeps
    // the text.
    virtual void setClipboardTable(std::string_view text, std::string_view /*html*/) {
        setClipboardText(text);
    }
    // How far a long file is written: `done` of `total` points. A screen shows a
    // progress dialog that the user can cancel (false) and keeps painting.
    virtual bool progress(std::uint64_t /*done*/, std::uint64_t /*total*/) { return true; }
    // The plot as the user sees it, with its axis labels, as PNG bytes at `scale`
    // times its size; empty where nothing can draw it.
    virtual std::string plotPng(int /*scale*/) { return {}; }

  private:
    std::string clipboard_;
};

struct Version {
    int major, minor, revision;
};
// The program's version from the build.
Version buildVersion();

enum class Event { Click, LostFocus };

// What a key press leaves to the binding once the form has done its part (Form1::key).
enum class KeyLeft : std::uint8_t {
    Nothing,    // the form took the key: the binding lets nothing else have it
    Platform,   // not the window's: the platform keeps it (a browser's own keys)
    BoxEdits,   // the focused box edits by itself (caret, selection, Delete), and its
                // widget hands back what it did (Form1::edited, Form1::select)
    Clipboard,  // the form took the key and may have written its clipboard (Ctrl+C,
                // Ctrl+X): a binding that keeps the system's clipboard itself puts it there
    Menu,       // the focused control's menu: the binding opens it (the plot's, a box's)
    Command,    // the plot menu's command `KeyUse::code`: the binding runs it, as choosing
                // it in the menu does (it asks for files and draws pictures)
    Zoom,       // the window's scale, a step as `KeyUse::code` says: the binding draws the
                // window larger or smaller; the form is the same at every scale
    Launch,     // a launch file's command `KeyUse::code`: the binding asks for the file
                // and opens or saves it (openLaunchFile, saveLaunch)
};
struct KeyResult {
    KeyLeft left = KeyLeft::Nothing;
    KeyUse use;
};

class Form1 : private input::KeyServices {
  public:
    explicit Form1(Services& services);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    Controls c;
    window::EstadoCalculo estado;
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
    // A key press as a chord (form/keys.h): does what the key table says at the
    // control that has the focus, and says what is left to the binding.
    KeyResult key(const Chord& chord);
    // Where a screen binding lets the widget edit: the caret and selection it shows,
    // taken while the box has the focus and no handler runs (false when not taken).
    bool select(TextBox& box, Selection selection);
    // The text (with its caret or selection) a box's widget made by itself, with no key
    // press (Delete, a key the box edits with): taken while the box has the focus, is
    // not read-only and no handler runs. False when it is refused: the widget must
    // show the form's text again.
    bool edited(TextBox& box, std::string_view text, Selection selection);
    // An editing command on a box, as its menu or Ctrl+X, Ctrl+C, Ctrl+V give it.
    // Whatever it puts into the box comes with no key press. Copy works on a
    // read-only box too; nothing else changes one.
    void edit(TextBox& box, EditCommand command);
    // Whether a menu offers the command now: something selected to cut, copy or
    // erase, something on the clipboard to paste, some text to select.
    bool canEdit(const TextBox& box, EditCommand command) const;

    // --- The plot's cursor --------------------------------------------------------
    // After a calculation that drew a trajectory, a cursor on it stands at the launch;
    // keys on the focused plot step it (Right, Left, PageDown, PageUp, Home, End, A),
    // each refused one beeps. Every calculation puts it back at the launch; Borrar, a
    // failure and a calculation with "No realizar gráfica" take it away.
    const PlotCursor& cursor() const { return cursor_; }
    // Moves the cursor as a key on the plot does: lblmouse then shows its position as
    // the pointer's readout would, and the plot its marker; a refused move beeps.
    void moveCursor(CursorMove move);
    // A click (or a tap) on the plot at the point (x, y) of its user units: the click's
    // focus rules; then, while the plot has the focus, the cursor goes to the place whose
    // point lies nearest on the screen to the one pressed, shown and said as a key's step
    // is. The readout keeps what the pointer's move to that point wrote, so a finger reads
    // positions by tapping.
    void clickPlot(float x, float y);
    // Whether the plot shows the cursor's marker: it was moved since the calculation.
    bool cursorShown() const { return cursor_.active() && cursorShown_; }
    // Grows at every move of the cursor and whenever it goes or comes, so that a binding
    // draws its marker again only then.
    std::uint64_t cursorRevision() const { return cursorRevision_; }
    // The marker a binding draws over the plot (never into its drawing, so no picture
    // or export holds it): where the cursor's point lies, in the drawing's logical pixels
    // (fractions allowed; it may lie outside, as the trace's points may), and the time
    // shown beside it ("t = 1,2 s"). Nothing while the plot shows no marker.
    struct CursorMark {
        double column = 0, row = 0;
        std::string label;
    };
    std::optional<CursorMark> cursorMark() const;

    // --- What a screen reader is told ---------------------------------------------
    // The results a calculation wrote, as one sentence: "Tiempo de vuelo en segundos:
    // 5,82750274959999 s. Alcance: 87,412541244 m. Altura máxima: 49,438775510204 m.
    // Velocidad en el impacto: módulo: 34,554305086342 m/s."; empty before any.
    std::string resultsSentence() const;
    // The plot's description: its reach and greatest height, or "Sin trayectoria
    // calculada.".
    std::string plotDescription() const;
    // What to tell a screen reader now, politely: the results after each Calcular that
    // wrote them (the same again too), the cursor's sentence after each step. The
    // revision grows with each, so a binding says it once; nothing on pointer moves.
    const std::string& announcement() const { return announcement_; }
    std::uint64_t announcementRevision() const { return announced_; }

    // --- What every binding shows alike ---------------------------------------
    // Code that disables the control with the focus (or its frame) never moves the
    // focus; a toolkit would move it off a disabled widget. Such a control keeps its
    // widget enabled, painted as disabled, while this holds.
    bool holdsFocusWhileDisabled(const Control& control) const {
        return !Controls::enabledFlag(control) && focus_ &&
               (focus_ == &control || focus_->frame == &control);
    }

    // --- Taking what was calculated out of the window ------------------------------
    // Whether a plot is drawn (the last calculation drew points and nothing erased
    // them): then its picture and its data can be saved or copied.
    bool hasPlot() const { return lastTrace_.has_value() && dibu.points() > 0; }
    // What the last calculation's trace drew from, while it is drawn.
    const plot::TraceRecord* lastTrace() const { return hasPlot() ? &*lastTrace_ : nullptr; }
    // The plot's drawing as a screen at a device pixel ratio of `ratio` shows it, for a
    // picture at a resolution other than the screen's: the last trace drawn again at
    // that ratio (plot::traceAtRatio), where one is drawn and `dibu` keeps its raster at
    // another ratio; nothing where `dibu` itself is that drawing or nothing was traced.
    std::optional<plot::Surface> plotAtRatio(double ratio) const;
    // Rasterises the plot at `ratio` device pixels a pixel of its drawing as well, as a
    // screen shows it (the screen's device pixel ratio times any zoom of the window or
    // page); a display setting, the logical drawing is unchanged. The trace already
    // drawn is drawn again at the new ratio, each point at its own device pixel; a
    // ratio of 1 or below keeps no device raster.
    void setPlotRatio(double ratio);
    // How many points the trace of a calculation draws: the window's by default; a test
    // or a fuzzer sets a smaller budget to reach the same branches with fewer points.
    void setTraceBudget(const plot::TraceBudget& budget) { traceBudget_ = budget; }
    // Whether the result boxes hold results to copy.
    bool hasResults() const;
    // Whether the plot menu offers a command now: the copy of the results while there
    // are results, the table of values while the plot holds a cursor, the others while a
    // plot is drawn.
    bool offers(PlotCommand command) const {
        if (command == PlotCommand::CopyValues) return cursor_.active();
        return command == PlotCommand::CopyResults ? hasResults() : hasPlot();
    }
    // Whether the plot menu opens: while it offers a command. With nothing to offer
    // (before the first calculation) it stays shut, in every binding: a menu of disabled
    // items only leaves a screen reader silent.
    bool opensPlotMenu() const {
        for (const PlotCommand command : kPlotCommands)
            if (offers(command)) return true;
        return false;
    }
    // "Guardar datos…": the trajectory's points as CSV into `path`, in the Spanish
    // form (";" and the decimal comma) or the international one ("," and the point).
    void saveData(const std::string& path, plot::CsvForm form = plot::CsvForm::Spanish);
    // "Guardar gráfica…": SVG or, for a name ending in ".png", PNG at `scale` times
    // the plot's size.
    void savePlot(const std::string& path, int scale = 1);
    // "Copiar resultados": the launch data and the results as a table on the clipboard.
    void copyResults();
    // "Copiar tabla de valores": the cursor's table of values along the flight
    // (PlotCursor::table) on the clipboard, as the results' table goes.
    void copyValues();
    // The trajectory's CSV and the plot's SVG as text (for tests and the web edition).
    std::string dataCsv(plot::CsvForm form = plot::CsvForm::Spanish);
    std::string plotSvg() const;
    // Tells the user, in the failure message box, that the file `name` could not be
    // saved and why; nothing for a save the user cancelled. Every failed save is told
    // here: the form's own, and one a binding wrote itself (a browser's file picker).
    void saveFailed(std::string_view name, io::WriteError reason);

    // --- A launch as text: a link, a file, a command line (input/launch.h) -----------
    // The launch text of what the window holds now.
    std::string launchText() const;
    // Fills the window with the launch of `text` and calculates, as Calcular does
    // (the focus stays where it is). A text that is no launch changes nothing: the
    // failure message names its first wrong item (and the file `fileName` it came
    // from, when one is named), and the result is false.
    bool openLaunch(std::string_view text, std::string_view fileName = {});
    // The same with the launch file at `path` ("Abrir lanzamiento…"); a message about
    // it names the file.
    bool openLaunchFile(const std::string& path);
    // "Guardar lanzamiento…": the launch text and a line end into `path`, whole or
    // not at all.
    void saveLaunch(const std::string& path);

    // How many times Calcular has run (a binding that keeps the launch of the last
    // calculation, as a page's address does, looks for a new one).
    int calculations() const { return calculations_; }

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
    // The key-press handler of every input box (a box whose row in the control table
    // is marked filtered): a refused key is discarded.
    void InputBox_KeyPress(TextBox& box, std::int16_t& keyAscii);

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
    // Writes a file whole or not at all; tells the user when it could not be saved.
    template <class Fill>
    void saveFile(const std::string& path, Fill&& fill);
    // Tells that a launch (from the file `fileName`, when one is named) was not opened.
    void refusedLaunch(std::string_view fileName, std::string_view reason);
    // The trajectory's CSV of the drawn plot, a piece at a time.
    bool writeData(plot::CsvForm form, const plot::ByteSink& sink, const plot::Progress& progress);

    Services& services_;
    Control* focus_ = nullptr;
    report::PendingFailure pending_;
    std::deque<std::int16_t> posted_;
    int depth_ = 0;
    int messages_ = 0;
    int calculations_ = 0;
    std::optional<plot::TraceRecord> lastTrace_;  // what the last calculation drew
    PlotCursor cursor_;
    std::string announcement_;
    std::uint64_t announced_ = 0;
    void announce(std::string text);
    bool cursorShown_ = false;
    std::uint64_t cursorRevision_ = 0;
    // Takes the cursor away (Borrar, a failure) or puts it at the launch of `motion`.
    void dropCursor();
    void resetCursor(const calc::Motion& motion);
    plot::TraceBudget traceBudget_;
};

}  // namespace window
