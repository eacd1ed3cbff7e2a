/*
 * Throws each floating-point fault as an exception of its own class.
 */
#include "numeric/fp_faults.h"

namespace parsurf {

void ThrowInvalidOp() {
  throw EInvalidOp();
}
void ThrowZeroDivide() {
  throw EZeroDivide();
}
void ThrowOverflow() {
  throw EOverflow();
}

}  // namespace parsurf
