// UnroundedPixel: a pixel position before rounding to whole pixels, for
// writers of vector pictures and the hidden-line test. Plain data.
#pragma once

namespace parsurf {

// Pixel (x, y) covers X in [x - 0.5, x + 0.5] and Y in [y - 0.5, y + 0.5], as
// ToPixelX and ToPixelY round to nearest.
struct UnroundedPixel {
  double X = 0.0;
  double Y = 0.0;
};

}  // namespace parsurf
