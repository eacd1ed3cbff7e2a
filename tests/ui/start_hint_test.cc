// Before the first run the view says how to begin, painted by the image
// control over the white picture: the canvas and the pictures saved from it
// stay white; the first run (Start, an example, a surface file) takes it
// away for the rest of the session.
#include <gtest/gtest.h>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "window_test_support.h"

namespace parsurf::testing_windows {
namespace {

constexpr const char* kHint = "Press Start in the control panel, or open an example";

// The image control as it is on screen.
QImage Shown(TDraw3D& view) {
  return view.Image()->grab().toImage().convertToFormat(QImage::Format_BGR888);
}

bool SameAsCanvas(const QImage& shown, const Canvas& canvas) {
  if (shown.width() != canvas.Width() || shown.height() != canvas.Height()) return false;
  for (int y = 0; y < canvas.Height(); ++y) {
    if (std::memcmp(shown.constScanLine(y), canvas.Row(y), 3 * canvas.Width()) != 0) return false;
  }
  return true;
}

using StartHintTest = PanelTest;

TEST_F(StartHintTest, ShownOverTheWhiteViewNeverInThePicture) {
  EXPECT_EQ(View().Image()->Hint(), kHint);
  ASSERT_TRUE(AllWhite(View().Picture()));
  EXPECT_FALSE(SameAsCanvas(Shown(View()), View().Picture()));

  // Save picture writes the canvas: white, without the line.
  const QTemporaryDir directory;
  const QString path = directory.filePath(QStringLiteral("blank.png"));
  ASSERT_EQ(View().SavePicture(path), "");
  const QImage saved = QImage(path).convertToFormat(QImage::Format_BGR888);
  EXPECT_TRUE(SameAsCanvas(saved, View().Picture()));

  // A resize before any run keeps it, on the new white canvas.
  View().resize(320, 240);
  QCoreApplication::processEvents();
  ASSERT_EQ(View().Picture().Width(), 320);
  EXPECT_TRUE(AllWhite(View().Picture()));
  EXPECT_FALSE(SameAsCanvas(Shown(View()), View().Picture()));

  QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(View().Image()->Hint(), "");
  EXPECT_TRUE(SameAsCanvas(Shown(View()), View().Picture()));
  // It never comes back: not on a resize, not on a run that stops at once.
  View().resize(400, 300);
  QCoreApplication::processEvents();
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_TRUE(SameAsCanvas(Shown(View()), View().Picture()));
  EXPECT_EQ(View().Image()->Hint(), "");
}

TEST_F(StartHintTest, AnExampleTakesItAway) {
  ASSERT_TRUE(Panel().OpenExample(QStringLiteral("klein")));
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(View().Image()->Hint(), "");
  EXPECT_TRUE(SameAsCanvas(Shown(View()), View().Picture()));
}

}  // namespace
}  // namespace parsurf::testing_windows
