// The kinds of file a picture of a surface can be written as, by the file
// name's extension in any case: ".png", ".ppm" (raster), ".svg", ".pdf"
// (vector) and ".obj" (the evaluated grid as a mesh). Any other name gives
// nullopt. Never throws.
#pragma once

#include <optional>
#include <string_view>

namespace parsurf {

enum class OutputFormat { kPng, kPpm, kSvg, kPdf, kObj };

std::optional<OutputFormat> OutputFormatFor(std::string_view path);

// The extensions that name a format, for a message about any other name.
inline constexpr std::string_view kOutputFormatNames = ".png, .ppm, .svg, .pdf or .obj";

}  // namespace parsurf
