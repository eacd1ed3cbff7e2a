// Draws the axes, title and colour bar that LayoutAxes lays out, with
// QPainter and Qt's fonts: one piece of drawing for PNG and PPM pictures,
// SVG and PDF files and the view window, so that they all agree.
//
// Lines are dark grey, antialiased, one pixel wide; a legend's marks are
// filled rectangles outlined in that grey; text is DejaVu Sans (or
// the system's sans-serif where it is missing), antialiased, as real text:
// SVG files get <text> elements and PDF files searchable text. AxesMeasure
// measures texts with the same fonts, for the layout and the room of a fit.
// Text needs a QGuiApplication: EnsureTextSupport makes one on Qt's
// offscreen platform when the program has none (the command line), and
// gives false when none can be made; nothing is then drawn or measured
// (every size 0). Never throws (except std::bad_alloc).
#pragma once

#include <vector>

#include "plot/scene.h"
#include "render/axes_layout.h"
#include "render/canvas.h"
#include "render/color.h"

class QPainter;

namespace parsurf {

// The colours of a colour bar from its bottom (0) to its top (1).
using BarColors = Color (*)(double t);

bool EnsureTextSupport();

MeasureText AxesMeasure();

// The legend of a scene whose settings ask for one (none otherwise): each
// shown surface's label (SurfaceLabel: "surface 1" for one without a name)
// in the colour it is drawn in: its lines' colour, its front colour when
// shaded by side, its mesh's shade when shaded by height.
std::vector<LegendEntry> LegendEntries(const Scene& scene);

// What lies under the mesh: the box's hidden edges.
void PaintAxesBack(QPainter& painter, const AxesDrawing& drawing);

// What lies over the mesh: the other edges, ticks, arrows, texts and the bar
// (painted with barColors; a bar without colours is left out).
void PaintAxesFront(QPainter& painter, const AxesDrawing& drawing, BarColors barColors = nullptr);

// Both on a canvas whose mesh is already drawn on `background`: the hidden
// edges where the canvas still shows the background, the rest over
// everything. Changes the canvas's bytes directly (its changed rectangle is
// not widened).
void PaintAxesOnCanvas(Canvas& canvas, Color background, const AxesDrawing& drawing,
                       BarColors barColors = nullptr);

// The request's axes, title and bar for a picture drawn with this projection
// and mapping, laid out (LayoutAxes with AxesMeasure) and painted on the
// canvas (PaintAxesOnCanvas): what the command line and the view window do
// once a run has drawn its mesh.
void AddAxesToCanvas(Canvas& canvas, Color background, const AxesRequest& request, const Box3D& box,
                     const AxisImages& axes, const PlaneMapping& mapping,
                     BarColors barColors = nullptr);

}  // namespace parsurf
