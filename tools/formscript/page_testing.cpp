// The page's testing module: the shipped module's objects (web/exports.cpp) plus
// what the test driver reads and does beside the page's own calls, for formscript
// --web, the page's tests and the page's benchmark. Served only by the test driver
// (tools/formscript/web/serve.mjs), never part of the site.
//
// `bal_model_dump` prints the form behind the page as formscript's dump does (the
// calculation state and the plot counts, which no element shows as data, and the
// form's own texts and flags; beeps and messages are the page's own).
// `bal_model_beeps` counts the beeps the form has sounded.
// `bal_model_cursor` is the sentence the plot's cursor says now.
// `bal_model_scale` is the plot's user scale, for a script's pointer moves.
// `bal_script_set` is formscript's `set` (code writes a Text or Caption).
// `bal_bench_trace` draws the trace of the last calculation again, over itself (the
// same pixels), for the benchmark to time the trace alone.
#include <emscripten/emscripten.h>

#include <sstream>
#include <string>

#include "formscript/dump.h"
#include "plot/plot.h"
#include "web/page.h"

namespace {

// The form behind the page, read only; the clipboard is the session's.
class PageView : public formscript::FormView {
  public:
    PageView() : FormView(window::web::pageSession().form()) {}
    std::string clipboard() override { return window::web::pageSession().clipboard(); }
};

std::string& result() {
    static std::string r;
    return r;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bal_model_dump(const char* words) {
    PageView view;
    std::ostringstream out;
    try {
        formscript::dump(view, words, out);
    } catch (const formscript::ScriptError& e) {
        out << "error: " << e.reason << '\n';
    }
    result() = out.str();
    return result().c_str();
}
EMSCRIPTEN_KEEPALIVE int bal_model_beeps() {
    return window::web::pageSession().beeps();
}
EMSCRIPTEN_KEEPALIVE const char* bal_model_cursor() {
    result() = window::web::pageSession().form().cursor().sentence();
    return result().c_str();
}
EMSCRIPTEN_KEEPALIVE double bal_model_scale(int height) {
    const auto& s = window::web::pageSession().form().dibu;
    return height ? s.ScaleHeight() : s.ScaleWidth();
}
EMSCRIPTEN_KEEPALIVE void bal_script_set(const char* name, const char* text) {
    window::Form1& form = window::web::pageSession().form();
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
    window::Form1& form = window::web::pageSession().form();
    if (!form.hasPlot()) return -1;
    return plot::drawTrace(form.c, form.estado, form.dibu).pasos;
}

}  // extern "C"
