// Vector pictures: the curves of a run as SVG or PDF, one path per curve.
//
// A VectorPicture holds, per curve in drawing order, the polylines the curve
// draws, in the run's unrounded pixel coordinates (pixel (x, y) covers x -
// 0.5 .. x + 0.5, as the raster picture rounds). The page is width x height
// units (SVG user units, PDF points: 1 pixel = 1 unit), filled with the
// background; each curve with at least one polyline becomes one path made of
// its polylines, stroked with the pen colour at `lineWidth` units, round caps
// and joins, antialiased. A curve without polylines writes nothing.
//
// EncodeSvg and EncodePdf use Qt's own writers (QSvgGenerator, QPdfWriter)
// and give the file's bytes, or an empty string when Qt cannot encode them
// or the picture is refused: sizes of less than one unit or a line width
// that is not positive and finite. A point that is not finite ends its
// polyline.
//
// A shaded surface comes as `fills`, triangles drawn in order (far ones
// first) over the background and under the curves, each filled and
// outlined a quarter unit wide in its colour so that neighbours meet without
// a hairline; a triangle with a corner that is not finite is left out. Never throws
// (except std::bad_alloc).
//
// A picture of several surfaces (surfaceNames not empty) is painted surface
// by surface: each surface's curves together, in its own pen
// (surfacePens), and in an SVG file in a group of its own, <g
// id="surface-N" class="surface-N"> (N counted from 1) whose <title> is its
// name (DrawnText, io/drawn_text.h). The fills keep their far-to-near order
// across the surfaces, so each run of consecutive fills of one surface is a
// group <g class="surface-N">. A PDF file has no groups (QPdfWriter writes
// none); it is painted in the same order. With surfaceNames empty nothing
// of this applies and every byte stays as it was.
//
// EncodeVector gives the bytes without copying them, and takes a `stop`:
// the painting looks at it before every few hundred fills and every curve,
// and the output takes no more bytes once it is set. A stopped encoding
// gives no bytes, at once, except while Qt's writer completes the document
// (for a large picture the SVG assembled and converted to UTF-8, the PDF's
// page compressed): that one call cannot be interrupted. `completing`, when
// given, is called just before it.
#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/stop_request.h"
#include "io/axes_painter.h"
#include "plot/failure.h"
#include "render/axes_layout.h"
#include "render/canvas.h"
#include "render/color.h"

namespace parsurf {

struct VectorPoint {
  double x = 0.0;
  double y = 0.0;
};

struct VectorTriangle {
  std::array<VectorPoint, 3> corners;
  Color color;
};

struct VectorPicture {
  int width = 600;
  int height = 500;
  Color pen{255, 0, 0};
  Color background{255, 255, 255};
  double lineWidth = 1.0;
  // curves[c] holds the polylines of curve c.
  std::vector<std::vector<std::vector<VectorPoint>>> curves;
  std::vector<VectorTriangle> fills;
  // In a scene of several surfaces (or of one with a name): each surface's
  // name, as its group's title, its pen, and the surface of each curve and
  // fill (indexes into surfaceNames; a missing one is 0, a missing pen
  // `pen`). Empty for one surface without a name.
  std::vector<std::string> surfaceNames;
  std::vector<Color> surfacePens;
  std::vector<std::size_t> curveSurfaces;
  std::vector<std::size_t> fillSurfaces;
  // Axes, title and colour bar (io/axes_painter.h): the hidden edges under
  // the curves, the rest over them. Empty by default.
  AxesDrawing axes;
  BarColors barColors = nullptr;
};

enum class VectorFormat { kSvg, kPdf };

QByteArray EncodeVector(const VectorPicture& picture, VectorFormat format,
                        const StopRequest* stop = nullptr,
                        const std::function<void()>& completing = {});
std::string EncodeSvg(const VectorPicture& picture);

// The SVG file of EncodeVector, handed to `write` piece by piece as it is
// painted, so that a large picture is never held whole: its fills are
// painted in parts of about `fillsPerPart` (0: one part, as EncodeVector
// paints it), each through a writer of its own, whose drawings are passed on
// as soon as the part is done; the pieces put together are the bytes of
// EncodeVector. A part ends only where Qt's writer begins a new state in
// one document too: before a fill of another colour than the one before it,
// of the same surface. `write` gives false to end the writing (a failed
// write). False when the picture is refused, Qt cannot paint it, `write`
// failed or a stop came (looked at as EncodeVector does); `completing` is
// called before the last part is completed.
using SvgPieceSink = std::function<bool(std::string_view)>;
inline constexpr std::size_t kSvgFillsPerPart = 4096;
bool WriteSvgPieces(const VectorPicture& picture, const SvgPieceSink& write,
                    const StopRequest* stop = nullptr, const std::function<void()>& completing = {},
                    std::size_t fillsPerPart = kSvgFillsPerPart);
std::string EncodePdf(const VectorPicture& picture);

// Draws the picture's curves on the canvas as its vector files draw them:
// antialiased through QPainter at the unrounded positions, `lineWidth`
// pixels wide, in the pen colour. The background and the fills are not
// painted: the canvas keeps what it holds under the lines. A line width that
// is not positive and finite draws nothing. A set `stop` ends the drawing
// between two curves.
void DrawSmoothCurves(Canvas& canvas, const VectorPicture& picture,
                      const StopRequest* stop = nullptr);

}  // namespace parsurf
