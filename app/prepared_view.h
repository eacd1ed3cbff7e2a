// The view a command draws or prints: the request's texts after its turn
// and its fit, and the text that reports how a run ended.
//
// PrepareView turns first (TurnView, as a drag does), then fits (the window
// fields are ignored: the fit starts from the control panel's default
// window, so a window text that is not a number or has no width does not
// matter). A turn is skipped when a view text is not a number, so that the
// run reports that field. It gives nullopt and the failure's text when the
// fit meets a message or a fault (the run's text) or no window frames the
// surface, or when the turned view cannot be written as field texts: a
// Failure (plot/failure.h) whose text app/shown_messages.h makes. Never
// throws (except std::bad_alloc).
#pragma once

#include <string>

#include "app/commands.h"
#include "plot/failure.h"
#include "plot/fit_room.h"
#include "plot/surface_plot_run.h"
#include "render/axes_layout.h"

namespace parsurf {

// The room a fit leaves for what the request's settings draw around the
// mesh (AxesRequestFor; no room function when they draw nothing).
FitRoom RoomForLabels(const ViewRequest& request);

Result<PanelTexts> PrepareView(const ViewRequest& request);

// The failure of a run that did not complete (kRun), naming a field that is
// not a number by the option that set it ("Chybne cislo: --r TO (EditR2)")
// or by its file and key ("Chybne cislo: a.json: \"r2\" (EditR2)"). Not
// for kComplete.
Failure RunFailure(const RunResult& result, const ViewRequest& request);

// RunFailure, then, for a message about one of the three expressions, a
// second line that says where: "parsurf: in x(r,s) (--x, file key x), at
// character 3 ('*')".
Failure RunFailure(const RunResult& result, const ViewRequest& request, const PanelTexts& texts);

}  // namespace parsurf
