#include "plot/surface_plot_run.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "numeric/extended.h"
#include "numeric/field_conversion.h"
#include "numeric/fp_faults.h"
#include "plot/defined_cells.h"
#include "plot/grid_walk.h"
#include "render/depth_buffer.h"
#include "render/hidden_lines.h"
#include "render/lighting.h"
#include "render/parallel_rows.h"
#include "render/projection.h"

namespace parsurf {
namespace {

// A text whose value faults (too large) is still a number; storing it raises
// the fault.
bool IsNumber(std::string_view text) {
  try {
    return ConvertNumericField(text).has_value();
  } catch (const EMathError&) {
    return true;
  }
}

// One parameter of the surface: its current value, bounds and step.
struct Parameter {
  double Variables::*value;
  double ViewState::*lower;
  double ViewState::*upper;
  double ViewState::*step;
};

constexpr Parameter kParameterR{&Variables::R, &ViewState::R1, &ViewState::R2, &ViewState::DR};
constexpr Parameter kParameterS{&Variables::S, &ViewState::S1, &ViewState::S2, &ViewState::DS};

// (upper - lower) * 0.025 for forty steps, (upper - lower) / steps for any
// other count; both operations in extended precision, rounded once.
double StepOf(const ViewState& state, const Parameter& p, int steps) {
  const Extended span = static_cast<Extended>(state.*p.upper) - state.*p.lower;
  if (steps == kDefaultSteps) return static_cast<double>(span * 0.025L);
  return static_cast<double>(span / static_cast<Extended>(steps));
}

GridWalk WalkOf(const ViewState& state, const Parameter& p) {
  return GridWalk(state.*p.lower, state.*p.upper, state.*p.step);
}

// Evaluates x, y and z at the r and s of `vars` into `point`, each value
// stored before the message is looked at. False at the first message.
bool EvaluatePoint(const Variables& vars, const SurfacePrograms& programs, Point3D& point,
                   std::string& errorText, const StopRequest* stop, int& failed) {
  failed = 0;
  point.X = EvaluatePostfix(vars, programs.x, errorText, stop);
  if (!errorText.empty()) return false;
  failed = 1;
  point.Y = EvaluatePostfix(vars, programs.y, errorText, stop);
  if (!errorText.empty()) return false;
  failed = 2;
  point.Z = EvaluatePostfix(vars, programs.z, errorText, stop);
  return errorText.empty();
}

RunResult Ended(RunOutcome outcome, std::string message = {}) {
  return RunResult{outcome, std::move(message), std::nullopt, nullptr};
}

// Called from a handler of the fault: keeps the exception itself.
RunResult Faulted(const EMathError& fault) {
  return RunResult{RunOutcome::kFault, fault.what(), std::nullopt, std::current_exception()};
}

// The points a run with gaps has left out so far.
struct GapTally {
  std::size_t count = 0;
  std::string firstMessage;
};

// How one pass over a family gets its points and what its curves carry.
struct FamilyPass {
  const RunOptions& options;
  // Points are taken from here instead of being evaluated; so are the pixels
  // of a curve of two points or more, when `sourcePixels` holds one per
  // point, instead of being mapped again.
  const PointGrid* source = nullptr;
  const std::vector<PixelPoint>* sourcePixels = nullptr;
  // Each curve's points are appended here as a row, after it is mapped (a
  // pass with no sink and no `collectPixels` maps nothing); its pixels go to
  // `collectPixels` when it has two points or more.
  PointGrid* collect = nullptr;
  std::vector<PixelPoint>* collectPixels = nullptr;
  std::shared_ptr<const HiddenLineDrawer> drawer{};
  // Counts the points left out; set only for the pass that meets every grid
  // point first, so that each is counted once.
  GapTally* tally = nullptr;
  // Curves are handed over without pixels or pieces.
  bool noLines = false;
  // Only every `every`-th curve of the family, and its last, is mapped and
  // handed over (MeshCurveDrawn); the others are walked and left.
  int every = 1;
  // The drawer was built from `source` alone, whose curves then take their
  // depths and positions from it (HiddenLineDrawer::GridCurve), it being
  // the drawer's grid `drawerGrid`.
  bool drawerOnSource = false;
  std::size_t drawerGrid = 0;
  // The surface of the scene the curves belong to.
  int surface = 0;
};

// The maximal runs of consecutive segments whose two ends lie inside the
// picture, the segments that DrawPixelPolyline draws, at the unrounded
// pixels of the points.
std::vector<std::vector<UnroundedPixel>> PlainPieces(const ViewState& state,
                                                     std::span<const Point3D> points,
                                                     std::span<const PixelPoint> pixels) {
  std::vector<std::vector<UnroundedPixel>> pieces;
  auto inside = [&state](PixelPoint p) {
    return p.X >= 0 && p.X < state.PictureWidth && p.Y >= 0 && p.Y < state.PictureHeight;
  };
  auto unrounded = [&state, points](std::size_t i) {
    return ToUnroundedPixel(state.Mapping, ProjectParallel(state.Axes, points[i]));
  };
  bool open = false;
  for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
    if (!inside(pixels[i]) || !inside(pixels[i + 1])) {
      open = false;
      continue;
    }
    if (!open) pieces.push_back({unrounded(i)});
    pieces.back().push_back(unrounded(i + 1));
    open = true;
  }
  return pieces;
}

// The pixels of curve `index` of the family from the pass's mapped grid, the
// pixels MapPolyline gives its points; false when the pass has none for it.
bool TakePixels(const FamilyPass& pass, char family, std::size_t index, std::size_t n,
                std::vector<PixelPoint>& pixels) {
  const PointGrid* grid = pass.source;
  if (grid == nullptr || pass.sourcePixels == nullptr || n < 2 ||
      pass.sourcePixels->size() != grid->Points.size() || !grid->Complete()) {
    return false;
  }
  const bool row = family == 'r';
  if (n != (row ? grid->Columns : grid->Rows) || index >= (row ? grid->Rows : grid->Columns)) {
    return false;
  }
  pixels.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    pixels[k] = (*pass.sourcePixels)[row ? index * grid->Columns + k : k * grid->Columns + index];
  }
  return true;
}

// Maps the n points of the curve's `row` from `first` on into curve `index`
// of the family to hand over (a stretch of it, with gaps); on a fault, the
// curve keeps the pixels before it and `fault` is set.
MappedCurve MapCurve(const ViewState& state, std::span<const Point3D> row, char family,
                     std::size_t index, std::size_t first, std::size_t n, RunResult& fault,
                     const FamilyPass& pass) {
  const std::span<const Point3D> points = row.subspan(first, n);
  MappedCurve curve;
  curve.family = family;
  curve.surface = pass.surface;
  curve.points = static_cast<int>(n);
  curve.red = state.PenRed;
  curve.green = state.PenGreen;
  curve.blue = state.PenBlue;
  for (const Point3D& point : points) curve.bounds.Add(point);
  if (first != 0 || !TakePixels(pass, family, index, n, curve.pixels)) {
    curve.pixels.resize(n);
    std::size_t mapped = 0;
    try {
      MapPolyline(state.Axes, state.Mapping, points, curve.pixels, mapped);
    } catch (const EMathError& error) {
      curve.faulted = true;
      fault = Faulted(error);
    }
    curve.pixels.resize(mapped);
  }
  if (pass.noLines) {
    curve.pixels.clear();
    return curve;
  }
  if (pass.drawer && !curve.faulted) {
    curve.drawer = pass.drawer;
    if (!pass.drawerOnSource || first != 0 ||
        !curve.drawer->GridCurve(pass.drawerGrid, family == 'r', index, n, curve.depths,
                                 curve.unrounded)) {
      curve.depths = curve.drawer->Depths(points);
      if (curve.drawer->Exact()) curve.unrounded = curve.drawer->Unrounded(points);
    }
    // With several threads, which of its pixels are seen is decided here,
    // where the curve is worked out on any of them, and only set where it
    // is drawn, in order (8192 x 8192 at 800 steps shaded by height to PNG
    // on 8 cores: 0.97 s before, 0.88 s). One thread decides and draws in
    // one walk (DrawMapped), the reference the tests compare with: both set
    // the same pixels.
    if (CurrentThreads() > 1) {
      curve.decided = curve.drawer->DecideMapped(curve.pixels, curve.depths, curve.unrounded,
                                                 curve.red, curve.green, curve.blue);
    }
  }
  if (pass.options.collectPieces) {
    curve.pieces = curve.drawer ? curve.drawer->VisiblePieces(points)
                                : PlainPieces(state, points, curve.pixels);
  }
  return curve;
}

enum class PointTaken {
  kDefined,  // Points[n] holds the point
  kGap,      // left out (RunOptions::leaveGaps); Points[n] is zero
  kMessage,  // the run ends with the message in errorText
};

// Evaluates a point; with gaps, a message or a fault leaves it out and is
// noted in the tally.
PointTaken EvaluateOrLeaveOut(const Variables& vars, const SurfacePrograms& programs,
                              const FamilyPass& pass, Point3D& point, GapTally& tally,
                              std::string& errorText, const StopRequest* stop, int& failed) {
  if (!pass.options.leaveGaps) {
    return EvaluatePoint(vars, programs, point, errorText, stop, failed) ? PointTaken::kDefined
                                                                         : PointTaken::kMessage;
  }
  try {
    if (EvaluatePoint(vars, programs, point, errorText, stop, failed)) return PointTaken::kDefined;
  } catch (const EMathError& fault) {
    errorText = fault.what();
  }
  if (tally.count++ == 0) tally.firstMessage = errorText;
  errorText.clear();
  point = Point3D{};
  return PointTaken::kGap;
}

// Puts point n of the current curve into `point`: from the pass's grid
// when it has one (the curve's row for a curve of constant r, its column
// for one of constant s), else evaluated.
PointTaken TakePoint(const Variables& vars, const SurfacePrograms& programs, const FamilyPass& pass,
                     char family, std::size_t curve, std::size_t n, Point3D& point, GapTally& tally,
                     std::string& errorText, const StopRequest* stop, int& failed) {
  if (const PointGrid* grid = pass.source) {
    const std::size_t row = family == 'r' ? curve : n;
    const std::size_t column = family == 'r' ? n : curve;
    if (row < grid->Rows && column < grid->Columns) {
      point = grid->At(row, column);
      return grid->IsGap(row * grid->Columns + column) ? PointTaken::kGap : PointTaken::kDefined;
    }
  }
  return EvaluateOrLeaveOut(vars, programs, pass, point, tally, errorText, stop, failed);
}

// The stretches of consecutive points that were not left out, as [first,
// end) pairs in order.
std::vector<std::pair<std::size_t, std::size_t>> DefinedStretches(
    std::span<const std::uint8_t> gaps) {
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  std::size_t first = 0;
  for (std::size_t i = 0; i <= gaps.size(); ++i) {
    if (i < gaps.size() && gaps[i] == 0) continue;
    if (i > first) stretches.emplace_back(first, i);
    first = i + 1;
  }
  return stretches;
}

// One curve of a family as it is worked out, on any thread, before it is
// handed over in order: its points, which were left out, how its walk
// ended, and the curves it hands over.
struct CurveWork {
  enum class End { kWalked, kStopped, kMessage, kThrown };

  std::vector<Point3D> points;  // up to the one that ended the walk
  std::vector<std::uint8_t> gaps;
  std::size_t n = 0;  // the points walked
  bool hasGap = false;
  GapTally tally;  // the points this curve left out
  End end = End::kWalked;
  std::string message;
  int failed = -1;
  std::exception_ptr thrown;  // a fault or a stop inside an evaluation
  double innerLast = 0.0;     // the inner parameter where the walk ended
  std::vector<MappedCurve> curves;
  RunResult fault;  // when the last of `curves` faulted
};

// The values of one parameter's walk from `first` on, and the sum it ends
// on (past the second bound).
std::vector<double> WalkValues(const ViewState& state, const Parameter& p, double first,
                               double& last) {
  std::vector<double> values{first};
  GridWalk walk = WalkOf(state, p);
  double value = first;
  while (walk.Next(value)) values.push_back(value);
  last = value;
  return values;
}

// Works out curve `index` of the family at the outer value `outer_value`:
// its points (evaluated, or taken from the pass's grid) and, when they are
// handed over or collected, its mapped curves. Reads the state and the
// pass, writes only `work`; what ends the walk is kept in `work` for the
// hand-over. `base` holds the variables at the family's start.
void WorkOutCurve(const ViewState& state, const Variables& base, const SurfacePrograms& programs,
                  bool mapped, const StopRequest* stop, char family, const Parameter& outer,
                  const Parameter& inner, const FamilyPass& pass, std::size_t index,
                  double outer_value, CurveWork& work) {
  Variables vars = base;
  vars.*outer.value = outer_value;
  vars.*inner.value = state.*inner.lower;
  GridWalk innerWalk = WalkOf(state, inner);
  work.points.clear();
  work.gaps.clear();
  work.n = 0;
  work.hasGap = false;
  work.tally = GapTally{};
  work.end = CurveWork::End::kWalked;
  work.message.clear();
  work.failed = -1;
  work.thrown = nullptr;
  work.curves.clear();
  work.fault = RunResult{};
  std::string errorText;
  do {
    if (IsStopRequested(stop)) {
      work.end = CurveWork::End::kStopped;
      return;
    }
    int failed = -1;
    work.points.emplace_back();
    PointTaken taken = PointTaken::kDefined;
    try {
      taken = TakePoint(vars, programs, pass, family, index, work.n, work.points.back(), work.tally,
                        errorText, stop, failed);
    } catch (...) {
      work.end = CurveWork::End::kThrown;
      work.thrown = std::current_exception();
      work.innerLast = vars.*inner.value;
      return;
    }
    if (taken == PointTaken::kMessage) {
      work.end = CurveWork::End::kMessage;
      work.message = std::move(errorText);
      work.failed = failed;
      work.innerLast = vars.*inner.value;
      return;
    }
    work.gaps.push_back(taken == PointTaken::kGap ? 1 : 0);
    work.hasGap = work.hasGap || taken == PointTaken::kGap;
    ++work.n;
  } while (innerWalk.Next(vars.*inner.value));
  work.innerLast = vars.*inner.value;

  // A curve with gaps is handed over as its stretches, each mapped alone.
  if (!mapped) return;
  const std::span<const Point3D> row(work.points);
  if (work.hasGap) {
    for (const auto& [first, end] : DefinedStretches(work.gaps)) {
      work.curves.push_back(
          MapCurve(state, row, family, index, first, end - first, work.fault, pass));
      if (work.curves.back().faulted) break;
    }
  } else {
    work.curves.push_back(MapCurve(state, row, family, index, 0, work.n, work.fault, pass));
  }
}

// The most curves worked out at a time before they are handed over, for
// each thread.
constexpr std::size_t kMostCurvesPerThread = 16;

// One family of curves: for each value of `outer` (its current value on
// entry first), the curve over `inner` from its lower bound. After each
// curve: step the outer parameter, hand the curve over, stop if asked, and
// go on while the outer walk takes another value.
// A pass with no sink only evaluates and maps.
//
// The curves are worked out on every thread the run may use (WorkOutCurve),
// a chunk at a time, and handed over in order on the caller's thread as one
// walk over them would: a message, a fault or a stop
// that one curve meets ends the run there, the curves before it handed
// over and those after it never.
RunResult ComputeFamily(ViewState& state, const SurfacePrograms& programs, CurveSink* sink,
                        const StopRequest* stop, char family, const Parameter& outer,
                        const Parameter& inner, FamilyPass& pass) {
  double outerLast = 0.0;
  const std::vector<double> outerValues =
      WalkValues(state, outer, state.Vars.*outer.value, outerLast);
  const std::size_t count = outerValues.size();
  const bool mapped = sink != nullptr || pass.collectPixels != nullptr;
  // Whether curve k is mapped (and so handed over).
  auto mappedAt = [&](std::size_t k) {
    return mapped &&
           MeshCurveDrawn(static_cast<long long>(k), static_cast<long long>(count) - 1, pass.every);
  };
  const std::size_t threads = static_cast<std::size_t>(CurrentThreads());
  const Variables base = state.Vars;

  // Hands over curve `index`; nullopt while the run goes on.
  auto handOver = [&](std::size_t index, CurveWork& work) -> std::optional<RunResult> {
    std::copy(work.points.begin(), work.points.end(), state.Points.begin());
    if (GapTally* tally = pass.tally; tally != nullptr && work.tally.count > 0) {
      if (tally->count == 0) tally->firstMessage = work.tally.firstMessage;
      tally->count += work.tally.count;
    }
    switch (work.end) {
      case CurveWork::End::kStopped:
        return Ended(RunOutcome::kStopped);
      case CurveWork::End::kMessage: {
        state.Vars.*inner.value = work.innerLast;
        RunResult ended = Ended(RunOutcome::kMessage, work.message);
        ended.expression = work.failed;
        return ended;
      }
      case CurveWork::End::kThrown:
        state.Vars.*inner.value = work.innerLast;
        std::rethrow_exception(work.thrown);
      case CurveWork::End::kWalked:
        break;
    }
    state.Vars.*inner.value = work.innerLast;
    const std::size_t n = work.n;
    if (!work.curves.empty() && work.curves.back().faulted) {
      if (sink != nullptr) {
        for (MappedCurve& curve : work.curves) sink->TakeCurve(std::move(curve));
      }
      return std::move(work.fault);
    }
    if (PointGrid* grid = pass.collect) {
      grid->Points.insert(grid->Points.end(), work.points.begin(), work.points.begin() + n);
      if (pass.options.leaveGaps) {
        grid->Gaps.insert(grid->Gaps.end(), work.gaps.begin(), work.gaps.end());
      }
      grid->Columns = n;
      ++grid->Rows;
      // Pixels for every point, or (a curve with gaps) none from now on, so
      // that the curves map their points again.
      if (pass.collectPixels != nullptr && n >= 2 && !work.hasGap && work.curves.size() == 1) {
        pass.collectPixels->insert(pass.collectPixels->end(), work.curves.front().pixels.begin(),
                                   work.curves.front().pixels.end());
      }
    }
    state.Vars.*outer.value = index + 1 < count ? outerValues[index + 1] : outerLast;
    if (sink != nullptr) {
      for (MappedCurve& curve : work.curves) sink->TakeCurve(std::move(curve));
    }
    if (IsStopRequested(stop)) return Ended(RunOutcome::kStopped);
    return std::nullopt;
  };

  // Works out curves first .. end - 1 on every thread, those after the
  // first that ends the walk left out.
  std::vector<CurveWork> works;
  auto workOut = [&](std::size_t first, std::size_t end) {
    works.resize(std::max(works.size(), end - first));
    if (end - first == 1) {
      WorkOutCurve(state, base, programs, mappedAt(first), stop, family, outer, inner, pass, first,
                   outerValues[first], works[0]);
      return;
    }
    std::atomic<std::size_t> firstEnd = end;
    ForEachPiece(end - first, 1, [&](std::size_t from, std::size_t to) {
      for (std::size_t k = first + from; k < first + to; ++k) {
        if (k > firstEnd.load(std::memory_order_relaxed)) continue;
        CurveWork& work = works[k - first];
        WorkOutCurve(state, base, programs, mappedAt(k), stop, family, outer, inner, pass, k,
                     outerValues[k], work);
        if (work.end == CurveWork::End::kWalked &&
            (work.curves.empty() || !work.curves.back().faulted)) {
          continue;
        }
        std::size_t seen = firstEnd.load(std::memory_order_relaxed);
        while (k < seen && !firstEnd.compare_exchange_weak(seen, k)) {
        }
      }
    });
  };
  // Nothing is shown before the whole family is walked without a sink: all
  // its curves at once. With one, the first curve alone, so that it shows
  // at once, then ever more at a time.
  std::size_t chunk = sink == nullptr && threads > 1 ? count : 1;
  for (std::size_t first = 0; first < count;) {
    const std::size_t end = std::min(count, first + chunk);
    workOut(first, end);
    for (std::size_t k = first; k < end; ++k) {
      if (std::optional<RunResult> ended = handOver(k, works[k - first])) {
        return std::move(*ended);
      }
    }
    first = end;
    chunk = std::min(chunk == 1 ? threads : 2 * chunk, threads * kMostCurvesPerThread);
  }
  return Ended(RunOutcome::kComplete);
}

// The result with the tally's count and first message.
RunResult WithGaps(RunResult result, const GapTally& tally) {
  result.gapCount = tally.count;
  result.firstGapMessage = tally.firstMessage;
  return result;
}

// The grid as the shading sees it: points left out (gaps) are not finite,
// so that the cells that touch them are left out as every cell with such a
// point is. `holes` holds the copy when one is needed.
const PointGrid& ShadedGridOf(const PointGrid& grid, PointGrid& holes) {
  if (grid.Gaps.empty()) return grid;
  holes = grid;
  const double hole = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < holes.Points.size(); ++i) {
    if (holes.IsGap(i)) holes.Points[i] = Point3D{hole, hole, hole};
  }
  return holes;
}

// How the run's options shade the view.
ShadeScene ShadeSceneOf(const ViewState& state, const RunOptions& options) {
  ShadeScene scene;
  scene.axes = state.Axes;
  scene.mapping = state.Mapping;
  scene.style = options.shading == Shading::kHeight ? ShadeStyle::kHeight : ShadeStyle::kSides;
  scene.reversed = (state.DR < 0) != (state.DS < 0);
  return scene;
}

// The colours and the way round of each surface's sides.
std::vector<GridSides> SidesOf(std::span<const SurfacePass> surfaces) {
  std::vector<GridSides> sides;
  for (const SurfacePass& surface : surfaces) {
    const ViewState& state = *surface.state;
    sides.push_back(GridSides{SurfaceColors{surface.options.front, surface.options.back},
                              (state.DR < 0) != (state.DS < 0)});
  }
  return sides;
}

// Whether the surfaces are shaded as one surface in the default colours is:
// one surface, its sides the default ones.
bool DefaultSides(std::span<const GridSides> sides) {
  return sides.size() == 1 && sides[0].colors == SurfaceColors{};
}

// The shaded cells of the grids: as triangles for a vector picture, else
// the shades the drawer's buffer kept (none without one: a zero viewing
// direction shades nothing). False when the stop request ended the
// shading.
bool ShadeGrids(const ViewState& state, const ShadeScene& scene, std::span<const PointGrid> shaded,
                std::span<const GridSides> sides, const RunOptions& options,
                std::shared_ptr<const HiddenLineDrawer> drawer, const StopRequest* stop,
                SceneShading& shading) {
  if (options.fillTriangles) {
    shading.triangles = std::make_shared<const std::vector<ShadedTriangle>>(
        DefaultSides(sides)
            ? ShadedTriangles(scene, shaded.front(), state.PictureWidth, state.PictureHeight, stop)
            : ShadedTriangles(scene, shaded, sides, state.PictureWidth, state.PictureHeight, stop));
    return !IsStopRequested(stop);
  }
  std::vector<SurfaceColors> colors;
  if (!DefaultSides(sides)) {
    for (const GridSides& side : sides) colors.push_back(side.colors);
  }
  shading.cells =
      std::make_shared<const ShadedCells>(std::move(drawer), scene.style, std::move(colors));
  return true;
}

}  // namespace

void SetUpRun(ViewState& state, std::int32_t width, std::int32_t height,
              const RunOptions& options) {
  SetWindow(state.Mapping, width, height, state.X1, state.X2, state.Y1, state.Y2);
  state.PictureWidth = width;
  state.PictureHeight = height;
  const Color pen = options.shading == Shading::kNone ? options.pen : MeshShade(options.pen);
  state.PenRed = pen.red;
  state.PenGreen = pen.green;
  state.PenBlue = pen.blue;
  SetUpSteps(state, options);
}

void SetUpSteps(ViewState& state, const RunOptions& options) {
  state.DR = StepOf(state, kParameterR, ClampSteps(options.stepsR));
  state.DS = StepOf(state, kParameterS, ClampSteps(options.stepsS));
  state.Vars.R = state.R1;
}

std::string CompileSurface(const PanelTexts& texts, SurfacePrograms& programs, int* failed) {
  std::string errorText;
  std::string lastFailure;
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  PostfixProgram* const targets[3] = {&programs.x, &programs.y, &programs.z};
  for (std::size_t i = 0; i < 3; ++i) {
    CompileExpression(*sources[i], errorText, *targets[i]);
    if (!errorText.empty()) {
      lastFailure = errorText;
      if (failed != nullptr) *failed = static_cast<int>(i);
    }
  }
  return lastFailure;
}

RunResult CompileFailure(const PanelTexts& texts, std::string message, int failed) {
  RunResult result(RunOutcome::kMessage, std::move(message), std::nullopt, nullptr);
  result.expression = failed;
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  if (failed >= 0 && failed < 3) result.readingStop = ReadingStop(*sources[failed]);
  return result;
}

RunResult EvaluateGridOnState(ViewState& state, const SurfacePrograms& programs, PointGrid& grid,
                              std::vector<PixelPoint>* pixels, const StopRequest* stop,
                              const RunOptions& runOptions) {
  grid = PointGrid{};
  if (pixels != nullptr) pixels->clear();
  // Only whether points are left out matters here.
  RunOptions options;
  options.leaveGaps = runOptions.leaveGaps;
  GapTally tally;
  FamilyPass pass{options};
  pass.tally = &tally;
  pass.collect = &grid;
  pass.collectPixels = pixels;
  try {
    RunResult result =
        ComputeFamily(state, programs, nullptr, stop, 'r', kParameterR, kParameterS, pass);
    // Where the curves of constant r are single points (the bounds of s are
    // equal) they map nothing, and the run's first mapping is of the one
    // curve of constant s: that column is mapped here, so that its fault
    // comes here too.
    if (result.outcome != RunOutcome::kComplete || pixels == nullptr || grid.Columns != 1 ||
        grid.Rows < 2) {
      return WithGaps(std::move(result), tally);
    }
    if (grid.Gaps.empty()) {
      pixels->resize(grid.Points.size());
      std::size_t mapped = 0;
      MapPolyline(state.Axes, state.Mapping, grid.Points, *pixels, mapped);
    } else {
      // The defined points only; the curves then map their own.
      std::vector<Point3D> defined;
      for (std::size_t i = 0; i < grid.Points.size(); ++i) {
        if (!grid.IsGap(i)) defined.push_back(grid.Points[i]);
      }
      std::vector<PixelPoint> mapped_pixels(defined.size());
      std::size_t mapped = 0;
      MapPolyline(state.Axes, state.Mapping, defined, mapped_pixels, mapped);
    }
    return WithGaps(std::move(result), tally);
  } catch (const EMathError& fault) {
    return WithGaps(Faulted(fault), tally);
  } catch (const EvaluationStopped&) {
    return WithGaps(Ended(RunOutcome::kStopped), tally);
  }
}

std::optional<NumericField> FirstNonNumber(const PanelTexts& texts) {
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    if (!IsNumber(texts.numeric[i])) return static_cast<NumericField>(i);
  }
  return std::nullopt;
}

std::optional<NumericField> ReadInputs(ViewState& state, const PanelTexts& texts) {
  // Every text is checked before any is stored, so a text that is not a
  // number leaves the whole state as it was.
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    if (!IsNumber(texts.numeric[i])) return static_cast<NumericField>(i);
  }
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    const std::optional<double> value = ConvertNumericField(texts.numeric[i]);
    if (!value) return static_cast<NumericField>(i);  // not reached: checked above
    kPanelFields[i].slot(state) = *value;
  }
  return std::nullopt;
}

RunResult CheckRunStart(const PanelTexts& texts, std::int32_t width, std::int32_t height,
                        const RunOptions& options) {
  const auto state = std::make_unique<ViewState>();
  try {
    if (const std::optional<NumericField> bad = ReadInputs(*state, texts)) {
      return RunResult{RunOutcome::kBadField, std::string(messages::kBadNumber), bad, nullptr};
    }
    SetUpRun(*state, width, height, options);
    SurfacePrograms programs;
    int failed = -1;
    const std::string lastFailure = CompileSurface(texts, programs, &failed);
    if (!lastFailure.empty()) return CompileFailure(texts, lastFailure, failed);
    return RunResult{};
  } catch (const EMathError& fault) {
    return Faulted(fault);
  }
}

RunResult ComputeCurves(ViewState& state, const SurfacePrograms& programs, CurveSink& sink,
                        const StopRequest* stop, const RunOptions& options) {
  const SurfacePass surface{&state, &programs, options, 0};
  return ComputeSceneCurves(std::span(&surface, 1), sink, stop);
}

namespace {

// The points left out by each surface of a scene, and in all.
struct SceneGaps {
  explicit SceneGaps(std::span<const SurfacePass> surfaces) : bySurface(surfaces.size()) {
    for (const SurfacePass& surface : surfaces) indexes.push_back(surface.surface);
  }
  std::vector<GapTally> bySurface;
  std::vector<int> indexes;

  RunResult Into(RunResult result) const {
    GapTally all;
    for (const GapTally& tally : bySurface) {
      if (all.count == 0) all.firstMessage = tally.firstMessage;
      all.count += tally.count;
    }
    result = WithGaps(std::move(result), all);
    for (std::size_t k = 0; k < bySurface.size(); ++k) {
      result.gapsBySurface.push_back({indexes[k], bySurface[k].count, bySurface[k].firstMessage});
    }
    return result;
  }
};

// The result of one surface's part, naming that surface.
RunResult OfSurface(RunResult result, const SurfacePass& surface) {
  result.surface = surface.surface;
  return result;
}

// One family of a surface's curves (ComputeFamily), its faults and a stop
// inside an evaluation ending it as results that name the surface.
RunResult SurfaceFamily(const SurfacePass& surface, CurveSink& sink, const StopRequest* stop,
                        char family, FamilyPass& pass) {
  ViewState& state = *surface.state;
  const bool alongR = family == 'r';
  try {
    return OfSurface(
        ComputeFamily(state, *surface.programs, &sink, stop, family,
                      alongR ? kParameterR : kParameterS, alongR ? kParameterS : kParameterR, pass),
        surface);
  } catch (const EMathError& fault) {
    return OfSurface(Faulted(fault), surface);
  } catch (const EvaluationStopped&) {
    return Ended(RunOutcome::kStopped);
  }
}

// Wire: each surface's curves of constant r, evaluating each point once,
// then its curves of constant s from those points.
RunResult ComputeWire(std::span<const SurfacePass> surfaces, CurveSink& sink,
                      const StopRequest* stop, SceneGaps& gaps) {
  for (std::size_t k = 0; k < surfaces.size(); ++k) {
    const SurfacePass& surface = surfaces[k];
    ViewState& state = *surface.state;
    FamilyPass pass{surface.options};
    pass.tally = &gaps.bySurface[k];
    pass.surface = surface.surface;
    PointGrid grid;
    pass.collect = &grid;
    RunResult result = SurfaceFamily(surface, sink, stop, 'r', pass);
    if (result.outcome != RunOutcome::kComplete) return result;
    pass.collect = nullptr;
    pass.source = &grid;
    pass.tally = nullptr;
    state.Vars.S = state.S1;
    result = SurfaceFamily(surface, sink, stop, 's', pass);
    if (result.outcome != RunOutcome::kComplete) return result;
  }
  return Ended(RunOutcome::kComplete);
}

// Hidden lines or shading: every surface's whole grid first (its messages
// and faults end the run before anything is handed over), one depth buffer
// over all of them, then each surface's curves from its grid.
RunResult ComputeCovered(std::span<const SurfacePass> surfaces, CurveSink& sink,
                         const StopRequest* stop, SceneGaps& gaps) {
  const RunOptions& options = surfaces.front().options;
  const ViewState& first = *surfaces.front().state;
  const std::size_t count = surfaces.size();
  std::vector<PointGrid> grids(count);
  std::vector<std::vector<PixelPoint>> pixels(count);
  bool anyGaps = false;
  for (std::size_t k = 0; k < count; ++k) {
    const SurfacePass& surface = surfaces[k];
    RunResult result = EvaluateGridOnState(*surface.state, *surface.programs, grids[k], &pixels[k],
                                           stop, surface.options);
    gaps.bySurface[k].count = result.gapCount;
    gaps.bySurface[k].firstMessage = result.firstGapMessage;
    if (result.outcome != RunOutcome::kComplete) return OfSurface(std::move(result), surface);
    surface.state->Vars.R = surface.state->R1;
    anyGaps = anyGaps || !grids[k].Gaps.empty();
  }
  const bool shading = options.shading != Shading::kNone;
  const bool noLines = shading && !options.mesh;
  // A shaded picture on a canvas takes its cells' colours from the
  // drawer's one rasterisation, with or without the mesh over them.
  const bool shadeFromBuffer = shading && !options.fillTriangles;
  // The grids as the shading sees them: points left out are holes.
  std::vector<PointGrid> holes(count);
  std::vector<PointGrid> shadedCopies;
  std::span<const PointGrid> shaded(grids);
  if (shading && anyGaps) {
    for (std::size_t k = 0; k < count; ++k)
      shadedCopies.push_back(ShadedGridOf(grids[k], holes[k]));
    shaded = shadedCopies;
  }
  const ShadeScene scene = ShadeSceneOf(first, options);
  const std::vector<GridSides> sides = SidesOf(surfaces);
  std::optional<GridShader> shader;
  if (shadeFromBuffer) {
    if (DefaultSides(sides)) {
      shader.emplace(scene, shaded.front());
    } else {
      shader.emplace(scene, shaded, sides);
    }
  }
  std::shared_ptr<HiddenLineDrawer> drawer;
  if (!ViewDirectionOf(first.Axes).IsZero() && (!noLines || shadeFromBuffer)) {
    // With points left out, only the cells whose corners all have a value
    // hide: the shaded grids leave the others out, else the defined cells
    // are taken alone.
    const bool byCells = !shading && anyGaps;
    std::vector<PointGrid> cells;
    if (byCells) {
      for (const PointGrid& grid : grids) {
        if (grid.Gaps.empty()) {
          cells.push_back(grid);
        } else {
          std::vector<PointGrid> defined = DefinedCellsOf(grid);
          std::move(defined.begin(), defined.end(), std::back_inserter(cells));
        }
      }
    }
    const std::span<const PointGrid> hiding = byCells ? std::span<const PointGrid>(cells) : shaded;
    drawer = std::make_shared<HiddenLineDrawer>(
        first.Axes, first.Mapping, first.PictureWidth, first.PictureHeight, hiding, stop,
        shader ? &*shader : nullptr,
        options.exactHiddenLines ? LineTest::kExact : LineTest::kDepthBuffer);
    if (!drawer->Complete()) return Ended(RunOutcome::kStopped);
  }
  if (shading) {
    SceneShading cells;
    if (!ShadeGrids(first, scene, shaded, sides, options, drawer, stop, cells)) {
      return Ended(RunOutcome::kStopped);
    }
    sink.TakeShading(std::move(cells));
  }
  for (std::size_t k = 0; k < count; ++k) {
    const SurfacePass& surface = surfaces[k];
    ViewState& state = *surface.state;
    FamilyPass pass{surface.options};
    pass.source = &grids[k];
    pass.sourcePixels = &pixels[k];
    pass.noLines = noLines;
    pass.every = MeshEveryOf(surface.options);
    pass.surface = surface.surface;
    if (!noLines) {
      pass.drawerOnSource = drawer && !shading && !anyGaps;
      pass.drawerGrid = k;
      pass.drawer = drawer;
    }
    RunResult result = SurfaceFamily(surface, sink, stop, 'r', pass);
    if (result.outcome != RunOutcome::kComplete) return result;
    state.Vars.S = state.S1;
    result = SurfaceFamily(surface, sink, stop, 's', pass);
    if (result.outcome != RunOutcome::kComplete) return result;
  }
  return Ended(RunOutcome::kComplete);
}

}  // namespace

RunResult ComputeSceneCurves(std::span<const SurfacePass> surfaces, CurveSink& sink,
                             const StopRequest* stop) {
  if (surfaces.empty()) return Ended(RunOutcome::kComplete);
  SceneGaps gaps(surfaces);
  const RunOptions& options = surfaces.front().options;
  RunResult result;
  WithThreads(options.threads, [&] {
    try {
      if (options.hideHiddenLines || options.shading != Shading::kNone) {
        result = gaps.Into(ComputeCovered(surfaces, sink, stop, gaps));
      } else {
        result = gaps.Into(ComputeWire(surfaces, sink, stop, gaps));
      }
    } catch (const EMathError& fault) {
      result = gaps.Into(Faulted(fault));
    } catch (const EvaluationStopped&) {
      result = gaps.Into(Ended(RunOutcome::kStopped));
    }
  });
  return result;
}

ShadedCells::ShadedCells(std::shared_ptr<const HiddenLineDrawer> drawer, ShadeStyle style,
                         std::vector<SurfaceColors> colors)
    : drawer_(std::move(drawer)), style_(style), colors_(std::move(colors)) {}

void ShadedCells::PaintOn(Canvas& canvas) const {
  if (!drawer_) return;
  const DepthBuffer& buffer = drawer_->Buffer();
  if (canvas.Width() != buffer.Width() || canvas.Height() != buffer.Height()) return;
  if (colors_.empty()) {
    FillShadedSurface(canvas, style_, buffer);
  } else {
    FillShadedSurface(canvas, style_, buffer, colors_);
  }
}

void DrawingSink::TakeShading(SceneShading shading) {
  if (shading.cells && canvas_ != nullptr) shading.cells->PaintOn(*canvas_);
  Kept(shading);
}

void DrawingSink::TakeCurve(MappedCurve curve) {
  if (canvas_ != nullptr) DrawMappedCurve(*canvas_, curve);
  Kept(curve);
  if (observer_ == nullptr) return;
  observer_->CurveMapped(curve);
  // A fault ends the run before anything else happens.
  if (!curve.faulted) observer_->CurveDrawn(curve.family, curve.points);
}

void DrawMappedCurve(Canvas& canvas, const MappedCurve& curve) {
  if (curve.drawer && curve.decided && curve.drawer->DrawsDecidedOn(canvas)) {
    curve.drawer->DrawDecided(canvas, *curve.decided);
    return;
  }
  if (curve.drawer) {
    curve.drawer->DrawMapped(canvas, curve.pixels, curve.depths, curve.unrounded, curve.red,
                             curve.green, curve.blue);
    return;
  }
  DrawPixelPolyline(canvas, curve.pixels, curve.red, curve.green, curve.blue);
}

std::string GapSummary(std::size_t count, std::string_view firstMessage) {
  if (count == 0) return {};
  return std::to_string(count) + (count == 1 ? " point" : " points") +
         " left out, the first with: " + std::string(firstMessage);
}

}  // namespace parsurf
