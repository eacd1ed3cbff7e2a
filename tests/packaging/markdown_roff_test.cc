#include "packaging/markdown_roff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parsurf::man {
namespace {

TEST(InlineRoff, EscapesAndSetsCodeAndBoldInBold) {
  const struct {
    const char* markdown;
    const char* roff;
  } cases[] = {
      {"plain text", "plain text"},
      // Minus signs, quotes and carets stay the characters typed.
      {"-R^2 'a' `b` ~", "\\-R\\(ha2 \\(aqa\\(aq \\fBb\\fP \\(ti"},
      {"a\\b", "a\\eb"},
      {"`--r 0 -.5`", "\\fB\\-\\-r 0 \\-.5\\fP"},
      {"**Spaces** are", "\\fBSpaces\\fR are"},
      {"**left `2^3` right**", "\\fBleft \\fB2\\(ha3\\fP right\\fR"},
      // Inside code, "**" is two characters; an unclosed code span or bold
      // is kept as text.
      {"`2**3`", "\\fB2**3\\fP"},
      {"a ` b", "a \\(ga b"},
      {"**open", "\\fBopen\\fR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markdown);
    EXPECT_EQ(InlineRoff(c.markdown), c.roff);
  }
}

TEST(MarkdownToRoff, Blocks) {
  const struct {
    std::vector<std::string> markdown;
    const char* roff;
  } cases[] = {
      {{"## The command line", "### Options of `render`"},
       ".SH \"THE COMMAND LINE\"\n.SS \"Options of \\(garender\\(ga\"\n"},
      // A paragraph is one text line; a leading "." is not a request.
      {{"one", "  two", "", ".png files"}, ".PP\none two\n.PP\n\\&.png files\n"},
      {{"- **a**: first", "  more", "- second"},
       ".IP \\(bu 2\n\\fBa\\fR: first more\n.IP \\(bu 2\nsecond\n"},
      // A code block keeps its lines, with its inner indent.
      {{"text", "", "    parsurf eval", "      --r 1", "", "after"},
       ".PP\ntext\n.PP\n.RS 4\n.nf\nparsurf eval\n  \\-\\-r 1\n.fi\n.RE\n.PP\nafter\n"},
      // A table: a tagged paragraph per row, further columns by their header.
      {{"| Option | Meaning | Example |", "|---|---|---|", "| `--fit` | fits | `render --fit` |",
        "| `--hidden` | hides | |"},
       ".TP\n\\fB\\-\\-fit\\fP\nfits\n.br\nExample: \\fBrender \\-\\-fit\\fP\n"
       ".TP\n\\fB\\-\\-hidden\\fP\nhides\n"},
      // A table inside a list item keeps the item's indent, and so does the
      // paragraph after it.
      {{"- Operators:", "", "  | Level | Ops |", "  |---|---|", "  | 1 | `+` |", "", "  A sign"},
       ".IP \\(bu 2\nOperators:\n.RS\n.TP\n1\n\\fB+\\fP\n.RE\n.IP \"\" 2\nA sign\n"},
      // A "|" inside code is no cell border.
      {{"| a | b |", "|---|---|", "| `x | y` | z |"}, ".TP\n\\fBx | y\\fP\nz\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markdown.front());
    EXPECT_EQ(MarkdownToRoff(c.markdown), c.roff);
  }
}

}  // namespace
}  // namespace parsurf::man
