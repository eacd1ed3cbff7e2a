// RunWindows: starts parsurf's two windows and runs the event loop.
//
// Returns the program's exit code. Qt reads its own options from the
// arguments ("-platform offscreen", "-style fusion"). The kept choices are
// first made safe to read (ui/kept_settings.h); `english`, when set, then
// checks or unchecks "Messages in English" as the item does (the choice is
// kept). Where Qt has no plugin
// for the platform asked for, or no display can be opened, it prints one
// line saying so (pointing to `parsurf render`) and returns 1 instead of
// letting the platform abort. Once the event loop has ended it calls
// EndWindows.
#pragma once

#include <optional>

namespace parsurf {

class TControl_Panel;

int RunWindows(int argc, char** argv, std::optional<bool> english = std::nullopt);

// What the program does once its event loop has ended with `status`: waits
// a few hundred milliseconds at most for the panel's picture saves to stop
// and returns `status`, or else ends the process at once with it
// (std::_Exit), leaving the saves' files as they were.
int EndWindows(TControl_Panel& panel, int status);

// Sets what the windows expect of the application object: its name
// ("parsurf", the fault box's title) and that closing the last window does not
// end it by itself. Call once the QApplication exists.
void ConfigureApplication();

}  // namespace parsurf
