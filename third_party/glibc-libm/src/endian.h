/* Stands in for glibc's internal include/endian.h: only the word order of a
   double, which is all the IBM Accurate Mathematical Library sources use it for.
   Both targets (x86-64 and wasm32) are little-endian.  */
#ifndef GLIBC_LIBM_ENDIAN_H
#define GLIBC_LIBM_ENDIAN_H

#if !defined __BYTE_ORDER__ || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
# error "only little-endian targets are set up"
#endif
#define LITTLE_ENDI 1
#define HIGH_HALF 1
#define LOW_HALF 0

#endif
