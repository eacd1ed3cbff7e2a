#include "app/prepared_view.h"

#include <string>

#include "app/shown_messages.h"
#include "io/axes_painter.h"
#include "plot/derived_settings.h"
#include "plot/surface_grid.h"
#include "plot/view_operations.h"

namespace parsurf {

FitRoom RoomForLabels(const ViewRequest& request) {
  const AxesRequest axes = AxesRequestFor(request.settings);
  FitRoom room;
  if (!DrawsAnything(axes)) return room;
  room.frameBox = axes.style == AxesStyle::kBox;
  room.room = [axes, size = request.settings.size](const Box3D& box) {
    // The bar's numbers span the box's z range; an empty box has no bar.
    AxesRequest sized = axes;
    sized.colorBar = axes.colorBar && !box.Empty();
    sized.barLow = box.min.Z;
    sized.barHigh = box.max.Z;
    return RoomForAxes(sized, box, AxesMeasure(), size.width, size.height);
  };
  return room;
}

Failure RunFailure(const RunResult& result, const ViewRequest& request) {
  Failure failure{FailureKind::kRun, {}, {}, {}, result.message};
  std::string& text = failure.reason;
  if (result.outcome == RunOutcome::kBadField && result.badField) {
    const PanelFieldRow& row = RowOf(*result.badField);
    if (request.setByOption[IndexOf(row.field)] || request.textsOrigin.empty()) {
      text += ": " + std::string(row.option) + ' ' + std::string(row.valueName);
    } else {
      text += ": " + request.textsOrigin + ": \"" + std::string(row.fileKey) + '"';
    }
    text += " (" + std::string(row.editName) + ")";
    failure.subject = row.editName;
  }
  return failure;
}

Failure RunFailure(const RunResult& result, const ViewRequest& request, const PanelTexts& texts) {
  Failure failure = RunFailure(result, request);
  if (result.outcome != RunOutcome::kMessage || result.expression < 0 || result.expression > 2) {
    return failure;
  }
  constexpr std::string_view kFields[3] = {"x(r,s) (--x, file key x)", "y(r,s) (--y, file key y)",
                                           "z(r,s) (--z, file key z)"};
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  const auto i = static_cast<std::size_t>(result.expression);
  failure.subject = kFields[i].substr(0, 6);
  failure.reason += "\nparsurf: in " + std::string(kFields[i]) +
                    ReadingPlace(result.message, *sources[i], result.readingStop);
  return failure;
}

Result<PanelTexts> PrepareView(const ViewRequest& request) {
  PanelTexts texts = request.texts;
  const FigureSettings& settings = request.settings;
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
    const PanelTexts defaults = DefaultPanelTexts();
    for (NumericField field : kWindowFields) texts[field] = defaults[field];
    const RunOptions options = RunOptionsFor(settings);
    RunResult outcome;
    const FitRoom room = RoomForLabels(request);
    const std::optional<PanelTexts> fitted =
        FitPanelTexts(texts, settings.size.width, settings.size.height, options, outcome, nullptr,
                      room.room ? &room : nullptr);
    if (!fitted) {
      if (outcome.outcome == RunOutcome::kComplete) {
        return OptionFailure("--fit", "parsurf: --fit: no window frames this surface");
      }
      return RunFailure(outcome, request, texts);
    }
    texts = *fitted;
  }
  return texts;
}

}  // namespace parsurf
