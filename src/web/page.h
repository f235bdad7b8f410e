// The one session of a page's WebAssembly module: the page's calls (web/exports.cpp)
// and whatever else is linked into the same module reach the same form through it.
#pragma once

#include "web/session.h"

namespace window::web {

// Made at the first call, with the form started.
Session& pageSession();

}  // namespace window::web
