// The window's faces, fitted to the layout: the layout is made for the metrics of
// Liberation Sans (Arial's), and a face that is not Arial-compatible is narrowed until
// every caption keeps to its place.
#pragma once

#include <QFont>
#include <QSize>

#include "controls/layout.h"

class QLabel;

namespace window::qt {

// The window's default font.
QFont windowFont();
// The axis labels' font.
QFont axisFont();
// The web address's font: the window's face, larger and underlined.
QFont linkFont(const QFont& window);
// The size of a label for its caption in its font, where the layout gives it `given`
// (its place at the window's scale).
QSize labelSize(const QLabel& label, const layout::Item& item, QSize given);

}  // namespace window::qt
