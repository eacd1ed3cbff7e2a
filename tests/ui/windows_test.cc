// The two windows under the offscreen platform: start-up state, what Start
// draws, the boxes, restarting, ending and closing, also in the middle of
// one long evaluation. A run's curves are worked out on a worker thread:
// tests wait for its end through the event loop, never by sleeping.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QFile>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "numeric/fp_faults.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "ui/control_panel.h"
#include "ui/draw3d.h"
#include "window_test_support.h"

namespace parsurf {
namespace {

using namespace testing_windows;

// One evaluation of this takes many seconds for r just above 1 (2^31 - 1
// multiplications whose product keeps moving); for r = 1 it is quick.
constexpr const char* kLongPower = "R^2147483647";

std::unique_ptr<Canvas> CopyOf(const Canvas& canvas) {
  return std::make_unique<Canvas>(canvas);
}

class WindowsTest : public PanelTest {
 protected:
  QLineEdit* Edit(const char* name) {
    return panel_->findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  void ClickStart() { QTest::mouseClick(panel_->StartButton(), Qt::LeftButton); }
  // Start, then the event loop until the run has ended.
  void StartAndWait() {
    ClickStart();
    ASSERT_TRUE(WaitForRunEnd(*panel_));
  }
  // The edits of a run whose first curve (r = 1) is drawn at once and
  // whose second spends many seconds in each evaluation.
  void EnterLongEvaluation() {
    Edit("EditRovX")->setText(QString::fromLatin1(kLongPower));
    Edit("EditR1")->setText(QStringLiteral("1"));
    Edit("EditR2")->setText(QStringLiteral("1.0000001"));
  }
  void EnterTexts(const PanelTexts& texts) {
    for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
      const auto field = static_cast<NumericField>(i);
      Panel().NumericEdit(field)->setText(QString::fromStdString(texts[field]));
    }
    Edit("EditRovX")->setText(QString::fromStdString(texts.x));
    Edit("EditRovY")->setText(QString::fromStdString(texts.y));
    Edit("EditRovZ")->setText(QString::fromStdString(texts.z));
  }

  // Runs the event loop until the program is asked to end, starting with
  // `first`. Returns what the loop returned; -99 means it never ended (the
  // guard only keeps a broken build from hanging).
  int RunEventLoop(const std::function<void()>& first) {
    QTimer::singleShot(0, panel_.get(), first);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
    guard.start(60000);
    return QApplication::exec();
  }

  // Runs `action` inside the run in progress, as an event that arrives after
  // curve `curve` (the run handles it while it processes pending events).
  void AfterCurve(int curve, std::function<void()> action) {
    curves_.on_curve = [this, curve, action](int count) {
      if (count == curve) QMetaObject::invokeMethod(panel_.get(), action, Qt::QueuedConnection);
    };
  }
};

TEST_F(WindowsTest, ViewWindowAtStartUp) {
  EXPECT_EQ(View().objectName(), "Draw3D");
  EXPECT_EQ(View().windowTitle(), "Parametric Surface");
  EXPECT_TRUE(View().isVisible());
  EXPECT_EQ(View().geometry(), QRect(310, 40, kWidth, kHeight));  // the client area

  QFrame* panel = View().Panel();
  EXPECT_EQ(panel->objectName(), "Panel");
  EXPECT_EQ(panel->parentWidget(), &View());
  EXPECT_EQ(panel->geometry(), QRect(0, 0, kWidth, kHeight));
  EXPECT_EQ(panel->frameShape(), QFrame::Panel);
  EXPECT_EQ(panel->frameShadow(), QFrame::Raised);
  EXPECT_EQ(panel->lineWidth(), 1);

  PictureView* image = View().Image();
  EXPECT_EQ(image->objectName(), "Image");
  EXPECT_EQ(image->parentWidget(), panel);
  EXPECT_EQ(image->geometry(), QRect(1, 1, kWidth, kHeight));

  const Canvas& canvas = View().Picture();
  ASSERT_EQ(canvas.Width(), kWidth);
  ASSERT_EQ(canvas.Height(), kHeight);
  EXPECT_TRUE(AllWhite(canvas));
  // The image control shows its own 32-bit copy of the canvas.
  EXPECT_EQ(image->Picture().format(), QImage::Format_RGB32);
  EXPECT_EQ(image->Picture().convertToFormat(QImage::Format_BGR888).pixelColor(0, 0), Qt::white);
  EXPECT_EQ(image->Picture().size(), QSize(kWidth, kHeight));
}

TEST_F(WindowsTest, ControlPanelAtStartUp) {
  EXPECT_EQ(Panel().objectName(), "Control_Panel");
  EXPECT_EQ(Panel().windowTitle(), "Control Panel");
  EXPECT_TRUE(Panel().isVisible());
  EXPECT_EQ(Panel().pos(), QPoint(0, 39));

  const struct {
    const char* name;
    const char* kind;
    const char* text;
    QRect geometry;
  } controls[] = {
      {"Start_Button", "QPushButton", "Start", {195, 7, 40, 20}},
      {"StaticText10", "QLabel", "Projection", {52, 7, 64, 20}},
      {"StaticText11", "QLabel", "i'  =", {33, 33, 23, 20}},
      {"StaticText12", "QLabel", "j'  =", {33, 59, 23, 20}},
      {"StaticText13", "QLabel", "k' =", {33, 85, 24, 20}},
      {"EditI1", "QLineEdit", "-0.6", {65, 33, 40, 21}},
      {"EditI2", "QLineEdit", "-0.6", {117, 33, 40, 21}},
      {"EditJ1", "QLineEdit", "1", {65, 59, 40, 21}},
      {"EditJ2", "QLineEdit", "0", {117, 59, 40, 21}},
      {"EditK1", "QLineEdit", "0", {65, 85, 40, 21}},
      {"EditK2", "QLineEdit", "1", {117, 85, 40, 21}},
      {"StaticText14", "QLabel", "2D Scale", {215, 33, 59, 20}},
      {"StaticText15", "QLabel", "x =", {169, 59, 20, 20}},
      {"StaticText16", "QLabel", "y =", {169, 85, 21, 20}},
      {"EditX1", "QLineEdit", "-8", {195, 59, 40, 21}},
      {"EditX2", "QLineEdit", "8", {247, 59, 40, 21}},
      {"EditY1", "QLineEdit", "-5", {195, 85, 40, 21}},
      {"EditY2", "QLineEdit", "5", {247, 85, 40, 21}},
      {"Exit_Button", "QPushButton", "Exit", {247, 7, 40, 20}},
      {"StaticText1", "QLabel", "Boundary of Par", {189, 117, 100, 20}},
      {"EditR1", "QLineEdit", "0", {195, 143, 40, 21}},
      {"EditR2", "QLineEdit", "6.28", {247, 143, 40, 21}},
      {"EditS1", "QLineEdit", "3.14", {195, 169, 40, 21}},
      {"EditS2", "QLineEdit", "6.28", {247, 169, 40, 21}},
      {"StaticText2", "QLabel", "r=", {169, 143, 15, 20}},
      {"StaticText3", "QLabel", "s=", {169, 169, 18, 20}},
      {"StaticText4", "QLabel", "x(r,s)=", {7, 117, 39, 20}},
      {"EditRovX", "QLineEdit", "sin(r)*(4+2*cos(s))", {52, 117, 105, 21}},
      {"EditRovY", "QLineEdit", "cos(r)*(4+2*cos(s))", {52, 143, 105, 21}},
      {"EditRovZ", "QLineEdit", "2*sin(s)", {52, 169, 105, 21}},
      {"StaticText5", "QLabel", "y(r,s)=", {7, 143, 40, 20}},
      {"StaticText6", "QLabel", "z(r,s)=", {7, 169, 39, 20}},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    auto* control = Panel().findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &Panel());
    EXPECT_STREQ(control->metaObject()->className(), c.kind);
    EXPECT_EQ(control->geometry(), c.geometry);
    EXPECT_TRUE(control->isVisible());
    QString text;
    if (auto* button = qobject_cast<QPushButton*>(control)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(control)) {
      text = label->text();
      EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
    EXPECT_EQ(text, QString::fromLatin1(c.text));
  }
  EXPECT_EQ(Panel().findChildren<QWidget*>().size(), std::size(controls));
  EXPECT_EQ(Panel().ReadTexts().numeric, DefaultPanelTexts().numeric);
}

TEST_F(WindowsTest, TabMovesThroughButtonsAndEditsInOrder) {
  const char* const order[] = {
      "Start_Button", "EditI1", "EditI2",   "EditJ1",   "EditJ2",      "EditK1",      "EditK2",
      "EditX1",       "EditX2", "EditY1",   "EditY2",   "Exit_Button", "EditR1",      "EditR2",
      "EditS1",       "EditS2", "EditRovX", "EditRovY", "EditRovZ",    "Start_Button"};
  Panel().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Panel()));
  // The first control in tab order has the focus when the panel opens.
  EXPECT_EQ(QApplication::focusWidget(), Panel().StartButton());
  for (const char* name : order) {
    SCOPED_TRACE(name);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

TEST_F(WindowsTest, EveryCaptionFitsItsControl) {
  for (QLabel* label : Panel().findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QFontMetrics metrics(label->font());
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
    EXPECT_LE(metrics.height(), label->height());
    EXPECT_LE(label->font().pixelSize(), 15);
  }
  for (QPushButton* button : Panel().findChildren<QPushButton*>()) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_EQ(button->font().pixelSize(), 10);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    EXPECT_LE(metrics.horizontalAdvance(button->text()), contents.width());
    EXPECT_LE(metrics.height(), contents.height());
  }
  for (QLineEdit* edit : Panel().findChildren<QLineEdit*>()) {
    SCOPED_TRACE(edit->objectName().toStdString());
    EXPECT_EQ(edit->font().pixelSize(), 10);
    // The frame and the edit's own margin of 2 pixels on each side.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QFontMetrics metrics(edit->font());
    EXPECT_LE(metrics.horizontalAdvance(edit->text()), edit->width() - 2 * frame - 4);
  }
}

TEST_F(WindowsTest, StartDrawsThePictureOfTheRunWithoutWindows) {
  StartAndWait();
  EXPECT_FALSE(Panel().RunInProgress());
  const auto expected = RunWithoutWindows(DefaultPanelTexts());
  ASSERT_EQ(expected->result.outcome, RunOutcome::kComplete);
  EXPECT_FALSE(AllWhite(expected->canvas));
  EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  EXPECT_EQ(curves_.curves.size(), 82u);
  EXPECT_TRUE(boxes_.Seen().empty());
  EXPECT_TRUE(View().isVisible());
  const ViewState& state = View().State();
  EXPECT_EQ(state.Vars.R, expected->state.Vars.R);
  EXPECT_EQ(state.Vars.S, expected->state.Vars.S);
  EXPECT_EQ(state.DR, expected->state.DR);
  EXPECT_EQ(state.Mapping.ScaleX, expected->state.Mapping.ScaleX);
  EXPECT_EQ(state.Mapping.OffsetY, expected->state.Mapping.OffsetY);

  // What the image control paints is the canvas.
  const QImage shown = View().Image()->grab().toImage().convertToFormat(QImage::Format_BGR888);
  ASSERT_EQ(shown.size(), QSize(kWidth, kHeight));
  int different_rows = 0;
  for (int y = 0; y < kHeight; ++y) {
    different_rows += std::memcmp(shown.constScanLine(y), View().Picture().Row(y), 3 * kWidth) != 0;
  }
  EXPECT_EQ(different_rows, 0);
}

TEST_F(WindowsTest, StartUsesTheEditedTexts) {
  Edit("EditX2")->setText(QStringLiteral(" 12 "));
  Edit("EditRovZ")->setText(QStringLiteral("SIN(S)"));
  PanelTexts texts = WithText(DefaultPanelTexts(), NumericField::X2, " 12 ");
  texts.z = "SIN(S)";
  StartAndWait();
  const auto expected = RunWithoutWindows(texts);
  EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST(WindowBoxes, EachFailureShowsItsBox) {
  const struct {
    const char* edit;
    QString text;
    QString title;
    QString message;
  } cases[] = {
      {"EditRovX", QStringLiteral("sin("), "Error", "Chybny vyraz"},
      {"EditRovZ", QStringLiteral("2*s\u00EDn(s)"), "Error", "Chybny vyraz"},
      {"EditRovY", QStringLiteral("1/(r-r)"), "Error", QStringLiteral("D\u011Blen\u00ED nulou")},
      {"EditRovX", QStringLiteral("ln(r-r)"), "Error",
       QStringLiteral("Nep\u0159\u00EDpustn\u00FD argument logaritmu")},
      {"EditS2", QStringLiteral("abc"), "Error", "Chybne cislo"},
      {"EditR1", QStringLiteral("1e39"), "parsurf", "Floating point overflow."},
      {"EditX2", QStringLiteral("-8"), "parsurf", "Floating point division by zero."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    ModalBoxCloser boxes;
    TControl_Panel panel;
    panel.show();
    QLineEdit* edit = panel.findChild<QLineEdit*>(QString::fromLatin1(c.edit));
    const QString original = edit->text();
    edit->setText(c.text);
    panel.StartButton()->click();
    ASSERT_TRUE(WaitForRunEnd(panel));
    ASSERT_EQ(boxes.Seen().size(), 1u);
    const BoxSeen& box = boxes.Seen().front();
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    // Each of these ends the run before anything is drawn.
    EXPECT_TRUE(AllWhite(panel.Draw3D()->Picture()));
    EXPECT_FALSE(panel.RunInProgress());
    // The program goes on: the next Start draws.
    edit->setText(original);
    panel.StartButton()->click();
    ASSERT_TRUE(WaitForRunEnd(panel));
    EXPECT_EQ(boxes.Seen().size(), 1u);
    EXPECT_FALSE(AllWhite(panel.Draw3D()->Picture()));
  }
}

TEST_F(WindowsTest, FieldThatIsNotANumberGetsTheFocusWithItsTextSelected) {
  StartAndWait();
  const auto before = RunWithoutWindows(DefaultPanelTexts());
  Edit("EditS2")->setText(QStringLiteral("6,28x"));
  Edit("EditR1")->setText(QStringLiteral("0.5"));
  ClickStart();  // ends before any curve is computed
  EXPECT_FALSE(Panel().RunInProgress());
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen().front().text, "Chybne cislo");
  EXPECT_EQ(Panel().focusWidget(), Edit("EditS2"));
  EXPECT_EQ(Edit("EditS2")->selectedText(), "6,28x");
  // Nothing changed: the picture and the state are those of the first run.
  EXPECT_EQ(DifferentPixels(View().Picture(), before->canvas), 0);
  EXPECT_EQ(View().State().R1, before->state.R1);
}

TEST_F(WindowsTest, StartDuringARunRestartsWithTheNewTexts) {
  AfterCurve(3, [this] {
    Edit("EditX2")->setText(QStringLiteral("10"));
    Edit("EditRovZ")->setText(QStringLiteral("sin(s)"));
    QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  });
  StartAndWait();
  PanelTexts texts = WithText(DefaultPanelTexts(), NumericField::X2, "10");
  texts.z = "sin(s)";
  const auto expected = RunWithoutWindows(texts);
  // The first run stopped after its third curve; the second drew alone.
  EXPECT_EQ(curves_.curves.size(), 3u + 82u);
  EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  EXPECT_FALSE(Panel().RunInProgress());
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(WindowsTest, ExitDuringARunEndsTheProgramWithoutAnotherCurve) {
  AfterCurve(2, [this] { QTest::mouseClick(Panel().ExitButton(), Qt::LeftButton); });
  EXPECT_EQ(RunEventLoop([this] { ClickStart(); }), 0);
  EXPECT_EQ(curves_.curves.size(), 2u);
  EXPECT_FALSE(View().isVisible());
  EXPECT_FALSE(Panel().RunInProgress());
  EXPECT_TRUE(boxes_.Seen().empty());
  const auto expected = RunWithoutWindows(DefaultPanelTexts(), 2);
  EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  // No run starts once the program is ending.
  Panel().StartButton()->click();
  EXPECT_EQ(curves_.curves.size(), 2u);
}

TEST_F(WindowsTest, ExitBetweenRunsEndsTheProgram) {
  EXPECT_EQ(RunEventLoop([this] { Panel().ExitButton()->click(); }), 0);
  EXPECT_FALSE(View().isVisible());
  EXPECT_TRUE(AllWhite(View().Picture()));
}

TEST_F(WindowsTest, ClosingTheViewWindowEndsTheProgram) {
  EXPECT_EQ(RunEventLoop([this] { View().close(); }), 0);
  EXPECT_FALSE(View().isVisible());
}

TEST_F(WindowsTest, ClosingTheViewWindowDuringARunStopsIt) {
  AfterCurve(1, [this] { View().close(); });
  EXPECT_EQ(RunEventLoop([this] { ClickStart(); }), 0);
  EXPECT_EQ(curves_.curves.size(), 1u);
  EXPECT_FALSE(View().isVisible());
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(WindowsTest, ClosingTheControlPanelDuringARunOnlyHidesIt) {
  AfterCurve(1, [this] { Panel().close(); });
  StartAndWait();
  EXPECT_FALSE(Panel().isVisible());
  EXPECT_TRUE(View().isVisible());
  // The run goes on to its end.
  EXPECT_EQ(curves_.curves.size(), 82u);
  const auto expected = RunWithoutWindows(DefaultPanelTexts());
  EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  // The program goes on: the view window's close still ends it.
  EXPECT_EQ(RunEventLoop([this] { View().close(); }), 0);
}

TEST_F(WindowsTest, ContextMenuSavesThePictureAndShowsTheControlPanel) {
  const QList<QAction*> actions = View().actions();
  ASSERT_GE(actions.size(), 2);
  EXPECT_EQ(View().contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_EQ(actions[0]->text(), "Save picture...");
  EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(actions[1]->text(), "Control panel");

  Panel().close();
  ASSERT_FALSE(Panel().isVisible());
  actions[1]->trigger();
  EXPECT_TRUE(Panel().isVisible());

  StartAndWait();
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  for (const char* name : {"surface.png", "surface.ppm"}) {
    SCOPED_TRACE(name);
    const QString path = directory.filePath(QString::fromLatin1(name));
    ASSERT_EQ(View().SavePicture(path), "");
    const QImage saved = QImage(path).convertToFormat(QImage::Format_BGR888);
    ASSERT_EQ(saved.size(), QSize(kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y) {
      ASSERT_EQ(std::memcmp(saved.constScanLine(y), View().Picture().Row(y), 3 * kWidth), 0)
          << "row " << y;
    }
  }
  // A file that cannot be written: the system's reason, for the box that
  // names the file.
  const QString missing = directory.filePath(QStringLiteral("missing/x.png"));
  const std::string reason = View().SavePicture(missing);
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_EQ(SaveFailureText(missing, reason),
            "Cannot write " + missing.toStdString() + ": No such file or directory.");
}

TEST_F(WindowsTest, BoxComesAfterTheCurvesBeforeItAreDrawn) {
  const struct {
    const char* name;
    const char* x;
    const char* z;
    QString title;
    QString text;
    std::size_t curves;
  } cases[] = {
      {"message", "sin(r)*(4+2*cos(s))", "sqrt(3-r)", "Error",
       QStringLiteral("Z\u00E1porn\u00FD argument odmocniny"), 20},
      // The points of the second curve leave the 32-bit pixel range part of
      // the way along: its first segments are drawn, then the fault ends
      // the run.
      {"fault while mapping", "1000000000*sqr(r*(s-3.14))", "2*sin(s)", "parsurf",
       "Invalid floating point operation.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelTexts texts = DefaultPanelTexts();
    texts.x = c.x;
    texts.z = c.z;
    EnterTexts(texts);
    curves_.curves.clear();
    const std::size_t boxes_before = boxes_.Seen().size();
    std::size_t curves_at_box = 0;
    std::unique_ptr<Canvas> picture_at_box;
    boxes_.on_box = [&] {
      curves_at_box = curves_.curves.size();
      picture_at_box = CopyOf(View().Picture());
    };
    StartAndWait();
    ASSERT_EQ(boxes_.Seen().size(), boxes_before + 1);
    EXPECT_EQ(boxes_.Seen().back().title, c.title);
    EXPECT_EQ(boxes_.Seen().back().text, c.text);
    EXPECT_EQ(curves_at_box, c.curves);
    const auto expected = RunWithoutWindows(texts);
    EXPECT_NE(expected->result.outcome, RunOutcome::kComplete);
    ASSERT_NE(picture_at_box, nullptr);
    EXPECT_EQ(DifferentPixels(*picture_at_box, expected->canvas), 0);
    EXPECT_EQ(curves_.curves.size(), c.curves);
  }
  boxes_.on_box = nullptr;
}

TEST_F(WindowsTest, StartInTheMiddleOfALongEvaluationRestartsAtOnce) {
  EnterLongEvaluation();
  QElapsedTimer clock;
  AfterCurve(1, [this, &clock] {
    // The second curve's first evaluation has begun.
    EXPECT_TRUE(Panel().RunInProgress());
    EXPECT_EQ(View().Image()->cursor().shape(), Qt::BusyCursor);
    EnterTexts(DefaultPanelTexts());
    clock.start();
    QTest::mouseClick(Panel().StartButton(), Qt::LeftButton);
  });
  ClickStart();
  EXPECT_EQ(View().Image()->cursor().shape(), Qt::BusyCursor);
  ASSERT_TRUE(WaitForRunEnd(Panel()));
  // Far less than the one evaluation that the first run was in.
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(curves_.curves.size(), 1u + 82u);
  const auto expected = RunWithoutWindows(DefaultPanelTexts());
  EXPECT_EQ(DifferentPixels(View().Picture(), expected->canvas), 0);
  EXPECT_FALSE(View().Image()->testAttribute(Qt::WA_SetCursor));
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(WindowsTest, ExitOrCloseInTheMiddleOfALongEvaluationEndsTheProgramAtOnce) {
  const struct {
    const char* name;
    bool exit;
  } cases[] = {{"Exit", true}, {"closing the view window", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel_ = std::make_unique<TControl_Panel>();
    panel_->show();
    curves_.curves.clear();
    panel_->SetCurveObserver(&curves_);
    EnterLongEvaluation();
    QElapsedTimer clock;
    AfterCurve(1, [this, &clock, &c] {
      clock.start();
      if (c.exit) {
        QTest::mouseClick(Panel().ExitButton(), Qt::LeftButton);
      } else {
        View().close();
      }
    });
    EXPECT_EQ(RunEventLoop([this] { ClickStart(); }), 0);
    const qint64 loop_ended = clock.elapsed();
    // The program's end: the panel goes and joins the worker, which gives
    // up the evaluation it is in.
    panel_.reset();
    const qint64 joined = clock.elapsed();
    EXPECT_LT(loop_ended, 5000);
    EXPECT_LT(joined, 5000);
    EXPECT_EQ(curves_.curves.size(), 1u);
    EXPECT_TRUE(boxes_.Seen().empty());
    curves_.on_curve = nullptr;
  }
}

// Open surface..., Save surface as... and Save picture... on a named pipe
// that no other process opens: each is refused at once with a box that names
// it, and Exit then ends the program. Should the windows wait on the pipe, a
// helper opens its other end after ten seconds so that the test ends, failed.
TEST_F(WindowsTest, NamedPipeWithoutAWriterNeverHoldsTheWindows) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const QString path = directory.filePath(QStringLiteral("pipe.json"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  std::atomic<bool> done{false};
  std::atomic<bool> rescued{false};
  std::thread rescuer([&] {
    for (int i = 0; i < 200 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Opened for reading and writing, the pipe lets a waiting open on
    // either side go on.
    while (!done) {
      rescued = true;
      const int end = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (end >= 0) ::close(end);
    }
  });
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(Panel().OpenSurface(path));
  EXPECT_FALSE(Panel().SaveSurface(path));
  EXPECT_EQ(View().SavePicture(path), "not a regular file");
  EXPECT_EQ(RunEventLoop([this] { Panel().ExitButton()->click(); }), 0);
  done = true;
  rescuer.join();
  EXPECT_FALSE(rescued);
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_EQ(boxes_.Seen().size(), 2u);
  EXPECT_EQ(boxes_.Seen()[0].text, path + QStringLiteral(": not a regular file"));
  EXPECT_EQ(boxes_.Seen()[1].text,
            QStringLiteral("Cannot write %1: not a regular file.").arg(path));
  EXPECT_TRUE(AllWhite(View().Picture()));
}

}  // namespace
}  // namespace parsurf
