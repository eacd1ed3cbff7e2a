// Which arguments open the windows.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parsurf {
namespace {

TEST(OpensWindows, DecidesByTheFirstArgumentAfterTheLanguage) {
  const struct {
    std::vector<std::string> args;
    bool windows;
  } cases[] = {
      {{}, true},
      {{"-platform", "offscreen"}, true},
      {{"-display", ":1"}, true},
      {{"-style=fusion"}, true},
      {{"-reverse", "render"}, true},
      {{"render", "-platform", "offscreen"}, false},
      {{"eval", "1"}, false},
      {{"bogus"}, false},
      {{"--platform", "offscreen"}, false},  // double dashes belong to the command line
      {{"-h"}, false},
      {{"-platformx"}, false},
      {{"-"}, false},
      // --lang options before the first argument are passed over.
      {{"--lang", "en"}, true},
      {{"--lang=en", "--lang", "cs", "-style", "fusion"}, true},
      {{"--lang", "de"}, true},  // refused by StartWindows, before the windows
      {{"--lang", "en", "eval", "1"}, false},
      {{"--lang"}, false},
      {{"--lang", "--version"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    std::vector<char*> argv = {const_cast<char*>("parsurf")};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(OpensWindows(static_cast<int>(args.size()) + 1, argv.data()), c.windows);
  }
}

}  // namespace
}  // namespace parsurf
