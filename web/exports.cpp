// The page's WebAssembly module: one Session (src/web/session.h) behind plain C
// functions, which the page's ES module calls. Strings come in as UTF-8 in memory
// the page allocates with bal_alloc; a string returned stays valid until the next
// call that returns one.
//
// Only what the page calls is exported. The test driver serves a testing module
// instead, built from these same objects plus the exports formscript, the page's
// tests and its benchmark read (tools/formscript/page_testing.cpp); nothing of it
// is in the shipped module.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "web/page.h"

namespace {

window::web::Session& session() {
    return window::web::pageSession();
}

std::string& result() {
    static std::string r;
    return r;
}

const char* give(std::string s) {
    result() = std::move(s);
    return result().c_str();
}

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
// Whether the browser keeps the key for itself (a chord the window leaves it).
EMSCRIPTEN_KEEPALIVE int bal_platform_keeps(const char* key, int shift, int ctrl, int alt) {
    return window::web::Session::platformKeeps(key, shift != 0, ctrl != 0, alt != 0);
}
// A launch's bytes (the address's fragment, a file's start) into the window; a
// file's name, or "" for the address's.
EMSCRIPTEN_KEEPALIVE void bal_open_launch(const char* bytes, int size, const char* fileName) {
    session().openLaunch(std::string_view(bytes, static_cast<std::size_t>(size)), fileName);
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
EMSCRIPTEN_KEEPALIVE void bal_click_plot(double x, double y) {
    session().clickPlot(x, y);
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
EMSCRIPTEN_KEEPALIVE const char* bal_clipboard_html() {
    return give(session().clipboardHtml());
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
EMSCRIPTEN_KEEPALIVE int bal_opens_plot_menu() {
    return session().form().opensPlotMenu();
}
EMSCRIPTEN_KEEPALIVE void bal_copy_results() {
    session().copyResults();
}
EMSCRIPTEN_KEEPALIVE void bal_copy_values() {
    session().copyValues();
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
// The plot for a picture of it at a device pixel ratio (Session::plotAtRatio): its
// pixels as bal_plot_rgba's; then their width and height, until the next picture.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* bal_picture_rgba(double ratio) {
    return reinterpret_cast<const std::uint8_t*>(session().plotAtRatio(ratio).rgba.data());
}
EMSCRIPTEN_KEEPALIVE int bal_picture_width() {
    return session().lastPicture().width;
}
EMSCRIPTEN_KEEPALIVE int bal_picture_height() {
    return session().lastPicture().height;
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

}  // extern "C"
