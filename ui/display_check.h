// Whether the windows can be opened, asked before Qt starts.
//
// Qt aborts the process when no platform can be initialised; asking first
// lets parsurf print one line instead. QT_QPA_PLATFORM or "-platform" may
// name a list of platforms ("wayland;xcb", each maybe with ":options"), which
// Qt tries in turn until one starts. Two questions, in this order:
//   - Which of the platforms named have a plugin: AvailablePlatformList. When
//     none of them has, the windows cannot open.
//   - Whether one of those can start: CanOpenDisplay. A platform other than
//     xcb (offscreen, minimal, wayland, vnc...) is left to Qt; xcb needs the
//     X server named by DISPLAY or "-display" to accept a connection. With
//     no platform named, an X server or a Wayland display will do.
// Nothing here throws or starts Qt's platform.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parsurf {

struct DisplayEnvironment {
  std::string platform;        // QT_QPA_PLATFORM or the "-platform" argument, may be empty
  std::string display;         // DISPLAY or the "-display" argument, may be empty
  std::string waylandDisplay;  // WAYLAND_DISPLAY, may be empty
};

// Reads the environment and the arguments (an argument wins over the
// environment variable, as in Qt).
DisplayEnvironment ReadDisplayEnvironment(int argc, char** argv);

// QT_QPA_PLATFORM_PLUGIN_PATH, or the "-platformpluginpath" argument; may be
// empty.
std::string ReadPlatformPluginPath(int argc, char** argv);

// The platforms Qt can load here, in lower case: the keys of the plugins in
// the "platforms" folder of each of Qt's plugin paths (QT_PLUGIN_PATH
// included), in the platform plugin path (folders separated by ":"), and of
// the plugins linked in. Reads the plugins' metadata without loading them.
std::vector<std::string> AvailablePlatforms(std::string_view platformPluginPath);

// The entries of the platform list whose name is among `available`
// (compared without regard to case, as Qt does), in their order and with
// their options; empty when no platform is named; nullopt when platforms are
// named but none of them is available.
std::optional<std::string> AvailablePlatformList(std::string_view platform,
                                                 std::span<const std::string> available);

bool CanOpenDisplay(const DisplayEnvironment& environment);

// The line printed when no display can be opened.
inline constexpr std::string_view kNoDisplayMessage =
    "parsurf: no display can be opened (DISPLAY is not set or its X server cannot be "
    "reached); use `parsurf render --output picture.png` to draw the surface without windows.";

// The line printed when Qt has no plugin for the platform asked for.
std::string NoPlatformMessage(std::string_view platform, std::span<const std::string> available);

}  // namespace parsurf
