// A build without the windows: the command line only.
#include <cstdio>

#include "app/windows_entry.h"

namespace parsurf {

int OpenWindows(int, char**, std::optional<bool>) {
  std::fputs(
      "parsurf: the windows are not built into this program (PARSURF_BUILD_UI=OFF); use "
      "`parsurf render --output picture.png` to draw the surface without them.\n",
      stderr);
  return 1;
}

}  // namespace parsurf
