// SeenPixels: which pixels of a polyline's segments are seen, decided
// against a DepthBuffer, for HiddenLineDrawer.
//
// Each pixel is first tested against the buffer (DepthBuffer::Seen). With
// `exact`, the pixels where that test may be wrong are then decided by the
// buffer's triangles (DepthBuffer::Covers, which needs IndexTriangles): each
// pixel the test lets through within kExactReach pixels, along the polyline,
// of one it hides, and each pixel it hides next to one it lets through. The
// line's point at a pixel is the point of the unrounded segment nearest the
// pixel's centre, its depth interpolated between the segment's ends.
//
// Bad input: segments not marked Inside are left out (and break the
// polyline's run of neighbours); the ends of an inside segment must lie in
// the buffer. Nothing reads outside the buffer or the flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/depth_buffer.h"
#include "render/pixel_point.h"
#include "render/triangle_index.h"

namespace parsurf {

// How far along a line from a pixel the buffer hides the exact test reaches.
constexpr std::int64_t kExactReach = 2;

// A segment of a polyline: its ends as pixels and as unrounded positions with
// their depths.
struct PolylineSegment {
  PixelPoint A;
  PixelPoint B;
  MappedVertex From;
  MappedVertex To;
  bool Inside = false;  // both ends inside the buffer
};

class SeenPixels {
 public:
  void Decide(const DepthBuffer& buffer, std::span<const PolylineSegment> segments, bool exact);

  // Whether the k-th pixel of segment s, in the order of WalkPixelLine, is
  // seen; false for a segment left out.
  bool Seen(std::size_t s, std::int64_t k) const {
    return (flags_[starts_[s] + static_cast<std::size_t>(k)] & kSeen) != 0;
  }
  // Segment s is seen whole (1), hidden whole (2), or neither or decided
  // exactly in part (3); 0 for a segment left out.
  std::uint8_t State(std::size_t s) const { return states_[s]; }

 private:
  static constexpr std::uint8_t kSeen = 1;
  static constexpr std::uint8_t kExact = 2;
  static constexpr std::uint8_t kNeeded = 4;  // in states_: a segment with marks

  std::vector<std::uint8_t> flags_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> order_;    // flag indices along the polyline
  std::vector<std::uint8_t> states_;  // per segment: 1 all seen, 2 all hidden, 3 both
};

}  // namespace parsurf
