#include "render/axes_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "render/axis_ticks.h"
#include "render/title_layout.h"

namespace parsurf {
namespace {

constexpr double kTickLength = 5.0;    // pixels, outwards from the box
constexpr double kGap = 3.0;           // between a tick, its number and the name
constexpr double kBorder = 2.0;        // kept free along the picture's border
constexpr double kTitleTop = 4.0;      // from the top to the title
constexpr double kLabelSpacing = 2.0;  // at least this far apart, or overlapping
constexpr double kArrowHead = 8.0;
constexpr double kBarWidth = 14.0;
constexpr double kBarShare = 0.6;  // of the picture's height
constexpr double kBarGap = 10.0;   // between the mesh's room and the bar
constexpr std::array<const char*, 3> kAxisNames = {"x", "y", "z"};
constexpr double kSwatchWidth = 14.0;  // a legend entry's mark
constexpr double kSwatchHeight = 8.0;
constexpr double kLegendTop = 6.0;  // from the top, or below the title

double Coordinate(const Point3D& point, int axis) {
  return axis == 0 ? point.X : (axis == 1 ? point.Y : point.Z);
}

void SetCoordinate(Point3D& point, int axis, double value) {
  (axis == 0 ? point.X : (axis == 1 ? point.Y : point.Z)) = value;
}

// Bits 0, 1 and 2 of the index choose the greater end in x, y and z: index 5 (binary 101) is max
// X, min Y, max Z. BoxEdges and FaceFront's callers rely on this coding.
Point3D Corner(const Box3D& box, int index) {
  return {(index & 1) != 0 ? box.max.X : box.min.X, (index & 2) != 0 ? box.max.Y : box.min.Y,
          (index & 4) != 0 ? box.max.Z : box.min.Z};
}

AxesPoint Plus(AxesPoint a, AxesPoint b, double times = 1.0) {
  return {a.x + b.x * times, a.y + b.y * times};
}

double Length(AxesPoint a, AxesPoint b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Projects and maps in plain double arithmetic: label positions need no
// more, and a point beyond the picture's numbers gives nullopt, never a
// fault.
class Projector {
 public:
  // Keeps a reference, so the frame must outlive the projector.
  explicit Projector(const AxesFrame& frame) : frame_(frame) {}

  std::optional<AxesPoint> operator()(const Point3D& point) const {
    const AxisImages& a = frame_.axes;
    const double u = a.I1 * point.X + a.J1 * point.Y + a.K1 * point.Z;
    const double v = a.I2 * point.X + a.J2 * point.Y + a.K2 * point.Z;
    // The vertical term is subtracted because v grows upwards and picture rows grow downwards.
    const AxesPoint at{frame_.mapping.ScaleX * u + frame_.mapping.OffsetX + 0.5,
                       frame_.mapping.OffsetY - frame_.mapping.ScaleY * v + 0.5};
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return std::nullopt;
    return at;
  }

 private:
  const AxesFrame& frame_;
};

// The direction towards the viewer (see view_operations.h).
std::array<double, 3> ViewDirection(const AxisImages& a) {
  // The cross product of the projection's two rows, not scaled to unit length: callers use only
  // its signs and compare depths along it. It is zero when the rows are parallel, and then no face
  // counts as front.
  return {a.J1 * a.K2 - a.K1 * a.J2, a.K1 * a.I2 - a.I1 * a.K2, a.I1 * a.J2 - a.J1 * a.I2};
}

// The face of the box across `axis` at its greater (side 1) or lesser end is
// turned towards the viewer.
bool FaceFront(const std::array<double, 3>& view, int axis, int side) {
  // The outward normal of the face is plus or minus the axis, so the sign of one component
  // decides. A face seen exactly edge-on has component 0 and is front at neither end.
  return side == 1 ? view[static_cast<std::size_t>(axis)] > 0.0
                   : view[static_cast<std::size_t>(axis)] < 0.0;
}

struct Edge {
  int axis = 0;
  int base = 0;  // the corner at its lesser end
  AxesPoint from;
  AxesPoint to;
  int frontFaces = 0;  // of the two faces that meet at it
};

// Gives up to twelve edges, four per axis. An edge is dropped when either of its ends does not
// project to finite numbers.
std::vector<Edge> BoxEdges(const Box3D& box, const Projector& project,
                           const std::array<double, 3>& view) {
  std::vector<Edge> edges;
  for (int axis = 0; axis < 3; ++axis) {
    for (int base = 0; base < 8; ++base) {
      // Starting only from corners whose bit for this axis is clear visits each edge once. For
      // axis 1 (bit value 2), base 5 gives the edge from corner 5 to corner 5 | 2 = 7.
      if ((base & (1 << axis)) != 0) continue;
      const auto from = project(Corner(box, base));
      const auto to = project(Corner(box, base | (1 << axis)));
      if (!from || !to) continue;
      Edge edge{axis, base, *from, *to, 0};
      for (int other = 0; other < 3; ++other) {
        // The two faces meeting at the edge lie across the other two axes, and the base's bit for
        // such an axis tells which end the face is at.
        if (other != axis && FaceFront(view, other, (base >> other) & 1)) ++edge.frontFaces;
      }
      edges.push_back(edge);
    }
  }
  return edges;
}

// How many of the axis's ticks on the edge fall inside the picture.
int TicksInside(const Edge& edge, const Box3D& box, const Projector& project,
                const AxesFrame& frame);

// The edge of `axis` that carries its ticks: the one with the most ticks
// inside the picture; among those, one on the outline (one face towards the
// viewer, one away), and then the lowest in the picture for x and y, the
// leftmost for z.
std::optional<Edge> TickedEdge(const std::vector<Edge>& edges, int axis, const Box3D& box,
                               const Projector& project, const AxesFrame& frame) {
  std::optional<Edge> best;
  std::array<double, 3> bestScore{};
  for (const Edge& edge : edges) {
    if (edge.axis != axis) continue;
    const AxesPoint middle{(edge.from.x + edge.to.x) / 2, (edge.from.y + edge.to.y) / 2};
    // Compared entry by entry, the first difference deciding: an edge with 5 ticks inside beats an
    // outline edge with 4. Since y grows downwards, a greater middle.y is lower in the picture;
    // for z the sign of x is turned so that further left scores higher.
    const std::array<double, 3> score{static_cast<double>(TicksInside(edge, box, project, frame)),
                                      edge.frontFaces == 1 ? 1.0 : 0.0,
                                      axis == 2 ? -middle.x : middle.y};
    // The 1e-9 margin keeps the earlier edge when two positions differ only by rounding, so the
    // choice does not flicker between equals.
    const bool better =
        !best || score[0] > bestScore[0] ||
        (score[0] == bestScore[0] &&
         (score[1] > bestScore[1] || (score[1] == bestScore[1] && score[2] > bestScore[2] + 1e-9)));
    if (better) {
      best = edge;
      bestScore = score;
    }
  }
  return best;
}

// The unit normal of the edge in the picture, pointing away from `centre`.
AxesPoint Outward(const Edge& edge, AxesPoint centre) {
  // The length must not be 0; Box passes only edges at least one pixel long.
  const double length = Length(edge.from, edge.to);
  AxesPoint normal{-(edge.to.y - edge.from.y) / length, (edge.to.x - edge.from.x) / length};
  const AxesPoint middle{(edge.from.x + edge.to.x) / 2, (edge.from.y + edge.to.y) / 2};
  // Negative when the normal points towards the centre. An edge from (10, 100) to (10, 20) has
  // normal (1, 0); with the centre at (50, 60) this is 10 - 50 = -40, so the normal becomes (-1,
  // 0).
  const double side = normal.x * (middle.x - centre.x) + normal.y * (middle.y - centre.y);
  if (side < 0.0) normal = {-normal.x, -normal.y};
  // The centre lies on the edge's own line, so neither side is outward: numbers then go to the
  // left for z and below for x and y.
  if (side == 0.0) normal = edge.axis == 2 ? AxesPoint{-1.0, 0.0} : AxesPoint{0.0, 1.0};
  return normal;
}

// How far a text box reaches from its centre along a unit direction.
double Reach(TextSize size, AxesPoint direction) {
  // Half the box's extent projected on the direction. A 30 by 10 text reaches 15 sideways, 5
  // upwards, and 0.6 * 15 + 0.8 * 5 = 13 along (0.6, 0.8).
  return std::fabs(direction.x) * size.width / 2 + std::fabs(direction.y) * size.height / 2;
}

// The text's box placed beyond `at` in `direction`, its nearest side at `at`.
AxesLabel LabelBeyond(const std::string& text, LabelKind kind, TextSize size, AxesPoint at,
                      AxesPoint direction) {
  // The direction must have unit length, or the text would stand too near or too far.
  const AxesPoint centre = Plus(at, direction, Reach(size, direction));
  return {text,       kind,       centre.x - size.width / 2, centre.y - size.height / 2,
          size.width, size.height};
}

bool Inside(AxesPoint point, const AxesFrame& frame) {
  return point.x >= 0.0 && point.x <= frame.width && point.y >= 0.0 && point.y <= frame.height;
}

int TicksInside(const Edge& edge, const Box3D& box, const Projector& project,
                const AxesFrame& frame) {
  int inside = 0;
  // The same tick values as TickAxis uses, so the edge is chosen by the ticks it will really
  // carry.
  for (double value :
       NiceTicks(Coordinate(box.min, edge.axis), Coordinate(box.max, edge.axis)).values) {
    Point3D point = Corner(box, edge.base);
    SetCoordinate(point, edge.axis, value);
    const auto at = project(point);
    if (at && Inside(*at, frame)) ++inside;
  }
  return inside;
}

// Moves the label inside the picture, clear of its border; false when it is
// too large for that.
bool KeepInside(AxesLabel& label, const AxesFrame& frame) {
  const double right = frame.width - kBorder - label.width;
  const double bottom = frame.height - kBorder - label.height;
  // Must come before the clamps: std::clamp needs its lower bound not above its upper one. A label
  // that fails is left unmoved.
  if (right < kBorder || bottom < kBorder) return false;
  // In a picture 200 wide, a label 40 wide may have its left side from 2 to 200 - 2 - 40 = 158.
  label.left = std::clamp(label.left, kBorder, right);
  label.top = std::clamp(label.top, kBorder, bottom);
  return true;
}

bool Overlap(const AxesLabel& a, const AxesLabel& b) {
  // Each box is widened by the spacing before the test, so labels exactly 2 pixels apart do not
  // overlap and nearer ones do.
  return a.left < b.left + b.width + kLabelSpacing && b.left < a.left + a.width + kLabelSpacing &&
         a.top < b.top + b.height + kLabelSpacing && b.top < a.top + a.height + kLabelSpacing;
}

bool AnyOverlap(const std::vector<AxesLabel>& labels) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      if (Overlap(labels[i], labels[j])) return true;
    }
  }
  return false;
}

// Every second, third... label, the first always kept, until none overlap.
std::vector<AxesLabel> Thinned(const std::vector<AxesLabel>& labels) {
  // Seven labels that clash only with their neighbours give stride 2 and keep indices 0, 2, 4 and
  // 6. At the largest stride just the first label is left, which cannot overlap anything, so a
  // list that is not empty never comes back empty.
  for (std::size_t stride = 1; stride <= labels.size(); ++stride) {
    std::vector<AxesLabel> kept;
    for (std::size_t i = 0; i < labels.size(); i += stride) kept.push_back(labels[i]);
    if (!AnyOverlap(kept)) return kept;
  }
  return {};
}

// A rectangle kept free of other labels and of lines: the colour bar with
// its ticks and values.
struct Room {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

bool Overlap(const AxesLabel& label, const Room& room) {
  return label.left < room.right + kLabelSpacing &&
         room.left < label.left + label.width + kLabelSpacing &&
         label.top < room.bottom + kLabelSpacing &&
         room.top < label.top + label.height + kLabelSpacing;
}

// The label still stands wholly beyond the edge through `at` whose outward
// normal is `outward`: the picture's border has not pushed it back across
// the edge, onto the box.
bool BeyondEdge(const AxesLabel& label, AxesPoint at, AxesPoint outward) {
  double nearest = std::numeric_limits<double>::infinity();
  for (double x : {label.left, label.left + label.width}) {
    for (double y : {label.top, label.top + label.height}) {
      nearest = std::min(nearest, (x - at.x) * outward.x + (y - at.y) * outward.y);
    }
  }
  return nearest >= 0.0;
}

// The pieces of the line outside the room grown by kLabelSpacing: the line
// itself when it misses it, else none, one or two.
std::vector<AxesLine> OutsideRoom(const AxesLine& line, const Room& room) {
  const double dx = line.to.x - line.from.x;
  const double dy = line.to.y - line.from.y;
  double enter = 0.0;  // the part from enter to leave (0 .. 1) lies in the room
  double leave = 1.0;
  const auto clip = [&](double towards, double space) {
    // space: how far the line's start lies inside the side; towards: how
    // fast the line runs out of it.
    if (towards == 0.0) return space >= 0.0;
    const double t = space / towards;
    if (towards > 0.0) {
      leave = std::min(leave, t);
    } else {
      enter = std::max(enter, t);
    }
    return true;
  };
  const double s = kLabelSpacing;
  const bool crosses = clip(-dx, line.from.x - (room.left - s)) &&
                       clip(dx, room.right + s - line.from.x) &&
                       clip(-dy, line.from.y - (room.top - s)) &&
                       clip(dy, room.bottom + s - line.from.y) && enter < leave;
  if (!crosses) return {line};
  std::vector<AxesLine> pieces;
  const auto at = [&](double t) { return AxesPoint{line.from.x + dx * t, line.from.y + dy * t}; };
  if (enter > 0.0) pieces.push_back({line.from, at(enter)});
  if (leave < 1.0) pieces.push_back({at(leave), line.to});
  return pieces;
}

class Layout {
 public:
  Layout(const AxesFrame& frame, const MeasureText& measure, AxesDrawing& out)
      : frame_(frame), measure_(measure), out_(out), project_(frame) {}

  void Box(const Box3D& box) {
    const std::array<double, 3> view = ViewDirection(frame_.axes);
    const std::vector<Edge> edges = BoxEdges(box, project_, view);
    for (const Edge& edge : edges) {
      AddLine(edge.frontFaces == 0 ? out_.back : out_.front, {edge.from, edge.to});
    }
    const auto centre =
        project_(Point3D{box.min.X / 2 + box.max.X / 2, box.min.Y / 2 + box.max.Y / 2,
                         box.min.Z / 2 + box.max.Z / 2});
    if (!centre) return;
    for (int axis = 0; axis < 3; ++axis) {
      const std::optional<Edge> edge = TickedEdge(edges, axis, box, project_, frame_);
      if (edge && Length(edge->from, edge->to) >= 1.0) TickAxis(box, *edge, *centre);
    }
  }

  void Triad(const Box3D& box) {
    const std::array<double, 3> view = ViewDirection(frame_.axes);
    Point3D origin;
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
      // The default origin is kept only if 0 lies within the box's range on every axis, ends
      // included; otherwise the arrows start from a corner.
      inside = inside && Coordinate(box.min, axis) <= 0.0 && 0.0 <= Coordinate(box.max, axis);
    }
    if (!inside) {
      double nearest = -std::numeric_limits<double>::infinity();
      for (int index = 0; index < 8; ++index) {
        const Point3D corner = Corner(box, index);
        const double depth = view[0] * corner.X + view[1] * corner.Y + view[2] * corner.Z;
        // The greatest depth along the view direction is the corner nearest the viewer. The strict
        // comparison keeps the first corner on a tie.
        if (depth > nearest) {
          nearest = depth;
          origin = corner;
        }
      }
    }
    double length = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
      // Half the longest side, shared by all three arrows so that their projected lengths show the
      // same distance in space. Halves again avoid overflow.
      length = std::max(length, Coordinate(box.max, axis) / 2 - Coordinate(box.min, axis) / 2);
    }
    // A box that is a single point would give arrows of no length.
    if (!(length > 0.0)) length = 1.0;
    const auto from = project_(origin);
    if (!from) return;
    for (int axis = 0; axis < 3; ++axis) {
      Point3D tip = origin;
      SetCoordinate(tip, axis, Coordinate(origin, axis) + length);
      const auto to = project_(tip);
      // Only this arrow is lost; the others may still project.
      if (!to) continue;
      Arrow(*from, *to, kAxisNames[static_cast<std::size_t>(axis)]);
    }
  }

  // The title's lines, each centred, one under another from the top.
  void Title(const std::string& title) {
    const TitleBlock block =
        LayoutTitle(title, frame_.width - 2 * kBorder, frame_.height - 2 * kBorder, measure_);
    double top = std::min(kTitleTop, frame_.height - kBorder - block.height);
    for (const TitleLine& line : block.lines) {
      if (!line.text.empty()) {
        Place({line.text, LabelKind::kTitle, (frame_.width - line.width) / 2, top, line.width,
               line.height, line.scale},
              false);
      }
      top += line.height;
    }
  }

  void Bar(double low, double high) {
    const AxisTicks ticks = NiceTicks(low, high);
    std::vector<std::pair<double, std::string>> values;
    double widest = 0.0;
    for (double value : ticks.values) {
      const std::string text = TickText(value, ticks.step);
      widest = std::max(widest, measure_(text, LabelKind::kBarValue).width);
      values.emplace_back(value, text);
    }
    const std::string lowText = TickText(low, 0.0);
    const std::string highText = TickText(high, 0.0);
    const TextSize lowSize = measure_(lowText, LabelKind::kBarValue);
    const TextSize highSize = measure_(highText, LabelKind::kBarValue);
    AxesBar& bar = out_.bar;
    bar.width = kBarWidth;
    // The end values stand above and below the bar.
    bar.height = std::min(frame_.height * kBarShare, frame_.height - 4 * kBorder - lowSize.height -
                                                         highSize.height - 2 * kGap);
    if (!(bar.height >= 2.0)) return;
    bar.top = (frame_.height - bar.height) / 2;
    bar.left = frame_.width - kBorder - widest - kGap - kTickLength - kBarWidth;
    if (!(bar.left >= kBorder)) return;
    bar.shown = true;
    const double right = bar.left + bar.width;
    std::vector<AxesLabel> labels;
    for (const auto& [value, text] : values) {
      const double at = high > low ? bar.top + bar.height * (high - value) / (high - low)
                                   : bar.top + bar.height / 2;
      out_.front.push_back({{right, at}, {right + kTickLength, at}});
      AxesLabel label =
          LabelBeyond(text, LabelKind::kBarValue, measure_(text, LabelKind::kBarValue),
                      {right + kTickLength + kGap, at}, {1.0, 0.0});
      if (KeepInside(label, frame_)) labels.push_back(label);
    }
    for (const AxesLabel& label : Thinned(labels)) Place(label);
    AxesLabel top = LabelBeyond(highText, LabelKind::kBarValue, highSize,
                                {bar.left + bar.width / 2, bar.top - kGap}, {0.0, -1.0});
    AxesLabel bottom =
        LabelBeyond(lowText, LabelKind::kBarValue, lowSize,
                    {bar.left + bar.width / 2, bar.top + bar.height + kGap}, {0.0, 1.0});
    // An end whose number a tick already shows (the same value, or one that
    // prints the same, such as a sphere's 0.99999999) is not written again.
    const std::size_t ends = out_.labels.size();
    if (values.empty() || values.back().second != highText) Place(top);
    if (values.empty() || values.front().second != lowText) Place(bottom);
    KeepBarRoom(ends);
  }

  // The legend's entries from the top right corner down: below the title,
  // left of the bar and its values.
  void Legend(const std::vector<LegendEntry>& entries) {
    double top = kLegendTop;
    double right = frame_.width - kBorder;
    for (const AxesLabel& label : out_.labels) {
      if (label.kind == LabelKind::kTitle) top = std::max(top, label.top + label.height + kGap);
    }
    for (const Room& room : barRooms_) right = std::min(right, room.left - kBarGap);
    double widest = 0.0;
    std::vector<TextSize> sizes;
    for (const LegendEntry& entry : entries) {
      sizes.push_back(entry.label.empty() ? TextSize{} : measure_(entry.label, LabelKind::kLegend));
      widest = std::max(widest, sizes.back().width);
    }
    const double textLeft = right - widest;
    const double swatchLeft = textLeft - kGap - kSwatchWidth;
    if (!(swatchLeft >= kBorder)) return;
    Room room{swatchLeft, top, right, top};
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const double height = std::max(sizes[i].height, kSwatchHeight);
      if (top + height > frame_.height - kBorder) break;
      if (sizes[i].width > 0.0) {
        AxesLabel label{entries[i].label, LabelKind::kLegend,
                        textLeft,         top + (height - sizes[i].height) / 2,
                        sizes[i].width,   sizes[i].height};
        if (!Place(label)) break;
      }
      out_.swatches.push_back({swatchLeft, top + (height - kSwatchHeight) / 2, kSwatchWidth,
                               kSwatchHeight, entries[i].color});
      top += height + kLabelSpacing;
      room.bottom = top;
    }
    // The axes' labels and lines keep out of the legend, as of the bar.
    if (room.bottom > room.top) barRooms_.push_back(room);
  }

 private:
  void TickAxis(const Box3D& box, const Edge& edge, AxesPoint centre) {
    const AxesPoint outward = Outward(edge, centre);
    const int axis = edge.axis;
    const AxisTicks ticks = NiceTicks(Coordinate(box.min, axis), Coordinate(box.max, axis));
    std::vector<AxesLabel> labels;
    for (double value : ticks.values) {
      Point3D point = Corner(box, edge.base);
      SetCoordinate(point, axis, value);
      const auto at = project_(point);
      if (!at) continue;
      AddLine(out_.front, {*at, Plus(*at, outward, kTickLength)});
      if (!Inside(*at, frame_)) continue;
      const std::string text = TickText(value, ticks.step);
      AxesLabel label = LabelBeyond(text, LabelKind::kTick, measure_(text, LabelKind::kTick),
                                    Plus(*at, outward, kTickLength + kGap), outward);
      if (KeepInside(label, frame_) && BeyondEdge(label, *at, outward)) labels.push_back(label);
    }
    double depth = 0.0;  // of the numbers, along `outward`
    for (const AxesLabel& label : Thinned(labels)) {
      if (PlaceClear(label)) {
        depth = std::max(depth, 2 * Reach({label.width, label.height}, outward));
      }
    }
    const std::string name = kAxisNames[static_cast<std::size_t>(axis)];
    const AxesPoint middle{(edge.from.x + edge.to.x) / 2, (edge.from.y + edge.to.y) / 2};
    const double away = kTickLength + kGap + (depth > 0.0 ? depth + kGap : 0.0);
    AxesLabel label = LabelBeyond(name, LabelKind::kAxisName, measure_(name, LabelKind::kAxisName),
                                  Plus(middle, outward, away), outward);
    if (KeepInside(label, frame_) && BeyondEdge(label, middle, outward)) PlaceClear(label);
  }

  void Arrow(AxesPoint from, AxesPoint to, const std::string& name) {
    AddLine(out_.front, {from, to});
    const double length = Length(from, to);
    AxesPoint direction{std::sqrt(0.5), -std::sqrt(0.5)};
    if (length >= 1.0) direction = {(to.x - from.x) / length, (to.y - from.y) / length};
    if (length >= 4.0) {
      const double head = std::min(kArrowHead, 0.4 * length);
      const double c = std::cos(0.45);  // about 25 degrees each side
      const double s = std::sin(0.45);
      const AxesPoint back{-direction.x, -direction.y};
      AddLine(out_.front, {to, Plus(to, {back.x * c - back.y * s, back.x * s + back.y * c}, head)});
      AddLine(out_.front,
              {to, Plus(to, {back.x * c + back.y * s, -back.x * s + back.y * c}, head)});
    }
    AxesLabel label = LabelBeyond(name, LabelKind::kAxisName, measure_(name, LabelKind::kAxisName),
                                  Plus(to, direction, kGap), direction);
    PlaceClear(label);
  }

  // Keeps the label inside the picture and adds it; a number that would
  // cover a label placed before is left out.
  bool Place(AxesLabel label, bool giveWay = true) {
    // The label is a copy, so moving it leaves the caller's one alone. Overlaps are tested after
    // the move, at the place where it will stand.
    if (!KeepInside(label, frame_)) return false;
    if (giveWay) {
      for (const AxesLabel& placed : out_.labels) {
        if (Overlap(label, placed)) return false;
      }
    }
    out_.labels.push_back(label);
    return true;
  }

  // The bar with its ticks and the values beside it, out to the picture's
  // right border, and each of its end values (labels from `ends` on), become
  // rooms that the axes' labels and lines keep out of.
  void KeepBarRoom(std::size_t ends) {
    const AxesBar& bar = out_.bar;
    Room side{bar.left, bar.top, bar.left + bar.width + kTickLength, bar.top + bar.height};
    for (std::size_t i = 0; i < out_.labels.size(); ++i) {
      const AxesLabel& label = out_.labels[i];
      if (label.kind != LabelKind::kBarValue) continue;
      const Room room{label.left, label.top, label.left + label.width, label.top + label.height};
      if (i >= ends) {
        barRooms_.push_back(room);
        continue;
      }
      side = {std::min(side.left, room.left), std::min(side.top, room.top),
              std::max(side.right, room.right), std::max(side.bottom, room.bottom)};
    }
    // Nothing but the bar stands at its right: the room reaches the border,
    // so that no stub of a line shows there.
    side.right = std::max(side.right, static_cast<double>(frame_.width));
    barRooms_.push_back(side);
  }

  // An axis's line, less what would cross the bar's rooms.
  void AddLine(std::vector<AxesLine>& lines, const AxesLine& line) const {
    std::vector<AxesLine> pieces{line};
    for (const Room& room : barRooms_) {
      std::vector<AxesLine> outside;
      for (const AxesLine& piece : pieces) {
        for (const AxesLine& part : OutsideRoom(piece, room)) outside.push_back(part);
      }
      pieces = std::move(outside);
    }
    lines.insert(lines.end(), pieces.begin(), pieces.end());
  }

  // Keeps an axis's label inside the picture and adds it, unless it would
  // cover any label placed before it or the bar's room: then it is left out.
  bool PlaceClear(AxesLabel label) {
    if (!KeepInside(label, frame_)) return false;
    for (const Room& room : barRooms_) {
      if (Overlap(label, room)) return false;
    }
    for (const AxesLabel& placed : out_.labels) {
      if (Overlap(label, placed)) return false;
    }
    out_.labels.push_back(label);
    return true;
  }

  const AxesFrame& frame_;
  const MeasureText& measure_;
  AxesDrawing& out_;
  Projector project_;
  std::vector<Room> barRooms_;  // once the bar or the legend is shown
};

}  // namespace

bool DrawsAnything(const AxesRequest& request) {
  return request.style != AxesStyle::kNone || !request.title.empty() || request.colorBar ||
         !request.legend.empty();
}

std::vector<Point3D> BoxCorners(const Box3D& box) {
  std::vector<Point3D> corners;
  if (box.Empty()) return corners;
  // In Corner's order, x changing fastest.
  for (int index = 0; index < 8; ++index) corners.push_back(Corner(box, index));
  return corners;
}

AxesDrawing LayoutAxes(const AxesRequest& request, const Box3D& box, const AxesFrame& frame,
                       const MeasureText& measure) {
  AxesDrawing drawing;
  if (frame.width < 1 || frame.height < 1) return drawing;
  Layout layout(frame, measure, drawing);
  if (!request.title.empty()) layout.Title(request.title);
  if (request.colorBar && std::isfinite(request.barLow) && std::isfinite(request.barHigh)) {
    layout.Bar(std::min(request.barLow, request.barHigh),
               std::max(request.barLow, request.barHigh));
  }
  if (!request.legend.empty()) layout.Legend(request.legend);
  if (!box.Empty()) {
    if (request.style == AxesStyle::kBox) layout.Box(box);
    if (request.style == AxesStyle::kTriad) layout.Triad(box);
  }
  return drawing;
}

PixelRoom RoomForAxes(const AxesRequest& request, const Box3D& box, const MeasureText& measure,
                      int width, int height) {
  PixelRoom room;
  TextSize name;
  for (const char* axis : kAxisNames) {
    const TextSize size = measure(axis, LabelKind::kAxisName);
    name = {std::max(name.width, size.width), std::max(name.height, size.height)};
  }
  if (request.style == AxesStyle::kBox && !box.Empty()) {
    TextSize number;
    for (int axis = 0; axis < 3; ++axis) {
      const AxisTicks ticks = NiceTicks(Coordinate(box.min, axis), Coordinate(box.max, axis));
      for (double value : ticks.values) {
        const TextSize size = measure(TickText(value, ticks.step), LabelKind::kTick);
        number = {std::max(number.width, size.width), std::max(number.height, size.height)};
      }
    }
    const double side = kTickLength + kGap + number.width + kGap + name.width + kBorder;
    const double updown = kTickLength + kGap + number.height + kGap + name.height + kBorder;
    room = {side, side, updown, updown};
  }
  if (request.style == AxesStyle::kTriad && !box.Empty()) {
    const double side = kGap + name.width + kBorder;
    const double updown = kGap + name.height + kBorder;
    room = {side, side, updown, updown};
  }
  if (!request.title.empty()) {
    const double unbounded = std::numeric_limits<double>::infinity();
    const TitleBlock title = LayoutTitle(request.title, width > 0 ? width - 2 * kBorder : unbounded,
                                         height > 0 ? height - 2 * kBorder : unbounded, measure);
    if (!title.lines.empty()) room.top += kTitleTop + title.height + kGap;
  }
  if (request.colorBar) {
    const AxisTicks ticks = NiceTicks(request.barLow, request.barHigh);
    double widest = 0.0;
    for (double value : ticks.values) {
      widest = std::max(widest, measure(TickText(value, ticks.step), LabelKind::kBarValue).width);
    }
    room.right += kBarGap + kBarWidth + kTickLength + kGap + widest + kBorder;
  }
  return room;
}

}  // namespace parsurf
