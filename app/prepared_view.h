// The view a command draws or prints: the request's texts after its turn
// and its fit, and the text that reports how a run ended.
//
// PrepareView turns the scene's view first (TurnView, as a drag does), then
// fits (the window fields are ignored: the fit starts from the control
// panel's default window, so a window text that is not a number or has no
// width does not matter). The fit frames every shown surface. A turn is
// skipped when a view text is not a number, so that the run reports that
// field. It gives the failure when the fit meets a message or a fault (the
// run's text) or no window frames the surface, or when the turned view
// cannot be written as field texts: a Failure (plot/failure.h) whose text
// app/shown_messages.h makes. Never throws (except std::bad_alloc).
//
// The messages of a scene of several surfaces (or of one with a name) name
// the surface that ended the run (RunResult::surface); those of one surface
// without a name stay as they have always been.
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

Result<Scene> PrepareView(const ViewRequest& request);

// Whether the messages name a scene's surfaces: several, or one named.
bool NamesSurfaces(const Scene& scene);

// The failure of a run of the scene that did not complete (kRun), naming a
// field that is not a number by the option that set it ("Chybne cislo: --r
// TO (EditR2)") or by its file and key ("Chybne cislo: a.json: \"r2\"
// (EditR2)"), a surface's own field after its name ("Chybne cislo: in ball:
// --r TO (EditR2)"); then, for a message about one of the three
// expressions, a second line that says where: "parsurf: in x(r,s) (--x,
// file key x), at character 3 ('*')", or "parsurf: in torus: x(r,s) ..."; a
// fault or another message of a named surface gets "parsurf: in torus".
// Not for kComplete.
Failure RunFailure(const RunResult& result, const ViewRequest& request, const Scene& scene);

}  // namespace parsurf
