/*
 * Checks how a failure turns into the line a user reads, and how a result carries either a value
 * or such a failure. The parts of a failure stay separate until FailureText joins them, so the
 * language can be picked at that moment.
 */
#include "plot/failure.h"

#include <gtest/gtest.h>

#include <string>

#include "expr/messages.h"

namespace parsurf {
namespace {

TEST(FailureText, NamesWhatFailedAndWhyInTheLanguageAskedFor) {
  const std::string message(messages::kBadNumber);
  const std::string english(messages::InEnglish(messages::kBadNumber));
  // If both languages had the same wording, the run case below would pass even with the language
  // argument ignored.
  ASSERT_NE(message, english);
  const struct {
    Failure failure;
    std::string czech;
    std::string english;
  } cases[] = {
      {FileFailure("a.json", "line 3: unterminated string"), "a.json: line 3: unterminated string",
       "a.json: line 3: unterminated string"},
      {{FailureKind::kKey, "a.json", "steps", "needs a whole number", {}},
       "a.json: \"steps\" needs a whole number",
       "a.json: \"steps\" needs a whole number"},
      {{FailureKind::kOutput, "standard output", {}, "Broken pipe", {}},
       "standard output: Broken pipe",
       "standard output: Broken pipe"},
      {OptionFailure("--steps", "--steps needs a whole number"), "--steps needs a whole number",
       "--steps needs a whole number"},
      // A run's message is chosen where it is shown; what follows it is not.
      {{FailureKind::kRun, "EditR2", {}, ": --r TO (EditR2)", message},
       message + ": --r TO (EditR2)",
       english + ": --r TO (EditR2)"},
  };
  // Which parts appear depends on the kind: a file or key failure starts with its subject, as in
  // "a.json: ", while the option and run cases show no separate subject.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.czech);
    // Without the second argument the text is Czech.
    EXPECT_EQ(FailureText(c.failure), c.czech);
    EXPECT_EQ(FailureText(c.failure, true), c.english);
  }
}

TEST(Result, HoldsTheValueOrTheFailure) {
  const Result<int> value = 3;
  // Asserted, not expected, because the next line reads the value.
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 3);
  const Result<int> failed = FileFailure("a.png", "Permission denied");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.failure().subject, "a.png");
  EXPECT_TRUE(Ok());
}

}  // namespace
}  // namespace parsurf
