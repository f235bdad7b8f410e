// What the files of the Qt binding share: UTF-8 texts as QStrings, and a box's caret
// and selection between the form's code points and the UTF-16 indexes of a QString.
#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

#include "controls/controls.h"

class QLineEdit;

namespace window::qt {

QString qs(std::string_view s);
// Code points of a text before its UTF-16 index `i`, and back: the form counts
// its caret and selection in code points.
std::size_t codePoints(const QString& s, qsizetype i);
int utf16Index(const QString& s, std::size_t n);
// The caret or selection a line edit shows, in the form's code points.
Selection selectionOf(const QLineEdit& edit);

}  // namespace window::qt
