// Scenes of several surfaces in files: the surface file with "surfaces",
// the OBJ file's objects, the SVG file's groups, the legend, and the
// examples of several surfaces written in every format.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>
#include <string>
#include <vector>

#include "io/examples.h"
#include "io/mesh_file.h"
#include "io/picture_writer.h"
#include "io/surface_file.h"
#include "io/vector_file.h"

namespace parsurf {
namespace {

// A file that cannot be opened reads as empty text, with no failure reported here, so the tests
// that compare two files first assert that both were saved.
std::string ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Three surfaces, each with its own texts and look, one hidden, and
// settings of the scene.
Scene ThreeSurfaces() {
  Scene scene = SceneOf(DefaultPanelTexts(), FigureSettings{});
  scene.view[0] = "0.5";
  scene.settings.hidden = true;
  scene.settings.title = "Three";
  scene.surfaces[0].name = "torus";
  scene.surfaces[0].look.stepsR = 12;
  SceneSurface ball;
  ball.name = "ball \"b\"";
  ball.texts = {{"0", "6.2832", "-1.5708", "1.5708"}, "cos(r)*cos(s)", "sin(r)*cos(s)", "sin(s)"};
  ball.look.SetSteps(20);
  ball.look.pen = {0, 0, 255};
  ball.look.front = {1, 2, 3};
  SceneSurface plane;
  plane.texts = {{"0", "1", "0", "1"}, "r", "s", "0"};
  plane.shown = false;
  scene.surfaces.push_back(ball);
  scene.surfaces.push_back(plane);
  return scene;
}

TEST(SceneFile, AThreeSurfaceSceneRoundTrips) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("three.json").toStdString();
  const Scene scene = ThreeSurfaces();
  ASSERT_TRUE(SaveSurfaceScene(path, scene));
  const Result<SurfaceDocument> back = LoadSurfaceDocument(path);
  ASSERT_TRUE(back) << FailureText(back.failure());
  EXPECT_EQ(back->scene.surfaces, scene.surfaces);
  EXPECT_EQ(back->scene.view, scene.view);
  EXPECT_EQ(back->scene.settings.title, "Three");
  EXPECT_TRUE(back->scene.settings.hidden);
  // The windows read the first surface's texts and settings.
  EXPECT_EQ(back->texts.x, DefaultPanelTexts().x);
  EXPECT_EQ(back->texts[PanelField::I1], "0.5");
  EXPECT_EQ(back->settings.surface.StepsR(), 12);
  // A look that differs from its default is written; one that does not is not.
  const std::string text = ReadAll(path);
  // Newline, six spaces and no comma: the match needs the key on a line of its own, inside a
  // surface entry and last in it. The value 12 is the torus's, as the ball has 20 steps.
  EXPECT_NE(text.find("\n      \"stepsR\": 12\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"name\": \"ball \\\"b\\\"\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"shown\": false"), std::string::npos) << text;
  EXPECT_EQ(text.find("\"front\": \"ecb248\""), std::string::npos) << text;
  // Written again, the same bytes.
  const std::string again = dir.filePath("again.json").toStdString();
  ASSERT_TRUE(SaveSurfaceScene(again, back->scene));
  EXPECT_EQ(ReadAll(again), text);
}

TEST(SceneFile, OneSurfaceWithoutANameIsTheFileOfToday) {
  QTemporaryDir dir;
  PanelTexts texts = DefaultPanelTexts();
  texts.x = "r";
  FigureSettings settings;
  settings.surface.SetSteps(60);
  settings.shading = Shading::kSides;
  // The braces copy settings, so its steps and shading have to be set before the loop. The first
  // round has the default settings, the second the changed ones, and both write over the same two
  // files.
  for (const FigureSettings& figure : {FigureSettings{}, settings}) {
    const std::string scene = dir.filePath("scene.json").toStdString();
    const std::string file = dir.filePath("file.json").toStdString();
    ASSERT_TRUE(SaveSurfaceScene(scene, SceneOf(texts, figure)));
    ASSERT_TRUE(SaveSurfaceFile(file, texts, figure));
    EXPECT_EQ(ReadAll(scene), ReadAll(file));
    EXPECT_EQ(ReadAll(scene).find("surfaces"), std::string::npos);
  }
}

// An entry is named by its index from 0, followed by its name in brackets when it has a usable
// one: the second entry, named ball, gives surfaces[1] ("ball"), while a name that is the number 2
// gives surfaces[0] alone. Of two entries with the same name the later one is blamed.
TEST(SceneFile, RefusalsNameTheEntryAndTheKey) {
  const struct {
    const char* surfaces;
    const char* error;  // after "a.json: "
  } cases[] = {
      {"1", "\"surfaces\" must be an array of surfaces, not 1"},
      {"{}", "\"surfaces\" must be an array of surfaces, not {}"},
      {"[]", "\"surfaces\" needs at least one surface"},
      {"[1]", "surfaces[0]: a surface is a JSON object, not 1"},
      {"[{\"x\": \"r\"}, \"b\"]", "surfaces[1]: a surface is a JSON object, not \"b\""},
      {"[{\"name\": \"a\", \"r1\": \"0\"}]",
       "surfaces[0] (\"a\"): a surface needs its expressions: at least one of \"x\", \"y\" and "
       "\"z\""},
      {"[{\"name\": \"a\", \"x\": \"r\"}, {\"name\": \"a\", \"z\": \"s\"}]",
       "surfaces[1] (\"a\"): two surfaces are named \"a\""},
      {"[{\"x\": \"r\"}, {\"name\": \"ball\", \"x\": \"r\", \"stepsR\": 0}]",
       "surfaces[1] (\"ball\"): \"stepsR\" needs a whole number from 1 to 800, not 0"},
      {"[{\"x\": \"r\", \"color\": \"red\"}]",
       "surfaces[0]: \"color\" needs six hexadecimal digits RRGGBB, not \"red\""},
      {"[{\"x\": 1}]", "surfaces[0]: \"x\" must be a text in double quotes"},
      {"[{\"x\": \"r\", \"name\": 2}]", "surfaces[0]: \"name\" must be a text in double quotes"},
      {"[{\"x\": \"r\", \"shown\": \"no\"}]",
       "surfaces[0]: \"shown\" needs true or false, not \"no\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surfaces);
    const std::string bytes = std::string("{\"format\": 2, \"surfaces\": ") + c.surfaces + "}";
    const Result<SurfaceDocument> document = ParseSurfaceDocument(bytes, "a.json");
    ASSERT_FALSE(document);
    EXPECT_EQ(FailureText(document.failure()), std::string("a.json: ") + c.error);
  }
  std::string many = "[";
  // Seventeen entries, one more than the limit, each with the expression an entry needs, so that
  // the count is what is refused.
  for (int i = 0; i < 17; ++i) many += std::string(i ? ", " : "") + "{\"x\": \"r\"}";
  const Result<SurfaceDocument> seventeen =
      ParseSurfaceDocument("{\"format\": 2, \"surfaces\": " + many + "]}", "a.json");
  ASSERT_FALSE(seventeen);
  EXPECT_EQ(FailureText(seventeen.failure()),
            "a.json: \"surfaces\" holds at most 16 surfaces, not 17");
  // A format-1 file knows no surfaces: the key is an unknown one.
  const Result<SurfaceDocument> old =
      ParseSurfaceDocument("{\"format\": 1, \"surfaces\": 1}", "a.json");
  // The value 1 is what the first case refuses under format 2. Here the file loads, and its one
  // surface comes from the defaults, as no expression is given.
  ASSERT_TRUE(old);
  EXPECT_EQ(old->scene.surfaces.size(), 1u);
}

TEST(SceneObj, OneObjectPerSurfaceNumberedOnAcrossTheFile) {
  const std::vector<Point3D> four = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  const PointGrid a{2, 2, four, {}};
  const PointGrid b{2, 2, four, {}};
  // The second name tries what would break an "o" line: the newline is expected to become a space,
  // and the control character and the space at the end to be gone. The objects hold pointers, so
  // both grids must outlive the list.
  const std::vector<MeshObject> objects = {{"torus", &a}, {"two\nlines\x01 ", &b}};
  // Vertex numbers run on across objects. The second grid has the same points, but the first used
  // up the numbers 1 to 4, so its face 1 3 4 2 becomes 5 7 8 6.
  EXPECT_EQ(EncodeObjObjects(objects),
            "# parsurf: 2 parametric surfaces\n"
            "o torus\n# 2 x 2 points (r by s)\n"
            "v 0 0 0\nv 0 1 0\nv 1 0 0\nv 1 1 0\nf 1 3 4 2\n"
            "o two lines\n# 2 x 2 points (r by s)\n"
            "v 0 0 0\nv 0 1 0\nv 1 0 0\nv 1 1 0\nf 5 7 8 6\n");
  // Two rows of three need six points and there are four. One incomplete grid empties the whole
  // text, although the object before it is complete.
  const PointGrid incomplete{2, 3, four, {}};
  EXPECT_EQ(EncodeObjObjects(std::vector<MeshObject>{{"a", &a}, {"b", &incomplete}}), "");
}

// The SVG's groups: each group's id, class and title, and the paths in it.
struct Group {
  std::string id;
  std::string cls;
  std::string title;
  int paths = 0;
  int polygons = 0;
};

// A stack of the open groups credits an element to the innermost one with a class. On malformed
// XML error is set, otherwise it is left as it was, so a caller passes an empty string and can
// check that it stays empty.
std::vector<Group> GroupsOf(const QByteArray& svg, std::string& error) {
  std::vector<Group> groups;
  QXmlStreamReader xml(svg);
  std::vector<int> open;  // of each <g>, its index in groups or -1
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement && xml.name() == u"g") {
      const QString cls = xml.attributes().value("class").toString();
      if (cls.isEmpty()) {
        // A group without a class gets no entry but still goes on the stack, with the index of the
        // group around it or -1. Its contents then count for that group, and the pop at its end
        // has something to remove.
        open.push_back(open.empty() ? -1 : open.back());
        continue;
      }
      Group& group = groups.emplace_back();
      group.id = xml.attributes().value("id").toString().toStdString();
      group.cls = cls.toStdString();
      // The stack holds an index and not the reference, since the next emplace_back may move the
      // vector's elements.
      open.push_back(static_cast<int>(groups.size()) - 1);
    } else if (token == QXmlStreamReader::EndElement && xml.name() == u"g") {
      open.pop_back();
    } else if (token == QXmlStreamReader::StartElement && !open.empty() && open.back() >= 0) {
      Group& group = groups[static_cast<std::size_t>(open.back())];
      // readElementText reads on to the end tag of the title and turns entities back into
      // characters, so an escaped name is compared as plain text.
      if (xml.name() == u"title") group.title = xml.readElementText().toStdString();
      if (xml.name() == u"path") ++group.paths;
      if (xml.name() == u"polygon" || xml.name() == u"polyline") ++group.polygons;
    }
  }
  if (xml.hasError()) error = xml.errorString().toStdString();
  return groups;
}

VectorPicture TwoSurfacePicture() {
  VectorPicture picture;
  // Each curve is a list of pieces, each piece a list of points. By the indices below, the first
  // and third curves are surface 0's and the second is surface 1's, hence 2 paths and 1 in the
  // group test.
  picture.curves = {{{{0, 0}, {10, 10}}}, {{{1, 2}, {3, 4}}}, {{{5, 5}, {9, 1}}}};
  picture.curveSurfaces = {0, 1, 0};
  const VectorTriangle t{{{{1, 1}, {5, 1}, {1, 5}}}, {200, 100, 0}};
  picture.fills = {t, t, t};
  picture.fillSurfaces = {0, 1, 1};
  picture.surfaceNames = {"torus", "a <b> & c"};
  picture.surfacePens = {{255, 0, 0}, {0, 0, 255}};
  return picture;
}

TEST(SceneSvg, EachSurfaceIsAGroupWithItsName) {
  std::string error;
  const std::vector<Group> groups =
      GroupsOf(EncodeVector(TwoSurfacePicture(), VectorFormat::kSvg), error);
  EXPECT_EQ(error, "");
  // Two runs of fills (surface 1, then 2), then each surface's lines.
  ASSERT_EQ(groups.size(), 4u);
  // Indices count from 0 and the names in the file from 1, so surface 0 is surface-1. A run of
  // fills is looked up by class, as a surface may have several runs while an id may occur once in
  // a document.
  EXPECT_EQ(groups[0].cls, "surface-1");
  EXPECT_EQ(groups[1].cls, "surface-2");
  EXPECT_EQ(groups[2].id, "surface-1");
  EXPECT_EQ(groups[2].title, "torus");
  EXPECT_EQ(groups[2].paths, 2);
  EXPECT_EQ(groups[3].id, "surface-2");
  EXPECT_EQ(groups[3].title, "a <b> & c");
  EXPECT_EQ(groups[3].paths, 1);
  EXPECT_EQ(groups[0].paths + groups[0].polygons + groups[1].paths + groups[1].polygons, 3);
  // A PDF has no groups, but is written.
  EXPECT_EQ(EncodePdf(TwoSurfacePicture()).rfind("%PDF-", 0), 0u);
}

TEST(SceneSvg, APictureOfOneSurfaceWithoutANameHasNoGroup) {
  VectorPicture picture = TwoSurfacePicture();
  picture.surfaceNames.clear();
  const QByteArray plain = EncodeVector(picture, VectorFormat::kSvg);
  // The first encoding had the indices and pens but no names. Taking those away as well must
  // change nothing.
  picture.curveSurfaces.clear();
  picture.fillSurfaces.clear();
  picture.surfacePens.clear();
  EXPECT_EQ(EncodeVector(picture, VectorFormat::kSvg), plain);
  std::string error;
  EXPECT_TRUE(GroupsOf(plain, error).empty());
  EXPECT_EQ(plain.indexOf("-7777.5"), -1);
}

// Whether the picture's top right corner (100 x 40 pixels) holds anything
// but the background.
bool CornerInked(const std::string& path) {
  const QImage image(QString::fromStdString(path));
  // A picture that cannot be loaded counts as bare, so the caller asserts the write before it
  // asks.
  if (image.isNull()) return false;
  for (int y = 0; y < 40; ++y) {
    // The picture has to be at least 100 pixels wide and 40 high for these coordinates to lie
    // inside it. A pixel that is not exactly opaque white counts as ink.
    for (int x = image.width() - 100; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    }
  }
  return false;
}

TEST(SceneLegend, DrawnInTheCornerOnlyWhenAskedFor) {
  QTemporaryDir dir;
  for (const bool legend : {false, true}) {
    SCOPED_TRACE(legend);
    Result<SurfaceDocument> example = LoadExampleDocument("helicoid-axis");
    ASSERT_TRUE(example);
    PictureJob job;
    job.scene = example->scene;
    job.scene.settings.legend = legend;
    job.path = dir.filePath("legend.png").toStdString();
    const PictureResult written = WritePictureFile(job);
    ASSERT_TRUE(written.write) << FailureText(written.write.failure());
    // Both rounds are needed: the one without a legend shows that the drawing leaves this corner
    // bare, so ink in the other round must be the legend's.
    EXPECT_EQ(CornerInked(job.path), legend);
  }
}

TEST(SceneExamples, EachWritesEveryFormatWithoutAMessage) {
  QTemporaryDir dir;
  for (const char* name : {"sphere-in-torus", "steinmetz", "helicoid-axis"}) {
    Result<SurfaceDocument> example = LoadExampleDocument(name);
    ASSERT_TRUE(example) << FailureText(example.failure());
    // Ends the test before surfaces[1] is read below if an example has fewer than two surfaces.
    ASSERT_EQ(example->scene.surfaces.size(), 2u);
    for (const OutputFormat format : {OutputFormat::kPng, OutputFormat::kPpm, OutputFormat::kSvg,
                                      OutputFormat::kPdf, OutputFormat::kObj}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(static_cast<int>(format)));
      PictureJob job;
      job.scene = example->scene;
      job.scene.settings.legend = true;
      job.format = format;
      // The name has no extension, so the job's format has to decide what is written. Each format
      // writes over the file before it.
      job.path = dir.filePath("example").toStdString();
      const PictureResult written = WritePictureFile(job);
      EXPECT_EQ(written.run.outcome, RunOutcome::kComplete) << written.run.message;
      EXPECT_TRUE(written.write);
      const std::string bytes = ReadAll(job.path);
      if (format == OutputFormat::kObj) {
        EXPECT_NE(bytes.find("\no " + example->scene.surfaces[1].name + "\n"), std::string::npos);
      }
      if (format == OutputFormat::kSvg) {
        std::string error;
        const std::vector<Group> groups = GroupsOf(QByteArray::fromStdString(bytes), error);
        EXPECT_EQ(error, "");
        EXPECT_FALSE(groups.empty());
      }
    }
  }
}

}  // namespace
}  // namespace parsurf
