// The view window's picture: its own copy of the canvas, brought up to date
// at most once a frame while a run grows and at once when a run completes;
// a drag's run out of sight until complete; the progress line of a long run,
// over the picture and never in it.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

#include "plot/view_operations.h"
#include "tests/ui/window_test_support.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"

namespace parsurf::testing_windows {
namespace {

// Whether the picture shown is the canvas, pixel for pixel.
bool ShowsCanvas(const PictureView& view, const Canvas& canvas) {
  const QImage shown = view.Picture().convertToFormat(QImage::Format_BGR888);
  if (shown.width() != canvas.Width() || shown.height() != canvas.Height()) return false;
  for (int y = 0; y < canvas.Height(); ++y) {
    if (std::memcmp(shown.constScanLine(y), canvas.Row(y), 3 * canvas.Width()) != 0) return false;
  }
  return true;
}

ViewEdit Turn(double degrees) {
  return [degrees](const PanelTexts& texts) { return TurnView(texts, degrees, 0); };
}

class ViewPictureTest : public PanelTest {
 protected:
  QLineEdit* Edit(const char* name) {
    return panel_->findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  // A run whose first curve (r = 1) is drawn at once and whose second
  // spends many seconds in each evaluation.
  void EnterLongEvaluation() {
    Edit("EditRovX")->setText(QStringLiteral("R^2147483647"));
    Edit("EditR1")->setText(QStringLiteral("1"));
    Edit("EditR2")->setText(QStringLiteral("1.0000001"));
  }
  // Turns the event loop until `done` holds or `limit_ms` have passed.
  static bool TurnUntil(const std::function<bool()>& done, int limit_ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > limit_ms) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
};

TEST_F(ViewPictureTest, AGrowingRunIsPaintedAtMostOnceAFrame) {
  const int before = View().Image()->Paints();
  QElapsedTimer timer;
  timer.start();
  Panel().SetGridSteps(800);  // 1602 curves, drawn at once
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  const double frames = static_cast<double>(timer.elapsed()) / kPresentMilliseconds;
  const int paints = View().Image()->Paints() - before;
  EXPECT_EQ(curves_.curves.size(), 1602u);
  EXPECT_GE(paints, 1);
  // One paint a frame, and the last one, whole, at the run's end.
  EXPECT_LE(paints, frames + 3) << paints << " paints in " << frames << " frames";
  EXPECT_TRUE(ShowsCanvas(*View().Image(), View().Picture()));
}

TEST_F(ViewPictureTest, ADragsRunIsShownOnlyOnceComplete) {
  Panel().Plocha();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  const QImage complete = View().Image()->Picture().copy();
  ASSERT_TRUE(ShowsCanvas(*View().Image(), View().Picture()));

  // Two moves of a drag: the second waits for the run of the first.
  EnterLongEvaluation();
  const std::size_t curves_before = curves_.curves.size();
  Panel().EditView(Turn(10));
  Panel().EditView(Turn(10));
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(
      TurnUntil([&] { return curves_.curves.size() > curves_before && timer.elapsed() > 5 * 16; }));
  // The canvas holds the new run's first curve; the view the last picture.
  EXPECT_FALSE(ShowsCanvas(*View().Image(), View().Picture()));
  EXPECT_TRUE(View().Image()->Picture() == complete);

  // Start gives the long run up at once and shows its own run as it grows.
  Panel().ResetView();  // waits as another move
  Edit("EditRovX")->setText(QString::fromStdString(DefaultPanelTexts().x));
  Edit("EditR1")->setText(QString::fromStdString(DefaultPanelTexts()[NumericField::R1]));
  Edit("EditR2")->setText(QString::fromStdString(DefaultPanelTexts()[NumericField::R2]));
  Panel().Plocha();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_TRUE(ShowsCanvas(*View().Image(), View().Picture()));
  EXPECT_EQ(DifferentPixels(View().Picture(), RunWithoutWindows(Panel().ReadTexts())->canvas), 0);
}

TEST_F(ViewPictureTest, OnlyALongRunShowsItsProgressLineAndNeverInTheFile) {
  // A short run never shows it.
  bool seen = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout,
                   [&] { seen = seen || !View().Image()->Progress().isEmpty(); });
  watch.start(5);
  Panel().Plocha();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_FALSE(seen);

  const QSize window = View().size();
  EnterLongEvaluation();
  QElapsedTimer timer;
  timer.start();
  Panel().Plocha();
  ASSERT_TRUE(TurnUntil([&] { return !View().Image()->Progress().isEmpty(); }));
  EXPECT_GE(timer.elapsed(), kProgressAfterMilliseconds);
  EXPECT_TRUE(View().Image()->Progress().startsWith(QStringLiteral("Drawing: 1 of 82 curves, ")))
      << View().Image()->Progress().toStdString();
  EXPECT_EQ(View().size(), window);
  // The line is painted over the picture: the widget shows it, the picture
  // and a saved file do not.
  ASSERT_TRUE(TurnUntil([&] { return ShowsCanvas(*View().Image(), View().Picture()); }));
  const QImage painted = View().Image()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect strip = View().Image()->ProgressArea();
  EXPECT_FALSE(painted.copy(strip) == View().Image()->Picture().copy(strip));
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("during.png"));
  ASSERT_EQ(View().SavePicture(path), "");
  EXPECT_TRUE(QImage(path).convertToFormat(QImage::Format_RGB32) == View().Image()->Picture());

  // Exit ends it at once, the line with it.
  Panel().Exit();
  EXPECT_TRUE(View().Image()->Progress().isEmpty());
  EXPECT_FALSE(Panel().RunInProgress());
}

}  // namespace
}  // namespace parsurf::testing_windows
