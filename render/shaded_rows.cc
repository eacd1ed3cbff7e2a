#include "render/shaded_rows.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "render/color_map.h"

#if !defined(__SSE2__)
#error "the shaded fill needs SSE2, which every x86-64 processor has"
#endif

namespace parsurf {
namespace {

// The viridis map's 256 entries, entry i being ViridisColor(i / 255), as
// floats blue, green, red and 0, one aligned block per entry: one load
// gives a pixel's three channels.
struct alignas(16) ViridisEntry {
  std::array<float, 4> channels;
};

const std::array<ViridisEntry, 256>& ViridisTable() {
  static const std::array<ViridisEntry, 256> table = [] {
    std::array<ViridisEntry, 256> entries{};
    for (std::size_t i = 0; i < 256; ++i) {
      const Color color = ViridisColor(static_cast<double>(i) / 255.0);
      entries[i].channels = {static_cast<float>(color.blue), static_cast<float>(color.green),
                             static_cast<float>(color.red), 0.0f};
    }
    return entries;
  }();
  return table;
}

// The value clamped into 0 .. 1, NaN to 0.
double UnitRange(double v) {
  return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

// Each lane clamped into 0 .. 1, NaN to 0: v > 0 ? (v < 1 ? v : 1) : 0.
__m128d UnitRange(__m128d v) {
  const __m128d below_one = _mm_min_pd(v, _mm_set1_pd(1.0));  // v < 1 ? v : 1
  return _mm_and_pd(_mm_cmpgt_pd(v, _mm_setzero_pd()), below_one);
}
float UnitRange(float v) {
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}
__m128 UnitRange(__m128 v) {
  const __m128 below_one = _mm_min_ps(v, _mm_set1_ps(1.0f));  // v < 1 ? v : 1
  return _mm_and_ps(_mm_cmpgt_ps(v, _mm_setzero_ps()), below_one);
}

// Four lanes' channel times brightness, rounded half up: in floats,
// (int)(channel * light + 0.5f).
__m128i LitChannel(__m128 channel, __m128 light) {
  return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(channel, light), _mm_set1_ps(0.5f)));
}

}  // namespace

// Fills runs of one triangle's rows, four pixels at a time. Every lane works
// out what one pixel at a time would: the depth (float)(start + step * k)
// and the height (for the viridis entry) in doubles; the brightness in
// floats, (float)start + (float)step * k; each value clamped into 0 .. 1;
// channel = (uint8)(colour channel * brightness + 0.5f) in floats.
class ShadedTriangleFill::RunFiller {
 public:
  RunFiller(double depth_step, double light_step, double level_step, bool by_height, Color side)
      : depth_step_(_mm_set1_pd(depth_step)),
        level_step_(_mm_set1_pd(level_step)),
        light_step_(_mm_set1_ps(static_cast<float>(light_step))),
        side_blue_(_mm_set1_ps(side.blue)),
        side_green_(_mm_set1_ps(side.green)),
        side_red_(_mm_set1_ps(side.red)),
        viridis_(by_height ? ViridisTable().data() : nullptr) {}

  // Fills `count` pixels from `pixels` on, `room` of which lie in the row
  // (room >= count), with their depths at `depths`.
  void Fill(std::uint8_t* pixels, float* depths, std::int32_t count, std::int32_t room,
            double depth, double light, double level) const {
    if (count == 1) {
      FillOne(pixels, depths, depth, light, level);
      return;
    }
    const Starts starts{_mm_set1_pd(depth), _mm_set1_pd(level),
                        _mm_set1_ps(static_cast<float>(light)), _mm_set1_epi32(count)};
    for (std::int32_t k = 0; k < count; k += 4) {
      const __m128d k_low = _mm_setr_pd(k, k + 1);
      const __m128d k_high = _mm_setr_pd(k + 2, k + 3);
      const Steps steps{_mm_mul_pd(depth_step_, k_low), _mm_mul_pd(depth_step_, k_high),
                        _mm_mul_pd(level_step_, k_low), _mm_mul_pd(level_step_, k_high),
                        _mm_mul_ps(light_step_, _mm_cvtepi32_ps(Lanes(k)))};
      FillFour(pixels, depths, k, room, starts, steps);
    }
  }

 private:
  // The values at a run's first pixel, and its length in every lane.
  struct Starts {
    __m128d depth;
    __m128d level;
    __m128 light;
    __m128i count;
  };
  // step * k for four pixels k of a run, two at a time for the doubles.
  struct Steps {
    __m128d depth_low;
    __m128d depth_high;
    __m128d level_low;
    __m128d level_high;
    __m128 light;
  };

  static __m128i Lanes(std::int32_t k) {
    return _mm_add_epi32(_mm_set1_epi32(k), _mm_setr_epi32(0, 1, 2, 3));
  }

  // The pixels k .. k + 3 of the run that lie in it.
  void FillFour(std::uint8_t* pixels, float* depths, std::int32_t k, std::int32_t room,
                const Starts& starts, const Steps& steps) const {
    const __m128 z = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(starts.depth, steps.depth_low)),
                                   _mm_cvtpd_ps(_mm_add_pd(starts.depth, steps.depth_high)));
    const __m128 held = _mm_loadu_ps(depths + k);
    const __m128 nearer = _mm_and_ps(_mm_cmpgt_ps(z, held),
                                     _mm_castsi128_ps(_mm_cmplt_epi32(Lanes(k), starts.count)));
    if (_mm_movemask_ps(nearer) == 0) return;
    _mm_storeu_ps(depths + k, _mm_or_ps(_mm_and_ps(nearer, z), _mm_andnot_ps(nearer, held)));
    const __m128 light = UnitRange(_mm_add_ps(starts.light, steps.light));
    const __m128i words = viridis_ == nullptr
                              ? SideWords(light)
                              : HeightWords(_mm_add_pd(starts.level, steps.level_low),
                                            _mm_add_pd(starts.level, steps.level_high), light);
    Write(pixels + 3 * static_cast<std::size_t>(k), _mm_castps_si128(nearer), words, k + 4 < room);
  }

 private:
  // A run of one pixel, the most common in a fine mesh, without the lanes.
  void FillOne(std::uint8_t* pixel, float* held, double depth, double light, double level) const {
    const double k = 0.0;
    const auto z = static_cast<float>(depth + _mm_cvtsd_f64(depth_step_) * k);
    if (!(z > *held)) return;
    *held = z;
    const float brightness =
        UnitRange(static_cast<float>(light) + _mm_cvtss_f32(light_step_) * static_cast<float>(k));
    float blue = _mm_cvtss_f32(side_blue_);
    float green = _mm_cvtss_f32(side_green_);
    float red = _mm_cvtss_f32(side_red_);
    if (viridis_ != nullptr) {
      const double t = UnitRange(level + _mm_cvtsd_f64(level_step_) * k);
      const std::array<float, 4>& entry =
          viridis_[static_cast<std::size_t>(t * 255.0 + 0.5)].channels;
      blue = entry[0];
      green = entry[1];
      red = entry[2];
    }
    pixel[0] = static_cast<std::uint8_t>(blue * brightness + 0.5f);
    pixel[1] = static_cast<std::uint8_t>(green * brightness + 0.5f);
    pixel[2] = static_cast<std::uint8_t>(red * brightness + 0.5f);
  }

  // Each pixel's blue, green and red as the low three bytes of a word.
  __m128i SideWords(__m128 light) const {
    const __m128i blue = LitChannel(side_blue_, light);
    const __m128i green = LitChannel(side_green_, light);
    const __m128i red = LitChannel(side_red_, light);
    return _mm_or_si128(blue, _mm_or_si128(_mm_slli_epi32(green, 8), _mm_slli_epi32(red, 16)));
  }

  // As SideWords, each pixel's colour the viridis entry nearest its height:
  // each entry's three channels lit at once, then packed into bytes.
  __m128i HeightWords(__m128d level_low, __m128d level_high, __m128 light) const {
    const __m128d scale = _mm_set1_pd(255.0);
    const __m128d half = _mm_set1_pd(0.5);
    auto index = [&](__m128d level) {
      return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(UnitRange(level), scale), half));
    };
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at),
                    _mm_unpacklo_epi64(index(level_low), index(level_high)));
    auto lit = [&](int lane, __m128 lane_light) {
      const __m128 entry =
          _mm_load_ps(viridis_[static_cast<std::size_t>(at[lane])].channels.data());
      return LitChannel(entry, lane_light);
    };
    const __m128i first = _mm_packs_epi32(lit(0, _mm_shuffle_ps(light, light, 0x00)),
                                          lit(1, _mm_shuffle_ps(light, light, 0x55)));
    const __m128i second = _mm_packs_epi32(lit(2, _mm_shuffle_ps(light, light, 0xAA)),
                                           lit(3, _mm_shuffle_ps(light, light, 0xFF)));
    return _mm_packus_epi16(first, second);
  }
  // Writes the pixels whose lanes are set in `nearer`. With room for a
  // 32-bit word at each pixel (the row goes on beyond the fourth), all four
  // are written as words, each pixel's fourth byte being what the next
  // pixel held: the pixels not nearer keep their bytes. Else pixel by pixel.
  static void Write(std::uint8_t* pixels, __m128i nearer, __m128i words, bool room_for_words) {
    if (room_for_words) {
      const __m128i old =
          _mm_setr_epi32(Word(pixels), Word(pixels + 3), Word(pixels + 6), Word(pixels + 9));
      const __m128i fourth = _mm_and_si128(old, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
      const __m128i put = _mm_or_si128(_mm_and_si128(nearer, _mm_or_si128(words, fourth)),
                                       _mm_andnot_si128(nearer, old));
      PutWord(pixels, _mm_cvtsi128_si32(put));
      PutWord(pixels + 3, _mm_cvtsi128_si32(_mm_srli_si128(put, 4)));
      PutWord(pixels + 6, _mm_cvtsi128_si32(_mm_srli_si128(put, 8)));
      PutWord(pixels + 9, _mm_cvtsi128_si32(_mm_srli_si128(put, 12)));
      return;
    }
    alignas(16) std::int32_t put[4];
    alignas(16) std::int32_t set[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(put), words);
    _mm_store_si128(reinterpret_cast<__m128i*>(set), nearer);
    for (int lane = 0; lane < 4; ++lane) {
      if (set[lane] == 0) continue;
      std::uint8_t* pixel = pixels + 3 * lane;
      pixel[0] = static_cast<std::uint8_t>(put[lane]);
      pixel[1] = static_cast<std::uint8_t>(put[lane] >> 8);
      pixel[2] = static_cast<std::uint8_t>(put[lane] >> 16);
    }
  }

  static std::int32_t Word(const std::uint8_t* bytes) {
    std::int32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  static void PutWord(std::uint8_t* bytes, std::int32_t word) {
    std::memcpy(bytes, &word, sizeof word);
  }

  __m128d depth_step_;
  __m128d level_step_;
  __m128 light_step_;
  __m128 side_blue_;
  __m128 side_green_;
  __m128 side_red_;
  const ViridisEntry* viridis_;
};

namespace {

// ceil and floor of a value within 2^40 of 0, as corners are, by an integer
// conversion (std::ceil and std::floor are calls without SSE4.1); a zero
// result may differ from theirs in its sign only.
double Ceil(double v) {
  const auto whole = static_cast<double>(static_cast<std::int64_t>(v));
  return whole < v ? whole + 1.0 : whole;
}
double Floor(double v) {
  const auto whole = static_cast<double>(static_cast<std::int64_t>(v));
  return whole > v ? whole - 1.0 : whole;
}

bool Below(const ShadedCorner& a, const ShadedCorner& b) {
  return a.y < b.y || (a.y == b.y && a.x < b.x);
}

}  // namespace

ShadedRows RowsOfTriangle(const ShadedCorner& a, const ShadedCorner& b, const ShadedCorner& c,
                          std::int32_t width, std::int32_t height) {
  const double top = std::min(std::min(a.y, b.y), c.y);
  const double bottom = std::max(std::max(a.y, b.y), c.y);
  const double leftmost = std::min(std::min(a.x, b.x), c.x);
  const double rightmost = std::max(std::max(a.x, b.x), c.x);
  const double last_column = width - 1;
  const double last_row = height - 1;
  if (bottom < 0 || top > last_row || rightmost < 0 || leftmost > last_column) return {};
  // A triangle smaller than a pixel often holds no pixel centre: none when
  // no column lies between its leftmost and rightmost corners.
  if (std::max(0.0, Ceil(leftmost)) > std::min(last_column, Floor(rightmost))) return {};
  return ShadedRows{static_cast<std::int32_t>(std::max(0.0, Ceil(top))),
                    static_cast<std::int32_t>(std::min(last_row, Floor(bottom)))};
}

ShadedTriangleFill::ShadedTriangleFill(const ShadedCorner& a, const ShadedCorner& b,
                                       const ShadedCorner& c, ShadedRows rows, std::int32_t width,
                                       bool by_height, Color side)
    : by_height_(by_height), side_(side), rows_(rows), width_(width), ax_(a.x), ay_(a.y) {
  if (rows_.Empty()) return;
  const double bx = b.x - a.x, by = b.y - a.y;
  const double cx = c.x - a.x, cy = c.y - a.y;
  const double area = bx * cy - cx * by;
  if (area == 0.0 || !std::isfinite(area)) return;
  // One division for the three planes' six slopes.
  const double inverse = 1.0 / area;
  auto plane = [&](double qa, double qb, double qc) {
    const double u = qb - qa, w = qc - qa;
    return Plane{qa, (u * cy - w * by) * inverse, (bx * w - cx * u) * inverse};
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
  long_ = ScanEdge(p0->x, p0->y, p2->x, p2->y);
  upper_ = ScanEdge(p0->x, p0->y, p1->x, p1->y);
  lower_ = ScanEdge(p1->x, p1->y, p2->x, p2->y);
  middle_y_ = p1->y;
  covers_ = true;
}

void ShadedTriangleFill::FillBand(const ShadeBand& band) const {
  if (!covers_) return;
  const std::int32_t from = std::max(rows_.First, band.First);
  const std::int32_t end = std::min(rows_.Last, band.End - 1) + 1;
  if (from >= end) return;
  const RunFiller filler(depth_.dx, light_.dx, level_.dx, by_height_, side_);
  // Rows above the middle corner cross the long and the upper edge, rows
  // below it the long and the lower edge, and a row through it all three;
  // neither of the first two kinds meets a horizontal edge.
  const auto upper_end = static_cast<std::int32_t>(
      std::clamp(Ceil(middle_y_), static_cast<double>(from), static_cast<double>(end)));
  FillRowsBetween(band, filler, from, upper_end, upper_);
  std::int32_t row = upper_end;
  if (row < end && static_cast<double>(row) == middle_y_) {
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    long_.Cross(row, left, right);
    upper_.Cross(row, left, right);
    lower_.Cross(row, left, right);
    FillRow(band, filler, row, left, right);
    ++row;
  }
  FillRowsBetween(band, filler, row, end, lower_);
}

void ShadedTriangleFill::FillRowsBetween(const ShadeBand& band, const RunFiller& filler,
                                         std::int32_t from, std::int32_t end,
                                         const ScanEdge& other) const {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  for (std::int32_t row = from; row < end; ++row) {
    const double y = row;
    // As ScanEdge::Cross finds them, NaN crossings passed over alike.
    const double x_long = long_.At(y);
    const double x_other = other.At(y);
    FillRow(band, filler, row, std::min(std::min(kNone, x_long), x_other),
            std::max(std::max(-kNone, x_long), x_other));
  }
}

void ShadedTriangleFill::FillRow(const ShadeBand& band, const RunFiller& filler, std::int32_t row,
                                 double left, double right) const {
  const double last_column = width_ - 1;
  if (!(left <= last_column) || !(right >= 0)) return;
  // ceil(left) and floor(right) within the picture, by integer conversions:
  // left is at most the last column, right at least 0.
  std::int32_t first = 0;
  if (left > 0) {
    const auto whole = static_cast<std::int32_t>(left);
    first = whole + (static_cast<double>(whole) < left ? 1 : 0);
  }
  const std::int32_t last = right >= last_column ? width_ - 1 : static_cast<std::int32_t>(right);
  if (first > last) return;
  const double fx = first - ax_, fy = row - ay_;
  const std::size_t offset = static_cast<std::size_t>(row - band.First) * band.Stride;
  filler.Fill(band.Picture->Row(row) + 3 * static_cast<std::size_t>(first),
              band.Depths + offset + first, last - first + 1, width_ - first, depth_.Start(fx, fy),
              light_.Start(fx, fy), by_height_ ? level_.Start(fx, fy) : 0.0);
}

}  // namespace parsurf
