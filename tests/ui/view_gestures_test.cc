// Gestures on the view window's picture under the offscreen platform: each
// writes the panel's view fields as the view operations give them, and the
// picture is then the run without windows for the panel's texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/axes_painter.h"
#include "io/examples.h"
#include "io/surface_file.h"
#include "io/whole_file.h"
#include "plot/run_options.h"
#include "plot/surface_grid.h"
#include "plot/view_angles.h"
#include "plot/view_operations.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "window_test_support.h"

namespace parsurf {
namespace {

using namespace testing_windows;

constexpr CanvasSize kCanvas{kPictureWidth, kPictureHeight};

class ViewGesturesTest : public PanelTest {
 protected:
  QWidget* Picture() { return View().Image(); }

  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, Picture()->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(Picture(), &event);
  }
  // A drag with one button through the given points, the first the press.
  void Drag(std::initializer_list<QPointF> points, Qt::MouseButton button,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF* last = nullptr;
    for (const QPointF& point : points) {
      Mouse(last == nullptr ? QEvent::MouseButtonPress : QEvent::MouseMove, point,
            last == nullptr ? button : Qt::NoButton, button, modifiers);
      last = &point;
    }
    Mouse(QEvent::MouseButtonRelease, *last, button, Qt::NoButton, modifiers);
  }
  void Wheel(QPointF at, int eighths) {
    QWheelEvent event(at, Picture()->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Picture(), &event);
  }
  QAction* Action(const QString& text) {
    for (QAction* action : View().actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }
  // Runs the event loop until the fit in progress has ended.
  bool WaitForFitEnd() { return testing_windows::WaitForFitEnd(Panel()); }
  // The picture is that of the run without windows for the panel's texts.
  void ExpectPictureOfThePanel() {
    ASSERT_TRUE(WaitForRunEnd(Panel()));
    const auto expected = RunWithoutWindows(Panel().ReadTexts(), -1, Panel().Options());
    EXPECT_EQ(expected->result.outcome, RunOutcome::kComplete);
    EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  }
};

TEST_F(ViewGesturesTest, EachGestureWritesTheFieldsAndDrawsTheirRun) {
  using Step = std::function<std::optional<PanelTexts>(const PanelTexts&)>;
  const struct {
    const char* name;
    std::function<void()> gesture;
    Step expected;
  } cases[] = {
      // A drag: half a degree per pixel from where it began, however it went.
      {"left drag turns",
       [this] {
         Drag({{300, 250}, {420, 300}, {340, 230}}, Qt::LeftButton);
       },
       [](const PanelTexts& t) { return TurnView(t, 20, -10); }},
      {"wheel zooms about the cursor",
       [this] {
         Wheel({100, 120}, 120);
       },
       [](const PanelTexts& t) { return ZoomView(t, kCanvas, 100, 120, 1.25); }},
      {"middle drag pans",
       [this] {
         Drag({{10, 10}, {40, 30}}, Qt::MiddleButton);
       },
       [](const PanelTexts& t) { return DragView(t, kCanvas, 30, 20); }},
      {"shift and left drag pans",
       [this] {
         Drag({{200, 200}, {150, 260}}, Qt::LeftButton, Qt::ShiftModifier);
       },
       [](const PanelTexts& t) { return DragView(t, kCanvas, -50, 60); }},
      {"right arrow turns", [this] { QTest::keyClick(Picture(), Qt::Key_Right); },
       [](const PanelTexts& t) { return TurnView(t, 5, 0); }},
      {"up arrow tilts away", [this] { QTest::keyClick(Picture(), Qt::Key_Up); },
       [](const PanelTexts& t) { return TurnView(t, 0, -5); }},
      {"shift and up arrow pans",
       [this] { QTest::keyClick(Picture(), Qt::Key_Up, Qt::ShiftModifier); },
       [](const PanelTexts& t) { return ShiftView(t, 0, 1); }},
      {"minus zooms out about the centre", [this] { QTest::keyClick(Picture(), Qt::Key_Minus); },
       [](const PanelTexts& t) { return ZoomView(t, kCanvas, 300, 250, 0.8); }},
      {"plus zooms in about the centre", [this] { QTest::keyClick(Picture(), Qt::Key_Plus); },
       [](const PanelTexts& t) { return ZoomView(t, kCanvas, 300, 250, 1.25); }},
      {"reset view", [this] { Action(QStringLiteral("Reset view"))->trigger(); },
       [](const PanelTexts& t) { return ResetView(t); }},
      {"up arrow tilts away again", [this] { QTest::keyClick(Picture(), Qt::Key_Up); },
       [](const PanelTexts& t) { return TurnView(t, 0, -5); }},
      {"home resets", [this] { QTest::keyClick(Picture(), Qt::Key_Home); },
       [](const PanelTexts& t) { return ResetView(t); }},
      {"the named view from above",
       [this] { View().findChild<QAction*>(QStringLiteral("NamedView_top"))->trigger(); },
       [](const PanelTexts& t) { return WithAxes(t, AxesSeenFrom(*NamedViewAngles("top"))); }},
      {"the named iso view",
       [this] { View().findChild<QAction*>(QStringLiteral("NamedView_iso"))->trigger(); },
       [](const PanelTexts& t) { return WithAxes(t, AxesSeenFrom(*NamedViewAngles("iso"))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PanelTexts before = Panel().ReadTexts();
    const std::optional<PanelTexts> expected = c.expected(before);
    ASSERT_TRUE(expected.has_value());
    c.gesture();
    const PanelTexts after = Panel().ReadTexts();
    EXPECT_EQ(after.numeric, expected->numeric);
    EXPECT_EQ(after.x, before.x);
    ExpectPictureOfThePanel();
  }
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(ViewGesturesTest, DragAcrossTurnsTheAxesAboutZ) {
  // 180 pixels to the right: 90 degrees, which takes i' to j' and j' to -i'.
  Drag({{100, 100}, {280, 100}}, Qt::LeftButton);
  const PanelTexts texts = Panel().ReadTexts();
  EXPECT_EQ(texts[NumericField::I1], "1");
  EXPECT_EQ(texts[NumericField::I2], "0");
  EXPECT_EQ(texts[NumericField::J1], "0.6");
  EXPECT_EQ(texts[NumericField::J2], "0.6");
  EXPECT_EQ(texts[NumericField::K1], "0");
  EXPECT_EQ(texts[NumericField::K2], "1");
  ExpectPictureOfThePanel();
}

TEST_F(ViewGesturesTest, FastMotionDrawsOnlyTheLatestState) {
  // Twenty motion events before the event loop turns once: the runs are
  // not queued; the first restarts once, for the latest texts.
  Mouse(QEvent::MouseButtonPress, {300, 250}, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= 20; ++i) {
    Mouse(QEvent::MouseMove, {300.0 + 3 * i, 250}, Qt::NoButton, Qt::LeftButton);
  }
  Mouse(QEvent::MouseButtonRelease, {360, 250}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Panel().ReadTexts().numeric, TurnView(DefaultPanelTexts(), 30, 0)->numeric);
  ExpectPictureOfThePanel();
  EXPECT_GE(curves_.curves.size(), 82u);
  EXPECT_LE(curves_.curves.size(), 2u * 82u);
}

TEST_F(ViewGesturesTest, FailingGestureShowsOneBoxAndTheDragStops) {
  QLineEdit* z = Panel().findChild<QLineEdit*>(QStringLiteral("EditRovZ"));
  z->setText(QStringLiteral("sqrt(3-r)"));  // a message after twenty curves
  // While the box is up, gestures do nothing.
  PanelTexts at_box;
  boxes_.on_box = [&] {
    at_box = Panel().ReadTexts();
    Wheel({100, 100}, 120);
    Mouse(QEvent::MouseMove, {390, 250}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Panel().ReadTexts().numeric, at_box.numeric);
  };
  Mouse(QEvent::MouseButtonPress, {300, 250}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, {310, 250}, Qt::NoButton, Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, QStringLiteral("Z\u00E1porn\u00FD argument odmocniny"));
  // The rest of the drag is ignored until the button is released.
  const PanelTexts after_box = Panel().ReadTexts();
  EXPECT_EQ(after_box.numeric, at_box.numeric);
  for (int x : {320, 330, 340}) {
    Mouse(QEvent::MouseMove, {static_cast<double>(x), 250}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(Panel().RunInProgress());
  }
  EXPECT_EQ(Panel().ReadTexts().numeric, after_box.numeric);
  Mouse(QEvent::MouseButtonRelease, {340, 250}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(boxes_.Seen().size(), 1u);

  // A new drag works again, and shows its own box once.
  boxes_.on_box = nullptr;
  Drag({{300, 250}, {300, 270}}, Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(boxes_.Seen().size(), 2u);
  EXPECT_EQ(Panel().ReadTexts().numeric, TurnView(after_box, 0, 10)->numeric);
}

TEST_F(ViewGesturesTest, FitFramesTheMeshAndDrawsIt) {
  // The default window is 16 x 10 plane units on 600 x 500 pixels: not the
  // same scale across and up until fitted.
  Drag({{300, 250}, {330, 270}}, Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  const PanelTexts before = Panel().ReadTexts();
  RunResult outcome;
  const std::optional<PanelTexts> expected =
      FitPanelTexts(before, kPictureWidth, kPictureHeight, RunOptions{}, outcome);
  ASSERT_TRUE(expected.has_value());
  QTest::keyClick(Picture(), Qt::Key_F);
  EXPECT_TRUE(Panel().FitInProgress());
  ASSERT_TRUE(WaitForFitEnd());
  EXPECT_EQ(Panel().ReadTexts().numeric, expected->numeric);
  const std::optional<PlaneWindow> window = ReadWindow(Panel().ReadTexts());
  ASSERT_TRUE(window.has_value());
  EXPECT_NEAR((window->X2 - window->X1) / kPictureWidth, (window->Y2 - window->Y1) / kPictureHeight,
              1e-4 * (window->Y2 - window->Y1) / kPictureHeight);
  ExpectPictureOfThePanel();
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(ViewGesturesTest, FitOfASurfaceThatFailsShowsTheBoxAndChangesNothing) {
  const struct {
    const char* name;
    const char* edit;
    const char* text;
    QString title;
    QString message;
  } cases[] = {
      {"message", "EditRovZ", "sqrt(3-r)", "Error",
       QStringLiteral("Z\u00E1porn\u00FD argument odmocniny")},
      {"field that is not a number", "EditS2", "abc", "Error", "Chybne cislo"},
      {"fault", "EditRovX", "exp(r*10000)", "parsurf", "Floating point overflow."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel_ = std::make_unique<TControl_Panel>();
    panel_->show();
    Panel()
        .findChild<QLineEdit*>(QString::fromLatin1(c.edit))
        ->setText(QString::fromLatin1(c.text));
    const PanelTexts before = Panel().ReadTexts();
    const std::size_t boxes_before = boxes_.Seen().size();
    Panel().Fit();
    ASSERT_TRUE(WaitForFitEnd());
    ASSERT_EQ(boxes_.Seen().size(), boxes_before + 1);
    EXPECT_EQ(boxes_.Seen().back().title, c.title);
    EXPECT_EQ(boxes_.Seen().back().text, c.message);
    EXPECT_EQ(Panel().ReadTexts().numeric, before.numeric);
    EXPECT_FALSE(Panel().RunInProgress());
    EXPECT_TRUE(AllWhite(View().Picture()));
  }
}

TEST_F(ViewGesturesTest, FitInTheMiddleOfALongEvaluationIsGivenUpAtOnce) {
  // One evaluation of the power takes many seconds for r just above 1.
  Panel()
      .findChild<QLineEdit*>(QStringLiteral("EditRovX"))
      ->setText(QStringLiteral("R^2147483647"));
  Panel().findChild<QLineEdit*>(QStringLiteral("EditR1"))->setText(QStringLiteral("1"));
  Panel().findChild<QLineEdit*>(QStringLiteral("EditR2"))->setText(QStringLiteral("1.0000001"));
  Panel().Fit();
  EXPECT_TRUE(Panel().FitInProgress());
  QElapsedTimer clock;
  clock.start();
  // A gesture gives the fit up and draws at once.
  QTest::keyClick(Picture(), Qt::Key_Home);
  EXPECT_FALSE(Panel().FitInProgress());
  Panel().Fit();
  panel_.reset();  // the program's end joins the fit's thread
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(boxes_.Seen().empty());
}

// Each item of the Surface submenu draws the run's picture with its options
// at once; key H steps through them; the choice stays for later runs and is
// kept in the settings for later sessions.
TEST_F(ViewGesturesTest, SurfaceSubmenuRedrawsAtOnceAndStaysForLaterRuns) {
  const PanelTexts texts = DefaultPanelTexts();
  struct {
    SurfaceStyle style;
    const char* label;
    const char* kept;
  } cases[] = {
      {SurfaceStyle::kHiddenLines, "Hidden lines", "hidden"},
      {SurfaceStyle::kShadedSides, "Shaded by side", "sides"},
      {SurfaceStyle::kShadedHeight, "Shaded by height", "height"},
      {SurfaceStyle::kWire, "Wire", "wire"},
  };
  EXPECT_TRUE(View().SurfaceStyleAction(SurfaceStyle::kWire)->isChecked());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QAction* item = View().SurfaceStyleAction(c.style);
    EXPECT_EQ(item->text(), c.label);
    RunOptions options;
    ApplySurfaceStyle(options, c.style);
    const auto expected = RunWithoutWindows(texts, -1, options);
    QTest::keyClick(Picture(), Qt::Key_H);  // no Start: the item redraws by itself
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(QSettings().value("view/surface").toString(), c.kept);
    ASSERT_TRUE(WaitForRunEnd(Panel()));
    EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  }
  // Later runs keep the choice: a turn, then Start.
  View().SurfaceStyleAction(SurfaceStyle::kShadedSides)->trigger();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(Panel().Options().shading, Shading::kSides);
  QTest::keyClick(Picture(), Qt::Key_Left);
  ExpectPictureOfThePanel();
  QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  ExpectPictureOfThePanel();
  EXPECT_GT(DifferentPixels(View().Picture(), RunWithoutWindows(Panel().ReadTexts())->canvas), 0);
  View().SurfaceStyleAction(SurfaceStyle::kWire)->trigger();
  EXPECT_EQ(Panel().Options().shading, Shading::kNone);
  EXPECT_FALSE(Panel().Options().hideHiddenLines);
  ExpectPictureOfThePanel();
}

// Smooth lines redraw at once with antialiased lines (more than the two
// colours of the plain picture), stay for later runs and are kept in the
// settings; turned off, the picture is the plain run's again.
TEST_F(ViewGesturesTest, SmoothLinesItemRedrawsAndIsKept) {
  QAction* smooth = View().SmoothLinesAction();
  ASSERT_NE(smooth, nullptr);
  EXPECT_EQ(smooth->text(), "Smooth lines");
  EXPECT_FALSE(smooth->isChecked());
  smooth->trigger();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_TRUE(QSettings().value("view/smoothLines").toBool());
  const auto plain = RunWithoutWindows(Panel().ReadTexts());
  EXPECT_GT(DifferentPixels(View().Picture(), plain->canvas), 0);
  const Canvas& picture = View().Picture();
  bool partial = false;  // a pixel neither background nor the full pen
  for (std::int32_t y = 0; y < picture.Height() && !partial; ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      const std::uint8_t* p = row + 3 * x;
      if (p[1] != 0 && p[1] != 255) partial = true;
    }
  }
  EXPECT_TRUE(partial);
  QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_GT(DifferentPixels(View().Picture(), plain->canvas), 0);
  smooth->trigger();
  EXPECT_FALSE(QSettings().value("view/smoothLines").toBool());
  ExpectPictureOfThePanel();
}

// Exact hidden lines redraw at once with the exact run's picture, which on
// the default torus differs from the depth buffer's; the choice is kept in
// the settings, and turned off the picture is the buffer's again.
TEST_F(ViewGesturesTest, ExactHiddenLinesItemRedrawsAndIsKept) {
  QAction* exact = View().ExactHiddenAction();
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->text(), "Exact hidden lines");
  EXPECT_FALSE(exact->isChecked());
  View().SurfaceStyleAction(SurfaceStyle::kHiddenLines)->trigger();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  RunOptions options;
  ApplySurfaceStyle(options, SurfaceStyle::kHiddenLines);
  const auto by_buffer = RunWithoutWindows(Panel().ReadTexts(), -1, options);
  options.exactHiddenLines = true;
  const auto decided_exactly = RunWithoutWindows(Panel().ReadTexts(), -1, options);
  EXPECT_GT(DifferentPixels(by_buffer->canvas, decided_exactly->canvas), 0);

  exact->trigger();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_TRUE(QSettings().value("view/exactHiddenLines").toBool());
  EXPECT_TRUE(Panel().Options().exactHiddenLines);
  EXPECT_EQ(DifferentPixels(View().Picture(), decided_exactly->canvas), 0);
  exact->trigger();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_FALSE(QSettings().value("view/exactHiddenLines").toBool());
  EXPECT_EQ(DifferentPixels(View().Picture(), by_buffer->canvas), 0);
  View().SurfaceStyleAction(SurfaceStyle::kWire)->trigger();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
}

// The run's picture with the axes drawn as the command line draws them.
std::unique_ptr<WindowlessRun> RunWithAxes(const PanelTexts& texts, AxesStyle style) {
  auto run = RunWithoutWindows(texts);
  PointGrid grid;
  EXPECT_EQ(EvaluateSurfaceGrid(texts, RunOptions{}, grid).outcome, RunOutcome::kComplete);
  Box3D box;
  for (const Point3D& point : grid.Points) box.Add(point);
  AxesRequest request;
  request.style = style;
  AddAxesToCanvas(run->canvas, Color{255, 255, 255}, request, box, run->state.Axes,
                  run->state.Mapping);
  return run;
}

TEST_F(ViewGesturesTest, AxesSubmenuRedrawsAtOnceAndStaysForLaterSessions) {
  QAction* submenu = nullptr;
  for (QAction* action : View().actions()) {
    if (action->text() == "Axes" && action->menu() != nullptr) submenu = action;
  }
  ASSERT_NE(submenu, nullptr);
  const std::vector<QAction*>& items = View().AxesActions();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->text(), "None");
  EXPECT_EQ(items[1]->text(), "Box");
  EXPECT_EQ(items[2]->text(), "Triad");
  EXPECT_TRUE(items[0]->isChecked());
  const PanelTexts texts = Panel().ReadTexts();
  const auto plain = RunWithoutWindows(texts);

  for (const auto& [item, style] :
       {std::pair{items[1], AxesStyle::kBox}, std::pair{items[2], AxesStyle::kTriad}}) {
    SCOPED_TRACE(item->text().toStdString());
    item->trigger();  // no Start: the choice redraws by itself
    EXPECT_TRUE(item->isChecked());
    ASSERT_TRUE(WaitForRunEnd(Panel()));
    const auto expected = RunWithAxes(texts, style);
    EXPECT_GT(DifferentPixels(plain->canvas, expected->canvas), 0);
    EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  }
  // A later session starts with the last choice.
  EXPECT_EQ(QSettings().value("view/axes").toString(), "triad");
  EXPECT_EQ(TDraw3D().Axes(), AxesStyle::kTriad);
  items[0]->trigger();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(DifferentPixels(View().Picture(), plain->canvas), 0);
  EXPECT_EQ(QSettings().value("view/axes").toString(), "none");
}

TEST_F(ViewGesturesTest, SurfaceFilesRoundTripThroughThePanel) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const QString path = directory.filePath(QStringLiteral("saddle.json"));
  Panel().findChild<QLineEdit*>(QStringLiteral("EditRovZ"))->setText(QStringLiteral("r*s-1,5"));
  Panel().findChild<QLineEdit*>(QStringLiteral("EditX1"))->setText(QStringLiteral(" -9 "));
  const PanelTexts saved = Panel().ReadTexts();
  ASSERT_TRUE(Panel().SaveSurface(path));

  Panel().WriteTexts(DefaultPanelTexts());
  ASSERT_TRUE(Panel().OpenSurface(path));
  EXPECT_EQ(Panel().ReadTexts().numeric, saved.numeric);
  EXPECT_EQ(Panel().ReadTexts().z, saved.z);
  ExpectPictureOfThePanel();
  EXPECT_TRUE(boxes_.Seen().empty());

  // Errors come in a box naming the file, and change nothing.
  const QString missing = directory.filePath(QStringLiteral("missing/x.json"));
  EXPECT_FALSE(Panel().OpenSurface(missing));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_TRUE(boxes_.Seen().back().text.contains(missing));
  EXPECT_FALSE(Panel().SaveSurface(missing));
  ASSERT_EQ(boxes_.Seen().size(), 2u);
  EXPECT_EQ(boxes_.Seen().back().text,
            QStringLiteral("Cannot write %1: No such file or directory.").arg(missing));
  EXPECT_EQ(Panel().ReadTexts().numeric, saved.numeric);
}

// A format-2 file opened shows the figure as saved: the windows' choices,
// the picture's size and the settings they keep for it; saved again, it is
// the same file, byte for byte.
TEST_F(ViewGesturesTest, AFiguresSettingsOpenAndSaveAgain) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  SurfaceDocument document;
  document.texts[NumericField::X1] = "-9";
  FigureSettings& settings = document.settings;
  settings.size = PictureSize{320, 240};
  settings.surface.SetSteps(12);
  settings.axes = AxesStyle::kBox;
  settings.shading = Shading::kSides;
  settings.gaps = true;
  settings.antialias = true;
  settings.title = "Torus";
  settings.surface.pen = Color{0, 0, 255};
  settings.lineWidth = 2.5;
  const QString first = directory.filePath(QStringLiteral("first.json"));
  const std::string bytes = SurfaceDocumentText(document);
  ASSERT_TRUE(WriteWholeFile(first.toStdString(), bytes));

  ASSERT_TRUE(Panel().OpenSurface(first));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_TRUE(boxes_.Seen().empty());
  EXPECT_EQ(Panel().ReadTexts()[NumericField::X1], "-9");
  EXPECT_EQ(Panel().Options().stepsR, 12);
  EXPECT_EQ(Panel().Options().shading, Shading::kSides);
  EXPECT_EQ(Panel().Options().pen, (Color{0, 0, 255}));
  EXPECT_TRUE(View().SurfaceStyleAction(SurfaceStyle::kShadedSides)->isChecked());
  EXPECT_EQ(View().Axes(), AxesStyle::kBox);
  EXPECT_TRUE(View().GapsAction()->isChecked());
  EXPECT_TRUE(View().SmoothLinesAction()->isChecked());
  EXPECT_EQ(View().Picture().Width(), 320);
  EXPECT_EQ(View().Picture().Height(), 240);
  // The choices are kept for later sessions, as if chosen in the menus.
  EXPECT_EQ(QSettings().value("view/steps").toInt(), 12);
  EXPECT_EQ(QSettings().value("view/axes").toString(), "box");

  const QString second = directory.filePath(QStringLiteral("second.json"));
  ASSERT_TRUE(Panel().SaveSurface(second));
  QFile saved(second);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), bytes);

  // A format-1 file changes the texts alone.
  ASSERT_TRUE(SaveSurfaceFile(first.toStdString(), DefaultPanelTexts()));
  ASSERT_TRUE(Panel().OpenSurface(first));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(Panel().Options().stepsR, 12);
  EXPECT_EQ(View().Axes(), AxesStyle::kBox);
}

// A file's texts are kept as typed through Open surface... and Save surface
// as...: letters beyond ASCII (which the language rejects, with its box) and
// texts longer than a line edit's default limit of 32,767 characters.
TEST_F(ViewGesturesTest, TextsSurviveOpenAndSaveAsTyped) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const struct {
    const char* name;
    NumericField field;
    std::string text;
    std::size_t boxes;
  } cases[] = {
      {"pi and a Czech letter", NumericField::R2, "2*\xCF\x80 \xC5\xBE", 1},
      {"40,004 characters", NumericField::R2, std::string(40000, ' ') + "6.28", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelTexts texts = DefaultPanelTexts();
    texts[c.field] = c.text;
    texts.z = c.text.size() < 100 ? "2*sin(s)\xC3\xA9" : texts.z;
    const QString first = directory.filePath(QStringLiteral("first.json"));
    const QString second = directory.filePath(QStringLiteral("second.json"));
    ASSERT_TRUE(SaveSurfaceFile(first.toStdString(), texts));
    const std::size_t boxes_before = boxes_.Seen().size();
    ASSERT_TRUE(Panel().OpenSurface(first));
    ASSERT_TRUE(WaitForRunEnd(Panel()));
    EXPECT_EQ(boxes_.Seen().size(), boxes_before + c.boxes);
    EXPECT_EQ(Panel().NumericEdit(c.field)->text(), QString::fromStdString(c.text));
    EXPECT_EQ(Panel().ReadTexts()[c.field], c.text);
    EXPECT_EQ(Panel().ReadTexts().z, texts.z);
    ASSERT_TRUE(Panel().SaveSurface(second));
    const Result<PanelTexts> back = LoadSurfaceFile(second.toStdString());
    ASSERT_TRUE(back) << FailureText(back.failure());
    EXPECT_EQ(back->numeric, texts.numeric);
    EXPECT_EQ(back->z, texts.z);
    // The windows draw what `parsurf render --load` draws.
    const auto expected = RunWithoutWindows(texts);
    EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  }
}

TEST_F(ViewGesturesTest, LettersWorkWithShiftAndFileItemsHaveTheirKeys) {
  QTest::keyClick(Picture(), Qt::Key_H, Qt::ShiftModifier);
  EXPECT_TRUE(View().SurfaceStyleAction(SurfaceStyle::kHiddenLines)->isChecked());
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  QTest::keyClick(Picture(), Qt::Key_F, Qt::ShiftModifier);
  EXPECT_TRUE(Panel().FitInProgress());
  ASSERT_TRUE(WaitForFitEnd());
  EXPECT_NE(Panel().ReadTexts().numeric, DefaultPanelTexts().numeric);
  const struct {
    const char* text;
    QKeySequence keys;
  } items[] = {
      {"Save picture...", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"Fit", QKeySequence(Qt::Key_F)},
      {"Open surface...", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"Save surface as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.text);
    QAction* action = Action(QString::fromLatin1(item.text));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), item.keys);
    EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
  }
  // Ctrl+O asks for a file (the panel's dialog is left out here).
  QObject::disconnect(&View(), &TDraw3D::openSurfaceRequested, nullptr, nullptr);
  QSignalSpy open_requests(&View(), &TDraw3D::openSurfaceRequested);
  QTest::keyClick(Picture(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(open_requests.count(), 1);
}

TEST_F(ViewGesturesTest, ExamplesSubmenuFillsThePanelAndDraws) {
  QMenu* examples = nullptr;
  for (QAction* action : View().actions()) {
    if (action->menu() != nullptr && action->text() == "Examples") examples = action->menu();
  }
  ASSERT_NE(examples, nullptr);
  const std::vector<Example> listed = ListExamples();
  ASSERT_EQ(examples->actions().size(), static_cast<qsizetype>(listed.size()));
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(listed[i].name);
    QAction* item = examples->actions()[static_cast<qsizetype>(i)];
    EXPECT_EQ(item->text().toStdString(), listed[i].name);
    item->trigger();
    // An example of several surfaces draws its scene (tests/ui/surfaces_window_test.cc).
    const Result<SurfaceDocument> whole = LoadExampleDocument(listed[i].name);
    ASSERT_TRUE(whole) << FailureText(whole.failure());
    if (whole->scene.surfaces.size() > 1) {
      EXPECT_EQ(Panel().SceneNow().surfaces.size(), whole->scene.surfaces.size());
      ASSERT_TRUE(WaitForRunEnd(Panel()));
      continue;
    }
    const Result<PanelTexts> texts = LoadExample(listed[i].name);
    ASSERT_TRUE(texts) << FailureText(texts.failure());
    EXPECT_EQ(Panel().ReadTexts().numeric, texts->numeric);
    EXPECT_EQ(Panel().ReadTexts().x, texts->x);
    ExpectPictureOfThePanel();
  }
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(ViewGesturesTest, ContextMenuNamesFitResetAndTheKeys) {
  QAction* fit = Action(QStringLiteral("Fit"));
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->shortcut(), QKeySequence(Qt::Key_F));
  QAction* reset = Action(QStringLiteral("Reset view"));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->shortcut(), QKeySequence(Qt::Key_Home));
  int disabled = 0;
  for (QAction* action : View().actions()) {
    if (!action->isEnabled()) {
      ++disabled;
      EXPECT_TRUE(action->text().contains(QStringLiteral("Drag")));
    }
  }
  EXPECT_EQ(disabled, 1);
  // With no gesture, nothing runs.
  EXPECT_FALSE(Panel().RunInProgress());
  EXPECT_TRUE(AllWhite(View().Picture()));
}

}  // namespace
}  // namespace parsurf
