// Save picture in every format: the view window writes what the name says
// (.png, .ppm, .svg, .pdf, .obj), with the picture's texts, surface style,
// size and options, and the file equals what `parsurf render` writes for
// them; a name without an extension takes the dialog's filter; any other
// extension gives a box that names the formats and writes nothing; a file
// that cannot be written gives the box that names it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "io/picture_writer.h"
#include "plot/line_width.h"
#include "plot/surface_style.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "ui/run_windows.h"
#include "ui/settings_window.h"
#include "window_test_support.h"

namespace parsurf {
namespace {

using namespace testing_windows;

const QString kAllFiles = QStringLiteral("All files (*)");

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The streams of a PDF file, each inflated where it is compressed. Qt
// writes the fonts in an order that changes from one process to the next,
// and the date: the page's content (the first stream) and the set of all
// streams are what must agree.
std::vector<QByteArray> PdfStreams(const QByteArray& pdf) {
  std::vector<QByteArray> streams;
  qsizetype at = 0;
  while ((at = pdf.indexOf("stream\n", at)) >= 0) {
    if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
      at += 7;
      continue;
    }
    const qsizetype start = at + 7;
    const qsizetype end = pdf.indexOf("endstream", start);
    if (end < 0) break;
    const QByteArray raw = pdf.mid(start, end - start);
    const qsizetype object = pdf.lastIndexOf(" obj", at);
    if (pdf.mid(object, at - object).contains("/FlateDecode")) {
      // qUncompress wants the size first; it grows its buffer past that.
      QByteArray sized(4, '\0');
      const auto hint = static_cast<quint32>(raw.size() * 4);
      for (int i = 0; i < 4; ++i) sized[i] = static_cast<char>((hint >> (24 - 8 * i)) & 0xff);
      streams.push_back(qUncompress(sized + raw));
    } else {
      streams.push_back(raw);
    }
    at = end + 9;
  }
  return streams;
}

void ExpectSameFile(const QString& saved, const QString& rendered) {
  const QByteArray a = ReadAll(saved);
  const QByteArray b = ReadAll(rendered);
  ASSERT_FALSE(a.isEmpty()) << saved.toStdString();
  ASSERT_FALSE(b.isEmpty()) << rendered.toStdString();
  if (!saved.endsWith(QStringLiteral(".pdf"))) {
    EXPECT_TRUE(a == b) << saved.toStdString() << " differs from " << rendered.toStdString();
    return;
  }
  std::vector<QByteArray> sa = PdfStreams(a);
  std::vector<QByteArray> sb = PdfStreams(b);
  ASSERT_FALSE(sa.empty());
  ASSERT_FALSE(sb.empty());
  EXPECT_TRUE(sa.front().contains(" cm\n")) << "the page's content was not read";
  EXPECT_TRUE(sa.front() == sb.front()) << "the page's content differs";
  std::sort(sa.begin(), sa.end());
  std::sort(sb.begin(), sb.end());
  EXPECT_TRUE(sa == sb) << "the streams differ";
}

// `parsurf render` with these arguments; its exit status.
int Render(const QStringList& arguments) {
  QProcess render;
  render.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  render.start(QStringLiteral(PARSURF_PROGRAM), QStringList{QStringLiteral("render")} + arguments);
  if (!render.waitForFinished(60000)) return -1;
  return render.exitCode();
}

// `parsurf save` with these arguments; its exit status.
int SaveFigure(const QStringList& arguments) {
  QProcess save;
  save.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  save.start(QStringLiteral(PARSURF_PROGRAM), QStringList{QStringLiteral("save")} + arguments);
  if (!save.waitForFinished(60000)) return -1;
  return save.exitCode();
}

// The rows of the canvas that differ from the PNG file's.
int RowsDiffering(const Canvas& canvas, const QString& png) {
  const QImage image = QImage(png).convertToFormat(QImage::Format_BGR888);
  if (image.size() != QSize(canvas.Width(), canvas.Height())) return -1;
  int rows = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    rows += std::memcmp(image.constScanLine(y), canvas.Row(y), 3 * canvas.Width()) != 0;
  }
  return rows;
}

class SavePictureTest : public PanelTest {
 protected:
  void SetUp() override {
    // Each test starts from no kept choices, also when the tests share a
    // process.
    QSettings().clear();
    PanelTest::SetUp();
    ASSERT_TRUE(directory_.isValid());
  }
  QString PathOf(const QString& name) const { return directory_.filePath(name); }
  // Save picture... with the dialog's answer, then the event loop until a
  // save drawn again for the file has ended (its box closed).
  void SaveAndWait(const QString& path, const QString& filter = kAllFiles) {
    QEventLoop loop;
    QObject::connect(&Panel(), &TControl_Panel::pictureSaveEnded, &loop, &QEventLoop::quit);
    View().SavePictureNamed(path, filter);
    if (!Panel().PictureSaveInProgress()) return;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(Panel().PictureSaveInProgress());
  }
  void StartAndWait() {
    Panel().Plocha();
    ASSERT_TRUE(WaitForRunEnd(Panel()));
  }

  QTemporaryDir directory_;
};

TEST_F(SavePictureTest, EveryFormatEqualsWhatRenderWrites) {
  const struct {
    const char* name;
    const char* example;  // none: the panel's defaults
    SurfaceStyle style;
    bool smooth;
    int axes;  // the "Axes" submenu's item: 0 none, 1 box, 2 triad
    int steps;
    int width;
    int height;
    QStringList options;  // render's for the same picture
  } cases[] = {
      {"wire at the panel's defaults", nullptr, SurfaceStyle::kWire, false, 0, 40, 600, 500, {}},
      {"hidden lines, smooth, box, resized",
       "klein",
       SurfaceStyle::kHiddenLines,
       true,
       1,
       24,
       420,
       330,
       {"--example", "klein", "--hidden", "--antialias", "--axes", "box", "--steps", "24", "--size",
        "420x330"}},
      {"shaded by side, triad",
       "mobius",
       SurfaceStyle::kShadedSides,
       false,
       2,
       30,
       500,
       400,
       {"--example", "mobius", "--shade", "sides", "--axes", "triad", "--steps", "30", "--size",
        "500x400"}},
      {"shaded by height, smooth, with its colour bar",
       "sphere",
       SurfaceStyle::kShadedHeight,
       true,
       1,
       20,
       600,
       500,
       {"--example", "sphere", "--shade", "height", "--antialias", "--axes", "box", "--steps",
        "20"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.example != nullptr) {
      ASSERT_TRUE(Panel().OpenExample(QString::fromLatin1(c.example)));
    }
    Panel().SetSurfaceStyle(c.style);
    Panel().SetSmoothLines(c.smooth);
    View().AxesActions()[static_cast<std::size_t>(c.axes)]->trigger();
    Panel().SetGridSteps(c.steps);
    View().resize(c.width, c.height);
    QApplication::processEvents();
    StartAndWait();
    ASSERT_EQ(View().Picture().Width(), c.width);
    for (const char* extension : {".png", ".ppm", ".svg", ".pdf", ".obj"}) {
      SCOPED_TRACE(extension);
      const QString saved = PathOf(QStringLiteral("saved") + QLatin1String(extension));
      const QString rendered = PathOf(QStringLiteral("rendered") + QLatin1String(extension));
      SaveAndWait(saved);
      ASSERT_EQ(Render(c.options + QStringList{QStringLiteral("--output"), rendered}), 0);
      ExpectSameFile(saved, rendered);
    }
  }
  EXPECT_TRUE(boxes_.Seen().empty());
}

// A figure with smooth lines 2.5 pixels wide, opened: the view draws them
// that wide, Save picture writes what render writes from the same file, and
// the Settings window shows the width and changes it.
TEST_F(SavePictureTest, TheFiguresLineWidthIsDrawnAndSaved) {
  const QString figure = PathOf(QStringLiteral("wide.json"));
  ASSERT_EQ(
      SaveFigure({"--example",    "mobius",   "--steps",     "30",           "--shade", "sides",
                  "--axes",       "box",      "--title",     "Wide",         "--color", "0000ff",
                  "--background", "ffffe0",   "--antialias", "--line-width", "2.5",     "--size",
                  "500x400",      "--output", figure}),
      0);
  ASSERT_TRUE(Panel().OpenSurface(figure));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  ASSERT_EQ(View().Picture().Width(), 500);
  ASSERT_EQ(View().Picture().Height(), 400);
  const auto expectSaved = [this](const QStringList& options) {
    for (const char* extension : {".png", ".svg", ".pdf"}) {
      SCOPED_TRACE(extension);
      const QString saved = PathOf(QStringLiteral("saved") + QLatin1String(extension));
      const QString rendered = PathOf(QStringLiteral("rendered") + QLatin1String(extension));
      SaveAndWait(saved);
      ASSERT_EQ(Render(options + QStringList{QStringLiteral("--output"), rendered}), 0);
      ExpectSameFile(saved, rendered);
    }
    EXPECT_EQ(RowsDiffering(View().Picture(), PathOf(QStringLiteral("rendered.png"))), 0);
  };
  expectSaved({QStringLiteral("--load"), figure});
  // The lines are wider than one pixel: a figure of width 1 draws otherwise.
  ASSERT_EQ(Render({"--load", figure, "--line-width", "1", "--output", PathOf("thin.png")}), 0);
  EXPECT_GT(RowsDiffering(View().Picture(), PathOf(QStringLiteral("thin.png"))), 0);

  View().OpenSettings();
  ASSERT_NE(View().Settings(), nullptr);
  auto* width = qobject_cast<QDoubleSpinBox*>(View().Settings()->ControlOf("lineWidth"));
  ASSERT_NE(width, nullptr);
  EXPECT_TRUE(width->isEnabled());
  EXPECT_DOUBLE_EQ(width->value(), 2.5);
  EXPECT_GE(width->minimum(), kSmallestSmoothLineWidth);
  EXPECT_LT(width->minimum(), 0.01);
  EXPECT_DOUBLE_EQ(width->maximum(), kMostLineWidth);
  width->setValue(4.0);
  QApplication::processEvents();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  expectSaved(
      {QStringLiteral("--load"), figure, QStringLiteral("--line-width"), QStringLiteral("4")});
  // Below the thinnest that smooth lines draw the box goes no further.
  width->setValue(0.001);
  EXPECT_DOUBLE_EQ(width->value(), width->minimum());
  EXPECT_TRUE(boxes_.Seen().empty());
}

// The name says the format; without an extension the filter does.
TEST_F(SavePictureTest, TheNameOrTheFilterChoosesTheFormat) {
  StartAndWait();
  const struct {
    const char* typed;
    const char* filter;
    const char* written;
    const char* begins;
  } cases[] = {
      {"klein.svg", "PNG images (*.png)", "klein.svg", "<?xml"},
      {"KLEIN.PDF", "All files (*)", "KLEIN.PDF", "%PDF"},
      {"mesh.obj", "SVG pictures (*.svg)", "mesh.obj", "# parsurf"},
      {"torus", "PDF documents (*.pdf)", "torus.pdf", "%PDF"},
      {"torus", "PPM images (*.ppm)", "torus.ppm", "P6"},
      {"torus", "OBJ meshes (*.obj)", "torus.obj", "# parsurf"},
      {"plain", "All files (*)", "plain.png", "\x89PNG"},
      {"dot.", "SVG pictures (*.svg)", "dot.svg", "<?xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SaveAndWait(PathOf(QString::fromLatin1(c.typed)), QString::fromLatin1(c.filter));
    EXPECT_TRUE(ReadAll(PathOf(QString::fromLatin1(c.written))).startsWith(c.begins));
  }
  EXPECT_TRUE(boxes_.Seen().empty());
  // Nothing else was written: no "klein.svg.png".
  EXPECT_EQ(QDir(directory_.path()).entryList(QDir::Files).size(), std::size(cases));
}

TEST_F(SavePictureTest, OtherNamesAndFailuresGiveABoxAndWriteNothing) {
  StartAndWait();
  ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf(QStringLiteral("pipe.svg"))).constData(), 0600), 0);
  const struct {
    const char* name;
    QString path;
    QString box;
  } cases[] = {
      {"an extension of no format", PathOf(QStringLiteral("picture.txt")),
       QStringLiteral("Cannot write %1: the name must end in .png, .ppm, .svg, .pdf or .obj.")
           .arg(PathOf(QStringLiteral("picture.txt")))},
      {"a folder that is missing", PathOf(QStringLiteral("missing/x.svg")),
       QStringLiteral("Cannot write %1: No such file or directory.")
           .arg(PathOf(QStringLiteral("missing/x.svg")))},
      {"a named pipe", PathOf(QStringLiteral("pipe.svg")),
       QStringLiteral("Cannot write %1: not a regular file.")
           .arg(PathOf(QStringLiteral("pipe.svg")))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = boxes_.Seen().size();
    SaveAndWait(c.path);
    ASSERT_EQ(boxes_.Seen().size(), before + 1);
    EXPECT_EQ(boxes_.Seen().back().title, "Error");
    EXPECT_EQ(boxes_.Seen().back().text, c.box);
  }
  EXPECT_EQ(QDir(directory_.path()).entryList(QDir::Files | QDir::System).size(), 1);  // the pipe

  // A surface whose run ends with a message has a picture (as much as was
  // drawn, as render writes it) but no mesh: the box names the message.
  PanelTexts texts = Panel().ReadTexts();
  texts.z = "sqrt(3-r)";
  Panel().WriteTexts(texts);
  StartAndWait();
  const std::size_t before = boxes_.Seen().size();
  SaveAndWait(PathOf(QStringLiteral("partial.obj")));
  ASSERT_EQ(boxes_.Seen().size(), before + 1);
  EXPECT_EQ(boxes_.Seen().back().text,
            QStringLiteral("Cannot write %1: Z\u00E1porn\u00FD argument odmocniny.")
                .arg(PathOf(QStringLiteral("partial.obj"))));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("partial.obj"))));
  SaveAndWait(PathOf(QStringLiteral("partial.svg")));
  EXPECT_EQ(boxes_.Seen().size(), before + 1);
  EXPECT_TRUE(ReadAll(PathOf(QStringLiteral("partial.svg"))).contains("<path"));
}

// The file is drawn from the picture shown: texts typed since its run do not
// count until Start.
TEST_F(SavePictureTest, TheFileIsThePictureShown) {
  StartAndWait();
  PanelTexts texts = Panel().ReadTexts();
  texts.z = "r";
  Panel().WriteTexts(texts);
  SaveAndWait(PathOf(QStringLiteral("shown.obj")));
  ASSERT_EQ(Render({QStringLiteral("--output"), PathOf(QStringLiteral("defaults.obj"))}), 0);
  ExpectSameFile(PathOf(QStringLiteral("shown.obj")), PathOf(QStringLiteral("defaults.obj")));
}

// A save is worked out on a thread of its own: the windows answer while it
// is in one long evaluation, and Exit stops it at once, writing nothing.
TEST_F(SavePictureTest, ExitStopsASaveInTheMiddleOfALongEvaluation) {
  PanelTexts texts = Panel().ReadTexts();
  // One evaluation takes many seconds for r just above 1.
  texts.x = "R^2147483647";
  texts[NumericField::R1] = "1";
  texts[NumericField::R2] = "1.0000001";
  Panel().WriteTexts(texts);
  const QString path = PathOf(QStringLiteral("long.svg"));
  QElapsedTimer clock;
  clock.start();
  View().SavePictureNamed(path, kAllFiles);
  EXPECT_TRUE(Panel().PictureSaveInProgress());
  QTimer::singleShot(200, &Panel(), [this] { Panel().ExitButton()->click(); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
  guard.start(60000);
  EXPECT_EQ(QApplication::exec(), 0);
  panel_.reset();  // joins the save's thread
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(boxes_.Seen().empty());
}

const QByteArray kOldFile = "the file as it was\n";

void WriteOldFile(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(kOldFile), kOldFile.size());
}

// The largest picture a save draws: 800 steps, shaded by height, with the
// box and its colour bar, smooth and exact hidden lines.
void ChooseTheLargestPicture(TControl_Panel& panel) {
  panel.SetSurfaceStyle(SurfaceStyle::kShadedHeight);
  panel.SetSmoothLines(true);
  panel.SetExactHiddenLines(true);
  panel.Draw3D()->AxesActions()[1]->trigger();
  panel.SetGridSteps(800);
}

// Saves to `path`, clicks Exit (calling `clicked` first) once the save has
// reached `stage`, and runs the event loop until it ends; its status.
int ExitWhenTheSaveReaches(TControl_Panel& panel, const QString& path, PictureStage stage,
                           const std::function<void()>& clicked) {
  panel.Draw3D()->SavePictureNamed(path, kAllFiles);
  if (!panel.PictureSaveInProgress()) return -98;
  bool exited = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (exited || panel.PictureSaveStage() != stage) return;
    exited = true;
    clicked();
    panel.ExitButton()->click();
  });
  poll.start(2);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
  guard.start(60000);
  return QApplication::exec();
}

// Painting the largest picture into the file's format takes seconds: Exit
// then ends the program at once, and the file that was there keeps every
// byte.
TEST_F(SavePictureTest, ExitWhileALargeSaveIsEncodedKeepsTheOldFile) {
  for (const char* name : {"long.svg", "long.pdf"}) {
    SCOPED_TRACE(name);
    // Each format from new windows.
    if (!panel_) PanelTest::SetUp();
    ChooseTheLargestPicture(Panel());
    const QString path = PathOf(QString::fromLatin1(name));
    WriteOldFile(path);
    QElapsedTimer sinceExit;
    ASSERT_EQ(
        ExitWhenTheSaveReaches(Panel(), path, PictureStage::kEncoding, [&] { sinceExit.start(); }),
        0);
    // What the program does once its event loop has ended.
    EXPECT_TRUE(Panel().PictureSavesEndWithin(std::chrono::milliseconds(400)));
    panel_.reset();
    EXPECT_LT(sinceExit.elapsed(), 500);
    EXPECT_EQ(ReadAll(path), kOldFile);
    EXPECT_EQ(QDir(directory_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QString::fromLatin1(name)});
    QFile::remove(path);
    EXPECT_TRUE(boxes_.Seen().empty());
  }
}

// Qt's PDF writer completing the largest picture's document (seconds of
// compression) cannot be interrupted: Exit then ends the process at once,
// in a process of its own here, and the old file keeps every byte.
TEST_F(SavePictureTest, ExitWhileQtCompletesALargeDocumentEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The process that runs the statement runs this test again from its
  // start: it takes the folder of the process that checks.
  constexpr const char* kFolder = "PARSURF_TEST_EXIT_FOLDER";
  if (qEnvironmentVariableIsEmpty(kFolder)) qputenv(kFolder, QFile::encodeName(directory_.path()));
  const QString folder = QFile::decodeName(qgetenv(kFolder));
  const QString path = QDir(folder).filePath(QStringLiteral("long.pdf"));
  const QString clickTime = QDir(folder).filePath(QStringLiteral("click-time"));
  WriteOldFile(path);
  EXPECT_EXIT(
      {
        ChooseTheLargestPicture(Panel());
        const int status = ExitWhenTheSaveReaches(Panel(), path, PictureStage::kCompleting, [&] {
          QFile file(clickTime);
          if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
          }
        });
        EndWindows(Panel(), status);
        std::exit(3);  // the save stopped within the wait: not the case here
      },
      testing::ExitedWithCode(0), "");
  const qint64 ended = QDateTime::currentMSecsSinceEpoch();
  qunsetenv(kFolder);
  const QByteArray clicked = ReadAll(clickTime);
  ASSERT_FALSE(clicked.isEmpty());
  EXPECT_LT(ended - clicked.toLongLong(), 500);
  QFile::remove(clickTime);
  EXPECT_EQ(ReadAll(path), kOldFile);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("long.pdf")});
}

}  // namespace
}  // namespace parsurf
