/*
 * Turns box texts into numbers and numbers back into texts, so that a text that is no number is a
 * type mismatch and a value beyond the double range is an overflow, raised through report::fail.
 */
#include "report/checked.h"

#include "numtext/numtext.h"

namespace checked {

double number(std::string_view text) {
    const numtext::ReadResult r = numtext::read(text);
    switch (r.status) {
        case numtext::ReadStatus::Ok:
            return r.value;
        case numtext::ReadStatus::TypeMismatch:
            report::fail(report::FailureKind::TypeMismatch);
        case numtext::ReadStatus::Overflow:
            report::fail(report::FailureKind::Overflow);
    }
    report::fail(report::FailureKind::TypeMismatch);
}

std::string text(double value) {
    std::string t = numtext::write(finite(value));
    // Only a value above this 15-digit bound can get a text that rounds past the double range, so
    // only then is the text read back to check it.
    if (std::fabs(value) > 1.79769313486231e308 &&
        numtext::read(t).status != numtext::ReadStatus::Ok)
        report::fail(report::FailureKind::Overflow);
    return t;
}

}  // namespace checked
