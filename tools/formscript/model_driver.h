// Drives the window model directly, with no screen: the failure message box is
// answered at once and recorded, the beep counted.
#pragma once

#include "formscript/driver.h"

namespace formscript {

class RecordingServices : public window::Services {
  public:
    void showMessage(std::string_view title, std::string_view text) override;
    void beep() override { ++beeps; }
    // The plot box's drawing (no axis labels: there is no screen to draw them).
    std::string plotPng(int scale) override;
    const plot::Surface* surface = nullptr;
    int beeps = 0;
    std::vector<std::string> messages;  // "TITLE|TEXT"
};

class ModelDriver : public Driver {
  public:
    ModelDriver();

    window::Form1& form() override { return form_; }

    // A click on the plot presses its centre, as a pointer's click on its widget does.
    void click(window::Control& control) override;
    void selectAll(window::TextBox& box) override;
    void key(int code) override { form_.keyPress(code); }
    void paste(window::TextBox& box, std::string_view text) override { form_.paste(box, text); }
    void tab(bool forward) override { form_.tab(forward); }
    void alt(char key) override { form_.alt(key); }
    // The form's key table; of the plot menu's commands only the copy of the results
    // runs, as no file dialog answers here. A key the form leaves to the box's own
    // editing is done here as a one-line box does it (Home, End, Left, Right, with
    // Shift to select; Delete) and handed back to the form, as a widget's is; other
    // such keys (with Ctrl, Up, Down, the page keys) do nothing here.
    void press(const window::Chord& chord) override;
    void move(window::Control& control, float x, float y) override {
        form_.mouseMove(control, x, y);
    }
    void tap(window::Control& control, float x, float y) override;
    void set(window::Control& control, std::string_view text) override;
    bool shot(const std::string&) override { return false; }
    void exportData(const std::string& file, bool international) override {
        form_.saveData(file, international ? plot::CsvForm::International : plot::CsvForm::Spanish);
    }
    void exportPlot(const std::string& file) override { form_.savePlot(file); }
    void exportResults() override { form_.copyResults(); }
    void open(const std::string& file) override { form_.openLaunchFile(file); }

    std::string caption() override { return form_.Caption; }
    std::string focusName() override;
    std::string text(window::TextBox& box) override { return box.Text; }
    std::string caption(window::Label& label) override { return label.Caption; }
    bool enabled(window::Control& control) override;
    int value(window::Control& control) override;
    int beeps() override { return services_.beeps; }
    std::string clipboard() override { return services_.clipboardText(); }
    const std::vector<std::string>& messages() override { return services_.messages; }

  private:
    // The box's own editing of a caret key, handed back to the form.
    void boxEdits(window::TextBox& box, const window::Chord& chord);

    RecordingServices services_;
    window::Form1 form_;
    // Where the last selection made with Shift began (its anchor), while the box's
    // selection is still the one made so; any other selection runs forward.
    const window::TextBox* anchored_ = nullptr;
    window::Selection anchoredSel_;
    std::size_t anchor_ = 0;
};

}  // namespace formscript
