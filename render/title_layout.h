// LayoutTitle: the lines a title is drawn in. No drawing and no fonts here:
// the caller measures (MeasureText, LabelKind::kTitle) and places the lines,
// each centred, one under another from the top.
//
// The title is split at its line breaks (LF, CR LF, CR, VT, FF, U+0085,
// U+2028, U+2029); empty lines and lines that measure nothing (such as one
// of control characters only, which are not drawn) at its start and end are
// left out, those between keep a line's height. A line wider than `width`
// is broken at spaces into lines that fit (the spaces at a break are left
// out); a single word that is still too wide is shrunk until it fits, down
// to half the title's size, and a word too wide even at that size is cut
// between characters into lines of half size. When the lines together are
// taller than a third of `height` (though never less than the first line's
// own height) or than `height`, every line is shrunk by the same share, down
// to half size; lines that still do not fit are left out, and the last line
// kept ends in an ellipsis (U+2026). A width or height that is not positive
// fits no title; an infinite one sets no bound. Never throws (except
// std::bad_alloc).
#pragma once

#include <string>
#include <vector>

#include "render/axes_layout.h"

namespace parsurf {

struct TitleLine {
  std::string text;     // empty for a blank line between others
  double width = 0.0;   // as drawn, at `scale`
  double height = 0.0;  // as drawn, at `scale`
  double scale = 1.0;   // of the title's font size
};

struct TitleBlock {
  std::vector<TitleLine> lines;  // empty when there is no title to draw
  double height = 0.0;           // of all the lines together
};

TitleBlock LayoutTitle(const std::string& title, double width, double height,
                       const MeasureText& measure);

}  // namespace parsurf
