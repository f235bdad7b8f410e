/* glibc internal header: see libm_compat.h.  */
#include "libm_compat.h"
