// FigureSettings: every setting of a figure beyond the control panel's
// texts, as one plain value: the picture's size, the steps, the colours and
// lines, the surface's style, the axes and title, the gaps, the turn and fit
// of the view, and the language of the messages. Each member's initial value
// is the setting's default; plot/settings_table.h says how each is named,
// read, checked and kept, and plot/derived_settings.h makes the run's
// options and the axes from it. Plain data: nothing here checks a value.
#pragma once

#include <optional>
#include <string>

#include "plot/picture_size.h"
#include "plot/run_options.h"
#include "render/axes_layout.h"
#include "render/color.h"

namespace parsurf {

struct PictureSize {
  int width = kPictureWidth;
  int height = kPictureHeight;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// A turn of the view as a drag gives it: about the z axis, then a tilt.
struct ViewTurn {
  double degreesZ = 0.0;
  double degreesTilt = 0.0;
  friend bool operator==(const ViewTurn&, const ViewTurn&) = default;
};

struct FigureSettings {
  PictureSize size;
  int steps = kDefaultSteps;  // of each parameter
  std::optional<ViewTurn> turn;
  Color pen{255, 0, 0};
  Color background{255, 255, 255};
  double lineWidth = 1.0;  // of vector files and smooth lines, in pixels
  AxesStyle axes = AxesStyle::kNone;
  std::string title;
  bool fit = false;          // the window fitted to the surface
  bool hidden = false;       // lines the surface covers left out
  bool exactHidden = false;  // hidden lines decided exactly near outlines
  Shading shading = Shading::kNone;
  bool mesh = true;        // with shading: the mesh lines over the cells
  bool antialias = false;  // smooth lines in a raster picture
  // Leave out the points whose evaluation ends with a message or a fault.
  bool gaps = false;
  bool english = false;  // the messages in English, not Czech
  friend bool operator==(const FigureSettings&, const FigureSettings&) = default;
};

}  // namespace parsurf
