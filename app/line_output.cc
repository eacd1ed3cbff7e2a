/*
 * Writes lines to a C stream and keeps the errno of the first failure in error_, from which Finish
 * makes a Failure and ExitAfterOutput an exit code.
 */
#include "app/line_output.h"

#include <cerrno>
#include <system_error>

#include "app/commands.h"

namespace parsurf {

void LineOutput::Failed() {
  // A stream error without errno is still a failure.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void LineOutput::Line(std::string_view text) {
  if (error_ != 0) return;
  // Cleared first, so that a value left by an earlier call is not taken for this write's reason.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size() ||
      std::fputc('\n', stream_) == EOF) {
    Failed();
  }
}

Status LineOutput::Finish() {
  if (error_ == 0) {
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) Failed();
  }
  if (error_ == 0) return Ok();
  return Failure{
      FailureKind::kOutput, "standard output", {}, std::generic_category().message(error_), {}};
}

int ExitAfterOutput(const Status& output) {
  if (output) return kExitOk;
  std::fprintf(stderr, "parsurf: cannot write %s\n", FailureText(output.failure()).c_str());
  return kExitFailure;
}

}  // namespace parsurf
