#include "ui/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace parsurf {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// "xcb:opt;offscreen" names the platform "xcb": the first entry, without
// its options.
std::string_view FirstPlatformName(std::string_view platform) {
  return platform.substr(0, platform.find_first_of(";:"));
}

bool XServerReachable(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  // xcb_connect never returns null; a failed connection reports an error.
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

}  // namespace

DisplayEnvironment ReadDisplayEnvironment(int argc, char** argv) {
  DisplayEnvironment environment;
  environment.platform = Environment("QT_QPA_PLATFORM");
  environment.display = Environment("DISPLAY");
  environment.waylandDisplay = Environment("WAYLAND_DISPLAY");
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform") environment.platform = argv[i + 1];
  }
  return environment;
}

bool CanOpenDisplay(const DisplayEnvironment& environment) {
  const std::string_view platform = FirstPlatformName(environment.platform);
  if (!platform.empty() && platform != "xcb") return true;
  if (!environment.display.empty() && XServerReachable(environment.display)) return true;
  // Qt picks Wayland itself only when no platform is named.
  return platform.empty() && !environment.waylandDisplay.empty();
}

}  // namespace parsurf
