// The layout of axes around a surface: the bounding box with ticked edges,
// or a triad of arrows, a title and a colour bar, as lines and text boxes in
// picture coordinates. No drawing and no fonts here: the caller measures
// each text (MeasureText) and draws what LayoutAxes gives, the same for
// every file format and the windows.
//
// Picture coordinates: x to the right, y downwards; the picture covers 0 ..
// width and 0 .. height, pixel (x, y) being the unit square at (x, y), so a
// point that the run rounds to pixel (x, y) lies at (x + 0.5, y + 0.5).
//
// Box: the box's twelve edges, split into those behind the surface (both
// faces at the edge turned away from the viewer: drawn under the mesh) and
// the others. One edge along each axis carries the ticks (NiceTicks) and
// their numbers: the one with the most ticks inside the picture, and among
// those an edge on the box's outline, the lowest in the picture for x and y
// and the leftmost for z, so that the numbers stand outside the box. Each axis's name stands beyond
// its numbers at the middle of its edge. An axis whose edge is shorter than a pixel in the picture
// has no ticks. Triad: arrows along +x, +y, +z from the origin when it lies in the box, else from
// the box's corner nearest the viewer, each named at its tip. Title: its lines centred at the top
// (LayoutTitle breaks and shrinks them to fit). Colour
// bar: at the right, with the values of its range at its ends and ticks between. Legend: in the
// top right corner, below the title and left of the colour bar, one entry a line from the top,
// each a swatch of its colour and its label (LabelKind::kLegend) to its right, the labels
// left-aligned; an entry that does not fit in the picture's height, or would cover the title
// or the bar's values, is left out with those after it.
//
// Every label is kept inside the picture: a tick number whose tick falls
// outside the picture is left out, the others and the names and title are
// moved inside; numbers of one axis that would overlap are thinned to every
// second (third...) one. A number or name that moving inside would push back
// across its edge, onto the box, is left out. No two labels overlap: each
// gives way to those laid out before it (the title, the bar's values, then
// each axis's numbers and its name in turn) and is left out where it would
// cover one. The bar keeps its own room: no label of the axes is placed over
// the bar, its ticks or its values, and the lines of the box or triad stop
// at that room; the legend keeps its room likewise, laid out after the
// bar's values and before the axes. A text larger than the picture is left out. An empty
// box, or points that are not finite, give no box and no triad. Never throws
// (except std::bad_alloc).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "render/box3d.h"
#include "render/color.h"
#include "render/pixel_room.h"
#include "render/projection.h"

namespace parsurf {

enum class AxesStyle { kNone, kBox, kTriad };

enum class LabelKind { kTick, kAxisName, kTitle, kBarValue, kLegend };

struct TextSize {
  double width = 0.0;
  double height = 0.0;
};

// The size of a text as it will be drawn; called only with non-empty texts.
using MeasureText = std::function<TextSize(const std::string& text, LabelKind kind)>;

// One line of a legend: a surface's label and its colour.
struct LegendEntry {
  std::string label;
  Color color;
};

// What to draw beyond the mesh. The default draws nothing.
struct AxesRequest {
  AxesStyle style = AxesStyle::kNone;
  std::string title;  // none when empty
  // A colour bar for a range of values (the z of a surface shaded by its
  // height), drawn when colorBar is set and the range is finite.
  bool colorBar = false;
  double barLow = 0.0;
  double barHigh = 0.0;
  // A legend: one entry a line, none when empty.
  std::vector<LegendEntry> legend;
};

bool DrawsAnything(const AxesRequest& request);

// The projection and the plane-to-pixel mapping of the picture, and its size.
struct AxesFrame {
  AxisImages axes;
  PlaneMapping mapping;
  int width = 0;
  int height = 0;
};

struct AxesPoint {
  double x = 0.0;
  double y = 0.0;
};

struct AxesLine {
  AxesPoint from;
  AxesPoint to;
};

struct AxesLabel {
  std::string text;
  LabelKind kind = LabelKind::kTick;
  // The text's box: its top-left corner and size.
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  // The share of its kind's font size the text is drawn at (a title's line
  // shrunk to fit), the box being the text's size at that share.
  double scale = 1.0;
};

// The colour bar's rectangle: its top end shows barHigh, its bottom barLow.
struct AxesBar {
  bool shown = false;
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// A legend entry's mark: a small rectangle filled with its colour.
struct AxesSwatch {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  Color color;
};

struct AxesDrawing {
  std::vector<AxesLine> back;   // under the mesh
  std::vector<AxesLine> front;  // over the mesh
  std::vector<AxesLabel> labels;
  AxesBar bar;
  std::vector<AxesSwatch> swatches;  // the legend's, beside its labels

  bool Empty() const {
    return back.empty() && front.empty() && labels.empty() && !bar.shown && swatches.empty();
  }
};

AxesDrawing LayoutAxes(const AxesRequest& request, const Box3D& box, const AxesFrame& frame,
                       const MeasureText& measure);

// The room that the request's labels, title and bar need at each side of a
// picture of width x height pixels, for a fit that leaves it free: the title
// takes its lines as LayoutAxes lays them out (render/title_layout.h). A
// size that is not positive sets no bound: the title keeps its lines as
// given, at full size.
PixelRoom RoomForAxes(const AxesRequest& request, const Box3D& box, const MeasureText& measure,
                      int width = 0, int height = 0);

// The eight corners of the box, for a fit that frames the whole box. Corner
// i has the greater x where bit 0 of i is set, y bit 1, z bit 2.
std::vector<Point3D> BoxCorners(const Box3D& box);

}  // namespace parsurf
