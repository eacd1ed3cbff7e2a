// The size of the picture a run draws on: 600 x 500 pixels unless asked
// otherwise. The view window opens at it, the command line's file and the
// benchmarks use it. A picture's side is 2 to 8192 pixels: the command
// line's --size and the resized view window keep to that.
#pragma once

#include <cstdint>

namespace parsurf {

inline constexpr std::int32_t kPictureWidth = 600;
inline constexpr std::int32_t kPictureHeight = 500;
inline constexpr int kMinPictureSide = 2;
inline constexpr int kMaxPictureSide = 8192;

}  // namespace parsurf
