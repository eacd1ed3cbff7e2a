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
    line.resize(std::max<std::size_t>(line.size() + 2, 11), ' ');
    out.Line(line + example.description);
  }
  return ExitAfterOutput(out.Finish());
}

}  // namespace parsurf
