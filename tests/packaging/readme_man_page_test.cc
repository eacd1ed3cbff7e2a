/*
 * Checks how README lines become a man page: the name, version and summary come from the header,
 * the rest from the README's introduction and the sections asked for. Each test passes an `error`
 * string to be filled on failure and compares the page or that text exactly.
 */
#include "packaging/readme_man_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parsurf::man {
namespace {

// One README line a row.
// clang-format off
const std::vector<std::string> kReadme = {
    "# prog",
    "",
    "prog draws.",
    "",
    "## Set-up",
    "",
    "    make run",
    "",
    "## The command line",
    "",
    "Commands:",
    "",
    "    prog eval EXPR",
    "    prog examples",
    "",
    "- `eval` evaluates",
    "",
    "## The expression language",
    "",
    "Case does not matter.",
    "## Development",
    "",
    "Not on the page."};
// clang-format on
const ManPageHeader kHeader{"prog", "2.1.0", "draw things"};

// The first section asked for gets no heading: its code block becomes the SYNOPSIS and is not
// repeated, while its other text follows the introduction under DESCRIPTION. The second gets its
// own heading in capitals, and must end at "## Development" although no blank line precedes it.
TEST(ManPageFromReadme, TakesTheSynopsisAndTheSectionsAskedFor) {
  std::string error;
  const auto page =
      ManPageFromReadme(kReadme, kHeader, {"The command line", "The expression language"}, error);
  ASSERT_TRUE(page) << error;
  EXPECT_EQ(*page,
            ".TH PROG 1 \"\" \"prog 2.1.0\" \"User Commands\"\n"
            ".nh\n.ad l\n"
            ".SH NAME\nprog \\- draw things\n"
            ".SH SYNOPSIS\n.nf\nprog eval EXPR\nprog examples\n.fi\n"
            ".SH DESCRIPTION\n.PP\nprog draws.\n.PP\nCommands:\n"
            ".IP \\(bu 2\n\\fBeval\\fP evaluates\n"
            ".SH \"THE EXPRESSION LANGUAGE\"\n.PP\nCase does not matter.\n");
}

TEST(ManPageFromReadme, PutsTheStandInsOfItsLettersBeforeTheText) {
  std::vector<std::string> readme = kReadme;
  // Row 2 is the introduction, which reaches the page whichever sections are asked for.
  readme[2] = "prog d\u011Bl\u00ED.";
  std::string error;
  const auto page = ManPageFromReadme(readme, kHeader, {"The command line"}, error);
  ASSERT_TRUE(page) << error;
  EXPECT_NE(page->find(".ad l\n"
                       ".if \\n(.g .fchar \\[u00ED] i\n"
                       ".if \\n(.g .fchar \\[u011B] e\n"
                       ".SH NAME\n"),
            std::string::npos)
      << *page;
  // The text keeps its accented letters.
  EXPECT_NE(page->find("prog d\u011Bl\u00ED.\n"), std::string::npos) << *page;
}

TEST(ManPageFromReadme, NamesWhatIsMissing) {
  const struct {
    std::vector<std::string> sections;
    const char* error;
  } cases[] = {
      {{"The command line", "Bogus"}, "README has no section '## Bogus'"},
      {{"The expression language"},
       "README section '## The expression language' has no code block for the synopsis"},
      {{}, "no README section asked for"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Fresh for each case, so no message can carry over from the one before.
    std::string error;
    EXPECT_FALSE(ManPageFromReadme(kReadme, kHeader, c.sections, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace parsurf::man
