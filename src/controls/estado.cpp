/*
 * Turns a Dato into a number or its joining text, by which alternative it holds: a number, a typed
 * text, or a text box.
 */
#include "controls/estado.h"

#include "numtext/numtext.h"
#include "report/checked.h"

namespace window {

double Dato::num() const {
    if (auto n = number()) return *n;
    if (auto t = text()) return checked::number(*t);
    // The box's current Text is read at each call.
    if (auto b = box()) return checked::number(b->Text);
    return 0.0;
}

std::string Dato::join() const {
    if (auto n = number()) return numtext::write(*n);
    if (auto t = text()) return *t;
    if (auto b = box()) return b->Text;
    return {};
}

}  // namespace window
