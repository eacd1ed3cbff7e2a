#include "expr/stored_arithmetic.h"

#include "numeric/extended.h"
#include "numeric/fp_faults.h"

namespace parsurf {

double ExtendedSum(double a, double b) {
  return StoreDouble(static_cast<Extended>(a) + b);
}

double ExtendedDifference(double a, double b) {
  return StoreDouble(static_cast<Extended>(a) - b);
}

double ExtendedProduct(double a, double b) {
  return StoreDouble(static_cast<Extended>(a) * b);
}

double ExtendedQuotient(double a, double b) {
  return StoreDouble(static_cast<Extended>(a) / b);
}

}  // namespace parsurf
