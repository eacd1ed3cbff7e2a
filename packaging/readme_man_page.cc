#include "packaging/readme_man_page.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>

#include "packaging/ascii_fallbacks.h"
#include "packaging/markdown_roff.h"

namespace parsurf::man {
namespace {

using Lines = std::vector<std::string>;

bool IsTitleLine(const std::string& line) {
  // "### " lines do not match, so subsections stay in the body of their section.
  return line.starts_with("# ") || line.starts_with("## ");
}

// The lines after the line `heading` up to the next "# " or "## " title;
// nullopt when no line is `heading`.
std::optional<Lines> LinesUnder(const Lines& readme, const std::string& heading) {
  const auto start = std::find(readme.begin(), readme.end(), heading);
  if (start == readme.end()) return std::nullopt;
  // The search starts after the heading, which is itself a title line and would end the range at
  // once.
  const auto end = std::find_if(std::next(start), readme.end(), IsTitleLine);
  return Lines(std::next(start), end);
}

bool IsCodeLine(const std::string& line) {
  return line.starts_with("    ");
}

// Takes the first code block (lines indented by four after a blank line)
// out of body; nullopt when there is none.
std::optional<Lines> TakeFirstCodeBlock(Lines& body) {
  for (std::size_t i = 0; i < body.size(); ++i) {
    // The first body line counts as following a blank one, because the heading stands before it.
    // Indented lines right after text belong to that paragraph.
    const bool afterBlank = i == 0 || body[i - 1].find_first_not_of(' ') == std::string::npos;
    if (!afterBlank || !IsCodeLine(body[i])) continue;
    std::size_t end = i;
    while (end < body.size() && IsCodeLine(body[end])) ++end;
    Lines code;
    // IsCodeLine has checked the four leading spaces, so substr(4) stays within the line.
    for (std::size_t k = i; k < end; ++k) code.push_back(body[k].substr(4));
    body.erase(body.begin() + static_cast<std::ptrdiff_t>(i),
               body.begin() + static_cast<std::ptrdiff_t>(end));
    return code;
  }
  return std::nullopt;
}

std::string Upper(std::string text) {
  // toupper needs a value in the unsigned char range; a plain char may be negative.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

std::optional<std::string> ManPageFromReadme(const Lines& readme, const ManPageHeader& header,
                                             const Lines& sections, std::string& error) {
  if (sections.empty()) {
    error = "no README section asked for";
    return std::nullopt;
  }
  std::vector<Lines> bodies;
  for (const std::string& title : sections) {
    std::optional<Lines> body = LinesUnder(readme, "## " + title);
    if (!body) {
      error = "README has no section '## " + title + "'";
      return std::nullopt;
    }
    bodies.push_back(std::move(*body));
  }
  const std::optional<Lines> synopsis = TakeFirstCodeBlock(bodies.front());
  if (!synopsis) {
    error = "README section '## " + sections.front() + "' has no code block for the synopsis";
    return std::nullopt;
  }
  const std::string program = EscapeRoff(header.program);
  std::string page = ".TH " + Upper(program) + " 1 \"\" \"" + program + " " +
                     EscapeRoff(header.version) + "\" \"User Commands\"\n";
  // Neither hyphenated nor justified: commands and file names stay whole and
  // their spaces single.
  page += ".nh\n.ad l\n";
  std::string text = ".SH NAME\n" + program + " \\- " + EscapeRoff(header.summary) + "\n";
  text += ".SH SYNOPSIS\n.nf\n";
  for (const std::string& line : *synopsis) text += EscapeRoff(line) + "\n";
  text += ".fi\n.SH DESCRIPTION\n";
  const auto intro = std::find_if(readme.begin(), readme.end(),
                                  [](const std::string& line) { return line.starts_with("# "); });
  if (intro != readme.end()) text += MarkdownToRoff(*LinesUnder(readme, *intro));
  text += MarkdownToRoff(bodies.front());
  for (std::size_t i = 1; i < sections.size(); ++i) {
    Lines section{"## " + sections[i]};
    section.insert(section.end(), bodies[i].begin(), bodies[i].end());
    text += MarkdownToRoff(section);
  }
  // Where the terminal lacks a letter such as ě, its plain letter stands in.
  return page + AsciiFallbacks(text) + text;
}

}  // namespace parsurf::man
