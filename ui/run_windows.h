// RunWindows: starts parsurf's two windows and runs the event loop.
//
// Returns the program's exit code. Where no display can be opened it prints
// one line saying so (pointing to `parsurf render`) and returns 1 instead of
// letting the platform abort.
#pragma once

namespace parsurf {

int RunWindows(int argc, char** argv);

}  // namespace parsurf
