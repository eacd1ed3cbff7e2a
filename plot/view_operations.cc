#include "plot/view_operations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "numeric/field_conversion.h"
#include "numeric/fp_faults.h"
#include "plot/field_text.h"

namespace parsurf {

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;  // rows

// How far a written text may land from the value meant, in parts of its
// group's reference, before the fields are said not to hold it. Six digits
// leave at most 5e-6; only the 40-bit fields' limits come near this.
constexpr double kReadBackTolerance = 1e-3;
// Rows of the projection closer to parallel than this sine have no viewing
// direction worth the name.
constexpr double kParallelSine = 1e-9;

Vector Cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Vector& a, const Vector& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The rows of the projection: the plane point of (x, y, z) is
// (rows[0] . (x, y, z), rows[1] . (x, y, z)).
std::array<Vector, 2> Rows(const AxisImages& axes) {
  return {Vector{axes.I1, axes.J1, axes.K1}, Vector{axes.I2, axes.J2, axes.K2}};
}

bool AllFinite(const AxisImages& axes) {
  for (double value : {axes.I1, axes.I2, axes.J1, axes.J2, axes.K1, axes.K2}) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

bool AllFinite(const PlaneWindow& window) {
  return std::isfinite(window.X1) && std::isfinite(window.X2) && std::isfinite(window.Y1) &&
         std::isfinite(window.Y2);
}

struct SineCosine {
  double sine = 0.0;
  double cosine = 1.0;
};

// Exact for whole quarter turns, so that 90 degrees gives 0 and 1, not
// 6.1e-17: the angle is reduced to within 45 degrees of a quarter turn
// (both steps exact) before the sine and cosine are taken.
SineCosine SineCosineOfDegrees(double degrees) {
  const double turn = std::fmod(degrees, 360.0);
  const double quarters = std::nearbyint(turn / 90.0);
  const double rest = (turn - quarters * 90.0) * (std::numbers::pi / 180.0);
  const double s = std::sin(rest);
  const double c = std::cos(rest);
  switch ((static_cast<int>(quarters) % 4 + 4) % 4) {
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    case 3:
      return {-c, s};
    default:
      return {s, c};
  }
}

// The projection of the surface turned by `degrees` about the unit vector
// `axis`, right-handed: the images of Q e_x, Q e_y, Q e_z.
AxisImages Rotated(const AxisImages& axes, const Vector& axis, double degrees) {
  const SineCosine angle = SineCosineOfDegrees(degrees);
  const double c = angle.cosine;
  const double s = angle.sine;
  const double t = 1.0 - c;
  const double x = axis[0];
  const double y = axis[1];
  const double z = axis[2];
  // Rodrigues: Q = c I + s [axis]x + (1 - c) axis axis^T.
  const Matrix q = {Vector{c + t * x * x, t * x * y - s * z, t * x * z + s * y},
                    Vector{t * y * x + s * z, c + t * y * y, t * y * z - s * x},
                    Vector{t * z * x - s * y, t * z * y + s * x, c + t * z * z}};
  const std::array<Vector, 2> rows = Rows(axes);
  std::array<std::array<double, 3>, 2> images{};  // images[row][axis]
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      images[row][column] =
          rows[row][0] * q[0][column] + rows[row][1] * q[1][column] + rows[row][2] * q[2][column];
    }
  }
  return AxisImages{images[0][0], images[1][0], images[0][1],
                    images[1][1], images[0][2], images[1][2]};
}

// The rows scaled so that their largest component is 1 (directions do not
// depend on the scale, and this keeps squares away from overflow and
// underflow); nothing when every component is 0.
std::optional<std::array<Vector, 2>> NormalisedRows(const AxisImages& axes) {
  std::array<Vector, 2> rows = Rows(axes);
  double largest = 0.0;
  for (const Vector& row : rows) {
    for (double value : row) largest = std::max(largest, std::fabs(value));
  }
  if (largest == 0.0) return std::nullopt;
  for (Vector& row : rows) {
    for (double& value : row) value /= largest;
  }
  return rows;
}

// The viewing direction d = r1 x r2; nothing for a degenerate projection.
std::optional<Vector> ViewingDirection(const std::array<Vector, 2>& rows) {
  const Vector d = Cross(rows[0], rows[1]);
  const double limit =
      kParallelSine * kParallelSine * Dot(rows[0], rows[0]) * Dot(rows[1], rows[1]);
  if (!(Dot(d, d) > limit)) return std::nullopt;
  return d;
}

// +1 when turning right-handed about z moves the front (the side of d) to
// the right in the picture, -1 when it moves it to the left. The front point
// d moves along e_z x d, whose picture column changes by r1 . (e_z x d) =
// (d x r1)_z. Turning about z leaves this unchanged, so a drag keeps its
// sense throughout.
double TurnSense(const AxisImages& axes) {
  const auto rows = NormalisedRows(axes);
  if (!rows) return 1.0;
  const auto d = ViewingDirection(*rows);
  if (!d) return 1.0;
  return Cross(*d, (*rows)[0])[2] < 0.0 ? -1.0 : 1.0;
}

// The unit vector about which a tilt turns: a = r2 x d, perpendicular to d
// and to r2, so the picture shows it horizontal, and pointing to the
// picture's right, as r1 . a = d . (r1 x r2) = |d|^2 > 0. Right-handed about
// a, the direction d x a, which the picture shows upwards, turns towards d,
// the viewer. The x axis for a degenerate projection.
Vector TiltAxis(const AxisImages& axes) {
  const Vector x_axis = {1.0, 0.0, 0.0};
  const auto rows = NormalisedRows(axes);
  if (!rows) return x_axis;
  const auto d = ViewingDirection(*rows);
  if (!d) return x_axis;
  const Vector a = Cross((*rows)[1], *d);
  const double length = std::sqrt(Dot(a, a));
  return {a[0] / length, a[1] / length, a[2] / length};
}

std::optional<PlaneWindow> FiniteWindow(const PlaneWindow& window) {
  if (!AllFinite(window)) return std::nullopt;
  return window;
}

bool UsableCanvas(CanvasSize canvas) {
  return canvas.Width > 0 && canvas.Height > 0;
}

// A field's value, or nothing for a text that is not a number or beyond the
// field range.
std::optional<double> ReadField(const std::string& text) {
  try {
    return ConvertNumericField(text);
  } catch (const EMathError&) {
    return std::nullopt;
  }
}

// Writes values[i] into fields[i] at the resolution of `reference`; nothing
// when a text does not read back within the tolerance.
template <std::size_t N>
bool WriteGroup(PanelTexts& texts, const std::array<NumericField, N>& fields,
                const std::array<double, N>& values, double reference,
                std::array<double, N>& read_back) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::optional<std::string> text = FieldText(values[i], reference);
    if (!text) return false;
    const std::optional<double> value = ReadField(*text);
    if (!value || !(std::fabs(*value - values[i]) <= kReadBackTolerance * std::fabs(reference))) {
      return false;
    }
    read_back[i] = *value;
    texts[fields[i]] = *text;
  }
  return true;
}

}  // namespace

void PlaneBox::Add(PlanePoint point) {
  if (!std::isfinite(point.U) || !std::isfinite(point.V)) {
    UMin = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  // A NaN once set stays: std::min and std::max keep their first argument
  // when a comparison with it fails.
  UMin = std::min(UMin, point.U);
  UMax = std::max(UMax, point.U);
  VMin = std::min(VMin, point.V);
  VMax = std::max(VMax, point.V);
}

std::optional<AxisImages> Turn(const AxisImages& axes, double degrees_z, double degrees_tilt) {
  if (!AllFinite(axes) || !std::isfinite(degrees_z) || !std::isfinite(degrees_tilt)) {
    return std::nullopt;
  }
  const AxisImages turned = Rotated(axes, Vector{0.0, 0.0, 1.0}, TurnSense(axes) * degrees_z);
  const AxisImages tilted = Rotated(turned, TiltAxis(turned), degrees_tilt);
  if (!AllFinite(tilted)) return std::nullopt;
  return tilted;
}

std::optional<PlanePoint> PixelToPlane(const PlaneWindow& window, CanvasSize canvas, double column,
                                       double row) {
  if (!UsableCanvas(canvas) || !AllFinite(window) || !std::isfinite(column) ||
      !std::isfinite(row)) {
    return std::nullopt;
  }
  const PlanePoint point{window.X1 + (window.X2 - window.X1) * (column / canvas.Width),
                         window.Y2 - (window.Y2 - window.Y1) * (row / canvas.Height)};
  if (!std::isfinite(point.U) || !std::isfinite(point.V)) return std::nullopt;
  return point;
}

std::optional<PlaneWindow> ZoomWindow(const PlaneWindow& window, PlanePoint about, double factor) {
  if (!(factor > 0.0) || !std::isfinite(factor) || !std::isfinite(about.U) ||
      !std::isfinite(about.V)) {
    return std::nullopt;
  }
  return FiniteWindow(
      {about.U + (window.X1 - about.U) / factor, about.U + (window.X2 - about.U) / factor,
       about.V + (window.Y1 - about.V) / factor, about.V + (window.Y2 - about.V) / factor});
}

std::optional<PlaneWindow> DragWindow(const PlaneWindow& window, CanvasSize canvas, double right,
                                      double down) {
  if (!UsableCanvas(canvas) || !std::isfinite(right) || !std::isfinite(down)) return std::nullopt;
  const double du = -right * ((window.X2 - window.X1) / canvas.Width);
  const double dv = down * ((window.Y2 - window.Y1) / canvas.Height);
  return FiniteWindow({window.X1 + du, window.X2 + du, window.Y1 + dv, window.Y2 + dv});
}

std::optional<PlaneWindow> ShiftWindow(const PlaneWindow& window, double steps_right,
                                       double steps_up) {
  if (!std::isfinite(steps_right) || !std::isfinite(steps_up)) return std::nullopt;
  const double du = steps_right * kShiftStep * (window.X2 - window.X1);
  const double dv = steps_up * kShiftStep * (window.Y2 - window.Y1);
  return FiniteWindow({window.X1 + du, window.X2 + du, window.Y1 + dv, window.Y2 + dv});
}

std::optional<PlaneWindow> FitWindow(const PlaneBox& box, CanvasSize canvas,
                                     const PlaneWindow& current) {
  if (!UsableCanvas(canvas) || !AllFinite(current)) return std::nullopt;
  for (double edge : {box.UMin, box.UMax, box.VMin, box.VMax}) {
    if (!std::isfinite(edge)) return std::nullopt;  // empty, or a point that was not finite
  }
  if (box.UMin > box.UMax || box.VMin > box.VMax) return std::nullopt;
  const double width = canvas.Width;
  const double height = canvas.Height;
  const double fill = 1.0 - 2.0 * kFitMargin;

  // Halves, so that neither the centre nor the size of a box near the
  // largest doubles overflows.
  const double centre_u = box.UMin / 2 + box.UMax / 2;
  const double centre_v = box.VMin / 2 + box.VMax / 2;
  const double half_u = box.UMax / 2 - box.UMin / 2;
  const double half_v = box.VMax / 2 - box.VMin / 2;

  // Plane units per pixel, the same both ways: the tighter side decides.
  double unit = 2 * std::max(half_u / width, half_v / height) / fill;
  if (unit == 0.0) {
    unit = std::max(std::fabs(current.X2 - current.X1) / width,
                    std::fabs(current.Y2 - current.Y1) / height);
    if (!(unit > 0.0) || !std::isfinite(unit)) {
      unit = kPointFitUnits * std::max(1.0 / width, 1.0 / height) / fill;
    }
  }
  const double sense_u = current.X1 > current.X2 ? -1.0 : 1.0;
  const double sense_v = current.Y1 > current.Y2 ? -1.0 : 1.0;
  const double reach_u = sense_u * unit * (width / 2);
  const double reach_v = sense_v * unit * (height / 2);
  return FiniteWindow(
      {centre_u - reach_u, centre_u + reach_u, centre_v - reach_v, centre_v + reach_v});
}

std::optional<AxisImages> ReadAxes(const PanelTexts& texts) {
  std::array<double, kAxisFields.size()> values{};
  for (std::size_t i = 0; i < kAxisFields.size(); ++i) {
    const std::optional<double> value = ReadField(texts[kAxisFields[i]]);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return AxisImages{values[0], values[1], values[2], values[3], values[4], values[5]};
}

std::optional<PlaneWindow> ReadWindow(const PanelTexts& texts) {
  std::array<double, kWindowFields.size()> values{};
  for (std::size_t i = 0; i < kWindowFields.size(); ++i) {
    const std::optional<double> value = ReadField(texts[kWindowFields[i]]);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return PlaneWindow{values[0], values[1], values[2], values[3]};
}

std::optional<PanelTexts> WithAxes(const PanelTexts& texts, const AxisImages& axes) {
  if (!AllFinite(axes)) return std::nullopt;
  const std::array<double, 6> values = {axes.I1, axes.I2, axes.J1, axes.J2, axes.K1, axes.K2};
  double largest = 0.0;
  for (double value : values) largest = std::max(largest, std::fabs(value));
  PanelTexts result = texts;
  std::array<double, 6> read_back{};
  if (!WriteGroup(result, kAxisFields, values, largest, read_back)) return std::nullopt;
  return result;
}

std::optional<PanelTexts> WithWindow(const PanelTexts& texts, const PlaneWindow& window) {
  if (!AllFinite(window)) return std::nullopt;
  const double width = window.X2 - window.X1;
  const double height = window.Y2 - window.Y1;
  PanelTexts result = texts;
  std::array<double, 2> across{};
  std::array<double, 2> up{};
  if (!WriteGroup(result, std::array{NumericField::X1, NumericField::X2},
                  std::array{window.X1, window.X2}, width, across) ||
      !WriteGroup(result, std::array{NumericField::Y1, NumericField::Y2},
                  std::array{window.Y1, window.Y2}, height, up)) {
    return std::nullopt;
  }
  // A window that reads back with no width or height would stop the run.
  if (across[0] == across[1] || up[0] == up[1]) return std::nullopt;
  return result;
}

std::optional<PanelTexts> TurnView(const PanelTexts& texts, double degrees_z, double degrees_tilt) {
  const std::optional<AxisImages> axes = ReadAxes(texts);
  if (!axes) return std::nullopt;
  const std::optional<AxisImages> turned = Turn(*axes, degrees_z, degrees_tilt);
  if (!turned) return std::nullopt;
  return WithAxes(texts, *turned);
}

std::optional<PanelTexts> ZoomView(const PanelTexts& texts, CanvasSize canvas, double column,
                                   double row, double factor) {
  const std::optional<PlaneWindow> window = ReadWindow(texts);
  if (!window) return std::nullopt;
  const std::optional<PlanePoint> about = PixelToPlane(*window, canvas, column, row);
  if (!about) return std::nullopt;
  const std::optional<PlaneWindow> zoomed = ZoomWindow(*window, *about, factor);
  if (!zoomed) return std::nullopt;
  return WithWindow(texts, *zoomed);
}

std::optional<PanelTexts> DragView(const PanelTexts& texts, CanvasSize canvas, double right,
                                   double down) {
  const std::optional<PlaneWindow> window = ReadWindow(texts);
  if (!window) return std::nullopt;
  const std::optional<PlaneWindow> dragged = DragWindow(*window, canvas, right, down);
  if (!dragged) return std::nullopt;
  return WithWindow(texts, *dragged);
}

std::optional<PanelTexts> ShiftView(const PanelTexts& texts, double steps_right, double steps_up) {
  const std::optional<PlaneWindow> window = ReadWindow(texts);
  if (!window) return std::nullopt;
  const std::optional<PlaneWindow> shifted = ShiftWindow(*window, steps_right, steps_up);
  if (!shifted) return std::nullopt;
  return WithWindow(texts, *shifted);
}

std::optional<PanelTexts> FitView(const PanelTexts& texts, CanvasSize canvas, const PlaneBox& box) {
  const std::optional<PlaneWindow> window = ReadWindow(texts);
  if (!window) return std::nullopt;
  const std::optional<PlaneWindow> fitted = FitWindow(box, canvas, *window);
  if (!fitted) return std::nullopt;
  return WithWindow(texts, *fitted);
}

PanelTexts ResetView(const PanelTexts& texts) {
  const PanelTexts defaults = DefaultPanelTexts();
  PanelTexts result = texts;
  for (NumericField field : kViewFields) result[field] = defaults[field];
  return result;
}

}  // namespace parsurf
