// The manual page parsurf(1), made from README.md so that every fact of the
// command line is written once, in the README.
//
// The page: NAME (the program and its one-line summary), SYNOPSIS (the
// first code block of the first section asked for, taken out of that
// section), DESCRIPTION (the README's opening paragraphs, then the rest of
// that section), then each further section under its own title in capitals.
// Before NAME, the stand-ins of its letters beyond ASCII (ascii_fallbacks.h).
// A section that the README lacks, or a first section without a code block,
// gives nullopt and an error that names it, so the build fails instead of
// installing a page with a part missing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace parsurf::man {

struct ManPageHeader {
  std::string program;  // "parsurf"
  std::string version;  // "1.0.0"
  std::string summary;  // "draws a parametric surface as a wire mesh"
};

// readme: the README's lines; sections: titles of "## " sections, in the
// order the page shows them.
std::optional<std::string> ManPageFromReadme(const std::vector<std::string>& readme,
                                             const ManPageHeader& header,
                                             const std::vector<std::string>& sections,
                                             std::string& error);

}  // namespace parsurf::man
