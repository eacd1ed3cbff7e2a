// PARSURF_EACH_BYTE(F) expands to F(0) F(1) ... F(255): with F a case label
// and its statements, a switch over a byte with one case for each of the 256
// values, written once. The code of each case comes from a template on the
// byte (see expr/evaluate_postfix.cc), so no byte's case is written by hand
// and none can be missing.
#pragma once

#define PARSURF_BYTES_4(F, n) F((n)) F((n) + 1) F((n) + 2) F((n) + 3)
#define PARSURF_BYTES_16(F, n) \
  PARSURF_BYTES_4(F, n)        \
  PARSURF_BYTES_4(F, (n) + 4) PARSURF_BYTES_4(F, (n) + 8) PARSURF_BYTES_4(F, (n) + 12)
#define PARSURF_BYTES_64(F, n) \
  PARSURF_BYTES_16(F, n)       \
  PARSURF_BYTES_16(F, (n) + 16) PARSURF_BYTES_16(F, (n) + 32) PARSURF_BYTES_16(F, (n) + 48)
#define PARSURF_EACH_BYTE(F) \
  PARSURF_BYTES_64(F, 0) PARSURF_BYTES_64(F, 64) PARSURF_BYTES_64(F, 128) PARSURF_BYTES_64(F, 192)
