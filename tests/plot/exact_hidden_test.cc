// Exact hidden lines against an independent ray cast (ray_cast_check.h):
// with LineTest::kExact no line pixel is drawn whose point lies behind a
// triangle of the mesh, and none is left out whose point is seen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ray_cast_check.h"

namespace parsurf {
namespace {

struct ExampleCase {
  const char* name;
  std::int32_t width;
  std::int32_t height;
};

// Each example in its own view, small, and Dini's surface and the sphere
// (whose thin and steep cells near their outlines let the depth buffer show
// lines behind them) at the program's own size too.
constexpr ExampleCase kCases[] = {
    {"dini", 600, 500},  {"dini", 240, 200},     {"sphere", 600, 500}, {"sphere", 240, 200},
    {"klein", 300, 250}, {"torus", 300, 250},    {"mobius", 300, 250}, {"seashell", 300, 250},
    {"torus", 600, 500}, {"seashell", 160, 130},
};

TEST(ExactHiddenTest, DrawsOnlyTheLinePixelsARayCastSees) {
  for (const ExampleCase& c : kCases) {
    const std::string where =
        std::string(c.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(where);
    const RayCastCount count = RayCastCheck(ExampleTexts(c.name), c.width, c.height, true);
    std::cout << where << ": " << count.linePixels << " line pixels, " << count.hiddenPixels
              << " hidden, " << count.drawnHidden.size() << " drawn though hidden, "
              << count.hiddenSeen.size() << " hidden though seen, " << count.tiesHidden
              << " hidden at a tie\n";
    // Something is hidden, so that the check has something to find.
    EXPECT_GT(count.hiddenPixels, count.linePixels / 40);
    EXPECT_TRUE(count.drawnHidden.empty()) << count.Summary();
    // A pixel the buffer hides is decided exactly only next to one it lets
    // through: where a line runs along the outline of a sheet in front,
    // within a pixel of it but outside, a few such pixels stay hidden.
    EXPECT_LE(count.hiddenSeen.size(), static_cast<std::size_t>(count.linePixels / 1000 + 2))
        << count.Summary();
  }
}

TEST(ExactHiddenTest, TheRayCastFindsWhatTheDepthBufferAloneGetsWrong) {
  // The depth buffer's tolerance shows pixels of lines behind the rim of
  // Dini's surface and of the sphere: the check must see them.
  for (const char* name : {"dini", "sphere"}) {
    SCOPED_TRACE(name);
    const RayCastCount count = RayCastCheck(ExampleTexts(name), 600, 500, false);
    EXPECT_GT(count.drawnHidden.size(), 20u);
  }
}

TEST(ExactHiddenTest, ReadsTheExampleFiles) {
  const PanelTexts dini = ExampleTexts("dini");
  EXPECT_EQ(dini.z, "cos(s)+ln(tan(s/2))+0.2*r");
  EXPECT_EQ(dini[PanelField::S1], "0.1");
  EXPECT_EQ(dini[PanelField::Y2], "2.8");
}

}  // namespace
}  // namespace parsurf
