/*
 * Runs a surface plot with an observer that copies each curve, then recomputes by brute force
 * which line points the mesh hides and compares that with the pixels on the canvas. RayCastCheck
 * turns the depth buffer's vertices into triangles, walks the pixels of each kept segment and asks
 * InFrontBy how far the mesh lies in front of each one. The answers are gathered per pixel first,
 * because several lines may cross one pixel and a single seen point is enough for it to be drawn.
 * Depths grow towards the viewer throughout.
 */
#include "ray_cast_check.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "plot/quiet_host.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "plot/view_state.h"
#include "render/canvas.h"
#include "render/depth_buffer.h"
#include "render/hidden_lines.h"
#include "render/pixel_line_walk.h"
#include "tests/support/whole_run.h"

namespace parsurf {

namespace {

// A curve as the run drew it: its pixels, and its points' unrounded
// positions and depths.
struct KeptCurve {
  std::vector<PixelPoint> pixels;
  std::vector<MappedVertex> points;
};

// Copies what it needs during the callback and shares ownership of the first drawer it is given,
// so the mesh can still be read once the run has returned. The drawer stays null when no curve
// brought one, which RayCastCheck treats as an error.
class CurveKeeper : public CurveObserver {
 public:
  void CurveDrawn(char, int) override {}
  void CurveMapped(const MappedCurve& curve) override {
    if (!drawer) drawer = curve.drawer;
    KeptCurve kept;
    kept.pixels = curve.pixels;
    // Points are kept only when there is a position and a depth for each pixel; otherwise the list
    // stays empty, and RayCastCheck throws instead of checking against partial data.
    if (curve.unrounded.size() >= curve.pixels.size() &&
        curve.depths.size() >= curve.pixels.size()) {
      for (std::size_t i = 0; i < curve.pixels.size(); ++i) {
        kept.points.push_back(
            MappedVertex{curve.unrounded[i].X, curve.unrounded[i].Y, curve.depths[i], true});
      }
    }
    curves.push_back(std::move(kept));
  }

  std::shared_ptr<const HiddenLineDrawer> drawer;
  std::vector<KeptCurve> curves;
};

struct Triangle {
  MappedVertex a;
  MappedVertex b;
  MappedVertex c;
  double area;  // twice the signed area
  double left, right, top, bottom, nearest;
};

// The comparison is exact, so a mesh vertex counts as a segment's end only if position and depth
// agree to the last bit.
bool Same(const MappedVertex& a, const MappedVertex& b) {
  return a.x == b.x && a.y == b.y && a.depth == b.depth;
}

std::vector<Triangle> MeshTriangles(const DepthBuffer& buffer) {
  std::vector<Triangle> triangles;
  const std::span<const MappedVertex> v = buffer.Vertices();
  auto add = [&](const MappedVertex& a, const MappedVertex& b, const MappedVertex& c) {
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    // InFrontBy divides by the area, so triangles seen edge-on and those with overflowing
    // coordinates are dropped here.
    if (area == 0.0 || !std::isfinite(area)) return;
    triangles.push_back(Triangle{a, b, c, area, std::min({a.x, b.x, c.x}),
                                 std::max({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                                 std::max({a.y, b.y, c.y}), std::max({a.depth, b.depth, c.depth})});
  };
  for (const GridSpan& grid : buffer.GridSpans()) {
    for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
      for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
        // Vertices lie row by row from First. With First 0 and 41 columns, cell (1, 2) has n = 43
        // and the corners 43, 44, 84 and 85.
        const std::size_t n = grid.First + i * grid.Columns + j;
        const MappedVertex& v00 = v[n];
        const MappedVertex& v01 = v[n + 1];
        const MappedVertex& v10 = v[n + grid.Columns];
        const MappedVertex& v11 = v[n + grid.Columns + 1];
        if (!v00.valid || !v01.valid || !v10.valid || !v11.valid) continue;
        add(v00, v01, v11);
        add(v00, v11, v10);
      }
    }
  }
  return triangles;
}

// How far the nearest triangle in front of the point (x, y) of depth z on
// the segment from `from` to `to` lies in front of it; minus infinity when
// none contains it.
double InFrontBy(const std::vector<Triangle>& triangles, double x, double y, double z,
                 const MappedVertex& from, const MappedVertex& to) {
  // Starting at minus infinity lets the first containing triangle set the value even when it lies
  // behind the point, which gives a negative result.
  double most = -std::numeric_limits<double>::infinity();
  for (const Triangle& t : triangles) {
    // The last test skips triangles whose nearest corner could not raise the maximum found so far;
    // the box tests spare the others the weights below.
    if (x < t.left || x > t.right || y < t.top || y > t.bottom || t.nearest <= z + most) continue;
    const int shared = (Same(t.a, from) || Same(t.a, to) ? 1 : 0) +
                       (Same(t.b, from) || Same(t.b, to) ? 1 : 0) +
                       (Same(t.c, from) || Same(t.c, to) ? 1 : 0);
    if (shared >= 2) continue;
    // Each weight is twice the signed area of the triangle that the point forms with the two other
    // corners, and the three add up to t.area. For corners (0, 0), (4, 0), (0, 4) and the point
    // (1, 1) they are 8, 4 and 4 of 16, so the depth is a half of a's plus a quarter each of b's
    // and c's.
    const double wa = (t.b.x - x) * (t.c.y - y) - (t.c.x - x) * (t.b.y - y);
    const double wb = (t.c.x - x) * (t.a.y - y) - (t.a.x - x) * (t.c.y - y);
    const double wc = (t.a.x - x) * (t.b.y - y) - (t.b.x - x) * (t.a.y - y);
    // The winding decides the sign of the area, so the weights must share that sign; zero is
    // accepted, which counts edges as inside.
    const bool inside =
        t.area > 0 ? (wa >= 0 && wb >= 0 && wc >= 0) : (wa <= 0 && wb <= 0 && wc <= 0);
    if (!inside) continue;
    const double depth = (wa * t.a.depth + wb * t.b.depth + wc * t.c.depth) / t.area;
    most = std::max(most, depth - z);
  }
  return most;
}

}  // namespace

std::string RayCastCount::Summary() const {
  std::ostringstream out;
  out << linePixels << " line pixels, " << hiddenPixels << " hidden; " << drawnHidden.size()
      << " drawn though hidden, " << hiddenSeen.size() << " hidden though seen, " << tiesHidden
      << " hidden at a tie";
  for (const WrongPixel& p : drawnHidden) {
    out << "\n  drawn (" << p.X << ", " << p.Y << ") " << p.Behind << " px behind";
  }
  // Behind is zero or negative in this list, so it is negated to print a distance in front; a
  // point that no triangle holds prints as infinite.
  for (const WrongPixel& p : hiddenSeen) {
    out << "\n  hidden (" << p.X << ", " << p.Y << ") " << -p.Behind << " px before";
  }
  return out.str();
}

RayCastCount RayCastCheck(const PanelTexts& texts, std::int32_t width, std::int32_t height,
                          bool exact, int steps) {
  RunOptions options;
  options.SetSteps(steps);
  // With a black pen on white, a pixel with any channel other than 255 counts as drawn in the
  // comparison below.
  options.pen = Color{0, 0, 0};
  options.hideHiddenLines = true;
  options.exactHiddenLines = exact;
  auto state = std::make_unique<ViewState>();
  Canvas canvas;
  SetupCanvas(canvas, width, height);
  QuietPlotHost host;
  CurveKeeper keeper;
  const RunResult result = RunSurfacePlot(*state, canvas, texts, host, &keeper, options);
  if (result.outcome != RunOutcome::kComplete || !keeper.drawer) {
    throw std::runtime_error("the run drew no hidden lines: " + result.message);
  }
  const DepthBuffer& buffer = keeper.drawer->Buffer();
  const std::vector<Triangle> triangles = MeshTriangles(buffer);

  // Buffer depth to pixels: a unit along the viewing direction is
  // DepthOf(d / |d|) - DepthOf(0) on the buffer's scale, ScaleX pixels
  // across.
  const ViewDirection d = ViewDirectionOf(state->Axes);
  const double length = std::sqrt(static_cast<double>(d.X * d.X + d.Y * d.Y + d.Z * d.Z));
  const double unit =
      buffer.DepthOf(Point3D{static_cast<double>(d.X) / length, static_cast<double>(d.Y) / length,
                             static_cast<double>(d.Z) / length}) -
      buffer.DepthOf(Point3D{0.0, 0.0, 0.0});
  const double pixels_per_depth = state->Mapping.ScaleX / unit;

  // Per pixel: 0 no line, 1 every line point hidden, 2 one seen; and how
  // far the least hidden point lies behind.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> status(count, 0);
  std::vector<double> behind(count, std::numeric_limits<double>::infinity());
  // For a seen pixel: how far the nearest triangle in front of its most
  // nearly hidden seen point lies (at most kTieDepth; minus infinity for
  // none).
  std::vector<double> nearly(count, -std::numeric_limits<double>::infinity());
  for (const KeptCurve& curve : keeper.curves) {
    if (curve.points.size() < curve.pixels.size()) {
      throw std::runtime_error("a curve without its unrounded points");
    }
    for (std::size_t i = 0; i + 1 < curve.pixels.size(); ++i) {
      const PixelPoint a = curve.pixels[i];
      const PixelPoint b = curve.pixels[i + 1];
      // Both ends must be on the canvas, which keeps the index computed from each walked pixel
      // within the arrays.
      if (!canvas.Contains(a) || !canvas.Contains(b)) continue;
      const MappedVertex& from = curve.points[i];
      const MappedVertex& to = curve.points[i + 1];
      ForEachLinePixel(a, b, [&](PixelPoint p) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double square = dx * dx + dy * dy;
        // Projects the pixel's centre onto the unrounded segment. From (10, 20) to (14, 20), pixel
        // (11, 20) gives t = 4 / 16 = 0.25, so depths 0.2 and 0.6 give z = 0.3. Clamping is needed
        // because rounded ends can lie beyond the unrounded ones, and a segment of no length uses
        // its first point.
        const double t =
            square > 0 ? std::clamp(((p.X - from.x) * dx + (p.Y - from.y) * dy) / square, 0.0, 1.0)
                       : 0.0;
        const double x = from.x + t * dx;
        const double y = from.y + t * dy;
        const double z = from.depth + t * (to.depth - from.depth);
        const double by = InFrontBy(triangles, x, y, z, from, to);
        const std::size_t at = static_cast<std::size_t>(p.Y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(p.X);
        if (by > kTieDepth) {
          // Only an untouched pixel becomes 1, while a seen point always writes 2, so the result
          // does not depend on the order of the curves.
          if (status[at] == 0) status[at] = 1;
          behind[at] = std::min(behind[at], by);
        } else {
          status[at] = 2;
          nearly[at] = std::max(nearly[at], by);
        }
      });
    }
  }

  RayCastCount counted;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = canvas.Row(y);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x);
      const bool drawn = row[3 * x] != 255 || row[3 * x + 1] != 255 || row[3 * x + 2] != 255;
      if (status[at] != 0) ++counted.linePixels;
      if (status[at] == 1) ++counted.hiddenPixels;
      // Status 0 is included: a drawn pixel that no walked segment touched is listed too, with an
      // infinite distance.
      if (drawn && status[at] != 2) {
        counted.drawnHidden.push_back(WrongPixel{x, y, behind[at] * pixels_per_depth});
      }
      if (!drawn && status[at] == 2) {
        // A point behind a triangle by a tie only: hiding it is no fault.
        if (nearly[at] > 0) {
          ++counted.tiesHidden;
        } else {
          counted.hiddenSeen.push_back(WrongPixel{x, y, nearly[at] * pixels_per_depth});
        }
      }
    }
  }
  return counted;
}

PanelTexts ExampleTexts(const std::string& name) {
  std::ifstream file(std::string(PARSURF_EXAMPLES_DIR) + "/" + name + ".json");
  if (!file) throw std::runtime_error("no example " + name);
  PanelTexts texts = DefaultPanelTexts();
  const std::regex pair("^\\s*\"(\\w+)\"\\s*:\\s*\"(.*)\"\\s*,?\\s*$");
  std::string line;
  while (std::getline(file, line)) {
    std::smatch match;
    // Lines that are not a quoted pair, such as the braces, are skipped. The value is taken as it
    // stands between the quotes, with no escapes decoded.
    if (!std::regex_match(line, match, pair)) continue;
    for (const PanelFieldRow& row : kPanelFields) {
      // A key that matches no panel field is ignored, and a field absent from the file keeps its
      // default text.
      if (row.fileKey == match[1].str()) texts[row.field] = match[2].str();
    }
  }
  return texts;
}

}  // namespace parsurf
