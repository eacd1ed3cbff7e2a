// The small pure parts of the windows: the fault box's text, and whether a
// display can be opened.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "ui/display_check.h"
#include "ui/message_boxes.h"

namespace parsurf {
namespace {

TEST(FaultText, AddsFullStopAfterCharactersSortingAfterPoint) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"Floating point division by zero", "Floating point division by zero."},
      {"Invalid floating point operation", "Invalid floating point operation."},
      {"Done.", "Done."},
      {"Ends with a dash -", "Ends with a dash -"},  // '-' sorts before '.'
      {"Ends with a bang!", "Ends with a bang!"},
      {"a/", "a/."},  // '/' sorts after '.'
      {"7", "7."},
      {"D\xC4\x9Bl\xC3\xAD", "D\xC4\x9Bl\xC3\xAD."},  // non-ASCII last character
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FaultText(c.text), c.shown);
  }
}

TEST(CanOpenDisplay, TrustsNamedPlatformsAndTestsTheXServer) {
  // A display number no X server here listens on.
  const std::string unreachable = ":4093";
  const struct {
    DisplayEnvironment environment;
    bool expected;
  } cases[] = {
      {{"", "", ""}, false},
      {{"offscreen", "", ""}, true},
      {{"vnc:size=600x500", "", ""}, true},
      {{"", unreachable, ""}, false},
      {{"xcb", unreachable, ""}, false},
      {{"xcb:nograb", unreachable, "wayland-0"}, false},  // xcb was asked for
      {{"", unreachable, "wayland-0"}, true},             // Qt may pick Wayland
      {{"", "", "wayland-0"}, true},
      {{"", "not a display", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment.platform + " | " + c.environment.display + " | " +
                 c.environment.waylandDisplay);
    EXPECT_EQ(CanOpenDisplay(c.environment), c.expected);
  }
}

TEST(ReadDisplayEnvironment, PlatformArgumentWins) {
  char program[] = "parsurf";
  char option[] = "-platform";
  char value[] = "offscreen";
  char* argv[] = {program, option, value, nullptr};
  EXPECT_EQ(ReadDisplayEnvironment(3, argv).platform, "offscreen");
}

}  // namespace
}  // namespace parsurf
