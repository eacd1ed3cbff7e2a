// Whether the windows can be opened, asked before Qt starts.
//
// Qt aborts the process when no platform can be initialised; asking first
// lets parsurf print one line instead. A platform named by QT_QPA_PLATFORM
// or by "-platform" other than xcb (offscreen, wayland, vnc...) is left to
// Qt. Otherwise the X server named by DISPLAY must accept a connection, or a
// Wayland display must be named. Never throws.
#pragma once

#include <string>
#include <string_view>

namespace parsurf {

struct DisplayEnvironment {
  std::string platform;        // QT_QPA_PLATFORM or the "-platform" argument, may be empty
  std::string display;         // DISPLAY, may be empty
  std::string waylandDisplay;  // WAYLAND_DISPLAY, may be empty
};

// Reads the environment and the arguments (a later "-platform" wins over
// QT_QPA_PLATFORM, as in Qt).
DisplayEnvironment ReadDisplayEnvironment(int argc, char** argv);

bool CanOpenDisplay(const DisplayEnvironment& environment);

// The line printed when no display can be opened.
inline constexpr std::string_view kNoDisplayMessage =
    "parsurf: no display can be opened (DISPLAY is not set or its X server cannot be "
    "reached); use `parsurf render --output picture.png` to draw the surface without windows.";

}  // namespace parsurf
