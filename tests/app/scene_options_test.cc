// The scene a command line gives: which surface each option lands in, the
// rule for --surface beside a file, and the usage errors that name the
// surface.
#include "app/scene_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/option_table.h"

namespace parsurf {
namespace {

// The request render reads from the arguments (after the command's name),
// or the failure's text.
struct Read {
  ViewRequest view;
  std::string error;
};

Read ReadRender(std::vector<std::string> args) {
  args.insert(args.end(), {"--output", "a.png"});
  Read read;
  const ParseOutcome outcome = ParseArguments(args, *CommandNamed("render"));
  if (!outcome.usage) {
    read.error = FailureText(outcome.usage.failure());
    return read;
  }
  Status status = ReadSceneTexts(outcome.parsed, read.view);
  if (status)
    status = ReadSceneSettings(outcome.parsed, kViewTakes | kEveryOtherTakes, 0, read.view);
  if (status) {
    status =
        ReadSceneSettings(outcome.parsed, kRenderTakes, kViewTakes | kEveryOtherTakes, read.view);
  }
  if (!status) read.error = FailureText(status.failure());
  return read;
}

// One surface as the test sees it: "name x steps-r steps-s color".
std::string Shown(const Scene& scene, std::size_t i) {
  const SceneSurface& surface = scene.surfaces[i];
  const Color pen = surface.look.pen;
  return surface.name + ' ' + surface.texts.x + ' ' + std::to_string(surface.look.StepsR()) + ' ' +
         std::to_string(surface.look.StepsS()) + ' ' + std::to_string(pen.red) + ',' +
         std::to_string(pen.green) + ',' + std::to_string(pen.blue);
}

TEST(SceneOptions, EachOptionLandsInItsSurface) {
  const std::string torus = "sin(r)*(4+2*cos(s))";
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> surfaces;
  } cases[] = {
      // Today's command lines: one surface without a name.
      {{}, {" " + torus + " 40 40 255,0,0"}},
      {{"--x", "r", "--steps", "7", "--color", "0000ff"}, {" r 7 7 0,0,255"}},
      // A first --surface with nothing before it names the first surface.
      {{"--surface", "a", "--x", "r", "--surface", "b", "--x", "s", "--steps-r", "3"},
       {"a r 40 40 255,0,0", "b s 3 40 255,0,0"}},
      // ... and keeps the panel's texts when its options give none.
      {{"--surface", "torus", "--steps", "30", "--surface", "b", "--x", "s"},
       {"torus " + torus + " 30 30 255,0,0", "b s 40 40 255,0,0"}},
      // The options before the first --surface are the first surface's; the
      // view and the scene's settings are the scene's wherever they stand.
      {{"--x", "r", "--steps", "5", "--surface", "b", "--x", "s", "--color", "00ff00", "--size",
        "300x200", "--steps-s", "9"},
       {" r 5 5 255,0,0", "b s 40 9 0,255,0"}},
      {{"--steps", "5", "--surface", "b", "--z", "1", "--steps", "6"},
       {" " + torus + " 5 5 255,0,0", "b " + torus + " 6 6 255,0,0"}},
      // Within a surface's part, a later use replaces an earlier one.
      {{"--surface", "a", "--x", "r", "--x", "2*r"}, {"a 2*r 40 40 255,0,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Read read = ReadRender(c.args);
    ASSERT_EQ(read.error, "");
    const Scene& scene = read.view.scene;
    ASSERT_EQ(scene.surfaces.size(), c.surfaces.size());
    for (std::size_t i = 0; i < c.surfaces.size(); ++i) EXPECT_EQ(Shown(scene, i), c.surfaces[i]);
  }
  const Read sized = ReadRender({"--surface", "a", "--x", "r", "--size", "300x200", "--i", "1", "0",
                                 "--surface", "b", "--x", "s", "--hidden"});
  EXPECT_EQ(sized.view.scene.settings.size, (PictureSize{300, 200}));
  EXPECT_TRUE(sized.view.scene.settings.hidden);
  EXPECT_EQ(sized.view.scene.view[0], "1");
  // Each surface knows which of its texts an option set, for its messages.
  EXPECT_TRUE(sized.view.setByOption.at(1)[IndexOf(PanelField::X)]);
  EXPECT_FALSE(sized.view.setByOption.at(1)[IndexOf(PanelField::R1)]);
  EXPECT_TRUE(sized.view.setByOption.at(1)[IndexOf(PanelField::I1)]);
}

TEST(SceneOptions, SurfaceNamesASurfaceOfTheExampleOrAddsOne) {
  const Read edited = ReadRender({"--example", "steinmetz", "--steps", "4", "--surface", "along y",
                                  "--color", "0000ff", "--surface", "third", "--x", "r"});
  ASSERT_EQ(edited.error, "");
  const Scene& scene = edited.view.scene;
  ASSERT_EQ(scene.surfaces.size(), 3u);
  EXPECT_EQ(Shown(scene, 0), "along x s 4 4 122,31,31");
  EXPECT_EQ(Shown(scene, 1), "along y cos(r) 36 18 0,0,255");
  EXPECT_EQ(Shown(scene, 2), "third r 40 40 255,0,0");
  // The example's settings come with it.
  EXPECT_EQ(scene.settings.shading, Shading::kSides);
  // Beside an example, the first --surface adds a surface.
  const Read added = ReadRender({"--example", "torus", "--surface", "b", "--x", "r"});
  ASSERT_EQ(added.error, "");
  EXPECT_EQ(added.view.scene.surfaces.size(), 2u);
}

TEST(SceneOptions, RefusalsNameTheSurfaceAndTheKey) {
  std::vector<std::string> sixteen;
  for (int i = 1; i <= 16; ++i) {
    sixteen.insert(sixteen.end(), {"--surface", "s" + std::to_string(i), "--x", "r"});
  }
  std::vector<std::string> seventeen = sixteen;
  seventeen.insert(seventeen.end(), {"--surface", "q", "--x", "r"});
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--surface", "a", "--x", "r", "--surface", "b", "--x", "s", "--steps-r", "0"},
       "surface 'b': --steps-r needs a whole number from 1 to 800, not '0'"},
      {{"--surface", "b", "--x", "r", "--color", "red"},
       "surface 'b': --color needs six hexadecimal digits RRGGBB, not 'red'"},
      {{"--surface", "", "--x", "r"}, "--surface needs a name"},
      {{"--surface", "a", "--x", "r", "--surface", "a", "--x", "s"}, "--surface a is given twice"},
      {{"--x", "r", "--surface", "b", "--steps", "3"},
       "surface 'b': a new surface needs its expressions: give at least one of --x, --y and --z "
       "after --surface b"},
      {seventeen, "surface 'q': a scene holds at most 16 surfaces"},
      {{"--surface"}, "--surface takes 1 value (NAME), 0 given"},
      // The first surface's options keep the words they have always had.
      {{"--steps-r", "0", "--surface", "b", "--x", "r"},
       "--steps-r needs a whole number from 1 to 800, not '0'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(ReadRender(c.args).error, c.error);
  }
  EXPECT_EQ(ReadRender(sixteen).error, "");
  EXPECT_EQ(ReadRender(sixteen).view.scene.surfaces.size(), 16u);
}

}  // namespace
}  // namespace parsurf
