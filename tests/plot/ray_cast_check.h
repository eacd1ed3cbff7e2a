// RayCastCheck: an independent check of a picture drawn with hidden lines.
//
// Runs a surface with hidden lines (exact or by the depth buffer alone) on a
// white canvas in black, keeps every curve the run draws and the mesh its
// drawer filled, then decides each pixel of each curve afresh by brute
// force: the line's point nearest the pixel's centre, with its depth
// interpolated along the unrounded segment, is hidden when a triangle of the
// mesh (a cell split along its diagonal from (i, j) to (i + 1, j + 1); one
// that has both ends of the segment as corners never hides it) contains it,
// edges included, and lies in front of it by more than kTieDepth. A pixel of
// the picture should be drawn when one of the line points at it is seen.
//
// Only for tests: slow (every triangle for every line pixel), no index, no
// depth buffer. Never throws except std::bad_alloc and what the run raises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/panel_texts.h"

namespace parsurf {

// Depth differences up to this, on the buffer's scale of -1 .. 1, count as
// ties, the rounding of the run's own depths (a pixel's worth is about
// 2 / the picture's side).
inline constexpr double kTieDepth = 1e-7;

// A line pixel that the picture decides otherwise than the ray cast: where,
// and how far the line's point lies behind the nearest triangle in front of
// it (in pixels): for a pixel drawn though hidden, its least hidden point;
// for one hidden though seen, its most nearly hidden seen point (at most 0,
// minus infinity where no triangle holds it).
struct WrongPixel {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  double Behind = 0.0;
};

struct RayCastCount {
  long linePixels = 0;                  // pixels with a line point of a curve drawn
  long hiddenPixels = 0;                // of them, those whose line points are all hidden
  std::vector<WrongPixel> drawnHidden;  // drawn, though every line point there is hidden
  // Not drawn, though a line point there is seen: behind no triangle at all,
  // or in front of those that hold it.
  std::vector<WrongPixel> hiddenSeen;
  // Not drawn, its seen points all behind a triangle by a tie (up to
  // kTieDepth): the run may hide them.
  long tiesHidden = 0;
  std::string Summary() const;
};

// Runs the texts with hidden lines at width x height with `steps` steps and
// checks the picture.
RayCastCount RayCastCheck(const PanelTexts& texts, std::int32_t width, std::int32_t height,
                          bool exact, int steps = 40);

// The texts of examples/NAME.json (the keys of the panel's fields, each
// "key": "value" on a line of its own), read without the program's reader.
PanelTexts ExampleTexts(const std::string& name);

}  // namespace parsurf
