#include "render/shaded_rows.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "render/color_map.h"

#if !defined(__SSE2__)
#error "the shaded fill needs SSE2, which every x86-64 processor has"
#endif

namespace parsurf {
namespace {

// The viridis map's 256 entries, looked up without a call per pixel; entry
// i is ViridisColor(i / 255).
const std::array<Color, 256>& ViridisTable() {
  static const std::array<Color, 256> table = [] {
    std::array<Color, 256> colors;
    for (std::size_t i = 0; i < colors.size(); ++i)
      colors[i] = ViridisColor(static_cast<double>(i) / 255.0);
    return colors;
  }();
  return table;
}

// Each lane clamped into 0 .. 1, NaN to 0: v > 0 ? (v < 1 ? v : 1) : 0.
__m128d UnitRange(__m128d v) {
  const __m128d below_one = _mm_min_pd(v, _mm_set1_pd(1.0));  // v < 1 ? v : 1
  return _mm_and_pd(_mm_cmpgt_pd(v, _mm_setzero_pd()), below_one);
}

// The colour's channel times the brightness, rounded half up.
std::uint8_t LitChannel(std::uint8_t channel, double brightness) {
  return static_cast<std::uint8_t>(channel * brightness + 0.5);
}

bool Below(const ShadedCorner& a, const ShadedCorner& b) {
  return a.y < b.y || (a.y == b.y && a.x < b.x);
}

}  // namespace

ShadedRows RowsOfTriangle(const ShadedCorner& a, const ShadedCorner& b, const ShadedCorner& c,
                          std::int32_t width, std::int32_t height) {
  const double top = std::min({a.y, b.y, c.y});
  const double bottom = std::max({a.y, b.y, c.y});
  const double last_column = width - 1;
  const double last_row = height - 1;
  if (bottom < 0 || top > last_row || std::max({a.x, b.x, c.x}) < 0 ||
      std::min({a.x, b.x, c.x}) > last_column) {
    return {};
  }
  return ShadedRows{static_cast<std::int32_t>(std::max(0.0, std::ceil(top))),
                    static_cast<std::int32_t>(std::min(last_row, std::floor(bottom)))};
}

void ShadedTriangleFill::Edge::Cross(double y, double& left, double& right) const {
  if (horizontal) {
    left = std::min({left, x0, x1});
    right = std::max({right, x0, x1});
    return;
  }
  // A crossing that is NaN (a slope that overflowed, at the edge's end) is
  // passed over, as std::min and std::max pass it over here.
  const double x = x0 + (y - y0) * slope;
  left = std::min(left, x);
  right = std::max(right, x);
}

ShadedTriangleFill::ShadedTriangleFill(const ShadedCorner& a, const ShadedCorner& b,
                                       const ShadedCorner& c, std::int32_t width,
                                       std::int32_t height, bool by_height, Color side)
    : by_height_(by_height), side_(side), width_(width), ax_(a.x), ay_(a.y) {
  rows_ = RowsOfTriangle(a, b, c, width, height);
  if (rows_.Empty()) return;
  const double bx = b.x - a.x, by = b.y - a.y;
  const double cx = c.x - a.x, cy = c.y - a.y;
  const double area = bx * cy - cx * by;
  if (area == 0.0 || !std::isfinite(area)) return;
  auto plane = [&](double qa, double qb, double qc) {
    const double u = qb - qa, w = qc - qa;
    return Plane{qa, (u * cy - w * by) / area, (bx * w - cx * u) / area};
  };
  depth_ = plane(a.depth, b.depth, c.depth);
  light_ = plane(a.brightness, b.brightness, c.brightness);
  level_ = plane(a.height, b.height, c.height);
  // A sliver so thin that a gradient overflows covers no pixel worth its
  // values; leaving it out keeps every value below finite.
  for (const Plane* p : {&depth_, &light_, &level_}) {
    if (!std::isfinite(p->dx) || !std::isfinite(p->dy)) return;
  }
  // The corners from top to bottom (ties from left to right); every edge
  // runs from its upper corner.
  const ShadedCorner* p0 = &a;
  const ShadedCorner* p1 = &b;
  const ShadedCorner* p2 = &c;
  if (Below(*p1, *p0)) std::swap(p0, p1);
  if (Below(*p2, *p1)) std::swap(p1, p2);
  if (Below(*p1, *p0)) std::swap(p0, p1);
  auto edge = [](const ShadedCorner& p, const ShadedCorner& q) {
    Edge e{p.x, p.y, q.x, 0.0, true};
    if (q.y > p.y) {
      e.slope = (q.x - p.x) / (q.y - p.y);
      e.horizontal = false;
    }
    return e;
  };
  long_ = edge(*p0, *p2);
  upper_ = edge(*p0, *p1);
  lower_ = edge(*p1, *p2);
  middle_y_ = p1->y;
  covers_ = true;
}

void ShadedTriangleFill::FillBand(const ShadeBand& band) const {
  if (!covers_) return;
  const std::int32_t from = std::max(rows_.First, band.First);
  const std::int32_t to = std::min(rows_.Last, band.End - 1);
  const double last_column = width_ - 1;
  for (std::int32_t row = from; row <= to; ++row) {
    const double y = row;
    // Rows above the middle corner cross the long and the upper edge, rows
    // below it the long and the lower edge, and a row through it all three;
    // neither of the first two kinds meets a horizontal edge.
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    long_.Cross(y, left, right);
    if (y <= middle_y_) upper_.Cross(y, left, right);
    if (y >= middle_y_) lower_.Cross(y, left, right);
    if (!(left <= last_column) || !(right >= 0)) continue;
    // ceil(left) and floor(right) within the picture, by integer
    // conversions: left is at most the last column, right at least 0.
    std::int32_t first = 0;
    if (left > 0) {
      const auto whole = static_cast<std::int32_t>(left);
      first = whole + (static_cast<double>(whole) < left ? 1 : 0);
    }
    const std::int32_t last = right >= last_column ? width_ - 1 : static_cast<std::int32_t>(right);
    if (first > last) continue;
    const double fx = first - ax_, fy = y - ay_;
    const std::size_t offset = static_cast<std::size_t>(row - band.First) * band.Stride;
    FillRun(band.Picture->Row(row) + 3 * static_cast<std::size_t>(first),
            band.Depths + offset + first, last - first + 1, depth_.Start(fx, fy),
            light_.Start(fx, fy), level_.Start(fx, fy));
  }
}

// Four pixels at a time: the depths as floats against the band's, and for
// the nearer ones the brightness and height in doubles, as
// start + slope * k for k = 0, 1, ... along the run.
void ShadedTriangleFill::FillRun(std::uint8_t* pixels, float* depths, std::int32_t count,
                                 double depth, double light, double level) const {
  const std::array<Color, 256>& viridis = ViridisTable();
  const __m128d depth_start = _mm_set1_pd(depth);
  const __m128d depth_step = _mm_set1_pd(depth_.dx);
  const __m128d light_start = _mm_set1_pd(light);
  const __m128d light_step = _mm_set1_pd(light_.dx);
  const __m128d level_start = _mm_set1_pd(level);
  const __m128d level_step = _mm_set1_pd(level_.dx);
  const __m128d four = _mm_set1_pd(4.0);
  __m128d k_low = _mm_setr_pd(0.0, 1.0);
  __m128d k_high = _mm_setr_pd(2.0, 3.0);
  for (std::int32_t k = 0; k < count;
       k += 4, k_low = _mm_add_pd(k_low, four), k_high = _mm_add_pd(k_high, four)) {
    const __m128 z =
        _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(depth_start, _mm_mul_pd(depth_step, k_low))),
                      _mm_cvtpd_ps(_mm_add_pd(depth_start, _mm_mul_pd(depth_step, k_high))));
    const int inside = count - k >= 4 ? 0xF : (1 << (count - k)) - 1;
    const int nearer = _mm_movemask_ps(_mm_cmpgt_ps(z, _mm_loadu_ps(depths + k))) & inside;
    if (nearer == 0) continue;
    alignas(16) float zs[4];
    alignas(16) double lights[4];
    alignas(16) std::int32_t levels[4];
    _mm_store_ps(zs, z);
    _mm_store_pd(lights, UnitRange(_mm_add_pd(light_start, _mm_mul_pd(light_step, k_low))));
    _mm_store_pd(lights + 2, UnitRange(_mm_add_pd(light_start, _mm_mul_pd(light_step, k_high))));
    if (by_height_) {
      const __m128d scale = _mm_set1_pd(255.0);
      const __m128d half = _mm_set1_pd(0.5);
      auto index = [&](__m128d k_values) {
        const __m128d t = UnitRange(_mm_add_pd(level_start, _mm_mul_pd(level_step, k_values)));
        return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(t, scale), half));
      };
      _mm_store_si128(reinterpret_cast<__m128i*>(levels),
                      _mm_unpacklo_epi64(index(k_low), index(k_high)));
    }
    for (int lane = 0; lane < 4; ++lane) {
      if ((nearer & (1 << lane)) == 0) continue;
      depths[k + lane] = zs[lane];
      const Color color = by_height_ ? viridis[static_cast<std::size_t>(levels[lane])] : side_;
      std::uint8_t* pixel = pixels + 3 * static_cast<std::size_t>(k + lane);
      pixel[0] = LitChannel(color.blue, lights[lane]);
      pixel[1] = LitChannel(color.green, lights[lane]);
      pixel[2] = LitChannel(color.red, lights[lane]);
    }
  }
}

}  // namespace parsurf
