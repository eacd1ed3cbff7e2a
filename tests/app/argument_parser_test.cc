// The command line's parser on the real option tables of render and eval.
#include "app/argument_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace parsurf {
namespace {

using Values = std::map<std::string, std::vector<std::string>, std::less<>>;

// The arguments leave out the program's and the command's names. CommandNamed's result is
// dereferenced unchecked, so the command must be one the table holds.
ParseOutcome Parse(std::string_view command, const std::vector<std::string>& args) {
  return ParseArguments(args, *CommandNamed(command));
}

// The whole map is compared, so an option too many fails like a missing one. An option without
// values, such as --curves, has an empty list, unlike --x=, which gives one empty string.
TEST(ParseArguments, KeepsEveryValueAsTyped) {
  const struct {
    std::vector<std::string> args;
    Values values;
  } cases[] = {
      {{"--r", "0", "-.5"}, {{"--r", {"0", "-.5"}}}},
      {{"--r", " -0.6", ""}, {{"--r", {" -0.6", ""}}}},
      {{"--window", "-8.0", "8", "-5e0", "+5", "--curves"},
       {{"--window", {"-8.0", "8", "-5e0", "+5"}}, {"--curves", {}}}},
      {{"--x", "-r^2", "--hidden"}, {{"--x", {"-r^2"}}, {"--hidden", {}}}},
      {{"--x", "-"}, {{"--x", {"-"}}}},
      {{"--r=-1", "1"}, {{"--r", {"-1", "1"}}}},
      {{"--x=--r"}, {{"--x", {"--r"}}}},  // the "=" form takes any first value
      {{"--x="}, {{"--x", {""}}}},
      {{"--r", "1", "2", "--r", "3", "4"}, {{"--r", {"3", "4"}}}},  // the last one holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    // render is refused without --output. Put last, it also ends the value list before it: --r 0
    // -.5 becomes --r 0 -.5 --output a.png, and --r must stop at two values.
    args.insert(args.end(), {"--output", "a.png"});
    Values expected = c.values;
    expected["--output"] = {"a.png"};
    const ParseOutcome outcome = Parse("render", args);
    EXPECT_TRUE(outcome.usage);
    EXPECT_FALSE(outcome.help);
    EXPECT_EQ(outcome.parsed.given, expected);
  }
}

// Each row gives the one message expected, even where more is wrong: --window 1 2 3 also lacks
// --output, yet the value count is what gets reported. An empty error marks arguments that must be
// accepted, as with eval -- --r.
TEST(ParseArguments, NamesWhatCannotBeUsed) {
  const struct {
    std::string_view command;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"render",
       {"--window", "1", "2", "3"},
       "--window takes 4 values (LEFT RIGHT BOTTOM TOP), 3 given"},
      {"render", {"--r", "--output", "x.png"}, "--r takes 2 values (FROM TO), 0 given"},
      {"render", {"--r=1", "--curves"}, "--r takes 2 values (FROM TO), 1 given"},
      {"render", {"--x", "--"}, "--x takes 1 value (EXPR), 0 given"},
      {"render",
       {"--bogus", "--output", "a.png"},
       "The following argument was not expected: --bogus"},
      {"render",
       {"--rx", "1", "--output", "a.png"},
       "The following argument was not expected: --rx"},
      {"render", {"--output", "a.png", "extra"}, "The following argument was not expected: extra"},
      {"render", {"--output", "a.png", "--fit=1"}, "--fit takes no value"},
      {"render", {"--curves"}, "--output is required"},
      {"view", {"--output", "a.png"}, "The following argument was not expected: --output"},
      {"eval", {}, "EXPR is required"},
      {"eval", {"--", "--r"}, ""},
      {"eval", {"r", "-x"}, "Give exactly one EXPR"},
      {"eval", {"r", "--r"}, "--r takes 1 value (VALUE), 0 given"},
      {"compile", {"-R^2", "--r", "1"}, "The following argument was not expected: --r"},
      {"examples", {"x"}, "The following argument was not expected: x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + testing::PrintToString(c.args));
    const ParseOutcome outcome = Parse(c.command, c.args);
    EXPECT_EQ(outcome.usage ? std::string() : FailureText(outcome.usage.failure()), c.error);
  }
}

// A leading dash does not keep -R^2 or -r from being the expression, and after -- even --r is one.
// The -- itself is not taken, even at the end.
TEST(ParseArguments, TakesOnePositionalThatMayLookLikeAnOption) {
  const struct {
    std::vector<std::string> args;
    std::string positional;
  } cases[] = {
      {{"-R^2", "--r", "3"}, "-R^2"},
      {{"--r", "3", "-r"}, "-r"},
      {{"--", "--r"}, "--r"},
      {{"r", "--"}, "r"},
      {{""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ParseOutcome outcome = Parse("eval", c.args);
    // Needed beside the positional: an empty expression is accepted, while giving none is a usage
    // error, and the text alone might not tell them apart.
    EXPECT_TRUE(outcome.usage);
    EXPECT_EQ(outcome.parsed.positional, c.positional);
  }
}

// Help is found even behind an unknown option and without the required --output, but after -- a -h
// is eval's expression.
TEST(ParseArguments, HelpBeforeTheEndOfOptionsWins) {
  EXPECT_TRUE(Parse("render", {"--bogus", "--help"}).help);
  EXPECT_TRUE(Parse("render", {"-h"}).help);
  EXPECT_TRUE(ParseArguments(std::vector<std::string>{"--help", "extra"}, ProgramRow()).help);
  EXPECT_FALSE(Parse("eval", {"--", "-h"}).help);
}

// Values has three answers: the values of an option given, null for one eval has but was not
// given, and an exception for one outside eval's table.
TEST(ParseArguments, AskingForAnOptionTheCommandLacksIsAFaultOfTheProgram) {
  const ParseOutcome outcome = Parse("eval", {"r", "--r", "1"});
  EXPECT_EQ(outcome.parsed.Values("--r")->front(), "1");
  EXPECT_EQ(outcome.parsed.Values("--s"), nullptr);
  EXPECT_THROW(outcome.parsed.Values("--window"), std::logic_error);
}

// Descriptions start at column 30, counted from 0. The names of --window fill 32 characters, so
// its description moves to the next line, indented by 30. The --fit and --output entries have no
// line end and check only how their lines begin.
TEST(HelpText, ListsEachOptionWithItsValuesAndTheDefaults) {
  const std::string help = HelpText(*CommandNamed("render"));
  for (const char* line :
       {"Usage: parsurf render [OPTIONS]\n",
        "  --r FROM TO                 Bounds of r (default 0 6.28)\n",
        "  --window LEFT RIGHT BOTTOM TOP\n                              The 2D window shown "
        "(default -8 8 -5 5)\n",
        "  --fit                       Fit the window", "  --output FILE REQUIRED      The file"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line << "\nnot in\n" << help;
  }
  EXPECT_EQ(HelpText(*CommandNamed("view")).find("--output"), std::string::npos);
  EXPECT_NE(HelpText(ProgramRow()).find("  examples                    List the built-in"),
            std::string::npos);
}

}  // namespace
}  // namespace parsurf
