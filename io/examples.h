// The example surfaces built into parsurf: classic surfaces, each with a
// view and a window that frame it, kept as surface files in examples/ and
// embedded in the program, so they are there wherever it runs.
//
// ListExamples gives them in a fixed order (the torus, the control panel's
// defaults, first). LoadExample reads one's texts (of an example of several
// surfaces, the first one's) by its name, in any case, through the surface
// file loader, LoadExampleDocument the whole file; an unknown name gives a failure that lists
// the names (plot/failure.h). Never throws (except std::bad_alloc).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/surface_file.h"
#include "plot/failure.h"
#include "plot/panel_texts.h"

namespace parsurf {

struct Example {
  std::string name;         // "klein", as `--example` takes it
  std::string description;  // one line
};

std::vector<Example> ListExamples();

Result<PanelTexts> LoadExample(std::string_view name);
// The whole example: its scene (an example may hold several surfaces) and
// its settings, as --example starts from it.
Result<SurfaceDocument> LoadExampleDocument(std::string_view name);

}  // namespace parsurf
