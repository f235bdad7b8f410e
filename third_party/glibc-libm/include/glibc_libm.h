/* sin, cos and atan of double precision from the GNU C Library 2.36 (the IBM
   Accurate Mathematical Library, sysdeps/ieee754/dbl-64), built from source so
   that every build of the program, native or WebAssembly, computes them with
   the same operations and gets the same bits. See README.md beside this folder.  */
#ifndef GLIBC_LIBM_H
#define GLIBC_LIBM_H

#ifdef __cplusplus
extern "C" {
#endif

double glibc_sin (double x);
double glibc_cos (double x);
double glibc_atan (double x);

#ifdef __cplusplus
}
#endif

#endif
