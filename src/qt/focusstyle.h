// A focus indicator that a keyboard user sees at a glance, in the platform's style:
// the application's style draws each control as ever, and the control with the focus
// gets a ring two pixels wide in the palette's highlight colour, made darker (or,
// on a dark palette, lighter) until it stands out from the colours it is drawn over.
#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>
#include <QRect>

class QPainter;

namespace window::qt {

// The ring's colour: the palette's highlight, or the nearest shade of it with a
// contrast of at least kFocusContrast against the window, button and box
// backgrounds and the light and dark lines of sunken borders.
inline constexpr double kFocusContrast = 3.5;
QColor focusColor(const QPalette& palette);

// The ring along the inside of `rect`.
void drawFocusRing(QPainter* painter, const QRect& rect, const QPalette& palette);

// The application's style with the ring on the focused command button (inside its
// bevel), option button and check box (around the whole control) and text box (on
// its frame).
class FocusStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

}  // namespace window::qt
