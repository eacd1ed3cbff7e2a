// Whether the windows can be opened, asked before Qt starts.
//
// Qt aborts the process when no platform can be initialised; asking first
// lets parsurf print one line instead. Two questions, in this order:
//   - A platform named by QT_QPA_PLATFORM or by "-platform" must have a
//     plugin: PlatformAvailable. Qt tries the names of a list ("wayland;xcb",
//     each maybe with ":options") in turn, so one of them is enough.
//   - A platform other than xcb (offscreen, minimal, wayland, vnc...) is then
//     left to Qt. Otherwise the X server named by DISPLAY or "-display" must
//     accept a connection, or a Wayland display must be named:
//     CanOpenDisplay.
// Nothing here throws or starts Qt's platform.
#pragma once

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

// True when no platform is named, or when one of the names asked for is
// among `available` (compared without regard to case, as Qt does).
bool PlatformAvailable(std::string_view platform, std::span<const std::string> available);

bool CanOpenDisplay(const DisplayEnvironment& environment);

// The line printed when no display can be opened.
inline constexpr std::string_view kNoDisplayMessage =
    "parsurf: no display can be opened (DISPLAY is not set or its X server cannot be "
    "reached); use `parsurf render --output picture.png` to draw the surface without windows.";

// The line printed when Qt has no plugin for the platform asked for.
std::string NoPlatformMessage(std::string_view platform, std::span<const std::string> available);

}  // namespace parsurf
