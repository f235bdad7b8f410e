// formscript on the web page: the script engine runs here, and each action goes to
// the page in headless Chromium as the browser's own key, mouse and focus events,
// through a Node helper (web/driver.mjs) that this driver starts. The state is read
// back from the page's elements; the calculation state and the plot counts, which
// no element shows as data, from the page's form.
#pragma once

#include <cstdio>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formscript/driver.h"

namespace formscript {

// How the page is opened: the browser's window in CSS pixels and its device pixel
// ratio (0 by 0: the default, wide enough for the whole window, ratio 1), and clicks
// sent as taps on a touch screen.
struct PageOptions {
    int width = 0, height = 0;
    double ratio = 1;
    bool touch = false;
};
// "W,H" or "W,H,RATIO", whole CSS pixels and a ratio, all positive (at most 10000
// pixels and a ratio of 8); false, with `options` as it was, when the text is not one.
bool parseViewport(std::string_view text, PageOptions& options);

// Runs a script on the page; exit status as runScript's, or 1 when the page could
// not be opened, or 3 when the page logged an error or reached outside its origin.
int runWeb(std::istream& in, const PageOptions& options = {});

class WebDriver : public Driver {
  public:
    // Starts the helper on the built site (`site`), opened as `options` say; ok()
    // tells whether the page opened.
    WebDriver(const std::string& site, const PageOptions& options);
    ~WebDriver() override;
    bool ok() const { return ok_; }
    // Closes the page; what went wrong in it, one line each (empty when nothing).
    std::string close();

    // The control names only: the form itself lives in the page.
    window::Form1& form() override { return names_; }

    void click(window::Control& control) override;
    void selectAll(window::TextBox& box) override;
    void key(int code) override;
    void paste(window::TextBox& box, std::string_view text) override;
    void tab(bool forward) override;
    void alt(char key) override;
    void press(const window::Chord& chord) override;
    void move(window::Control& control, float x, float y) override;
    void tap(window::Control& control, float x, float y) override;
    void set(window::Control& control, std::string_view text) override;
    bool shot(const std::string& file) override;
    void exportData(const std::string& file, bool international) override;
    void exportPlot(const std::string& file) override;
    void exportResults() override;
    void open(const std::string& file) override;

    std::string caption() override { return state("caption"); }
    std::string focusName() override { return state("focus"); }
    std::string text(window::TextBox& box) override { return state(box.fullName() + ".Text"); }
    std::string caption(window::Label& label) override {
        return state(label.fullName() + ".Caption");
    }
    bool enabled(window::Control& control) override {
        return state(control.fullName() + ".Enabled") == "1";
    }
    int value(window::Control& control) override {
        return state(control.fullName() + ".Value") == "1";
    }
    int beeps() override { return std::stoi(state("beeps")); }
    std::string clipboard() override { return state("clipboard"); }
    std::string cursor() override { return state("cursor"); }
    const std::vector<std::string>& messages() override;
    bool hasFocus(const window::TextBox& box) override { return focusName() == box.fullName(); }
    bool dumpModel(std::string_view word, std::ostream& out) override;

  private:
    class Quiet : public window::Services {
        void showMessage(std::string_view, std::string_view) override {}
        void beep() override {}
    };
    // One request, its answer.
    std::string ask(const std::string& json);
    // An action: the state read before it is stale.
    void act(const std::string& json);
    std::string state(const std::string& key);

    Quiet quiet_;
    window::Form1 names_{quiet_};
    int pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
    bool ok_ = false;
    bool fresh_ = false;
    std::map<std::string, std::string> state_;
    std::vector<std::string> messages_;
};

}  // namespace formscript
