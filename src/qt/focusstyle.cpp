/*
 * Adds a keyboard focus ring to the application's own drawing. The style first draws each control
 * as usual. Then, for the focused push button, radio button, check box or line edit, it paints a
 * ring of solid bars. The ring's colour comes from `focusColor`, which tries shades of the
 * palette's highlight until one contrasts enough with every background the ring may cover. Buttons
 * get the ring only after keyboard navigation; line edits get it whenever they have focus.
 */
#include "qt/focusstyle.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace window::qt {

namespace {

constexpr int kRingWidth = 2;  // logical pixels

// Relative luminance and contrast ratio, as the accessibility guidelines define them.
double luminance(const QColor& color) {
    // Converts each gamma-encoded sRGB channel (0 to 1) to linear light before the channels are
    // weighted.
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // Gives a ratio from 1, for equal colours, to 21, for black against white; the 0.05 keeps the
    // division finite for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether a focused button shows its focus: as the common desktop styles do, once the
// keyboard has moved the focus in its window (the main window keeps that so).
bool showsFocus(const QStyleOption* option) {
    // Both flags are needed: a button focused by a mouse click has the focus but no keyboard focus
    // change, so it shows no ring.
    return (option->state & QStyle::State_HasFocus) &&
           (option->state & QStyle::State_KeyboardFocusChange);
}

}  // namespace

QColor focusColor(const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const auto worst = [&](const QColor& color) {
        // 21 is the highest possible ratio, so any role's contrast lowers it.
        double least = 21;
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::Light, QPalette::Dark})
            least = std::min(least, contrast(color, palette.color(QPalette::Active, role)));
        return least;
    };
    QColor best = highlight;
    double bestContrast = worst(best);
    // Tries factors 110, 120 and so on up to 400, stopping at the first round that reaches
    // kFocusContrast. If no shade gets there, the shade with the best worst-case contrast is kept,
    // and the highlight itself is kept if nothing beats it.
    for (int factor = 110; bestContrast < kFocusContrast && factor <= 400; factor += 10) {
        // A darker shade helps on a light palette and a lighter one on a dark palette; trying both
        // avoids having to tell which kind of palette it is.
        for (const QColor& shade : {highlight.darker(factor), highlight.lighter(factor)}) {
            const double c = worst(shade);
            if (c > bestContrast) {
                best = shade;
                bestContrast = c;
            }
        }
    }
    return best;
}

void drawFocusRing(QPainter* painter, const QRect& rect, const QPalette& palette) {
    const QColor color = focusColor(palette);
    // Keeps the ring to at most half the rectangle each way, so opposite bars never overlap: a
    // rect 3 pixels tall gets w = 1. An empty rect draws nothing.
    const int w = std::min({kRingWidth, rect.width() / 2, rect.height() / 2});
    if (w <= 0) return;
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), w), color);
    painter->fillRect(QRect(rect.left(), rect.bottom() + 1 - w, rect.width(), w), color);
    // The side bars run only between the top and bottom bars, so no corner pixel is painted twice.
    painter->fillRect(QRect(rect.left(), rect.top() + w, w, rect.height() - 2 * w), color);
    painter->fillRect(QRect(rect.right() + 1 - w, rect.top() + w, w, rect.height() - 2 * w), color);
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    // The control is drawn first so that the ring lies on top of it.
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!showsFocus(option)) return;
    switch (element) {
        case CE_PushButton:
            // Inside the bevel's outline, on the button's face.
            drawFocusRing(painter, option->rect.adjusted(1, 1, -1, -1), option->palette);
            break;
        case CE_RadioButton:
        case CE_CheckBox:
            drawFocusRing(painter, option->rect, option->palette);
            break;
        default:
            break;
    }
}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // A text box shows its ring whenever it has the focus, even when the focus came from a mouse
    // click.
    if (element == PE_FrameLineEdit && (option->state & State_HasFocus))
        drawFocusRing(painter, option->rect, option->palette);
}

}  // namespace window::qt
