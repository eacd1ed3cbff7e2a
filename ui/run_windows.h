// RunWindows: starts parsurf's two windows and runs the event loop.
//
// Returns the program's exit code. Qt reads its own options from the
// arguments ("-platform offscreen", "-style fusion"). Where Qt has no plugin
// for the platform asked for, or no display can be opened, it prints one
// line saying so (pointing to `parsurf render`) and returns 1 instead of
// letting the platform abort. Once the event loop has ended it waits a few
// hundred milliseconds at most for the picture saves in progress to stop,
// and otherwise ends the process at once (std::_Exit, with the same code).
#pragma once

namespace parsurf {

int RunWindows(int argc, char** argv);

// Sets what the windows expect of the application object: its name
// ("parsurf", the fault box's title) and that closing the last window does not
// end it by itself. Call once the QApplication exists.
void ConfigureApplication();

}  // namespace parsurf
