// The options with a fixed number of values, taken before CLI11.
#include "app/value_options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace parsurf {
namespace {

// A small table of the test's own: each option's name, its number of values and their names as the
// error message shows them.
const std::vector<ValueOption> kOptions = {
    {"--x", 1, "EXPR"}, {"--r", 2, "FROM TO"}, {"--window", 4, "LEFT RIGHT BOTTOM TOP"}};

using Values = std::map<std::string, std::vector<std::string>, std::less<>>;

// What belongs to the table's options goes into `values`; everything else stays in `rest` in the
// order typed, for the parser that comes after. --curves is not in the table, so it is passed on.
// Names must match in full: --rx is not --r with something attached. From `--` on nothing is
// taken, and the `--` itself is passed on too.
TEST(TakeValueOptions, KeepsEveryTextAsTyped) {
  const struct {
    std::vector<std::string> args;
    Values values;
    std::vector<std::string> rest;
  } cases[] = {
      {{"--r", "0", "-.5"}, {{"--r", {"0", "-.5"}}}, {}},
      {{"--r", " -0.6", ""}, {{"--r", {" -0.6", ""}}}, {}},
      {{"--window", "-8.0", "8", "-5e0", "+5", "--curves"},
       {{"--window", {"-8.0", "8", "-5e0", "+5"}}},
       {"--curves"}},
      {{"--x", "-r^2", "--output", "a.png"}, {{"--x", {"-r^2"}}}, {"--output", "a.png"}},
      {{"--x", "-"}, {{"--x", {"-"}}}, {}},
      {{"--r=-1", "1"}, {{"--r", {"-1", "1"}}}, {}},
      {{"--x=--r"}, {{"--x", {"--r"}}}, {}},  // the "=" form takes any first value
      {{"--x="}, {{"--x", {""}}}, {}},
      {{"--r", "1", "2", "--r", "3", "4"}, {{"--r", {"3", "4"}}}, {}},   // the last one holds
      {{"--rx", "1", "--r-", "2"}, {}, {"--rx", "1", "--r-", "2"}},      // other options
      {{"a", "--", "--r", "1", "2"}, {}, {"a", "--", "--r", "1", "2"}},  // "--" ends them
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const TakenOptions taken = TakeValueOptions(c.args, kOptions);
    EXPECT_EQ(taken.error, "");
    EXPECT_EQ(taken.values, c.values);
    EXPECT_EQ(taken.rest, c.rest);
  }
}

// The count given includes a value attached with "=": `--r=1 --curves` has one, and --curves ends
// the search for the second. A single value is worded "1 value", without the plural.
TEST(TakeValueOptions, TooFewValuesNameTheOptionAndItsCount) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--window", "1", "2", "3"}, "--window takes 4 values (LEFT RIGHT BOTTOM TOP), 3 given"},
      {{"--r", "1"}, "--r takes 2 values (FROM TO), 1 given"},
      {{"--r", "--output", "x.png"}, "--r takes 2 values (FROM TO), 0 given"},
      {{"--r=1", "--curves"}, "--r takes 2 values (FROM TO), 1 given"},
      {{"--x"}, "--x takes 1 value (EXPR), 0 given"},
      {{"--x", "--"}, "--x takes 1 value (EXPR), 0 given"},
  };
  // Only the error is compared, so these cases say nothing about `values` and `rest` after a
  // failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(TakeValueOptions(c.args, kOptions).error, c.error);
  }
}

}  // namespace
}  // namespace parsurf
