// Lines written to standard output by a command, and whether they got there.
//
// A command prints its result through a LineOutput and asks Finish() at its
// end: the lines are flushed and a failure at any point (a full disk, a
// closed pipe) is reported with the system's reason. The command line ignores
// SIGPIPE, so a reader that went away shows up here as "Broken pipe" instead
// of ending the process before a picture is written. Never throws.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "plot/failure.h"

namespace parsurf {

class LineOutput {
 public:
  explicit LineOutput(std::FILE* stream) : stream_(stream) {}

  // Writes the text and a line end. After a failure, later lines are dropped.
  void Line(std::string_view text);

  // Flushes the stream. Ok() when every line was written; otherwise a
  // failure of standard output with the reason the first failure gave,
  // such as "No space left on device".
  Status Finish();

 private:
  void Failed();

  std::FILE* stream_;
  int error_ = 0;
};

// kExitOk after an output that got there; otherwise prints "parsurf: cannot
// write standard output: REASON" and gives kExitFailure.
int ExitAfterOutput(const Status& output);

}  // namespace parsurf
