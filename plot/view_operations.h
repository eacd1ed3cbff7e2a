// View operations: turn, zoom, pan, fit and reset of the ten view fields,
// the axis images i', j', k' and the 2D window.
//
// Two levels, both pure functions in plain double arithmetic, deterministic
// and not part of any run:
//   - on values: Turn, PixelToPlane, ZoomWindow, DragWindow, ShiftWindow and
//     FitWindow take field values and give new ones;
//   - on texts: TurnView, ZoomView, DragView, ShiftView and FitView read the
//     fields they need from the panel's texts with ConvertNumericField, apply
//     the operation and write only the fields it changes, with FieldText:
//     the axis images at six significant digits of their largest component,
//     each pair of window edges at six significant digits of its width or
//     height. The other texts are kept as they are. ResetView puts back the
//     panel's defaults for the ten view fields.
//
// Conventions (picture: columns to the right, rows downwards; plane: u to the
// right, v upwards; the viewer on the side of d = (I1, J1, K1) x (I2, J2, K2),
// the direction that the projection maps to the origin):
//   - Turn by a positive degrees_z turns the surface about its z axis so that
//     the front (the side towards the viewer) moves to the right: what a drag
//     to the right does. For the default view that is counterclockwise seen
//     from +z, and 90 degrees takes i' to j'.
//   - Turn by a positive degrees_tilt turns the surface about the direction in
//     space that the projection maps onto the picture's horizontal, pointing
//     right, and perpendicular to d, so that the top comes towards the viewer:
//     what a drag downwards does. With all images on one line (d = 0) the
//     tilt is about the x axis instead, right-handed.
//   - Zoom by a factor above 1 shrinks the window (the picture grows); the
//     point zoomed about keeps its pixel.
//   - DragWindow moves the picture with the cursor: the plane point under
//     the cursor before the drag is under it after.
//   - ShiftWindow moves the window itself towards the picture's right and
//     top, a tenth of its size per step: the picture then shows what lay on
//     that side.
//   - A mirrored window (X1 > X2 or Y1 > Y2) stays mirrored throughout.
//
// Bad input: every operation gives std::nullopt, and so changes nothing,
// when an input is not finite, a view text it reads is not a number (or
// beyond the field range), the canvas has no pixels, or the result cannot be
// written as texts that the fields read back to it (beyond the field range of
// 2^127, below its resolution, or a window the 40 bits of a field can no
// longer hold to a thousandth of its size). Nothing throws except
// std::bad_alloc.
#pragma once

#include <functional>
#include <limits>
#include <optional>

#include "plot/panel_texts.h"
#include "render/projection.h"

namespace parsurf {

// The 2D window as the fields hold it: x from X1 to X2, y from Y1 to Y2.
struct PlaneWindow {
  double X1 = 0.0;
  double X2 = 0.0;
  double Y1 = 0.0;
  double Y2 = 0.0;
};

// The bounding box of plane points. A new box is empty; a point that is not
// finite makes it unusable, and FitWindow then gives no window.
struct PlaneBox {
  double UMin = std::numeric_limits<double>::infinity();
  double UMax = -std::numeric_limits<double>::infinity();
  double VMin = std::numeric_limits<double>::infinity();
  double VMax = -std::numeric_limits<double>::infinity();

  void Add(PlanePoint point);
};

struct CanvasSize {
  int Width = 0;
  int Height = 0;
};

inline constexpr double kZoomStep = 1.25;      // per wheel notch or + / - key
inline constexpr double kShiftStep = 0.1;      // of the window's size per key step
inline constexpr double kFitMargin = 0.05;     // of the tighter side, at each end
inline constexpr double kPointFitUnits = 1.0;  // see FitWindow

// New images of the three axes after turning the surface first by
// degrees_z about its z axis, then by degrees_tilt about the horizontal
// axis of the projection that results.
std::optional<AxisImages> Turn(const AxisImages& axes, double degrees_z, double degrees_tilt);

// The plane point at a pixel position (column to the right, row downwards,
// fractions allowed) of a canvas showing the window: the inverse of the
// mapping that SetWindow sets up.
std::optional<PlanePoint> PixelToPlane(const PlaneWindow& window, CanvasSize canvas, double column,
                                       double row);

// The window shrunk by factor (> 0) about a plane point, which keeps its
// place in the picture.
std::optional<PlaneWindow> ZoomWindow(const PlaneWindow& window, PlanePoint about, double factor);

// The window after the cursor moved right and down by these pixels with
// the picture following it.
std::optional<PlaneWindow> DragWindow(const PlaneWindow& window, CanvasSize canvas, double right,
                                      double down);

// The window moved by steps of a tenth of its width towards the picture's
// right and of its height towards the picture's top (negative: left, down).
std::optional<PlaneWindow> ShiftWindow(const PlaneWindow& window, double steps_right,
                                       double steps_up);

// The window that shows the box centred, with the same scale across and up,
// the box filling all but 5 % at each end of the tighter side. The current
// window gives the orientation (mirrored or not). A box of zero width or
// height alone (a line) is fitted by its other side. A box of zero width and
// height (one point) keeps the current window's lesser scale, so the view
// only moves; when the current window has no usable scale, the point is
// shown as a box kPointFitUnits wide and high about it would be.
std::optional<PlaneWindow> FitWindow(const PlaneBox& box, CanvasSize canvas,
                                     const PlaneWindow& current);

// The six axis fields, or the four window fields, read from the texts.
std::optional<AxisImages> ReadAxes(const PanelTexts& texts);
std::optional<PlaneWindow> ReadWindow(const PanelTexts& texts);

// The texts with the six axis fields, or the four window fields, replaced.
std::optional<PanelTexts> WithAxes(const PanelTexts& texts, const AxisImages& axes);
std::optional<PanelTexts> WithWindow(const PanelTexts& texts, const PlaneWindow& window);

// The operations above on the panel's texts. ZoomView zooms about a pixel
// position (the canvas's centre for a key).
std::optional<PanelTexts> TurnView(const PanelTexts& texts, double degrees_z, double degrees_tilt);
std::optional<PanelTexts> ZoomView(const PanelTexts& texts, CanvasSize canvas, double column,
                                   double row, double factor);
std::optional<PanelTexts> DragView(const PanelTexts& texts, CanvasSize canvas, double right,
                                   double down);
std::optional<PanelTexts> ShiftView(const PanelTexts& texts, double steps_right, double steps_up);
std::optional<PanelTexts> FitView(const PanelTexts& texts, CanvasSize canvas, const PlaneBox& box);

// The texts with the ten view fields back at the panel's defaults.
PanelTexts ResetView(const PanelTexts& texts);

// One of the operations above as a gesture hands it over: from the panel's
// texts to new ones, or nullopt when it cannot be made.
using ViewEdit = std::function<std::optional<PanelTexts>(const PanelTexts&)>;

}  // namespace parsurf
