/*
 * Keeps the page's single Session in a function-local static, made at the first call.
 */
#include "web/page.h"

namespace window::web {

Session& pageSession() {
    static Session session;
    return session;
}

}  // namespace window::web
