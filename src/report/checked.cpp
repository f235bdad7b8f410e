#include "report/checked.h"

#include "numtext/numtext.h"

namespace checked {

double number(std::string_view text) {
    const numtext::ReadResult r = numtext::read(text);
    switch (r.status) {
        case numtext::ReadStatus::Ok: return r.value;
        case numtext::ReadStatus::TypeMismatch: report::fail(report::FailureKind::TypeMismatch);
        case numtext::ReadStatus::Overflow: report::fail(report::FailureKind::Overflow);
    }
    report::fail(report::FailureKind::TypeMismatch);
}

}  // namespace checked
