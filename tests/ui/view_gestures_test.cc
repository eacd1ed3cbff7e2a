// Gestures on the view window's picture under the offscreen platform: each
// writes the panel's view fields as the view operations give them, and the
// picture is then the run without windows for the panel's texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plot/view_operations.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "window_test_support.h"

namespace parsurf {
namespace {

using namespace testing_windows;

constexpr CanvasSize kCanvas{kPictureWidth, kPictureHeight};

class ViewGesturesTest : public testing::Test {
 protected:
  void SetUp() override {
    panel_ = std::make_unique<TControl_Panel>();
    panel_->show();
    panel_->SetCurveObserver(&curves_);
  }

  TControl_Panel& Panel() { return *panel_; }
  TDraw3D& View() { return *panel_->Draw3D(); }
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
  // The picture is that of the run without windows for the panel's texts.
  void ExpectPictureOfThePanel() {
    ASSERT_TRUE(WaitForRunEnd(Panel()));
    const auto expected = RunWithoutWindows(Panel().ReadTexts());
    EXPECT_EQ(expected->result.outcome, RunOutcome::kComplete);
    EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  }

  ModalBoxCloser boxes_;
  CurveLog curves_;
  std::unique_ptr<TControl_Panel> panel_;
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
