// Writing a canvas to a picture file: PNG, or binary PPM (P6).
//
// The format follows the file name's extension, ".png" or ".ppm" in any
// case; ImageFormatFor gives nullopt for any other name. WriteImageFile
// writes every pixel of the canvas (padding bytes are never read) and
// returns false when the file cannot be written; it never throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/canvas.h"

namespace parsurf {

enum class ImageFormat { kPng, kPpm };

std::optional<ImageFormat> ImageFormatFor(std::string_view path);

bool WriteImageFile(const Canvas& canvas, const std::string& path, ImageFormat format);

}  // namespace parsurf
