// SeenPixels: which pixels of a polyline's segments are seen, decided
// against a DepthBuffer, for HiddenLineDrawer; and, when asked, the seen
// pixels drawn as they are decided.
//
// Each pixel is first tested against the buffer (DepthBuffer::Seen). With
// `exact`, the pixels where that test may be wrong are then decided by the
// buffer's triangles (DepthBuffer::Covers, which needs IndexTriangles): each
// pixel the test lets through within kExactReach pixels, along the polyline,
// of one it hides, and each pixel it hides next to one it lets through. The
// line's point at a pixel is the point of the unrounded segment nearest the
// pixel's centre, its depth interpolated between the segment's ends.
//
// One walk over each segment tests its pixels and draws at once every seen
// pixel that no exact test can reach (more than kExactReach pixels from a
// hidden pixel and from the segment's ends); only the pixels near a change
// or an end are held back, with their places, until the whole polyline is
// decided. Every pixel of a polyline is set in the same colour, so the order
// of the writes does not matter.
//
// Bad input: segments not marked Inside are left out (and break the
// polyline's run of neighbours); the ends of an inside segment must lie in
// the buffer, and in the canvas when drawing. Nothing reads outside the
// buffer, the canvas or the flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/canvas.h"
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

// The colour DrawSeen sets.
struct LineColour {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
};

class SeenPixels {
 public:
  void Decide(const DepthBuffer& buffer, std::span<const PolylineSegment> segments, bool exact);
  // Decide, and sets the seen pixels on the canvas, which must have the
  // buffer's size.
  void DrawSeen(const DepthBuffer& buffer, std::span<const PolylineSegment> segments, bool exact,
                Canvas& canvas, LineColour colour);

  // Whether the k-th pixel of segment s, in the order of WalkPixelLine, is
  // seen; false for a segment left out.
  bool Seen(std::size_t s, std::int64_t k) const {
    return (flags_[starts_[s] + static_cast<std::size_t>(k)] & kSeen) != 0;
  }

 private:
  static constexpr std::uint8_t kSeen = 1;
  static constexpr std::uint8_t kExact = 2;

  // A pixel held back until the polyline is decided: its flag, its segment,
  // its place and its bytes on the canvas (null when not drawing).
  struct Held {
    std::size_t Flag;
    std::size_t Segment;
    PixelPoint At;
    std::uint8_t* Pixel;
  };

  template <bool kDraw>
  void Run(const DepthBuffer& buffer, std::span<const PolylineSegment> segments, bool exact,
           Canvas* canvas, LineColour colour);
  template <bool kDraw>
  void WalkSegment(const DepthBuffer& buffer, const PolylineSegment& segment, std::size_t s,
                   Canvas* canvas, LineColour colour);
  // Marks the pixels to decide exactly around the held hidden pixels.
  void MarkExact(std::span<const PolylineSegment> segments);
  // The flag `offset` places along the polyline from the k-th pixel of the
  // walk of segment s, or npos across a break.
  std::size_t Along(std::span<const PolylineSegment> segments, std::size_t s, std::size_t k,
                    std::int64_t offset) const;
  // Adds the rectangle from `first` to `last` (x not decreasing) to the
  // pixels drawn.
  void AddDrawn(PixelPoint first, PixelPoint last);

  std::vector<std::uint8_t> flags_;
  std::vector<std::size_t> starts_;   // per segment, then the total
  std::vector<std::uint8_t> states_;  // per segment: 1 all seen, 2 all hidden, 3 both
  std::vector<std::uint8_t> needed_;  // per segment: within reach of a change
  std::vector<Held> held_;
  // The pixels drawn so far, when any: columns and rows, both ends included.
  bool drawn_ = false;
  PixelRect drawn_rect_;
};

}  // namespace parsurf
