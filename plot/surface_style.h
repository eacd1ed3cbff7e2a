// SurfaceStyle: the four ways the windows draw a surface (wire, hidden
// lines, shaded by side, shaded by height), their names as kept in the
// windows' settings, and the run options (or figure settings) each sets.
//
// Bad input: a name that is none of the four reads as nullopt. Never throws.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "plot/figure_settings.h"
#include "plot/run_options.h"

namespace parsurf {

enum class SurfaceStyle { kWire, kHiddenLines, kShadedSides, kShadedHeight };
inline constexpr std::size_t kSurfaceStyleCount = 4;

// "wire", "hidden", "sides", "height".
std::string_view SurfaceStyleName(SurfaceStyle style);
std::optional<SurfaceStyle> SurfaceStyleNamed(std::string_view name);

// Sets hideHiddenLines and shading for the style; the rest stays.
void ApplySurfaceStyle(RunOptions& options, SurfaceStyle style);
// Sets hidden and shading for the style; the rest stays.
void ApplySurfaceStyle(FigureSettings& settings, SurfaceStyle style);

// The style that the settings draw: shaded as they shade, else hidden lines
// when they hide them, else wire.
SurfaceStyle SurfaceStyleOf(const FigureSettings& settings);

// The style after this one, back to wire after the last.
SurfaceStyle NextSurfaceStyle(SurfaceStyle style);

}  // namespace parsurf
