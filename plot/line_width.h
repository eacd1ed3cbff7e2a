// The bounds of a figure's line width: the widest the lineWidth setting
// takes (plot/settings_table.h) and the thinnest that smooth lines draw on a
// raster picture, which render refuses below and the Settings window does not
// go under. Only constants; never checks a width itself.
#pragma once

namespace parsurf {

// The widest line width a figure takes, in pixels.
inline constexpr double kMostLineWidth = 1000.0;

// The thinnest line width that smooth lines (--antialias) draw on a PNG or
// PPM picture. They are drawn by Qt's raster painter (DrawSmoothCurves,
// io/vector_file.h), which strokes a pen of at most one pixel as a one-pixel
// line whose coverage it scales by floor(256 x width) / 256; a pixel's
// coverage is at most 255 (of 255) and the scaled one is rounded down, so
// below 2 / 256 every pixel is left as it was.
inline constexpr double kSmallestSmoothLineWidth = 2.0 / 256.0;

}  // namespace parsurf
