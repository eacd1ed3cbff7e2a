// PixelPoint: a pixel position, column X and row Y (rows grow downwards).
// Plain data; it may lie outside any picture, and whoever draws checks it.
#pragma once

#include <cstdint>

namespace parsurf {

struct PixelPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

}  // namespace parsurf
