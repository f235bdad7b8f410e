/*
 * RecordingServices stands in for the window's services: it stores each message box as
 * "title|text", counts beeps and, when built with libpng, encodes the plot surface as PNG bytes.
 * ModelDriver owns those services and the form built on them, points the services at the form's
 * plot surface and starts the form, then turns each script action into a direct call on the form.
 * Caret keys the form leaves to a box are edited here and handed back through the form's select or
 * edited calls. The anchored_, anchoredSel_ and anchor_ fields carry a Shift selection's anchor
 * from one press to the next.
 */
#include "formscript/model_driver.h"

#ifdef BALISTRA_WITH_PNG
#include <png.h>
#endif

#include <algorithm>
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

// Each drawing pixel becomes a scale-by-scale block, read as packed RGB with red in bits 16 to 23.
// A missing surface or a scale below 1 gives an empty string.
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
    // The first call, with no buffer, only sets size to the bytes needed. The second writes into a
    // string of that size, which is then trimmed to the size written.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
#endif
}

// services_ is declared before form_, so it is built before the form that is handed it.
ModelDriver::ModelDriver() : form_(services_) {
    services_.surface = &form_.dibu;
    form_.start();
}

void ModelDriver::click(window::Control& control) {
    // A click on the plot lands at the centre of its user scale: with ScaleWidth 10 the x is 5.
    if (&control == &form_.c.Dibu)
        form_.clickPlot(static_cast<float>(form_.dibu.ScaleWidth() / 2),
                        static_cast<float>(form_.dibu.ScaleHeight() / 2));
    else
        form_.click(control);
}

void ModelDriver::tap(window::Control& control, float x, float y) {
    // Off the plot a tap is a click. On the plot the pointer moves there first, so the form sees
    // it at the point it clicks.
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
    if (key.left == window::KeyLeft::Command) {
        // The copies need no dialog: they run as in the window.
        const auto command = static_cast<window::PlotCommand>(key.use.code);
        if (command == window::PlotCommand::CopyResults) form_.copyResults();
        if (command == window::PlotCommand::CopyValues) form_.copyValues();
    }
    if (key.left == window::KeyLeft::BoxEdits && form_.focus() &&
        form_.focus()->kind == Kind::TextBox)
        boxEdits(static_cast<window::TextBox&>(*form_.focus()), chord);
}

void ModelDriver::boxEdits(window::TextBox& box, const window::Chord& chord) {
    using window::NamedKey;
    if (chord.ctrl || chord.alt) return;
    const std::size_t length = window::edit::length(box.Text);
    // The stored selection is clamped to the text, so a stale selection past the end can't reach
    // outside it.
    const std::size_t start = std::min(box.sel.start, length);
    const std::size_t end = std::min(start + box.sel.length, length);
    if (chord.key == NamedKey::Delete && !chord.shift) {
        // The selection, or the character after the caret.
        window::TextBox edited;
        edited.Text = box.Text;
        // With no selection, Delete removes one character after the caret, or none at the end:
        // length 5 with the caret at 5 gives {5,0}. The edit is made on a copy and passed to the
        // form to accept.
        edited.sel = {start, end > start ? end - start : std::min<std::size_t>(1, length - start)};
        window::edit::insert(edited, {});
        form_.edited(box, edited.Text, edited.sel);
        return;
    }
    // The anchor is kept only while the box still holds the selection the last Shift press made.
    // The caret is then the end away from the anchor: anchor 5 with selection {2,3} gives caret 2.
    const bool same = anchored_ == &box && anchoredSel_.start == box.sel.start &&
                      anchoredSel_.length == box.sel.length;
    const std::size_t anchor = same ? anchor_ : start;
    const std::size_t caret = same && anchor_ == end ? start : end;
    std::size_t to = caret;
    switch (chord.key) {
        case NamedKey::Home:
            to = 0;
            break;
        case NamedKey::End:
            to = length;
            break;
        case NamedKey::Left:
            // Without Shift a selection collapses to its start.
            to = chord.shift || start == end ? (caret > 0 ? caret - 1 : 0) : start;
            break;
        case NamedKey::Right:
            to = chord.shift || start == end ? std::min(caret + 1, length) : end;
            break;
        default:
            return;
    }
    window::Selection sel{to, 0};
    // The selection spans from the anchor to the new caret: anchor 5 and to 1 give {1,4}.
    if (chord.shift) sel = {std::min(anchor, to), anchor > to ? anchor - to : to - anchor};
    // If the form refuses the selection, the stored anchor is left as it was.
    if (!form_.select(box, sel)) return;
    anchored_ = chord.shift ? &box : nullptr;
    anchoredSel_ = sel;
    anchor_ = anchor;
}

std::string ModelDriver::focusName() {
    return form_.focus() ? form_.focus()->fullName() : std::string();
}

// Kinds without an Enabled flag count as enabled.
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
