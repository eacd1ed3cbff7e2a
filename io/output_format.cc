/*
 * Finds the output format by comparing the end of a path with a table of extensions.
 */
#include "io/output_format.h"

#include <cctype>
#include <cstddef>

namespace parsurf {
namespace {

// Only the text is lowered, so the suffix must be given in lower case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  // Also keeps the unsigned subtraction below from wrapping round.
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<OutputFormat> OutputFormatFor(std::string_view path) {
  constexpr struct {
    std::string_view extension;
    OutputFormat format;
  } kFormats[] = {{".png", OutputFormat::kPng},
                  {".ppm", OutputFormat::kPpm},
                  {".svg", OutputFormat::kSvg},
                  {".pdf", OutputFormat::kPdf},
                  {".obj", OutputFormat::kObj}};
  // No extension here ends with another, so the table's order does not affect the result.
  for (const auto& known : kFormats) {
    if (EndsWithIgnoringCase(path, known.extension)) return known.format;
  }
  return std::nullopt;
}

}  // namespace parsurf
