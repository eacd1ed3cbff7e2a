// Turns the Markdown that README.md uses into man(7) roff, for the manual
// page that the build makes from the README.
//
// The Markdown it knows: "##" and "###" headings, paragraphs, "- " list
// items with their lines indented by two, tables ("| a | b |", a separator
// row under the header), code blocks indented by four, `code` and **bold**.
// Anything else is kept as plain text: no input is refused. Each table row
// becomes a tagged paragraph (.TP): the first cell is the tag, the second
// its text, and any further cell follows on its own line after its column's
// header ("Example: ..."). Characters that roff would read as requests or
// typeset otherwise (a leading "." or "'", "\", "-", "'", "`", "^", "~")
// are escaped, so the page shows exactly the characters of the README.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parsurf::man {

// One line of text with its `code` spans and **bold** set in bold.
std::string InlineRoff(std::string_view text);

// The characters of text escaped for roff, with no font changes.
std::string EscapeRoff(std::string_view text);

// Markdown lines as roff requests and text lines, each ending in "\n".
std::string MarkdownToRoff(const std::vector<std::string>& lines);

}  // namespace parsurf::man
