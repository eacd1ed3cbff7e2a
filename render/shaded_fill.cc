#include "render/shaded_fill.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "numeric/fp_faults.h"
#include "render/color_map.h"
#include "render/lighting.h"

namespace parsurf {
namespace {

// Grid points farther than this from the picture leave their cells out, as
// in the depth buffer.
constexpr double kFarthestPixel = 1099511627776.0;  // 2^40

// A grid point as a corner of its cells' triangles.
struct Vertex {
  double x = 0.0;  // unrounded pixel
  double y = 0.0;
  double depth = 0.0;       // larger is nearer
  double brightness = 0.0;  // 0 .. 1
  double height = 0.0;      // 0 .. 1, for the colour map
  bool valid = false;
};

// Maps every point, with its depth, brightness and height.
std::vector<Vertex> PrepareVertices(const ShadeScene& scene, const PointGrid& grid) {
  const std::size_t count = grid.Rows * grid.Columns;
  std::vector<Vertex> vertices(count);
  const ViewDirection d = ViewDirectionOf(scene.axes);
  const auto dx = static_cast<double>(d.X);
  const auto dy = static_cast<double>(d.Y);
  const auto dz = static_cast<double>(d.Z);
  const LightFrame frame = LightFrameOf(scene.axes);
  const std::vector<Point3D> normals = GridNormals(grid.Points, grid.Rows, grid.Columns);
  double nearest = -std::numeric_limits<double>::infinity();
  double farthest = std::numeric_limits<double>::infinity();
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    const Point3D& p = grid.Points[i];
    Vertex& v = vertices[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) continue;
    try {
      const UnroundedPixel pixel = ToUnroundedPixel(scene.mapping, ProjectParallel(scene.axes, p));
      v.x = pixel.X;
      v.y = pixel.Y;
    } catch (const EMathError&) {
      continue;
    }
    if (!(std::fabs(v.x) <= kFarthestPixel) || !(std::fabs(v.y) <= kFarthestPixel)) continue;
    v.depth = p.X * dx + p.Y * dy + p.Z * dz;
    if (!std::isfinite(v.depth)) continue;
    v.valid = true;
    v.brightness = Brightness(frame, normals[i]);
    v.height = p.Z;
    nearest = std::max(nearest, v.depth);
    farthest = std::min(farthest, v.depth);
    lowest = std::min(lowest, p.Z);
    highest = std::max(highest, p.Z);
  }
  const double depth_scale = nearest > farthest ? 2.0 / (nearest - farthest) : 0.0;
  const double height_scale = highest > lowest ? 1.0 / (highest - lowest) : 0.0;
  for (Vertex& v : vertices) {
    if (!v.valid) continue;
    v.depth = depth_scale == 0.0 ? 0.0 : (v.depth - farthest) * depth_scale - 1.0;
    v.height = height_scale == 0.0 ? 0.5 : std::clamp((v.height - lowest) * height_scale, 0.0, 1.0);
    if (!std::isfinite(v.depth)) v.valid = false;
  }
  return vertices;
}

// Whether the triangle a, b, c, walked in the grid's r then s order as the
// cell's triangles are, shows its front: its dP/dr x dP/ds towards the
// viewer.
bool ShowsFront(const Point3D& a, const Point3D& b, const Point3D& c, const ViewDirection& d,
                bool reversed) {
  const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
  const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
  const double nx = uy * vz - uz * vy;
  const double ny = uz * vx - ux * vz;
  const double nz = ux * vy - uy * vx;
  const double facing =
      nx * static_cast<double>(d.X) + ny * static_cast<double>(d.Y) + nz * static_cast<double>(d.Z);
  return (facing > 0.0) != reversed;
}

// The corners of triangle `id` of the grid: cell (i, j) holds triangles
// 2 * (i * columns + j) and the one after it, split along the diagonal from
// (i, j) to (i + 1, j + 1); each walks its edges along r and along s in that
// order.
struct TriangleOfGrid {
  std::size_t a = 0;
  std::size_t b = 0;
  std::size_t c = 0;
  bool second = false;

  TriangleOfGrid(std::size_t id, std::size_t columns) : a(id / 2), second(id % 2 != 0) {
    b = second ? a + columns + 1 : a + 1;
    c = second ? a + columns : a + columns + 1;
  }
  bool ShowsFront(const PointGrid& grid, const ViewDirection& d, bool reversed) const {
    const auto& P = grid.Points;
    return second ? parsurf::ShowsFront(P[a], P[c], P[b], d, reversed)
                  : parsurf::ShowsFront(P[b], P[a], P[c], d, reversed);
  }
};

// Calls visit(id) for each triangle of each cell whose four corners are
// usable, in the grid's order; stops early when visit returns false.
template <typename Visit>
void ForEachTriangle(const PointGrid& grid, const std::vector<Vertex>& vertices, Visit visit) {
  for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
    for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
      const std::size_t i00 = i * grid.Columns + j;
      const std::size_t i10 = i00 + grid.Columns;
      if (!vertices[i00].valid || !vertices[i00 + 1].valid || !vertices[i10].valid ||
          !vertices[i10 + 1].valid) {
        continue;
      }
      if (!visit(2 * i00) || !visit(2 * i00 + 1)) return;
    }
  }
}

bool StopRequested(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// A colour as floats in the canvas's byte order: blue, green, red, 0.
struct alignas(16) FloatColour {
  std::array<float, 4> channels{};
};

FloatColour ToFloats(Color color) {
  return {{static_cast<float>(color.blue), static_cast<float>(color.green),
           static_cast<float>(color.red), 0.0f}};
}

// The viridis map's 256 entries, entry i being ViridisColor(i / 255).
const std::array<FloatColour, 256>& ViridisTable() {
  static const std::array<FloatColour, 256> table = [] {
    std::array<FloatColour, 256> entries{};
    for (std::size_t i = 0; i < 256; ++i) {
      entries[i] = ToFloats(ViridisColor(static_cast<double>(i) / 255.0));
    }
    return entries;
  }();
  return table;
}

// A value that varies linearly over a triangle: at_a at its corner a,
// changing by dx and dy per pixel.
struct FloatPlane {
  float at_a = 0.0f;
  float dx = 0.0f;
  float dy = 0.0f;
  float At(float fx, float fy) const { return at_a + dx * fx + dy * fy; }
};

// What a pixel's colour needs of the triangle nearest there: its corner a
// (ax, ay), planes of its brightness and height, and its side's colour.
struct alignas(16) TriangleShade {
  float ax = 0.0f;
  float ay = 0.0f;
  FloatPlane light;
  FloatPlane level;
  FloatColour side;
};
// BlockColourer loads ax .. light.dx and light.dy .. level.dy as four floats each.
static_assert(offsetof(TriangleShade, light) == 2 * sizeof(float) &&
              offsetof(TriangleShade, level) == 5 * sizeof(float) &&
              offsetof(TriangleShade, side) == 8 * sizeof(float));

// Works out the shade of a triangle from its number (see DepthBuffer):
// planes through its corners' brightness and height, and its side's colour.
class ShadeMaker {
 public:
  ShadeMaker(const ShadeScene& scene, const PointGrid& grid, const std::vector<Vertex>& vertices)
      : grid_(grid),
        vertices_(vertices),
        direction_(ViewDirectionOf(scene.axes)),
        reversed_(scene.reversed),
        front_(ToFloats(kFrontSideColor)),
        back_(ToFloats(kBackSideColor)) {}

  // False, leaving `shade` as it was, for a number that names no triangle
  // of the grid's cells or one that covers no pixel.
  bool Make(std::size_t id, TriangleShade& shade) const {
    const std::size_t columns = grid_.Columns;
    const std::size_t first = id / 2;
    if (columns < 2 || first / columns + 1 >= grid_.Rows || first % columns + 1 >= columns) {
      return false;
    }
    const TriangleOfGrid t(id, columns);
    const Vertex& a = vertices_[t.a];
    const Vertex& b = vertices_[t.b];
    const Vertex& c = vertices_[t.c];
    const double bx = b.x - a.x, by = b.y - a.y;
    const double cx = c.x - a.x, cy = c.y - a.y;
    const double area = bx * cy - cx * by;
    if (!a.valid || !b.valid || !c.valid || area == 0.0 || !std::isfinite(area)) return false;
    const double inverse = 1.0 / area;
    auto plane = [&](double qa, double qb, double qc) {
      const double u = qb - qa, w = qc - qa;
      return FloatPlane{static_cast<float>(qa), static_cast<float>((u * cy - w * by) * inverse),
                        static_cast<float>((bx * w - cx * u) * inverse)};
    };
    shade.ax = static_cast<float>(a.x);
    shade.ay = static_cast<float>(a.y);
    shade.light = plane(a.brightness, b.brightness, c.brightness);
    shade.level = plane(a.height, b.height, c.height);
    shade.side = t.ShowsFront(grid_, direction_, reversed_) ? front_ : back_;
    return true;
  }

  std::size_t Triangles() const { return 2 * grid_.Points.size(); }

 private:
  const PointGrid& grid_;
  const std::vector<Vertex>& vertices_;
  ViewDirection direction_;
  bool reversed_;
  FloatColour front_;
  FloatColour back_;
};

// Shades made once for every triangle, for meshes with fewer triangles than
// the picture has pixels to colour: by number, a blank shade for numbers
// that name no triangle (read by lanes that show nothing).
class ShadeTable {
 public:
  explicit ShadeTable(const ShadeMaker& maker) : shades_(maker.Triangles() + 1) {
    for (std::size_t id = 0; id < maker.Triangles(); ++id) maker.Make(id, shades_[id]);
  }

  const TriangleShade* Lane(std::size_t id, TriangleShade& /*scratch*/) const {
    return &shades_[id < shades_.size() ? id : shades_.size() - 1];
  }

 private:
  std::vector<TriangleShade> shades_;
};

// Shades made pixel by pixel, for meshes finer than the picture, where a
// table of every triangle would cost more than the pixels it colours.
class ShadesOnTheFly {
 public:
  explicit ShadesOnTheFly(const ShadeMaker& maker) : maker_(maker) {}

  const TriangleShade* Lane(std::size_t id, TriangleShade& scratch) const {
    scratch = TriangleShade{};
    maker_.Make(id, scratch);
    return &scratch;
  }

 private:
  const ShadeMaker& maker_;
};

// Four lanes' channel times brightness, rounded half up in floats.
__m128i LitChannel(__m128 channel, __m128 light) {
  return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(channel, light), _mm_set1_ps(0.5f)));
}

// Each lane clamped into 0 .. 1, NaN to 0: v > 0 ? (v < 1 ? v : 1) : 0.
__m128 UnitRange(__m128 v) {
  return _mm_and_ps(_mm_cmpgt_ps(v, _mm_setzero_ps()), _mm_min_ps(v, _mm_set1_ps(1.0f)));
}

std::int32_t Word(const std::uint8_t* bytes) {
  std::int32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void PutWord(std::uint8_t* bytes, std::int32_t word) {
  std::memcpy(bytes, &word, sizeof word);
}

// Colours the pixels of a row four at a time, each lane from its own
// nearest triangle: no branch depends on where one triangle's pixels end
// and the next one's begin. Brightness and height are the triangle's planes
// at the pixel, in floats; the colour is the side's or the viridis entry
// nearest the height, times the brightness, each channel rounded half up.
template <bool kByHeight, typename Shades>
class BlockColourer {
 public:
  BlockColourer(const Shades& shades, const std::array<FloatColour, 256>& viridis)
      : shades_(shades), viridis_(viridis) {}

  // The four pixels from x on of row y (`pixels` is the first), those set in
  // `covered` (a lane mask), whose triangles are `ids`; `room` pixels of the
  // row lie from x on.
  void Colour(std::uint8_t* pixels, std::int32_t x, std::int32_t y, int covered,
              const std::int32_t* ids, std::int32_t room) const {
    const TriangleShade* shade[4];
    TriangleShade scratch[4];
    for (int lane = 0; lane < 4; ++lane) {
      // A lane not covered reads a blank shade; its result is not written.
      const auto id = static_cast<std::size_t>((covered >> lane) & 1 ? ids[lane] : -1);
      shade[lane] = shades_.Lane(id, scratch[lane]);
    }
    // Corner, brightness plane and its start: ax, ay, light.at_a, light.dx.
    __m128 ax = _mm_loadu_ps(&shade[0]->ax);
    __m128 ay = _mm_loadu_ps(&shade[1]->ax);
    __m128 light_at = _mm_loadu_ps(&shade[2]->ax);
    __m128 light_dx = _mm_loadu_ps(&shade[3]->ax);
    _MM_TRANSPOSE4_PS(ax, ay, light_at, light_dx);
    // light.dy, level.at_a, level.dx, level.dy.
    __m128 light_dy = _mm_loadu_ps(&shade[0]->light.dy);
    __m128 level_at = _mm_loadu_ps(&shade[1]->light.dy);
    __m128 level_dx = _mm_loadu_ps(&shade[2]->light.dy);
    __m128 level_dy = _mm_loadu_ps(&shade[3]->light.dy);
    _MM_TRANSPOSE4_PS(light_dy, level_at, level_dx, level_dy);
    const __m128 fx =
        _mm_sub_ps(_mm_add_ps(_mm_set1_ps(static_cast<float>(x)), _mm_setr_ps(0, 1, 2, 3)), ax);
    const __m128 fy = _mm_sub_ps(_mm_set1_ps(static_cast<float>(y)), ay);
    const __m128 light = UnitRange(
        _mm_add_ps(_mm_add_ps(light_at, _mm_mul_ps(light_dx, fx)), _mm_mul_ps(light_dy, fy)));
    __m128i words;
    if constexpr (kByHeight) {
      const __m128 level = UnitRange(
          _mm_add_ps(_mm_add_ps(level_at, _mm_mul_ps(level_dx, fx)), _mm_mul_ps(level_dy, fy)));
      words = HeightWords(level, light);
    } else {
      words = SideWords(shade, light);
    }
    Write(pixels, covered, words, room);
  }

 private:
  // Each lane's blue, green and red as the low three bytes of a word.
  static __m128i SideWords(const TriangleShade* const shade[4], __m128 light) {
    __m128 blue = _mm_load_ps(shade[0]->side.channels.data());
    __m128 green = _mm_load_ps(shade[1]->side.channels.data());
    __m128 red = _mm_load_ps(shade[2]->side.channels.data());
    __m128 none = _mm_load_ps(shade[3]->side.channels.data());
    _MM_TRANSPOSE4_PS(blue, green, red, none);
    const __m128i b = LitChannel(blue, light);
    const __m128i g = LitChannel(green, light);
    const __m128i r = LitChannel(red, light);
    return _mm_or_si128(b, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(r, 16)));
  }

  // As SideWords, each lane's colour the viridis entry nearest its level.
  __m128i HeightWords(__m128 level, __m128 light) const {
    alignas(16) std::int32_t at[4];
    _mm_store_si128(
        reinterpret_cast<__m128i*>(at),
        _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(level, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f))));
    auto lit = [&](int lane, __m128 lane_light) {
      return LitChannel(_mm_load_ps(viridis_[static_cast<std::size_t>(at[lane])].channels.data()),
                        lane_light);
    };
    const __m128i first = _mm_packs_epi32(lit(0, _mm_shuffle_ps(light, light, 0x00)),
                                          lit(1, _mm_shuffle_ps(light, light, 0x55)));
    const __m128i second = _mm_packs_epi32(lit(2, _mm_shuffle_ps(light, light, 0xAA)),
                                           lit(3, _mm_shuffle_ps(light, light, 0xFF)));
    return _mm_packus_epi16(first, second);
  }

  // Writes the covered lanes' pixels. With room for a 32-bit word at each
  // of the four pixels (the row goes on beyond the fourth), all four are
  // written as words, each keeping its fourth byte (the next pixel's) and
  // the lanes not covered keeping theirs. Else pixel by pixel.
  static void Write(std::uint8_t* pixels, int covered, __m128i words, std::int32_t room) {
    if (room > 4) {
      const __m128i set = _mm_cmpgt_epi32(
          _mm_and_si128(_mm_set1_epi32(covered), _mm_setr_epi32(1, 2, 4, 8)), _mm_setzero_si128());
      const __m128i old =
          _mm_setr_epi32(Word(pixels), Word(pixels + 3), Word(pixels + 6), Word(pixels + 9));
      const __m128i fourth = _mm_and_si128(old, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
      const __m128i put =
          _mm_or_si128(_mm_and_si128(set, _mm_or_si128(words, fourth)), _mm_andnot_si128(set, old));
      PutWord(pixels, _mm_cvtsi128_si32(put));
      PutWord(pixels + 3, _mm_cvtsi128_si32(_mm_srli_si128(put, 4)));
      PutWord(pixels + 6, _mm_cvtsi128_si32(_mm_srli_si128(put, 8)));
      PutWord(pixels + 9, _mm_cvtsi128_si32(_mm_srli_si128(put, 12)));
      return;
    }
    alignas(16) std::uint32_t put[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(put), words);
    for (int lane = 0; lane < 4 && lane < room; ++lane) {
      if (((covered >> lane) & 1) == 0) continue;
      std::uint8_t* pixel = pixels + 3 * lane;
      pixel[0] = static_cast<std::uint8_t>(put[lane]);
      pixel[1] = static_cast<std::uint8_t>(put[lane] >> 8);
      pixel[2] = static_cast<std::uint8_t>(put[lane] >> 16);
    }
  }

  const Shades& shades_;
  const std::array<FloatColour, 256>& viridis_;
};

// Colours each pixel whose nearest triangle the buffer names, four pixels
// at a time, passing over blocks of the background at once.
template <bool kByHeight, typename Shades>
bool ColourNearest(Canvas& canvas, const Shades& shades, const DepthBuffer& buffer,
                   const std::atomic<bool>* stop) {
  const std::int32_t height = std::min(canvas.Height(), buffer.Height());
  const std::int32_t width = std::min(canvas.Width(), buffer.Width());
  const __m128 none = _mm_set1_ps(-std::numeric_limits<float>::infinity());
  const BlockColourer<kByHeight, Shades> colourer(shades, ViridisTable());
  for (std::int32_t y = 0; y < height; ++y) {
    if (StopRequested(stop)) return false;
    const DepthBuffer::NearestRow nearest = buffer.NearestTriangles(y);
    // Each row holds DepthCells::kBlock values beyond the picture.
    if (nearest.Covered.size() < static_cast<std::size_t>(width) + 4) return true;
    std::uint8_t* row = canvas.Row(y);
    for (std::int32_t x = 0; x < width; x += 4) {
      int covered = _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(nearest.Covered.data() + x), none));
      if (width - x < 4) covered &= (1 << (width - x)) - 1;
      if (covered == 0) continue;
      colourer.Colour(row + 3 * static_cast<std::size_t>(x), x, y, covered, nearest.Ids.data() + x,
                      width - x);
    }
  }
  return true;
}

}  // namespace

bool FillShadedSurface(Canvas& canvas, const ShadeScene& scene, const PointGrid& grid,
                       const DepthBuffer& nearest, const std::atomic<bool>* stop) {
  if (!grid.Complete() || ViewDirectionOf(scene.axes).IsZero()) return !StopRequested(stop);
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return !StopRequested(stop);
  const std::vector<Vertex> vertices = PrepareVertices(scene, grid);
  const ShadeMaker maker(scene, grid, vertices);
  const bool by_height = scene.style == ShadeStyle::kHeight;
  const auto pixels = static_cast<std::size_t>(canvas.Width()) * canvas.Height();
  if (maker.Triangles() <= pixels / 4) {
    const ShadeTable table(maker);
    return by_height ? ColourNearest<true>(canvas, table, nearest, stop)
                     : ColourNearest<false>(canvas, table, nearest, stop);
  }
  const ShadesOnTheFly on_the_fly(maker);
  return by_height ? ColourNearest<true>(canvas, on_the_fly, nearest, stop)
                   : ColourNearest<false>(canvas, on_the_fly, nearest, stop);
}

bool FillShadedSurface(Canvas& canvas, const ShadeScene& scene, const PointGrid& grid,
                       const std::atomic<bool>* stop) {
  DepthBuffer buffer;
  buffer.RecordNearest(true);
  if (!buffer.Fill(scene.axes, scene.mapping, canvas.Width(), canvas.Height(),
                   std::span<const PointGrid>(&grid, 1), stop)) {
    return false;
  }
  return FillShadedSurface(canvas, scene, grid, buffer, stop);
}

std::vector<ShadedTriangle> ShadedTriangles(const ShadeScene& scene, const PointGrid& grid,
                                            std::int32_t width, std::int32_t height,
                                            const std::atomic<bool>* stop) {
  std::vector<ShadedTriangle> triangles;
  if (!grid.Complete() || ViewDirectionOf(scene.axes).IsZero()) return triangles;
  const ViewDirection d = ViewDirectionOf(scene.axes);
  const std::vector<Vertex> vertices = PrepareVertices(scene, grid);
  bool stopped = false;
  ForEachTriangle(grid, vertices, [&](std::size_t id) {
    if (StopRequested(stop)) {
      stopped = true;
      return false;
    }
    const TriangleOfGrid corners(id, grid.Columns);
    const Vertex& a = vertices[corners.a];
    const Vertex& b = vertices[corners.b];
    const Vertex& c = vertices[corners.c];
    if (std::max({a.y, b.y, c.y}) < -0.5 || std::min({a.y, b.y, c.y}) > height - 0.5 ||
        std::max({a.x, b.x, c.x}) < -0.5 || std::min({a.x, b.x, c.x}) > width - 0.5) {
      return true;
    }
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0.0 || !std::isfinite(area)) return true;
    const Color base =
        scene.style == ShadeStyle::kHeight
            ? ViridisColor((a.height + b.height + c.height) / 3.0)
            : (corners.ShowsFront(grid, d, scene.reversed) ? kFrontSideColor : kBackSideColor);
    ShadedTriangle t;
    t.corners = {UnroundedPixel{a.x, a.y}, UnroundedPixel{b.x, b.y}, UnroundedPixel{c.x, c.y}};
    t.color = Lit(base, (a.brightness + b.brightness + c.brightness) / 3.0);
    t.depth = (a.depth + b.depth + c.depth) / 3.0;
    triangles.push_back(t);
    return true;
  });
  if (stopped) return {};
  std::stable_sort(
      triangles.begin(), triangles.end(),
      [](const ShadedTriangle& p, const ShadedTriangle& q) { return p.depth < q.depth; });
  return triangles;
}

}  // namespace parsurf
