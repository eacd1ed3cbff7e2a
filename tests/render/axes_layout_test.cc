#include "render/axes_layout.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace parsurf {
namespace {

// Text boxes as a font of 7 x 12 pixels per character would give (titles
// 9 x 16), so that the layout can be checked without fonts.
TextSize FakeMeasure(const std::string& text, LabelKind kind) {
  const double size = static_cast<double>(text.size());
  return kind == LabelKind::kTitle ? TextSize{9 * size, 16} : TextSize{7 * size, 12};
}

Box3D BoxOf(Point3D min, Point3D max) {
  Box3D box;
  box.Add(min);
  box.Add(max);
  return box;
}

// The default projection, with a window of the given size in the plane.
AxesFrame FrameOf(int width, int height, double halfWidth, double halfHeight,
                  AxisImages axes = {-0.6, -0.6, 1, 0, 0, 1}) {
  AxesFrame frame;
  frame.axes = axes;
  SetWindow(frame.mapping, width, height, -halfWidth, halfWidth, -halfHeight, halfHeight);
  frame.width = width;
  frame.height = height;
  return frame;
}

std::vector<AxesLabel> LabelsOf(const AxesDrawing& drawing, LabelKind kind) {
  std::vector<AxesLabel> labels;
  for (const AxesLabel& label : drawing.labels) {
    if (label.kind == kind) labels.push_back(label);
  }
  return labels;
}

bool Overlap(const AxesLabel& a, const AxesLabel& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

void ExpectAllInside(const AxesDrawing& drawing, const AxesFrame& frame) {
  for (const AxesLabel& label : drawing.labels) {
    SCOPED_TRACE(label.text);
    EXPECT_GE(label.left, 0.0);
    EXPECT_GE(label.top, 0.0);
    EXPECT_LE(label.left + label.width, frame.width);
    EXPECT_LE(label.top + label.height, frame.height);
  }
}

void ExpectNoOverlap(const AxesDrawing& drawing) {
  for (std::size_t i = 0; i < drawing.labels.size(); ++i) {
    for (std::size_t j = i + 1; j < drawing.labels.size(); ++j) {
      EXPECT_FALSE(Overlap(drawing.labels[i], drawing.labels[j]))
          << drawing.labels[i].text << " and " << drawing.labels[j].text;
    }
  }
}

AxesRequest Request(AxesStyle style, std::string title = {}) {
  AxesRequest request;
  request.style = style;
  request.title = std::move(title);
  return request;
}

TEST(LayoutAxes, UnitSphereBoxHasRoundNumbersOnEachAxisAndTheirNames) {
  const AxesFrame frame = FrameOf(600, 500, 2.4, 2);
  const AxesDrawing drawing =
      LayoutAxes(Request(AxesStyle::kBox), BoxOf({-1, -1, -1}, {1, 1, 1}), frame, FakeMeasure);
  std::multiset<std::string> numbers;
  for (const AxesLabel& label : LabelsOf(drawing, LabelKind::kTick)) numbers.insert(label.text);
  // Each of the three axes: -1, -0.5, 0, 0.5, 1.
  for (const char* text : {"-1", "-0.5", "0", "0.5", "1"}) {
    EXPECT_EQ(numbers.count(text), 3u) << text;
  }
  std::set<std::string> names;
  for (const AxesLabel& label : LabelsOf(drawing, LabelKind::kAxisName)) names.insert(label.text);
  EXPECT_EQ(names, (std::set<std::string>{"x", "y", "z"}));
  // Twelve edges; the three at the corner away from the viewer lie under
  // the mesh. Fifteen ticks lie over it.
  EXPECT_EQ(drawing.back.size(), 3u);
  EXPECT_EQ(drawing.front.size(), 9u + 15u);
  ExpectAllInside(drawing, frame);
  ExpectNoOverlap(drawing);
}

// The numbers stand outside the box's outline, where the mesh is not: to
// the left of every corner for z, below the box's centre for x and y.
TEST(LayoutAxes, NumbersStandOutsideTheBox) {
  const AxesFrame frame = FrameOf(600, 500, 2.4, 2);
  const Box3D box = BoxOf({-1, -1, -1}, {1, 1, 1});
  const AxesDrawing drawing = LayoutAxes(Request(AxesStyle::kBox), box, frame, FakeMeasure);
  double leftmost = frame.width;
  for (const AxesLine& edge : drawing.back) leftmost = std::min(leftmost, edge.from.x);
  const std::vector<AxesLabel> numbers = LabelsOf(drawing, LabelKind::kTick);
  ASSERT_EQ(numbers.size(), 15u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_GT(numbers[i].top, frame.height / 2.0) << i;
  // The box's leftmost corner is at plane u = -1.6 (x = 1, y = -1).
  const double cornerX = frame.mapping.ScaleX * -1.6 + frame.mapping.OffsetX + 0.5;
  for (std::size_t i = 10; i < 15; ++i) {
    EXPECT_LT(numbers[i].left + numbers[i].width, cornerX) << numbers[i].text;
  }
}

TEST(LayoutAxes, CrowdedNumbersAreThinnedAndEveryLabelStaysInside) {
  const struct {
    const char* name;
    AxesFrame frame;
    Box3D box;
  } cases[] = {
      {"small picture", FrameOf(120, 100, 2.4, 2), BoxOf({-1, -1, -1}, {1, 1, 1})},
      {"long numbers", FrameOf(300, 250, 2.4e6, 2e6),
       BoxOf({-1e6, 1e5, 0.1e6}, {1e6, 1.1e6, 0.8e6})},
      {"zoomed into the box", FrameOf(600, 500, 0.5, 0.4), BoxOf({-1, -1, -1}, {1, 1, 1})},
      {"box beside the window", FrameOf(600, 500, 1, 1), BoxOf({3, 3, 3}, {5, 5, 5})},
      {"top view", FrameOf(400, 400, 1.5, 1.5, {1, 0, 0, 1, 0, 0}), BoxOf({-1, -1, 0}, {1, 1, 1})},
      {"turned", FrameOf(400, 300, 3, 3, {0.3, -0.4, -0.9, -0.2, 0.1, 0.95}),
       BoxOf({0, -2, -1}, {1000, 2, 1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AxesDrawing drawing =
        LayoutAxes(Request(AxesStyle::kBox, "A title"), c.box, c.frame, FakeMeasure);
    ExpectAllInside(drawing, c.frame);
    // Tick numbers never overlap each other, nor the title.
    std::vector<AxesLabel> numbers = LabelsOf(drawing, LabelKind::kTick);
    for (const AxesLabel& title : LabelsOf(drawing, LabelKind::kTitle)) numbers.push_back(title);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      for (std::size_t j = i + 1; j < numbers.size(); ++j) {
        EXPECT_FALSE(Overlap(numbers[i], numbers[j])) << numbers[i].text << " " << numbers[j].text;
      }
    }
  }
}

// Strictly inside the rectangle, so that a line along its side or a tick
// that starts at it does not count.
bool StrictlyInside(AxesPoint point, double left, double top, double right, double bottom) {
  return left < point.x && point.x < right && top < point.y && point.y < bottom;
}

// A line crosses the rectangle where any of many points along it lies inside.
bool Crosses(const AxesLine& line, double left, double top, double right, double bottom) {
  constexpr int kSamples = 512;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples;
    const AxesPoint point{line.from.x + (line.to.x - line.from.x) * t,
                          line.from.y + (line.to.y - line.from.y) * t};
    if (StrictlyInside(point, left, top, right, bottom)) return true;
  }
  return false;
}

// Crowded frames, with a title and a colour bar: no two labels of any kind
// overlap, no label of the axes covers the bar (with its ticks), and no line
// of the axes crosses it.
TEST(LayoutAxes, InCrowdedFramesNoLabelCoversAnotherOrTheBar) {
  const Box3D unit = BoxOf({-1, -1, -1}, {1, 1, 1});
  const struct {
    const char* name;
    AxesFrame frame;
    Box3D box;
    AxesStyle style;
  } cases[] = {
      // The torus of the defaults in a wide picture: its box runs under the
      // bar, and the x axis's numbers run up beside it.
      {"torus beside its bar", FrameOf(700, 550, 8, 5), BoxOf({-6, -6, -2}, {6, 6, 0.003}),
       AxesStyle::kBox},
      {"box under the bar", FrameOf(600, 500, 1.6, 1.3), unit, AxesStyle::kBox},
      {"zoomed into the box", FrameOf(600, 500, 0.5, 0.4), unit, AxesStyle::kBox},
      {"small picture", FrameOf(160, 120, 2.4, 2), unit, AxesStyle::kBox},
      {"long numbers", FrameOf(300, 250, 2.4e6, 2e6),
       BoxOf({-1e6, 1e5, 0.1e6}, {1e6, 1.1e6, 0.8e6}), AxesStyle::kBox},
      {"turned", FrameOf(400, 300, 3, 3, {0.3, -0.4, -0.9, -0.2, 0.1, 0.95}),
       BoxOf({0, -2, -1}, {1000, 2, 1}), AxesStyle::kBox},
      {"triad under the bar", FrameOf(300, 250, 1.2, 1), unit, AxesStyle::kTriad},
      {"triad seen from above", FrameOf(300, 250, 1.5, 1.5, {1, 0, 0, 1, 0, 0}), unit,
       AxesStyle::kTriad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AxesRequest request = Request(c.style, "A title");
    request.colorBar = true;
    request.barLow = c.box.min.Z;
    request.barHigh = c.box.max.Z;
    const AxesDrawing drawing = LayoutAxes(request, c.box, c.frame, FakeMeasure);
    ExpectAllInside(drawing, c.frame);
    ExpectNoOverlap(drawing);
    const AxesBar& bar = drawing.bar;
    if (!bar.shown) continue;
    // The bar with its ticks, which stand 5 pixels out at its right.
    const AxesLabel barBox{"bar",   LabelKind::kBarValue, bar.left,
                           bar.top, bar.width + 5,        bar.height};
    for (const AxesLabel& label : drawing.labels) {
      if (label.kind != LabelKind::kBarValue) {
        EXPECT_FALSE(Overlap(label, barBox)) << label.text << " covers the bar";
      }
    }
    const double right = bar.left + bar.width;
    const double bottom = bar.top + bar.height;
    for (const std::vector<AxesLine>* lines : {&drawing.back, &drawing.front}) {
      for (const AxesLine& line : *lines) {
        EXPECT_FALSE(Crosses(line, bar.left, bar.top, right, bottom))
            << "line " << line.from.x << "," << line.from.y << " " << line.to.x << "," << line.to.y;
      }
    }
  }
}

// A frame a hundred million units wide around numbers of 1e37: the box fills
// the picture's lower left, its y edge on the picture's border. The y axis's
// numbers and name cannot stand beside their edge; they are left out rather
// than moved onto the box, and the x axis keeps its numbers and name above it.
TEST(LayoutAxes, NumbersThatCannotStandBesideTheirEdgeAreLeftOut) {
  AxesFrame frame = FrameOf(600, 500, 1, 1, {1e-30, 0, 0, 1e-30, 0, 1});
  SetWindow(frame.mapping, 600, 500, 0, 1e8, 0, 1e8);
  const Box3D box =
      BoxOf({std::exp(80.0), std::exp(80.0), 80}, {std::exp(87.0), std::exp(87.0), 87});
  AxesRequest request = Request(AxesStyle::kBox);
  request.colorBar = true;
  request.barLow = 80;
  request.barHigh = 87;
  const AxesDrawing drawing = LayoutAxes(request, box, frame, FakeMeasure);
  ExpectAllInside(drawing, frame);
  ExpectNoOverlap(drawing);
  // The box's outline in the picture: the plane's 0 .. 6e7 across, 0 .. 6e7
  // up.
  double left = frame.width;
  double top = frame.height;
  double right = 0;
  double bottom = 0;
  for (const AxesLine& line : drawing.front) {
    if (line.from.x > 500) continue;  // the bar's ticks
    for (const AxesPoint& point : {line.from, line.to}) {
      left = std::min(left, point.x);
      right = std::max(right, point.x);
      top = std::min(top, point.y);
      bottom = std::max(bottom, point.y);
    }
  }
  std::set<std::string> names;
  for (const AxesLabel& label : drawing.labels) {
    SCOPED_TRACE(label.text);
    if (label.kind == LabelKind::kAxisName) names.insert(label.text);
    if (label.kind == LabelKind::kBarValue) continue;
    const AxesLabel outline{"box", LabelKind::kTick, left, top, right - left, bottom - top};
    EXPECT_FALSE(Overlap(label, outline)) << "over the box";
  }
  EXPECT_EQ(names, (std::set<std::string>{"x"}));
  EXPECT_GE(LabelsOf(drawing, LabelKind::kTick).size(), 4u);
}

TEST(LayoutAxes, TitleCentredAtTheTop) {
  const AxesFrame frame = FrameOf(600, 500, 8, 5);
  const AxesDrawing drawing =
      LayoutAxes(Request(AxesStyle::kNone, "Klein bottle"), Box3D{}, frame, FakeMeasure);
  ASSERT_EQ(drawing.labels.size(), 1u);
  EXPECT_DOUBLE_EQ(drawing.labels[0].left + drawing.labels[0].width / 2, 300.0);
  EXPECT_LT(drawing.labels[0].top, 10.0);
  EXPECT_TRUE(drawing.back.empty() && drawing.front.empty());
}

TEST(LayoutAxes, TitleLinesEachCentredFromTheTopAndTheFitLeavesRoomForAll) {
  const struct {
    const char* name;
    std::string title;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"line breaks",
       "Klein bottle\nwith its box\r\nat 40 steps",
       600,
       {"Klein bottle", "with its box", "at 40 steps"}},
      {"wider than the picture",
       "A title far wider than the little picture",
       200,
       {"A title far wider", "than the little", "picture"}},
  };
  const Box3D box = BoxOf({-1, -1, -1}, {1, 1, 1});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AxesFrame frame = FrameOf(c.width, 500, 8, 5);
    const AxesDrawing drawing =
        LayoutAxes(Request(AxesStyle::kBox, c.title), box, frame, FakeMeasure);
    const std::vector<AxesLabel> lines = LabelsOf(drawing, LabelKind::kTitle);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.lines[i]);
      EXPECT_DOUBLE_EQ(lines[i].left + lines[i].width / 2, c.width / 2.0);
      EXPECT_EQ(lines[i].scale, 1.0);
      if (i > 0) {
        EXPECT_DOUBLE_EQ(lines[i].top, lines[i - 1].top + lines[i - 1].height);
      }
    }
    ExpectAllInside(drawing, frame);
    // The room of a fit holds every line; one line's room is what it was.
    const PixelRoom room =
        RoomForAxes(Request(AxesStyle::kNone, c.title), box, FakeMeasure, c.width, 500);
    EXPECT_DOUBLE_EQ(room.top, 4.0 + 16.0 * static_cast<double>(c.lines.size()) + 3.0);
    EXPECT_DOUBLE_EQ(
        RoomForAxes(Request(AxesStyle::kNone, "T"), box, FakeMeasure, c.width, 500).top,
        RoomForAxes(Request(AxesStyle::kNone, "T"), box, FakeMeasure).top);
  }
  // A word wider than the picture is shrunk to fit, not left out.
  const AxesFrame narrow = FrameOf(100, 500, 8, 5);
  const std::vector<AxesLabel> word = LabelsOf(
      LayoutAxes(Request(AxesStyle::kNone, "Parametrisation"), Box3D{}, narrow, FakeMeasure),
      LabelKind::kTitle);
  ASSERT_EQ(word.size(), 1u);
  EXPECT_DOUBLE_EQ(word[0].width, 96.0);
  EXPECT_DOUBLE_EQ(word[0].scale, 96.0 / 135.0);
}

TEST(LayoutAxes, TriadStartsAtTheOriginOrTheNearestCorner) {
  const AxesFrame frame = FrameOf(600, 500, 8, 5);
  const auto origin = [&](const Box3D& box) {
    const AxesDrawing drawing = LayoutAxes(Request(AxesStyle::kTriad), box, frame, FakeMeasure);
    EXPECT_EQ(LabelsOf(drawing, LabelKind::kAxisName).size(), 3u);
    EXPECT_TRUE(drawing.back.empty());
    return drawing.front.at(0).from;
  };
  const AxesPoint centre{300.5, 250.5};  // the plane's origin
  const AxesPoint inside = origin(BoxOf({-1, -2, -3}, {1, 2, 3}));
  EXPECT_NEAR(inside.x, centre.x, 1e-9);
  EXPECT_NEAR(inside.y, centre.y, 1e-9);
  // Beside the origin: the corner (3, 2, 2) nearest the viewer, who looks
  // from +x, +y, +z in the default view. 37.5 pixels per plane unit across,
  // 50 up.
  const AxesPoint corner = origin(BoxOf({1, 1, 1}, {3, 2, 2}));
  EXPECT_NEAR(corner.x, centre.x + 37.5 * (-0.6 * 3 + 2), 1e-9);
  EXPECT_NEAR(corner.y, centre.y - 50 * (-0.6 * 3 + 2), 1e-9);
}

TEST(LayoutAxes, NothingForAnEmptyBoxOrPicture) {
  EXPECT_TRUE(
      LayoutAxes(Request(AxesStyle::kBox), Box3D{}, FrameOf(600, 500, 8, 5), FakeMeasure).Empty());
  AxesFrame none = FrameOf(600, 500, 8, 5);
  none.width = 0;
  EXPECT_TRUE(
      LayoutAxes(Request(AxesStyle::kBox, "t"), BoxOf({0, 0, 0}, {1, 1, 1}), none, FakeMeasure)
          .Empty());
}

TEST(LayoutAxes, ColourBarAtTheRightWithItsEndValuesAndTicks) {
  const AxesFrame frame = FrameOf(600, 500, 8, 5);
  AxesRequest request = Request(AxesStyle::kBox);
  request.colorBar = true;
  request.barLow = -2.2;
  request.barHigh = 2;
  const AxesDrawing drawing =
      LayoutAxes(request, BoxOf({-4, -4, -2}, {4, 4, 2}), frame, FakeMeasure);
  ASSERT_TRUE(drawing.bar.shown);
  EXPECT_GT(drawing.bar.left, 500.0);
  EXPECT_LE(drawing.bar.left + drawing.bar.width, 600.0);
  std::vector<std::string> values;
  for (const AxesLabel& label : LabelsOf(drawing, LabelKind::kBarValue)) {
    values.push_back(label.text);
  }
  // Ticks -2 .. 2 at the side, and the end that is no tick below the bar.
  EXPECT_EQ(values, (std::vector<std::string>{"-2", "-1", "0", "1", "2", "-2.2"}));
  ExpectAllInside(drawing, frame);
  // Ends that print as the end ticks' numbers are not written twice.
  request.barLow = -0.99999999999;
  request.barHigh = 0.99999999999;
  values.clear();
  for (const AxesLabel& label :
       LabelsOf(LayoutAxes(request, BoxOf({-4, -4, -2}, {4, 4, 2}), frame, FakeMeasure),
                LabelKind::kBarValue)) {
    values.push_back(label.text);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"-1", "-0.5", "0", "0.5", "1"}));
  request.colorBar = false;
  EXPECT_FALSE(LayoutAxes(request, BoxOf({0, 0, 0}, {1, 1, 1}), frame, FakeMeasure).bar.shown);
}

TEST(LayoutAxes, LegendAtTheTopRightBelowTheTitleAndLeftOfTheBar) {
  const AxesFrame frame = FrameOf(600, 500, 8, 5);
  AxesRequest request = Request(AxesStyle::kBox);
  request.legend = {{"torus", {255, 0, 0}}, {"sphere", {0, 0, 255}}};
  const Box3D box = BoxOf({-4, -4, -2}, {4, 4, 2});
  const auto legendOf = [&frame, &box](const AxesRequest& asked) {
    const AxesDrawing drawing = LayoutAxes(asked, box, frame, FakeMeasure);
    return std::make_pair(drawing, LabelsOf(drawing, LabelKind::kLegend));
  };
  {
    const auto [drawing, labels] = legendOf(request);
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_EQ(drawing.swatches.size(), 2u);
    EXPECT_EQ(labels[0].text, "torus");
    EXPECT_EQ(labels[1].text, "sphere");
    // Right-aligned as a block at the border, one under the other, each
    // mark at its label's left in its colour.
    EXPECT_EQ(labels[0].left, labels[1].left);
    EXPECT_LE(labels[1].left + labels[1].width, 600.0);
    EXPECT_GT(labels[1].left + labels[1].width, 590.0);
    EXPECT_LT(labels[0].top + labels[0].height, 40.0);
    EXPECT_GE(labels[1].top, labels[0].top + labels[0].height);
    EXPECT_LT(drawing.swatches[1].left + drawing.swatches[1].width, labels[1].left);
    EXPECT_EQ(drawing.swatches[1].color, (Color{0, 0, 255}));
    ExpectAllInside(drawing, frame);
    for (const AxesLabel& label : drawing.labels) {
      for (const AxesLabel& legend : labels) {
        if (&label != &legend && label.kind != LabelKind::kLegend) {
          EXPECT_FALSE(Overlap(label, legend)) << label.text << " over " << legend.text;
        }
      }
    }
  }
  // With a title and a colour bar: below the one and left of the other.
  request.title = "A title wide enough to reach the corner of the picture";
  request.colorBar = true;
  request.barLow = -2;
  request.barHigh = 2;
  const auto [drawing, labels] = legendOf(request);
  ASSERT_EQ(labels.size(), 2u);
  const AxesLabel title = LabelsOf(drawing, LabelKind::kTitle).at(0);
  EXPECT_GE(labels[0].top, title.top + title.height);
  EXPECT_LT(labels[0].left + labels[0].width, drawing.bar.left);
  // No legend without entries: the drawing is as it was.
  request.legend.clear();
  EXPECT_TRUE(LayoutAxes(request, box, frame, FakeMeasure).swatches.empty());
  EXPECT_FALSE(DrawsAnything(AxesRequest{}));
  AxesRequest legendOnly;
  legendOnly.legend = {{"a", {0, 0, 0}}};
  EXPECT_TRUE(DrawsAnything(legendOnly));
}

TEST(RoomForAxes, RoomForNumbersNamesAndTitle) {
  const Box3D box = BoxOf({0, 0, 0}, {1000, 1, 1});
  const PixelRoom none = RoomForAxes(Request(AxesStyle::kNone), box, FakeMeasure);
  EXPECT_EQ(none.left + none.right + none.top + none.bottom, 0.0);
  const PixelRoom room = RoomForAxes(Request(AxesStyle::kBox, "T"), box, FakeMeasure);
  // "1000" is the widest number: 28 pixels, with the tick, gaps and name.
  EXPECT_GE(room.left, 28.0 + 7.0);
  EXPECT_EQ(room.left, room.right);
  EXPECT_GT(room.top, room.bottom + 16.0);
}

}  // namespace
}  // namespace parsurf
