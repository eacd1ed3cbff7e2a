// OpenWindows: the windows as the parsurf executable starts them.
//
// In a build with the windows it runs them with every argument (Qt reads its
// own options) and returns their exit code. In a build without them
// (PARSURF_BUILD_UI=OFF) it prints one line saying so and returns 1.
#pragma once

namespace parsurf {

int OpenWindows(int argc, char** argv);

}  // namespace parsurf
