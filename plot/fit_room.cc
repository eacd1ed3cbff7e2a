/*
 * Takes the limited room off the canvas, lets FitWindow fit the box into what is left, then
 * extends that window at its own scale to cover the whole canvas.
 */
#include "plot/fit_room.h"

#include <algorithm>
#include <cmath>

namespace parsurf {
namespace {

double Side(double pixels) {
  return std::isfinite(pixels) && pixels > 0.0 ? pixels : 0.0;
}

// Scales the two sides down so that they leave at least a third of `size`.
void Limit(double& first, double& second, double size) {
  // Both sides shrink by one factor, keeping their ratio: 600 and 300 of 900 pixels become 400 and
  // 200.
  const double most = size * 2.0 / 3.0;
  const double total = first + second;
  if (total > most) {
    first *= most / total;
    second *= most / total;
  }
}

}  // namespace

std::optional<PlaneWindow> FitWindowWithRoom(const PlaneBox& box, CanvasSize canvas,
                                             const PlaneWindow& current, PixelRoom room) {
  room = {Side(room.left), Side(room.right), Side(room.top), Side(room.bottom)};
  Limit(room.left, room.right, canvas.Width);
  Limit(room.top, room.bottom, canvas.Height);
  const double innerWidth = canvas.Width - room.left - room.right;
  const double innerHeight = canvas.Height - room.top - room.bottom;
  const int width = static_cast<int>(std::floor(innerWidth));
  const int height = static_cast<int>(std::floor(innerHeight));
  // On a tiny canvas the third left over can floor to 0, a zero divisor below; the fit then goes
  // without room.
  if (width < 1 || height < 1) return FitWindow(box, canvas, current);
  const std::optional<PlaneWindow> inner = FitWindow(box, CanvasSize{width, height}, current);
  if (!inner) return std::nullopt;
  // Plane units per pixel, signed as the window runs.
  const double across = (inner->X2 - inner->X1) / width;
  const double up = (inner->Y2 - inner->Y1) / height;
  // The fraction of a pixel lost in flooring goes to the right and the top, so that the window
  // still spans the full canvas at this scale.
  const PlaneWindow window{
      inner->X1 - across * room.left, inner->X2 + across * (canvas.Width - width - room.left),
      inner->Y1 - up * room.bottom, inner->Y2 + up * (canvas.Height - height - room.bottom)};
  // Widening can overflow even when the inner window is finite.
  for (double edge : {window.X1, window.X2, window.Y1, window.Y2}) {
    if (!std::isfinite(edge)) return std::nullopt;
  }
  return window;
}

}  // namespace parsurf
