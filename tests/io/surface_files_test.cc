// Surface files, the built-in examples, and the mesh and vector writers
// read back.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdint>
#include <string>
#include <vector>

#include "io/examples.h"
#include "io/mesh_file.h"
#include "io/surface_file.h"
#include "io/vector_file.h"
#include "plot/quiet_host.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "tests/support/whole_run.h"

namespace parsurf {
namespace {

// The framework builds a new fixture for each test, so every test starts with an empty folder of
// its own, which QTemporaryDir deletes at the end.
class SurfaceFiles : public testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  // ASSERT_TRUE needs a void function and leaves just this helper, not the test that calls it. The
  // file is closed, and its bytes flushed, when the local QFile goes out of scope, before a test
  // loads it.
  void Write(const std::string& path, const QByteArray& bytes) const {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir dir_;
};

TEST_F(SurfaceFiles, EveryTextRoundTripsExactlyAsTyped) {
  PanelTexts texts = DefaultPanelTexts();
  texts.x = "sin(r)*\"quoted\\\"";
  texts.y = " spaces and tabs\t";
  // An empty text must be written out as such: a missing key would come back as the default z.
  texts.z = "";
  texts[NumericField::R2] = "6,28";
  texts[NumericField::I1] = " -.6";
  texts[NumericField::Y2] = "Žluťoučký";
  const std::string path = Path("surface.json");
  ASSERT_TRUE(SaveSurfaceFile(path, texts));
  const Result<PanelTexts> back = LoadSurfaceFile(path);
  ASSERT_TRUE(back) << FailureText(back.failure());
  EXPECT_EQ(back->numeric, texts.numeric);
  EXPECT_EQ(back->x, texts.x);
  EXPECT_EQ(back->y, texts.y);
  EXPECT_EQ(back->z, texts.z);
}

// The surface, its bounds, then the view, one key a line: a file to read and
// to compare.
TEST(SurfaceDocumentText, WritesTheDefaultsKeyByKeyInAFixedOrder) {
  // Apart from the name nothing is set, so the text has the default panel texts and no key for a
  // setting.
  SurfaceDocument document;
  document.name = "torus";
  EXPECT_EQ(SurfaceDocumentText(document),
            "{\n  \"format\": 1,\n  \"name\": \"torus\",\n"
            "  \"x\": \"sin(r)*(4+2*cos(s))\",\n  \"y\": \"cos(r)*(4+2*cos(s))\",\n"
            "  \"z\": \"2*sin(s)\",\n  \"r1\": \"0\",\n  \"r2\": \"6.28\",\n"
            "  \"s1\": \"3.14\",\n  \"s2\": \"6.28\",\n  \"i1\": \"-0.6\",\n"
            "  \"i2\": \"-0.6\",\n  \"j1\": \"1\",\n  \"j2\": \"0\",\n  \"k1\": \"0\",\n"
            "  \"k2\": \"1\",\n  \"x1\": \"-8\",\n  \"x2\": \"8\",\n  \"y1\": \"-5\",\n"
            "  \"y2\": \"5\"\n}\n");
}

TEST_F(SurfaceFiles, UnknownKeysAreIgnoredAndMissingOnesKeepTheDefaults) {
  const std::string path = Path("partial.json");
  Write(path, R"({"format": 1, "x": "r", "colour": "blue", "nested": {"a": [1]}})");
  const Result<PanelTexts> texts = LoadSurfaceFile(path);
  ASSERT_TRUE(texts) << FailureText(texts.failure());
  PanelTexts expected = DefaultPanelTexts();
  expected.x = "r";
  EXPECT_EQ(texts->x, expected.x);
  EXPECT_EQ(texts->y, expected.y);
  EXPECT_EQ(texts->numeric, expected.numeric);
}

TEST_F(SurfaceFiles, AnInvalidFileNamesTheFileAndTheLine) {
  const struct {
    const char* bytes;
    const char* error;  // after "<path>: "
  } cases[] = {
      {"{\n  \"x\": \"r\",\n  \"y\": s\n}\n", "line 3: "},
      {"{\n  \"x\": \"r\"\n  \"y\": \"s\"\n}\n", "line 3: "},
      {"", "line 1: "},
      {"[\"x\"]", "line 1: a surface file is one JSON object"},
      {"{\"format\": 3}", "format 3 is not one this program reads (it reads formats 1 and 2)"},
      {"{\"format\": 2147483648}",
       "format 2147483648 is not one this program reads (it reads formats 1 and 2)"},
      {"{\"format\": -4294967297}",
       "format -4294967297 is not one this program reads (it reads formats 1 and 2)"},
      {"{\"format\": 0}", "format 0 is not one this program reads (it reads formats 1 and 2)"},
      {"{\"format\": 1.5}", "\"format\" must be a whole number"},
      {"{\"format\": \"1\"}", "\"format\" must be a whole number"},
      {"{\"r1\": 0}", "\"r1\" must be a text in double quotes"},
  };
  const std::string path = Path("bad.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Write(path, c.bytes);
    const Result<PanelTexts> texts = LoadSurfaceFile(path);
    ASSERT_FALSE(texts);
    EXPECT_EQ(texts.failure().subject, path);
    const std::string error = FailureText(texts.failure());
    // rfind from position 0 matches at the start or nowhere, so each case fixes the beginning of
    // the message and leaves open the parser's wording after the line number.
    EXPECT_EQ(error.rfind(path + ": " + c.error, 0), 0u) << error;
  }
}

TEST_F(SurfaceFiles, AFileThatCannotBeReadGivesTheSystemsReason) {
  const Result<PanelTexts> missing = LoadSurfaceFile(Path("missing.json"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure().kind, FailureKind::kFile);
  EXPECT_EQ(missing.failure().subject, Path("missing.json"));
  // The wording depends on the system, so the test asks just for a reason that is not empty.
  EXPECT_FALSE(missing.failure().reason.empty());
  const Result<PanelTexts> folder = LoadSurfaceFile(dir_.path().toStdString());
  ASSERT_FALSE(folder);
  EXPECT_FALSE(folder.failure().reason.empty());
}

TEST_F(SurfaceFiles, SaveRefusesATextThatWouldNotReadBack) {
  PanelTexts texts = DefaultPanelTexts();
  // The byte FF occurs in no UTF-8 text. The refusal must leave no file behind, which the last
  // check confirms.
  texts.x = "\xff";
  const Status saved = SaveSurfaceFile(Path("latin1.json"), texts);
  ASSERT_FALSE(saved);
  EXPECT_EQ(FailureText(saved.failure()), Path("latin1.json") + ": the text of x is not UTF-8");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("latin1.json"))));
}

TEST(Examples, EachLoadsAndDrawsWithoutAMessage) {
  const std::vector<Example> examples = ListExamples();
  ASSERT_GE(examples.size(), 12u);
  EXPECT_EQ(examples.front().name, "torus");
  for (const Example& example : examples) {
    SCOPED_TRACE(example.name);
    EXPECT_FALSE(example.description.empty());
    const Result<PanelTexts> texts = LoadExample(example.name);
    ASSERT_TRUE(texts) << FailureText(texts.failure());
    Canvas canvas;
    SetupCanvas(canvas, 600, 500);
    // Canvas and view state are new for each example, so none is drawn with what the one before
    // left behind.
    ViewState state;
    QuietPlotHost host;
    const RunResult result = RunSurfacePlot(state, canvas, *texts, host);
    EXPECT_EQ(result.outcome, RunOutcome::kComplete) << result.message;
  }
  // Names are matched without regard to case, and the torus has the same texts as the panel's
  // defaults.
  const Result<PanelTexts> torus = LoadExample("TORUS");
  ASSERT_TRUE(torus);
  EXPECT_EQ(torus->numeric, DefaultPanelTexts().numeric);
  EXPECT_EQ(torus->x, DefaultPanelTexts().x);
  const Result<PanelTexts> teapot = LoadExample("teapot");
  ASSERT_FALSE(teapot);
  EXPECT_EQ(teapot.failure().subject, "teapot");
  const std::string error = FailureText(teapot.failure());
  EXPECT_NE(error.find("the examples are torus sphere"), std::string::npos) << error;
}

TEST(MeshFile, OneVertexPerPointAndOneQuadPerCell) {
  std::vector<Point3D> points;
  for (int i = 0; i < 3; ++i) {
    // Rows are appended one after another, so point (i, j) is vertex 4i + j + 1. The cell at (i,
    // j) takes that vertex v, then v + 4 in the next row, v + 5 and v + 1: for (1, 2) that is 7,
    // 11, 12, 8.
    for (int j = 0; j < 4; ++j) points.push_back({double(i), double(j), 0.5});
  }
  const std::string obj = EncodeObj(PointGrid{3, 4, points, {}});
  EXPECT_NE(obj.find("\nv 0 0 0.5\nv 0 1 0.5\n"), std::string::npos);
  // Rows of four: the first cell is (1, 5, 6, 2), the last (7, 11, 12, 8).
  EXPECT_NE(obj.find("\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 5 9 10 6\n"), std::string::npos);
  // The last face line is 12 characters long with its newline, so this also shows that nothing
  // follows it.
  EXPECT_EQ(obj.substr(obj.size() - 12), "f 7 11 12 8\n");
  const auto refusal = [](const PointGrid& grid) {
    const Status usable = CheckMesh(grid, "a.obj");
    return usable ? std::string() : FailureText(usable.failure());
  };
  // Three rows of five need 15 points and there are 12.
  EXPECT_EQ(refusal(PointGrid{3, 5, points, {}}), "a.obj: the mesh is incomplete");
  // One infinite coordinate is enough for a refusal. The grid is built anew from the changed
  // points.
  points[4].Y = std::numeric_limits<double>::infinity();
  EXPECT_EQ(refusal(PointGrid{3, 4, points, {}}), "a.obj: a point of the mesh is not finite");
}

TEST(MeshFile, PointsLeftOutHaveNoVertexAndTheirCellsNoFace) {
  // 3 rows of 3, the centre left out: 8 vertices numbered on without it, and
  // no face, since every cell touches the centre; then a corner left out.
  std::vector<Point3D> points;
  // The x coordinate is the point's index, so a vertex line tells which point it came from.
  for (int i = 0; i < 9; ++i) points.push_back({double(i), 0, 0});
  PointGrid grid{3, 3, points, std::vector<std::uint8_t>(9, 0)};
  // Gaps holds one byte per point in the same row order: index 4 is row 1, column 1.
  grid.Gaps[4] = 1;
  std::string obj = EncodeObj(grid);
  EXPECT_EQ(obj.find("\nv 4 0 0\n"), std::string::npos);
  EXPECT_NE(obj.find("\nv 3 0 0\nv 5 0 0\n"), std::string::npos);
  EXPECT_EQ(obj.find("\nf "), std::string::npos);
  grid.Gaps[4] = 0;
  // Without point 0 the vertex number equals the point's index. The cell at the corner is lost;
  // the next has the points 1, 4, 5, 2 and so the face 1 4 5 2.
  grid.Gaps[0] = 1;
  obj = EncodeObj(grid);
  // Points 1 .. 8 are the vertices 1 .. 8; three cells remain.
  EXPECT_EQ(obj.substr(obj.find("\nf ") + 1), "f 1 4 5 2\nf 3 6 7 4\nf 4 7 8 5\n");
}

TEST(VectorFile, SvgHasOnePathPerCurveWithPieces) {
  VectorPicture picture;
  // Three curves give two paths: the pieces of the first share one path, and the empty curve gets
  // none.
  picture.curves = {{{{0, 0}, {10, 10}}, {{20, 20}, {30, 5}, {40, 0}}},  // two pieces
                    {},                                                  // nothing drawn
                    {{{1, 2}, {3, 4}}}};
  const std::string svg = EncodeSvg(picture);
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  int paths = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"path") {
      ++paths;
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(paths, 2);  // the background is a rect
  EXPECT_EQ(EncodePdf(picture).rfind("%PDF-", 0), 0u);
  picture.lineWidth = 0;
  // A picture that cannot be stroked is refused: no bytes to write.
  EXPECT_TRUE(EncodeVector(picture, VectorFormat::kSvg).isEmpty());
  EXPECT_TRUE(EncodeVector(picture, VectorFormat::kPdf).isEmpty());
}

}  // namespace
}  // namespace parsurf
