// The windows are built: they open.
#include "app/windows_entry.h"
#include "ui/run_windows.h"

namespace parsurf {

int OpenWindows(int argc, char** argv, std::optional<bool> english) {
  return RunWindows(argc, argv, english);
}

}  // namespace parsurf
