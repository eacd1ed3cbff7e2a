// DrawnText: the one door through which a text (a title, an axis name, a
// number, any label to come) reaches a picture or a file, for measuring and
// for drawing alike, so that every format gets the same text and every file
// stays valid (an SVG file is XML, which cannot hold most control
// characters).
//
// The UTF-8 text is decoded by Qt: each byte that is not part of valid UTF-8
// (a stray continuation byte, an overlong form, an encoded surrogate) becomes
// U+FFFD, the replacement character. Then tab and the line breaks (LF, CR,
// VT, FF, U+0085, U+2028, U+2029) become a space, since a drawn text is one
// line (LayoutTitle has split a title at them before); every other control
// character (U+0000 to U+001F, U+007F to U+009F) and every noncharacter
// (U+FFFE, U+FFFF, U+FDD0 to U+FDEF and the last two of each plane) is
// dropped; an unpaired surrogate becomes U+FFFD. Everything else is kept.
// Never throws (except std::bad_alloc).
#pragma once

#include <QString>
#include <string_view>

namespace parsurf {

QString DrawnText(std::string_view utf8);

}  // namespace parsurf
