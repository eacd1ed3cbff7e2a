// Standard output that fails: a full disk, a reader that went away.
#include "app/line_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace parsurf {
namespace {

// The short text waits in stdio's buffer, so the write to /dev/full fails only when Finish
// flushes; Finish must run before fclose to report it.
TEST(LineOutput, ReportsAFullDiskAtTheLatestWhenFlushed) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  LineOutput out(full);
  out.Line("3");
  const Status finished = out.Finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(FailureText(finished.failure()), "standard output: No space left on device");
  std::fclose(full);
}

TEST(LineOutput, ReportsAClosedPipeAndDropsLaterLines) {
  // Without this, writing to a pipe that has no reader would end the test process.
  std::signal(SIGPIPE, SIG_IGN);  // as the command line does
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  std::FILE* stream = fdopen(ends[1], "w");
  ASSERT_NE(stream, nullptr);
  setvbuf(stream, nullptr, _IONBF, 0);  // each line is written at once
  LineOutput out(stream);
  out.Line("r 40");
  // Sent after the first write has failed; Finish must still give that failure's reason.
  out.Line("r 40");
  const Status finished = out.Finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.failure().reason, "Broken pipe");
  std::fclose(stream);
}

TEST(LineOutput, WritesEachLineWithItsEnd) {
  // The 7 bytes expected fit well within the 32, and the zeros behind them end the string read
  // below.
  char buffer[32] = {};
  std::FILE* stream = fmemopen(buffer, sizeof buffer, "w");
  ASSERT_NE(stream, nullptr);
  LineOutput out(stream);
  out.Line("R");
  out.Line("");
  out.Line("NEG");
  EXPECT_TRUE(out.Finish());
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer), "R\n\nNEG\n");
}

}  // namespace
}  // namespace parsurf
