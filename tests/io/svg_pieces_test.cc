// An SVG file written piece by piece: whatever the size of its parts, the
// pieces put together are the bytes of the whole document, for one surface
// and for the groups of several, with fills of repeated colours, fills left
// out, a title and a colour bar; a failed write or a stop ends it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "io/axes_painter.h"
#include "io/vector_file.h"
#include "render/axes_layout.h"
#include "render/color_map.h"

namespace parsurf {
namespace {

// A strip of 300 triangles whose colours repeat in runs of one to four (so
// that a part may end only at some of them), every 37th with a corner that
// is not finite, and a few curves; with `several`, three surfaces whose
// fills alternate in runs.
VectorPicture StripPicture(bool several) {
  VectorPicture picture;
  picture.width = 320;
  picture.height = 200;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < 300; ++i) {
    const double x = static_cast<double>(i);
    VectorTriangle& t = picture.fills.emplace_back();
    t.corners = {{{x, 10.25}, {x + 1.5, 90.0}, {x + 0.75, i % 37 == 5 ? nan : 150.125}}};
    const auto shade = static_cast<std::uint8_t>((i * i / 3) % 7 * 30);
    t.color = {shade, static_cast<std::uint8_t>(255 - shade), 40};
    if (several) picture.fillSurfaces.push_back(i / 50 % 3);
  }
  for (int c = 0; c < 6; ++c) {
    picture.curves.push_back({{{0.0, 10.0 * c}, {300.0, 10.0 * c + 5}, {nan, 1.0}, {4.0, 4.0}}});
    if (several) picture.curveSurfaces.push_back(static_cast<std::size_t>(c % 3));
  }
  if (several) {
    picture.surfaceNames = {"torus", "a <b> & c", "third"};
    picture.surfacePens = {{255, 0, 0}, {0, 0, 255}, {0, 128, 0}};
  }
  AxesRequest request;
  request.title = "pieces";
  // The bar's gradient is defined in the header, though the bar is painted
  // last.
  request.colorBar = true;
  request.barLow = -1.0;
  request.barHigh = 2.5;
  picture.barColors = &ViridisColor;
  AxesFrame frame;
  SetWindow(frame.mapping, picture.width, picture.height, -1, 1, -1, 1);
  frame.width = picture.width;
  frame.height = picture.height;
  picture.axes = LayoutAxes(request, Box3D{}, frame, AxesMeasure());
  return picture;
}

// The pieces put together; empty when the writing failed.
QByteArray Pieces(const VectorPicture& picture, std::size_t fillsPerPart, int* count = nullptr) {
  QByteArray bytes;
  int pieces = 0;
  const auto append = [&](std::string_view piece) {
    bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
    ++pieces;
    return true;
  };
  if (!WriteSvgPieces(picture, append, nullptr, {}, fillsPerPart)) return {};
  if (count != nullptr) *count = pieces;
  return bytes;
}

TEST(WriteSvgPieces, ThePiecesAreTheWholeDocument) {
  for (const bool several : {false, true}) {
    SCOPED_TRACE(several ? "several surfaces" : "one surface");
    const VectorPicture picture = StripPicture(several);
    const QByteArray whole = EncodeVector(picture, VectorFormat::kSvg);
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_EQ(whole.count("<title>"), several ? 4 : 1);
    EXPECT_EQ(whole.count("<linearGradient"), 1);
    for (const std::size_t fillsPerPart : {1, 2, 7, 64, 299, 300, 100000}) {
      SCOPED_TRACE(fillsPerPart);
      int pieces = 0;
      EXPECT_EQ(Pieces(picture, fillsPerPart, &pieces), whole);
      // Small parts make many pieces: the document is never held whole.
      if (fillsPerPart <= 7) {
        EXPECT_GT(pieces, 40);
      }
    }
  }
}

TEST(WriteSvgPieces, AFailedWriteOrAStopEndsIt) {
  const VectorPicture picture = StripPicture(false);
  int calls = 0;
  const auto failing = [&calls](std::string_view) { return ++calls < 3; };
  EXPECT_FALSE(WriteSvgPieces(picture, failing, nullptr, {}, 10));
  EXPECT_EQ(calls, 3);

  StopRequest stop{false};
  int written = 0;
  const auto stopping = [&](std::string_view) {
    if (++written == 4) stop.store(true);
    return true;
  };
  EXPECT_FALSE(WriteSvgPieces(picture, stopping, &stop, {}, 10));
  EXPECT_EQ(written, 4);
}

}  // namespace
}  // namespace parsurf
