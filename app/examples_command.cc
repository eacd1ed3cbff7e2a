// The examples command: the built-in surfaces, one a line.
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "io/examples.h"

namespace parsurf {

int ExamplesCommand() {
  LineOutput out(stdout);
  for (const Example& example : ListExamples()) {
    std::string line = example.name;
    // Descriptions line up at column 11, with at least two spaces before them: a name of 6
    // characters is padded to 11, one of 12 to 14.
    line.resize(std::max<std::size_t>(line.size() + 2, 11), ' ');
    out.Line(line + example.description);
  }
  // The lines count as printed only once Finish reports no failure.
  const std::string failure = out.Finish();
  if (failure.empty()) return kExitOk;
  std::fprintf(stderr, "parsurf: cannot write standard output: %s\n", failure.c_str());
  return kExitFailure;
}

}  // namespace parsurf
