// What render checks of its drawing settings beyond each value alone (each
// is read and checked by its row of plot/settings_table.h).
#pragma once

namespace parsurf {

// The thinnest --line-width that smooth lines (--antialias) draw on a PNG or
// PPM picture. They are drawn by Qt's raster painter (DrawSmoothCurves,
// io/vector_file.h), which strokes a pen of at most one pixel as a one-pixel
// line whose coverage it scales by floor(256 x width) / 256; a pixel's
// coverage is at most 255 (of 255) and the scaled one is rounded down, so
// below 2 / 256 every pixel is left as it was.
inline constexpr double kSmallestSmoothLineWidth = 2.0 / 256.0;

}  // namespace parsurf
