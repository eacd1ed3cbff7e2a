// Undo and Redo in the windows under the offscreen platform: each step gives
// back the panel's texts byte for byte, the settings and the picture they
// draw, and a step that changed nothing is never one.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <initializer_list>
#include <string>

#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/surface_style.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "ui/panel_undo.h"
#include "window_test_support.h"

namespace parsurf {
namespace {

using namespace testing_windows;

// Each test starts from a drawn picture and then acts through the same widgets, actions and keys a
// user would. Anything that changes the panel is followed by Settle before texts, pictures or the
// stack are read. Otherwise a step might not be taken yet, or the canvas might still belong to an
// earlier run.
class PanelUndoTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The first run gives the tests a finished picture to copy and compare with after undo.
    Panel().Plocha();
    Settle();
  }
  QWidget* Picture() { return View().Image(); }
  PanelUndo& Undo() { return Panel().Undo(); }
  // The steps are taken once the events that made them are handled; then
  // the run they started ends.
  void Settle() {
    QCoreApplication::processEvents();
    // A failed ASSERT here leaves only Settle: the calling test is marked failed but runs on.
    ASSERT_TRUE(WaitForRunEnd(Panel()));
    // Handles whatever the end of the run left in the queue, before the caller compares anything.
    QCoreApplication::processEvents();
  }
  // sendEvent delivers at once, so the widget has handled the event when this returns. As Qt
  // defines them, button is the one that changed and held is the state after the event: a press
  // has the left button in both, a move has no button but left held, a release has left and
  // nothing held.
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, Picture()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(Picture(), &event);
  }
  // Presses at the first point, moves through the others and releases at the last, so points must
  // hold at least one. Four points make one press, three moves and a release. The release is not
  // settled here; callers do that.
  void Drag(std::initializer_list<QPointF> points) {
    const QPointF* last = nullptr;
    for (const QPointF& point : points) {
      Mouse(last == nullptr ? QEvent::MouseButtonPress : QEvent::MouseMove, point,
            last == nullptr ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton);
      // Each motion is drawn before the next, as a slow hand gives it.
      if (last != nullptr) Settle();
      last = &point;
    }
    Mouse(QEvent::MouseButtonRelease, *last, Qt::LeftButton, Qt::NoButton);
  }
  // Qt counts wheel angles in eighths of a degree, so 120 is one 15 degree notch of a common
  // mouse. The empty first QPoint means no pixel distance is given.
  void Wheel(QPointF at, int eighths) {
    QWheelEvent event(at, Picture()->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Picture(), &event);
  }
  QLineEdit* Edit(NumericField field) { return Panel().NumericEdit(field); }
};

// Uses EXPECT for each part, so one failure still reports the others.
void ExpectSameTexts(const PanelTexts& a, const PanelTexts& b) {
  EXPECT_EQ(a.numeric, b.numeric);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

TEST_F(PanelUndoTest, ADragIsOneStepUndoneAndRedoneWithItsPicture) {
  EXPECT_EQ(Undo().Stack().count(), 0);  // the first Start changed nothing
  const PanelTexts before = Panel().ReadTexts();
  // Must stay an object of its own and not become a reference, since it is compared with the
  // view's canvas after later runs.
  const Canvas picture_before = View().Picture();
  Drag({{300, 250}, {340, 260}, {420, 300}, {370, 231}});
  Settle();
  const PanelTexts dragged = Panel().ReadTexts();
  const Canvas picture_dragged = View().Picture();
  // Without a real change here, the comparisons after undo would hold even if undo did nothing.
  ASSERT_NE(dragged.numeric, before.numeric);
  // The three moves each had their own run, yet press to release counts as one step.
  EXPECT_EQ(Undo().Stack().count(), 1);

  Undo().UndoAction()->trigger();
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), before);
  EXPECT_EQ(DifferentPixels(View().Picture(), picture_before), 0);

  Undo().RedoAction()->trigger();
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), dragged);
  EXPECT_EQ(DifferentPixels(View().Picture(), picture_dragged), 0);
  // Neither undo nor redo is a step of its own.
  EXPECT_EQ(Undo().Stack().count(), 1);
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(PanelUndoTest, AMenuChoiceIsUndoneAndASecondUndoAtTheBottomDoesNothing) {
  const Canvas wire = View().Picture();
  View().SurfaceStyleAction(SurfaceStyle::kShadedSides)->trigger();
  Settle();
  ASSERT_EQ(Panel().Options().shading, Shading::kSides);
  // Choosing the style already chosen is no step.
  View().SurfaceStyleAction(SurfaceStyle::kShadedSides)->trigger();
  Settle();
  EXPECT_EQ(Undo().Stack().count(), 1);

  Undo().Undo();
  Settle();
  EXPECT_EQ(Panel().Options().shading, Shading::kNone);
  EXPECT_FALSE(Panel().Options().hideHiddenLines);
  EXPECT_TRUE(View().SurfaceStyleAction(SurfaceStyle::kWire)->isChecked());
  EXPECT_EQ(DifferentPixels(View().Picture(), wire), 0);

  const PanelTexts texts = Panel().ReadTexts();
  Undo().Undo();
  Settle();
  EXPECT_EQ(Panel().Options().shading, Shading::kNone);
  ExpectSameTexts(Panel().ReadTexts(), texts);
  EXPECT_EQ(DifferentPixels(View().Picture(), wire), 0);
  // Index is the place in the stack, count its length: after undo the step stays in the stack for
  // redo, so index is what shows the bottom.
  EXPECT_EQ(Undo().Stack().index(), 0);
}

TEST_F(PanelUndoTest, AChangeInTheSettingsWindowIsOneStep) {
  const Canvas before = View().Picture();
  FigureSettings figure = Panel().FigureNow();
  figure.title = "Half torus";
  figure.surface.pen = Color{31, 78, 154};
  // Sends the view's signal directly, without opening the settings window. Title and pen change in
  // one signal and so must make one step.
  emit View().figureChosen(figure);
  Settle();
  ASSERT_EQ(Undo().Stack().count(), 1);
  EXPECT_GT(DifferentPixels(View().Picture(), before), 0);

  Undo().Undo();
  Settle();
  EXPECT_EQ(Panel().FigureNow().title, "");
  EXPECT_EQ(DifferentPixels(View().Picture(), before), 0);
}

TEST_F(PanelUndoTest, AnExampleIsOneStep) {
  const PanelTexts before = Panel().ReadTexts();
  const Canvas picture_before = View().Picture();
  ASSERT_TRUE(Panel().OpenExample(QStringLiteral("sphere")));
  Settle();
  ASSERT_NE(Panel().ReadTexts().x, before.x);
  EXPECT_EQ(Undo().Stack().count(), 1);
  Undo().Undo();
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), before);
  EXPECT_EQ(DifferentPixels(View().Picture(), picture_before), 0);
}

// A named view from the View menu is one step, and the same view again none.
TEST_F(PanelUndoTest, ANamedViewIsOneStep) {
  const PanelTexts before = Panel().ReadTexts();
  const Canvas picture_before = View().Picture();
  // Found by object name, so renaming the action breaks this test.
  auto* top = View().findChild<QAction*>(QStringLiteral("NamedView_top"));
  ASSERT_NE(top, nullptr);
  top->trigger();
  Settle();
  EXPECT_EQ(Panel().ReadTexts()[NumericField::I1], "1");
  EXPECT_EQ(Panel().ReadTexts()[NumericField::J2], "1");
  top->trigger();
  Settle();
  EXPECT_EQ(Undo().Stack().count(), 1);
  Undo().Undo();
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), before);
  EXPECT_EQ(DifferentPixels(View().Picture(), picture_before), 0);
}

TEST_F(PanelUndoTest, OpenSurfaceIsOneStepWithEverySettingOfTheFile) {
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fig.json"));
  const PanelTexts before = Panel().ReadTexts();
  const Canvas picture_before = View().Picture();
  View().SurfaceStyleAction(SurfaceStyle::kShadedHeight)->trigger();
  Panel().SetGridSteps(12);
  View().AxesActions()[1]->trigger();
  Drag({{100, 100}, {160, 130}});
  Settle();
  const PanelTexts saved = Panel().ReadTexts();
  // Saved while the changes are in force, so the file holds settings that the undone panel no
  // longer has.
  ASSERT_TRUE(Panel().SaveSurface(path));
  // Style, grid steps, axes and drag make at most four steps. An undo at the bottom does nothing,
  // so index 0 below is what proves that all are undone.
  for (int step = 0; step < 4; ++step) Undo().Undo();
  Settle();
  ASSERT_EQ(Undo().Stack().index(), 0);
  ExpectSameTexts(Panel().ReadTexts(), before);
  EXPECT_EQ(Panel().Options().stepsR, kDefaultSteps);
  EXPECT_EQ(View().Axes(), AxesStyle::kNone);
  EXPECT_EQ(DifferentPixels(View().Picture(), picture_before), 0);

  ASSERT_TRUE(Panel().OpenSurface(path));
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), saved);
  EXPECT_EQ(Panel().Options().stepsR, 12);
  // Opening cut off the steps undone: it is the only one left.
  EXPECT_EQ(Undo().Stack().count(), 1);
  Undo().Undo();
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), before);
  EXPECT_EQ(Panel().Options().stepsR, kDefaultSteps);
  // The file was saved with height shading, 12 steps and axes, so this one undo has to take back
  // settings as well as texts.
  EXPECT_EQ(Panel().Options().shading, Shading::kNone);
  EXPECT_EQ(View().Axes(), AxesStyle::kNone);
  EXPECT_EQ(DifferentPixels(View().Picture(), picture_before), 0);
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(PanelUndoTest, TheKeysWorkInTheViewWindow) {
  const PanelTexts before = Panel().ReadTexts();
  QTest::keyClick(Picture(), Qt::Key_Up);
  Settle();
  const PanelTexts tilted = Panel().ReadTexts();
  ASSERT_NE(tilted.numeric, before.numeric);
  // Key shortcuts act only in the active window, so the test waits for activation before sending
  // Ctrl+Z.
  View().activateWindow();
  Picture()->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
  QTest::keyClick(Picture(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), before);
  QTest::keyClick(Picture(), Qt::Key_Y, Qt::ControlModifier);
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), tilted);
  QTest::keyClick(Picture(), Qt::Key_Z, Qt::ControlModifier);
  // Ctrl+Shift+Z is a second key for redo, beside Ctrl+Y above.
  QTest::keyClick(Picture(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), tilted);
}

TEST_F(PanelUndoTest, WheelNotchesInAMomentMergeAndThereAndBackLeavesNoStep) {
  const PanelTexts before = Panel().ReadTexts();
  Wheel({100, 120}, 120);
  // Handles the first notch without waiting for its run to end, so the second follows closely
  // enough to merge with it.
  QCoreApplication::processEvents();
  Wheel({100, 120}, 120);
  Settle();
  EXPECT_EQ(Undo().Stack().count(), 1);
  Undo().Undo();
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), before);
  // Puts the wheel step back in force. If it were left undone, the next key's step would cut it
  // off and the count of 1 below would not hold.
  Undo().Redo();
  Settle();
  // Out and in again at once: the merged step changes nothing and goes.
  QTest::keyClick(Picture(), Qt::Key_Right);
  QCoreApplication::processEvents();
  QTest::keyClick(Picture(), Qt::Key_Left);
  Settle();
  EXPECT_EQ(Undo().Stack().count(), 1);
}

TEST_F(PanelUndoTest, TypingThenStartIsOneStep) {
  const PanelTexts before = Panel().ReadTexts();
  const Canvas picture_before = View().Picture();
  Edit(NumericField::X1)->setText(QStringLiteral("-3"));
  Edit(NumericField::X2)->setText(QStringLiteral("3"));
  // Both edits are filled in before the click, so the single step covers X1 and X2 together.
  Panel().StartButton()->click();
  Settle();
  EXPECT_EQ(Undo().Stack().count(), 1);
  Undo().Undo();
  Settle();
  ExpectSameTexts(Panel().ReadTexts(), before);
  EXPECT_EQ(DifferentPixels(View().Picture(), picture_before), 0);
  Undo().Redo();
  Settle();
  EXPECT_EQ(Edit(NumericField::X1)->text(), QStringLiteral("-3"));
  EXPECT_EQ(Edit(NumericField::X2)->text(), QStringLiteral("3"));
}

TEST_F(PanelUndoTest, CtrlZInAnEditUndoesItsOwnTypingFirstThenThePanels) {
  const PanelTexts before = Panel().ReadTexts();
  // Gives the panel a step of its own to undo once the edit has nothing left.
  View().SurfaceStyleAction(SurfaceStyle::kHiddenLines)->trigger();
  Settle();
  Panel().activateWindow();
  QLineEdit* edit = Edit(NumericField::R2);
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Panel()));
  const QString typed_over = edit->text();
  // Moves the cursor to the end and drops any selection, so the 0 is appended and does not replace
  // the text.
  edit->end(false);
  QTest::keyClicks(edit, QStringLiteral("0"));
  ASSERT_EQ(edit->text(), typed_over + QStringLiteral("0"));
  // The edit's own undo takes the typing back...
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(edit->text(), typed_over);
  // The panel's step is still in force: the first Ctrl+Z went to the edit alone.
  EXPECT_EQ(Panel().Options().hideHiddenLines, true);
  // ...and with nothing of its own left, the panel's undo acts.
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_FALSE(Panel().Options().hideHiddenLines);
  ExpectSameTexts(Panel().ReadTexts(), before);
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  Settle();
  EXPECT_TRUE(Panel().Options().hideHiddenLines);
}

}  // namespace
}  // namespace parsurf
