// The values of render's drawing options, read from their texts: the
// picture size, the step count, colours, the line width of vector files and
// the turn of the view. Each reader gives nullopt for a text it does not
// take, and the caller names the option in a usage error. Never throws.
//
//   --size WIDTHxHEIGHT  two whole numbers from 2 to 8192 joined by "x" or
//                        "X" ("1200x1000"); no sign, no spaces
//   --steps N            a whole number from 1 to 800
//   --color RRGGBB       six hexadecimal digits, an optional leading "#"
//   --line-width W       a plain decimal number above 0, at most 1000
//   --turn DEG_Z DEG_TILT  two plain decimal numbers (see plain_number.h)
//                        of at most 36000 degrees each
//   --axes STYLE         box, triad or none
#pragma once

#include <optional>
#include <string_view>

#include "plot/picture_size.h"
#include "render/axes_layout.h"
#include "render/color.h"

namespace parsurf {

struct PictureSize {
  int width = kPictureWidth;
  int height = kPictureHeight;
};

std::optional<PictureSize> ReadPictureSize(std::string_view text);
std::optional<int> ReadSteps(std::string_view text);
std::optional<Color> ReadColor(std::string_view text);
std::optional<double> ReadLineWidth(std::string_view text);

// The thinnest --line-width that smooth lines (--antialias) draw on a PNG or
// PPM picture. They are drawn by Qt's raster painter (DrawSmoothCurves,
// io/vector_file.h), which strokes a pen of at most one pixel as a one-pixel
// line whose coverage it scales by floor(256 x width) / 256; a pixel's
// coverage is at most 255 (of 255) and the scaled one is rounded down, so
// below 2 / 256 every pixel is left as it was.
inline constexpr double kSmallestSmoothLineWidth = 2.0 / 256.0;
std::optional<double> ReadTurnDegrees(std::string_view text);
std::optional<AxesStyle> ReadAxesStyle(std::string_view text);

}  // namespace parsurf
