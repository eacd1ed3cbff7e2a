// Edits that show what they hold: the start of a text the program writes,
// the whole text as a tooltip, and the cursor where a message arose.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/control_panel.h"
#include "window_test_support.h"

namespace parsurf::testing_windows {
namespace {

class FieldCursorTest : public PanelTest {
 protected:
  QLineEdit* Edit(const char* name) { return Panel().findChild<QLineEdit*>(QLatin1String(name)); }
  void Start() {
    QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd(Panel()));
  }
};

TEST_F(FieldCursorTest, WrittenFieldsShowTheirStartAndTooltipsHoldTheText) {
  QEventLoop loop;
  QObject::connect(&Panel(), &TControl_Panel::fitEnded, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  Panel().Fit();
  loop.exec();
  ASSERT_NE(Edit("EditX1")->text(), "-8");  // the fit wrote the window
  for (const char* name : {"EditI1", "EditI2", "EditJ1", "EditJ2", "EditK1", "EditK2", "EditX1",
                           "EditX2", "EditY1", "EditY2"}) {
    SCOPED_TRACE(name);
    QLineEdit* edit = Edit(name);
    EXPECT_EQ(edit->toolTip(), edit->text());
    EXPECT_EQ(edit->cursorPosition(), 0);
  }
  // Typed texts too.
  Edit("EditRovX")->setText(QStringLiteral("sin(r)*(4+2*cos(s))+r*s*0"));
  EXPECT_EQ(Edit("EditRovX")->toolTip(), "sin(r)*(4+2*cos(s))+r*s*0");
}

TEST_F(FieldCursorTest, AMessageAboutAnExpressionPutsTheCursorWhereReadingStopped) {
  const struct {
    const char* edit;
    const char* text;
    int cursor;
  } cases[] = {
      {"EditRovY", "cos(r)**2", 7},  // a reading error: at its character
      {"EditRovZ", "sin(r", 5},      // found at the end
      {"EditRovX", "r+1/(s-s)", 0},  // met in evaluation: at the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString old = Edit(c.edit)->text();
    Edit(c.edit)->setText(QLatin1String(c.text));
    Edit("EditR1")->setFocus();
    Start();
    EXPECT_EQ(Panel().focusWidget(), Edit(c.edit));
    EXPECT_EQ(Edit(c.edit)->cursorPosition(), c.cursor);
    Edit(c.edit)->setText(old);
  }
  EXPECT_EQ(boxes_.Seen().size(), 3u);
}

}  // namespace
}  // namespace parsurf::testing_windows
