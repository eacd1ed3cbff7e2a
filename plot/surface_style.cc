/*
 * Maps surface styles to and from names, and to and from a pair of drawing fields, the hidden-line
 * flag and the shading mode. Names and cycling rely on the enumerators' numeric values, while the
 * field mappings compare enumerators directly.
 */
#include "plot/surface_style.h"

#include <array>

namespace parsurf {
namespace {

// Indexed by enumerator value, so the order must follow SurfaceStyle: "sides" at 2 is
// kShadedSides.
constexpr std::array<std::string_view, kSurfaceStyleCount> kNames = {"wire", "hidden", "sides",
                                                                     "height"};

}  // namespace

std::string_view SurfaceStyleName(SurfaceStyle style) {
  return kNames[static_cast<std::size_t>(style)];
}

std::optional<SurfaceStyle> SurfaceStyleNamed(std::string_view name) {
  for (std::size_t i = 0; i < kSurfaceStyleCount; ++i) {
    // The match is exact and case-sensitive: "Wire" finds nothing.
    if (kNames[i] == name) return static_cast<SurfaceStyle>(i);
  }
  return std::nullopt;
}

void ApplySurfaceStyle(RunOptions& options, SurfaceStyle style) {
  options.hideHiddenLines = style == SurfaceStyle::kHiddenLines;
  options.shading = style == SurfaceStyle::kShadedSides    ? Shading::kSides
                    : style == SurfaceStyle::kShadedHeight ? Shading::kHeight
                                                           : Shading::kNone;
}

void ApplySurfaceStyle(FigureSettings& settings, SurfaceStyle style) {
  // A scratch RunOptions keeps the style rules in one overload; its other fields never reach
  // settings.
  RunOptions options;
  ApplySurfaceStyle(options, style);
  settings.hidden = options.hideHiddenLines;
  settings.shading = options.shading;
}

SurfaceStyle SurfaceStyleOf(const FigureSettings& settings) {
  // Shading outranks hidden: kSides with hidden set still gives kShadedSides.
  switch (settings.shading) {
    case Shading::kSides:
      return SurfaceStyle::kShadedSides;
    case Shading::kHeight:
      return SurfaceStyle::kShadedHeight;
    case Shading::kNone:
      break;
  }
  return settings.hidden ? SurfaceStyle::kHiddenLines : SurfaceStyle::kWire;
}

SurfaceStyle NextSurfaceStyle(SurfaceStyle style) {
  // From kShadedHeight, (3 + 1) % 4 gives 0, kWire.
  return static_cast<SurfaceStyle>((static_cast<std::size_t>(style) + 1) % kSurfaceStyleCount);
}

}  // namespace parsurf
