// A fit that leaves room around the mesh for axes, their labels, a title
// or a colour bar: the mesh (and, when asked, the whole box around it) is
// fitted into the picture less that room, with the usual 5 % margin, and the
// window then widened by the room at the same scale.
//
// Room that would leave less than a third of the picture either way is
// scaled down to leave that third; negative or non-finite sides count as 0.
// Gives nullopt where FitWindow does. Never throws (except std::bad_alloc).
#pragma once

#include <functional>
#include <optional>

#include "plot/view_operations.h"
#include "render/box3d.h"
#include "render/pixel_room.h"

namespace parsurf {

struct FitRoom {
  // Fit the eight corners of the points' bounding box as well as the points.
  bool frameBox = false;
  // The room at each side, from the bounding box of the points.
  std::function<PixelRoom(const Box3D&)> room;
};

std::optional<PlaneWindow> FitWindowWithRoom(const PlaneBox& box, CanvasSize canvas,
                                             const PlaneWindow& current, PixelRoom room);

}  // namespace parsurf
