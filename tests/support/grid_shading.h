// A grid's shaded cells filled in one call, for the tests: the steps a
// shaded run takes (a GridShader's shades kept by a depth buffer filled from
// the grid, then FillShadedSurface from that buffer). Never part of the
// program.
#pragma once

#include <atomic>

#include "render/canvas.h"
#include "render/point_grid.h"
#include "render/shaded_fill.h"

namespace parsurf {

// Fills the canvas's pixels covered by the grid's cells; the others keep
// what they hold. A grid that is not complete, or a zero viewing direction,
// fills nothing. Once `stop` (may be null) is set, gives up at once with the
// canvas partly filled and returns false; else true.
bool FillShadedSurface(Canvas& canvas, const ShadeScene& scene, const PointGrid& grid,
                       const std::atomic<bool>* stop = nullptr);

}  // namespace parsurf
