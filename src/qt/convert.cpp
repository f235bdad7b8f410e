/*
 * Converts UTF-8 text to QString, and converts caret and selection positions between UTF-16
 * indexes and code-point counts, so that a line edit's selection reaches the form in code points.
 */
#include "qt/convert.h"

#include <QLineEdit>

namespace window::qt {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Counts the UTF-16 units before `i` that are not low surrogates, so each surrogate pair counts
// once: for "a😀b" with i = 3, the result is 2.
std::size_t codePoints(const QString& s, qsizetype i) {
    std::size_t n = 0;
    for (qsizetype k = 0; k < i && k < s.size(); ++k)
        if (!s.at(k).isLowSurrogate()) ++n;
    return n;
}

// Steps one unit per code point, plus the low half of a pair, and stops at the text's end however
// large `n` is.
int utf16Index(const QString& s, std::size_t n) {
    qsizetype k = 0;
    for (; k < s.size() && n > 0; --n) {
        ++k;
        if (k < s.size() && s.at(k).isLowSurrogate()) ++k;
    }
    return static_cast<int>(k);
}

Selection selectionOf(const QLineEdit& edit) {
    const QString text = edit.text();
    if (!edit.hasSelectedText()) {
        const std::size_t caret = codePoints(text, edit.cursorPosition());
        return {caret, 0};
    }
    const std::size_t start = codePoints(text, edit.selectionStart());
    const std::size_t end = codePoints(text, edit.selectionStart() + edit.selectionLength());
    return {start, end - start};
}

}  // namespace window::qt
