// RunOptions: how a run draws beyond what the panel's texts say: the number of
// steps of each parameter, the pen, side and background colours, whether lines
// behind the surface are hidden, whether the surface is shaded (and its mesh
// drawn over it), whether each curve carries its drawn pieces for writers of
// vector pictures, and whether points that cannot be evaluated are left out
// instead of ending the run. The program makes it from a figure's settings
// with RunOptionsFor (plot/derived_settings.h), once per run, and sets the
// pieces and triangles where the picture goes; the run reads these plain
// values, never the settings.
//
// The defaults draw exactly what a run without options draws: forty steps, a
// red pen on white, every line drawn, no shading, no pieces, the first
// message ends the run. Plain data; a step count
// outside 1 .. 800 is clamped into that range by the run (ClampSteps), never
// rejected, so the command line checks its option itself.
#pragma once

#include "render/color.h"
#include "render/lighting.h"

namespace parsurf {

inline constexpr int kDefaultSteps = 40;
inline constexpr int kMinSteps = 1;
inline constexpr int kMaxSteps = 800;

// How a shaded run colours its cells: not at all, by the side shown, or by
// height on the viridis map.
enum class Shading { kNone, kSides, kHeight };

struct RunOptions {
  int stepsR = kDefaultSteps;  // of r, 1 .. 800
  int stepsS = kDefaultSteps;  // of s, 1 .. 800
  Color pen{255, 0, 0};
  // The colours of the two sides when shaded by side.
  Color front = kFrontSideColor;
  Color back = kBackSideColor;
  Color background{255, 255, 255};
  // Draw only what the surface itself does not cover; the grid is then
  // evaluated whole before anything is drawn.
  bool hideHiddenLines = false;
  // With hidden lines or a mesh over shaded cells: decide the pixels near an
  // outline, a fold or a crossing exactly against the mesh's triangles
  // (LineTest::kExact), so that no stub of a hidden line shows there and no
  // seen line breaks; slower.
  bool exactHiddenLines = false;
  // Fill the cells, lit, before the curves; the curves are then drawn where
  // they are seen, in a darker shade of the pen, or not at all without
  // `mesh`.
  Shading shading = Shading::kNone;
  bool mesh = true;
  // Over shaded cells, only every meshEvery-th curve of each family is
  // drawn (MeshCurveDrawn); without shading every curve is.
  int meshEvery = 1;
  // Hand the shaded cells over as triangles for a vector picture instead of
  // filling them on a canvas.
  bool fillTriangles = false;
  // Fill MappedCurve::pieces with the pieces each curve draws.
  bool collectPieces = false;
  // A point whose evaluation ends with a message or a fault is left out: its
  // curves break there (no segment to or from it), hidden lines leave out
  // the cells that touch it, and the run goes on. RunResult then counts the
  // points left out and keeps the first message met.
  bool leaveGaps = false;
  // The threads the run may use (render/parallel_rows.h), 1 .. 256; 0 for
  // every core. The picture is the same for any number.
  int threads = 0;

  void SetSteps(int steps) { stepsR = stepsS = steps; }
};

inline constexpr int kMostMeshEvery = 800;

// The step between the curves of a family that the run draws: the options'
// meshEvery (clamped into 1 .. 800) over shaded cells, else 1.
constexpr int MeshEveryOf(const RunOptions& options) {
  if (options.shading == Shading::kNone || options.meshEvery <= 1) return 1;
  return options.meshEvery > kMostMeshEvery ? kMostMeshEvery : options.meshEvery;
}

// Whether curve `index` of a family whose last curve is `last` is drawn
// when every `every`-th is: those whose index is a multiple of `every`, and
// the last, the surface's edge, always.
constexpr bool MeshCurveDrawn(long long index, long long last, int every) {
  return every <= 1 || index % every == 0 || index == last;
}

// How many of a family's curves over `steps` steps are drawn when every
// `every`-th is: 0, every, 2 every, ... up to `steps`, and the last.
constexpr int MeshCurvesDrawn(int steps, int every) {
  if (every <= 1) return steps + 1;
  return steps / every + 1 + (steps % every != 0 ? 1 : 0);
}

// The step count clamped into 1 .. 800.
constexpr int ClampSteps(int steps) {
  return steps < kMinSteps ? kMinSteps : (steps > kMaxSteps ? kMaxSteps : steps);
}

}  // namespace parsurf
