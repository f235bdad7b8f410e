#include "formscript/model_driver.h"

#ifdef BALISTRA_WITH_PNG
#include <png.h>
#endif

#include <cstdint>
#include <vector>

namespace formscript {

using window::Kind;

void RecordingServices::showMessage(std::string_view title, std::string_view text) {
    std::string m(title);
    m += '|';
    m += text;
    messages.push_back(std::move(m));
}

std::string RecordingServices::plotPng(int scale) {
#ifndef BALISTRA_WITH_PNG
    (void)scale;
    return {};
#else
    if (!surface || scale < 1) return {};
    const int w = plot::Surface::kImageWidth * scale, h = plot::Surface::kImageHeight * scale;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = surface->pixel(x / scale, y / scale);
            std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            out[0] = static_cast<std::uint8_t>(p >> 16);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
#endif
}

ModelDriver::ModelDriver() : form_(services_) {
    services_.surface = &form_.dibu;
    form_.start();
}

void ModelDriver::click(window::Control& control) {
    if (&control == &form_.c.Dibu)
        form_.clickPlot(static_cast<float>(form_.dibu.ScaleWidth() / 2),
                        static_cast<float>(form_.dibu.ScaleHeight() / 2));
    else
        form_.click(control);
}

void ModelDriver::tap(window::Control& control, float x, float y) {
    if (&control != &form_.c.Dibu) return click(control);
    form_.mouseMove(control, x, y);
    form_.clickPlot(x, y);
}

void ModelDriver::selectAll(window::TextBox& box) {
    window::edit::selectAll(box);
}

void ModelDriver::set(window::Control& control, std::string_view text) {
    if (control.kind == Kind::TextBox)
        static_cast<window::TextBox&>(control).setText(std::string(text));
    else if (control.kind == Kind::Label)
        static_cast<window::Label&>(control).Caption = text;
    else if (control.kind == Kind::Form)
        form_.Caption = text;
}

void ModelDriver::press(const window::Chord& chord) {
    const window::KeyResult key = form_.key(chord);
    if (key.left != window::KeyLeft::Command) return;
    // The copies need no dialog: they run as in the window.
    const auto command = static_cast<window::PlotCommand>(key.use.code);
    if (command == window::PlotCommand::CopyResults) form_.copyResults();
    if (command == window::PlotCommand::CopyValues) form_.copyValues();
}

std::string ModelDriver::focusName() {
    return form_.focus() ? form_.focus()->fullName() : std::string();
}

bool ModelDriver::enabled(window::Control& control) {
    switch (control.kind) {
        case Kind::TextBox:
            return static_cast<window::TextBox&>(control).Enabled;
        case Kind::CommandButton:
            return static_cast<window::CommandButton&>(control).Enabled;
        case Kind::OptionButton:
            return static_cast<window::OptionButton&>(control).Enabled;
        case Kind::CheckBox:
            return static_cast<window::CheckBox&>(control).Enabled;
        case Kind::Frame:
            return static_cast<window::Frame&>(control).Enabled;
        default:
            return true;
    }
}

int ModelDriver::value(window::Control& control) {
    if (control.kind == Kind::OptionButton)
        return static_cast<window::OptionButton&>(control).Value;
    if (control.kind == Kind::CheckBox) return static_cast<window::CheckBox&>(control).Value;
    return 0;
}

}  // namespace formscript
