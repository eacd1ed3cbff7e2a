// Stand-ins that let the manual page read well on a terminal that shows
// only ASCII (or Latin-1): each character of the page beyond ASCII whose
// Unicode decomposition is plain ASCII letters and combining marks falls
// back to those letters (ě to e, ř to r, ﬁ to fi). They are groff .fchar
// requests, which apply only where the output device lacks the character;
// a UTF-8 terminal shows the character itself. Never changes the text, and
// gives no stand-in for a symbol without such a decomposition (× or ∂):
// groff's own tables show those.
#pragma once

#include <string>
#include <string_view>

namespace parsurf::man {

// The requests for the characters of page (UTF-8), one a line, in the order
// of their code points; empty when page is all ASCII.
std::string AsciiFallbacks(std::string_view page);

}  // namespace parsurf::man
