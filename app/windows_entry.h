// OpenWindows: the windows as the parsurf executable starts them.
//
// In a build with the windows it runs them with the arguments given (Qt
// reads its own options) and returns their exit code; `english`, when set,
// checks or unchecks their "Messages in English" item before they open. In
// a build without them (PARSURF_BUILD_UI=OFF) it prints one line saying so
// and returns 1.
#pragma once

#include <optional>

namespace parsurf {

int OpenWindows(int argc, char** argv, std::optional<bool> english);

}  // namespace parsurf
