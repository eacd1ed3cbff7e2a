// The view window's check items kept for later sessions: gaps at undefined
// points and messages in English.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <memory>

#include "plot/run_options.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "ui/message_boxes.h"
#include "window_test_support.h"

namespace parsurf::testing_windows {
namespace {

class KeptChoicesTest : public PanelTest {
 protected:
  void SetUp() override {
    // Both keys go before the base builds the windows, which take their check items from the kept
    // settings; otherwise a choice kept earlier would decide how they start.
    QSettings().remove(QStringLiteral("view/leaveGaps"));
    QSettings().remove(QStringLiteral("view/englishMessages"));
    PanelTest::SetUp();
  }
  void TearDown() override {
    QSettings().remove(QStringLiteral("view/leaveGaps"));
    QSettings().remove(QStringLiteral("view/englishMessages"));
  }
  void SetField(const char* edit, const char* text) {
    Panel().findChild<QLineEdit*>(QLatin1String(edit))->setText(QLatin1String(text));
  }
  // A fresh pair of windows, as a later session opens them.
  void Reopen() {
    // The old pair is destroyed before the new one is built. The base SetUp is called by name
    // because this class's own would remove the keys whose survival is being tested.
    panel_.reset();
    PanelTest::SetUp();
  }
};

// Takes the item from off to on, through a reopening, and back to off, checking the run's options,
// the picture, the title and the kept value on the way.
TEST_F(KeptChoicesTest, GapsItemDrawsTheDefinedPartAndCountsTheRest) {
  QAction* gaps = View().GapsAction();
  EXPECT_EQ(gaps->text(), "Leave gaps at undefined points");
  EXPECT_TRUE(gaps->isCheckable());
  EXPECT_FALSE(gaps->isChecked());
  EXPECT_FALSE(Panel().Options().leaveGaps);
  // The root is undefined for r above 1, so ending r at 2 leaves part of the surface without
  // values: at r = 2 it would be sqrt(-1).
  SetField("EditRovZ", "sqrt(1-r)");
  SetField("EditR2", "2");
  // Off: the first point without a value ends the run with its box.
  QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, QString::fromUtf8("Záporný argument odmocniny"));
  EXPECT_EQ(View().windowTitle(), "Parametric Surface");

  gaps->trigger();  // draws again by itself
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  // Still the one box from the run before: with gaps on, undefined points are reported in the
  // title instead.
  EXPECT_EQ(boxes_.Seen().size(), 1u);
  RunOptions options;
  options.leaveGaps = true;
  // The expected picture comes from a run without windows, given the same texts and the gaps
  // option, and no pixel may differ.
  EXPECT_EQ(DifferentPixels(View().Picture(),
                            RunWithoutWindows(Panel().ReadTexts(), -1, options)->canvas),
            0);
  EXPECT_EQ(View().windowTitle(),
            QString::fromUtf8("Parametric Surface - 861 points left out, the first with: "
                              "Záporný argument odmocniny"));
  EXPECT_TRUE(QSettings().value(QStringLiteral("view/leaveGaps")).toBool());

  // A later session starts with it on; a run without gaps has the plain title.
  Reopen();
  // The item's state is kept but the typed expression is not, so the next run meets no undefined
  // point even with gaps on.
  EXPECT_TRUE(View().GapsAction()->isChecked());
  EXPECT_TRUE(Panel().Options().leaveGaps);
  QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  EXPECT_EQ(View().windowTitle(), "Parametric Surface");
  View().GapsAction()->trigger();
  EXPECT_FALSE(QSettings().value(QStringLiteral("view/leaveGaps")).toBool());
}

TEST_F(KeptChoicesTest, EnglishItemTurnsTheBoxesMessages) {
  QAction* english = View().EnglishAction();
  EXPECT_EQ(english->text(), "Messages in English");
  EXPECT_FALSE(english->isChecked());
  SetField("EditRovZ", "1/0");
  QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  // Switching the language adds no box of its own: the three boxes counted below belong to the
  // three clicks on Start.
  english->trigger();
  QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  // EditRovZ still holds 1/0, yet the third box is about the number, so a malformed bound is
  // reported ahead of the division.
  SetField("EditR1", "x");
  QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  ASSERT_EQ(boxes_.Seen().size(), 3u);
  EXPECT_EQ(boxes_.Seen()[0].text, QString::fromUtf8("Dělení nulou"));
  EXPECT_EQ(boxes_.Seen()[1].text, "Division by zero");
  EXPECT_EQ(boxes_.Seen()[1].title, "Error");
  EXPECT_EQ(boxes_.Seen()[2].text, "Malformed number");
  Reopen();
  EXPECT_TRUE(View().EnglishAction()->isChecked());
}

}  // namespace
}  // namespace parsurf::testing_windows
