/*
 * Implements the window model's behaviour. User actions enter through the routing methods (click,
 * keyPress, tab, alt, key, mouseMove and the edit entries); each is refused while busy(), applies
 * the focus rules through moveFocus and nextInOrder, and reaches a handler only through raise,
 * whose wiring table maps a control and event to a member handler. Handlers run under a Running
 * guard on depth_, so an action arriving meanwhile, such as while the failure message box waits,
 * is turned away. A failure caught in a handler becomes pending_ and ErroreS reports it. Calcular
 * records the trace and sets up the cursor that the announcements, exports and copies later read.
 */
#include "form/form.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <vector>

#include "calc/calculate.h"
#include "calc/summary.h"
#include "controls/build_info.h"
#include "input/launch.h"
#include "io/atomic_file.h"
#include "io/read_file.h"
#include "plot/export.h"
#include "plot/plot.h"

namespace window {

// The three numbers are macros supplied by the build through controls/build_info.h.
Version buildVersion() {
    return {BALISTRA_VERSION_MAJOR, BALISTRA_VERSION_MINOR, BALISTRA_VERSION_REVISION};
}

namespace {

// Counts a running handler, so that no user action enters while one runs.
class Running {
  public:
    // Raises the shared depth for the guard's lifetime; the destructor lowers it again even when
    // the handler throws, so busy() cannot stay true after an exception. Nested guards stack.
    explicit Running(int& depth) : depth_(depth) { ++depth_; }
    ~Running() { --depth_; }
    // Copying is deleted so that no second destructor lowers the same depth twice.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    int& depth_;
};

// The keys that move the plot's cursor.
std::optional<CursorMove> plotKey(NamedKey key) {
    // The apex key is missing here because 'A' arrives as a typed character through keyPress. Any
    // other key gives nothing, so key() falls back to box editing or option-group arrows.
    switch (key) {
        case NamedKey::Right:
            return CursorMove::Next;
        case NamedKey::Left:
            return CursorMove::Previous;
        case NamedKey::PageDown:
            return CursorMove::NextTen;
        case NamedKey::PageUp:
            return CursorMove::PreviousTen;
        case NamedKey::Home:
            return CursorMove::Launch;
        case NamedKey::End:
            return CursorMove::Impact;
        default:
            return std::nullopt;
    }
}

std::string decimal(int n) {
    char buf[16];
    // The 16-byte buffer holds any 32-bit int, which needs at most 11 characters with its sign;
    // r.ptr marks where the digits end, so -42 gives "-42".
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

// UTF-8 of a character code as a key press delivers it: Windows-1252 below 256,
// the Unicode character of that code above.
std::string keyText(std::uint16_t code) {
    if (code < 256) return cp1252ToUtf8(static_cast<unsigned char>(code));
    // 0xD800 to 0xDFFF is half of a UTF-16 pair, so 0xD83D alone yields an empty string and boxKey
    // inserts nothing.
    if (code >= 0xD800 && code < 0xE000) return {};  // half of a pair: no character
    return utf8(code);
}

}  // namespace

Form1::Form1(Services& services) : services_(services) {
    // The controls hand an option button's selection to this hook; going through raise means the
    // option's Click handler runs under the busy guard like any other handler.
    c.onOptionSelected = [this](OptionButton& button) { raise(button, Event::Click); };
}

// --- Start --------------------------------------------------------------------

void Form1::start(Version version) {
    // Form_Load is called directly, not through raise, so it runs without a Running guard.
    Form_Load(version);
    for (Control* control : c.all())
        if (control->kind == Kind::TextBox) edit::caretToEnd(static_cast<TextBox&>(*control));
    // The focus is assigned directly rather than through moveFocus, so no leave handler runs at
    // startup.
    focus_ = &c.txtrx0;
}

// --- Event wiring -------------------------------------------------------------

void Form1::raise(Control& control, Event event) {
    struct Wire {
        const Control* control;
        Event event;
        void (Form1::*handler)();
    };
    // Only these pairs have handlers; any other pair raises nothing, such as LostFocus on txtrx0.
    const Wire wiring[] = {
        {&c.cmdcalcular, Event::Click, &Form1::Cmdcalcular_Click},
        {&c.cmdborrar, Event::Click, &Form1::Cmdborrar_Click},
        {&c.cmdigual, Event::Click, &Form1::cmdigual_Click},
        {&c.opt1, Event::Click, &Form1::opt1_Click},
        {&c.opt2, Event::Click, &Form1::opt2_Click},
        {&c.opta, Event::Click, &Form1::opta_Click},
        {&c.optb, Event::Click, &Form1::optb_Click},
        {&c.txtv0x, Event::LostFocus, &Form1::txtv0x_LostFocus},
        {&c.txtv0y, Event::LostFocus, &Form1::txtv0y_LostFocus},
        {&c.txtsin, Event::LostFocus, &Form1::txtsin_LostFocus},
        {&c.txtcos, Event::LostFocus, &Form1::txtcos_LostFocus},
    };
    for (const Wire& w : wiring) {
        if (w.control == &control && w.event == event) {
            // Only the first matching entry runs, with the guard held for the whole handler.
            Running running(depth_);
            (this->*w.handler)();
            return;
        }
    }
}

// --- Routing of the user's actions -------------------------------------------

Control* Form1::nextInOrder(const Control* from, bool forward) const {
    const std::vector<Control*>& order = c.focusOrder();
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    // A control absent from the order, or null, gives at == n.
    std::ptrdiff_t at = std::find(order.begin(), order.end(), from) - order.begin();
    // An absent start is placed just before the first control or just after the last, so step 1
    // lands on order[0] going forward and order[n-1] going back.
    if (at == n) at = forward ? -1 : n;
    // Each of the n controls is tried once, the start itself last (step n), so the loop always
    // ends; with an empty order it never runs and nullptr is returned.
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        Control* candidate =
            order[static_cast<std::size_t>(((at + (forward ? step : -step)) % n + n) % n)];
        if (!Controls::canFocus(*candidate)) continue;
        // An option group is one stop: its selected button.
        if (candidate->kind == Kind::OptionButton && !static_cast<OptionButton*>(candidate)->Value)
            continue;
        return candidate;
    }
    return nullptr;
}

Control* Form1::moveFocus(Control* target) {
    // Moving to the control that already has the focus runs no leave handler.
    if (target == focus_) return focus_;
    Control* old = focus_;
    // The focus is already the target when the old control's leave handler runs.
    focus_ = target;
    if (old) raise(*old, Event::LostFocus);
    // When the leave handler left the target unable to take the focus, it goes on to the next
    // control that can, or to nullptr when none can.
    if (focus_ && !Controls::canFocus(*focus_)) focus_ = nextInOrder(focus_, true);
    return focus_;
}

void Form1::click(Control& control) {
    if (busy() || !Controls::reachable(control)) return;
    switch (control.kind) {
        case Kind::TextBox:
        case Kind::CommandButton:
        case Kind::OptionButton:
        case Kind::CheckBox:
        case Kind::PictureBox:
            break;
        default:
            return;  // labels, frames, lines and the background take no click
    }
    // When the leave handler diverted the focus, the click's own action is dropped.
    if (moveFocus(&control) != &control) return;
    switch (control.kind) {
        case Kind::TextBox:
            edit::caretToEnd(static_cast<TextBox&>(control));
            break;
        case Kind::CommandButton:
            raise(control, Event::Click);
            break;
        case Kind::OptionButton:
            c.setValue(static_cast<OptionButton&>(control), true);
            break;
        case Kind::CheckBox: {
            auto& check = static_cast<CheckBox&>(control);
            // Any value other than 1 becomes 1, so a value of 2 turns into 1 rather than 0.
            check.Value = check.Value == 1 ? 0 : 1;
            break;
        }
        default:
            break;
    }
}

void Form1::giveFocus(Control& control) {
    if (busy() || !Controls::canFocus(control)) return;
    moveFocus(&control);
}

void Form1::tab(bool forward) {
    if (busy()) return;
    Control* next = nextInOrder(focus_, forward);
    if (!next) return;
    Control* got = moveFocus(next);
    // The selection goes to the control that actually got the focus, which may differ from `next`.
    if (got && got->kind == Kind::TextBox) edit::selectAll(static_cast<TextBox&>(*got));
}

void Form1::arrow(int direction) {
    if (busy() || !focus_ || focus_->kind != Kind::OptionButton || direction == 0) return;
    // Any non-zero direction moves to the focused button's partner, so +1 and -1 behave alike.
    OptionButton* other = static_cast<OptionButton*>(focus_)->partner;
    if (!Controls::canFocus(*other)) return;
    // The partner is selected only when the focus really reached it.
    if (moveFocus(other) == other) c.setValue(*other, true);
}

bool Form1::alt(char key) {
    const auto upper = [](char ch) {
        // Only ASCII letters are folded, so alt('c') matches an access key 'C'.
        return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    };
    for (CommandButton* button : {&c.cmdcalcular, &c.cmdborrar, &c.cmdigual}) {
        if (upper(button->accessKey()) != upper(key)) continue;
        // A matching key counts as taken even when refused, so the caller does not hand it on.
        if (busy() || !Controls::reachable(*button)) return true;
        if (moveFocus(button) == button) raise(*button, Event::Click);
        return true;
    }
    return false;
}

void Form1::keyPress(int code) {
    if (busy() || !focus_ || !Controls::reachable(*focus_)) return;
    // The key code is a 16-bit number, as the key-press event carries it.
    auto key = static_cast<std::int16_t>(static_cast<std::uint16_t>(code));
    switch (focus_->kind) {
        case Kind::TextBox: {
            auto& box = static_cast<TextBox&>(*focus_);
            // The filter may zero the key to discard it, and may post further keystrokes that
            // deliverPosted feeds to the same box right after this one.
            if (box.filtered) InputBox_KeyPress(box, key);
            if (key != 0) boxKey(box, key);
            deliverPosted(box);
            break;
        }
        case Kind::CommandButton:
            // Enter (13) and space (32) click a focused button.
            if (key == 13 || key == 32) raise(*focus_, Event::Click);
            break;
        case Kind::CheckBox:
            if (key == 32) {
                auto& check = static_cast<CheckBox&>(*focus_);
                check.Value = check.Value == 1 ? 0 : 1;
            }
            break;
        case Kind::PictureBox:
            if (key == 'A' || key == 'a') moveCursor(CursorMove::Apex);
            break;
        default:
            break;
    }
}

// --- The plot's cursor ----------------------------------------------------------

void Form1::moveCursor(CursorMove move) {
    if (busy()) return;
    // A refused move beeps and leaves the readout, marker and revision as they were.
    if (!cursor_.move(move)) {
        services_.beep();
        return;
    }
    cursorShown_ = true;
    // The revision bump lets a binding redraw the marker only after a real move.
    ++cursorRevision_;
    c.lblmouse.Caption = cursor_.readout();
    announce(cursor_.sentence());
}

void Form1::clickPlot(float x, float y) {
    if (busy()) return;
    click(c.Dibu);
    // The conditions are checked again after click, since it runs the leave handler; the cursor
    // moves only if the plot really took the focus.
    if (busy() || focus_ != &c.Dibu ||
        !cursor_.moveNearest(x, y, dibu.columnsPerUnit(), dibu.rowsPerUnit(), dibu.ScaleHeight()))
        return;
    cursorShown_ = true;
    ++cursorRevision_;
    announce(cursor_.sentence());
}

std::optional<Form1::CursorMark> Form1::cursorMark() const {
    if (!cursorShown()) return std::nullopt;
    // User units times pixels per unit give logical pixels: 18 units at 10 columns a unit is
    // column 180.
    return CursorMark{cursor_.userX() * dibu.columnsPerUnit(),
                      cursor_.userY(dibu.ScaleHeight()) * dibu.rowsPerUnit(), cursor_.timeText()};
}

void Form1::announce(std::string text) {
    announcement_ = std::move(text);
    // The revision grows even for a repeated text, so a binding says it again.
    ++announced_;
}

namespace {

// "Alcance: 87,412541244 m"; empty for an empty box.
std::string said(const TextBox& box) {
    if (box.Text.empty()) return {};
    // The unit comes from the box's row in the control table.
    return std::string(box.accessibleName()) + ": " + box.Text + " " + std::string(box.row->unit);
}

}  // namespace

std::string Form1::resultsSentence() const {
    // No flight time means no calculation wrote results.
    if (c.txtvuelo.Text.empty()) return {};
    std::string out;
    for (const TextBox* box : {&c.txtvuelo, &c.txtalcance, &c.txtaltura, &c.txtmodulo}) {
        const std::string part = said(*box);
        if (part.empty()) continue;
        // Empty boxes are skipped and the rest joined with ". ": with only two boxes filled the
        // result is "A. B." after the final period.
        out += (out.empty() ? "" : ". ") + part;
    }
    return out + ".";
}

std::string Form1::plotDescription() const {
    const std::string reach = said(c.txtalcance), height = said(c.txtaltura);
    // Both reach and greatest height are needed to describe the trajectory.
    if (reach.empty() || height.empty()) return "Sin trayectoria calculada.";
    return "Trayectoria del proyectil. " + reach + ". " + height + ".";
}

void Form1::dropCursor() {
    // Without a cursor the revision is left alone, so nothing is redrawn.
    if (!cursor_.active()) return;
    cursor_.clear();
    cursorShown_ = false;
    ++cursorRevision_;
}

void Form1::resetCursor(const calc::Motion& motion) {
    // reset may leave the cursor inactive when the flight has no step.
    cursor_.reset(motion);
    // The marker stays hidden until the first move, though the cursor stands at the launch.
    cursorShown_ = false;
    ++cursorRevision_;
}

void Form1::deliverPosted(TextBox& box) {
    // A posted keystroke is the box's next keystroke, through the same handler,
    // before any other action of the user: it never lands in another control.
    while (!posted_.empty()) {
        std::int16_t key = posted_.front();
        posted_.pop_front();
        // Each posted key passes the filter again, which may refuse it or post more; the loop
        // drains the queue before any other action.
        if (box.filtered) InputBox_KeyPress(box, key);
        if (key != 0) boxKey(box, key);
    }
}

void Form1::boxKey(TextBox& box, std::int16_t code) {
    switch (static_cast<std::uint16_t>(code)) {
        // The clipboard commands come before the Locked test, so Copy still works on a read-only
        // box; edit itself refuses Cut and Paste there.
        case 3:
            return edit(box, EditCommand::Copy);  // Ctrl+C
        case 22:
            return edit(box, EditCommand::Paste);  // Ctrl+V
        case 24:
            return edit(box, EditCommand::Cut);  // Ctrl+X
        default:
            break;
    }
    const auto key = static_cast<std::uint16_t>(code);
    if (box.Locked) return;
    // Code 8 is Backspace.
    if (key == 8) return edit::backspace(box);
    // Other control codes, such as Enter (13), and DEL (127) insert nothing.
    if (key < 32 || key == 127) return;  // other control keys insert nothing
    edit::insert(box, keyText(key));
}

void Form1::edit(TextBox& box, EditCommand command) {
    // Copy and SelectAll run on a read-only box; every command after the Locked test changes text.
    const bool selected = box.sel.length > 0;
    switch (command) {
        case EditCommand::Copy:
            if (selected) services_.setClipboardText(edit::selectedText(box));
            return;
        case EditCommand::SelectAll:
            edit::selectAll(box);
            return;
        default:
            break;
    }
    if (box.Locked) return;
    switch (command) {
        case EditCommand::Cut:
            if (!selected) return;
            services_.setClipboardText(edit::selectedText(box));
            edit::insert(box, "");
            return;
        case EditCommand::Erase:
            if (selected) edit::insert(box, "");
            return;
        case EditCommand::Paste:
            edit::insert(box, services_.clipboardText());
            return;
        default:
            return;
    }
}

// Mirrors the conditions under which edit acts, so a menu shows only commands that would do
// something.
bool Form1::canEdit(const TextBox& box, EditCommand command) const {
    const bool selected = box.sel.length > 0;
    switch (command) {
        case EditCommand::Copy:
            return selected;
        case EditCommand::Cut:
        case EditCommand::Erase:
            return selected && !box.Locked;
        case EditCommand::Paste:
            return !box.Locked && !services_.clipboardText().empty();
        case EditCommand::SelectAll:
            return !box.Text.empty();
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

KeyResult Form1::key(const Chord& chord) {
    // The key's use is reported even when busy, with nothing left to the binding.
    KeyResult result{KeyLeft::Nothing, keyUse(chord)};
    const KeyUse& use = result.use;
    if (busy()) return result;
    auto* box = focus_ && focus_->kind == Kind::TextBox ? static_cast<TextBox*>(focus_) : nullptr;
    switch (use.kind) {
        case KeyUse::Kind::None:
            result.left = KeyLeft::Platform;
            break;
        case KeyUse::Kind::Tab:
        case KeyUse::Kind::Backtab:
            tab(use.kind == KeyUse::Kind::Tab);
            break;
        case KeyUse::Kind::AccessKey:
            alt(static_cast<char>(use.code));
            break;
        case KeyUse::Kind::Character:
            keyPress(use.code);
            // Ctrl+C (3) and Ctrl+X (24) in a box may have written the form's clipboard; Ctrl+V
            // (22) only reads it, so it is not reported.
            if (box && (use.code == 3 || use.code == 24)) result.left = KeyLeft::Clipboard;
            break;
        case KeyUse::Kind::Paste:
            if (box) edit(*box, EditCommand::Paste);
            break;
        case KeyUse::Kind::Command:
            result.left = KeyLeft::Command;
            break;
        case KeyUse::Kind::Launch:
            result.left = KeyLeft::Launch;
            break;
        case KeyUse::Kind::Edit:
            // An unmodified navigation key moves the cursor of the focused plot; otherwise a box
            // edits by itself, and a non-zero code steps an option group (arrow ignores any other
            // focus).
            if (focus_ == &c.Dibu && !chord.ctrl && !chord.alt && plotKey(chord.key))
                moveCursor(*plotKey(chord.key));
            else if (box)
                result.left = KeyLeft::BoxEdits;
            else if (use.code != 0)
                arrow(use.code);
            break;
        case KeyUse::Kind::Menu:
            result.left = KeyLeft::Menu;
            break;
        case KeyUse::Kind::Zoom:
            result.left = KeyLeft::Zoom;
            break;
    }
    return result;
}

bool Form1::select(TextBox& box, Selection selection) {
    // A widget's selection is taken only from the focused box.
    if (busy() || focus_ != &box) return false;
    box.sel = selection;
    return true;
}

bool Form1::edited(TextBox& box, std::string_view text, Selection selection) {
    if (busy() || focus_ != &box || box.Locked) return false;
    // The text is accepted as the widget made it, without passing the key filter.
    box.Text = text;
    box.sel = selection;
    return true;
}

void Form1::paste(TextBox& box, std::string_view text) {
    // Unlike select and edited, a paste needs no focus, only a reachable box; it also bypasses the
    // key filter.
    if (busy() || box.Locked || !Controls::reachable(box)) return;
    edit::insert(box, text);
}

void Form1::mouseMove(Control& control, float x, float y) {
    if (busy()) return;
    // Pointer moves on any other control run nothing.
    Running running(depth_);
    if (&control == &c.Dibu) {
        Dibu_MouseMove(x, y);
    } else if (control.kind == Kind::Form || control.kind == Kind::Line) {
        // Lines take no events: the pointer is over the window's background.
        Form_MouseMove();
    }
}

// --- Services for the keystroke filter ----------------------------------------

void Form1::beep() {
    services_.beep();
}
void Form1::postKey(std::int16_t code) {
    // Posted keys wait until deliverPosted, after the key press that posted them.
    posted_.push_back(code);
}

// --- Handlers -----------------------------------------------------------------

template <class Body>
void Form1::trapped(Body&& body) {
    // Clearing first stops an older failure from being reported again; ErroreS runs whether or not
    // the body failed.
    pending_ = {};
    try {
        body();
    } catch (const report::Failure& failure) {
        pending_ = report::PendingFailure::of(failure.kind());
    }
    ErroreS();
}

void Form1::Form_Load(Version version) {
    // Version {1, 2, 3} ends the caption in "v1.2.3".
    Caption = "Balistra by VeLkArO v" + decimal(version.major) + "." + decimal(version.minor) +
              "." + decimal(version.revision);
}

void Form1::Form_MouseMove() {
    // The pointer over the background clears the plot's readout.
    c.lblmouse.Caption.clear();
}

void Form1::Cmdcalcular_Click() {
    // Counted before anything can fail, so a failed calculation counts too.
    ++calculations_;
    pending_ = {};
    // The old trace and cursor go before anything can fail, so a failure leaves no stale plot
    // behind.
    lastTrace_.reset();
    dropCursor();
    try {
        // Disabled while calculating and enabled again on every way out: the early return, ErroreS
        // and the line after it.
        c.cmdcalcular.Enabled = false;
        calc::applyDefaults(c);
        calc::deriveCoefficients(c, estado);
        calc::writeEquations(c, estado);
        calc::writeResults(c, estado);
        // With the check box set no trace is recorded, so hasPlot() stays false.
        if (c.Check1.Value == 1) {
            // "No realizar gráfica": the one way out that skips the trap target.
            c.cmdcalcular.Enabled = true;
            announce(resultsSentence());
            return;
        }
        plot::setUpPlot(c, estado, dibu);
        lastTrace_ = plot::drawTrace(c, estado, dibu, traceBudget_);
        // A cursor steps along what was drawn: none where no point was.
        if (dibu.points() > 0) resetCursor(calc::motionOf(estado));
    } catch (const report::Failure& failure) {
        pending_ = report::PendingFailure::of(failure.kind());
    }
    // Read before ErroreS runs, so the results are announced only when nothing failed.
    const bool failed = pending_.pending();
    ErroreS();
    c.cmdcalcular.Enabled = true;
    // The message box says a failure; a calculation that ended says its results.
    if (!failed) announce(resultsSentence());
}

void Form1::Cmdborrar_Click() {
    dropCursor();
    // Dropping the cursor first means no marker survives the cleared drawing.
    trapped([&] { dibu.Cls(); });
}

void Form1::cmdigual_Click() {
    trapped([&] { input::convertSpeed(c); });
}

void Form1::Dibu_MouseMove(float x, float y) {
    plot::showPointer(c, dibu, x, y);
}

void Form1::opt1_Click() {
    input::enterComponentsMode(c);
}
void Form1::opt2_Click() {
    input::enterSpeedMode(c);
}
void Form1::opta_Click() {
    input::enterAngleMode(c);
}
void Form1::optb_Click() {
    input::enterSineCosineMode(c);
}

void Form1::txtv0x_LostFocus() {
    input::convertComponents(c, c.txtv0x, "90");
}
void Form1::txtv0y_LostFocus() {
    input::convertComponents(c, c.txtv0y, "0");
}

void Form1::txtsin_LostFocus() {
    // A range failure is caught by trapped and reported through ErroreS.
    trapped([&] { input::checkRange(c.txtsin, "1"); });
}
void Form1::txtcos_LostFocus() {
    trapped([&] { input::checkRange(c.txtcos, "0"); });
}

void Form1::InputBox_KeyPress(TextBox& /*box*/, std::int16_t& keyAscii) {
    // The guard makes the filter's beeps and posts run while busy; a refused key becomes 0, which
    // keyPress and deliverPosted then skip.
    Running running(depth_);
    if (input::refusesKey(keyAscii, *this)) keyAscii = 0;
}

// --- Taking what was calculated out of the window ---------------------------------

std::optional<plot::Surface> Form1::plotAtRatio(double ratio) const {
    // A surface keeps no raster at a ratio of 1 or below: its logical image is that.
    const double at = ratio > 1 ? ratio : 1;
    const plot::TraceRecord* trace = lastTrace();
    // Nothing when no trace is drawn or dibu already has that ratio: a ratio of 0.5 becomes 1, and
    // a dibu at 1 gives nothing.
    if (!trace || at == dibu.deviceRatio()) return std::nullopt;
    return plot::traceAtRatio(dibu, *trace, at);
}

void Form1::setPlotRatio(double ratio) {
    // The negated test also maps NaN to 1.
    if (!(ratio > 1)) ratio = 1;
    if (dibu.deviceRatio() == ratio) return;
    // Down to 1 only the device raster goes; above it the trace is drawn again.
    std::optional<plot::Surface> redrawn;
    // Going down to 1 only drops the device raster; above 1 the trace is drawn again, and without
    // a trace the ratio is set alone.
    if (ratio > 1) redrawn = plotAtRatio(ratio);
    if (redrawn)
        dibu = std::move(*redrawn);
    else
        dibu.setDeviceRatio(ratio);
}

bool Form1::hasResults() const {
    return calc::hasResults(c);
}

template <class Fill>
void Form1::saveFile(const std::string& path, Fill&& fill) {
    io::AtomicFile file(path);
    if (file.ok()) {
        // A fill that returns false while the file is still fine means the user stopped it: the
        // file is discarded without a message.
        if (fill(file)) {
            file.commit();
        } else if (file.ok()) {
            file.cancel();  // the user stopped it: no file, no message
        }
    }
    // Any failure on opening, writing or committing is told; saveFailed stays silent for None and
    // Cancelled.
    if (!file.ok()) saveFailed(path, file.error());
}

void Form1::saveFailed(std::string_view name, io::WriteError reason) {
    if (reason == io::WriteError::None || reason == io::WriteError::Cancelled) return;
    ++messages_;
    services_.showMessage(report::kMessageTitle,
                          "No se pudo guardar el archivo «" + std::string(name) +
                              "».\r\nMotivo: " + io::reasonText(reason) + ".");
}

void Form1::saveData(const std::string& path, plot::CsvForm form) {
    if (busy() || !hasPlot()) return;
    Running running(depth_);
    saveFile(path, [&](io::AtomicFile& file) {
        return writeData(
            form, [&](std::string_view bytes) { return file.write(bytes); },
            [&](std::uint64_t done, std::uint64_t total) {
                return services_.progress(done, total);
            });
    });
}

void Form1::savePlot(const std::string& path, int scale) {
    if (busy() || !hasPlot()) return;
    Running running(depth_);
    const std::string bytes = isPngName(path) ? services_.plotPng(scale) : plotSvg();
    // Empty PNG bytes make the fill return false, which cancels the file without a message.
    saveFile(path, [&](io::AtomicFile& file) { return !bytes.empty() && file.write(bytes); });
}

void Form1::copyResults() {
    if (busy() || !hasResults()) return;
    services_.setClipboardTable(calc::resultsTable(c), calc::resultsHtml(c));
}

void Form1::copyValues() {
    // The table of values is offered only while the cursor is active.
    if (busy() || !offers(PlotCommand::CopyValues)) return;
    const std::vector<calc::TableRow> rows = cursor_.table();
    services_.setClipboardTable(calc::tableText(rows), calc::tableHtml(rows));
}

std::string Form1::dataCsv(plot::CsvForm form) {
    std::string out;
    if (!hasPlot()) return out;
    // The sink never fails and progress never cancels, so the whole CSV is built in memory.
    writeData(
        form,
        [&](std::string_view bytes) {
            out += bytes;
            return true;
        },
        [](std::uint64_t, std::uint64_t) { return true; });
    return out;
}

bool Form1::writeData(plot::CsvForm form, const plot::ByteSink& sink,
                      const plot::Progress& progress) {
    // Dereferences lastTrace_, so every caller first checks hasPlot().
    return plot::writeTraceCsv(calc::summaryRows(c), *lastTrace_, dibu.points(), form, sink,
                               progress);
}

std::string Form1::plotSvg() const {
    return hasPlot() ? plot::plotSvg(c, dibu, *lastTrace_) : std::string();
}

// --- A launch as text ----------------------------------------------------------------

std::string Form1::launchText() const {
    return input::writeLaunch(c);
}

bool Form1::openLaunch(std::string_view text, std::string_view fileName) {
    if (busy()) return false;
    input::Launch launch;
    // The text is parsed whole before anything changes, so a wrong launch leaves the window as it
    // was.
    try {
        launch = input::readLaunch(text);
    } catch (const report::Failure& failure) {
        refusedLaunch(fileName, failure.detail());
        return false;
    }
    {
        Running running(depth_);
        input::applyLaunch(c, launch);
    }
    // Calculates through raise as a click on Calcular would, without moving the focus.
    raise(c.cmdcalcular, Event::Click);
    return true;
}

bool Form1::openLaunchFile(const std::string& path) {
    if (busy()) return false;
    // One byte beyond the largest launch, so that a longer file is told as such.
    const io::ReadResult file = io::readFile(path, input::kMaxLaunchSize + 1);
    if (file.error != io::ReadError::None) {
        refusedLaunch(path, io::reasonText(file.error));
        return false;
    }
    return openLaunch(file.bytes, path);
}

void Form1::refusedLaunch(std::string_view fileName, std::string_view reason) {
    ++messages_;
    const std::string what = fileName.empty()
                                 ? std::string("No se pudo abrir el lanzamiento.")
                                 : "No se pudo abrir el archivo «" + std::string(fileName) + "».";
    // The reason follows on a new line, as in saveFailed's message.
    services_.showMessage(report::kMessageTitle, what + "\r\nMotivo: " + std::string(reason) + ".");
}

void Form1::saveLaunch(const std::string& path) {
    if (busy()) return;
    Running running(depth_);
    // The launch text is followed by a single line end.
    const std::string bytes = launchText() + "\n";
    saveFile(path, [&](io::AtomicFile& file) { return file.write(bytes); });
}

void Form1::ErroreS() {
    // Without a pending failure it does nothing at all.
    if (!pending_.pending()) return;
    ++messages_;
    services_.showMessage(report::kMessageTitle, report::messageText(pending_));
    c.cmdcalcular.Enabled = true;
    dibu.Cls();
    // The cursor goes with the erased drawing, so no marker outlives a failure.
    dropCursor();
}

}  // namespace window
