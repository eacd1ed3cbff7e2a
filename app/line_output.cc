/*
 * Writes lines to a C stream and keeps only the first error number, which makes every later Line
 * return at once and becomes the text that Finish gives back.
 */
#include "app/line_output.h"

#include <cerrno>
#include <system_error>

namespace parsurf {

void LineOutput::Failed() {
  // A stream error without errno is still a failure.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void LineOutput::Line(std::string_view text) {
  if (error_ != 0) return;
  // Cleared first, so that Failed cannot pick up a stale errno left by some earlier call.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size() ||
      std::fputc('\n', stream_) == EOF) {
    Failed();
  }
}

std::string LineOutput::Finish() {
  if (error_ == 0) {
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) Failed();
  }
  return error_ == 0 ? std::string() : std::generic_category().message(error_);
}

}  // namespace parsurf
