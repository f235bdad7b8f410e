// formscript on the real window: each action is sent to the widgets as Qt's own
// key, mouse and focus events, and the state is read back from the widgets.
//
// The failure message box is answered with OK as soon as it shows and recorded as
// "TITLE|TEXT" read from the box; the beep is counted, not sounded. The plot menu's
// commands run through the window's own actions, with the file dialog answered by the
// script's file name. The
// calculation state and the plot, which no widget shows as data, come from the
// form, as in the model run.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "formscript/driver.h"
#include "qt/keys.h"

class QPoint;
class QWidget;

namespace window::qt {
class MainWindow;
}

namespace formscript {

// Creates the application and the window, draws it at `scale` (1 is 100 %), and runs a
// script on it.
int runQt(int argc, char** argv, std::istream& in, double scale = 1);

// Needs a QApplication. Empties the clipboard, shows its window and waits until it
// is active.
class QtDriver : public Driver {
  public:
    QtDriver();
    ~QtDriver() override;

    window::qt::MainWindow& window();
    window::Form1& form() override;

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

    std::string caption() override;
    std::string focusName() override;
    std::string text(window::TextBox& box) override;
    std::string caption(window::Label& label) override;
    bool enabled(window::Control& control) override;
    int value(window::Control& control) override;
    int beeps() override;
    std::string clipboard() override;
    const std::vector<std::string>& messages() override;

    // Called when a failure message box shows, before it is answered: the window
    // as the user sees it behind the box.
    std::function<void(QWidget& box)> whenMessageShows;

  private:
    class Window;
    class MessageAnswerer;

    // Where key presses go: the widget with the keyboard focus.
    QWidget* keyTarget();
    // A point of the window over the control (or, for the window itself, over its
    // bare background) where the pointer reaches it, in window coordinates.
    QPoint pointOver(const window::Control& control);
    void settle();
    // Triggers a command's action with `file` as the file dialog's answer.
    void choose(window::qt::Command command, const std::string& file);

    std::unique_ptr<Window> window_;
    std::unique_ptr<MessageAnswerer> answerer_;
    std::optional<QString> fileAnswer_;  // the next file dialog's answer
    bool international_ = false;         // the data's international form is chosen
};

}  // namespace formscript
