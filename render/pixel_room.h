// PixelRoom: pixels to keep free at each side of a picture, for labels, a
// title or a colour bar around a fitted mesh. Plain data; sides that are
// negative or not finite count as 0 wherever the room is used.
#pragma once

namespace parsurf {

struct PixelRoom {
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
};

}  // namespace parsurf
