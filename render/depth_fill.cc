#include "render/depth_fill.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "render/scan_edge.h"

#if !defined(__SSE2__)
#error "the depth fill needs SSE2, which every x86-64 processor has"
#endif

namespace parsurf {
namespace {

// The lanes k .. k + 3.
__m128i LanesFrom(std::int32_t k) {
  return _mm_add_epi32(_mm_set1_epi32(k), _mm_setr_epi32(0, 1, 2, 3));
}

// mask ? a : b, lane by lane.
__m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
__m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Raises the four cells that are `inside` to the plane's values clamped to
// [lowest, highest] where those are higher, picking as std::min and
// std::max do, NaN included; returns what the cells held.
__m128 RaiseFour(float* cells, __m128 plane, __m128 lowest, __m128 highest, __m128 inside) {
  const __m128 value = _mm_min_ps(highest, _mm_max_ps(lowest, plane));
  const __m128 kept = _mm_loadu_ps(cells);
  const __m128 raised = _mm_max_ps(value, kept);  // std::max(kept, value)
  _mm_storeu_ps(cells, Select(inside, raised, kept));
  return kept;
}

// Fills runs of a row's cells from the plane, four cells at a time: raises the
// k-th cell of a run to start + step * k (in floats) clamped to
// [lowest, highest], and leaves the block's cells beyond the run as they are.
// A run's first block of DepthCells::kBlock cells, which holds the whole run
// for most rows of a fine mesh, takes the products step * k made once per
// triangle.
class RowFiller {
 public:
  RowFiller(float step, float lowest, float highest)
      : step_(step), lowest_(_mm_set1_ps(lowest)), highest_(_mm_set1_ps(highest)) {
    for (std::int32_t half = 0; half < kHalves; ++half) first_steps_[half] = StepsFrom(4 * half);
  }

  void Fill(float* cells, float start, std::int32_t count) const {
    const __m128 starts = _mm_set1_ps(start);
    const __m128i counts = _mm_set1_epi32(count);
    for (std::int32_t half = 0; half < kHalves; ++half) {
      FillFour(cells + 4 * half, starts, first_steps_[half], LanesFrom(4 * half), counts);
    }
    for (std::int32_t done = DepthCells::kBlock; done < count; done += 4) {
      FillFour(cells + done, starts, StepsFrom(done), LanesFrom(done), counts);
    }
  }

 private:
  static constexpr std::int32_t kHalves = DepthCells::kBlock / 4;

  // step * k for the four k from `k` on.
  __m128 StepsFrom(std::int32_t k) const {
    return _mm_mul_ps(_mm_set1_ps(step_), _mm_cvtepi32_ps(LanesFrom(k)));
  }
  void FillFour(float* cells, __m128 starts, __m128 steps, __m128i lanes, __m128i counts) const {
    const __m128 inside = _mm_castsi128_ps(_mm_cmplt_epi32(lanes, counts));
    RaiseFour(cells, _mm_add_ps(starts, steps), lowest_, highest_, inside);
  }

  __m128 first_steps_[kHalves];
  float step_;
  __m128 lowest_;
  __m128 highest_;
};

// Each lane clamped into 0 .. 1, NaN to 0: v > 0 ? (v < 1 ? v : 1) : 0.
__m128 UnitRange(__m128 v) {
  return _mm_and_ps(_mm_cmpgt_ps(v, _mm_setzero_ps()), _mm_min_ps(v, _mm_set1_ps(1.0f)));
}

// A plane of TriangleShade at four cells of one row: (AtA + Dx * fx) +
// Dy * fy, clamped into 0 .. 1, fx and fy the cells' offsets from corner a.
class ShadePlane {
 public:
  ShadePlane(const FloatPlane& plane, float ay, std::int32_t row)
      : at_(_mm_set1_ps(plane.AtA)),
        dx_(_mm_set1_ps(plane.Dx)),
        row_part_(_mm_mul_ps(_mm_set1_ps(plane.Dy),
                             _mm_sub_ps(_mm_set1_ps(static_cast<float>(row)), _mm_set1_ps(ay)))) {}
  __m128 At(__m128 fx) const {
    return UnitRange(_mm_add_ps(_mm_add_ps(at_, _mm_mul_ps(dx_, fx)), row_part_));
  }

 private:
  __m128 at_;
  __m128 dx_;
  __m128 row_part_;
};

// Fills runs of a row's cells as RowFiller does and, in the same pass,
// keeps the nearest depth and the triangle's shade: the k-th cell of a run
// takes nearest_start + step * k (in floats) clamped to [nearest_lowest,
// nearest_highest] where that is strictly nearer than what it holds, or
// where no triangle covered it before (its threshold is still minus
// infinity), so that the nearest depths and shades need no clearing. With
// kLevel, the height too; with kSurface, the triangle's surface.
template <bool kLevel, bool kSurface>
class BothFiller {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  BothFiller(const DepthPlane& plane)
      : step_(_mm_set1_ps(static_cast<float>(plane.DzDx))),
        lowest_(_mm_set1_ps(plane.Lowest)),
        highest_(_mm_set1_ps(plane.Highest)),
        nearest_lowest_(_mm_set1_ps(plane.NearestLowest)),
        nearest_highest_(_mm_set1_ps(plane.NearestHighest)),
        shade_(plane.Shade),
        ax_(_mm_set1_ps(plane.Shade.AX)),
        back_(_mm_castsi128_ps(
            _mm_set1_epi32(plane.Shade.Back ? std::numeric_limits<std::int32_t>::min() : 0))),
        surface_(_mm_set1_epi8(static_cast<char>(plane.Shade.Surface))) {}

  void Fill(const DepthCells& cells, std::int32_t row, std::int32_t column, float start,
            float nearest_start, std::int32_t count) const {
    const std::size_t at =
        static_cast<std::size_t>(row) * cells.Stride + static_cast<std::size_t>(column);
    const __m128 starts = _mm_set1_ps(start);
    const __m128 nearest_starts = _mm_set1_ps(nearest_start);
    const __m128i counts = _mm_set1_epi32(count);
    const __m128i columns = _mm_set1_epi32(column);
    const ShadePlane light_plane(shade_.Light, shade_.AY, row);
    const ShadePlane level_plane(shade_.Level, shade_.AY, row);
    float* thresholds = cells.Cells + at;
    float* nearest = cells.Nearest + at;
    float* light = cells.Light + at;
    // Read only with kLevel; without it, Level may be null.
    std::uint8_t* level = kLevel ? cells.Level + at : nullptr;
    std::uint8_t* surface = kSurface ? cells.Surface + at : nullptr;
    for (std::int32_t k = 0; k < count; k += 4) {
      const __m128i lanes = LanesFrom(k);
      const __m128 steps = _mm_mul_ps(step_, _mm_cvtepi32_ps(lanes));
      const __m128 inside = _mm_castsi128_ps(_mm_cmplt_epi32(lanes, counts));
      const __m128 kept =
          RaiseFour(thresholds + k, _mm_add_ps(starts, steps), lowest_, highest_, inside);
      // The nearest depth and its shade.
      const __m128 z = _mm_min_ps(nearest_highest_,
                                  _mm_max_ps(nearest_lowest_, _mm_add_ps(nearest_starts, steps)));
      // A cell no triangle has covered yet (its threshold still minus
      // infinity) holds no nearest depth: the buffers are not cleared.
      const __m128 untouched = _mm_cmpeq_ps(kept, _mm_set1_ps(-kInfinity));
      const __m128 held = _mm_andnot_ps(untouched, _mm_loadu_ps(nearest + k));
      const __m128 nearer = _mm_and_ps(_mm_or_ps(untouched, _mm_cmpgt_ps(z, held)), inside);
      _mm_storeu_ps(nearest + k, Select(nearer, z, held));
      const __m128 fx = _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(columns, lanes)), ax_);
      _mm_storeu_ps(light + k,
                    Select(nearer, _mm_xor_ps(light_plane.At(fx), back_), _mm_loadu_ps(light + k)));
      if constexpr (kLevel) {
        const __m128i entries = _mm_cvttps_epi32(
            _mm_add_ps(_mm_mul_ps(level_plane.At(fx), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        const __m128i entries8 = _mm_packus_epi16(_mm_packs_epi32(entries, entries), entries);
        PutBytes(level + k, nearer, entries8);
      }
      if constexpr (kSurface) PutBytes(surface + k, nearer, surface_);
    }
  }

 private:
  // Sets the four bytes from `bytes` on to the low four of `put` where the
  // lanes are nearer.
  static void PutBytes(std::uint8_t* bytes, __m128 nearer, __m128i put) {
    const __m128i nearer_words = _mm_castps_si128(nearer);
    const __m128i nearer8 =
        _mm_packs_epi16(_mm_packs_epi32(nearer_words, nearer_words), nearer_words);
    std::int32_t held;
    std::memcpy(&held, bytes, sizeof held);
    const std::int32_t word = _mm_cvtsi128_si32(Select(nearer8, put, _mm_cvtsi32_si128(held)));
    std::memcpy(bytes, &word, sizeof word);
  }

  __m128 step_;
  __m128 lowest_;
  __m128 highest_;
  __m128 nearest_lowest_;
  __m128 nearest_highest_;
  TriangleShade shade_;
  __m128 ax_;
  __m128 back_;      // the sign bit where the triangle shows its back
  __m128i surface_;  // the triangle's surface in every byte
};

// Two 64-bit masks as the two low 32-bit lanes.
__m128i Low32(__m128d mask) {
  return _mm_shuffle_epi32(_mm_castpd_si128(mask), _MM_SHUFFLE(3, 3, 2, 0));
}

// What the fill keeps besides the thresholds.
enum class Kept { kThresholds, kLight, kLightAndLevel, kLightAndSurface, kLightLevelAndSurface };

// The plane and the buffer one triangle fills row by row; with more than
// thresholds kept, the nearest depths and shades too.
template <Kept kKept>
class TriangleFill {
  static constexpr bool kNearest = kKept != Kept::kThresholds;

 public:
  TriangleFill(const DepthCells& cells, const DepthPlane& plane)
      : cells_(cells),
        plane_(plane),
        filler_(static_cast<float>(plane.DzDx), plane.Lowest, plane.Highest),
        both_(plane),
        last_column_(cells.Width - 1) {}

  // Fills row `row` between its crossings left and right. The columns are
  // those of max(0, ceil(left)) .. min(last column, floor(right)), found
  // with integer conversions: left and right are never NaN, and both are
  // tested against the picture before they are converted.
  void FillRow(std::int32_t row, double left, double right) const {
    if (!(left <= last_column_) || !(right >= 0)) return;
    std::int32_t column_first = 0;
    if (left > 0) {
      const auto whole = static_cast<std::int32_t>(left);
      column_first = whole + (static_cast<double>(whole) < left ? 1 : 0);
    }
    const std::int32_t column_last =
        right >= last_column_ ? cells_.Width - 1 : static_cast<std::int32_t>(right);
    const double y = row;
    const auto from = static_cast<double>(column_first);
    // The plane at the run's first cell: within the picture every term stays
    // of the order of the triangle's own depths. Stepped in floats along the
    // row, the buffer's precision.
    const double on_plane =
        plane_.Depth + plane_.DzDx * (from - plane_.X) + plane_.DzDy * (y - plane_.Y);
    const auto start = static_cast<float>(on_plane - plane_.Tolerance);
    const std::int32_t count = column_last - column_first + 1;
    if constexpr (kNearest) {
      both_.Fill(cells_, row, column_first, start, static_cast<float>(on_plane), count);
    } else {
      filler_.Fill(RowCells(row) + column_first, start, count);
    }
  }

  // Fills the rows first .. end - 1 between two edges that are not
  // horizontal, as FillRow does, two rows at a time: the same operations on
  // pairs of doubles give the same runs and starts.
  void FillRowsBetween(std::int32_t first, std::int32_t end, const ScanEdge& e,
                       const ScanEdge& f) const {
    std::int32_t row = first;
    // Everything the loop reads, broadcast once: the cells' stores could
    // alias the members, which would otherwise be loaded again each row.
    const __m128d zero = _mm_setzero_pd();
    const __m128d last_column = _mm_set1_pd(last_column_);
    const __m128i width_less_one = _mm_set1_epi32(cells_.Width - 1);
    const __m128d e_x0 = _mm_set1_pd(e.x0), e_y0 = _mm_set1_pd(e.y0);
    const __m128d e_slope = _mm_set1_pd(e.slope);
    const __m128d f_x0 = _mm_set1_pd(f.x0), f_y0 = _mm_set1_pd(f.y0);
    const __m128d f_slope = _mm_set1_pd(f.slope);
    const __m128d depth = _mm_set1_pd(plane_.Depth), at_x = _mm_set1_pd(plane_.X);
    const __m128d dzdx = _mm_set1_pd(plane_.DzDx), dzdy = _mm_set1_pd(plane_.DzDy);
    const __m128d at_y = _mm_set1_pd(plane_.Y), tolerance = _mm_set1_pd(plane_.Tolerance);
    for (; end - row >= 2; row += 2) {
      const __m128d y = _mm_setr_pd(row, row + 1);
      const __m128d x_e = _mm_add_pd(e_x0, _mm_mul_pd(_mm_sub_pd(y, e_y0), e_slope));
      const __m128d x_f = _mm_add_pd(f_x0, _mm_mul_pd(_mm_sub_pd(y, f_y0), f_slope));
      const __m128d left = _mm_min_pd(x_f, x_e);   // std::min(x_e, x_f)
      const __m128d right = _mm_max_pd(x_f, x_e);  // std::max(x_e, x_f)
      const __m128i inside =
          Low32(_mm_and_pd(_mm_cmple_pd(left, last_column), _mm_cmpge_pd(right, zero)));
      // ceil(left) for left > 0, else 0; 0 too for rows outside.
      const __m128i whole = _mm_cvttpd_epi32(left);
      const __m128i round_up = Low32(_mm_cmplt_pd(_mm_cvtepi32_pd(whole), left));
      const __m128i positive = Low32(_mm_cmpgt_pd(left, zero));
      const __m128i column_first =
          _mm_and_si128(_mm_and_si128(_mm_sub_epi32(whole, round_up), positive), inside);
      const __m128i beyond = Low32(_mm_cmpge_pd(right, last_column));
      const __m128i column_last = Select(beyond, width_less_one, _mm_cvttpd_epi32(right));
      const __m128i count = _mm_and_si128(
          _mm_add_epi32(_mm_sub_epi32(column_last, column_first), _mm_set1_epi32(1)), inside);
      const __m128d from = _mm_cvtepi32_pd(column_first);
      const __m128d on_plane =
          _mm_add_pd(_mm_add_pd(depth, _mm_mul_pd(dzdx, _mm_sub_pd(from, at_x))),
                     _mm_mul_pd(dzdy, _mm_sub_pd(y, at_y)));
      const __m128d start = _mm_sub_pd(on_plane, tolerance);
      alignas(16) std::int32_t firsts[4];
      alignas(16) std::int32_t counts[4];
      alignas(16) float starts[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(firsts), column_first);
      _mm_store_si128(reinterpret_cast<__m128i*>(counts), count);
      _mm_store_ps(starts, _mm_cvtpd_ps(start));
      // A row outside the picture's columns fills nothing from column 0.
      if constexpr (kNearest) {
        alignas(16) float nearest_starts[4];
        _mm_store_ps(nearest_starts, _mm_cvtpd_ps(on_plane));
        for (int pair = 0; pair < 2; ++pair) {
          both_.Fill(cells_, row + pair, firsts[pair], starts[pair], nearest_starts[pair],
                     counts[pair]);
        }
      } else {
        filler_.Fill(RowCells(row) + firsts[0], starts[0], counts[0]);
        filler_.Fill(RowCells(row + 1) + firsts[1], starts[1], counts[1]);
      }
    }
    for (; row < end; ++row) {
      const double x_e = e.x0 + (row - e.y0) * e.slope;
      const double x_f = f.x0 + (row - f.y0) * f.slope;
      FillRow(row, std::min(x_e, x_f), std::max(x_e, x_f));
    }
  }

 private:
  std::size_t RowStart(std::int32_t row) const {
    return static_cast<std::size_t>(row) * cells_.Stride;
  }
  float* RowCells(std::int32_t row) const { return cells_.Cells + RowStart(row); }

  DepthCells cells_;
  DepthPlane plane_;
  RowFiller filler_;
  BothFiller<kKept == Kept::kLightAndLevel || kKept == Kept::kLightLevelAndSurface,
             kKept == Kept::kLightAndSurface || kKept == Kept::kLightLevelAndSurface>
      both_;
  double last_column_;
};

bool Below(const UnroundedPixel& a, const UnroundedPixel& b) {
  return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
}

}  // namespace

CoveredRows RowsCovered(const DepthCells& cells, const UnroundedPixel& a, const UnroundedPixel& b,
                        const UnroundedPixel& c) {
  const double top = std::min({a.Y, b.Y, c.Y});
  const double bottom = std::max({a.Y, b.Y, c.Y});
  const double leftmost = std::min({a.X, b.X, c.X});
  const double rightmost = std::max({a.X, b.X, c.X});
  const double last_column = cells.Width - 1;
  const double last_row = cells.Height - 1;
  if (bottom < 0 || top > last_row || rightmost < 0 || leftmost > last_column) return {};
  return CoveredRows{static_cast<std::int32_t>(std::max(0.0, std::ceil(top))),
                     static_cast<std::int32_t>(std::min(last_row, std::floor(bottom)))};
}

namespace {

template <Kept kKept>
void RaiseTriangleRows(const DepthCells& cells, const UnroundedPixel& a, const UnroundedPixel& b,
                       const UnroundedPixel& c, CoveredRows rows, const DepthPlane& plane) {
  // The corners from top to bottom (ties from left to right); every edge
  // runs from its upper corner.
  UnroundedPixel p0 = a;
  UnroundedPixel p1 = b;
  UnroundedPixel p2 = c;
  if (Below(p1, p0)) std::swap(p0, p1);
  if (Below(p2, p1)) std::swap(p1, p2);
  if (Below(p1, p0)) std::swap(p0, p1);
  const ScanEdge long_edge(p0.X, p0.Y, p2.X, p2.Y);
  const ScanEdge upper_edge(p0.X, p0.Y, p1.X, p1.Y);
  const ScanEdge lower_edge(p1.X, p1.Y, p2.X, p2.Y);

  // Rows above the middle corner cross the long and the upper edge, rows
  // below it the long and the lower edge, and a row through it all three;
  // neither of the first two kinds meets a horizontal edge.
  const double last_row = cells.Height - 1;
  const auto upper_end = static_cast<std::int32_t>(
      std::clamp(std::ceil(p1.Y), static_cast<double>(rows.First), last_row + 1));
  const TriangleFill<kKept> fill(cells, plane);
  fill.FillRowsBetween(rows.First, std::min(upper_end, rows.Last + 1), long_edge, upper_edge);
  std::int32_t row = std::max(rows.First, upper_end);
  if (row <= rows.Last && static_cast<double>(row) == p1.Y) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    double left = kNone;
    double right = -kNone;
    long_edge.Cross(row, left, right);
    upper_edge.Cross(row, left, right);
    lower_edge.Cross(row, left, right);
    fill.FillRow(row, left, right);
    ++row;
  }
  fill.FillRowsBetween(row, rows.Last + 1, long_edge, lower_edge);
}

}  // namespace

void RaiseTriangle(const DepthCells& cells, const UnroundedPixel& a, const UnroundedPixel& b,
                   const UnroundedPixel& c, CoveredRows rows, const DepthPlane& plane) {
  if (rows.Empty()) return;
  if (cells.Nearest == nullptr || cells.Light == nullptr) {
    RaiseTriangleRows<Kept::kThresholds>(cells, a, b, c, rows, plane);
  } else if (cells.Surface == nullptr) {
    if (cells.Level == nullptr) {
      RaiseTriangleRows<Kept::kLight>(cells, a, b, c, rows, plane);
    } else {
      RaiseTriangleRows<Kept::kLightAndLevel>(cells, a, b, c, rows, plane);
    }
  } else if (cells.Level == nullptr) {
    RaiseTriangleRows<Kept::kLightAndSurface>(cells, a, b, c, rows, plane);
  } else {
    RaiseTriangleRows<Kept::kLightLevelAndSurface>(cells, a, b, c, rows, plane);
  }
}

}  // namespace parsurf
