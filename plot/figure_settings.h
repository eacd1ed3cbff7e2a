// FigureSettings: every setting of a figure beyond the control panel's
// texts, as one plain value: the picture's size, the colours and lines, the
// surface's style, the axes, title and legend, the gaps, the view, turn and fit of
// the view, the language of the messages, and (SurfaceLook) the settings a
// surface has for its own: its steps and colours. Each member's initial
// value is the setting's default; plot/settings_table.h says how each is
// named, read, checked and kept, and plot/derived_settings.h makes the run's
// options and the axes from it. A scene of several surfaces (plot/scene.h)
// keeps one SurfaceLook per surface. Plain data: nothing here checks a value.
#pragma once

#include <optional>
#include <string>

#include "plot/picture_size.h"
#include "plot/run_options.h"
#include "render/axes_layout.h"
#include "render/color.h"
#include "render/lighting.h"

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

// A view from a direction: the azimuth about the z axis from the x axis and
// the elevation above the x-y plane, in degrees (plot/view_angles.h).
struct ViewAngles {
  double azimuth = 0.0;
  double elevation = 0.0;
  friend bool operator==(const ViewAngles&, const ViewAngles&) = default;
};

// The settings of one surface of a scene: the steps of each parameter, the
// colour of its lines, and its colours when shaded by side.
struct SurfaceLook {
  int steps = kDefaultSteps;  // of each parameter, unless set for it alone
  std::optional<int> stepsR;
  std::optional<int> stepsS;
  Color pen{255, 0, 0};
  Color front = kFrontSideColor;
  Color back = kBackSideColor;
  int StepsR() const { return stepsR.value_or(steps); }
  int StepsS() const { return stepsS.value_or(steps); }
  // Both parameters' steps, as --steps and Grid steps set them.
  void SetSteps(int count) {
    steps = count;
    stepsR.reset();
    stepsS.reset();
  }
  friend bool operator==(const SurfaceLook&, const SurfaceLook&) = default;
};

struct FigureSettings {
  PictureSize size;
  // The look of the figure's surface (of a scene's, the one these settings
  // are read or shown with).
  SurfaceLook surface;
  std::optional<ViewAngles> view;  // set before the turn
  std::optional<ViewTurn> turn;
  Color background{255, 255, 255};
  double lineWidth = 1.0;  // of vector files and smooth lines, in pixels
  AxesStyle axes = AxesStyle::kNone;
  std::string title;
  bool legend = false;       // each surface's name in its colour, in a corner
  bool fit = false;          // the window fitted to the surface
  bool hidden = false;       // lines the surface covers left out
  bool exactHidden = false;  // hidden lines decided exactly near outlines
  Shading shading = Shading::kNone;
  bool mesh = true;        // with shading: the mesh lines over the cells
  int meshEvery = 1;       // with shading: every meshEvery-th line of the mesh drawn
  bool antialias = false;  // smooth lines in a raster picture
  // Leave out the points whose evaluation ends with a message or a fault.
  bool gaps = false;
  bool english = false;  // the messages in English, not Czech
  // The threads a run may use, 1 .. 256; unset, every core.
  std::optional<int> threads;
  friend bool operator==(const FigureSettings&, const FigureSettings&) = default;
};

}  // namespace parsurf
