// Prints what the page's window is made from at build time (web/render_window.mjs):
// the layout table and the form's state at start-up, as the page's first sync gets it.
//   {"layout": Session::layoutJson(), "state": the first Session::sync()}
#include <iostream>

#include "web/session.h"

int main() {
    window::web::Session session;
    std::cout << "{\"layout\":" << window::web::Session::layoutJson()
              << ",\"state\":" << session.sync() << "}\n";
}
