// The surface plot run: what Start does, without any window.
//
// ReadInputs checks that all fourteen numeric texts are numbers, then
// converts them into the view state in order, each stored before the next is
// read. RunSurfacePlot performs the whole run on one view state and one
// canvas: it reads the inputs, shows the view window, paints the canvas
// white, sets the mapping, the colour and the steps, compiles the three
// expressions and draws the curves of constant r, then those of constant s,
// repainting and processing events through the host after each curve.
//
// Outcomes: a message (compile, evaluation, or a field that is not a number)
// is shown through the host and returned; a floating-point fault (EMathError)
// propagates to the caller, leaving the view state and the canvas as they
// were at that moment. A field that is not a number ends the run before
// anything changes. Each parameter walks from its first bound to its second
// (downwards when the first is greater) in forty steps, its last value the
// second bound itself where a rounding carried the last sum just past it
// (GridWalk). A parameter whose bounds are equal takes that one value once,
// and no curve ever takes more than 801 points.
#pragma once

#include <optional>
#include <string>

#include "plot/panel_texts.h"
#include "plot/plot_host.h"
#include "plot/view_state.h"
#include "render/canvas.h"

namespace parsurf {

enum class RunOutcome {
  kComplete,  // every curve of both families was drawn
  kMessage,   // ended with a message, shown through the host
  kBadField,  // a numeric field is not a number; nothing changed
  kStopped,   // the host asked the run to stop at a curve boundary
};

struct RunResult {
  RunOutcome outcome = RunOutcome::kComplete;
  std::string message;                   // empty when complete or stopped
  std::optional<NumericField> badField;  // set for kBadField
};

// Observes each curve as it is drawn (the family letter 'r' for a curve of
// constant r, 's' for constant s, and its number of points). Optional.
class CurveObserver {
 public:
  virtual ~CurveObserver() = default;
  virtual void CurveDrawn(char family, int points) = 0;
};

// Converts the numeric texts into the view state. Returns the first field
// that is not a number (the view state is then unchanged), or nullopt.
// Raises EOverflow for a field too large; fields before it keep their new
// values.
std::optional<NumericField> ReadInputs(ViewState& state, const PanelTexts& texts);

RunResult RunSurfacePlot(ViewState& state, Canvas& canvas, const PanelTexts& texts, PlotHost& host,
                         CurveObserver* observer = nullptr);

}  // namespace parsurf
