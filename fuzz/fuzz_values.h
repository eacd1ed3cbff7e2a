// Doubles for the structured fuzz targets: mostly small values on a grid of
// quarters, sometimes any value in a wide range, sometimes any bit pattern
// (NaN and infinities included).
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>

namespace parsurf::fuzz {

inline double ConsumeValue(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      return std::bit_cast<double>(data.ConsumeIntegral<std::uint64_t>());
    case 1:
    case 2:
      return data.ConsumeFloatingPointInRange<double>(-1e12, 1e12);
    default:
      return data.ConsumeIntegralInRange<int>(-64, 64) / 4.0;
  }
}

}  // namespace parsurf::fuzz
