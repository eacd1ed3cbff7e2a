// The view window at any size, and the grid steps of the windows: after a
// resize the picture is the run's at the window's size (as `parsurf render
// --size` draws it), gestures and Fit work on that size and Save picture
// writes it; "Grid steps..." sets the steps of the runs and fits that
// follow, and later sessions keep them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <memory>
#include <optional>
#include <string>

#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/surface_grid.h"
#include "plot/view_operations.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "window_test_support.h"

namespace parsurf {
namespace {

using namespace testing_windows;

// The run without windows on a white canvas of the given size: what
// `parsurf render --size WIDTHxHEIGHT` draws.
std::unique_ptr<WindowlessRun> RunAtSize(const PanelTexts& texts, int width, int height,
                                         const RunOptions& options) {
  auto run = std::make_unique<WindowlessRun>();
  SetupCanvas(run->canvas, width, height);
  FillCanvas(run->canvas, 255, 255, 255);
  QuietPlotHost host;
  run->result = RunSurfacePlot(run->state, run->canvas, texts, host, nullptr, options);
  return run;
}

// The texts Fit gives for a canvas of that size.
std::optional<PanelTexts> FitFor(const PanelTexts& texts, const RunOptions& options,
                                 CanvasSize canvas) {
  RunResult outcome;
  return FitPanelTexts(texts, canvas.Width, canvas.Height, options, outcome);
}

class ViewSizeTest : public PanelTest {
 protected:
  // Resizes the view window and runs the event loop until its run ends.
  void ResizeAndWait(int width, int height) {
    View().resize(width, height);
    QApplication::processEvents();
    ASSERT_TRUE(WaitForRunEnd(Panel()));
  }
  void ExpectRunAtSize(int width, int height) {
    ASSERT_EQ(View().Picture().Width(), width);
    ASSERT_EQ(View().Picture().Height(), height);
    const auto expected = RunAtSize(Panel().ReadTexts(), width, height, Panel().Options());
    EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  }
  QAction* Action(const QString& text) {
    for (QAction* action : View().actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }
};

TEST_F(ViewSizeTest, BeforeAnyRunAResizeOnlyGivesTheWhitePictureTheWindowsSize) {
  View().resize(300, 200);
  QApplication::processEvents();
  EXPECT_FALSE(Panel().RunInProgress());
  EXPECT_EQ(View().Picture().Width(), 300);
  EXPECT_EQ(View().Picture().Height(), 200);
  EXPECT_TRUE(AllWhite(View().Picture()));
}

TEST_F(ViewSizeTest, AfterAResizeThePictureIsTheRunAtTheWindowsSizeAndSavesSo) {
  Panel().Plocha();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  for (const QSize size : {QSize(777, 333), QSize(240, 610), QSize(600, 500)}) {
    SCOPED_TRACE(size.width());
    ResizeAndWait(size.width(), size.height());
    ExpectRunAtSize(size.width(), size.height());
  }
  View().resize(431, 287);
  QApplication::processEvents();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("resized.png"));
  ASSERT_EQ(View().SavePicture(path), "");
  EXPECT_EQ(QImage(path).size(), QSize(431, 287));
}

TEST_F(ViewSizeTest, WheelAndFitWorkOnTheResizedPicture) {
  Panel().Plocha();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  ResizeAndWait(800, 300);
  const CanvasSize canvas{800, 300};
  const PanelTexts before = Panel().ReadTexts();
  const QPointF at(700, 250);
  QWheelEvent wheel(at, View().Image()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(View().Image(), &wheel);
  const std::optional<PanelTexts> zoomed = ZoomView(before, canvas, 700, 250, kZoomStep);
  ASSERT_TRUE(zoomed);
  EXPECT_EQ(Panel().ReadTexts().numeric, zoomed->numeric);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  ExpectRunAtSize(800, 300);

  const std::optional<PanelTexts> fitted = FitFor(Panel().ReadTexts(), Panel().Options(), canvas);
  ASSERT_TRUE(fitted);
  Panel().Fit();
  WaitForFitEnd(Panel());
  EXPECT_EQ(Panel().ReadTexts().numeric, fitted->numeric);
}

TEST_F(ViewSizeTest, AResizeRedrawsARunThatEndsWithAMessageWithoutAnotherBox) {
  Panel().WriteTexts([] {
    PanelTexts texts = DefaultPanelTexts();
    texts.x = "sqrt(3-r)";  // a message at curve 21
    return texts;
  }());
  Panel().Plocha();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  ResizeAndWait(500, 400);
  EXPECT_EQ(boxes_.Seen().size(), 1u);
  ExpectRunAtSize(500, 400);
}

TEST_F(ViewSizeTest, GridStepsSetTheRunsAndFitsThatFollowAndAreKept) {
  QAction* action = Action(QStringLiteral("Grid steps..."));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Panel().Options().stepsR, kDefaultSteps);
  // The dialog offers the steps in force, 1 to 800; 7 is typed.
  int offered = 0;
  int minimum = 0;
  int maximum = 0;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    offered = dialog->intValue();
    minimum = dialog->intMinimum();
    maximum = dialog->intMaximum();
    dialog->setIntValue(7);
    dialog->accept();
  });
  action->trigger();
  EXPECT_EQ(offered, kDefaultSteps);
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 800);
  ASSERT_EQ(Panel().Options().stepsR, 7);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(curves_.curves.size(), 16u);
  EXPECT_EQ(curves_.curves.front(), std::make_pair('r', 8));
  ExpectRunAtSize(kWidth, kHeight);
  EXPECT_EQ(QSettings().value(QStringLiteral("view/steps")).toInt(), 7);

  // Fit evaluates the same grid: with 1 step, only the corners count.
  Panel().SetGridSteps(1);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  const std::optional<PanelTexts> fitted =
      FitFor(Panel().ReadTexts(), Panel().Options(), CanvasSize{kWidth, kHeight});
  ASSERT_TRUE(fitted);
  Panel().Fit();
  WaitForFitEnd(Panel());
  EXPECT_EQ(Panel().ReadTexts().numeric, fitted->numeric);

  // Out of range is clamped as the run clamps; a later session starts with
  // the kept steps.
  Panel().SetGridSteps(5000);
  EXPECT_EQ(Panel().Options().stepsR, 800);
  EXPECT_EQ(TControl_Panel().Options().stepsR, 800);
}

TEST_F(ViewSizeTest, KeptGridStepsThatStepsWouldRefuseGiveTheDefault) {
  for (const char* kept : {"0", "801", "abc", "4.5", ""}) {
    SCOPED_TRACE(kept);
    QSettings().setValue(QStringLiteral("view/steps"), QString::fromLatin1(kept));
    EXPECT_EQ(TControl_Panel().Options().stepsR, kDefaultSteps);
  }
  QSettings().setValue(QStringLiteral("view/steps"), QStringLiteral("120"));
  EXPECT_EQ(TControl_Panel().Options().stepsR, 120);
}

}  // namespace
}  // namespace parsurf
