// The surface plot run: what Start does, without any window.
//
// ReadInputs checks that all fourteen numeric texts are numbers, then
// converts them into the view state in order, each stored before the next is
// read. A run has three parts, usable apart so that its curves can be worked
// out on another thread than the one that draws them:
//   - PrepareRun reads the inputs, shows the view window, paints the canvas
//     with the background colour, sets the mapping, the pen colour and the
//     steps, and compiles the three expressions;
//   - ComputeCurves evaluates the curves of constant r, then those of
//     constant s, maps each curve's points to pixels and hands it to a sink,
//     without touching any canvas;
//   - DrawMappedCurve draws a handed-over curve on the canvas.
// Writing a picture (io/picture_writer.h) does all three in turn on the
// caller's thread (RunOnThisThread with a DrawingSink), drawing each curve
// as soon as it is handed over; the windows compute the curves on a worker
// (plot/run_scheduler.h).
//
// Each parameter walks from its first bound to its second (downwards when the
// first is greater) in forty steps (RunOptions::steps: 1 to 800), its last value the second bound
// itself where a rounding carried the last sum just past it (GridWalk). A parameter whose bounds
// are equal takes that one value once, and no curve ever takes more than 801 points.
//
// With RunOptions::hideHiddenLines, ComputeCurves evaluates the whole grid
// first, mapping each row as its curve is mapped (a message or a fault then
// ends the run before any curve is handed over), builds a HiddenLineDrawer
// from it, and hands over the same curves, each carrying the drawer and its
// points and pixels, without evaluating or mapping them again;
// DrawMappedCurve then sets only the pixels that are seen. A projection with
// a zero viewing direction hides nothing: the curves are drawn plain.
//
// With RunOptions::shading, the grid is likewise evaluated first; the sink
// then takes the shading (SceneShading: the shades the drawer's depth buffer
// kept, or with fillTriangles the lit triangles for a vector picture) before
// the first curve, and a DrawingSink paints it onto the canvas under the
// lines. The curves are drawn as with hidden lines in the pen's darker
// shade (MeshShade), or, without RunOptions::mesh, handed over with no pixels
// and no pieces.
//
// Outcomes: a message (compile, evaluation, or a field that is not a number)
// ends the run and is returned; a field that is not a number ends it before
// anything changes. A floating-point fault (EMathError) ends the run, leaving
// the view state and the canvas as they were at that moment: a fault while a
// curve's points are mapped comes after the curve's segments before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expr/postfix.h"
#include "expr/stop_request.h"
#include "plot/panel_texts.h"
#include "plot/plot_host.h"
#include "plot/run_options.h"
#include "plot/view_state.h"
#include "render/box3d.h"
#include "render/canvas.h"
#include "render/point3d.h"
#include "render/point_grid.h"
#include "render/shaded_fill.h"
#include "render/unrounded_pixel.h"

namespace parsurf {

class HiddenLineDrawer;
struct DecidedLine;

// A run's shaded cells, coloured onto a canvas when they are drawn: the
// shades its drawer's depth buffer kept (FillShadedSurface). They need no
// canvas of their own, and the worker that found them never colours.
class ShadedCells {
 public:
  // With no drawer (a zero viewing direction), there are none to paint.
  // By side, in the default colours, or with `colors` in those of each
  // surface of the drawer's grids.
  ShadedCells(std::shared_ptr<const HiddenLineDrawer> drawer, ShadeStyle style,
              std::vector<SurfaceColors> colors = {});

  // Colours the covered pixels of a canvas of the drawer's size, which holds
  // the background; any other canvas is left as it is.
  void PaintOn(Canvas& canvas) const;

 private:
  std::shared_ptr<const HiddenLineDrawer> drawer_;
  ShadeStyle style_;
  std::vector<SurfaceColors> colors_;
};
struct MappedCurve;

enum class RunOutcome {
  kComplete,  // every curve of both families was drawn
  kMessage,   // ended with a message
  kBadField,  // a numeric field is not a number; nothing changed
  kStopped,   // a stop was asked for; nothing more is drawn
  kFault,     // ended by a floating-point fault (ComputeCurves only)
};

struct RunResult {
  RunResult() = default;
  RunResult(RunOutcome how, std::string text, std::optional<NumericField> field,
            std::exception_ptr thrown)
      : outcome(how), message(std::move(text)), badField(field), fault(std::move(thrown)) {}

  RunOutcome outcome = RunOutcome::kComplete;
  std::string message;                   // the message, or the fault's text; else empty
  std::optional<NumericField> badField;  // set for kBadField
  std::exception_ptr fault;              // set for kFault
  // With RunOptions::leaveGaps: the grid points left out, each counted once,
  // and the message or fault text of the first one.
  std::size_t gapCount = 0;
  std::string firstGapMessage;
  // The same for each surface drawn, in the order drawn, each naming its
  // index in the scene (empty when the run ended before its curves).
  struct SurfaceGaps {
    int surface = 0;
    std::size_t count = 0;
    std::string firstMessage;
  };
  std::vector<SurfaceGaps> gapsBySurface;
  // For kMessage from an expression: which one (0 x, 1 y, 2 z; -1 for none)
  // and the index of the character where reading stopped (ReadingStop; 0 for
  // a message met during evaluation).
  int expression = -1;
  std::size_t readingStop = 0;
  // In a scene: the index of the surface whose message, fault or field
  // that is not a number ended the run; -1 otherwise.
  int surface = -1;
};

// Observes each curve as it is drawn (the family letter 'r' for a curve of
// constant r, 's' for constant s, and its number of points). Optional.
class CurveObserver {
 public:
  virtual ~CurveObserver() = default;
  virtual void CurveDrawn(char family, int points) = 0;
  // Sees every curve a run draws, a faulted one too, right after it
  // is drawn (with its pieces when RunOptions::collectPieces is set).
  virtual void CurveMapped(const MappedCurve& /*curve*/) {}
};

// The three compiled expressions of a run.
struct SurfacePrograms {
  PostfixProgram x;
  PostfixProgram y;
  PostfixProgram z;
};

// One curve as ComputeCurves hands it over: plain values, safe to move to
// another thread.
struct MappedCurve {
  char family = 'r';
  int surface = 0;                 // its surface's index in the scene
  int points = 0;                  // the points evaluated
  std::vector<PixelPoint> pixels;  // the ends of the segments to draw, in order
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  // Mapping a point faulted: `pixels` holds the points before it, and the
  // run ends with that fault right after this curve.
  bool faulted = false;
  // With hidden lines: the drawer, shared by every curve of the run and never
  // changed once built, and the depth of each of `pixels` (drawn with
  // HiddenLineDrawer::DrawMapped), with their unrounded positions when the
  // drawer is exact (they may be there otherwise too). Empty otherwise.
  std::shared_ptr<const HiddenLineDrawer> drawer;
  std::vector<double> depths;
  std::vector<UnroundedPixel> unrounded;
  // With a drawer, when the run has several threads: which of its pixels
  // are seen, decided where the curve was worked out (DrawMappedCurve then
  // only sets them). Null otherwise.
  std::shared_ptr<const DecidedLine> decided;
  // With RunOptions::collectPieces: the polylines this curve draws, in
  // unrounded pixel coordinates. Plain: each maximal run of consecutive
  // segments with both ends inside the picture; hidden: the seen parts
  // (HiddenLineDrawer::VisiblePieces). Empty otherwise.
  std::vector<std::vector<UnroundedPixel>> pieces;
  // The bounding box of the curve's evaluated points (for axes around the
  // surface).
  Box3D bounds;
};

// The shading of a run's surfaces, handed over once, before the first
// curve: the shaded cells for a canvas, or with fillTriangles their
// triangles, far ones first, for a vector picture.
struct SceneShading {
  std::shared_ptr<const ShadedCells> cells;
  std::shared_ptr<const std::vector<ShadedTriangle>> triangles;
};

// Takes the shading and the curves of a run in drawing order.
class CurveSink {
 public:
  virtual ~CurveSink() = default;
  virtual void TakeShading(SceneShading shading) = 0;
  virtual void TakeCurve(MappedCurve curve) = 0;
};

// The first numeric text that is not a number (one too large to store is
// a number), or nullopt. Nothing is stored or thrown.
std::optional<NumericField> FirstNonNumber(const PanelTexts& texts);

// Converts the numeric texts into the view state. Returns the first field
// that is not a number (the view state is then unchanged), or nullopt.
// Raises EOverflow for a field too large; fields before it keep their new
// values.
std::optional<NumericField> ReadInputs(ViewState& state, const PanelTexts& texts);

// Sets up everything a run reads besides the texts' values, for a picture of
// width x height: the mapping, the pen, the steps and the first r. Faults
// of the mapping propagate.
void SetUpRun(ViewState& state, std::int32_t width, std::int32_t height, const RunOptions& options);

// Sets the steps of both parameters from the options' count and puts r at its
// first value: what a run sets up from its inputs besides the mapping and
// the pen.
void SetUpSteps(ViewState& state, const RunOptions& options);

// Compiles the three expressions; returns the message of the last one that
// fails, or an empty text when all compile. `failed`, when given, then names
// that one (0 x, 1 y, 2 z).
std::string CompileSurface(const PanelTexts& texts, SurfacePrograms& programs,
                           int* failed = nullptr);

// The kMessage result of a compile that failed on expression `failed`, with
// where its reading stopped (ReadingStop).
RunResult CompileFailure(const PanelTexts& texts, std::string message, int failed);

// The whole grid on a state whose steps are set up (SetUpSteps), evaluated
// with the walks and in the order of the curves of constant r. With
// `pixels`, each row is mapped as its curve is (where those curves are
// single points, the one column instead), so that a fault of the mapping
// comes where the run meets it, and `pixels` holds the pixel of every point,
// or none when no curve has two points. Returns kComplete, or kMessage,
// kFault or kStopped as the run would end, the grid then holding the rows
// completed before the end. Only std::bad_alloc propagates. With
// RunOptions::leaveGaps, points left out are marked in the grid's Gaps and
// counted in the result.
RunResult EvaluateGridOnState(ViewState& state, const SurfacePrograms& programs, PointGrid& grid,
                              std::vector<PixelPoint>* pixels, const StopRequest* stop,
                              const RunOptions& options = RunOptions{});

// The run up to its curves (PrepareScene of one surface,
// plot/scene_run.h). Returns nullopt when the curves can be computed
// with `programs`; otherwise how the run ended (kBadField or kMessage), its
// message already shown through the host. Faults propagate.
std::optional<RunResult> PrepareRun(ViewState& state, Canvas& canvas, const PanelTexts& texts,
                                    ViewHost& host, SurfacePrograms& programs,
                                    const RunOptions& options = RunOptions{});

// The checks PrepareRun makes before a run draws, without a canvas or a
// host: the fields are read, the mapping is set for a picture of width x
// height, the expressions are compiled. kComplete when a run would go on to
// its curves; otherwise kBadField, kMessage or kFault (with the fault's
// text) as PrepareRun would end. Nothing is shown or thrown (except
// std::bad_alloc).
RunResult CheckRunStart(const PanelTexts& texts, std::int32_t width, std::int32_t height,
                        const RunOptions& options = RunOptions{});

// The curves of a prepared run, on `state` (its Vars, Points, steps, mapping
// and colour). After each curve is handed over, and between points, looks at
// `stop` (may be null); a set stop ends the run with kStopped, also inside a
// long power or the fill of the hidden lines' depth buffer. Returns
// kComplete, kMessage (not shown), kStopped, or kFault (after the faulting
// curve, when mapping faulted). Only std::bad_alloc and what the sink throws
// propagate. `options` gives hidden lines and pieces; its steps and colours
// were taken by PrepareRun.
RunResult ComputeCurves(ViewState& state, const SurfacePrograms& programs, CurveSink& sink,
                        const StopRequest* stop, const RunOptions& options = RunOptions{});

// One surface of a scene's run: its view state (fields read, mapping,
// steps and pen set up), its compiled expressions, its options (its steps
// and colours; the rest are the scene's, the same for every surface), and
// its index in the scene.
struct SurfacePass {
  ViewState* state = nullptr;
  const SurfacePrograms* programs = nullptr;
  RunOptions options;
  int surface = 0;
};

// The curves of a prepared scene, as ComputeCurves gives those of one
// surface: without hidden lines or shading, each surface in turn, its curves
// of constant r (each point evaluated once) then those of constant s from
// the same points; with them, every surface's whole grid first, one depth
// buffer over all of them (each surface hides the others' lines and cells
// where it lies in front of them), then the shading of all (TakeShading)
// and each surface's curves. A message or fault ends the run as
// for one surface, RunResult::surface naming the surface; with gaps, each
// surface counts its own (RunResult::gapsBySurface, for several).
RunResult ComputeSceneCurves(std::span<const SurfacePass> surfaces, CurveSink& sink,
                             const StopRequest* stop);

// Draws a handed-over curve in its colour; with a drawer, only its seen
// pixels.
void DrawMappedCurve(Canvas& canvas, const MappedCurve& curve);

// A sink that draws each curve on the canvas as soon as it is handed over
// (DrawMappedCurve) and then tells the observer (CurveMapped, and
// CurveDrawn unless the curve faulted). A writer that keeps more of each
// curve for a file does so in Kept, after the curve is drawn.
class DrawingSink : public CurveSink {
 public:
  explicit DrawingSink(Canvas& canvas, CurveObserver* observer = nullptr)
      : canvas_(&canvas), observer_(observer) {}
  // Paints the shaded cells on the canvas.
  void TakeShading(SceneShading shading) final;
  void TakeCurve(MappedCurve curve) final;

 protected:
  // A sink that draws nothing, for a writer of a vector picture, which
  // keeps what it needs of each curve (Kept) and has no canvas.
  explicit DrawingSink(CurveObserver* observer) : canvas_(nullptr), observer_(observer) {}
  virtual void Kept(const SceneShading&) {}
  virtual void Kept(const MappedCurve&) {}

 private:
  Canvas* canvas_;
  CurveObserver* observer_;
};

// The whole run on the caller's thread, as a picture file and the command
// line draw it: PrepareRun, then ComputeCurves into `sink`. Returns how
// PrepareRun ended it, or how ComputeCurves did; a message either way is
// shown through the host, once. Faults of PrepareRun propagate; those of the
// curves are returned as kFault.
RunResult RunOnThisThread(ViewState& state, Canvas& canvas, const PanelTexts& texts, ViewHost& host,
                          CurveSink& sink, const StopRequest* stop,
                          const RunOptions& options = RunOptions{});

// The line that counts the points a run with gaps left out: "861 points
// left out, the first with: MESSAGE" (the message as given); empty when none
// was.
std::string GapSummary(std::size_t count, std::string_view firstMessage);

}  // namespace parsurf
