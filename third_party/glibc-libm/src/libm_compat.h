/* What the glibc sources expect of glibc's internal headers, reduced to what
   these three functions need when built as a plain library:

   - The rounding mode is never changed by the program, so the functions run in
     round-to-nearest without setting it (SET_RESTORE_ROUND*).
   - Floating-point exception flags and errno are not part of the result: the
     callers look at the value only (math_check_force_underflow*, __set_errno).
   - No symbol aliases (libm_alias_double); the entry points are renamed by the
     build (see CMakeLists.txt) so that they never clash with the C library's.  */
#ifndef GLIBC_LIBM_COMPAT_H
#define GLIBC_LIBM_COMPAT_H

#include <math.h>

#define SET_RESTORE_ROUND(mode)
#define SET_RESTORE_ROUND_53BIT(mode)
#define math_check_force_underflow(x)
#define math_check_force_underflow_nonneg(x)
#define __set_errno(e)
#define libm_alias_double(from, to)
#ifndef attribute_hidden
# define attribute_hidden
#endif
#ifndef __always_inline
# define __always_inline __inline __attribute__ ((__always_inline__))
#endif

#endif
