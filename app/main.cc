// parsurf: the two windows, or one command of the command line (eval,
// compile, render, view, examples), as the first argument decides.
#include "app/command_line.h"
#include "app/windows_entry.h"

int main(int argc, char** argv) {
  if (parsurf::OpensWindows(argc, argv)) {
    return parsurf::StartWindows(argc, argv, &parsurf::OpenWindows);
  }
  return parsurf::RunCommandLine(argc, argv);
}
