// Picture files: a canvas written as PNG or as binary PPM (P6), whole or not
// at all.
//
// ImageFormatFor picks the format from the file name's extension, ".png" or
// ".ppm" in any case, and gives nullopt for any other name.
//
// WriteImageFile encodes every pixel of the canvas in memory (padding bytes
// are never read; a PNG is 8-bit RGB, unfiltered, at zlib's fastest level,
// and states 100 dots per inch, whatever the screen), writes the bytes to a
// temporary file in the target's folder and renames it over the target only once all of them are
// written and flushed to disk. It returns Ok() on success. On any failure the target is
// left as it was, no temporary file remains, and the failure (plot/failure.h) names the file and
// gives the reason as the system states it
// ("No space left on device", "Permission denied", "Is a directory"). A target that exists but is
// not a regular file (a device, a named pipe) cannot be replaced: it is written in place, or
// refused (see NonRegularFiles in io/whole_file.h). The path is in the system's encoding, as
// program arguments are. A set `stop` (io/whole_file.h) ends the encoding
// and the writing early: nothing is written and the failure is
// StoppedWriting's. Never throws (except std::bad_alloc).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/whole_file.h"
#include "render/canvas.h"

namespace parsurf {

enum class ImageFormat { kPng, kPpm };

std::optional<ImageFormat> ImageFormatFor(std::string_view path);

[[nodiscard]] Status WriteImageFile(const Canvas& canvas, const std::string& path,
                                    ImageFormat format,
                                    NonRegularFiles special = NonRegularFiles::kUse,
                                    const StopRequest* stop = nullptr);

}  // namespace parsurf
