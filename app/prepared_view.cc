/*
 * Works out the scene a command draws or prints, and the failure to report when a run ends early.
 * PrepareView copies the request's scene and applies the view, the turn and the fit in that order,
 * each starting from the texts the step before left, then stores the view back. RoomForLabels
 * gives the fit the space that labels need. RunFailure describes a failed fit here and a failed
 * run for a command, with NamesSurfaces deciding whether a surface is named.
 */
#include "app/prepared_view.h"

#include <string>

#include "app/shown_messages.h"
#include "io/axes_painter.h"
#include "plot/derived_settings.h"
#include "plot/surface_grid.h"
#include "plot/view_angles.h"
#include "plot/view_operations.h"

namespace parsurf {

FitRoom RoomForLabels(const ViewRequest& request) {
  const FigureSettings& settings = request.scene.settings;
  const AxesRequest axes = AxesRequestFor(settings);
  FitRoom room;
  if (!DrawsAnything(axes)) return room;
  room.frameBox = axes.style == AxesStyle::kBox;
  // The axes and the size are captured by value, so the function does not depend on the request
  // staying alive.
  room.room = [axes, size = settings.size](const Box3D& box) {
    // The bar's numbers span the box's z range; an empty box has no bar.
    AxesRequest sized = axes;
    sized.colorBar = axes.colorBar && !box.Empty();
    sized.barLow = box.min.Z;
    sized.barHigh = box.max.Z;
    return RoomForAxes(sized, box, AxesMeasure(), size.width, size.height);
  };
  return room;
}

bool NamesSurfaces(const Scene& scene) {
  return scene.surfaces.size() > 1 ||
         (scene.surfaces.size() == 1 && !scene.surfaces[0].name.empty());
}

Failure RunFailure(const RunResult& result, const ViewRequest& request, const Scene& scene) {
  Failure failure{FailureKind::kRun, {}, {}, {}, result.message};
  std::string& text = failure.reason;
  // A result without a valid surface number falls back to surface 0, so the scene needs at least
  // one surface when an expression is quoted below.
  const std::size_t index =
      result.surface >= 0 && static_cast<std::size_t>(result.surface) < scene.surfaces.size()
          ? static_cast<std::size_t>(result.surface)
          : 0;
  const bool named = NamesSurfaces(scene) && result.surface >= 0;
  const std::string label = SurfaceLabel(scene, index);
  if (result.outcome == RunOutcome::kBadField && result.badField) {
    const PanelFieldRow& row = RowOf(*result.badField);
    // Bounds and surface texts belong to one surface, so its label is added; a view field is
    // shared by the scene and gets none.
    const bool own = row.group == FieldGroup::kBounds || row.group == FieldGroup::kSurface;
    if (named && own) text += ": in " + label;
    // A surface past the end of setByOption counts as not set by an option, so the list can be
    // shorter than the scene's.
    const bool byOption =
        index < request.setByOption.size() && request.setByOption[index][IndexOf(row.field)];
    if (byOption || request.textsOrigin.empty()) {
      text += ": " + std::string(row.option) + ' ' + std::string(row.valueName);
    } else {
      text += ": " + request.textsOrigin + ": \"" + std::string(row.fileKey) + '"';
    }
    text += " (" + std::string(row.editName) + ")";
    failure.subject = row.editName;
    return failure;
  }
  const std::string in = named ? "\nparsurf: in " + label : std::string();
  // Expressions 0, 1 and 2 are x, y and z. Other results have no expression to point at, so a
  // message or a fault gets at most the surface's name.
  if (result.outcome != RunOutcome::kMessage || result.expression < 0 || result.expression > 2) {
    if (result.outcome == RunOutcome::kMessage || result.outcome == RunOutcome::kFault) text += in;
    return failure;
  }
  constexpr std::string_view kFields[3] = {"x(r,s) (--x, file key x)", "y(r,s) (--y, file key y)",
                                           "z(r,s) (--z, file key z)"};
  const SurfaceTexts& texts = scene.surfaces.at(index).texts;
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  const auto i = static_cast<std::size_t>(result.expression);
  // The first six characters are the bare name: "x(r,s)" out of "x(r,s) (--x, file key x)".
  failure.subject = kFields[i].substr(0, 6);
  failure.reason += (named ? in + ": " : std::string("\nparsurf: in ")) + std::string(kFields[i]) +
                    ReadingPlace(result.message, *sources[i], result.readingStop);
  return failure;
}

Result<Scene> PrepareView(const ViewRequest& request) {
  Scene scene = request.scene;
  const FigureSettings& settings = scene.settings;
  // The view is shared by the scene, so the texts of surface 0 can carry it through the three
  // steps.
  PanelTexts texts = TextsOf(scene, 0);
  if (settings.view) {
    const std::optional<PanelTexts> seen = WithAxes(texts, AxesSeenFrom(*settings.view));
    if (!seen) {
      return OptionFailure("--view", "parsurf: --view: the view cannot be written as field texts");
    }
    texts = *seen;
  }
  if (settings.turn && ReadAxes(texts)) {
    const std::optional<PanelTexts> turned =
        TurnView(texts, settings.turn->degreesZ, settings.turn->degreesTilt);
    if (!turned) {
      return OptionFailure("--turn",
                           "parsurf: --turn: the turned view cannot be written as field texts");
    }
    texts = *turned;
  }
  if (settings.fit) {
    SetTexts(scene, 0, texts);
    const PanelTexts defaults = DefaultPanelTexts();
    for (NumericField field : kWindowFields) texts[field] = defaults[field];
    RunResult outcome;
    const FitRoom room = RoomForLabels(request);
    // Every shown surface is framed (the one surface of a figure, shown or
    // not).
    const std::vector<std::size_t> framed =
        scene.surfaces.size() == 1 ? std::vector<std::size_t>{0} : ShownSurfaces(scene);
    std::vector<SurfaceToFit> surfaces;
    for (const std::size_t index : framed) {
      // The view as the fit reads it: the window fields at their defaults.
      PanelTexts own = TextsOf(scene, index);
      for (std::size_t i = 0; i < kViewTextCount; ++i) own.numeric[i] = texts.numeric[i];
      // The index in the scene goes along, because the place in this list differs from it once a
      // surface is hidden: with 0 and 2 shown, the second entry carries 2.
      surfaces.push_back({own, RunOptionsFor(SettingsOf(scene, index)), static_cast<int>(index)});
    }
    const std::optional<PanelTexts> fitted =
        FitSurfaces(texts, surfaces, settings.size.width, settings.size.height, outcome, nullptr,
                    room.room ? &room : nullptr);
    if (!fitted) {
      // A complete run without a window has no message of its own, and RunFailure is not meant for
      // it, so the fit is named instead.
      if (outcome.outcome == RunOutcome::kComplete) {
        return OptionFailure("--fit", "parsurf: --fit: no window frames this surface");
      }
      return RunFailure(outcome, request, scene);
    }
    texts = *fitted;
  }
  // The view is the scene's: the texts' first ten.
  for (std::size_t i = 0; i < kViewTextCount; ++i) scene.view[i] = texts.numeric[i];
  return scene;
}

}  // namespace parsurf
