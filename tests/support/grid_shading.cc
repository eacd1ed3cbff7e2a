/*
 * Shades one grid in two passes: the depth buffer is filled first while recording the shader's
 * shades, then the overload taking that buffer paints the canvas from it.
 */
#include "tests/support/grid_shading.h"

#include <span>

#include "render/depth_buffer.h"
#include "render/projection.h"

namespace parsurf {

bool FillShadedSurface(Canvas& canvas, const ShadeScene& scene, const PointGrid& grid,
                       const std::atomic<bool>* stop) {
  const bool stopped = stop != nullptr && stop->load(std::memory_order_relaxed);
  // With nothing to fill, a stop already set still returns false.
  if (!grid.Complete() || ViewDirectionOf(scene.axes).IsZero()) return !stopped;
  const GridShader shader(scene, grid);
  DepthBuffer buffer;
  // The buffer gets only a pointer, so the shader must outlive Fill.
  buffer.RecordShades(&shader);
  if (!buffer.Fill(scene.axes, scene.mapping, canvas.Width(), canvas.Height(),
                   std::span<const PointGrid>(&grid, 1), stop)) {
    return false;
  }
  return FillShadedSurface(canvas, scene.style, buffer, stop);
}

}  // namespace parsurf
