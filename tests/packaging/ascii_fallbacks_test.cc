#include "packaging/ascii_fallbacks.h"

#include <gtest/gtest.h>

namespace parsurf::man {
namespace {

TEST(AsciiFallbacks, GivesEachAccentedLetterItsPlainOneOnce) {
  const struct {
    const char* page;
    const char* requests;
  } cases[] = {
      {"D\u011Blen\u00ED nulou, D\u011Blen\u00ED",
       ".if \\n(.g .fchar \\[u00ED] i\n.if \\n(.g .fchar \\[u011B] e\n"},
      {"\u0158\u0159\u016F",
       ".if \\n(.g .fchar \\[u0158] R\n.if \\n(.g .fchar \\[u0159] r\n"
       ".if \\n(.g .fchar \\[u016F] u\n"},
      // Compatibility decompositions count: a ligature becomes its letters.
      {"\uFB01t", ".if \\n(.g .fchar \\[uFB01] fi\n"},
      // A stand-in is escaped as the page's text is: no minus sign typed as a hyphen.
      {"\uFE63", ".if \\n(.g .fchar \\[uFE63] \\-\n"},
      // No stand-in: all ASCII, symbols without a decomposition, a
      // no-break space (a space would print nothing), letters that
      // decompose beyond ASCII, and bytes that are not UTF-8.
      {"plain ASCII", ""},
      {"600 \u00D7 500, \u2202P/\u2202r", ""},
      {"a\u00A0b", ""},
      {"\u03AC", ""},
      {"\xC4\x9B\xFF\xFE", ".if \\n(.g .fchar \\[u011B] e\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(AsciiFallbacks(c.page), c.requests);
  }
}

}  // namespace
}  // namespace parsurf::man
