// Where the windows keep their choices between sessions (QSettings), made
// safe before any of them is read.
//
// QSettings opens every file it reads as it is made, and reads it to its
// end: a named pipe there blocks the windows' start for ever, a device such
// as /dev/zero never ends. GuardKeptSettings looks (with stat, never opening
// anything) at each file the application's QSettings would read: its own
// file and the organisation's in the user's configuration folder and in each
// folder of XDG_CONFIG_DIRS, and the lock file written beside the first.
// When each is a regular file (a symbolic link is followed) or does not
// exist, nothing changes. Otherwise (a named pipe, a device, a folder, a
// socket, a path that cannot be looked at) the choices of this session go to
// a fresh folder of their own, removed at the end: the windows start with
// the defaults, nothing is read from or written to those paths, and one line
// on standard error names the first such path and why. Never throws (except
// std::bad_alloc).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace parsurf {

// The files QSettings reads for the application, the one it writes first,
// then its lock file. Needs the application's names (ConfigureApplication).
std::vector<std::string> KeptSettingsFiles();

// Why `path` cannot hold kept settings ("is a named pipe, not a regular
// file"), or nullopt when it is a regular file or does not exist.
std::optional<std::string> SettingsPathRefusal(const std::string& path);

// Call once the application's names are set and before any QSettings is
// made; returns whether the settings are kept.
bool GuardKeptSettings();

}  // namespace parsurf
