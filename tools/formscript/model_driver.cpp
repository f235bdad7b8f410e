#include "formscript/model_driver.h"

namespace formscript {

using window::Kind;

void RecordingServices::showMessage(std::string_view title, std::string_view text) {
    std::string m(title);
    m += '|';
    m += text;
    messages.push_back(std::move(m));
}

ModelDriver::ModelDriver() : form_(services_) { form_.start(); }

void ModelDriver::selectAll(window::TextBox& box) { window::edit::selectAll(box); }

void ModelDriver::set(window::Control& control, std::string_view text) {
    if (control.kind == Kind::TextBox)
        static_cast<window::TextBox&>(control).setText(std::string(text));
    else if (control.kind == Kind::Label) static_cast<window::Label&>(control).Caption = text;
    else if (control.kind == Kind::Form) form_.Caption = text;
}

std::string ModelDriver::focusName() {
    return form_.focus() ? form_.focus()->fullName() : std::string();
}

bool ModelDriver::enabled(window::Control& control) {
    switch (control.kind) {
        case Kind::TextBox: return static_cast<window::TextBox&>(control).Enabled;
        case Kind::CommandButton: return static_cast<window::CommandButton&>(control).Enabled;
        case Kind::OptionButton: return static_cast<window::OptionButton&>(control).Enabled;
        case Kind::CheckBox: return static_cast<window::CheckBox&>(control).Enabled;
        case Kind::Frame: return static_cast<window::Frame&>(control).Enabled;
        default: return true;
    }
}

int ModelDriver::value(window::Control& control) {
    if (control.kind == Kind::OptionButton) return static_cast<window::OptionButton&>(control).Value;
    if (control.kind == Kind::CheckBox) return static_cast<window::CheckBox&>(control).Value;
    return 0;
}

}  // namespace formscript
