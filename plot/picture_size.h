// The size of the picture a run draws on: 600 x 500 pixels. The view window's
// client area, the command line's file and the benchmarks all use it.
#pragma once

#include <cstdint>

namespace parsurf {

inline constexpr std::int32_t kPictureWidth = 600;
inline constexpr std::int32_t kPictureHeight = 500;

}  // namespace parsurf
