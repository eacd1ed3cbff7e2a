// The one writer of a surface's picture file in every format: what
// `parsurf render` writes and what the view window's Save picture writes for
// the same texts and settings.
//
// WritePictureFile does Start on a fresh view state and a canvas of the
// settings' size, then writes the file the job's format names:
//   - PNG, PPM: the canvas, or with `antialias` the shaded cells (or the
//     background) under the curves drawn smoothly, as the vector files draw
//     them; the axes and the title painted over it;
//   - SVG, PDF: the curves' drawn pieces (and the shaded cells as
//     triangles), with the axes and the title as vector drawing and text;
//   - OBJ: the evaluated grid, without drawing anything.
// A picture is written once the run has begun to draw (`drawn`), also when
// it ended early with a message or a fault, as the picture on screen then
// is; a mesh only when the whole grid was evaluated. Axes are drawn only
// after a complete run (a run that ended early keeps only its title).
//
// Nothing is shown and nothing is thrown (except std::bad_alloc): a message
// or a fault is returned in `run` (a fault as kFault with its text). A set
// `stop` ends the save early at any stage (`run` is then kStopped) and
// nothing is written: the run, the smooth lines and the axes, the painting
// of the cells and curves into the file's format, its encoding and the
// writing and renaming of the file each look at it every few milliseconds
// of work. Only Qt's PDF writer completing its document cannot be
// interrupted (io/vector_file.h), nor Qt's SVG writer completing one part
// of a few megabytes; the stop is looked at again right after. An SVG file
// is written as it is painted, part by part (WriteSvgPieces), into the
// temporary file that replaces the target at the end.
// The file is written whole or left as it was (io/whole_file.h); `special`
// says what is done with a target that is not a regular file. `stages`,
// when given, is told each stage as the save reaches it, on its thread.
#pragma once

#include <string>

#include "expr/stop_request.h"
#include "io/output_format.h"
#include "io/whole_file.h"
#include "plot/figure_settings.h"
#include "plot/panel_texts.h"
#include "plot/scene.h"
#include "plot/surface_plot_run.h"

namespace parsurf {

struct PictureJob {
  // The surfaces, the view and the settings of the picture, as drawn: a turn
  // or a fit the settings ask for has been done to the view already (the
  // writer draws it as it is). The writer derives the run's options and the
  // axes from the settings (plot/derived_settings.h) and sets what each
  // format needs collected (collectPieces, fillTriangles).
  Scene scene = SceneOf(DefaultPanelTexts(), FigureSettings{});
  OutputFormat format = OutputFormat::kPng;
  std::string path;  // in the system's encoding
  NonRegularFiles special = NonRegularFiles::kUse;
};

// The job of a figure of one surface: its texts and settings.
PictureJob JobOfFigure(const PanelTexts& texts, const FigureSettings& settings);

// The stages of a save, in order (a mesh has no kDrawing, only SVG and PDF
// have kCompleting).
enum class PictureStage {
  kComputing,   // the run: evaluation, hidden lines, shading, curves
  kDrawing,     // smooth lines and the axes on the picture
  kEncoding,    // the picture in the file's format
  kCompleting,  // Qt's SVG or PDF writer completing the document
  kWriting,     // the file written and renamed over the target
};

class PictureStages {
 public:
  virtual ~PictureStages() = default;
  virtual void StageReached(PictureStage stage) = 0;
};

struct PictureResult {
  // How the run (for a mesh, the grid's evaluation) ended.
  RunResult run;
  // The run began to draw (a picture), or the whole grid was evaluated (a
  // mesh): the file was then written, or `write` says why not.
  bool drawn = false;
  Status write = Ok();
};

// `observer`, when given, sees each curve of a picture's run as it is drawn.
PictureResult WritePictureFile(const PictureJob& job, CurveObserver* observer = nullptr,
                               const StopRequest* stop = nullptr, PictureStages* stages = nullptr);

}  // namespace parsurf
