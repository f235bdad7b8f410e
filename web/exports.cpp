// The page's WebAssembly module: one Session (src/web/session.h) behind plain C
// functions, which the page's ES module calls. Strings come in as UTF-8 in memory
// the page allocates with bal_alloc; a string returned stays valid until the next
// call that returns one.
//
// `bal_model_*` are read-only views for formscript and the page's tests: the
// calculation state and the plot counts, which no element shows as data, and the
// form's own texts and flags, printed by the script engine itself.
// `bal_script_set` is formscript's `set` (code writes a Text or Caption).
// `bal_bench_trace` draws the trace of the last calculation again, over itself (the
// same pixels), for the page benchmark to time the trace alone.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "formscript/engine.h"
#include "plot/plot.h"
#include "web/session.h"

namespace {

window::web::Session& session() {
    static window::web::Session s;
    return s;
}

std::string& result() {
    static std::string r;
    return r;
}

const char* give(std::string s) {
    result() = std::move(s);
    return result().c_str();
}

// The form seen by the script engine, read only: `dump estado plot` for formscript,
// and the whole model for the page's tests to hold the elements against (beeps and
// messages are the page's own).
class ModelView : public formscript::Driver {
  public:
    window::Form1& form() override { return session().form(); }
    void click(window::Control&) override {}
    void selectAll(window::TextBox&) override {}
    void key(int) override {}
    void paste(window::TextBox&, std::string_view) override {}
    void tab(bool) override {}
    void alt(char) override {}
    void press(const window::Chord&) override {}
    void move(window::Control&, float, float) override {}
    void set(window::Control&, std::string_view) override {}
    bool shot(const std::string&) override { return false; }
    void exportData(const std::string&, bool) override {}
    void exportPlot(const std::string&) override {}
    void exportResults() override {}
    std::string caption() override { return form().Caption; }
    std::string focusName() override {
        return form().focus() ? form().focus()->fullName() : std::string();
    }
    std::string text(window::TextBox& box) override { return box.Text; }
    std::string caption(window::Label& label) override { return label.Caption; }
    bool enabled(window::Control& control) override {
        return window::Controls::enabledFlag(control);
    }
    int value(window::Control& control) override {
        if (control.kind == window::Kind::OptionButton)
            return static_cast<window::OptionButton&>(control).Value;
        if (control.kind == window::Kind::CheckBox)
            return static_cast<window::CheckBox&>(control).Value;
        return 0;
    }
    int beeps() override { return 0; }
    std::string clipboard() override { return session().clipboard(); }
    const std::vector<std::string>& messages() override { return none_; }

  private:
    std::vector<std::string> none_;
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* bal_alloc(int size) {
    return static_cast<char*>(std::malloc(size));
}
EMSCRIPTEN_KEEPALIVE void bal_free(char* p) {
    std::free(p);
}

EMSCRIPTEN_KEEPALIVE int bal_result_size() {
    return static_cast<int>(result().size());
}

EMSCRIPTEN_KEEPALIVE const char* bal_layout() {
    return give(window::web::Session::layoutJson());
}
EMSCRIPTEN_KEEPALIVE const char* bal_sync() {
    return give(session().sync());
}

EMSCRIPTEN_KEEPALIVE void bal_click(const char* name) {
    session().click(name);
}
EMSCRIPTEN_KEEPALIVE void bal_character(int u) {
    session().character(static_cast<char32_t>(u));
}
EMSCRIPTEN_KEEPALIVE void bal_key(int code) {
    session().keyPress(code);
}
// A key pressed, by the browser's name of it: the form does its part; the answer
// says what is left to the page (Session::key).
EMSCRIPTEN_KEEPALIVE int bal_key_down(const char* key, int shift, int ctrl, int alt) {
    return session().keyDown(key, shift != 0, ctrl != 0, alt != 0);
}
EMSCRIPTEN_KEEPALIVE void bal_tab(int forward) {
    session().tab(forward != 0);
}
EMSCRIPTEN_KEEPALIVE void bal_arrow(int direction) {
    session().arrow(direction);
}
EMSCRIPTEN_KEEPALIVE int bal_alt(int key) {
    return session().alt(static_cast<char32_t>(key));
}
EMSCRIPTEN_KEEPALIVE void bal_move(const char* name, double x, double y) {
    session().mouseMove(name, x, y);
}
EMSCRIPTEN_KEEPALIVE void bal_paste(const char* name, const char* text) {
    session().paste(name, text);
}
EMSCRIPTEN_KEEPALIVE void bal_edit(const char* name, const char* command) {
    session().edit(name, command);
}
EMSCRIPTEN_KEEPALIVE void bal_edited(const char* name, const char* text, int start, int end) {
    session().edited(name, text, static_cast<std::size_t>(start), static_cast<std::size_t>(end));
}
EMSCRIPTEN_KEEPALIVE void bal_select(const char* name, int start, int end) {
    session().select(name, static_cast<std::size_t>(start), static_cast<std::size_t>(end));
}
EMSCRIPTEN_KEEPALIVE void bal_give_focus(const char* name) {
    session().giveFocus(name);
}
EMSCRIPTEN_KEEPALIVE const char* bal_clipboard() {
    return give(session().clipboard());
}
EMSCRIPTEN_KEEPALIVE void bal_set_clipboard(const char* text) {
    session().setClipboard(text);
}

EMSCRIPTEN_KEEPALIVE const char* bal_commands() {
    return give(window::web::Session::commandsJson());
}
EMSCRIPTEN_KEEPALIVE int bal_offers(const char* command) {
    return session().offers(command);
}
EMSCRIPTEN_KEEPALIVE void bal_copy_results() {
    session().copyResults();
}
EMSCRIPTEN_KEEPALIVE const char* bal_file_bytes(const char* command, const char* name) {
    return give(session().fileBytes(command, name));
}
EMSCRIPTEN_KEEPALIVE int bal_png_scale(const char* command, const char* name) {
    return session().pngScale(command, name);
}
EMSCRIPTEN_KEEPALIVE void bal_save_failed(const char* name, const char* errorName) {
    session().saveFailed(name, errorName);
}

EMSCRIPTEN_KEEPALIVE void bal_set_ratio(double ratio) {
    session().setDeviceRatio(ratio);
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* bal_plot_rgba() {
    return session().plotRgba();
}
EMSCRIPTEN_KEEPALIVE int bal_plot_width() {
    return session().plotWidth();
}
EMSCRIPTEN_KEEPALIVE int bal_plot_height() {
    return session().plotHeight();
}
// The plot behind message `i` of the last sync (null, 0, 0 when it had not changed).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* bal_message_plot_rgba(int i) {
    const auto* p = session().messagePlot(static_cast<std::size_t>(i));
    return p ? reinterpret_cast<const std::uint8_t*>(p->rgba.data()) : nullptr;
}
EMSCRIPTEN_KEEPALIVE int bal_message_plot_width(int i) {
    const auto* p = session().messagePlot(static_cast<std::size_t>(i));
    return p ? p->width : 0;
}
EMSCRIPTEN_KEEPALIVE int bal_message_plot_height(int i) {
    const auto* p = session().messagePlot(static_cast<std::size_t>(i));
    return p ? p->height : 0;
}

EMSCRIPTEN_KEEPALIVE const char* bal_model_dump(const char* words) {
    ModelView view;
    std::ostringstream out;
    formscript::runLine(view, std::string("dump ") + words, out);
    return give(out.str());
}
EMSCRIPTEN_KEEPALIVE double bal_model_scale(int height) {
    const auto& s = session().form().dibu;
    return height ? s.ScaleHeight() : s.ScaleWidth();
}
EMSCRIPTEN_KEEPALIVE void bal_script_set(const char* name, const char* text) {
    window::Form1& form = session().form();
    window::Control* c = form.c.find(name);
    if (!c) return;
    if (c->kind == window::Kind::TextBox)
        static_cast<window::TextBox&>(*c).setText(text);
    else if (c->kind == window::Kind::Label)
        static_cast<window::Label&>(*c).Caption = text;
    else if (c->kind == window::Kind::Form)
        form.Caption = text;
}
EMSCRIPTEN_KEEPALIVE double bal_bench_trace() {
    window::Form1& form = session().form();
    if (!form.hasPlot()) return -1;
    return plot::drawTrace(form.c, form.estado, form.dibu).pasos;
}

}  // extern "C"
