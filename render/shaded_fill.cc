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
#include "render/parallel_rows.h"

namespace parsurf {

// A grid point as a corner of its cells' triangles.
struct GridShader::Vertex {
  double x = 0.0;  // unrounded pixel
  double y = 0.0;
  double depth = 0.0;       // larger is nearer
  double brightness = 0.0;  // 0 .. 1
  double height = 0.0;      // 0 .. 1, for the colour map
  bool valid = false;
};

// A complete grid's place among the vertices, and how it shows its sides.
struct GridShader::Placed {
  std::size_t source = 0;  // its place among the grids given
  std::size_t first = 0;   // its first point's place among the vertices
  std::size_t rows = 0;
  std::size_t columns = 0;
  SurfaceColors colors;
  bool reversed = false;
};

namespace {

using Vertex = GridShader::Vertex;
using Placed = GridShader::Placed;

// Grid points farther than this from the picture leave their cells out, as
// in the depth buffer.
constexpr double kFarthestPixel = 1099511627776.0;  // 2^40

// How grid k shows its sides.
GridSides SidesOf(const ShadeScene& scene, std::span<const GridSides> sides, std::size_t k) {
  if (k < sides.size()) return sides[k];
  GridSides defaults;
  defaults.reversed = scene.reversed;
  return defaults;
}

// The complete grids, in order, each after the points of those before it
// (as the depth buffer numbers them).
std::vector<Placed> PlaceGrids(const ShadeScene& scene, std::span<const PointGrid> grids,
                               std::span<const GridSides> sides) {
  std::vector<Placed> placed;
  std::size_t first = 0;
  for (std::size_t k = 0; k < grids.size(); ++k) {
    const PointGrid& grid = grids[k];
    if (!grid.Complete()) continue;
    const GridSides look = SidesOf(scene, sides, k);
    placed.push_back(Placed{k, first, grid.Rows, grid.Columns, look.colors, look.reversed});
    first += grid.Points.size();
  }
  return placed;
}

// Maps every point of the placed grids, with its depth, brightness and
// height, the depth and the height on scales over all of them.
std::vector<Vertex> PrepareVertices(const ShadeScene& scene, std::span<const PointGrid> grids,
                                    std::span<const Placed> placed) {
  std::size_t count = 0;
  for (const Placed& grid : placed) count += grid.rows * grid.columns;
  std::vector<Vertex> vertices(count);
  const ViewDirection d = ViewDirectionOf(scene.axes);
  const auto dx = static_cast<double>(d.X);
  const auto dy = static_cast<double>(d.Y);
  const auto dz = static_cast<double>(d.Z);
  const LightFrame frame = LightFrameOf(scene.axes);
  double nearest = -std::numeric_limits<double>::infinity();
  double farthest = std::numeric_limits<double>::infinity();
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
  for (const Placed& placed_grid : placed) {
    const PointGrid& grid = grids[placed_grid.source];
    const std::vector<Point3D> normals = GridNormals(grid.Points, grid.Rows, grid.Columns);
    for (std::size_t i = 0; i < grid.Points.size(); ++i) {
      const Point3D& p = grid.Points[i];
      Vertex& v = vertices[placed_grid.first + i];
      if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) continue;
      try {
        const UnroundedPixel pixel =
            ToUnroundedPixel(scene.mapping, ProjectParallel(scene.axes, p));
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

// Calls visit(grid, id) for each triangle of each cell of each placed grid
// whose four corners are usable, in the grids' order, `id` numbering the
// triangle within its grid; stops early when visit returns false.
template <typename Visit>
void ForEachTriangle(std::span<const Placed> placed, const std::vector<Vertex>& vertices,
                     Visit visit) {
  for (const Placed& grid : placed) {
    const Vertex* points = vertices.data() + grid.first;
    for (std::size_t i = 0; i + 1 < grid.rows; ++i) {
      for (std::size_t j = 0; j + 1 < grid.columns; ++j) {
        const std::size_t i00 = i * grid.columns + j;
        const std::size_t i10 = i00 + grid.columns;
        if (!points[i00].valid || !points[i00 + 1].valid || !points[i10].valid ||
            !points[i10 + 1].valid) {
          continue;
        }
        if (!visit(grid, 2 * i00) || !visit(grid, 2 * i00 + 1)) return;
      }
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

// Four lanes' channel times brightness, rounded half up in floats.
__m128i LitChannel(__m128 channel, __m128 light) {
  return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(channel, light), _mm_set1_ps(0.5f)));
}

std::int32_t Word(const std::uint8_t* bytes) {
  std::int32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void PutWord(std::uint8_t* bytes, std::int32_t word) {
  std::memcpy(bytes, &word, sizeof word);
}

// How the pixels of a shaded picture are coloured: by side in one pair of
// colours, by side in each pixel's surface's colours, or by height.
enum class Colouring { kSides, kSurfaces, kHeight };

// The side colours of each surface a pixel may name, entry 2 k being the
// front of surface k and entry 2 k + 1 its back: colors[k], or the default
// colours beyond the span's end.
std::vector<FloatColour> SurfaceTable(std::span<const SurfaceColors> colors) {
  std::vector<FloatColour> table(2 * 256);
  for (std::size_t k = 0; k < 256; ++k) {
    const SurfaceColors sides = k < colors.size() ? colors[k] : SurfaceColors{};
    table[2 * k] = ToFloats(sides.front);
    table[2 * k + 1] = ToFloats(sides.back);
  }
  return table;
}

// Colours the pixels of a row four at a time from the brightness (its sign
// bit set on the back side), height and surface the depth buffer kept at
// each: the colour is the side's (of the one pair, or of the pixel's
// surface) or the viridis entry nearest the height, times the brightness,
// each channel rounded half up.
template <Colouring kColouring>
class BlockColourer {
 public:
  BlockColourer(const std::array<FloatColour, 256>& viridis, SurfaceColors sides,
                const FloatColour* surfaces)
      : viridis_(viridis),
        front_(ToFloats(sides.front)),
        back_(ToFloats(sides.back)),
        surfaces_(surfaces) {}

  // The four pixels from `pixels` on, those set in `covered` (a lane mask),
  // with their brightness from `light`, height from `level` (read only
  // by height) and surface from `surface` (read only by surfaces); `room`
  // pixels of the row lie from there on.
  void Colour(std::uint8_t* pixels, int covered, const float* light, const std::uint8_t* level,
              const std::uint8_t* surface, std::int32_t room) const {
    const __m128 signed_light = _mm_loadu_ps(light);
    const __m128 bright = _mm_andnot_ps(_mm_set1_ps(-0.0f), signed_light);
    __m128i words;
    if constexpr (kColouring == Colouring::kHeight) {
      words =
          LaneWords([&](int lane) -> const FloatColour& { return viridis_[level[lane]]; }, bright);
    } else if constexpr (kColouring == Colouring::kSurfaces) {
      const int back = _mm_movemask_ps(signed_light);
      words = LaneWords(
          [&](int lane) -> const FloatColour& {
            return surfaces_[2 * static_cast<std::size_t>(surface[lane]) + ((back >> lane) & 1)];
          },
          bright);
    } else {
      const __m128 back = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(signed_light), 31));
      words = SideWords(back, bright);
    }
    Write(pixels, covered, words, room);
  }

 private:
  // One channel of the side colours, lane by lane.
  __m128 SideChannel(__m128 back, std::size_t channel) const {
    const __m128 on_back = _mm_set1_ps(back_.channels[channel]);
    const __m128 on_front = _mm_set1_ps(front_.channels[channel]);
    return _mm_or_ps(_mm_and_ps(back, on_back), _mm_andnot_ps(back, on_front));
  }

  // Each lane's blue, green and red as the low three bytes of a word.
  __m128i SideWords(__m128 back, __m128 light) const {
    const __m128i b = LitChannel(SideChannel(back, 0), light);
    const __m128i g = LitChannel(SideChannel(back, 1), light);
    const __m128i r = LitChannel(SideChannel(back, 2), light);
    return _mm_or_si128(b, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(r, 16)));
  }

  // As SideWords, each lane's colour the entry colour_of(lane).
  template <typename ColourOf>
  static __m128i LaneWords(ColourOf colour_of, __m128 light) {
    auto lit = [&](int lane, __m128 lane_light) {
      return LitChannel(_mm_load_ps(colour_of(lane).channels.data()), lane_light);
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
    if (covered == 0xF && room >= 4) {
      // Four whole pixels: the words' low three bytes, packed into twelve
      // bytes and written without reading the row (reading back what the
      // block before just wrote would stall).
      const __m128i even = _mm_and_si128(words, _mm_setr_epi32(-1, 0, -1, 0));
      const __m128i pairs = _mm_or_si128(even, _mm_slli_epi64(_mm_srli_epi64(words, 32), 24));
      const __m128i second = _mm_srli_si128(pairs, 8);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels),
                       _mm_or_si128(pairs, _mm_slli_epi64(second, 48)));
      PutWord(pixels + 8, _mm_cvtsi128_si32(_mm_srli_epi64(second, 16)));
      return;
    }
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

  const std::array<FloatColour, 256>& viridis_;
  FloatColour front_;
  FloatColour back_;
  const FloatColour* surfaces_;  // SurfaceTable's entries, by surfaces
};

// The rows a thread colours at a time.
constexpr std::size_t kFillBandRows = 16;

// Colours each pixel that a triangle covers from the shade the buffer kept
// there, four pixels at a time, bands of rows on as many threads as the run
// may use, passing over blocks of the background at
// once.
template <Colouring kColouring>
bool ColourNearest(Canvas& canvas, const DepthBuffer& buffer, SurfaceColors sides,
                   const FloatColour* surfaces, const std::atomic<bool>* stop) {
  constexpr bool kByHeight = kColouring == Colouring::kHeight;
  constexpr bool kBySurface = kColouring == Colouring::kSurfaces;
  const std::int32_t height = std::min(canvas.Height(), buffer.Height());
  const std::int32_t width = std::min(canvas.Width(), buffer.Width());
  const __m128 none = _mm_set1_ps(-std::numeric_limits<float>::infinity());
  const BlockColourer<kColouring> colourer(ViridisTable(), sides, surfaces);
  if (height <= 0 || StopRequested(stop)) return !StopRequested(stop);
  {
    // Every row holds as many values as the first, DepthCells::kBlock
    // beyond the picture.
    const DepthBuffer::ShadeRow shades = buffer.Shades(0);
    const auto needed = static_cast<std::size_t>(width) + 4;
    if (shades.Covered.size() < needed || shades.Light.size() < needed) return true;
    if (kByHeight && shades.Level.size() < needed) return true;
    if (kBySurface && shades.Surface.size() < needed) return true;
  }
  // Each row is coloured on its own, so bands of rows run on any thread.
  std::atomic<bool> stopped = false;
  ForEachPiece(
      static_cast<std::size_t>(height), kFillBandRows, [&](std::size_t first, std::size_t end) {
        for (auto y = static_cast<std::int32_t>(first); y < static_cast<std::int32_t>(end); ++y) {
          if (StopRequested(stop)) {
            stopped.store(true, std::memory_order_relaxed);
            return;
          }
          const DepthBuffer::ShadeRow shades = buffer.Shades(y);
          std::uint8_t* row = canvas.Row(y);
          for (std::int32_t x = 0; x < width; x += 4) {
            int covered =
                _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(shades.Covered.data() + x), none));
            if (width - x < 4) covered &= (1 << (width - x)) - 1;
            if (covered == 0) continue;
            colourer.Colour(row + 3 * static_cast<std::size_t>(x), covered, shades.Light.data() + x,
                            kByHeight ? shades.Level.data() + x : nullptr,
                            kBySurface ? shades.Surface.data() + x : nullptr, width - x);
          }
        }
      });
  return !stopped.load(std::memory_order_relaxed);
}

}  // namespace

GridShader::GridShader(const ShadeScene& scene, const PointGrid& grid)
    : GridShader(scene, std::span<const PointGrid>(&grid, 1)) {}

GridShader::GridShader(const ShadeScene& scene, std::span<const PointGrid> grids,
                       std::span<const GridSides> sides)
    : grids_(grids),
      placed_(PlaceGrids(scene, grids, sides)),
      vertices_(PrepareVertices(scene, grids, placed_)),
      direction_(ViewDirectionOf(scene.axes)),
      style_(scene.style) {
  // The fill takes the first grid's colours where the buffer names no
  // surface: only grids of other colours need each pixel's.
  const SurfaceColors first = SidesOf(scene, sides, 0).colors;
  for (const Placed& grid : placed_) {
    if (style_ == ShadeStyle::kSides && !(grid.colors == first)) uses_surface_ = true;
  }
}

GridShader::~GridShader() = default;

bool GridShader::Shade(std::int32_t id, TriangleShade& shade) const {
  if (id < 0) return false;
  const std::size_t point = static_cast<std::size_t>(id) / 2;
  // The grid whose points hold the triangle's first corner: ids rise
  // through the grids in order.
  const Placed* grid = nullptr;
  for (const Placed& placed : placed_) {
    if (point < placed.first) break;
    grid = &placed;
  }
  if (grid == nullptr) return false;
  const std::size_t columns = grid->columns;
  const std::size_t first = point - grid->first;
  if (columns < 2 || first / columns + 1 >= grid->rows || first % columns + 1 >= columns) {
    return false;
  }
  const TriangleOfGrid t(2 * first + static_cast<std::size_t>(id) % 2, columns);
  const Vertex* vertices = vertices_.data() + grid->first;
  const Vertex& a = vertices[t.a];
  const Vertex& b = vertices[t.b];
  const Vertex& c = vertices[t.c];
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
  shade.AX = static_cast<float>(a.x);
  shade.AY = static_cast<float>(a.y);
  shade.Light = plane(a.brightness, b.brightness, c.brightness);
  shade.Level = plane(a.height, b.height, c.height);
  shade.Back = !t.ShowsFront(grids_[grid->source], direction_, grid->reversed);
  shade.Surface = static_cast<std::uint8_t>(std::min<std::size_t>(grid->source, 255));
  return true;
}

bool FillShadedSurface(Canvas& canvas, ShadeStyle style, const DepthBuffer& shades,
                       const std::atomic<bool>* stop) {
  return FillShadedSurface(canvas, style, shades, {}, stop);
}

bool FillShadedSurface(Canvas& canvas, ShadeStyle style, const DepthBuffer& shades,
                       std::span<const SurfaceColors> colors, const std::atomic<bool>* stop) {
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return !StopRequested(stop);
  canvas.MarkWhole();
  if (style == ShadeStyle::kHeight) {
    return ColourNearest<Colouring::kHeight>(canvas, shades, {}, nullptr, stop);
  }
  const SurfaceColors first = colors.empty() ? SurfaceColors{} : colors.front();
  if (shades.Height() > 0 && !shades.Shades(0).Surface.empty()) {
    const std::vector<FloatColour> table = SurfaceTable(colors);
    return ColourNearest<Colouring::kSurfaces>(canvas, shades, first, table.data(), stop);
  }
  return ColourNearest<Colouring::kSides>(canvas, shades, first, nullptr, stop);
}

std::vector<ShadedTriangle> ShadedTriangles(const ShadeScene& scene, const PointGrid& grid,
                                            std::int32_t width, std::int32_t height,
                                            const std::atomic<bool>* stop) {
  return ShadedTriangles(scene, std::span<const PointGrid>(&grid, 1), {}, width, height, stop);
}

std::vector<ShadedTriangle> ShadedTriangles(const ShadeScene& scene,
                                            std::span<const PointGrid> grids,
                                            std::span<const GridSides> sides, std::int32_t width,
                                            std::int32_t height, const std::atomic<bool>* stop) {
  std::vector<ShadedTriangle> triangles;
  const ViewDirection d = ViewDirectionOf(scene.axes);
  if (d.IsZero()) return triangles;
  const std::vector<Placed> placed = PlaceGrids(scene, grids, sides);
  if (placed.empty()) return triangles;
  const std::vector<Vertex> vertices = PrepareVertices(scene, grids, placed);
  bool stopped = false;
  ForEachTriangle(placed, vertices, [&](const Placed& grid, std::size_t id) {
    if (StopRequested(stop)) {
      stopped = true;
      return false;
    }
    const TriangleOfGrid corners(id, grid.columns);
    const Vertex* points = vertices.data() + grid.first;
    const Vertex& a = points[corners.a];
    const Vertex& b = points[corners.b];
    const Vertex& c = points[corners.c];
    if (std::max({a.y, b.y, c.y}) < -0.5 || std::min({a.y, b.y, c.y}) > height - 0.5 ||
        std::max({a.x, b.x, c.x}) < -0.5 || std::min({a.x, b.x, c.x}) > width - 0.5) {
      return true;
    }
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0.0 || !std::isfinite(area)) return true;
    const Color base =
        scene.style == ShadeStyle::kHeight
            ? ViridisColor((a.height + b.height + c.height) / 3.0)
            : (corners.ShowsFront(grids[grid.source], d, grid.reversed) ? grid.colors.front
                                                                        : grid.colors.back);
    ShadedTriangle t;
    t.corners = {UnroundedPixel{a.x, a.y}, UnroundedPixel{b.x, b.y}, UnroundedPixel{c.x, c.y}};
    t.color = Lit(base, (a.brightness + b.brightness + c.brightness) / 3.0);
    t.depth = (a.depth + b.depth + c.depth) / 3.0;
    t.surface = grid.source;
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
